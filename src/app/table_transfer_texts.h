// What the window says about a table export or import.
#pragma once

#include "register/csv_export.h"
#include "register/csv_import.h"

#include <QString>

#include <string>

namespace wagenuhr {

// The notice after an export: "3 Fahrzeuge wurden nach „…“ exportiert."
QString TableExportNotice(const TableExport& written, const std::string& path);

// The question before an import: how many vehicles from which file are
// added, which column of the file went where ("Fahrzeug ← „Marke“ +
// „Modell“"), and the lines left out, the first ten and how many more.
QString TableImportQuestion(const TableImport& import, const std::string& path);

}  // namespace wagenuhr
