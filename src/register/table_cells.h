// A table as a spreadsheet shows it, before the import reads vehicles from
// it: the CSV reader and the workbook readers make one, the import takes it.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace wagenuhr
