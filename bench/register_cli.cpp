// wagenuhr_register_cli: makes and checks registers from the command line.
//
//   wagenuhr_register_cli gen N FILE   writes a generated register of N vehicles
//   wagenuhr_register_cli gen N FILE KINDS [MIX]
//                                      the same register with KINDS further
//                                      kinds; MIX against this month:
//                                      "gemischt" (the default: some due,
//                                      some overdue), "nichts-diesen-monat",
//                                      "nichts-faellig" (nothing due or
//                                      overdue, the TÜV/HU included)
//   wagenuhr_register_cli check FILE   loads FILE, sorts it by due date and
//                                      counts the vehicles due this month, as
//                                      the program does at start-up
//   wagenuhr_register_cli sort FILE    loads FILE, sorts it by due date and
//                                      saves it, as the window reads it and
//                                      its next save writes it
//
// The collation follows LC_ALL / LC_COLLATE / LANG, as in the program.

#include "register_gen.h"

#include "platform/errors.h"
#include "platform/integer.h"
#include "platform/text_lines.h"
#include "register/data_file.h"
#include "register/deadline_kinds.h"
#include "register/due_check.h"
#include "register/table_ops.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

int Usage()
{
    std::fputs("Aufruf: wagenuhr_register_cli gen N DATEI [ARTEN [gemischt|nichts-diesen-monat|nichts-faellig]]\n"
               "        wagenuhr_register_cli check DATEI\n"
               "        wagenuhr_register_cli sort DATEI\n",
               stderr);
    return 2;
}

std::optional<wagenuhr::DueMix> MixOf(std::string_view name)
{
    if (name == "gemischt")
        return wagenuhr::DueMix::AroundToday;
    if (name == "nichts-diesen-monat")
        return wagenuhr::DueMix::NoneThisMonth;
    if (name == "nichts-faellig")
        return wagenuhr::DueMix::NoneDue;
    return std::nullopt;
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

int GenerateWithKinds(std::string_view countText, const std::string& path, std::string_view kindsText,
                      std::string_view mixName)
{
    const auto count = wagenuhr::TryStrToInt(countText);
    const auto kinds = wagenuhr::TryStrToInt(kindsText);
    const auto mix = MixOf(mixName);
    if (!count || *count < 1 || *count == INT32_MAX || !kinds || *kinds < 0 || *kinds > wagenuhr::MostKinds || !mix)
        return Usage();
    wagenuhr::SaveGridToFile(wagenuhr::GenerateRegister(*count, *kinds, *mix, wagenuhr::LocalYearMonth()), path);
    return 0;
}

int Check(const std::string& path, bool save)
{
    if (!wagenuhr::FileExists(path)) {
        std::fprintf(stderr, "Datei %s gibt es nicht.\n", path.c_str());
        return 1;
    }
    wagenuhr::VehicleTable table;
    wagenuhr::LoadGridFromFile(table, path);
    wagenuhr::SortGridRows(table, 2);
    if (save) {
        wagenuhr::SaveGridToFile(table, path);
        return 0;
    }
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
        if (command == "gen" && (argc == 5 || argc == 6))
            return GenerateWithKinds(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "gemischt");
        if (command == "check" && argc == 3)
            return Check(argv[2], false);
        if (command == "sort" && argc == 3)
            return Check(argv[2], true);
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
