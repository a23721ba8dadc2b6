// The daily reminder's reading of the register and the texts of its
// notification.
#include "register/reminder.h"

#include "../support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace wagenuhr {
namespace {

// The month every check and expected text below is measured against: 2026/11 counts as overdue,
// 2026/12 as due this month, and 2027/01 as later.
constexpr YearMonth kDecember2026{2026, 12};

// Builds a register's bytes with CRLF line ends: first the row count, then the column count 3,
// then the header, then the given data lines. `rows` includes the header, so two data lines take
// 3.
std::string Register(const std::string& dataLines, int rows)
{
    return std::to_string(rows) + "\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n" + dataLines;
}

// One command-line argument and whether IsDailyReminder should take it as the daily reminder;
// `name` becomes the test's name suffix.
struct ArgumentCase {
    const char* name;
    std::string argument;
    bool reminder;
};

class DailyReminderArgument : public testing::TestWithParam<ArgumentCase> {};

// Only the bare word "erinnern" counts, in any mix of letter case. A leading dash, a missing
// letter, a trailing blank or an empty argument is refused.
TEST_P(DailyReminderArgument, OnlyErinnernInAnyCase)
{
    EXPECT_EQ(IsDailyReminder(GetParam().argument), GetParam().reminder);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, DailyReminderArgument,
    testing::Values(ArgumentCase{"Lower", "erinnern", true}, ArgumentCase{"Upper", "ERINNERN", true},
                    ArgumentCase{"Mixed", "eRinNern", true}, ArgumentCase{"Auto", "auto", false},
                    ArgumentCase{"Dash", "--erinnern", false}, ArgumentCase{"Prefix", "erinner", false},
                    ArgumentCase{"Blank", "erinnern ", false}, ArgumentCase{"None", "", false}),
    [](const testing::TestParamInfo<ArgumentCase>& p) { return std::string(p.param.name); });

// One register on disk and what CheckForReminder must report for it at December 2026.
struct RegisterCase {
    const char* name;
    std::optional<std::string> content;  // nothing: no file at all
    int dueThisMonth;
    int overdue;
    std::vector<std::string> plates;  // in the notification's order
    std::string error;                // the window's message; "" for none
    // Set only where no file is written, so the check reports the register as missing rather than
    // as an error.
    bool missing = false;
};

class ForReminder : public testing::TestWithParam<RegisterCase> {};

// Writes the case's bytes into a fresh directory and runs the check. It compares flags, error
// text, counts and the plates in order, then checks that the directory still holds just that file
// or nothing.
TEST_P(ForReminder, PicksTheDueAndOverdueVehiclesOrNamesTheWindowsError)
{
    const RegisterCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    // With no content the path is left absent, so the check meets a missing file.
    if (c.content)
        test::WriteBytes(path, *c.content);
    const ReminderCheck check = CheckForReminder(path, kDecember2026);
    EXPECT_EQ(check.missing, c.missing);
    EXPECT_EQ(check.error, c.error);
    EXPECT_EQ(check.DueThisMonth(), c.dueThisMonth);
    EXPECT_EQ(check.Overdue(), c.overdue);
    std::vector<std::string> plates;
    for (const DueVehicle& v : check.vehicles)
        plates.push_back(v.plate);
    EXPECT_EQ(plates, c.plates);
    // There is nothing to tell exactly when there is neither an error nor a vehicle to name.
    EXPECT_EQ(check.NothingToTell(), c.error.empty() && c.plates.empty());
    // The register is only read: a missing one stays missing.
    if (c.content) {
        EXPECT_EQ(test::ReadBytes(path), *c.content);
    }
    // The listing proves the check creates no file beside the register and no register where there
    // was none.
    EXPECT_EQ(test::ListDir(dir.Path()), c.content ? "Fahrzeuge.dat\n" : "");
}

// Worked example for DueAndOverdueEarliestFirst: of D1 2026/12, L 2027/01, O1 2026/11, D2 2026/12
// and O2 2015/11, L is later. That leaves 2 due (D1, D2) and 2 overdue (O2, O1), ordered by month,
// so O2, O1, D1, D2, with equal months kept in register order. A file whose row count is too high,
// or which is empty, yields the window's list-index message and no vehicles.
INSTANTIATE_TEST_SUITE_P(
    Registers, ForReminder,
    testing::Values(
        RegisterCase{"MissingFileIsNotCreated", std::nullopt, 0, 0, {}, "", true},
        RegisterCase{"LaterMonthsOnly", Register("A,a,2027/01\r\nB,b,2027/12\r\n", 3), 0, 0, {}, ""},
        RegisterCase{"DueAndOverdueEarliestFirst",
                     Register("D1,a,2026/12\r\nL,b,2027/01\r\nO1,c,2026/11\r\nD2,d,2026/12\r\nO2,e,2015/11\r\n", 6),
                     2, 2, {"O2", "O1", "D1", "D2"}, ""},
        RegisterCase{"DefaultRegisterIsOverdue", Register("\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n", 2), 0, 1,
                     {"AB-CD 123"}, ""},
        // Equal rows are each a vehicle of their own.
        RegisterCase{"EqualRowsCountEach", Register("A,a,2026/12\r\nA,a,2026/12\r\nA,a,2026/12\r\n", 4), 3, 0,
                     {"A", "A", "A"}, ""},
        // A month beyond 12 orders by its value, as the grid marks it.
        RegisterCase{"MonthThirteenOfLastYear", Register("A,a,2025/13\r\nB,b,2026/13\r\n", 3), 0, 1, {"A"}, ""},
        // The window sorts before its due check: the first due date it
        // cannot read is the first in that order.
        RegisterCase{"TwoUnreadableSorted", Register("A,a,2026/12\r\nB,b,2026/x\r\nC,c,2025/y\r\n", 4), 0, 0, {},
                     "'/y' ist kein g\u00fcltiger Integerwert"},
        RegisterCase{"RowCountNoInteger", std::string("zwei\r\n3\r\n"), 0, 0, {},
                     "'zwei' ist kein g\u00fcltiger Integerwert"},
        RegisterCase{"RowsMissing", Register("A,a,2026/11\r\n", 5), 0, 0, {},
                     "Listenindex \u00fcberschreitet das Maximum (4)"},
        RegisterCase{"EmptyFile", std::string(), 0, 0, {}, "Listenindex \u00fcberschreitet das Maximum (0)"}),
    [](const testing::TestParamInfo<RegisterCase>& p) { return std::string(p.param.name); });

// A directory at the data file's path is not treated as missing; it yields an error whose text
// contains the path, so the notification has something to tell.
TEST(CheckForReminder, DirectoryInTheDataFilesPlaceIsAnError)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    std::filesystem::create_directory(path);
    const ReminderCheck check = CheckForReminder(path, kDecember2026);
    EXPECT_FALSE(check.missing);
    EXPECT_FALSE(check.NothingToTell());
    EXPECT_NE(check.error.find(path), std::string::npos) << check.error;
}

