// The register as an Excel workbook (.xlsx), written with libxlsxwriter.
//
// One sheet "Fahrzeuge": the register's header row, then every vehicle in
// the table's order, in the columns of the CSV export (csv_export.h): a
// further kind headed by its name, its blank cells empty. The plate and the
// vehicle are text cells, so that a plate "007" keeps its zeros and nothing
// in them is ever taken for a formula; a due date (the TÜV/HU's or a further
// kind's) of the register's own form ("2027/03") is a date cell (the first of
// its month) shown "MM/YYYY" (03/2027), so that the spreadsheet sorts and
// filters by it; any other due text stays text. A cell longer than a
// spreadsheet's cell holds (32,767) is cut there.
#pragma once

#include "csv_export.h"
#include "vehicle_table.h"

#include <cstdint>
#include <string>

namespace wagenuhr {

// Writes the workbook to `path` through the safe save (safe_save.h), as the
// register is saved: libxlsxwriter writes it into a private temporary folder,
// from which its bytes are put in place; the folder is removed whatever
// happens. Raises EFCreateError naming `path` when it cannot.
//
// The writer lives in the workbook module (workbook_module.h), loaded on the
// first call; where it cannot be loaded, this raises EFCreateError saying so.
TableExport ExportWorkbook(const VehicleTable& table, const std::string& path, std::int64_t maxRows = kMaxExportRows);

}  // namespace wagenuhr
