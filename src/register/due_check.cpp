// The due check: the vehicles due this month counted.
#include "due_check.h"

#include "deadline_counts.h"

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
    if (const std::optional<DeadlineCounts> counts = DeadlineCountsInFile(path, today))
        return counts->tuev;
    return std::nullopt;
}

}  // namespace wagenuhr
