#include "table_ops.h"

#include "platform/collation.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace wagenuhr {

void SortGridRows(VehicleTable& table, std::int32_t col)
{
    const Collator collator;
    SortGridRows(table, col, collator);
}

void SortGridRows(VehicleTable& table, std::int32_t col, const Collator& collator)
{
    if (table.RowCount() <= 1)
        return;
    const std::int32_t colCount = table.ColCount();
    std::vector<RowRun> runs = table.TakeRuns(1);

    // A row's key is its cell in the sort column, "@", then its line text.
    // Beyond the cells any row stores, and beyond the points where a row's
    // trailing cells change from " " to "", every row's line text goes on
    // alike; that common tail cannot change the order and is left out, so
    // the keys stay as short as the data even when the table claims two
    // billion columns.
    std::int32_t significant = 0;
    for (const auto& run : runs) {
        significant = std::max(significant, static_cast<std::int32_t>(run.row.cells.size()));
        if (run.row.blankUntil < colCount)
            significant = std::max(significant, run.row.blankUntil);
    }
    const std::int32_t keyCells = std::min(colCount, significant + 1);

    std::string keys;
    std::vector<std::size_t> offsets;
    offsets.reserve(runs.size());
    std::string text;
    for (const auto& run : runs) {
        text.clear();
        text += col < colCount ? run.row.Cell(col) : std::string();
        text += '@';
        for (std::int32_t k = 0; k < keyCells; ++k) {
            text += run.row.Cell(k);
            text += "\r\n";
        }
        offsets.push_back(keys.size());
        collator.AppendSortKey(text, keys);
    }

    std::vector<std::size_t> order(runs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const char* base = keys.data();
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::strcmp(base + offsets[a], base + offsets[b]) < 0;
    });

    std::vector<RowRun> sorted;
    sorted.reserve(runs.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(runs[i]));
        sorted.back().row.BlankEmptyCells(colCount);
    }
    table.PutRuns(1, std::move(sorted));
}

void DeleteGridRow(VehicleTable& table, std::int32_t row)
{
    if (table.RowCount() <= 2 || row < 1 || row >= table.RowCount())
        return;
    table.EraseRow(row);
}

std::string VehicleCountText(const VehicleTable& table)
{
    if (table.RowCount() == 2)
        return "1 Fahrzeug";
    return std::to_string(table.RowCount() - 1) + " Fahrzeuge";
}

}  // namespace wagenuhr
