#include "comma_text.h"

#include <algorithm>
#include <cstring>

namespace wagenuhr {
namespace {

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// A bare value ends at a blank, a control character or a comma.
bool EndsBareValue(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == ',';
}

}  // namespace

bool CommaCellNeedsQuotes(std::string_view cell)
{
    for (char c : cell) {
        if (IsBlankOrControl(c) || c == '"' || c == ',')
            return true;
    }
    return false;
}

std::size_t SplitCommaTextInto(std::string_view line, std::size_t limit, bool emptyAsBlank, char* bytes,
                               std::uint32_t* ends)
{
    const auto nul = line.find('\0');
    if (nul != std::string_view::npos)
        line = line.substr(0, nul);

    std::size_t count = 0;
    char* out = bytes;
    auto endValue = [&] {
        if (emptyAsBlank && out == (count == 0 ? bytes : bytes + ends[count - 1]))
            *out++ = ' ';
        ends[count++] = static_cast<std::uint32_t>(out - bytes);
    };
    auto copy = [&](std::size_t from, std::size_t to) {
        std::memcpy(out, line.data() + from, to - from);
        out += to - from;
    };
    std::size_t p = 0;
    const std::size_t end = line.size();
    auto skipBlanks = [&] {
        while (p < end && IsBlankOrControl(line[p]))
            ++p;
    };

    skipBlanks();
    while (p < end && count < limit) {
        if (line[p] == '"') {
            ++p;
            char* const value = out;
            bool closed = false;
            while (p < end) {
                const std::size_t quote = std::min(line.find('"', p), end);
                copy(p, quote);
                p = quote;
                if (p == end)
                    break;
                if (p + 1 < end && line[p + 1] == '"') {
                    *out++ = '"';
                    p += 2;
                    continue;
                }
                ++p;
                closed = true;
                break;
            }
            // An unclosed quote runs to the end of the line, less the line's
            // last character.
            if (!closed && out != value)
                --out;
        } else {
            const std::size_t start = p;
            while (p < end && !EndsBareValue(line[p]))
                ++p;
            copy(start, p);
        }
        endValue();

        skipBlanks();
        if (p < end && line[p] == ',') {
            if (p + 1 == end && count < limit)
                endValue();
            ++p;
            skipBlanks();
        }
    }
    return count;
}

}  // namespace wagenuhr
