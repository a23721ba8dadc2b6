#include "collation.h"

#include "cp1252.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <unicode/ucol.h>
#include <unicode/uset.h>

namespace wagenuhr {
namespace {

const char* NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string UserCollationLocale()
{
    const char* value = NonEmptyEnv("LC_ALL");
    if (value == nullptr)
        value = NonEmptyEnv("LC_COLLATE");
    if (value == nullptr)
        value = NonEmptyEnv("LANG");
    if (value == nullptr)
        return "";
    std::string name(value);
    // "de_DE.UTF-8@euro": the codeset and modifier do not change the order.
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return "";
    return name;
}

Collator::Collator() : Collator(UserCollationLocale()) {}

Collator::Collator(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
    }
    if (U_FAILURE(status) || collator_ == nullptr)
        throw std::runtime_error("ICU collator unavailable");
    ucol_setStrength(collator_, UCOL_SECONDARY);
}

Collator::~Collator()
{
    ucol_close(collator_);
}

std::unique_ptr<Collator> Collator::Clone() const
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* copy = ucol_clone(collator_, &status);
    if (U_FAILURE(status) || copy == nullptr)
        throw std::runtime_error("ICU collator unavailable");
    return std::unique_ptr<Collator>(new Collator(copy));
}

int Collator::Compare(std::string_view a, std::string_view b) const
{
    const std::u16string ua = Cp1252ToUtf16(a);
    const std::u16string ub = Cp1252ToUtf16(b);
    return ucol_strcoll(collator_, ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                        static_cast<int32_t>(ub.size()));
}

int Collator::CompareUtf16(std::u16string_view a, std::u16string_view b) const
{
    return ucol_strcoll(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                        static_cast<int32_t>(b.size()));
}

namespace {

// The primary level of the sort key of `text`: its bytes up to the level
// separator.
std::vector<std::uint8_t> PrimaryLevel(const UCollator* collator, const char16_t* text, int32_t length)
{
    std::vector<std::uint8_t> key(64);
    for (;;) {
        const int32_t needed =
            ucol_getSortKey(collator, text, length, key.data(), static_cast<int32_t>(key.size()));
        if (needed <= static_cast<int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(std::max(needed, 0)));
            break;
        }
        key.resize(static_cast<std::size_t>(needed));
    }
    const auto separator = std::find_if(key.begin(), key.end(), [](std::uint8_t b) { return b <= 1; });
    key.erase(separator, key.end());
    return key;
}

}  // namespace

const std::vector<Collator::Weights>& Collator::PrimaryWeights() const
{
    std::call_once(primaryWeightsMade_, [this] {
        // From sort keys, not from collation elements: the first element
        // iterator of a collator costs ICU some 16 million instructions of
        // tables, a sort key of one character a few hundred.
        std::vector<Weights> table(256);
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto unit = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
            const std::vector<std::uint8_t> level = PrimaryLevel(collator_, &unit, 1);
            Weights& weights = table[byte];
            weights.count = static_cast<std::uint8_t>(std::min(level.size(), std::size(weights.primary)));
            std::copy_n(level.begin(), weights.count, weights.primary);
        }
        primaryWeights_ = std::move(table);
    });
    return primaryWeights_;
}

namespace {

// The characters that a contraction or a context rule of `set` goes on
// into: every one but the first of each string of Windows-1252 characters
// (ICU has contractions of its own markers, which never stand in a
// register). The code page has no character beyond the first plane, so each
// of them is one unit. False where the set could not be read.
bool AddGoneOnInto(const USet* set, std::bitset<256>& goneOnInto)
{
    std::u16string text(64, u'\0');
    const int32_t items = uset_getItemCount(set);
    for (int32_t i = 0; i < items; ++i) {
        UChar32 first = 0;
        UChar32 last = 0;
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = uset_getItem(set, i, &first, &last, text.data(), static_cast<int32_t>(text.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(static_cast<std::size_t>(length));
            status = U_ZERO_ERROR;
            length = uset_getItem(set, i, &first, &last, text.data(), static_cast<int32_t>(text.size()), &status);
        }
        if (U_FAILURE(status))
            return false;
        // Single characters (of a tailoring, or ranges) have weights of
        // their own, which their sort keys tell.
        if (length <= 1)
            continue;
        const auto units = static_cast<std::size_t>(length);
        const bool inCodePage = std::all_of(text.begin(), text.begin() + length,
                                            [](char16_t unit) { return UnicodeToCp1252(unit).has_value(); });
        if (!inCodePage)
            continue;
        for (std::size_t at = 1; at < units; ++at)
            goneOnInto.set(*UnicodeToCp1252(text[at]));
    }
    return true;
}

// The root collation of the ICU this program was made with, by its version:
// of its contractions of Windows-1252 characters ("L\xB7", "l\xB7" of
// Catalan), the middle dot is the one character gone on into. The test of
// CharactersWeighedAlone checks this against all of the root's
// contractions; any other root is listed in full.
constexpr UVersionInfo kKnownRootVersion = {153, 120, 0, 0};
constexpr unsigned char kKnownRootGoneOnInto[] = {0xB7};

}  // namespace

std::bitset<256> Collator::CharactersWeighedAlone() const
{
    return detail::CharactersWeighedAloneBy(collator_, detail::RootContractions::Known);
}

namespace detail {

std::bitset<256> CharactersWeighedAloneBy(const UCollator* collator, RootContractions root)
{
    std::bitset<256> alone;
    UErrorCode status = U_ZERO_ERROR;
    if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF || U_FAILURE(status))
        return alone;

