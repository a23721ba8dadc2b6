// The cells of a table saved as text (CSV, or Tab-separated text): the bytes
// as the records and fields a spreadsheet would show, in UTF-8.
//
// The reader finds out for itself how the file is written:
//  - the encoding from the bytes: UTF-8 after a byte order mark, or where the
//    bytes are well-formed UTF-8; Windows-1252 otherwise;
//  - the separator, ";", "," or Tab: the one that splits the first records
//    into the same number of fields, more than one; or the one a first line
//    "sep=;" names, as Excel reads it;
//  - fields quoted by RFC 4180, line breaks inside quotes included; a line
//    ends at CR LF, LF or a lone CR.
// Records whose fields are all blank are left out.
#pragma once

#include "table_cells.h"

#include <string_view>

namespace wagenuhr {

// Raises ETableImportError (csv_import.h) when the bytes are more than
// kMaxImportFileBytes, no text (hold a NUL, or are ill-formed UTF-8 after a
// byte order mark), or hold a record longer than kMaxImportRecordBytes or a
// quote that is never closed. `name` names the file in messages (UTF-8).
TableCells ReadTableText(std::string_view bytes, std::string_view name);

}  // namespace wagenuhr
