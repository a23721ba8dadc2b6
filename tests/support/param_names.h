// Readable names for parameterised cases whose parameter is a text or a
// number: GoogleTest takes only letters, digits and "_" in a case's name, so
// every other byte is spelt out ("-12" becomes "minus_12", "" becomes
// "empty", "\xE4" becomes "xE4"). Two texts that come to the same name make
// GoogleTest stop with the name twice, so a table cannot lose a case to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr::test {

inline std::string ByteName(unsigned char byte)
{
    switch (byte) {
    case ' ': return "blank";
    case '\t': return "tab";
    case '\r': return "CR";
    case '\n': return "LF";
    case '\0': return "NUL";
    case '+': return "plus";
    case '-': return "minus";
    case '$': return "dollar";
    case '/': return "slash";
    case '\\': return "backslash";
    case '.': return "dot";
    case ',': return "comma";
    case '"': return "quote";
    case '\'': return "apostrophe";
    case '@': return "at";
    default: break;
    }
    const char* digits = "0123456789ABCDEF";
    return std::string("x") + digits[byte >> 4] + digits[byte & 0xF];
}

inline bool IsNameCharacter(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Runs of letters, digits and "_" stay as they are; each other unit becomes a
// word of its own (`spell`), joined by "_".
template <typename Text, typename Spell>
std::string JoinedName(const Text& text, Spell spell)
{
    if (text.empty())
        return "empty";
    std::string name;
    bool inWord = false;
    for (const auto unit : text) {
        const bool letter = IsNameCharacter(static_cast<char32_t>(unit));
        if (!name.empty() && !(letter && inWord))
            name += '_';
        if (letter)
            name += static_cast<char>(unit);
        else
            name += spell(unit);
        inWord = letter;
    }
    return name;
}

inline std::string TextName(std::string_view text)
{
    return JoinedName(text, [](char c) { return ByteName(static_cast<unsigned char>(c)); });
}

// A UTF-16 text: units beyond ASCII as "u" and their four hex digits.
inline std::string TextName(std::u16string_view text)
{
    return JoinedName(text, [](char16_t unit) {
        if (unit < 0x80)
            return ByteName(static_cast<unsigned char>(unit));
        const char* digits = "0123456789ABCDEF";
        std::string name = "u";
        for (int shift = 12; shift >= 0; shift -= 4)
            name += digits[(unit >> shift) & 0xF];
        return name;
    });
}

inline std::string NumberName(std::int64_t number)
{
    return number < 0 ? "minus_" + std::to_string(0 - static_cast<std::uint64_t>(number)) : std::to_string(number);
}

// Cells of a row, "__" between them (no cell's name holds two "_" in a row
// that it did not have itself); "none" for no cells at all.
inline std::string CellsName(const std::vector<std::string>& cells)
{
    if (cells.empty())
        return "none";
    std::string name;
    for (const std::string& cell : cells)
        name += (name.empty() ? "" : "__") + TextName(cell);
    return name;
}

}  // namespace wagenuhr::test
