// Integers to text and back, as the register writes and reads them.
#include "integer.h"

#include "errors.h"

#include <charconv>
#include <system_error>

namespace wagenuhr {
std::optional<std::int32_t> TryStrToInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;

    // The rest is digits, all of them, with no further sign; the magnitude
    // may reach 2^31 for the most negative value.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
    std::uint64_t magnitude = 0;
    const char* const end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data() + i, end, magnitude, base);
    if (error != std::errc() || last != end || magnitude > kLimit || (!negative && magnitude == kLimit))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t StrToInt(std::string_view text)
{
    if (auto value = TryStrToInt(text))
        return *value;
    throw EConvertError::InvalidInteger(text);
}

}  // namespace wagenuhr
