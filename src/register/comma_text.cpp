// Comma text: a table row written as one line of the data file and read back.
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

namespace {

// Reads the values of one line into `sink`, at most `limit` of them. The
// sink is told where each value begins, is given its bytes as runs of the
// line (and a double quote for each doubled one), may be told to drop the
// last byte of an unclosed quoted value, and is told where the value ends.
template <class Sink>
void ReadCommaValues(std::string_view line, std::size_t limit, Sink& sink)
{
    const auto nul = line.find('\0');
    if (nul != std::string_view::npos)
        line = line.substr(0, nul);

    // Each value but the last ends at a comma.
    std::size_t count = 0;
    std::size_t p = 0;
    const std::size_t end = line.size();
    auto skipBlanks = [&] {
        while (p < end && IsBlankOrControl(line[p]))
            ++p;
    };

    skipBlanks();
    while (p < end && count < limit) {
        ++count;
        sink.Begin(p);
        if (line[p] == '"') {
            ++p;
            bool closed = false;
            bool any = false;
            while (p < end) {
                const std::size_t quote = std::min(line.find('"', p), end);
                sink.Append(p, quote - p);
                any = any || quote > p;
                p = quote;
                if (p == end)
                    break;
                if (p + 1 < end && line[p + 1] == '"') {
                    sink.Quote();
                    any = true;
                    p += 2;
                    continue;
                }
                ++p;
                closed = true;
                break;
            }
            // An unclosed quote runs to the end of the line, less the line's
            // last character.
            if (!closed && any)
                sink.DropLast();
        } else {
            const std::size_t start = p;
            while (p < end && !EndsBareValue(line[p]))
                ++p;
            sink.Append(start, p - start);
        }
        sink.End();

        skipBlanks();
        if (p < end && line[p] == ',') {
            if (p + 1 == end && count < limit) {
                ++count;
                sink.Begin(p + 1);
                sink.End();
            }
            ++p;
            skipBlanks();
        }
    }
}

// Collects the values as strings of their own.
struct StringValues {
    std::string_view line;
    std::vector<std::string> values;
    void Begin(std::size_t) { values.emplace_back(); }
    void Append(std::size_t from, std::size_t length) { values.back().append(line.substr(from, length)); }
    void Quote() { values.back() += '"'; }
    void DropLast() { values.back().pop_back(); }
    void End() {}
};

// Collects the values as views into the line, each value's bytes moved
// together in place: a value is never longer than the bytes it was read
// from, and it is written where they began.
struct InPlaceValues {
    char* line;
    std::vector<std::string_view>& values;
    std::size_t start = 0;
    std::size_t length = 0;
    void Begin(std::size_t at)
    {
        start = at;
        length = 0;
    }
    void Append(std::size_t from, std::size_t count)
    {
        std::memmove(line + start + length, line + from, count);
        length += count;
    }
    void Quote() { line[start + length++] = '"'; }
    void DropLast() { --length; }
    void End() { values.emplace_back(line + start, length); }
};

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view line, std::size_t limit)
{
    StringValues sink{line, {}};
    sink.values.reserve(std::min(limit, static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1));
    ReadCommaValues(line, limit, sink);
    return std::move(sink.values);
}

void SplitCommaTextInPlace(char* line, std::size_t size, std::size_t limit, std::vector<std::string_view>& values)
{
    values.clear();
    InPlaceValues sink{line, values};
    ReadCommaValues(std::string_view(line, size), limit, sink);
}

}  // namespace wagenuhr
