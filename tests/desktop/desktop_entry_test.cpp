// Desktop Entry files: Exec quoting, string values, and the group's keys read and set.
#include "desktop/desktop_entry.h"
#include "../support/param_names.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

// One case for ExecArgument: a program path and the exact text the Exec key should hold for it, so
// that each quoting rule can be checked on its own.
struct ArgumentCase {
    std::string argument;
    std::string written;  // before the string value's escaping
};

class ExecArgumentCase : public testing::TestWithParam<ArgumentCase> {};

// ExecArgument is compared byte for byte, so the test fails on an added quote just as it fails on
// a missing escape.
TEST_P(ExecArgumentCase, QuotesWhereTheRulesAskForIt)
{
    EXPECT_EQ(ExecArgument(GetParam().argument), GetParam().written);
}

// Paths of letters, digits, '/', '-', '_' and '.' stay bare. A blank, a non-ASCII letter, any
// listed shell character or the empty string gets the whole argument put in double quotes. Inside
// the quotes only '"', '`', '$' and '\' get a backslash, and '%' is doubled as for a field code.
// For example, "/a$HOME/F" becomes "/a\$HOME/F" in quotes. Each case is named by TextName of its
// argument.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecArgumentCase,
    testing::Values(ArgumentCase{"/usr/bin/FRISTWART", "/usr/bin/FRISTWART"},
                    ArgumentCase{"/opt/wagen-uhr_2.0/FRISTWART", "/opt/wagen-uhr_2.0/FRISTWART"},
                    ArgumentCase{"/a b/F", "\"/a b/F\""}, ArgumentCase{"/a\"b/F", "\"/a\\\"b/F\""},
                    ArgumentCase{"/a`b/F", "\"/a\\`b/F\""}, ArgumentCase{"/a$HOME/F", "\"/a\\$HOME/F\""},
                    ArgumentCase{"/a\\b/F", "\"/a\\\\b/F\""}, ArgumentCase{"/100%/F", "\"/100%%/F\""},
                    ArgumentCase{"/a'b;c&d|e*f?g#h(i)j<k>l~m/F", "\"/a'b;c&d|e*f?g#h(i)j<k>l~m/F\""},
                    ArgumentCase{"/Müller/F", "\"/Müller/F\""}, ArgumentCase{"", "\"\""}),
    [](const testing::TestParamInfo<ArgumentCase>& p) { return wagenuhr::test::TextName(p.param.argument); });

// EscapedValue works on the whole line after ExecArgument has run. It doubles each backslash
// again, so the two backslashes of the quoted argument become four, and it turns newline, tab and
// carriage return into \n, \t and \r. Text without these comes back unchanged.
TEST(EscapedValue, EscapesBackslashesAndControlCharacters)
{
    EXPECT_EQ(EscapedValue("\"/a\\\\b/F\" auto"), "\"/a\\\\\\\\b/F\" auto");
    EXPECT_EQ(EscapedValue("a\nb\tc\rd"), "a\\nb\\tc\\rd");
    EXPECT_EQ(EscapedValue("/usr/bin/FRISTWART auto"), "/usr/bin/FRISTWART auto");
}

// A named text and whether FitsStringValue accepts it; the name makes the test's name.
struct FitsCase {
    const char* name;
    std::string text;
    bool fits;
};

class FitsStringValueCase : public testing::TestWithParam<FitsCase> {};

TEST_P(FitsStringValueCase, TakesUtf8WithoutControlCharacters)
{
    EXPECT_EQ(FitsStringValue(GetParam().text), GetParam().fits);
}

// Well-formed UTF-8 up to four bytes passes, and so do tab, newline and carriage return, which
// EscapedValue can write. A lone Latin-1 byte, a cut sequence, an overlong form, a surrogate, BEL,
// DEL, the C1 control U+0085 and an embedded NUL are refused. The NUL case passes its length of 4
// so that std::string keeps the byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, FitsStringValueCase,
    testing::Values(FitsCase{"Ascii", "/home/anna/FRISTWART", true}, FitsCase{"Umlaut", "/M\xC3\xBCller", true},
                    FitsCase{"FourBytes", "/\xF0\x9F\x9A\x97", true}, FitsCase{"Escaped", "a\tb\nc\rd", true},
                    FitsCase{"Latin1", "/M\xFCller", false}, FitsCase{"Cut", "/M\xC3", false},
                    FitsCase{"Overlong", "/\xC0\xAF", false}, FitsCase{"Surrogate", "/\xED\xA0\x80", false},
                    FitsCase{"Bell", "/a\x07", false}, FitsCase{"Delete", "/a\x7F", false},
                    FitsCase{"C1", "/a\xC2\x85", false}, FitsCase{"Nul", std::string("/a\0b", 4), false}),
    [](const testing::TestParamInfo<FitsCase>& p) { return std::string(p.param.name); });

