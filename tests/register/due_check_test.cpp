// The due check: what counts this month, and the first unreadable due date.
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "register/data_file.h"
#include "register/due_check.h"

#include "../support/scoped_env.h"
#include "../support/temp_dir.h"

#include "table_util.h"
#include "../support/param_names.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <utility>

namespace wagenuhr {
namespace {

using test::MakeTable;
using test::Rows;

// Every count in this file is taken against this month: a date of "2014/11" counts as due, and any
// earlier year and month counts as overdue.
constexpr YearMonth kNovember2014{2014, 11};

// Each date becomes the third cell of one data row under a header, and due and overdue are the
// counts expected for those rows.
struct DueCase {
    const char* name;
    std::vector<std::string> dates;
    int due;
    int overdue;
};

class DueCount : public testing::TestWithParam<DueCase> {};

TEST_P(DueCount, CountsThisMonthAndTheMonthsBefore)
{
    Rows rows = {{"K", "F", "T\xDCV/HU"}};
    for (const auto& d : GetParam().dates)
        rows.push_back({"p", "v", d});
    // The -1 start shows that CountDueVehicles writes its out parameter, even when the count it
    // writes is 0.
    int due = -1;
    // The due count comes back through the reference parameter, while the overdue count is the
    // return value.
    CountDueVehicles(MakeTable(rows), due, kNovember2014);
    EXPECT_EQ(due, GetParam().due);
    EXPECT_EQ(CountOverdueVehicles(MakeTable(rows), kNovember2014), GetParam().overdue);
}

// The year and month are compared as a pair, so "2013/12" is overdue despite its later month.
// "+014" and "  14" read as year 14 and so are overdue, "2014/$B" reads as month 11 and is due,
// and "2014/00" orders before November and is overdue.
INSTANTIATE_TEST_SUITE_P(
    Dates, DueCount,
    testing::Values(DueCase{"None", {}, 0, 0}, DueCase{"ThisMonth", {"2014/11"}, 1, 0},
                    DueCase{"OverdueAndLater", {"2014/10", "2015/11", "2013/11"}, 0, 2},
                    DueCase{"TwoDue", {"2014/11", "2015/01", "2014/11"}, 2, 0},
                    DueCase{"NextMonthAndLater", {"2014/12", "2015/01", "2015/10"}, 0, 0},
                    DueCase{"EarlierYearLaterMonth", {"2013/12", "1999/12"}, 0, 2},
                    DueCase{"MonthZero", {"2014/00"}, 0, 1}, DueCase{"MonthThirteenLastYear", {"2013/13"}, 0, 1},
                    DueCase{"EqualRowsCountEach", {"2014/01", "2014/01", "2014/11", "2014/11"}, 2, 2},
                    DueCase{"SignedYearIsAnotherYear", {"+014/11"}, 0, 1},
                    DueCase{"HexMonthIsRead", {"2014/$B"}, 1, 0},
                    DueCase{"LeadingBlanksInYear", {"  14/11", " 2014/11"}, 0, 2}),
    [](const testing::TestParamInfo<DueCase>& p) { return std::string(p.param.name); });

// The due check raises for these texts; the overdue count passes them by and
// counts on.
TEST(CountOverdueVehicles, SkipsWhatCannotBeRead)
{
    Rows rows = {{"K", "F", "T\xDCV/HU"}};
    for (const char* date : {"2014/01", "", " ", "15/11", "2014/1", "2014/3x", "2014/02"})
        rows.push_back({"p", "v", date});
    // Only "2014/01" and "2014/02" are counted. "15/11" fails on "15/1", "2014/1" fails on "/1",
    // and "2014/3x" fails on "3x", so each of these is passed by.
    EXPECT_EQ(CountOverdueVehicles(MakeTable(rows), kNovember2014), 2);
}

TEST(CountOverdueVehicles, HeaderIsNeverCounted)
{
    // The single row is the header, so its "2001/01", which would be overdue as data, is never
    // counted.
    EXPECT_EQ(CountOverdueVehicles(MakeTable({{"K", "F", "2001/01"}}), kNovember2014), 0);
}

// A large table: the count and the error are those of one pass in row
// order, wherever the first unreadable date stands (another one follows it).
class LargeDueCheck : public testing::TestWithParam<int> {};

TEST_P(LargeDueCheck, AsOnePassInRowOrder)
{
    // A value of 0 means no row is unreadable. Otherwise it is the first row whose date cannot be
    // read.
    const int unreadableRow = GetParam();
    constexpr int kRows = 40000;
    Rows rows = {{"K", "F", "T\xDCV/HU"}};
    int dueBefore = 0;
    for (int r = 1; r <= kRows; ++r) {
        // Every seventh row is due this month, and the rest fall in a later month.
        std::string date = r % 7 == 0 ? "2014/11" : "2015/03";
        if (r == unreadableRow)
            date = "u" + std::to_string(r);
        else if (unreadableRow > 0 && r == unreadableRow + 5000)
            date = "later";
        // Only due rows before the unreadable one count. For row 100 these are 7, 14, …, 98, which
        // makes 14.
        if (unreadableRow == 0 || r < unreadableRow)
            dueBefore += date == "2014/11" ? 1 : 0;
        rows.push_back({"p" + std::to_string(r), "v", date});
    }
    const VehicleTable table = MakeTable(rows);
    int due = -1;
    if (unreadableRow == 0) {
        CountDueVehicles(table, due, kNovember2014);
    } else {
        try {
            CountDueVehicles(table, due, kNovember2014);
            FAIL() << "no error";
        } catch (const EConvertError& e) {
            const std::string text = "u" + std::to_string(unreadableRow);
            // The message quotes the first four characters of the bad text. For row 19999,
            // "u19999" is quoted as "u199".
            EXPECT_EQ(std::string(e.what()), EConvertError::InvalidInteger(LeftStr(text, 4)).what());
        }
    }
    // After the throw, due still holds the count reached before the unreadable row.
    EXPECT_EQ(due, dueBefore);
}

// None; early; in the middle; late.
INSTANTIATE_TEST_SUITE_P(Rows, LargeDueCheck, testing::Values(0, 100, 19999, 20000, 30000),
    [](const testing::TestParamInfo<int>& p) { return wagenuhr::test::NumberName(p.param) + "_rows"; });

// The message is the conversion error for the first unreadable date, and dueBefore is what due
// holds once it is thrown.
struct DueErrorCase {
    const char* name;
    std::vector<std::string> dates;
    const char* message;
    int dueBefore;
};

class DueCheckError : public testing::TestWithParam<DueErrorCase> {};

TEST_P(DueCheckError, StopsAtUnreadableRowKeepingCountBefore)
{
    Rows rows = {{"K", "F", "T\xDCV/HU"}};
    for (const auto& d : GetParam().dates)
        rows.push_back({"p", "v", d});
    int due = -1;
    try {
        CountDueVehicles(MakeTable(rows), due, kNovember2014);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(due, GetParam().dueBefore);
}

// The year is the first four characters and the month the last two. "15/11" therefore fails on
// "15/1" and "2015/5" on "/5". An earlier year such as 1999 still has its month converted, and the
// Windows-1252 cell's text is quoted in the message as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Dates, DueCheckError,
    testing::Values(DueErrorCase{"Empty", {""}, "'' ist kein gültiger Integerwert", 0},
                    DueErrorCase{"Blank", {"2014/11", " "}, "' ' ist kein gültiger Integerwert", 1},
                    DueErrorCase{"TwoDigitYear", {"2014/11", "2014/11", "15/11"}, "'15/1' ist kein gültiger Integerwert", 2},
                    DueErrorCase{"OneDigitMonth", {"2015/5"}, "'/5' ist kein gültiger Integerwert", 0},
                    DueErrorCase{"MonthAfterYearRead", {"2014/3x"}, "'3x' ist kein gültiger Integerwert", 0},
                    DueErrorCase{"WrongYearStillConvertsMonth", {"1999/xx"}, "'xx' ist kein gültiger Integerwert", 0},
                    DueErrorCase{"Umlaut", {"\xC4ra/11"}, "'Ära/' ist kein gültiger Integerwert", 0}),
    [](const testing::TestParamInfo<DueErrorCase>& p) { return std::string(p.param.name); });

TEST(CountDueVehicles, HeaderIsNeverConverted)
{
    int due = -1;
    // With only a header row, due is set to 0 and the header's text, which would fail to convert,
    // is never read as a date.
    CountDueVehicles(MakeTable({{"K", "F", "T\xDCV/HU"}}), due, kNovember2014);
    EXPECT_EQ(due, 0);
}

TEST(CountDueVehicles, DesignTimeTableFailsOnEmptyCell)
{
    int due = -1;
    // The default table's empty date cell fails to convert, yet due has already been reset to 0
    // before the throw.
    EXPECT_THROW(CountDueVehicles(VehicleTable(), due, kNovember2014), EConvertError);
    EXPECT_EQ(due, 0);
}

TEST(CountDueVehicles, ReadsWhateverColumnStandsThirdInTheFile)
{
    // The date is taken from the third column by position, not by its header. Here that is
    // "Kombi", which fails as "Komb", while the header row "T,K,F" is skipped.
    VehicleTable table = MakeTable({{"T", "K", "F"}, {"2014/11", "p", "Kombi"}});
    int due = -1;
    try {
        CountDueVehicles(table, due, kNovember2014);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'Komb' ist kein gültiger Integerwert");
    }
}

TEST(CountDueVehicles, HugeTableStopsAtFirstUnwrittenRow)
{
    VehicleTable table;
    // Only row 1 is written, so row 2's empty cell throws at once. The count stops at 1 without
    // walking two thousand million rows.
    table.SetRowCount(2000000000);
    table.SetCommaText(1, "x,y,2014/11");
    int due = -1;
    EXPECT_THROW(CountDueVehicles(table, due, kNovember2014), EConvertError);
    EXPECT_EQ(due, 1);
}

TEST(DueCheck, LeftAndRightTakeWholeTextWhenShorter)
{
    // The cuts are clipped to the text's length. A short text comes back whole and then fails
    // conversion on its own content.
    EXPECT_EQ(LeftStr("2015/11", 4), "2015");
    EXPECT_EQ(RightStr("2015/11", 2), "11");
    EXPECT_EQ(LeftStr("15", 4), "15");
    EXPECT_EQ(RightStr("5", 2), "5");
    EXPECT_EQ(RightStr("", 2), "");
}

// The month by the clock's UTC time moved by `offsetHours`, the local time of
// a zone that far east of UTC.
YearMonth MonthInZone(std::time_t now, int offsetHours)
{
    // A positive offset moves the time east of UTC. The cast widens the value before the multiply
    // by 3600.
    const std::time_t shifted = now + static_cast<std::time_t>(offsetHours) * 3600;
    std::tm utc{};
    // Breaking the shifted time down as UTC gives the wall clock of a zone at that fixed offset,
    // without touching TZ.
    gmtime_r(&shifted, &utc);
    // tm_year counts from 1900 and tm_mon from 0, so both are brought to the full year and a month
    // from 1.
    return YearMonth{utc.tm_year + 1900, utc.tm_mon + 1};
}

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
public:
    // tzset makes the library's local time take up the zone that was just written to TZ.
    explicit TimeZone(const char* zone) : env_("TZ", zone) { tzset(); }

private:
    // Destroyed last: takes up the zone that env_ has put back.
    struct Reread {
        ~Reread() { tzset(); }
    } reread_;
    // Declared after reread_, env_ is destroyed first. Swapping the two would make tzset reread
    // the test's zone rather than the one put back.
    test::ScopedEnv env_;
};

// Far east and far west of UTC: the month is the local one, counted from 1,
// with the full year. (In a POSIX zone text the offset is west of UTC.)
TEST(DueCheck, LocalClockGivesTheLocalMonth)
{
    for (const auto& [zone, offsetHours] : {std::pair{"WEST+12", -12}, std::pair{"EAST-14", 14}, std::pair{"UTC0", 0}}) {
        SCOPED_TRACE(zone);
        const TimeZone inZone(zone);
        // The month is read between two clock readings, so one of the two expected months must
        // match it.
        const std::time_t before = std::time(nullptr);
        const YearMonth today = LocalYearMonth();
        const std::time_t after = std::time(nullptr);
        // The clock may pass into the next month between the readings.
        EXPECT_TRUE(today == MonthInZone(before, offsetHours) || today == MonthInZone(after, offsetHours))
            << today.year << "/" << today.month;
    }
}

}  // namespace
}  // namespace wagenuhr

