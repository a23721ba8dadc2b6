// Comma text: a table row written as one line of the data file and read back.
#include "comma_text.h"

#include <algorithm>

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

std::vector<std::string> SplitCommaText(std::string_view line, std::size_t limit)
{
    const auto nul = line.find('\0');
    if (nul != std::string_view::npos)
        line = line.substr(0, nul);

    // Each value but the last ends at a comma.
    std::vector<std::string> values;
    values.reserve(std::min(limit, static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1));
    std::size_t p = 0;
    const std::size_t end = line.size();
    auto skipBlanks = [&] {
        while (p < end && IsBlankOrControl(line[p]))
            ++p;
    };

    skipBlanks();
    while (p < end && values.size() < limit) {
        std::string& value = values.emplace_back();
        if (line[p] == '"') {
            ++p;
            bool closed = false;
            while (p < end) {
                const std::size_t quote = std::min(line.find('"', p), end);
                value.append(line.substr(p, quote - p));
                p = quote;
                if (p == end)
                    break;
                if (p + 1 < end && line[p + 1] == '"') {
                    value += '"';
                    p += 2;
                    continue;
                }
                ++p;
                closed = true;
                break;
            }
            // An unclosed quote runs to the end of the line, less the line's
            // last character.
            if (!closed && !value.empty())
                value.pop_back();
        } else {
            const std::size_t start = p;
            while (p < end && !EndsBareValue(line[p]))
                ++p;
            value.assign(line.substr(start, p - start));
        }

        skipBlanks();
        if (p < end && line[p] == ',') {
            if (p + 1 == end && values.size() < limit)
                values.emplace_back();
            ++p;
            skipBlanks();
        }
    }
    return values;
}

}  // namespace wagenuhr
