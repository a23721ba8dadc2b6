// The workbook fuzz targets' input and the checks of their cells.
#include "workbook_checks.h"

#include "../tests/support/zip_maker.h"
#include "register/csv_import.h"
#include "register/workbook_import.h"
#include "table_checks.h"

#include <algorithm>

namespace wagenuhr::fuzz {

// Cuts the input at every NUL byte: "a\0\0b" gives "a", "", "b". An input without a NUL gives one
// part holding all of it, and an empty input gives one empty part.
std::vector<std::string> XmlParts(std::string_view input)
{
    std::vector<std::string> parts;
    while (true) {
        const std::size_t nul = input.find('\0');
        parts.emplace_back(input.substr(0, nul));
        // For the last part, find gives npos and substr(0, npos) takes the rest, so that part is
        // pushed before the return.
        if (nul == std::string_view::npos)
            return parts;
        // The +1 skips the NUL itself, so no part holds it.
        input.remove_prefix(nul + 1);
    }
}

std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    return test::MakeZip(entries, true);
}

const VehicleTable& EmptyRegister()
{
    // The static is built once, on the first call, and every later call returns the same
    // header-only table.
    static const VehicleTable table = [] {
        VehicleTable t;
        t.SetRowCount(1);
        t.SetCell(0, 0, "Kennzeichen");
        t.SetCell(1, 0, "Fahrzeug");
        t.SetCell(2, 0, "T\xDCV/HU");
        return t;
    }();
    return table;
}

void ExpectCellsBounded(const TableCells& cells)
{
    if (cells.rows.size() != cells.lines.size())
        Fail("rows and their numbers differ in count");
    if (static_cast<std::int64_t>(cells.rows.size()) > kMaxWorkbookRows)
        Fail("more rows than the bound");
    for (std::size_t r = 0; r < cells.rows.size(); ++r) {
        const std::vector<std::string>& row = cells.rows[r];
        // Row numbers must rise strictly, so a repeated number fails too.
        if (r > 0 && cells.lines[r] <= cells.lines[r - 1])
            Fail("row numbers do not rise at row " + std::to_string(r));
        if (std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); }))
            Fail("an empty row at " + std::to_string(cells.lines[r]));
        // Each cell counts its size plus one, so cells "ab" and "c" make 5 bytes against the
        // bound.
        std::size_t bytes = 0;
        for (const std::string& cell : row)
            bytes += cell.size() + 1;
        if (bytes > kMaxImportRecordBytes)
            Fail("a row beyond the bound at " + std::to_string(cells.lines[r]));
    }
}

void CheckWorkbook(TableCells (*read)(std::string_view bytes, std::string_view name), const std::string& workbook)
{
    TableCells cells;
    try {
        // Only ETableImportError counts as a refusal; any other exception leaves the target for
        // the fuzzer to report.
        cells = read(workbook, "input");
    } catch (const ETableImportError&) {
        return;
    }
    ExpectCellsBounded(cells);
    try {
        // The imported result is dropped. Only normal completion, or the import's own error, is
        // accepted.
        ReadTableImportCells(cells, EmptyRegister(), "input");
    } catch (const ETableImportError&) {
    }
}

}  // namespace wagenuhr::fuzz
