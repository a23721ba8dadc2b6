#include "table_ops.h"

#include "platform/collation.h"

#include <algorithm>
#include <cstring>

namespace wagenuhr {
namespace {

constexpr std::size_t kInlineKeyBytes = 16;

// A row's place in the sort: the first 16 bytes of its sort key as two
// big-endian numbers (zero after the key's end), so that comparing them
// compares those bytes as strcmp() would.
struct SortEntry {
    std::uint64_t head;
    std::uint64_t tail;
    std::size_t offset;  // of the whole key in the key buffer
    std::size_t run;     // index of the row's run
};

SortEntry MakeSortEntry(const char* keys, std::size_t offset, std::size_t run)
{
    unsigned char bytes[kInlineKeyBytes] = {};
    const char* key = keys + offset;
    for (std::size_t i = 0; i < kInlineKeyBytes && key[i] != '\0'; ++i)
        bytes[i] = static_cast<unsigned char>(key[i]);
    auto number = [&](std::size_t from) {
        std::uint64_t value = 0;
        for (std::size_t i = from; i < from + 8; ++i)
            value = value << 8 | bytes[i];
        return value;
    };
    return SortEntry{number(0), number(8), offset, run};
}

}  // namespace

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
    for (auto& run : runs) {
        text.clear();
        text += col < colCount ? run.row.Cell(col) : std::string();
        text += '@';
        for (std::int32_t k = 0; k < keyCells; ++k) {
            text += run.row.Cell(k);
            text += "\r\n";
        }
        offsets.push_back(keys.size());
        collator.AppendSortKey(text, keys);
        // The key is taken; blanking now, while the row is at hand, spares
        // a second pass over the rows in shuffled order.
        run.row.BlankEmptyCells(colCount);
    }

    // The sort moves small entries that carry the first bytes of their key,
    // so most comparisons are settled without reaching into the key buffer.
    std::vector<SortEntry> order(runs.size());
    const char* base = keys.data();
    for (std::size_t i = 0; i < runs.size(); ++i)
        order[i] = MakeSortEntry(base, offsets[i], i);
    std::sort(order.begin(), order.end(), [base](const SortEntry& a, const SortEntry& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.tail != b.tail)
            return a.tail < b.tail;
        // A zero among the first bytes means both keys ended there, alike.
        if ((a.tail & 0xFF) == 0)
            return false;
        return std::strcmp(base + a.offset + kInlineKeyBytes, base + b.offset + kInlineKeyBytes) < 0;
    });

    std::vector<RowRun> sorted;
    sorted.reserve(runs.size());
    for (const SortEntry& entry : order)
        sorted.push_back(std::move(runs[entry.run]));
    table.PutRuns(std::move(sorted));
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
