#include "platform/collation.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <unicode/ucol.h>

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

INSTANTIATE_TEST_SUITE_P(Variables, UserLocale,
                         testing::Values(LocaleCase{"de_DE.UTF-8", "en_GB.UTF-8", "fr_FR", "de_DE"},
                                         LocaleCase{nullptr, "de_AT.UTF-8", "fr_FR", "de_AT"},
                                         LocaleCase{"", "", "de_DE@euro", "de_DE"},
                                         LocaleCase{"C", "de_DE.UTF-8", nullptr, ""},
                                         LocaleCase{"POSIX", nullptr, nullptr, ""},
                                         LocaleCase{nullptr, nullptr, "C.UTF-8", ""},
                                         LocaleCase{nullptr, nullptr, nullptr, ""}));

std::vector<std::string> Sorted(std::vector<std::string> texts, const Collator& collator)
{
    std::vector<std::string> keys;
    for (const auto& t : texts) {
        std::string key;
        collator.AppendSortKey(t, key);
        keys.push_back(key);
    }
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return std::strcmp(keys[a].c_str(), keys[b].c_str()) < 0; });
    std::vector<std::string> result;
    for (std::size_t i : order)
        result.push_back(texts[i]);
    return result;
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

INSTANTIATE_TEST_SUITE_P(Locales, CollationOrder, testing::Values("de_DE.UTF-8", "C", "POSIX"));

TEST(Collation, SortKeysAgreeWithCompare)
{
    const Collator collator("de_DE");
    const std::vector<std::string> texts = {"", " ", "@", "a@b", "A@B", "2015/11@X\r\n", "\xFF", "\x80", "\x81", "z"};
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            std::string ka, kb;
            collator.AppendSortKey(a, ka);
            collator.AppendSortKey(b, kb);
            const int byKey = std::strcmp(ka.c_str(), kb.c_str());
            const int byCompare = collator.Compare(a, b);
            EXPECT_EQ(byKey < 0, byCompare < 0) << a << " / " << b;
            EXPECT_EQ(byKey == 0, byCompare == 0) << a << " / " << b;
        }
    }
}

// Where ICU makes no key (ucol_getSortKey returns 0), the key is a lone
// zero byte: a comparison of the keys stops at it instead of reading on
// into the next key or past the buffer.
TEST(Collation, FailedSortKeyIsStillEnded)
{
    const auto failing = [](const UCollator*, const char16_t*, int32_t, uint8_t*, int32_t) -> int32_t { return 0; };
    std::string keys = "ab";
    keys.push_back('\0');
    detail::AppendSortKeyWith(failing, nullptr, u"Auto", keys);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[3], '\0');
    EXPECT_STREQ(keys.c_str() + 3, "");
}

// The weights of each character laid end to end: wherever two texts' weights
// differ, they must order the texts as the collation does, or the sort's
// guide would be wrong on every register. The texts differ at the primary
// level in letters, umlauts, ß, digits, blanks and punctuation; some differ
// only in case or accents, where the weights must be equal.
class PrimaryWeightsOrder : public testing::TestWithParam<const char*> {};

TEST_P(PrimaryWeightsOrder, AgreeWithTheCollationWhereTheyDiffer)
{
    const Collator collator(GetParam());
    const std::vector<Collator::Weights>& weights = collator.PrimaryWeights();
    ASSERT_EQ(weights.size(), 256u);
    auto laid = [&](const std::string& text) {
        std::vector<std::uint8_t> out;
        for (const char c : text) {
            const Collator::Weights& w = weights[static_cast<unsigned char>(c)];
            out.insert(out.end(), w.primary, w.primary + w.count);
        }
        return out;
    };
    const std::vector<std::string> texts = {
        "Abt",  "abt",  "\xC4pfel", "Apfel", "Bar",    "B\xE4r",   "Baer",  "Stra\xDF" "e", "Strasse", "Strase",
        "Z\xFCrich", "Zug", "12",   "2",     "K-AB 1", "K AB 1",  "KAB1",  "2015/11",      "2015/12", "2016/01",
        "\xE9t\xE9", "ete", "Ol",   "\xD6l", "Oel",    "x@y",     "x y",   "",             "  ",      "\x7F"};
    int differing = 0;
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const auto wa = laid(a);
            const auto wb = laid(b);
            const int byCollation = collator.Compare(a, b);
            if (wa == wb)
                continue;
            ++differing;
            EXPECT_EQ(wa < wb, byCollation < 0) << '"' << a << "\" against \"" << b << '"';
            EXPECT_NE(byCollation, 0) << '"' << a << "\" against \"" << b << '"';
        }
    }
    EXPECT_GT(differing, 0);
    // Case and accents are not primary differences.
    EXPECT_EQ(laid("Abt"), laid("abt"));
    EXPECT_EQ(laid("\xE9t\xE9"), laid("ete"));
    EXPECT_FALSE(laid("Abt").empty());
}

INSTANTIATE_TEST_SUITE_P(Locales, PrimaryWeightsOrder, testing::Values("de_DE", "", "sv_SE"));

