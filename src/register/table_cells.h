// A table as a spreadsheet shows it, before the import reads vehicles from
// it: the CSV reader and the workbook readers make one, the import takes it.
#pragma once

#include "platform/blanks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

struct TableCells {
    // Each record's cells in UTF-8, as the spreadsheet shows them; a date
    // cell of a workbook as "2027-03-15".
    std::vector<std::vector<std::string>> rows;
    // The line of the file (or the row of the sheet) where each record
    // starts, counted from 1, for the reasons of what is left out.
    std::vector<std::int64_t> lines;
};

// Whether a cell holds nothing but blanks; also for a field of a text not
// yet decoded, whose blanks are ASCII in either encoding.
inline bool IsBlankCell(std::string_view cell)
{
    return TrimmedUtf8(cell).empty();
}

// Whether every cell of a record is blank.
inline bool IsEmptyRecord(const std::vector<std::string>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) { return IsBlankCell(cell); });
}

}  // namespace wagenuhr
