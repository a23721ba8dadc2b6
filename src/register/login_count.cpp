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

LoginCount CountDueAtLogin(const std::string& dataFile, YearMonth today)
{
    try {
        CreateDefaultDataFileIfMissing(dataFile);
        // The count does not depend on the rows' order.
        if (const std::optional<DueCounts> counts = DueCountsInFile(dataFile, today))
            return {counts->due, counts->overdue, {}};
        // The quick count gives no message: the window's reading does.
        VehicleTable table;
        ReadRegisterForWindow(table, dataFile, nullptr);
        int due = 0;
        CountDueVehicles(table, due, today);
        return {due, CountOverdueVehicles(table, today), {}};
    } catch (const std::exception& error) {
        return {0, 0, error.what()};
    }
}

}  // namespace wagenuhr
