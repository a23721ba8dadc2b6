// The workbook readers themselves (libzip and expat), which the workbook
// module holds; the program reads a workbook through ReadWorkbook
// (workbook_import.h), which loads the module.
#pragma once

#include "workbook_import.h"

namespace wagenuhr {

// Reads a workbook of either format, as ReadWorkbook does.
TableCells ReadAnyWorkbook(std::string_view bytes, std::string_view name);

// The readers of each format alone, for the archives that are known to be one.
TableCells ReadOdsWorkbook(std::string_view bytes, std::string_view name);
TableCells ReadXlsxWorkbook(std::string_view bytes, std::string_view name);

}  // namespace wagenuhr