// Quotes around a cell are removed, a comma inside quotes stays part of the description, and high
// bytes stay as read. Conversion to UTF-8 happens only in the body lines.
TEST(CheckForReminder, KeepsTheCellsAsTheyAre)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    test::WriteBytes(path, Register("\"M-\xC4 1\",\"Kombi, gr\xFCn\",2026/12\r\n", 2));
    const ReminderCheck check = CheckForReminder(path, kDecember2026);
    ASSERT_EQ(check.vehicles.size(), 1u);
    EXPECT_EQ(check.vehicles[0],
              (DueVehicle{"M-\xC4 1", "Kombi, gr\xFCn", "2026/12", kDecember2026, DueState::DueThisMonth}));
}

// Counts handed to ReminderSummary and the exact sentence expected back.
struct SummaryCase {
    const char* name;
    int dueThisMonth;
    int overdue;
    std::string summary;
    // When set, the counts are of deadlines ("Frist"/"Fristen") rather than vehicles.
    bool namesKinds = false;  // a register with further kinds: deadlines
};

class Summary : public testing::TestWithParam<SummaryCase> {};

// The noun and verb follow the first count: 1 takes "Fahrzeug ist", more take "Fahrzeuge sind".
// The second clause repeats only the number and verb, and both counts are zero gives an empty
// summary.
TEST_P(Summary, CountsInTheRightNumber)
{
    EXPECT_EQ(ReminderSummary(GetParam().dueThisMonth, GetParam().overdue, GetParam().namesKinds),
              GetParam().summary);
}

