// Due dates read from their text and set against today.
#include "platform/errors.h"
#include "platform/integer.h"
#include "register/due_date.h"
#include "../support/param_names.h"

#include <gtest/gtest.h>

#include <string>

namespace wagenuhr {
namespace {

// December makes the next month fall in the following year.
constexpr YearMonth kDecember2026{2026, 12};

struct StateCase {
    const char* name;
    const char* text;
    YearMonth today;
    DueState state;
};

class DueStateOf : public testing::TestWithParam<StateCase> {};

TEST_P(DueStateOf, ReadsTextAgainstToday)
{
    // StateOfDueText gives Unreadable for text that cannot be read, where ReadDueDate would throw.
    EXPECT_EQ(StateOfDueText(GetParam().text, GetParam().today), GetParam().state);
}

// Month 13 is not taken as the next January, so against December 2026 "2026/13" is Later.
// "2027/00" orders before January 2027 and is Overdue.
INSTANTIATE_TEST_SUITE_P(
    Dates, DueStateOf,
    testing::Values(StateCase{"ThisMonth", "2026/12", kDecember2026, DueState::DueThisMonth},
                    StateCase{"NextMonthAcrossTheYear", "2027/01", kDecember2026, DueState::DueNextMonth},
                    StateCase{"NextMonthInTheYear", "2026/04", {2026, 3}, DueState::DueNextMonth},
                    StateCase{"TwoMonthsOnIsLater", "2027/02", kDecember2026, DueState::Later},
                    StateCase{"SameMonthNextYearIsLater", "2027/12", kDecember2026, DueState::Later},
                    StateCase{"LastMonth", "2026/11", kDecember2026, DueState::Overdue},
                    StateCase{"EarlierYearLaterMonth", "2025/12", {2026, 1}, DueState::Overdue},
                    StateCase{"MonthThirteenOrdersAfterDecember", "2026/13", kDecember2026, DueState::Later},
                    StateCase{"MonthZeroOrdersBeforeJanuary", "2027/00", {2027, 1}, DueState::Overdue},
                    StateCase{"HexMonthReadsAsItsValue", "2026/$C", kDecember2026, DueState::DueThisMonth},
                    StateCase{"Empty", "", kDecember2026, DueState::Unreadable},
                    StateCase{"Blank", " ", kDecember2026, DueState::Unreadable},
                    StateCase{"TwoDigitYear", "26/12", kDecember2026, DueState::Unreadable},
                    StateCase{"OneDigitMonth", "2026/5", kDecember2026, DueState::Unreadable},
                    StateCase{"HeaderText", "T\xDCV/HU", kDecember2026, DueState::Unreadable}),
    [](const testing::TestParamInfo<StateCase>& p) { return std::string(p.param.name); });

TEST(ReadDueDate, NamesTheYearTextFirstThenTheMonthText)
{
    try {
        // Both parts are bad here, and the error names the year text "20x5", since it is converted
        // first.
        ReadDueDate("20x5/1y");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'20x5' ist kein g\xC3\xBCltiger Integerwert");
    }
    try {
        ReadDueDate("2015/3x");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'3x' ist kein g\xC3\xBCltiger Integerwert");
    }
    EXPECT_EQ(ReadDueDate("2015/11"), (YearMonth{2015, 11}));
}

// Whatever the shape of the text, the due date is the integer value of its
// first four characters and of its last two.
class DueDateShapes : public testing::TestWithParam<const char*> {};

TEST_P(DueDateShapes, ReadAsTheFirstFourAndTheLastTwoCharacters)
{
    const std::string_view text = GetParam();
    // The expectation is built the same way the reading works: StrToInt of the first four and of
    // the last two characters. "2015-11" and "201511" both give 2015/11, and "20151" gives year
    // 2015, month 51.
    const YearMonth expected{StrToInt(LeftStr(text, 4)), StrToInt(RightStr(text, 2))};
    EXPECT_EQ(ReadDueDate(text), expected) << text;
}

INSTANTIATE_TEST_SUITE_P(Texts, DueDateShapes,
                         testing::Values("2015/11", "0000/00", "9999/99", "2018/09", "1989/12", "2015-11", "201511",
                                         "20151", "2015/011", "2015 / 11", "+201/11", " 201/ 7", "$7E1/$A", "0x1F/09",
                                         "2015/+1", "-201/-1", "2015/1 2"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return wagenuhr::test::TextName(p.param);
                         });

// The year and month are given as separate texts, and fault names the field that is rejected, if
// any.
struct FieldsCase {
    const char* name;
    const char* year;
    const char* month;
    DueDateFault fault;
};

class EntryFields : public testing::TestWithParam<FieldsCase> {};

TEST_P(EntryFields, AcceptOnlyFourDigitYearAndMonthOneToTwelve)
{
    const FieldsCase& c = GetParam();
    EXPECT_EQ(FaultOfDueDate(c.year, c.month), c.fault);
    // Whatever is accepted, the due check reads back as that year and month.
    if (c.fault == DueDateFault::None) {
        // Each accepted pair must be written by DueDateText in a form that TryReadDueDate can read
        // back.
        const auto due = TryReadDueDate(DueDateText(c.year, c.month));
        ASSERT_TRUE(due);
        EXPECT_EQ(due->year, std::stoi(c.year));
        EXPECT_EQ(due->month, std::stoi(c.month));
    }
}

constexpr auto None = DueDateFault::None;
constexpr auto Month = DueDateFault::Month;
constexpr auto Year = DueDateFault::Year;

// The month must be exactly two digits from 01 to 12, while the year must be four digits, with
// "0000" accepted. Where both are wrong, as in "BothWrong" and "Empty", the month is the fault
// reported.
INSTANTIATE_TEST_SUITE_P(
    Fields, EntryFields,
    testing::Values(FieldsCase{"Plain", "2015", "07", None}, FieldsCase{"January", "2015", "01", None},
                    FieldsCase{"YearZero", "0000", "12", None}, FieldsCase{"MonthThirteen", "2015", "13", Month},
                    FieldsCase{"MonthZero", "2015", "00", Month}, FieldsCase{"ThreeDigitMonth", "2015", "123", Month},
                    FieldsCase{"OneDigitMonth", "2015", "7", Month}, FieldsCase{"NegativeMonth", "2015", "-5", Month},
                    FieldsCase{"HexMonth", "2015", "$C", Month}, FieldsCase{"BlankMonth", "2015", " 7", Month},
                    FieldsCase{"TwoDigitYear", "15", "07", Year}, FieldsCase{"FiveDigitYear", "20150", "07", Year},
                    FieldsCase{"SignedYear", "+015", "07", Year}, FieldsCase{"BlankInYear", " 015", "07", Year},
                    FieldsCase{"LettersInYear", "20l5", "07", Year}, FieldsCase{"BothWrong", "15", "13", Month},
                    FieldsCase{"Empty", "", "", Month}),
    [](const testing::TestParamInfo<FieldsCase>& p) { return std::string(p.param.name); });

TEST(AddMonths, CrossesYearsBothWays)
{
    EXPECT_EQ(AddMonths({2027, 3}, 24), (YearMonth{2029, 3}));
    EXPECT_EQ(AddMonths({2026, 12}, 1), (YearMonth{2027, 1}));
    EXPECT_EQ(AddMonths({2026, 1}, -1), (YearMonth{2025, 12}));
    // November plus 14 makes month 25, which carries two years into January 2028.
    EXPECT_EQ(AddMonths({2026, 11}, 14), (YearMonth{2028, 1}));
    // The carry borrows a year below zero as well: January of year 0 minus one month is December
    // of year -1.
    EXPECT_EQ(AddMonths({0, 1}, -1), (YearMonth{-1, 12}));
}

}  // namespace
}  // namespace wagenuhr
