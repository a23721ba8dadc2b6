// Fuzzes the .xlsx reader: a workbook as it stands, or the XML of its
// sheet, shared strings, styles and workbook part, cut apart at NUL bytes,
// put into one (see workbook_checks.h). The reader either refuses it with
// its own error or gives cells within their bounds, which the table import
// then reads or refuses with its own error.

#include "register/workbook_readers.h"
#include "workbook_checks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet r:id=\"rId1\"/></sheets></workbook>";
constexpr const char* kRelationships =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

std::string Workbook(std::string_view input)
{
    if (input.starts_with("PK"))
        return std::string(input);
    std::vector<std::string> parts = wagenuhr::fuzz::XmlParts(input);
    parts.resize(4);
    return wagenuhr::fuzz::Archive({
        {"[Content_Types].xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
        {"xl/workbook.xml", parts[3].empty() ? kWorkbook : parts[3]},
        {"xl/_rels/workbook.xml.rels", kRelationships},
        {"xl/worksheets/sheet1.xml", parts[0]},
        {"xl/sharedStrings.xml", parts[1].empty() ? "<sst/>" : parts[1]},
        {"xl/styles.xml", parts[2].empty() ? "<styleSheet/>" : parts[2]},
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string workbook = Workbook(std::string_view(reinterpret_cast<const char*>(data), size));
    wagenuhr::fuzz::CheckWorkbook(wagenuhr::ReadXlsxWorkbook, workbook);
    return 0;
}
