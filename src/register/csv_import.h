// Vehicles from a table that a spreadsheet or another program wrote: a CSV
// or Tab-separated text (table_text.h reads its cells), or the first sheet
// of a workbook.
//
// The import reads the table as a person would:
//  - the header row, below title and empty rows within the first records,
//    and the columns by their header words (import_columns.h): the next
//    inspection over the last one, the vehicle from "Marke" and "Modell"
//    where no column names it whole; without a header, the first three
//    columns;
//  - due dates in the forms users type and spreadsheets save them
//    (imported_date.h: "03/2027", "15.03.27", "März 2027", a day number …),
//    kept in the register's form "2027/03"; a form that stays ambiguous
//    ("03/04/2027") is refused with its reason, never guessed;
//  - plates in any case and with any blanks: "x-du 1" and "X-DU  1" are the
//    plate "X-DU 1", which is how an imported plate is stored.
//  - further deadlines (deadline_kinds.h) from the columns whose header names
//    a kind (import_kinds.h), their due months read as the TÜV/HU's and an
//    empty cell "does not apply"; a kind the register lacks is added with
//    the vehicles. A further date that cannot be read leaves its cell blank
//    and is named with its line, but does not keep the vehicle out.
//
// A record that cannot become a vehicle is left out with its reason, named by
// the line of the file where it starts: a plate already in the register
// ("… steht schon in der Liste"), or on an earlier line of the file ("wie
// Zeile 4"), is left out, so nothing in the register is overwritten. The
// others become rows to add. A file that cannot be read at all raises
// ETableImportError and adds nothing.
#pragma once

#include "due_date.h"
#include "import_kinds.h"
#include "platform/errors.h"
#include "table_cells.h"
#include "vehicle_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// The largest file the import reads, checked before it is read.
inline constexpr std::int64_t kMaxImportFileBytes = std::int64_t{32} << 20;
// The longest record: far more than three cells of any vehicle.
inline constexpr std::size_t kMaxImportRecordBytes = std::size_t{64} << 10;
// The most vehicles one import adds: a register of some thousand vehicles
// is large; a file of more is no register (and would cost the window
// hundreds of megabytes).
inline constexpr std::size_t kMaxImportRows = 100'000;
// The reasons kept: a file of thousands of bad lines says the same thing.
inline constexpr std::size_t kMaxKeptReasons = 100;

// A file that the import refuses as a whole; the message names it.
class ETableImportError : public Exception {
public:
    using Exception::Exception;
};

// A vehicle to add: plate, vehicle and due date ("2027/03"), Windows-1252.
using ImportedRow = std::array<std::string, 3>;

struct TableImport {
    std::vector<ImportedRow> rows;
    // Why records were left out, in the file's order, UTF-8:
    // "Zeile 6: kein Kennzeichen". Only the first kMaxKeptReasons.
    std::vector<std::string> reasons;
    // How many records were left out in all.
    std::int64_t leftOut = 0;
    // Whether a record was left out for a due date that could not be read.
    bool unreadDates = false;
    // Which column of the file went where, UTF-8, one line for each of
    // plate, vehicle and due date: "Fahrzeug ← „Marke“ + „Modell“".
    std::vector<std::string> columns;
    // The further kinds read, in the file's order; `added` for those the
    // register does not have yet.
    std::vector<ImportedKind> kinds;
    // Kinds the file names that are not read: the register has room for no
    // more (UTF-8).
    std::vector<std::string> kindsNoRoom;
    // further[i] holds the cells of rows[i] for each of `kinds`: "2027/03",
    // or " " where the deadline does not apply. Empty without kinds.
    std::vector<std::vector<std::string>> further;
    // Further dates that could not be read and are left blank, UTF-8:
    // "Zeile 6: SP „13/2027“ nicht lesbar, bleibt leer". Only the first
    // kMaxKeptReasons; `blanked` counts them all.
    std::vector<std::string> blankedDates;
    std::int64_t blanked = 0;
};

// Reads the bytes of a table file. `name` names the file in messages (UTF-8);
// `table` holds the plates already in the register (column 0 of its data
// rows); `today` places two-digit years and day numbers.
// Raises ETableImportError when the bytes are no text (table_text.h), empty,
// more than kMaxImportRows vehicles, or when no record can become a vehicle
// (the message lists the reasons).
TableImport ReadTableImport(std::string_view bytes, const VehicleTable& table, std::string_view name,
                            YearMonth today = LocalYearMonth());

// The same for the cells of a table already read (table_text.h, or a
// workbook's first sheet): everything after the text's decoding, from the
// header on. Raises ETableImportError when no record holds anything, when
// the records are more than kMaxImportRows vehicles, or when none can
// become a vehicle.
TableImport ReadTableImportCells(const TableCells& cells, const VehicleTable& table, std::string_view name,
                                 YearMonth today = LocalYearMonth());

// The same for the file at `path`; a file larger than kMaxImportFileBytes,
// or anything but a regular file (a pipe, a device, a socket, a folder;
// links followed), is refused before it is read. A workbook (.ods, .xlsx;
// workbook_import.h), told by its bytes, gives its first sheet. Raises
// EFOpenError when it cannot be read.
TableImport ImportTableFile(const std::string& path, const VehicleTable& table);

// The reasons as lines for a message: the first `shown`, then
// "und N weitere" for the rest, and the forms of due dates read where one
// could not be read.
std::string ReasonLines(const TableImport& import, std::size_t shown = 10);

// The further dates left blank as lines for a message, as ReasonLines lists
// the reasons.
std::string BlankedDateLines(const TableImport& import, std::size_t shown = 10);

// Appends the rows at the end of the table, below its last row.
void AppendImportedRows(VehicleTable& table, const std::vector<ImportedRow>& rows);

// Appends the import's rows with their further deadlines: a kind the table
// lacks is added first (while it has room, MostKinds), and each new row's
// cells of the kinds the file does not hold are " ".
void AppendImport(VehicleTable& table, const TableImport& import);

}  // namespace wagenuhr
