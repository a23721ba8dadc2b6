// Command lines quoted by systemd's rules for unit files.
#include "unit_file.h"

#include "desktop_entry.h"

#include <algorithm>

namespace wagenuhr {
namespace {

// Characters that stand for themselves in an argument.
bool StandsForItself(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/-_.+,:@=").find(c) != std::string_view::npos;
}

// True for UTF-8 without a control character.
bool IsPlainUtf8(std::string_view text)
{
    return FitsStringValue(text) && text.find_first_of("\t\n\r") == std::string_view::npos;
}

}  // namespace

std::string UnitArgument(std::string_view argument)
{
    const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), StandsForItself);
    std::string written = plain ? "" : "\"";
    for (const char c : argument) {
        if (c == '\\' || c == '"')
            written += '\\';
        else if (c == '%' || c == '$')
            written += c;
        written += c;
    }
    if (!plain)
        written += '"';
    return written;
}

bool FitsUnitProgram(std::string_view path)
{
    return path.starts_with('/') && IsPlainUtf8(path) && path.find_first_of("\"'\\$") == std::string_view::npos;
}

std::optional<std::string> UnitCommandLine(std::string_view program, const std::vector<std::string>& arguments)
{
    if (!program.starts_with('/') || !IsPlainUtf8(program))
        return std::nullopt;
    std::string line;
    if (FitsUnitProgram(program)) {
        // The path has no `\`, `"` or `$` here: quoting it changes only its `%`.
        line = UnitArgument(program);
    } else {
        if (program.find('=') != std::string_view::npos)
            return std::nullopt;
        line = "/usr/bin/env " + UnitArgument(program);
    }
    for (const std::string& argument : arguments) {
        if (!IsPlainUtf8(argument))
            return std::nullopt;
        line += ' ' + UnitArgument(argument);
    }
    return line;
}

}  // namespace wagenuhr
