// The Windows-1252 code page, in which every text of the register is held.
//
// The mapping is a bijection between the 256 bytes and 256 Unicode code
// points: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the C1 control characters of the same value, so any
// byte string survives the trip to Unicode and back unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {

// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte for a code point, or nothing when the code page
// cannot hold it.
std::optional<unsigned char> UnicodeToCp1252(char32_t codePoint);

// Windows-1252 bytes to UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// Windows-1252 bytes to UTF-16 code units (every byte gives exactly one unit).
std::u16string Cp1252ToUtf16(std::string_view bytes);

// UTF-16 to Windows-1252; nothing when a character cannot be held (or the
// text is not well-formed UTF-16).
std::optional<std::string> Utf16ToCp1252(std::u16string_view text);

}  // namespace wagenuhr
