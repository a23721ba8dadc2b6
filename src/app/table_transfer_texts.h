// What the window says about a table export or import.
#pragma once

#include "register/calendar_export.h"
#include "register/csv_export.h"
#include "register/csv_import.h"

#include <QString>

#include <string>

namespace wagenuhr {

// The notice after a calendar export: "Kalender gespeichert: 5 Termine,
// 1 Fahrzeug ausgelassen.", and the further deadlines left out where there
// are any ("… 1 Fahrzeug und 2 weitere Fristen ausgelassen.", "… 2 weitere
// Fristen ausgelassen.").
QString CalendarExportNotice(const CalendarExport& written);

// "1 Termin", "2 Termine": a count with its noun in number (UTF-8 nouns).
QString Counted(std::int64_t count, const char* one, const char* many);

// The notice after an export: "3 Fahrzeuge wurden nach „…“ exportiert."
QString TableExportNotice(const TableExport& written, const std::string& path);

// The question before an import: how many vehicles from which file are
// added, which column of the file went where ("Fahrzeug ← „Marke“ +
// „Modell“"), the further kinds read and those added ("Weitere Fristen: SP,
// UVV (neu)"), the lines left out, the first ten and how many more, and the
// further dates left blank.
QString TableImportQuestion(const TableImport& import, const std::string& path);

}  // namespace wagenuhr
