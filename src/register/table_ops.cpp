// The operations on the vehicle table: sort, delete, count.
#include "table_ops.h"

#include "platform/collation.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wagenuhr {
namespace {

// The sort, with `collator()` giving the collation when rows are to be
// compared at all.
//
// Each data row's key is its cell in the sort column, "@", then its line
// text, compared as a whole by the collation. The sort moves the rows' places
// with their abbreviated keys (Collator::Abbreviate), which settle nearly
// every comparison by their bytes; only where two are alike does the
// collation compare the whole keys.
template <class GetCollator>
void SortRows(VehicleTable& table, std::int32_t col, GetCollator&& collator)
{
    if (table.RowCount() <= 1)
        return;
    const std::int32_t colCount = table.ColCount();
    // Equal rows lie in one run and stay together: their keys are equal.
    std::vector<RowRun> runs = table.TakeRuns(1);

    // Beyond the cells any row stores, and beyond the points where a row's
    // trailing cells change from " " to "", every row's line text goes on
    // alike; that common tail cannot change the order and is left out, so
    // the keys stay as short as the data even when the table claims two
    // billion columns.
    std::int32_t significant = 0;
    for (const RowRun& run : runs) {
        significant = std::max(significant, run.row.CellCount());
        if (run.row.blankUntil < colCount)
            significant = std::max(significant, run.row.blankUntil);
    }
    const std::int32_t keyCells = std::min(colCount, significant + 1);

    // A row's key, spelled into `text`.
    auto keyOf = [&](const TableRow& row, std::string& text) -> std::string_view {
        text.assign(col < colCount ? row.Cell(col) : std::string_view());
        text += '@';
        for (std::int32_t k = 0; k < keyCells; ++k)
            text.append(row.Cell(k)).append("\r\n");
        return text;
    };
    // The abbreviated key as two big-endian numbers, which compare as its
    // bytes do.
    struct Entry {
        std::uint64_t head;
        std::uint64_t tail;
        std::size_t run;
    };
    auto entryOf = [](const Collator::AbbreviatedKey& key, std::size_t run) {
        Entry entry{0, 0, run};
        for (std::size_t i = 0; i < 8; ++i) {
            entry.head = entry.head << 8 | key[i];
            entry.tail = entry.tail << 8 | key[i + 8];
        }
        return entry;
    };
    std::vector<Entry> entries;
    if (runs.size() > 1) {
        const Collator& by = collator();
        entries.reserve(runs.size());
        std::string text;
        for (std::size_t i = 0; i < runs.size(); ++i)
            entries.push_back(entryOf(by.Abbreviate(keyOf(runs[i].row, text)), i));
        // The whole keys, needed only where abbreviated keys are alike, are
        // spelled again from the rows there.
        std::string a;
        std::string b;
        std::sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
            if (x.head != y.head)
                return x.head < y.head;
            if (x.tail != y.tail)
                return x.tail < y.tail;
            return by.Compare(keyOf(runs[x.run].row, a), keyOf(runs[y.run].row, b)) < 0;
        });
    }

    // The keys were made from the cells as they were; only now do the empty
    // cells become " ".
    for (RowRun& run : runs)
        run.row.BlankEmptyCells(colCount);
    // The runs gathered in their sorted order: place k gets entries[k].run.
    if (!entries.empty()) {
        std::vector<RowRun> sorted;
        sorted.reserve(entries.size());
        for (const Entry& entry : entries)
            sorted.push_back(std::move(runs[entry.run]));
        runs = std::move(sorted);
    }
    table.PutRuns(std::move(runs));
}

}  // namespace

void SortGridRows(VehicleTable& table, std::int32_t col)
{
    // A register of one vehicle, the new one's, needs no collator at all.
    std::optional<Collator> collator;
    SortRows(table, col, [&]() -> const Collator& { return collator.emplace(); });
}

void SortGridRows(VehicleTable& table, std::int32_t col, const Collator& collator)
{
    SortRows(table, col, [&]() -> const Collator& { return collator; });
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
