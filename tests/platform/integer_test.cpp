// Integers read from text and written to it, and the error of a text that is none.
#include "platform/errors.h"
#include "platform/integer.h"
#include "../support/param_names.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

struct IntCase {
    const char* text;
    // Every expected value fits a signed 32-bit integer.
    std::int32_t value;
};

class ValidInteger : public testing::TestWithParam<IntCase> {};

TEST_P(ValidInteger, Converts)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// Leading spaces, a sign, leading zeros and the hex prefixes "$", "x", "X" and "0x" are accepted,
// with a sign allowed before the prefix. The least value is written as -2147483647 - 1 because the
// literal 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(Texts, ValidInteger,
                         testing::Values(IntCase{"0", 0}, IntCase{"2", 2}, IntCase{"0007", 7},
                                         IntCase{"   12", 12}, IntCase{"+5", 5}, IntCase{"-5", -5},
                                         IntCase{"  -2014", -2014}, IntCase{"$1F", 31}, IntCase{"$ff", 255},
                                         IntCase{"x10", 16}, IntCase{"X10", 16}, IntCase{"0x1a", 26},
                                         IntCase{"0X1A", 26}, IntCase{"-$10", -16}, IntCase{"2147483647", 2147483647},
                                         IntCase{"-2147483648", -2147483647 - 1}, IntCase{"$7FFFFFFF", 2147483647},
                                         IntCase{"-0x80000000", -2147483647 - 1}, IntCase{"2015", 2015}),
                         [](const testing::TestParamInfo<IntCase>& p) {
                             return wagenuhr::test::TextName(p.param.text);
                         });

class InvalidInteger : public testing::TestWithParam<const char*> {};

TEST_P(InvalidInteger, RaisesConvertErrorNamingTheText)
{
    const std::string text = GetParam();
    // TryStrToInt reports the failure with an empty result, while StrToInt throws.
    EXPECT_FALSE(TryStrToInt(text).has_value());
    try {
        StrToInt(text);
        FAIL() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
        // The message quotes the text exactly as it was given, blanks and all.
        EXPECT_EQ(std::string(e.what()), "'" + text + "' ist kein gültiger Integerwert");
    }
}

// Rejected texts: trailing blanks, a leading tab (only spaces are skipped), one past either end of
// the range, hex above 0x7FFFFFFF, a sign after the prefix, a decimal point and an exponent.
INSTANTIATE_TEST_SUITE_P(Texts, InvalidInteger,
                         testing::Values("", " ", "abc", "12 ", "1 2", "+", "-", "$", "0x", "x", "--1", "+-1",
                                         "3x", "/5", "15/1", "1.5", "\t7", "2147483648", "-2147483649",
                                         "$80000000", "0xFFFFFFFF", "99999999999999999999", "1e3", "$G", "$-5", "0x+1"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return wagenuhr::test::TextName(p.param);
                         });

TEST(ConvertErrorMessage, ShowsWindows1252TextAsUtf8)
{
    try {
        // Byte 0xC4 is "Ä" in Windows-1252; the message shows it as UTF-8. The error is caught
        // here as the base Exception.
        StrToInt("\xC4pfel");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "'Äpfel' ist kein gültiger Integerwert");
    }
}

}  // namespace
}  // namespace wagenuhr