// Which characters a collation weighs alone: not those a contraction goes on
// into ("h" of the Czech "ch", "a" of the Danish "aa", the middle dot of
// "l·"), not those whose weights a sort key shortens beside each other
// (Greek letters such as the micro sign), none where digits are read as
// numbers; the first letter of a contraction, and letters of locales without
// contractions, are.
struct AloneCase {
    const char* locale;
    unsigned char character;
    bool alone;
};

void PrintTo(const AloneCase& c, std::ostream* out)
{
    *out << '"' << c.locale << "\" " << static_cast<int>(c.character);
}

class WeighedAlone : public testing::TestWithParam<AloneCase> {};

TEST_P(WeighedAlone, AsTheCollationHasIt)
{
    const Collator collator(GetParam().locale);
    EXPECT_EQ(collator.CharactersWeighedAlone()[GetParam().character], GetParam().alone);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, WeighedAlone,
    testing::Values(AloneCase{"de_DE", 'a', true}, AloneCase{"de_DE", 'L', true}, AloneCase{"de_DE", '0', true},
                    AloneCase{"de_DE", '-', true}, AloneCase{"de_DE", '@', true}, AloneCase{"de_DE", 0xDF, true},
                    AloneCase{"de_DE", 0xE4, true}, AloneCase{"de_DE", 0xB7, false}, AloneCase{"", 0xB5, false},
                    AloneCase{"cs_CZ", 'c', true}, AloneCase{"cs_CZ", 'h', false}, AloneCase{"cs_CZ", 'H', false},
                    AloneCase{"da_DK", 'a', false}, AloneCase{"da_DK", 'b', true},
                    AloneCase{"es@collation=traditional", 'l', false}, AloneCase{"hu_HU", 's', false},
                    AloneCase{"de@colNumeric=yes", '1', false}, AloneCase{"de@colNumeric=yes", 'a', false}));

// The root collation's contractions, known ahead, and the tailoring's, from
// its tailored set, come to what listing all of a collation's contractions
// finds (where the root is not the known one, both list them all).
class WeighedAloneKnownRoot : public testing::TestWithParam<const char*> {};

TEST_P(WeighedAloneKnownRoot, AgreesWithListingAllContractions)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(GetParam(), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ucol_setStrength(collator, UCOL_SECONDARY);
    const std::bitset<256> known = detail::CharactersWeighedAloneBy(collator, detail::RootContractions::Known);
    const std::bitset<256> listed = detail::CharactersWeighedAloneBy(collator, detail::RootContractions::Listed);
    ucol_close(collator);
    EXPECT_EQ(known, listed);
    EXPECT_GT(listed.count(), 200u);
}

INSTANTIATE_TEST_SUITE_P(Locales, WeighedAloneKnownRoot,
                         testing::Values("", "de_DE", "cs_CZ", "da_DK", "hu_HU", "es@collation=traditional", "sv_SE",
                                         "cy_GB", "ha_NG", "sq_AL", "de@collation=phonebook"));

// Texts of characters weighed alone, in any mix: wherever their weights laid
// end to end differ, the collation orders them the same way.
class AloneWeightsOrder : public testing::TestWithParam<const char*> {};

TEST_P(AloneWeightsOrder, AgreeWithTheCollationWhereTheyDiffer)
{
    const Collator collator(GetParam());
    const std::vector<Collator::Weights>& weights = collator.PrimaryWeights();
    const std::bitset<256> alone = collator.CharactersWeighedAlone();
    std::vector<unsigned char> characters;
    for (unsigned c = 0x20; c < 256; ++c) {
        if (alone[c])
            characters.push_back(static_cast<unsigned char>(c));
    }
    ASSERT_GT(characters.size(), 100u);
    std::mt19937 random(11);
    int differing = 0;
    for (int round = 0; round < 20000; ++round) {
        // Two texts alike up to a point, then apart, so that they differ
        // where their weights do rather than at the first character.
        std::string a;
        std::string b;
        for (int n = static_cast<int>(random() % 4); n > 0; --n)
            a += static_cast<char>(characters[random() % characters.size()]);
        b = a;
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            a += static_cast<char>(characters[random() % characters.size()]);
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            b += static_cast<char>(characters[random() % characters.size()]);
        std::vector<std::uint8_t> wa;
        std::vector<std::uint8_t> wb;
        for (const char c : a)
            wa.insert(wa.end(), weights[static_cast<unsigned char>(c)].primary,
                      weights[static_cast<unsigned char>(c)].primary + weights[static_cast<unsigned char>(c)].count);
        for (const char c : b)
            wb.insert(wb.end(), weights[static_cast<unsigned char>(c)].primary,
                      weights[static_cast<unsigned char>(c)].primary + weights[static_cast<unsigned char>(c)].count);
        if (wa == wb)
            continue;
        ++differing;
        ASSERT_EQ(wa < wb, collator.Compare(a, b) < 0) << testing::PrintToString(a) << " against " << testing::PrintToString(b);
    }
    EXPECT_GT(differing, 10000);
}

INSTANTIATE_TEST_SUITE_P(Locales, AloneWeightsOrder, testing::Values("de_DE", "", "cs_CZ", "da_DK", "hu_HU", "sv_SE"));

}  // namespace
}  // namespace wagenuhr