namespace wagenuhr {
namespace {

// What loading the file into a table and checking it gives.
std::optional<DueCounts> DueCountsByTable(const std::string& path, YearMonth today)
{
    // This path loads the whole grid and then runs both counts. A missing file or any Exception,
    // from loading or from the first unreadable date, gives no counts.
    try {
        if (!FileExists(path))
            return std::nullopt;
        VehicleTable table;
        LoadGridFromFile(table, path);
        DueCounts counts;
        CountDueVehicles(table, counts.due, today);
        counts.overdue = CountOverdueVehicles(table, today);
        return counts;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::string Shown(const std::optional<DueCounts>& counts)
{
    // Both sides are turned into one text, so an absent result and a count compare as strings and
    // a failure prints readably.
    return counts ? std::to_string(counts->due) + " due, " + std::to_string(counts->overdue) + " overdue" : "none";
}

// The bytes are written out as the data file. The counts are empty where loading or the due check
// fails.
struct FileCase {
    const char* name;
    std::string bytes;
    std::optional<DueCounts> counts;
};

class DueCountsInFileCase : public testing::TestWithParam<FileCase> {};

TEST_P(DueCountsInFileCase, AgreesWithLoadingTheTable)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    test::WriteBytes(path, GetParam().bytes);
    // The direct reading of the file must give exactly what loading the table and checking it
    // gives.
    EXPECT_EQ(Shown(DueCountsInFile(path, kNovember2014)), Shown(GetParam().counts));
    EXPECT_EQ(Shown(DueCountsByTable(path, kNovember2014)), Shown(GetParam().counts));
}

// In the file, the first line holds the row count including the header, the second the column
// count, and each row follows as comma-separated values. A row count of 0 loads as the header
// alone, and a row line fewer than announced gives no counts. An unreadable date gives none even
// when due rows follow it.
INSTANTIATE_TEST_SUITE_P(
    Files, DueCountsInFileCase,
    testing::Values(
        FileCase{"TwoDue", "4\r\n3\r\nK,F,T\r\na,b,2014/11\r\nc,d,2015/11\r\n\"e f\",g,2014/11\r\n", DueCounts{2, 0}},
        FileCase{"OneOverdue", "2\r\n3\r\nK,F,T\r\na,b,2014/10\r\n", DueCounts{0, 1}},
        FileCase{"DueAndOverdueAround", "5\r\n3\r\nK,F,T\r\na,b,2013/12\r\nc,d,2014/11\r\ne,f,2014/12\r\ng,h,2014/00\r\n",
                 DueCounts{1, 2}},
        FileCase{"HeaderOnly", "1\r\n3\r\nK,F,T\r\n", DueCounts{}},
        FileCase{"RowCountZeroIsOne", "0\r\n3\r\nK,F,T\r\n", DueCounts{}},
        FileCase{"EmptyDateCell", "2\r\n3\r\nK,F,T\r\na,b,\r\n", std::nullopt},
        FileCase{"TooFewValues", "2\r\n3\r\nK,F,T\r\na,b\r\n", std::nullopt},
        FileCase{"TwoColumnsOnly", "2\r\n2\r\nK,F\r\na,2014/11\r\n", std::nullopt},
        FileCase{"QuotedDate", "2\r\n4\r\nK,F,T,X\r\na,b,\"2014/11\",x\r\n", DueCounts{1, 0}},
        FileCase{"DueAfterUnreadable", "3\r\n3\r\nK,F,T\r\na,b,x\r\nc,d,2014/11\r\n", std::nullopt},
        FileCase{"OverdueBeforeUnreadable", "3\r\n3\r\nK,F,T\r\nc,d,2014/01\r\na,b,2014/1\r\n", std::nullopt},
        FileCase{"MissingRowLine", "3\r\n3\r\nK,F,T\r\na,b,2014/11\r\n", std::nullopt},
        FileCase{"HugeRowCount", "2000000000\r\n3\r\nK,F,T\r\na,b,2014/11\r\n", std::nullopt},
        FileCase{"HugeColCount", "2\r\n2000000000\r\nK,F,T\r\na,b,2014/11,z\r\n", DueCounts{1, 0}},
        FileCase{"BadCount", "2\r\nx\r\n", std::nullopt}, FileCase{"Empty", "", std::nullopt}),
    [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

// Random files made of the pieces that matter: counts, short lines, quotes,
// blanks, commas and due dates around the month checked.
TEST(DueCountsInFile, AgreesWithLoadingTheTableOnRandomFiles)
{
    // The fixed seed makes every run build the same 3000 files, so a failure repeats.
    std::mt19937 random(20141101);
    // The first four counts are plain. The rest are zero, negative, hexadecimal, trailing blank,
    // empty or not a number.
    const std::vector<std::string> counts = {"1", "2", "3", "4", "0", "-1", "$3", "x", "2 ", ""};
    const std::vector<std::string> texts = {"a", "\"a b\"", "", " ", "\"\"", "\"x", "a,b"};
    const std::vector<std::string> dates = {"2014/11", "2014/11", "2014/10", "2015/11", "\"2014/11\"", "",
                                            " ", "2014/1", "14/11", "2014/$B", "x"};
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    int agreedOnCounts = 0;
    int agreedOnOverdue = 0;
    auto pick = [&](const std::vector<std::string>& from, std::size_t common) {
        // Mostly one of the first `common` entries, now and then any.
        return from[random() % (random() % 5 == 0 ? from.size() : common)];
    };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // Between 0 and 6 lines are written, so empty files and files with fewer rows than counted
        // occur.
        const auto lineCount = random() % 7;
        for (unsigned line = 0; line < lineCount; ++line) {
            if (line == 0) {
                bytes += pick(counts, 4);
            } else if (line == 1) {
                // The column count is mostly "3", and one time in five it is drawn like the row
                // count.
                bytes += random() % 5 == 0 ? pick(counts, 4) : "3";
            } else {
                // Data lines mostly have three values, and one in five has between 0 and 4.
                const auto n = random() % 5 == 0 ? random() % 5 : 3;
                for (unsigned v = 0; v < n; ++v) {
                    if (v > 0)
                        bytes += random() % 6 == 0 ? ", " : ",";
                    // Only the third value is drawn from the dates, since that is the column the
                    // due check reads.
                    bytes += v == 2 ? pick(dates, 4) : pick(texts, 2);
                }
            }
            // One line in four ends with a bare line feed instead of CR LF.
            bytes += random() % 4 == 0 ? "\n" : "\r\n";
        }
        test::WriteBytes(path, bytes);
        const auto expected = DueCountsByTable(path, kNovember2014);
        // The first disagreement stops the test and prints the file's bytes.
        ASSERT_EQ(Shown(DueCountsInFile(path, kNovember2014)), Shown(expected)) << testing::PrintToString(bytes);
        if (expected && expected->due > 0)
            ++agreedOnCounts;
        if (expected && expected->overdue > 0)
            ++agreedOnOverdue;
    }
    // The files were varied enough to have vehicles due and overdue, not
    // only errors.
    EXPECT_GT(agreedOnCounts, 50);
    EXPECT_GT(agreedOnOverdue, 50);
}

}  // namespace
}  // namespace wagenuhr
