// Blanks around a value, in Windows-1252 and in UTF-8, and code points
// written as UTF-8.
#include "platform/blanks.h"
#include "platform/utf8.h"

#include "../support/param_names.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

struct TrimCase {
    std::string text;
    std::string cp1252;
    std::string utf8;
};

class Trimming : public testing::TestWithParam<TrimCase> {};

TEST_P(Trimming, TakesTheBlanksAtEitherEnd)
{
    EXPECT_EQ(Trimmed(GetParam().text), GetParam().cp1252);
    EXPECT_EQ(TrimmedUtf8(GetParam().text), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Trimming,
    testing::Values(TrimCase{"", "", ""}, TrimCase{" \t\r\n", "", ""}, TrimCase{" a b\t", "a b", "a b"},
                    TrimCase{"\r\nx\r\n", "x", "x"},
                    // The no-break space: one byte in Windows-1252, two in UTF-8.
                    TrimCase{"\xA0x\xA0", "x", "\xA0x\xA0"}, TrimCase{"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2", "x"},
                    // "à" ends in the byte of the no-break space in Windows-1252;
                    // in UTF-8 it stays whole.
                    TrimCase{"voil\xC3\xA0 ", "voil\xC3", "voil\xC3\xA0"}),
    [](const testing::TestParamInfo<TrimCase>& p) { return wagenuhr::test::TextName(p.param.text); });

struct Utf8Case {
    char32_t codePoint;
    std::string utf8;
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, WritesTheCodePoint)
{
    std::string out = "x";
    AppendUtf8(out, GetParam().codePoint);
    EXPECT_EQ(out, "x" + GetParam().utf8);
    EXPECT_EQ(Utf8Of(GetParam().codePoint), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(CodePoints, Utf8,
                         testing::Values(Utf8Case{U'A', "A"}, Utf8Case{0x7F, "\x7F"}, Utf8Case{0x80, "\xC2\x80"},
                                         Utf8Case{0xDC, "\xC3\x9C"}, Utf8Case{0x7FF, "\xDF\xBF"},
                                         Utf8Case{0x800, "\xE0\xA0\x80"}, Utf8Case{0x20AC, "\xE2\x82\xAC"},
                                         Utf8Case{0x1F697, "\xF0\x9F\x9A\x97"}, Utf8Case{0x10FFFF, "\xF4\x8F\xBF\xBF"},
                                         // No code points: nothing is written.
                                         Utf8Case{0xD800, ""}, Utf8Case{0x110000, ""}),
                         [](const testing::TestParamInfo<Utf8Case>& p) {
                             char name[16];
                             std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(p.param.codePoint));
                             return std::string(name);
                         });

}  // namespace
}  // namespace wagenuhr
