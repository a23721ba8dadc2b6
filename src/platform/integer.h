// Conversion between integers and their text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wagenuhr {

// The value of a text, or nothing when it is no integer. Accepted are leading
// blanks, an optional "+" or "-", then either decimal digits or hexadecimal
// digits after "$", "x" or "0x" (either case), and nothing after the digits.
// Values outside the 32-bit signed range are no integers.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but raises EConvertError naming the text when it is no
// integer. `text` is Windows-1252 bytes.
std::int32_t StrToInt(std::string_view text);

}  // namespace wagenuhr
