// The .xlsx writer itself (libxlsxwriter), which the workbook module holds;
// the program writes a workbook through ExportWorkbook (xlsx_export.h),
// which loads the module.
#pragma once

#include "xlsx_export.h"

namespace wagenuhr {

// Writes the workbook as ExportWorkbook does.
TableExport WriteXlsxWorkbook(const VehicleTable& table, const std::string& path, std::int64_t maxRows);

}  // namespace wagenuhr
