// The characters of a text file's bytes.
#include "text_decoding.h"

#include "platform/cp1252.h"
#include "platform/utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

namespace wagenuhr {

// Reads one code point with ICU's U8_NEXT, which moves `at` past the sequence and gives a negative
// value for ill-formed bytes; the length is clamped so the int32_t index ICU takes cannot
// overflow.
char32_t NextUtf8(std::string_view text, std::size_t& i)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The texts read are bounded far below what an int32_t counts.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
    auto at = static_cast<std::int32_t>(i);
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    i = static_cast<std::size_t>(at);
    // A negative ICU result becomes kIllFormed; `i` has already moved past the bad bytes, so a
    // caller looping on `i` moves on.
    return c < 0 ? kIllFormed : static_cast<char32_t>(c);
}

bool IsWellFormedUtf8(std::string_view text)
{
    // Empty text is well-formed; the scan stops at the first ill-formed sequence.
    for (std::size_t i = 0; i < text.size();) {
        if (NextUtf8(text, i) == kIllFormed)
            return false;
    }
    return true;
}

std::string FieldAsUtf8(std::string_view field)
{
    bool multiByte = false;
    bool illFormed = false;
    // The first pass notes whether any sequence is ill-formed and whether any is a well-formed
    // character of several bytes; plain ASCII with one stray byte above 0x7F is ill-formed without
    // any such character, so it is read as Windows-1252.
    for (std::size_t i = 0; i < field.size();) {
        const std::size_t at = i;
        if (NextUtf8(field, i) == kIllFormed)
            illFormed = true;
        else if (i - at > 1)
            multiByte = true;
    }
    if (!illFormed)
        return std::string(field);
    if (!multiByte)
        return Cp1252ToUtf8(field);
    std::string utf8;
    for (std::size_t i = 0; i < field.size();) {
        const std::size_t at = i;
        // In a mixed field, each ill-formed sequence (as far as NextUtf8 skips it) becomes one
        // U+FFFD, written EF BF BD, while well-formed sequences are copied byte for byte.
        utf8 += NextUtf8(field, i) == kIllFormed ? std::string_view("\xEF\xBF\xBD") : field.substr(at, i - at);
    }
    return utf8;
}

std::optional<std::string> Utf16WithBomToUtf8(std::string_view bytes)
{
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    // An odd byte count cannot be made of whole 16-bit units.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    };
    std::string utf8;
    utf8.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A lead unit followed by a trail unit joins into one supplementary code point, and both
        // are consumed; a lone lead or trail, a lead in the last unit included, rejects the whole
        // text.
        if (U16_IS_LEAD(c) && i + 2 < bytes.size() && U16_IS_TRAIL(unit(i + 2))) {
            c = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, unit(i + 2)));
            i += 2;
        } else if (U16_IS_SURROGATE(c)) {
            return std::nullopt;
        }
        if (c < 0x80)
            utf8 += static_cast<char>(c);
        else
            utf8 += Utf8Of(c);
    }
    return utf8;
}

bool IsControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0);
}

std::optional<std::string> RegisterText(std::string_view field, char32_t& bad)
{
    std::string cell;
    cell.reserve(field.size());
    for (std::size_t i = 0; i < field.size();) {
        char32_t c = NextUtf8(field, i);
        // CR LF counts as one line break, so a field "a", CR, LF, "b" becomes "a b" with a single
        // blank.
        if (c == '\r' && i < field.size() && field[i] == '\n')
            ++i;
        if (c == '\r' || c == '\n' || c == '\v' || c == '\f')
            c = ' ';
        const std::optional<unsigned char> byte = c == kIllFormed ? std::nullopt : UnicodeToCp1252(c);
        if (!byte || IsControl(c)) {
            // Ill-formed bytes are reported as U+FFFD, since kIllFormed is no character.
            bad = c == kIllFormed ? U'\uFFFD' : c;
            return std::nullopt;
        }
        cell += static_cast<char>(*byte);
    }
    return cell;
}

}  // namespace wagenuhr
