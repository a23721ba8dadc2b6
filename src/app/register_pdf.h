// The register's pages as a PDF file, written without a printer.
#pragma once

#include "register_pages.h"

#include "register/due_date.h"
#include "register/vehicle_table.h"

#include <QDate>

#include <string>

namespace wagenuhr {

// What a PDF holds.
struct RegisterPdf {
    int pages = 0;
    int vehicles = 0;
};

// Writes the pages of RegisterPages (A4, portrait unless the further kinds'
// columns need landscape) for `table`'s vehicles
// that `which` names to `path`, replacing the file only once the document is
// complete on disk, exactly as the register is saved: a failed write leaves
// the old file, or none, and no part of the new one. Raises EFCreateError
// naming `path` when it cannot.
RegisterPdf SaveRegisterPdf(const VehicleTable& table, YearMonth today, QDate printedOn, const std::string& path,
                            PrintedVehicles which = PrintedVehicles::All);

}  // namespace wagenuhr
