// Whose switches these are, and the hash that tells copies apart.
#include "copy_name.h"

#include "autostart_entry.h"

#include "register/application.h"

#include <cstdint>
#include <cstdio>

namespace wagenuhr {

ProgramCopy ThisProgram()
{
    return {PackagedBuild(), ProgramForAutostart(PackagedBuild())};
}

std::string PathHash(std::string_view path)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string CopyTag(const ProgramCopy& copy)
{
    return copy.packaged ? "" : "-" + PathHash(copy.program);
}

}  // namespace wagenuhr