// For example, (2, 1) gives "2 Fahrzeuge sind ... fällig, 1 ist überfällig", and (1501, 12345)
// groups digits as "1.501" and "12.345". Grouping starts at 1000, since 999 stays ungrouped.
INSTANTIATE_TEST_SUITE_P(
    Counts, Summary,
    testing::Values(SummaryCase{"Nothing", 0, 0, ""},
                    SummaryCase{"OneDue", 1, 0, "1 Fahrzeug ist diesen Monat f\u00e4llig"},
                    SummaryCase{"TwoDue", 2, 0, "2 Fahrzeuge sind diesen Monat f\u00e4llig"},
                    SummaryCase{"OneOverdue", 0, 1, "1 Fahrzeug ist \u00fcberf\u00e4llig"},
                    SummaryCase{"ThreeOverdue", 0, 3, "3 Fahrzeuge sind \u00fcberf\u00e4llig"},
                    SummaryCase{"TwoDueOneOverdue", 2, 1,
                                "2 Fahrzeuge sind diesen Monat f\u00e4llig, 1 ist \u00fcberf\u00e4llig"},
                    SummaryCase{"OneDueTwoOverdue", 1, 2,
                                "1 Fahrzeug ist diesen Monat f\u00e4llig, 2 sind \u00fcberf\u00e4llig"},
                    SummaryCase{"OneOfEach", 1, 1,
                                "1 Fahrzeug ist diesen Monat f\u00e4llig, 1 ist \u00fcberf\u00e4llig"},
                    // German text groups the digits by full stops.
                    SummaryCase{"ThousandsGrouped", 1501, 12345,
                                "1.501 Fahrzeuge sind diesen Monat f\u00e4llig, 12.345 sind \u00fcberf\u00e4llig"},
                    SummaryCase{"ThousandsOverdue", 0, 1000, "1.000 Fahrzeuge sind \u00fcberf\u00e4llig"},
                    SummaryCase{"BelowAThousand", 999, 0, "999 Fahrzeuge sind diesen Monat f\u00e4llig"},
                    // With further kinds, the counts are of deadlines.
                    SummaryCase{"DeadlinesNothing", 0, 0, "", true},
                    SummaryCase{"OneDeadlineDue", 1, 0, "1 Frist ist diesen Monat f\u00e4llig", true},
                    SummaryCase{"OneDeadlineOverdue", 0, 1, "1 Frist ist \u00fcberf\u00e4llig", true},
                    SummaryCase{"ThreeDeadlinesDueOneOverdue", 3, 1,
                                "3 Fristen sind diesen Monat f\u00e4llig, 1 ist \u00fcberf\u00e4llig", true},
                    SummaryCase{"OneDeadlineDueTwoOverdue", 1, 2,
                                "1 Frist ist diesen Monat f\u00e4llig, 2 sind \u00fcberf\u00e4llig", true},
                    SummaryCase{"ThousandDeadlinesOverdue", 0, 1000, "1.000 Fristen sind \u00fcberf\u00e4llig", true}),
    [](const testing::TestParamInfo<SummaryCase>& p) { return std::string(p.param.name); });

// A vehicle due this month with raw date "2026/12", its parsed month and no kind; the description
// defaults to "Kombi".
DueVehicle Due(std::string plate, std::string description = "Kombi")
{
    return {std::move(plate), std::move(description), "2026/12", kDecember2026, DueState::DueThisMonth};
}

// A vehicle overdue since 2015/11 with the description "Bus".
DueVehicle Overdue(std::string plate)
{
    return {std::move(plate), "Bus", "2015/11", {2015, 11}, DueState::Overdue};
}

// The body line expected for Overdue(plate): the month is shown as month/year, "11/2015", followed
// by the overdue mark.
std::string OverdueLine(const std::string& plate)
{
    return plate + " (Bus): f\u00e4llig 11/2015, \u00fcberf\u00e4llig";
}

// Vehicles as the check delivers them and the body lines ReminderBodyLines must make of them.
struct BodyCase {
    const char* name;
    std::vector<DueVehicle> vehicles;
    std::vector<std::string> lines;
    bool namesKinds = false;  // a register with further kinds
};

