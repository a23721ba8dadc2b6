// The due check: the vehicles due this month counted.
#include "due_check.h"

#include "data_file.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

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

int CountOverdueVehicles(const VehicleTable& table, YearMonth today)
{
    int overdue = 0;
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        if (StateOfDueText(row.Cell(2), today) == DueState::Overdue)
            overdue += count;
    });
    return overdue;
}

std::optional<DueCounts> DueCountsInFile(const std::string& path, YearMonth today)
{
    try {
        if (!FileExists(path))
            return std::nullopt;
        VehicleTable table;
        LoadGridFromFile(table, path);
        // One pass for both counts; a date the due check cannot read ends it
        // with the due check's error.
        DueCounts counts;
        table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
            const DueState state = StateOfDueDate(ReadDueDate(row.Cell(2)), today);
            if (state == DueState::DueThisMonth)
                counts.due += count;
            else if (state == DueState::Overdue)
                counts.overdue += count;
        });
        return counts;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace wagenuhr
