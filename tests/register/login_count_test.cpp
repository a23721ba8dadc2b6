// The quick answer at login: only a clean register with nothing due and
// nothing overdue lets the program end before its window is built; for
// everything else it knows the counts, or the error the window would show.
#include "register/login_count.h"

#include "../support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace wagenuhr {
namespace {

constexpr YearMonth kDecember2026{2026, 12};

const char kDefaultFile[] =
    "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n";

std::string Register(const std::string& dataLines, int rows)
{
    return std::to_string(rows) + "\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n" + dataLines;
}

struct ArgumentCase {
    const char* name;
    std::string argument;
    bool autostart;
};

class Autostart : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Autostart, OnlyAutoInAnyCase)
{
    EXPECT_EQ(IsAutostart(GetParam().argument), GetParam().autostart);
}

INSTANTIATE_TEST_SUITE_P(Arguments, Autostart,
                         testing::Values(ArgumentCase{"auto", "auto", true}, ArgumentCase{"AUTO", "AUTO", true},
                                         ArgumentCase{"Auto", "Auto", true}, ArgumentCase{"aUtO", "aUtO", true},
                                         ArgumentCase{"SlashAuto", "/auto", false},
                                         ArgumentCase{"Auto2", "auto2", false}, ArgumentCase{"None", "", false},
                                         ArgumentCase{"AutoWithBlank", "auto ", false},
                                         ArgumentCase{"Umlaut", "\xC4UTO", false}),
                         [](const testing::TestParamInfo<ArgumentCase>& p) { return std::string(p.param.name); });

struct RegisterCase {
    const char* name;
    std::optional<std::string> content;  // nothing: no file at all
    int due;
    int overdue;
    std::string error;  // the window's message; "" for none
};

class AtLogin : public testing::TestWithParam<RegisterCase> {};

TEST_P(AtLogin, CountsOrNamesTheErrorAsTheWindowWould)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const auto& content = GetParam().content;
    if (content)
        test::WriteBytes(path, *content);
    const LoginCount check = CountDueAtLogin(path, kDecember2026);
    EXPECT_EQ(check.due, GetParam().due);
    EXPECT_EQ(check.overdue, GetParam().overdue);
    EXPECT_EQ(check.error, GetParam().error);
    EXPECT_EQ(check.NothingToTell(), GetParam().due == 0 && GetParam().overdue == 0 && GetParam().error.empty());
    // The register is only read; a missing one is created as the window
    // would create it.
    EXPECT_EQ(test::ReadBytes(path), content ? *content : kDefaultFile);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, AtLogin,
    testing::Values(
        // The example vehicle's month is long past.
        RegisterCase{"MissingFileDefaultIsOverdue", std::nullopt, 0, 1, ""},
        RegisterCase{"LaterMonthsOnly", Register("A,a,2027/01\r\nB,b,2027/12\r\nC,c,2026/13\r\n", 4), 0, 0, ""},
        RegisterCase{"OnlyOverdue", Register("A,a,2026/11\r\nB,b,2027/01\r\nC,c,2025/12\r\nD,d,1999/12\r\n", 5),
                     0, 3, ""},
        RegisterCase{"OneDueOneOverdue", Register("A,a,2026/11\r\nB,b,2026/12\r\n", 3), 1, 1, ""},
        RegisterCase{"TwoDue", Register("A,a,2026/12\r\nB,b,2027/01\r\nC,c,2026/12\r\n", 4), 2, 0, ""},
        // The window sorts before its due check: the first due date it
        // cannot read is the first in that order.
        RegisterCase{"TwoUnreadableSorted", Register("A,a,2026/x\r\nB,b,2025/y\r\n", 3), 0, 0,
                     "'/y' ist kein g\u00fcltiger Integerwert"},
        RegisterCase{"DueDateUnreadable", Register("A,a,2026/1\r\n", 2), 0, 0,
                     "'/1' ist kein g\u00fcltiger Integerwert"},
        RegisterCase{"UnreadableAfterADueOne", Register("A,a,2026/12\r\nB,b,x\r\n", 3), 0, 0,
                     "'x' ist kein g\u00fcltiger Integerwert"},
        RegisterCase{"RowCountNoInteger", std::string("zwei\r\n3\r\n"), 0, 0,
                     "'zwei' ist kein g\u00fcltiger Integerwert"},
        RegisterCase{"RowsMissing", Register("A,a,2026/11\r\n", 5), 0, 0,
                     "Listenindex \u00fcberschreitet das Maximum (4)"},
        RegisterCase{"EmptyFile", std::string(), 0, 0, "Listenindex \u00fcberschreitet das Maximum (0)"}),
    [](const testing::TestParamInfo<RegisterCase>& p) { return std::string(p.param.name); });

TEST(CountDueAtLogin, DirectoryInTheWayIsReported)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    std::filesystem::create_directory(path);
    const LoginCount check = CountDueAtLogin(path, kDecember2026);
    EXPECT_FALSE(check.NothingToTell());
    EXPECT_NE(check.error.find(path), std::string::npos) << check.error;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(test::ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

}  // namespace
}  // namespace wagenuhr
