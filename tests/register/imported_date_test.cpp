// Due dates in a table's cell: the forms users type and spreadsheets save,
// the years of two digits and the day numbers placed against today, and the
// forms refused with their reason.
#include "register/imported_date.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

// The month the tests take as today. Two-digit years are placed against it. "03/80" becomes 1980,
// because 46 years back is nearer than 54 ahead. "03/76" becomes 2076, because 2076/03 lies 49
// years 3 months ahead while 1976/03 lies 50 years 9 months back.
const YearMonth kToday{2026, 12};

// One row of the table: the text as typed, the expected month as "YYYY/MM" or "" where the text is
// refused, and the reason given. Most refusals leave the reason empty; only ambiguous day and
// month order and a day number out of range carry one.
struct DateCase {
    const char* name;
    std::string text;  // UTF-8
    std::string due;
    std::string doubt = {};
};

class ImportedDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ImportedDateTest, ReadsTheFormsUsersTypeAndSpreadsheetsSave)
{
    // The call leaves out the third argument, and the DayNumber rows are read, so pure numbers
    // such as "46446" count as spreadsheet days here.
    const ImportedDate date = ReadImportedDate(GetParam().text, kToday);
    EXPECT_EQ(date.due, GetParam().due);
    EXPECT_EQ(date.doubt, GetParam().doubt);
}

// Worked day numbers counted from 1899-12-30: 46388 is 2027-01-01, so 46446 is 2027-02-28 and
// 46447 is 2027-03-01. A fraction after a dot or a comma does not move the month. 12000 falls in
// 1932, more than 50 years before today, and is refused with a reason. Both parts up to 12 and
// unequal, as in 03/04, is refused with the reason naming both readings.
INSTANTIATE_TEST_SUITE_P(
    Texts, ImportedDateTest,
    ::testing::Values(
        DateCase{"MonthSlashYear", "03/2027", "2027/03"}, DateCase{"ShortMonthSlash", "3/2027", "2027/03"},
        DateCase{"MonthDotYear", "03.2027", "2027/03"}, DateCase{"ShortMonthDot", "3.2027", "2027/03"},
        DateCase{"MonthDashYear", "03-2027", "2027/03"}, DateCase{"YearDashMonth", "2027-03", "2027/03"},
        DateCase{"Own", "2027/03", "2027/03"}, DateCase{"YearDashShortMonth", "2027-3", "2027/03"},
        DateCase{"BlanksAroundTheSlash", "03 / 2027", "2027/03"}, DateCase{"Blanks", " 12/2027\t", "2027/12"},
        DateCase{"Day", "15.03.2027", "2027/03"}, DateCase{"ShortDay", "1.3.2027", "2027/03"},
        DateCase{"IsoDay", "2027-03-15", "2027/03"}, DateCase{"YearSlashDay", "2027/03/15", "2027/03"},
        DateCase{"LeapDay", "29.02.2028", "2028/02"}, DateCase{"NoLeapDay", "29.02.2027", ""},
        DateCase{"DayThirtyOneInApril", "31.04.2027", ""}, DateCase{"DayZero", "00.03.2027", ""},
        DateCase{"MonthThirteen", "13/2027", ""}, DateCase{"MonthZero", "0/2027", ""},
        // LibreOffice's German default and its short forms.
        DateCase{"TwoDigitYearDay", "15.03.27", "2027/03"}, DateCase{"TwoDigitYearMonth", "06.27", "2027/06"},
        DateCase{"TwoDigitYearSlash", "03/27", "2027/03"},
        // The year nearest to today, within 50 years either way.
        DateCase{"TwoDigitYearLastCentury", "03/80", "1980/03"}, DateCase{"TwoDigitYearFiftyAhead", "03/76", "2076/03"},
        DateCase{"TwoDigitYearPast", "03/77", "1977/03"},
        // Month names, German and English, with or without the dot.
        DateCase{"GermanMonth", "M\xC3\xA4rz 2027", "2027/03"}, DateCase{"GermanAbbreviation", "Mrz. 2027", "2027/03"},
        DateCase{"UpperCaseUmlaut", "M\xC3\x84RZ 2027", "2027/03"}, DateCase{"Ae", "Maerz 2027", "2027/03"},
        DateCase{"Sept", "Sept. 2027", "2027/09"}, DateCase{"Okt", "okt 27", "2027/10"},
        DateCase{"EnglishShortYear", "Jul 27", "2027/07"}, DateCase{"ExcelMonthYear", "Mar-27", "2027/03"},
        DateCase{"DayGermanName", "15. M\xC3\xA4rz 2027", "2027/03"}, DateCase{"ExcelDay", "15-Mar-2027", "2027/03"},
        DateCase{"EnglishDay", "March 15, 2027", "2027/03"}, DateCase{"May", "May 2027", "2027/05"},
        DateCase{"Mai", "Mai 2027", "2027/05"}, DateCase{"NoMonth", "Mo 2027", ""},
        DateCase{"TwoLetters", "Ma 2027", ""}, DateCase{"NoSuchDay", "31. April 2027", ""},
        // Day and month either way, where one of them is more than 12.
        DateCase{"AmericanDay", "3/15/2027", "2027/03"}, DateCase{"BritishDay", "15/03/2027", "2027/03"},
        DateCase{"SameDayAndMonth", "04/04/2027", "2027/04"},
        DateCase{"Ambiguous", "03/04/2027", "", "Tag und Monat nicht zu unterscheiden (3. April oder 4. M\xC3\xA4rz)"},
        DateCase{"AmbiguousDashes", "03-04-27", "", "Tag und Monat nicht zu unterscheiden (3. April oder 4. M\xC3\xA4rz)"},
        // A spreadsheet's day number: days since 1899-12-30.
        DateCase{"DayNumber", "46446", "2027/02"}, DateCase{"DayNumberWithTime", "46446.5", "2027/02"},
        DateCase{"DayNumberWithComma", "46447,25", "2027/03"},
        DateCase{"DayNumberTooFarBack", "12000", "", "als Tageszahl kein Datum innerhalb von 50 Jahren"},
        DateCase{"PlainYear", "2027", ""}, DateCase{"LeadingZero", "046446", ""},
        // Refused.
        DateCase{"FiveDigitYear", "03/20270", ""}, DateCase{"YearZero", "0000/01", ""},
        DateCase{"YearDotMonth", "2027.03", ""}, DateCase{"Sign", "+3/2027", ""},
        DateCase{"MixedSeparators", "15.03/2027", ""}, DateCase{"TrailingDot", "15.03.2027.", ""},
        DateCase{"Words", "bald", ""}, DateCase{"Empty", "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Turning day numbers off refuses only the pure number; a text with a separator is read as before.
TEST(ImportedDate, DayNumbersOnlyWhereTheCallerReadsThem)
{
    EXPECT_EQ(ReadImportedDate("46446", kToday, DayNumbers::NotRead).due, "");
    EXPECT_EQ(ReadImportedDate("03/2027", kToday, DayNumbers::NotRead).due, "2027/03");
}

// Today moves the window. From 2080/01, "27" is 2127, 47 years ahead rather than 53 back. From
// 2001/06, "99" is 1999. From 2090/01, day 46446 lies in 2027, 63 years back, and is refused.
TEST(ImportedDate, TwoDigitYearsFollowToday)
{
    EXPECT_EQ(ReadImportedDate("03/27", {2080, 1}).due, "2127/03");
    EXPECT_EQ(ReadImportedDate("03/99", {2001, 6}).due, "1999/03");
    EXPECT_EQ(ReadImportedDate("46446", {2090, 1}).due, "");
}

}  // namespace
}  // namespace wagenuhr
