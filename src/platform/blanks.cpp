// Blanks and values without them, in Windows-1252 and in UTF-8.
#include "blanks.h"

#include "cp1252.h"

namespace wagenuhr {
namespace {

constexpr std::string_view kNoBreakSpaceUtf8 = "\xC2\xA0";

bool IsBlankByte(char c)
{
    return IsBlank(Cp1252ToUnicode(static_cast<unsigned char>(c)));
}

// An ASCII blank: the same byte in both encodings.
bool IsAsciiBlank(char c)
{
    return static_cast<unsigned char>(c) < 0x80 && IsBlankByte(c);
}

}  // namespace

bool IsBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0;
}

std::string_view Trimmed(std::string_view cp1252)
{
    while (!cp1252.empty() && IsBlankByte(cp1252.front()))
        cp1252.remove_prefix(1);
    while (!cp1252.empty() && IsBlankByte(cp1252.back()))
        cp1252.remove_suffix(1);
    return cp1252;
}

std::string_view TrimmedUtf8(std::string_view utf8)
{
    // The no-break space is two bytes; neither can be part of another
    // character where the two stand together at either end.
    for (;;) {
        if (!utf8.empty() && IsAsciiBlank(utf8.front()))
            utf8.remove_prefix(1);
        else if (utf8.starts_with(kNoBreakSpaceUtf8))
            utf8.remove_prefix(kNoBreakSpaceUtf8.size());
        else
            break;
    }
    for (;;) {
        if (!utf8.empty() && IsAsciiBlank(utf8.back()))
            utf8.remove_suffix(1);
        else if (utf8.ends_with(kNoBreakSpaceUtf8))
            utf8.remove_suffix(kNoBreakSpaceUtf8.size());
        else
            break;
    }
    return utf8;
}

}  // namespace wagenuhr
