// The Windows-1252 code page: every byte to Unicode and back.
#include "platform/cp1252.h"
#include "../support/param_names.h"

#include <gtest/gtest.h>

#include <set>

namespace wagenuhr {
namespace {

// Every byte value from 0 to 255 in order, NUL included, so one string covers the whole code page.
std::string AllBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// A code point as UTF-8, written out by hand.
std::string Utf8Of(char32_t cp)
{
    // Covers code points below 0x10000, which is all Windows-1252 maps to. For example, 0x20AC
    // takes the third branch and gives 0xE0|0x2, 0x80|0x02 and 0x80|0x2C, which is E2 82 AC.
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

TEST(Cp1252, EveryByteRoundTripsThroughUtf16)
{
    const std::string bytes = AllBytes();
    // The five bytes the code page leaves open must come back as well, so no byte is lost or
    // replaced on the way through UTF-16.
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(bytes)), bytes);
}

TEST(Cp1252, EveryByteGoesToUtf8AsItsCodePoint)
{
    std::string expected;
    for (int b = 0; b < 256; ++b)
        expected += Utf8Of(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    // The expected text is built from Cp1252ToUnicode itself, so this checks that the two
    // conversions agree byte by byte; the next line pins fixed bytes independent of the mapping.
    EXPECT_EQ(Cp1252ToUtf8(AllBytes()), expected);
    EXPECT_EQ(Cp1252ToUtf8("T\xDCV/HU \x80"), "T\xC3\x9CV/HU \xE2\x82\xAC");
}

TEST(Cp1252, MappingIsOneToOne)
{
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b)
        seen.insert(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    // 256 distinct code points mean no two bytes share one, which is what lets UnicodeToCp1252
    // invert the mapping.
    EXPECT_EQ(seen.size(), 256u);
}

struct MapCase {
    unsigned char byte;
    char32_t codePoint;
};

class Cp1252Mapping : public testing::TestWithParam<MapCase> {};

TEST_P(Cp1252Mapping, BothWays)
{
    EXPECT_EQ(Cp1252ToUnicode(GetParam().byte), GetParam().codePoint);
    EXPECT_EQ(UnicodeToCp1252(GetParam().codePoint), GetParam().byte);
}

// Each open byte maps to the code point of the same number, and that code point maps back to it.
INSTANTIATE_TEST_SUITE_P(Bytes, Cp1252Mapping,
                         testing::Values(MapCase{0x41, U'A'}, MapCase{0x80, U'€'}, MapCase{0x8A, U'Š'},
                                         MapCase{0x9F, U'Ÿ'}, MapCase{0xDC, U'Ü'}, MapCase{0xDF, U'ß'},
                                         MapCase{0xE4, U'ä'}, MapCase{0xA0, U'\u00A0'}, MapCase{0xFF, U'ÿ'},
                                         // The five bytes the code page leaves open.
                                         MapCase{0x81, U'\u0081'}, MapCase{0x8D, U'\u008D'},
                                         MapCase{0x8F, U'\u008F'}, MapCase{0x90, U'\u0090'},
                                         MapCase{0x9D, U'\u009D'}),
                         [](const testing::TestParamInfo<MapCase>& p) {
                             return wagenuhr::test::ByteName(p.param.byte);
                         });

class NotInCp1252 : public testing::TestWithParam<std::u16string> {};

TEST_P(NotInCp1252, IsReportedNotReplaced)
{
    EXPECT_EQ(Utf16ToCp1252(GetParam()), std::nullopt);
}

// U+0080 has no byte because 0x80 is taken by the euro sign. The last case is a lone high
// surrogate.
INSTANTIATE_TEST_SUITE_P(Texts, NotInCp1252,
                         testing::Values(u"\u0080", u"\u0100", u"Zloty \u0142", u"\u20AD", u"\U0001F697",
                                         std::u16string(1, u'\xD800')),
                         [](const testing::TestParamInfo<std::u16string>& p) {
                             return wagenuhr::test::TextName(std::u16string_view(p.param));
                         });

}  // namespace
}  // namespace wagenuhr
