// Fuzzes the sort of the vehicle table on its own, without any file, so that
// each input is cheap even when it builds a table of hundreds of rows.
//
// An input is a table:
//  - its first byte gives the column count (bits 0-1, plus one), the sort
//    column (bits 2-3, which may lie beyond the last column), the locale of
//    the collation (bits 4-5: root, German, Swedish, Czech, whose "ch" is one
//    letter) and whether rows are left unwritten at the end (bit 6: as many
//    as the second byte says);
//  - the rest, split at line feeds, gives row 0 and the data rows, each line
//    read as the data file's row lines are.
// After the sort, the table must hold the same rows in the order of their
// keys by the collation (table_checks.h says exactly what is checked).

#include "platform/collation.h"
#include "register/table_ops.h"
#include "register/vehicle_table.h"
#include "table_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Many rows, few enough to check quickly.
constexpr std::int32_t kMaxRows = 2000;

const wagenuhr::Collator& CollatorFor(unsigned which)
{
    static const wagenuhr::Collator collators[] = {wagenuhr::Collator(""), wagenuhr::Collator("de_DE"),
                                                   wagenuhr::Collator("sv_SE"), wagenuhr::Collator("cs_CZ")};
    return collators[which & 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned shape = data[0];
    const std::int32_t cols = 1 + static_cast<std::int32_t>(shape & 3);
    const std::int32_t sortCol = static_cast<std::int32_t>((shape >> 2) & 3);
    const wagenuhr::Collator& collator = CollatorFor(shape >> 4);
    const std::int32_t unwritten = (shape & 0x40) != 0 ? data[1] : 0;

    std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::int32_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    lines = std::min(lines + 1, kMaxRows);

    wagenuhr::VehicleTable table;
    table.SetColCount(cols);
    table.SetRowCount(lines + unwritten);
    for (std::int32_t row = 0; row < lines; ++row) {
        const std::size_t end = text.find('\n');
        table.SetCommaText(row, text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }

    const wagenuhr::VehicleTable before = table;
    wagenuhr::SortGridRows(table, sortCol, collator);
    wagenuhr::fuzz::ExpectSorted(before, table, sortCol, collator);
    return 0;
}
