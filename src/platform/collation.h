// The user's locale collation, ignoring letter case.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace wagenuhr {

// The locale that governs collation: LC_ALL, else LC_COLLATE, else LANG, as
// an ICU locale name ("de_DE"); "" for the C and POSIX locales and when none
// is set.
std::string UserCollationLocale();

// Compares Windows-1252 texts by the rules of a locale, ignoring case
// (secondary strength: accents count, letter case does not). For the C and
// POSIX locales the root collation applies, not code-point order.
class Collator {
public:
    // The collator for the user's locale.
    Collator();
    // The collator for an ICU locale name; "" is the root collation.
    explicit Collator(const std::string& locale);
    ~Collator();
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    // A collator of the same rules, for another thread to compare with at
    // the same time as this one.
    std::unique_ptr<Collator> Clone() const;

    // <0, 0 or >0 as `a` sorts before, with or after `b`.
    int Compare(std::string_view a, std::string_view b) const;

    // The same for texts already in UTF-16.
    int CompareUtf16(std::u16string_view a, std::u16string_view b) const;

    // The primary weights of each Windows-1252 character taken on its own:
    // the bytes of the primary level of its sort key,
    // ignorable characters having none (a character with more than eight
    // gets its first eight). Laid end to end for the characters of two
    // texts, they order the texts as the collation's primary level does,
    // wherever they differ. A guide to the order only, good for most texts:
    // contractions and context rules are not in it. Made on the first call
    // (by one thread, should several ask at once) and kept for the
    // collator's life.
    struct Weights {
        std::uint8_t count = 0;
        std::uint8_t primary[8] = {};
    };
    const std::vector<Weights>& PrimaryWeights() const;

    // The Windows-1252 characters whose PrimaryWeights() hold wherever they
    // stand: no contraction or context rule of the collation goes on into
    // them from the character before, their weights are whole (no more than
    // eight bytes) and stand unchanged beside each other, and digits keep
    // their order without being read as numbers. Where every character of
    // two texts, up to one past the point where their weights laid end to
    // end first differ, is one of these, that difference is the collation's
    // order of the texts. A contraction may begin with one of them ("c" of
    // the Czech "ch"); it cannot go on into one. None at all where the
    // collation reads digits as numbers. Made anew on each call: some tenths
    // of a millisecond, and some milliseconds where the collation's root is
    // not the one whose contractions are known.
    std::bitset<256> CharactersWeighedAlone() const;

    // Appends the binary sort key of `text` to `out`, ended by a zero byte.
    // Comparing keys with strcmp() gives the order of Compare(). Should ICU
    // fail to make the key, the key is that zero byte alone, which sorts
    // first.
    void AppendSortKey(std::string_view text, std::string& out) const;

private:
    explicit Collator(UCollator* collator) : collator_(collator) {}

    UCollator* collator_ = nullptr;
    mutable std::once_flag primaryWeightsMade_;
    mutable std::vector<Weights> primaryWeights_;
};

namespace detail {

// ucol_getSortKey's signature, so that a test can stand in for ICU.
using SortKeyFunction = int32_t (*)(const UCollator*, const char16_t*, int32_t, uint8_t*, int32_t);

// Collator::CharactersWeighedAlone for `collator`. The contractions and
// context rules are those of the root collation where it is the one whose
// contractions are known, with those the tailoring adds (`Known`), or else
// found by listing all of the collation's, which costs ICU some milliseconds
// (`Listed`, as for an unknown root).
enum class RootContractions { Known, Listed };
std::bitset<256> CharactersWeighedAloneBy(const UCollator* collator, RootContractions root);

// Collator::AppendSortKey with `getSortKey` in place of ucol_getSortKey.
void AppendSortKeyWith(SortKeyFunction getSortKey, const UCollator* collator, std::u16string_view text,
                       std::string& out);

}  // namespace detail

}  // namespace wagenuhr
