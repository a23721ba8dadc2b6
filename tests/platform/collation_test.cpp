// The user's locale collation: the locale found from the environment, and the order.
#include "platform/collation.h"

#include "../support/param_names.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <vector>


namespace wagenuhr {
namespace {

// Sets the locale variables for one test and restores them afterwards.
class LocaleVars {
public:
    LocaleVars(const char* lcAll, const char* lcCollate, const char* lang)
    {
        Set("LC_ALL", lcAll);
        Set("LC_COLLATE", lcCollate);
        Set("LANG", lang);
    }
    ~LocaleVars()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    void Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct LocaleCase {
    const char* lcAll;
    const char* lcCollate;
    const char* lang;
    const char* expected;
};

class UserLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(UserLocale, FollowsPosixPrecedence)
{
    const auto& c = GetParam();
    LocaleVars vars(c.lcAll, c.lcCollate, c.lang);
    EXPECT_EQ(UserCollationLocale(), c.expected);
}

// A variable's value in a case's name: "unset" where it is not set at all.
std::string Setting(const char* value)
{
    return value ? wagenuhr::test::TextName(value) : "unset";
}

INSTANTIATE_TEST_SUITE_P(Variables, UserLocale,
                         testing::Values(LocaleCase{"de_DE.UTF-8", "en_GB.UTF-8", "fr_FR", "de_DE"},
                                         LocaleCase{nullptr, "de_AT.UTF-8", "fr_FR", "de_AT"},
                                         LocaleCase{"", "", "de_DE@euro", "de_DE"},
                                         LocaleCase{"C", "de_DE.UTF-8", nullptr, ""},
                                         LocaleCase{"POSIX", nullptr, nullptr, ""},
                                         LocaleCase{nullptr, nullptr, "C.UTF-8", ""},
                                         LocaleCase{nullptr, nullptr, nullptr, ""}),
                         [](const testing::TestParamInfo<LocaleCase>& p) {
                             return "LC_ALL_" + Setting(p.param.lcAll) + "__LC_COLLATE_" + Setting(p.param.lcCollate)
                                    + "__LANG_" + Setting(p.param.lang);
                         });

std::vector<std::string> Sorted(std::vector<std::string> texts, const Collator& collator)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const std::string& a, const std::string& b) { return collator.Compare(a, b) < 0; });
    return texts;
}

// The order must be the same whether the user runs a German or the C locale:
// letters in dictionary order with case ignored, umlauts beside their base
// letter, digits by value.
class CollationOrder : public testing::TestWithParam<const char*> {};

TEST_P(CollationOrder, DictionaryOrderIgnoringCase)
{
    LocaleVars vars(GetParam(), nullptr, nullptr);
    const Collator collator;
    EXPECT_LT(collator.Compare("a", "B"), 0);
    EXPECT_GT(collator.Compare("b", "A"), 0);
    EXPECT_EQ(collator.Compare("Auto Mustermann", "AUTO MUSTERMANN"), 0);
    EXPECT_EQ(collator.Compare("\xE4rger", "\xC4RGER"), 0);  // ärger, ÄRGER
    EXPECT_NE(collator.Compare("arger", "\xE4rger"), 0);     // accents count
    EXPECT_LT(collator.Compare("\xE4rger", "bauer"), 0);     // ä before b
    EXPECT_LT(collator.Compare("2014/02", "2014/11"), 0);
    EXPECT_LT(collator.Compare("2014/11", "2015/03"), 0);

    const std::vector<std::string> expected = {"2014/02", "2014/11", "2015/03", "apfel", "\xC4pfel", "Birne", "zebra"};
    EXPECT_EQ(Sorted({"zebra", "2015/03", "Birne", "\xC4pfel", "2014/11", "apfel", "2014/02"}, collator), expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, CollationOrder, testing::Values("de_DE.UTF-8", "C", "POSIX"),
    [](const testing::TestParamInfo<const char*>& p) { return wagenuhr::test::TextName(p.param); });

// Abbreviated keys that differ order their texts as the collation does;
// texts the collation holds equal have the same abbreviated key. The texts
// are alike for more than 16 bytes of their keys, or differ in case or
// accents only, or within a contraction (Czech "ch", the Catalan middle dot).
struct AbbreviatedCase {
    const char* locale;
    std::vector<std::string> texts;
};

class AbbreviatedKeys : public testing::TestWithParam<AbbreviatedCase> {};

TEST_P(AbbreviatedKeys, AgreeWithCompareWhereTheyDiffer)
{
    const Collator collator(GetParam().locale);
    const std::vector<std::string>& texts = GetParam().texts;
    int differing = 0;
    int alike = 0;
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            const Collator::AbbreviatedKey ka = collator.Abbreviate(a);
            const Collator::AbbreviatedKey kb = collator.Abbreviate(b);
            const int byCompare = collator.Compare(a, b);
            if (byCompare == 0) {
                EXPECT_EQ(ka, kb) << a << " / " << b;
            }
            if (ka != kb) {
                ++differing;
                EXPECT_EQ(ka < kb, byCompare < 0) << a << " / " << b;
            } else if (a != b && byCompare != 0) {
                ++alike;
            }
        }
    }
    EXPECT_GT(differing, 0);
    EXPECT_GT(alike, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, AbbreviatedKeys,
    testing::Values(
        AbbreviatedCase{"de_DE",
                        {"", " ", "@", "a@b", "A@B", "2015/11@X\r\n", "2015/11@K-AB 123\r\nAuto\r\n2015/11\r\n",
                         "2015/11@K-AB 123\r\nBus\r\n2015/11\r\n", "2015/11@k-ab 123\r\nAUTO\r\n2015/11\r\n",
                         "2015/11@K-AB 124\r\n", "\xE4rger", "\xC4RGER", "arger", "\xFF", "\x80", "\x81", "z"}},
        AbbreviatedCase{"cs_CZ", {"c", "h", "ch", "CH", "i", "hhhhhhhhhhhhhhhhhhhhch", "hhhhhhhhhhhhhhhhhhhhi",
                                  "hhhhhhhhhhhhhhhhhhhhc", "hhhhhhhhhhhhhhhhhhhhh"}},
        AbbreviatedCase{"ca", {"l", "l\xB7l", "L\xB7L", "ll", "lm", "llllllllllllllllll\xB7l", "llllllllllllllllllm"}}),
    [](const testing::TestParamInfo<AbbreviatedCase>& p) { return wagenuhr::test::TextName(p.param.locale); });

}  // namespace
}  // namespace wagenuhr