// The entry includes a comment before the header, blanks around '=', a CRLF line ending and a
// second group that also sets Hidden. These show which lines the readers skip and which lines the
// writer must keep.
const std::string kEntry = "# made by hand\n"
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name = Mein Wagenuhr\n"
                           "Exec=FRISTWART\n"
                           "X-GNOME-Autostart-enabled=false\r\n"
                           "\n"
                           "[Desktop Action Neu]\n"
                           "Name=Neu\n"
                           "Hidden=true\n";

// Only keys under [Desktop Entry] count. Blanks around '=' and a trailing CR are dropped, a key
// must match in full ("Nam" doesn't find "Name"), and a key before any header is not read. When a
// key appears twice, the last one wins.
TEST(EntryValue, ReadsTheKeysOfTheMainGroupOnly)
{
    EXPECT_EQ(EntryValue(kEntry, "Name"), "Mein Wagenuhr");
    EXPECT_EQ(EntryValue(kEntry, "Exec"), "FRISTWART");
    EXPECT_EQ(EntryValue(kEntry, "X-GNOME-Autostart-enabled"), "false");
    EXPECT_EQ(EntryValue(kEntry, "Hidden"), std::nullopt);
    EXPECT_EQ(EntryValue(kEntry, "Nam"), std::nullopt);
    EXPECT_EQ(EntryValue("Hidden=true\n", "Hidden"), std::nullopt);
    EXPECT_EQ(EntryValue("[Desktop Entry]\nHidden=false\nHidden=true\n", "Hidden"), "true");
    EXPECT_TRUE(HasEntryGroup(kEntry));
    EXPECT_FALSE(HasEntryGroup("[Desktop Action Neu]\nName=Neu\n"));
}

// Only the exact lowercase words and the digits count; "True" is neither, and a missing value is
// neither true nor false.
TEST(EntryValue, BooleansAsReadersTakeThem)
{
    EXPECT_TRUE(IsTrue("true"));
    EXPECT_TRUE(IsTrue("1"));
    EXPECT_FALSE(IsTrue("True"));
    EXPECT_FALSE(IsTrue(std::nullopt));
    EXPECT_TRUE(IsFalse("false"));
    EXPECT_TRUE(IsFalse("0"));
    EXPECT_FALSE(IsFalse(std::nullopt));
}

// A key not yet present goes on the line right after the group header, and every other line comes
// back byte for byte, CRLF and the other group included.
TEST(WithEntryValue, AddsTheKeyAfterTheHeaderAndKeepsEveryOtherLine)
{
    EXPECT_EQ(WithEntryValue(kEntry, "Hidden", "true"), "# made by hand\n"
                                                         "[Desktop Entry]\n"
                                                         "Hidden=true\n"
                                                         "Type=Application\n"
                                                         "Name = Mein Wagenuhr\n"
                                                         "Exec=FRISTWART\n"
                                                         "X-GNOME-Autostart-enabled=false\r\n"
                                                         "\n"
                                                         "[Desktop Action Neu]\n"
                                                         "Name=Neu\n"
                                                         "Hidden=true\n");
}

// An existing key's line is rewritten in place without its blanks, and a final line without a
// newline gets one. A text with no main group gets the header and the key appended at its end.
TEST(WithEntryValue, ReplacesTheKeysLine)
{
    EXPECT_EQ(WithEntryValue("[Desktop Entry]\nName=W\nHidden = false\nExec=F", "Hidden", "true"),
              "[Desktop Entry]\nName=W\nHidden=true\nExec=F\n");
    EXPECT_EQ(WithEntryValue("Name=W\n", "Hidden", "true"), "Name=W\n[Desktop Entry]\nHidden=true\n");
}

}  // namespace
}  // namespace wagenuhr
