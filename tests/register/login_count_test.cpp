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

std::string KindsRegister(const std::string& dataLines, int rows)
{
    return std::to_string(rows) + "\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n" +
           dataLines;
}

struct KindsCase {
    const char* name;
    std::string content;
    int due;
    int overdue;
    std::vector<KindCount> further;
    std::string error;
    bool nothingToTell;
};

class AtLoginWithKinds : public testing::TestWithParam<KindsCase> {};

// Only where no deadline of any kind is due or overdue does the program end
// before its window.
TEST_P(AtLoginWithKinds, SeesEveryKind)
{
    const KindsCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    test::WriteBytes(path, c.content);
    const LoginCount check = CountDueAtLogin(path, kDecember2026);
    EXPECT_EQ(check.due, c.due);
    EXPECT_EQ(check.overdue, c.overdue);
    EXPECT_EQ(check.further, c.further);
    EXPECT_EQ(check.error, c.error);
    EXPECT_EQ(check.NothingToTell(), c.nothingToTell);
    EXPECT_EQ(test::ReadBytes(path), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, AtLoginWithKinds,
    testing::Values(
        KindsCase{"OnlySpDue", KindsRegister("A,a,2027/05,2026/12,\" \"\r\nB,b,2027/06,2027/01,2027/02\r\n", 3), 0,
                  0, {{"SP", 1, 0}, {"UVV", 0, 0}}, "", false},
        KindsCase{"OnlyUvvOverdue", KindsRegister("A,a,2027/05,\" \",2026/01\r\n", 2), 0, 0,
                  {{"SP", 0, 0}, {"UVV", 0, 1}}, "", false},
        KindsCase{"NothingDueInAnyKind", KindsRegister("A,a,2027/05,2027/01,\" \"\r\nB,b,2028/01,,2030/12\r\n", 3),
                  0, 0, {{"SP", 0, 0}, {"UVV", 0, 0}}, "", true},
        // An unreadable further date keeps nobody from the quiet end.
        KindsCase{"UnreadableFurtherDateOnly", KindsRegister("A,a,2027/05,12/2026,2026/1\r\n", 2), 0, 0,
                  {{"SP", 0, 0}, {"UVV", 0, 0}}, "", true},
        KindsCase{"TuevAndSpDue", KindsRegister("A,a,2026/12,2026/12,\" \"\r\n", 2), 1, 0,
                  {{"SP", 1, 0}, {"UVV", 0, 0}}, "", false},
        // The TÜV/HU's unreadable date is the window's error, as before.
        KindsCase{"UnreadableTuevDate", KindsRegister("A,a,2026/1,2026/12,\" \"\r\n", 2), 0, 0, {},
                  "'/1' ist kein g\u00fcltiger Integerwert", false}),
    [](const testing::TestParamInfo<KindsCase>& p) { return std::string(p.param.name); });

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