    // Weights that are whole, and that the sort key keeps as they are when
    // the character stands beside itself: a sort key shortens the weights of
    // neighbours that begin alike where their first byte allows it.
    std::vector<std::uint8_t> single[256];
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto unit = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
        const char16_t twice[2] = {unit, unit};
        single[byte] = PrimaryLevel(collator, &unit, 1);
        std::vector<std::uint8_t> doubled = single[byte];
        doubled.insert(doubled.end(), single[byte].begin(), single[byte].end());
        alone[byte] = single[byte].size() <= std::size(Collator::Weights{}.primary) &&
                      PrimaryLevel(collator, twice, 2) == doubled;
    }
    // Digits weighed in the order of their values.
    for (unsigned digit = '1'; digit <= '9'; ++digit) {
        if (!(single[digit - 1] < single[digit])) {
            for (unsigned d = '0'; d <= '9'; ++d)
                alone[d] = false;
            break;
        }
    }

    // The contractions and context rules: those of the root collation, and
    // those the collation's tailoring adds, or else all of them listed.
    std::bitset<256> goneOnInto;
    bool read = false;
    if (root == RootContractions::Known) {
        UCollator* rootCollator = ucol_open("", &status);
        UVersionInfo version{};
        if (U_SUCCESS(status))
            ucol_getVersion(rootCollator, version);
        ucol_close(rootCollator);
        if (U_SUCCESS(status) && std::equal(std::begin(version), std::end(version), std::begin(kKnownRootVersion))) {
            for (const unsigned char byte : kKnownRootGoneOnInto)
                goneOnInto.set(byte);
            USet* tailored = ucol_getTailoredSet(collator, &status);
            read = U_SUCCESS(status) && AddGoneOnInto(tailored, goneOnInto);
            uset_close(tailored);
        }
        status = U_ZERO_ERROR;
    }
    if (!read) {
        goneOnInto.reset();
        USet* contractions = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator, contractions, nullptr, true, &status);
        read = U_SUCCESS(status) && AddGoneOnInto(contractions, goneOnInto);
        uset_close(contractions);
    }
    if (!read)
        return {};
    return alone & ~goneOnInto;
}

void AppendSortKeyWith(SortKeyFunction getSortKey, const UCollator* collator, std::u16string_view text,
                       std::string& out)
{
    const std::size_t start = out.size();
    std::size_t room = text.size() * 2 + 16;
    for (;;) {
        out.resize(start + room);
        const int32_t needed = getSortKey(collator, text.data(), static_cast<int32_t>(text.size()),
                                          reinterpret_cast<uint8_t*>(out.data() + start), static_cast<int32_t>(room));
        if (needed <= 0) {
            // No key: the closing zero byte alone, so that a comparison
            // stops here instead of running on into the next key.
            out.resize(start);
            out.push_back('\0');
            return;
        }
        if (needed <= static_cast<int32_t>(room)) {
            // The length counts the key's closing zero byte.
            out.resize(start + static_cast<std::size_t>(needed));
            return;
        }
        room = static_cast<std::size_t>(needed);
    }
}

}  // namespace detail

void Collator::AppendSortKey(std::string_view text, std::string& out) const
{
    detail::AppendSortKeyWith(&ucol_getSortKey, collator_, Cp1252ToUtf16(text), out);
}

}  // namespace wagenuhr