class Body : public testing::TestWithParam<BodyCase> {};

// At most five vehicles are named; a further line counts the rest.
TEST_P(Body, NamesUpToFiveVehiclesAndCountsTheRest)
{
    EXPECT_EQ(ReminderBodyLines(GetParam().vehicles, GetParam().namesKinds), GetParam().lines);
}

// `count` vehicles due this month, their deadlines of `kind` ("" for the
// TÜV/HU).
std::vector<DueVehicle> Numbered(int count, const std::string& kind = "")
{
    // Plates run F-1 to F-count in order, so the expected lines can be numbered the same way.
    std::vector<DueVehicle> vehicles;
    for (int i = 1; i <= count; ++i) {
        vehicles.push_back(Due("F-" + std::to_string(i)));
        // Due fills no kind, so the kind is set afterwards; "" stands for the TÜV/HU.
        vehicles.back().kind = kind;
    }
    return vehicles;
}

// Their lines, each naming `kind` where it is not "".
std::vector<std::string> NumberedLines(int count, const std::string& kind = "")
{
    // For example, i = 3 with kind "SP" gives "F-3 (Kombi): SP fällig 12/2026", and with no kind
    // "F-3 (Kombi): fällig 12/2026".
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("F-" + std::to_string(i) + " (Kombi): " + (kind.empty() ? "" : kind + " ") +
                        "f\u00e4llig 12/2026");
    return lines;
}

