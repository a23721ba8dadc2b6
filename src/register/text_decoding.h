// The characters of a text file's bytes: UTF-8 read code point by code point,
// and Windows-1252 and UTF-16 turned into UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {

// What NextUtf8 gives where the bytes are no well-formed UTF-8.
inline constexpr char32_t kIllFormed = static_cast<char32_t>(-1);

// The code point of UTF-8 text at `i`, moving `i` past it; kIllFormed where
// the bytes are ill-formed (then `i` moves past them).
char32_t NextUtf8(std::string_view text, std::size_t& i);

bool IsWellFormedUtf8(std::string_view text);

// A control character that has no place in a cell: C0 but Tab, DEL, and C1
// (which is what the five bytes Windows-1252 leaves undefined stand for).
bool IsControl(char32_t c);

// A cell (UTF-8) as a cell of the register, Windows-1252; a line break inside
// it becomes a blank, as the data file keeps one line per row. Nothing when a
// character cannot be held, or is a control character; `bad` is then that
// character.
std::optional<std::string> RegisterText(std::string_view field, char32_t& bad);

// A field of a file that may hold UTF-8 and Windows-1252 side by side, as
// UTF-8: the field as it is where it is well-formed UTF-8, else read as
// Windows-1252. A field that holds both, characters of several bytes in UTF-8
// beside bytes that are no UTF-8, is in doubt: its UTF-8 is kept and each of
// the other bytes becomes U+FFFD, so that it is never read as either.
std::string FieldAsUtf8(std::string_view field);

// Text in UTF-16 after its byte order mark (FF FE little-endian, FE FF
// big-endian) as UTF-8; nothing when `bytes` starts with neither or is no
// well-formed UTF-16.
std::optional<std::string> Utf16WithBomToUtf8(std::string_view bytes);

}  // namespace wagenuhr
