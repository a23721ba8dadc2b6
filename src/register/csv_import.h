// Vehicles from a table that a spreadsheet or another program wrote (CSV).
//
// The reader finds out for itself how the file is written:
//  - the encoding from the bytes: UTF-8 after a byte order mark, or where
//    the bytes are well-formed UTF-8; Windows-1252 otherwise;
//  - the separator, ";", "," or Tab: the one that splits the first records
//    into the same number of fields, more than one; or the one a first line
//    "sep=;" names, as Excel reads it;
//  - fields quoted by RFC 4180, line breaks inside quotes included; a line
//    ends at CR LF, LF or a lone CR;
//  - the columns by their header (Kennzeichen, Fahrzeug, TÜV/HU and the
//    words users put there instead, in any case, "ü" also written "ue" or
//    "u"); without such a header, the first three columns: the first record
//    is data when it holds no header word, or a due date.
// Due dates are taken in the forms users type ("03/2027", "3/2027",
// "03.2027", "2027-03", "2027/03", "15.03.2027", "2027-03-15") and kept in the
// register's form "2027/03". A year of two digits is not guessed: "03/27" may
// mean 1927 or 2027, and a due date read wrongly is a missed inspection.
//
// A record that cannot become a vehicle is left out with its reason, named by
// the line of the file where it starts; the others become rows to add. A file
// that cannot be read at all raises ETableImportError and adds nothing.
#pragma once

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
};

// Reads a due date in one of the forms above and gives the register's text
// for it ("2027/03"); empty when it is none of them.
std::string ImportedDueDate(std::string_view text);

// Reads the bytes of a table file. `name` names the file in messages (UTF-8).
// A plate already in `table` (column 0 of its data rows), or on an earlier
// record of the file, is left out: nothing in the register is overwritten.
// Raises ETableImportError when the bytes are no text (hold a NUL, or are
// ill-formed UTF-8 after a byte order mark), empty, hold a record
// longer than kMaxImportRecordBytes or a quote that is never closed, more
// than kMaxImportRows vehicles, or when no record can become a vehicle (the
// message lists the reasons).
TableImport ReadTableImport(std::string_view bytes, const VehicleTable& table, std::string_view name);

// The same for the cells of a table already read (table_text.h, or a
// workbook's first sheet): everything after the text's decoding, from the
// header on. Raises ETableImportError when no record holds anything, when
// the records are more than kMaxImportRows vehicles, or when none can
// become a vehicle.
TableImport ReadTableImportCells(const TableCells& cells, const VehicleTable& table, std::string_view name);

// The same for the file at `path`; a file larger than kMaxImportFileBytes is
// refused before it is read. A workbook (.ods, .xlsx; workbook_import.h),
// told by its bytes, gives its first sheet. Raises EFOpenError when it
// cannot be read.
TableImport ImportTableFile(const std::string& path, const VehicleTable& table);

// The reasons as lines for a message: the first `shown`, then
// "und N weitere" for the rest.
std::string ReasonLines(const TableImport& import, std::size_t shown = 10);

// Appends the rows at the end of the table, below its last row.
void AppendImportedRows(VehicleTable& table, const std::vector<ImportedRow>& rows);

}  // namespace wagenuhr