// Joins two lists; `items` is taken by value, so the caller's list stays as it was.
template <class T>
std::vector<T> Plus(std::vector<T> items, const std::vector<T>& more)
{
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

// Appends one closing line, such as the count of vehicles left unnamed.
std::vector<std::string> Plus(std::vector<std::string> lines, const std::string& last)
{
    lines.push_back(last);
    return lines;
}

// Blanks around a plate are dropped, and a blank description drops its parentheses. The body
// orders this month's vehicles before the overdue ones before cutting at five. With 2 overdue and
// 6 due, all five named are due and 8 − 5 = 3 remain. With 4 due and 2 overdue, O-1 is fifth and 1
// remains. With 1501 vehicles, 1501 − 5 = 1496 remain, written "1.496".
INSTANTIATE_TEST_SUITE_P(
    Vehicles, Body,
    testing::Values(
        BodyCase{"None", {}, {}},
        BodyCase{"DueThisMonth", {Due("AB-CD 123", "Auto Mustermann")},
                 {"AB-CD 123 (Auto Mustermann): f\u00e4llig 12/2026"}},
        BodyCase{"Overdue",
                 {{"AB-CD 123", "Auto Mustermann", "2015/11", {2015, 11}, DueState::Overdue}},
                 {"AB-CD 123 (Auto Mustermann): f\u00e4llig 11/2015, \u00fcberf\u00e4llig"}},
        // The register's bytes are Windows-1252; the notification's UTF-8.
        BodyCase{"HighBytes", {Due("M-\xC4 1", "Gr\xFCn \x80")}, {"M-\u00c4 1 (Gr\u00fcn \u20ac): f\u00e4llig 12/2026"}},
        BodyCase{"BlanksAroundAndBlankDescription", {Due("  A 1 ", " ")}, {"A 1: f\u00e4llig 12/2026"}},
        BodyCase{"BlankPlate", {Due(" ", "Bus")}, {"(Bus): f\u00e4llig 12/2026"}},
        BodyCase{"BothBlank", {Due("", " ")}, {"f\u00e4llig 12/2026"}},
        BodyCase{"MonthThirteen", {{"A", "a", "2025/13", {2025, 13}, DueState::Overdue}},
                 {"A (a): f\u00e4llig 13/2025, \u00fcberf\u00e4llig"}},
        BodyCase{"FiveNamedNoMore", Numbered(5), NumberedLines(5)},
        BodyCase{"SixOneMore", Numbered(6), Plus(NumberedLines(5), "und 1 weiteres Fahrzeug")},
        BodyCase{"EightThreeMore", Numbered(8), Plus(NumberedLines(5), "und 3 weitere Fahrzeuge")},
        // The check gives the earliest month first, the overdue before this
        // month's; the body names this month's first, as the summary does.
        BodyCase{"ThisMonthBeforeOverdue", {Overdue("O-1"), Overdue("O-2"), Due("F-1"), Due("F-2")},
                 Plus(NumberedLines(2), {OverdueLine("O-1"), OverdueLine("O-2")})},
        BodyCase{"ThisMonthFillsTheFiveBeforeTheOverdue", Plus({Overdue("O-1"), Overdue("O-2")}, Numbered(6)),
                 Plus(NumberedLines(5), "und 3 weitere Fahrzeuge")},
        BodyCase{"OverdueAfterTheLastOfThisMonth", Plus({Overdue("O-1"), Overdue("O-2")}, Numbered(4)),
                 Plus(NumberedLines(4), {OverdueLine("O-1"), "und 1 weiteres Fahrzeug"})},
        BodyCase{"ManyMoreGrouped", Numbered(1501), Plus(NumberedLines(5), "und 1.496 weitere Fahrzeuge")},
        // In a register with further kinds each line names its kind, the
        // TÜV/HU's too, and the rest are deadlines.
        BodyCase{"TuevNamedBesideKinds", {Due("AB-CD 123", "Auto Mustermann")},
                 {"AB-CD 123 (Auto Mustermann): T\u00dcV/HU f\u00e4llig 12/2026"}, true},
        BodyCase{"OverdueSp",
                 {{"B-SP 1", "Lkw", "2026/11", {2026, 11}, DueState::Overdue, "SP"}},
                 {"B-SP 1 (Lkw): SP f\u00e4llig 11/2026, \u00fcberf\u00e4llig"}, true},
        BodyCase{"KindWithBlankPlateAndDescription",
                 {{" ", " ", "2026/12", kDecember2026, DueState::DueThisMonth, "UVV"}}, {"UVV f\u00e4llig 12/2026"},
                 true},
        BodyCase{"SixDeadlinesOneMore", Numbered(6, "SP"), Plus(NumberedLines(5, "SP"), "und 1 weitere Frist"), true},
        BodyCase{"EightDeadlinesThreeMore", Numbered(8, "SP"), Plus(NumberedLines(5, "SP"), "und 3 weitere Fristen"),
                 true}),
    [](const testing::TestParamInfo<BodyCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wagenuhr

namespace wagenuhr {
namespace {

// A register with two further kinds besides the TÜV/HU, five columns in all. The month spans in
// the quoted headers do not appear in the notification, where the kind reads just "SP" or "UVV".
std::string KindsRegister(const std::string& dataLines, int rows)
{
    return std::to_string(rows) + "\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n" +
           dataLines;
}

// What the notification says of a register, as the daily check puts it.
struct Told {
    // The summary and body lines the notification would carry.
    std::string summary;
    std::vector<std::string> lines;
};

// Runs the whole path a daily reminder takes: write the file, check it at December 2026, then
// build summary and body with the check's own namesKinds.
Told TellOf(const std::string& content)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    test::WriteBytes(path, content);
    const ReminderCheck check = CheckForReminder(path, kDecember2026);
    // A failure here is reported but the texts are still returned, so the case's comparisons also
    // run.
    EXPECT_EQ(check.error, "");
    return {ReminderSummary(check.DueThisMonth(), check.Overdue(), check.namesKinds),
            ReminderBodyLines(check.vehicles, check.namesKinds)};
}

struct TellCase {
    const char* name;
    std::string content;
    std::string summary;
    std::vector<std::string> lines;
};

class TellsEveryKind : public testing::TestWithParam<TellCase> {};

TEST_P(TellsEveryKind, ByVehicleAndKind)
{
    const Told told = TellOf(GetParam().content);
    EXPECT_EQ(told.summary, GetParam().summary);
    EXPECT_EQ(told.lines, GetParam().lines);
}

// Worked example for DueAndOverdueOfEveryKind: B-SP 1 has SP due. A has TÜV/HU and UVV due and SP
// overdue (2026/11). C has TÜV/HU overdue (2026/10), while its unreadable SP and later UVV tell
// nothing. That makes 3 due and 2 overdue, with C before A because October precedes November.
// Equal rows each add their own deadlines, so two rows with SP and UVV due give 4.
INSTANTIATE_TEST_SUITE_P(
    Registers, TellsEveryKind,
    testing::Values(
        // This month's deadlines first, then the overdue, the earliest month
        // first; in a month, the register's rows, each in its columns' order.
        TellCase{"DueAndOverdueOfEveryKind",
                 KindsRegister("\"B-SP 1\",Lkw,2027/05,2026/12,\" \"\r\n"
                               "A,a,2026/12,2026/11,2026/12\r\n"
                               "C,c,2026/10,x,2027/01\r\n",
                               4),
                 "3 Fristen sind diesen Monat f\u00e4llig, 2 sind \u00fcberf\u00e4llig",
                 {"B-SP 1 (Lkw): SP f\u00e4llig 12/2026", "A (a): T\u00dcV/HU f\u00e4llig 12/2026",
                  "A (a): UVV f\u00e4llig 12/2026", "C (c): T\u00dcV/HU f\u00e4llig 10/2026, \u00fcberf\u00e4llig",
                  "A (a): SP f\u00e4llig 11/2026, \u00fcberf\u00e4llig"}},
        TellCase{"OnlyASpDue", KindsRegister("\"B-SP 1\",Lkw,2027/05,2026/12,2027/03\r\n", 2),
                 "1 Frist ist diesen Monat f\u00e4llig", {"B-SP 1 (Lkw): SP f\u00e4llig 12/2026"}},
        // A register with kinds names the TÜV/HU too, where it alone is due.
        TellCase{"OnlyTheTuevInARegisterWithKinds", KindsRegister("A,a,2026/12,\" \",\" \"\r\n", 2),
                 "1 Frist ist diesen Monat f\u00e4llig", {"A (a): T\u00dcV/HU f\u00e4llig 12/2026"}},
        TellCase{"EqualRowsEachTheirOwn",
                 KindsRegister("A,a,2027/01,2026/12,2026/12\r\nA,a,2027/01,2026/12,2026/12\r\n", 3),
                 "4 Fristen sind diesen Monat f\u00e4llig",
                 {"A (a): SP f\u00e4llig 12/2026", "A (a): UVV f\u00e4llig 12/2026", "A (a): SP f\u00e4llig 12/2026",
                  "A (a): UVV f\u00e4llig 12/2026"}},
        TellCase{"KindNameInWindows1252",
                 "2\r\n4\r\nK,F,T\xDCV/HU,\"Feuerl\xF6scher (24 Monate)\"\r\nA,a,2027/01,2025/03\r\n",
                 "1 Frist ist \u00fcberf\u00e4llig",
                 {"A (a): Feuerl\u00f6scher f\u00e4llig 03/2025, \u00fcberf\u00e4llig"}},
        // Blank and unreadable further dates tell nothing.
        TellCase{"BlankAndUnreadableFurtherDates",
                 KindsRegister("A,a,2027/01,,2026/13\r\nB,b,2027/01,\" \",12/2026\r\n", 3), "", {}},
        // A register without further kinds says what it always said.
        TellCase{"PlainRegister", Register("\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\nB,b,2026/12\r\n", 3),
                 "1 Fahrzeug ist diesen Monat f\u00e4llig, 1 ist \u00fcberf\u00e4llig",
                 {"B (b): f\u00e4llig 12/2026",
                  "AB-CD 123 (Auto Mustermann): f\u00e4llig 11/2015, \u00fcberf\u00e4llig"}}),
    [](const testing::TestParamInfo<TellCase>& p) { return std::string(p.param.name); });

// An unreadable further date is passed over, but an unreadable TÜV/HU date still produces the
// window's integer error, even in a register with kinds. The check then names no vehicles, not
// even row A, whose dates are due.
TEST(CheckForReminder, UnreadableTuevDateInARegisterWithKindsIsTheWindowsError)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    test::WriteBytes(path, KindsRegister("A,a,2026/12,2026/12,\" \"\r\nB,b,2026/x,2026/12,\" \"\r\n", 3));
    const ReminderCheck check = CheckForReminder(path, kDecember2026);
    EXPECT_EQ(check.error, "'/x' ist kein g\u00fcltiger Integerwert");
    EXPECT_TRUE(check.vehicles.empty());
}

}  // namespace
}  // namespace wagenuhr
