// The first sheet of a workbook (.ods of LibreOffice and OpenOffice, .xlsx of
// Excel) as the cells a spreadsheet shows, for the table import.
//
// A workbook is a zip archive of XML parts: libzip opens the archive, expat
// reads the parts as they are inflated. What is read is bounded as the CSV
// is: each part's uncompressed size is checked in the archive's directory
// before it is read (a zip bomb is refused, not inflated), and reading stops
// where a part inflates to more than the directory said. The cells are
// bounded too: a sheet can repeat a cell or a row a million times in a few
// bytes, so empty cells and rows are never spelled out, and the text held is
// limited.
//
// The cells come as the spreadsheet shows them, in UTF-8: a date cell as
// "2027-03-15" (the day it holds, whatever its display), a number as its
// value (an integer without ".0"), text as written. Empty rows are left out;
// each row keeps its number in the sheet.
#pragma once

#include "table_cells.h"

#include <cstdint>
#include <string_view>

namespace wagenuhr {

// The XML parts read from one workbook, inflated, in all.
inline constexpr std::int64_t kMaxWorkbookPartBytes = std::int64_t{128} << 20;
// The text one workbook's cells and shared strings may hold, each counted
// with the string that holds it.
inline constexpr std::int64_t kMaxWorkbookTextBytes = std::int64_t{128} << 20;
// The rows with text: room for the most vehicles one import adds and for
// the rows beside them that are none (titles, notes, sums).
inline constexpr std::int64_t kMaxWorkbookRows = 200'000;

// Whether the bytes are those of a workbook, new (a zip archive) or old (an
// OLE2 compound file, Excel 97 to 2003), whatever the file's name says.
bool IsWorkbook(std::string_view bytes);

// The first sheet of the workbook in `bytes`; which format it is, the
// archive tells. `name` names the file in messages (UTF-8). Raises
// ETableImportError (csv_import.h) for an old .xls (asking for .xlsx or
// CSV), an archive that is no .ods or .xlsx, a damaged archive, a missing
// part, XML that is not well-formed, and bytes or cells beyond the bounds.
TableCells ReadWorkbook(std::string_view bytes, std::string_view name);

// The readers of each format alone, for the archives that are known to be one.
TableCells ReadOdsWorkbook(std::string_view bytes, std::string_view name);
TableCells ReadXlsxWorkbook(std::string_view bytes, std::string_view name);

}  // namespace wagenuhr
