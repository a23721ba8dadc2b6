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

// The first bytes of a zip archive: a local file header, or the end of an
// empty archive.
inline constexpr std::string_view kZipMagic = "PK\x03\x04";
inline constexpr std::string_view kEmptyZipMagic = "PK\x05\x06";
// The first bytes of an OLE2 compound file, in which Excel saved before 2007.
inline constexpr std::string_view kOle2Magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Whether the bytes are those of an old Excel workbook (.xls, 97 to 2003).
inline bool IsOldExcelFile(std::string_view bytes)
{
    return bytes.starts_with(kOle2Magic);
}

// Whether the bytes are those of a workbook, new (a zip archive) or old (an
// OLE2 compound file), whatever the file's name says.
inline bool IsWorkbook(std::string_view bytes)
{
    return bytes.starts_with(kZipMagic) || bytes.starts_with(kEmptyZipMagic) || IsOldExcelFile(bytes);
}

// The first sheet of the workbook in `bytes`; which format it is, the
// archive tells. `name` names the file in messages (UTF-8). Raises
// ETableImportError (csv_import.h) for an old .xls (asking for .xlsx or
// CSV), an archive that is no .ods or .xlsx, a damaged archive, a missing
// part, XML that is not well-formed, and bytes or cells beyond the bounds.
//
// The readers live in the workbook module (workbook_module.h), loaded on
// the first call; where it cannot be loaded, this raises ETableImportError
// saying so.
TableCells ReadWorkbook(std::string_view bytes, std::string_view name);

}  // namespace wagenuhr
