// The quick answer at login: only a clean register with nothing due lets the
// program end before its window is built; everything else goes the full way.
#include "register/login_check.h"

#include "../support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace wagenuhr {
namespace {

// Today for every case: a vehicle counts as due only where its month equals this one, so 2026/11
// and 2027/12 are not due here.
constexpr YearMonth kDecember2026{2026, 12};

// The bytes the check writes when no register exists. The row count is 2, the header plus one
// vehicle, and the column count is 3. Then come the header and one example vehicle, whose 2015/11
// is not due in December 2026.
const char kDefaultFile[] =
    "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n";

// Builds a register whose first line is the row count given, which counts the header line too.
// Callers pass one more than their data lines, or a larger number to leave rows missing.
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

// Only the word auto, in any mix of upper and lower case, is the autostart argument. A leading
// slash, a trailing digit or blank, or a byte outside ASCII makes it something else.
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
    bool nothingDue;
};

class NothingDue : public testing::TestWithParam<RegisterCase> {};

TEST_P(NothingDue, OnlyACleanRegisterWithNothingDue)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const auto& content = GetParam().content;
    if (content)
        test::WriteBytes(path, *content);
    // True only when the register reads cleanly and no vehicle is due this month. An unreadable
    // date, a row count that is no integer, too few rows or an empty file all give false, also
    // after a due row was already found.
    EXPECT_EQ(NothingDueAtLogin(path, kDecember2026), GetParam().nothingDue);
    // The register is only read; a missing one is created as the window
    // would create it.
    EXPECT_EQ(test::ReadBytes(path), content ? *content : kDefaultFile);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, NothingDue,
    testing::Values(RegisterCase{"MissingFileDefaultHasNothingDue", std::nullopt, true},
                    RegisterCase{"OtherMonthsOnly", Register("A,a,2026/11\r\nB,b,2027/12\r\nC,c,2025/12\r\n", 4), true},
                    RegisterCase{"OneDue", Register("A,a,2026/11\r\nB,b,2026/12\r\n", 3), false},
                    RegisterCase{"DueDateUnreadable", Register("A,a,2026/1\r\n", 2), false},
                    RegisterCase{"UnreadableAfterADueOne", Register("A,a,2026/12\r\nB,b,x\r\n", 3), false},
                    RegisterCase{"RowCountNoInteger", std::string("zwei\r\n3\r\n"), false},
                    RegisterCase{"RowsMissing", Register("A,a,2026/11\r\n", 5), false},
                    RegisterCase{"EmptyFile", std::string(), false}),
    [](const testing::TestParamInfo<RegisterCase>& p) { return std::string(p.param.name); });

// A directory at the register's path gives false. The directory stays and nothing is created
// beside it.
TEST(NothingDueAtLogin, DirectoryInTheWayIsLeftToTheWindow)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    std::filesystem::create_directory(path);
    EXPECT_FALSE(NothingDueAtLogin(path, kDecember2026));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(test::ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

}  // namespace
}  // namespace wagenuhr
