// Fuzzes the .ods reader: a workbook as it stands, or the XML of its
// content.xml put into one (see workbook_checks.h). The reader either
// refuses it with its own error or gives cells within their bounds, which
// the table import then reads or refuses with its own error.

#include "register/csv_import.h"
#include "register/vehicle_table.h"
#include "register/workbook_import.h"
#include "workbook_checks.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string workbook =
        input.starts_with("PK") ? std::string(input)
                                : wagenuhr::fuzz::Archive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                           {"content.xml", wagenuhr::fuzz::XmlParts(input).front()}});
    wagenuhr::TableCells cells;
    try {
        cells = wagenuhr::ReadOdsWorkbook(workbook, "input");
    } catch (const wagenuhr::ETableImportError&) {
        return 0;
    }
    wagenuhr::fuzz::ExpectCellsBounded(cells);
    try {
        wagenuhr::ReadTableImportCells(cells, wagenuhr::fuzz::EmptyRegister(), "input");
    } catch (const wagenuhr::ETableImportError&) {
    }
    return 0;
}
