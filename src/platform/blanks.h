// Blanks, the padding around a value in a file that a person or another
// program wrote, and values without it.
#pragma once

#include <string_view>

namespace wagenuhr {

// A blank: a space, a Tab, a line end (CR or LF) or the no-break space
// (U+00A0).
bool IsBlank(char32_t c);

// Windows-1252 text, as the register holds it, without the blanks at either
// end.
std::string_view Trimmed(std::string_view cp1252);

// UTF-8 text, as a Desktop Entry file holds it, without the blanks at either
// end.
std::string_view TrimmedUtf8(std::string_view utf8);

}  // namespace wagenuhr
