#include "due_check.h"

#include "comma_text.h"
#include "platform/errors.h"
#include "platform/integer.h"
#include "platform/textfile.h"

#include <algorithm>


namespace wagenuhr {

void CountDueVehicles(const VehicleTable& table, int& dueCount, YearMonth today)
{
    dueCount = 0;
    // Equal rows convert alike, so each run of them is checked once.
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        if (StateOfDueDate(ReadDueDate(row.Cell(2)), today) == DueState::DueThisMonth)
            dueCount += count;
    });
}

void CountDueVehicles(const VehicleTable& table, int& dueCount)
{
    CountDueVehicles(table, dueCount, LocalYearMonth());
}

std::optional<int> DueCountInFile(const std::string& path, YearMonth today)
{
    try {
        if (!FileExists(path))
            return std::nullopt;
        const TextLines file = ReadTextLines(path);
        const auto& lines = file.lines;
        if (lines.size() < 2)
            return std::nullopt;
        // The counts as the table takes them, each at least 1.
        const std::int64_t rows = std::max(StrToInt(lines[0]), 1);
        const std::int32_t cols = std::max(StrToInt(lines[1]), 1);
        // The load needs a line for every row before the check starts.
        if (static_cast<std::int64_t>(lines.size()) < rows + 2)
            return std::nullopt;
        int due = 0;
        std::vector<std::string> values;
        for (std::int64_t r = 1; r < rows; ++r) {
            // Column 2 of the row: its third value, " " when that is empty,
            // "" when the line or the table has no third cell.
            SplitCommaText(lines[static_cast<std::size_t>(r) + 2], static_cast<std::size_t>(std::min(cols, 3)),
                           values);
            std::string_view text = values.size() > 2 ? std::string_view(values[2]) : std::string_view();
            if (values.size() > 2 && text.empty())
                text = " ";
            if (StateOfDueDate(ReadDueDate(text), today) == DueState::DueThisMonth)
                ++due;
        }
        return due;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace wagenuhr
