#include "due_check.h"

#include "platform/integer.h"

#include <ctime>

namespace wagenuhr {

YearMonth LocalYearMonth()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return YearMonth{local.tm_year + 1900, local.tm_mon + 1};
}

std::string_view LeftStr(std::string_view text, std::size_t n)
{
    return text.substr(0, n);
}

std::string_view RightStr(std::string_view text, std::size_t n)
{
    return text.size() <= n ? text : text.substr(text.size() - n);
}

void CountDueVehicles(const VehicleTable& table, int& dueCount, YearMonth today)
{
    dueCount = 0;
    // Equal rows convert alike, so each run of them is checked once.
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        const std::string& due = row.Cell(2);
        const std::int32_t year = StrToInt(LeftStr(due, 4));
        const std::int32_t month = StrToInt(RightStr(due, 2));
        if (month == today.month && year == today.year)
            dueCount += count;
    });
}

void CountDueVehicles(const VehicleTable& table, int& dueCount)
{
    CountDueVehicles(table, dueCount, LocalYearMonth());
}

}  // namespace wagenuhr
