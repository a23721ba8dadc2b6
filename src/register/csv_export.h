// The register as a table for spreadsheets (CSV, RFC 4180).
//
// Written so that a German spreadsheet opens it at a double click: UTF-8 with
// a byte order mark, ";" between fields, CR LF after every record. A field is
// quoted where it holds ";", a double quote, CR or LF. The first record is the
// register's header row, then every vehicle in the table's order, in the
// columns plate, vehicle and due date, and one column for each further kind
// of deadline (deadline_kinds.h), headed by the kind's name ("SP", without its
// interval); a due date that names a calendar month is written as the
// spreadsheet user writes it, "03/2027", and a blank further cell (the
// deadline does not apply) is left empty.
//
// A cell that a spreadsheet would take for a formula (one beginning with "=",
// "+", "-" or "@", or with a Tab or CR) gets a leading "'" (the usual guard
// against CSV injection), which the table import takes off again; see
// GuardedCell.
#pragma once

#include "due_date.h"
#include "vehicle_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {

// What an export wrote.
struct TableExport {
    std::int64_t vehicles = 0;  // data rows written
    std::int64_t skipped = 0;   // data rows left out beyond the limit
};

// The most data rows one export writes: a run of equal rows can stand for two
// billion of them in a data file of a few bytes. Far more than any
// spreadsheet takes anyway.
inline constexpr std::int64_t kMaxExportRows = 1'000'000;

// The bytes that open the file: the byte order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Whether a cell needs the formula guard: it begins with "=", "+", "-", "@",
// Tab or CR once any leading "'" are passed over. Counting the apostrophes
// makes the guard reversible: a cell that really begins with "'=" is guarded
// too, so that taking off one "'" before such a start always gives back the
// cell as it was.
bool NeedsFormulaGuard(std::string_view cell);

// The cell with the guard where it needs one.
std::string GuardedCell(std::string_view cell);
// The cell as it was before GuardedCell.
std::string_view UnguardedCell(std::string_view cell);

// A due date as the export writes it: "MM/JJJJ" for a due-date text of the
// register's own form ("2027/03") with a month of 1 .. 12; any other text as
// it stands.
std::string ExportedDueDate(std::string_view dueText);

// A further kind's header cell as the export writes it: the name alone for a
// usual kind at its usual interval ("SP"), the name and the interval for any
// other ("Leasing (36 Monate)", "SP (3 Monate)"), so that the import reads
// back the kind it was.
std::string ExportedKindHeader(std::string_view cell);

// A cell of column `column` as the export writes it (Windows-1252, before the
// formula guard): plate and vehicle as they stand; in the header row the
// TÜV/HU's as it stands and a further kind's as ExportedKindHeader gives it; below it the due dates as
// ExportedDueDate gives them, a blank further cell empty.
std::string ExportedCell(std::string_view cell, std::int32_t column, bool header);

// One field (UTF-8) as it goes into the file: quoted by RFC 4180 where it
// holds ";", a double quote, CR or LF.
std::string CsvField(std::string_view utf8);

// Produces the file's bytes and hands them, piece by piece in order, to
// `sink`; one record is held in memory at a time.
TableExport WriteTable(const VehicleTable& table, const std::function<void(std::string_view)>& sink,
                       std::int64_t maxRows = kMaxExportRows);

// Writes the table to `path`, replacing the file only once the new content is
// complete on disk, exactly as the register is saved. Raises EFCreateError
// naming `path` when it cannot.
TableExport ExportTable(const VehicleTable& table, const std::string& path, std::int64_t maxRows = kMaxExportRows);

}  // namespace wagenuhr
