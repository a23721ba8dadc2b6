// Desktop Entry files: Exec quoting, string values, and keys read and set.
#include "desktop_entry.h"

#include "platform/blanks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unicode/utf8.h>
#include <vector>

namespace wagenuhr {
namespace {

constexpr std::string_view kEntryGroup = "[Desktop Entry]";

// Characters that stand for themselves in an Exec argument: no reserved
// character, no field code, nothing outside ASCII.
bool StandsForItself(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/-_.+,:@=").find(c) != std::string_view::npos;
}

// The lines of a file's text, split at each line feed; a carriage return
// before it stays with its line.
std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool IsGroupHeader(std::string_view line)
{
    line = TrimmedUtf8(line);
    return line.starts_with('[') && line.ends_with(']');
}

// The key of a line "key=value" (blanks around "=" do not count); nothing
// for other lines.
std::optional<std::string_view> KeyOf(std::string_view line)
{
    if (TrimmedUtf8(line).starts_with('#'))
        return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return TrimmedUtf8(line.substr(0, equals));
}

// Runs `each` on every line of the group [Desktop Entry], with its index.
template <class F>
void ForEntryLines(const std::vector<std::string_view>& lines, F&& each)
{
    bool inGroup = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsGroupHeader(lines[i]))
            inGroup = TrimmedUtf8(lines[i]) == kEntryGroup;
        else if (inGroup)
            each(i, lines[i]);
    }
}

}  // namespace

std::string ExecArgument(std::string_view argument)
{
    std::string quoted;
    const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), StandsForItself);
    if (!plain)
        quoted += '"';
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    if (!plain)
        quoted += '"';
    return quoted;
}

std::string EscapedValue(std::string_view value)
{
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool FitsStringValue(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    if (static_cast<std::size_t>(length) != text.size())
        return false;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // Ill-formed UTF-8, and the control characters (C0, DEL, C1) that
        // have no escape.
        if (c < 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0))
            return false;
    }
    return true;
}

std::optional<std::string_view> EntryValue(std::string_view text, std::string_view key)
{
    std::optional<std::string_view> value;
    ForEntryLines(LinesOf(text), [&](std::size_t, std::string_view line) {
        if (KeyOf(line) == key)
            value = TrimmedUtf8(line.substr(line.find('=') + 1));
    });
    return value;
}

bool HasEntryGroup(std::string_view text)
{
    const auto lines = LinesOf(text);
    return std::any_of(lines.begin(), lines.end(),
                       [](std::string_view line) { return IsGroupHeader(line) && TrimmedUtf8(line) == kEntryGroup; });
}

bool IsTrue(std::optional<std::string_view> value)
{
    return value == "true" || value == "1";
}

bool IsFalse(std::optional<std::string_view> value)
{
    return value == "false" || value == "0";
}

std::string WithEntryValue(std::string_view text, std::string_view key, std::string_view value)
{
    const std::string line = std::string(key) + "=" + std::string(value);
    std::vector<std::string_view> lines = LinesOf(text);
    bool replaced = false;
    ForEntryLines(lines, [&](std::size_t i, std::string_view current) {
        if (KeyOf(current) == key) {
            lines[i] = line;
            replaced = true;
        }
    });
    std::string result;
    bool inserted = replaced;
    for (std::string_view current : lines) {
        result.append(current);
        result += '\n';
        if (!inserted && IsGroupHeader(current) && TrimmedUtf8(current) == kEntryGroup) {
            result += line;
            result += '\n';
            inserted = true;
        }
    }
    if (!inserted)
        result += std::string(kEntryGroup) + "\n" + line + "\n";
    return result;
}

}  // namespace wagenuhr
