// Code points written as UTF-8, by ICU.
#include "utf8.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace wagenuhr {

void AppendUtf8(std::string& out, char32_t c)
{
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool error = false;
    // U8_MAX_LENGTH bytes hold any code point; U8_APPEND sets error instead of writing one that is
    // not encodable.
    U8_APPEND(bytes, length, U8_MAX_LENGTH, c, error);
    if (!error)
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::string Utf8Of(char32_t c)
{
    std::string utf8;
    // Empty for a surrogate or a value beyond U+10FFFF.
    AppendUtf8(utf8, c);
    return utf8;
}

}  // namespace wagenuhr
