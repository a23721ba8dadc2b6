// The data file read row by row, without a table.
#include "data_file_scan.h"

#include "comma_text.h"
#include "data_file.h"

#include "platform/integer.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <vector>

namespace wagenuhr {

bool ScanDataFile(const std::string& path,
                  const std::function<void(std::int32_t row, const ScannedRow& cells, std::int32_t colCount)>& row)
{
    if (!FileExists(path))
        return false;
    TextLines file = ReadTextLines(path);
    const auto& lines = file.lines;
    auto line = [&](std::size_t index) { return LineOfFile(lines, index); };
    // The size rules of the table: a count of 0 or less is 1.
    const std::int32_t rowCount = std::max(StrToInt(line(0)), 1);
    const std::int32_t colCount = std::max(StrToInt(line(1)), 1);
    // Each line is read once, so its values may be made in its own bytes.
    char* const text = file.text.data();
    std::vector<std::string_view> values;
    for (std::int32_t r = 0; r < rowCount; ++r) {
        const std::string_view cells = line(static_cast<std::size_t>(r) + 2);
        SplitCommaTextInPlace(text + (cells.data() - file.text.data()), cells.size(), static_cast<std::size_t>(colCount),
                              values);
        row(r, ScannedRow(values), colCount);
    }
    return true;
}

}  // namespace wagenuhr
