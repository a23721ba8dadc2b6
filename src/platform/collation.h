// The user's locale collation, ignoring letter case.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

    // <0, 0 or >0 as `a` sorts before, with or after `b`.
    int Compare(std::string_view a, std::string_view b) const;

    // The first 16 bytes of ICU's binary sort key of `text`, zero after the
    // key's end: an abbreviated key. Where the abbreviated keys of two texts
    // differ, comparing them byte by byte gives the order of Compare(), so a
    // sort makes each text's abbreviated key once and runs the collation only
    // where two of them are alike. All zero where ICU cannot make the key,
    // which sorts before every other text.
    using AbbreviatedKey = std::array<std::uint8_t, 16>;
    AbbreviatedKey Abbreviate(std::string_view text) const;

private:
    UCollator* collator_ = nullptr;
};

}  // namespace wagenuhr
