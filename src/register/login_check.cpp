#include "login_check.h"

#include "data_file.h"

#include <exception>

namespace wagenuhr {

bool IsAutostart(const std::string& firstArgument)
{
    std::string lower = firstArgument;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "auto";
}

bool NothingDueAtLogin(const std::string& dataFile, YearMonth today)
{
    try {
        CreateDefaultDataFileIfMissing(dataFile);
        // The count does not depend on the rows' order; where the file or a
        // due date cannot be read, the window reports it.
        return DueCountInFile(dataFile, today) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace wagenuhr
