#include "platform/errors.h"
#include "register/due_check.h"

#include "table_util.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using test::MakeTable;
using test::Rows;

constexpr YearMonth kNovember2014{2014, 11};

struct DueCase {
    const char* name;
    std::vector<std::string> dates;
    int due;
};

class DueCount : public testing::TestWithParam<DueCase> {};

TEST_P(DueCount, CountsThisMonthOnly)
{
    Rows rows = {{"K", "F", "T\xDCV/HU"}};
    for (const auto& d : GetParam().dates)
        rows.push_back({"p", "v", d});
    int due = -1;
    CountDueVehicles(MakeTable(rows), due, kNovember2014);
    EXPECT_EQ(due, GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(Dates, DueCount,
                         testing::Values(DueCase{"ThisMonth", {"2014/11"}, 1},
                                         DueCase{"OverdueAndLater", {"2014/10", "2015/11", "2013/11"}, 0},
                                         DueCase{"TwoDue", {"2014/11", "2015/01", "2014/11"}, 2},
                                         DueCase{"SignedYearIsAnotherYear", {"+014/11"}, 0},
                                         DueCase{"HexMonthIsRead", {"2014/$B"}, 1},
                                         DueCase{"LeadingBlanksInYear", {"  14/11", " 2014/11"}, 0}),
                         [](const testing::TestParamInfo<DueCase>& p) { return std::string(p.param.name); });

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
    CountDueVehicles(MakeTable({{"K", "F", "T\xDCV/HU"}}), due, kNovember2014);
    EXPECT_EQ(due, 0);
}

TEST(CountDueVehicles, DesignTimeTableFailsOnEmptyCell)
{
    int due = -1;
    EXPECT_THROW(CountDueVehicles(VehicleTable(), due, kNovember2014), EConvertError);
    EXPECT_EQ(due, 0);
}

TEST(CountDueVehicles, ReadsWhateverColumnStandsThird)
{
    VehicleTable table = MakeTable({{"K", "F", "T"}, {"p", "Kombi", "2014/11"}});
    table.MoveColumn(2, 0);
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
    table.SetRowCount(2000000000);
    table.SetCommaText(1, "x,y,2014/11");
    int due = -1;
    EXPECT_THROW(CountDueVehicles(table, due, kNovember2014), EConvertError);
    EXPECT_EQ(due, 1);
}

TEST(DueCheck, LeftAndRightTakeWholeTextWhenShorter)
{
    EXPECT_EQ(LeftStr("2015/11", 4), "2015");
    EXPECT_EQ(RightStr("2015/11", 2), "11");
    EXPECT_EQ(LeftStr("15", 4), "15");
    EXPECT_EQ(RightStr("5", 2), "5");
    EXPECT_EQ(RightStr("", 2), "");
}

TEST(DueCheck, LocalClockGivesPlausibleMonth)
{
    const YearMonth today = LocalYearMonth();
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.year, 2024);
}

}  // namespace
}  // namespace wagenuhr
