// The fuzz targets' checks on the vehicle table and its data file.
#include "table_checks.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace wagenuhr::fuzz {
namespace {

const std::string kBlank = " ";

std::string& FailureNote()
{
    static std::string note;
    return note;
}

}  // namespace

void SetFailureNote(std::string note)
{
    FailureNote() = std::move(note);
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    if (!FailureNote().empty())
        std::fprintf(stderr, "%s\n", FailureNote().c_str());
    std::fflush(stderr);
    __builtin_trap();
}

std::string Quoted(std::string_view text)
{
    constexpr std::size_t kShown = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    out += '"';
    if (text.size() > kShown)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string Counts(const VehicleTable& t)
{
    return std::to_string(t.RowCount()) + " rows, " + std::to_string(t.ColCount()) + " columns, " +
           std::to_string(t.FixedRows()) + " fixed";
}

std::vector<const TableRow*> RowsOf(const VehicleTable& t)
{
    std::vector<const TableRow*> rows;
    rows.reserve(static_cast<std::size_t>(t.RowCount()));
    t.ForEachRun(0, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        rows.insert(rows.end(), static_cast<std::size_t>(count), &row);
    });
    if (rows.size() != static_cast<std::size_t>(t.RowCount()))
        Fail("the runs of a table cover " + std::to_string(rows.size()) + " rows, expected " + Counts(t));
    return rows;
}

std::string RowCells(const TableRow& cells, std::int32_t colCount, bool emptyAsBlank)
{
    std::string row;
    for (std::int32_t c = 0; c < colCount; ++c) {
        const std::string_view cell = emptyAsBlank && cells.Cell(c).empty() ? std::string_view(kBlank) : cells.Cell(c);
        row += std::to_string(cell.size());
        row += ':';
        row += cell;
    }
    return row;
}

std::string SortKey(const TableRow& row, std::int32_t colCount, std::int32_t col)
{
    std::string key = (col < colCount ? std::string(row.Cell(col)) : std::string()) + "@";
    for (std::int32_t c = 0; c < colCount; ++c) {
        key += row.Cell(c);
        key += "\r\n";
    }
    return key;
}

// Rows that differ only by blanking look alike after the sort but may differ
// in key; the rows of one look must come out in the order of their keys, so
// the k-th sorted row of a look stands for the k-th smallest key of that look,
// and these keys must not go down from neighbour to neighbour.
void ExpectSorted(const VehicleTable& before, const VehicleTable& after, std::int32_t col,
                  const Collator& collator)
{
    if (after.RowCount() != before.RowCount() || after.ColCount() != before.ColCount() ||
        after.FixedRows() != before.FixedRows())
        Fail("sort: " + Counts(after) + ", expected " + Counts(before));
    for (std::int32_t c = 0; c < before.ColCount(); ++c)
        if (after.Cell(c, 0) != before.Cell(c, 0))
            Fail("sort changed header cell " + std::to_string(c) + " to " + Quoted(after.Cell(c, 0)) +
                 ", was " + Quoted(before.Cell(c, 0)));
    struct Look {
        std::vector<std::string> keys;
        std::size_t next = 0;
    };
    const auto rowsBefore = RowsOf(before);
    const auto rowsAfter = RowsOf(after);
    std::map<std::string, Look> looks;
    for (std::size_t r = 1; r < rowsBefore.size(); ++r) {
        looks[RowCells(*rowsBefore[r], before.ColCount(), true)].keys.push_back(
            SortKey(*rowsBefore[r], before.ColCount(), col));
    }
    // Keys alike byte for byte are equal to the collation too; most tables
    // the fuzzer builds repeat rows, and this spares the comparison for them.
    const auto less = [&](const std::string& a, const std::string& b) {
        return a != b && collator.Compare(a, b) < 0;
    };
    for (auto& [cells, look] : looks)
        std::sort(look.keys.begin(), look.keys.end(), less);
    const std::string* previous = nullptr;
    for (std::size_t r = 1; r < rowsAfter.size(); ++r) {
        const auto it = looks.find(RowCells(*rowsAfter[r], after.ColCount(), false));
        if (it == looks.end() || it->second.next == it->second.keys.size())
            Fail("sort: row " + std::to_string(r) + " was not there before");
        const std::string& key = it->second.keys[it->second.next++];
        if (previous != nullptr && less(key, *previous))
            Fail("sort: row " + std::to_string(r) + ", key " + Quoted(key) + ", comes after " +
                 Quoted(*previous));
        previous = &key;
    }
}

}  // namespace wagenuhr::fuzz
