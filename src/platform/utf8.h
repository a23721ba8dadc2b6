// Code points written as UTF-8.
#pragma once

#include <string>

namespace wagenuhr {

// Appends the code point `c` as UTF-8 (ICU's U8_APPEND); a value that is no
// code point (a surrogate, or beyond U+10FFFF) appends nothing.
void AppendUtf8(std::string& out, char32_t c);

// The code point `c` as UTF-8.
std::string Utf8Of(char32_t c);

}  // namespace wagenuhr
