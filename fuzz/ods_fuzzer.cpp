// Fuzzes the .ods reader: a workbook as it stands, or the XML of its
// content.xml put into one (see workbook_checks.h). The reader either
// refuses it with its own error or gives cells within their bounds, which
// the table import then reads or refuses with its own error.

#include "register/workbook_readers.h"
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
    wagenuhr::fuzz::CheckWorkbook(wagenuhr::ReadOdsWorkbook, workbook);
    return 0;
}
