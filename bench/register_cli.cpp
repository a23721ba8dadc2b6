// wagenuhr_register_cli: makes and checks registers from the command line.
//
//   wagenuhr_register_cli gen N FILE   writes a generated register of N vehicles
//   wagenuhr_register_cli check FILE   loads FILE, sorts it by due date and
//                                      counts the vehicles due this month, as
//                                      the program does at start-up
//
// The collation follows LC_ALL / LC_COLLATE / LANG, as in the program.

#include "register_gen.h"

#include "platform/errors.h"
#include "platform/integer.h"
#include "platform/text_lines.h"
#include "register/data_file.h"
#include "register/due_check.h"
#include "register/table_ops.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

int Usage()
{
    std::fputs("Aufruf: wagenuhr_register_cli gen N DATEI\n"
               "        wagenuhr_register_cli check DATEI\n",
               stderr);
    return 2;
}

int Generate(std::string_view countText, const std::string& path)
{
    const auto count = wagenuhr::TryStrToInt(countText);
    if (!count || *count < 1 || *count == INT32_MAX) {
        std::fprintf(stderr, "Ungültige Anzahl: %.*s\n", static_cast<int>(countText.size()), countText.data());
        return 2;
    }
    wagenuhr::WriteGeneratedRegister(*count, path);
    return 0;
}

int Check(const std::string& path)
{
    if (!wagenuhr::FileExists(path)) {
        std::fprintf(stderr, "Datei %s gibt es nicht.\n", path.c_str());
        return 1;
    }
    wagenuhr::VehicleTable table;
    wagenuhr::LoadGridFromFile(table, path);
    wagenuhr::SortGridRows(table, 2);
    int dueCount = 0;
    wagenuhr::CountDueVehicles(table, dueCount);
    std::printf("%s, davon %d diesen Monat fällig\n", wagenuhr::VehicleCountText(table).c_str(), dueCount);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const std::string_view command = argc > 1 ? argv[1] : "";
        if (command == "gen" && argc == 4)
            return Generate(argv[2], argv[3]);
        if (command == "check" && argc == 3)
            return Check(argv[2]);
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
