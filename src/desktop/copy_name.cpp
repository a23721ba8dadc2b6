// Whose switches these are, and the hash that tells copies apart.
#include "copy_name.h"

#include "autostart_entry.h"

#include "platform/hash.h"
#include "register/application.h"


namespace wagenuhr {

// Tells copies of the program apart: ThisProgram pairs the build's packaged flag with the program
// its entries start, CopyTag adds a path hash to a copy's file names, and ProgramNamedFirst pulls
// the first program back out of a written command line, which callers confirm by writing it anew.
ProgramCopy ThisProgram()
{
    return {PackagedBuild(), ProgramForAutostart(PackagedBuild())};
}

std::string PathHash(std::string_view path)
{
    return Fnv1a64().Add(path).Hex();
}

std::string CopyTag(const ProgramCopy& copy)
{
    return copy.packaged ? "" : "-" + PathHash(copy.program);
}

std::optional<std::string> ProgramNamedFirst(std::string_view line, std::string_view doubled)
{
    if (line.starts_with("/usr/bin/env "))
        line.remove_prefix(std::string_view("/usr/bin/env ").size());
    const bool quoted = line.starts_with('"');
    std::string program;
    for (std::size_t i = quoted ? 1 : 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted ? c == '"' : c == ' ')
            return program;
        if (quoted && c == '\\' && i + 1 < line.size())
            c = line[++i];
        else if (doubled.find(c) != std::string_view::npos && i + 1 < line.size() && line[i + 1] == c)
            ++i;
        program += c;
    }
    // A quote left open gives nothing rather than a partial program.
    if (quoted)
        return std::nullopt;
    return program;
}

}  // namespace wagenuhr
