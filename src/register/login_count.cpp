// The quick count at login, before Qt starts.
#include "login_count.h"

#include "data_file.h"
#include "register_start.h"

#include <exception>

namespace wagenuhr {

bool ArgumentIs(const std::string& firstArgument, std::string_view word)
{
    std::string lower = firstArgument;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == word;
}

bool IsAutostart(const std::string& firstArgument)
{
    return ArgumentIs(firstArgument, "auto");
}

bool LoginCount::NothingToTell() const
{
    return error.empty() && due == 0 && overdue == 0 && !AnyDueOrOverdue(further);
}

LoginCount CountDueAtLogin(const std::string& dataFile, YearMonth today)
{
    try {
        CreateDefaultDataFileIfMissing(dataFile);
        // The count does not depend on the rows' order.
        if (std::optional<DeadlineCounts> counts = DeadlineCountsInFile(dataFile, today))
            return {counts->tuev.due, counts->tuev.overdue, {}, std::move(counts->further)};
        // The quick count gives no message: the window's reading does.
        VehicleTable table;
        ReadRegisterForWindow(table, dataFile, nullptr);
        int due = 0;
        CountDueVehicles(table, due, today);
        DeadlineCounts counts = CountDeadlines(table, today);
        return {due, counts.tuev.overdue, {}, std::move(counts.further)};
    } catch (const std::exception& error) {
        return {0, 0, error.what(), {}};
    }
}

}  // namespace wagenuhr
