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

std::optional<int> DueCountInFile(const std::string& path, YearMonth today)
{
    try {
        if (!FileExists(path))
            return std::nullopt;
        VehicleTable table;
        LoadGridFromFile(table, path);
        int due = 0;
        CountDueVehicles(table, due, today);
        return due;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace wagenuhr
