// Whose switches these are: the packaged program, or one copy of the
// program in a folder of its own, and the element of a name that tells
// copies apart.
//
// Copies in two folders of one user keep an autostart entry and a reminder
// each: the files of a copy carry a hash of its program's path in their
// names, as its window's name on the session bus carries one of its
// register's path. The packaged program is one for every user and goes by
// the application id alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {

struct ProgramCopy {
    bool packaged = false;
    // The absolute path of the program: /usr/bin/FRISTWART for the packaged one.
    std::string program;
};

// This program: PackagedBuild(), and the program its autostart entry and
// its reminder start (ProgramForAutostart).
ProgramCopy ThisProgram();

// The 64-bit FNV-1a hash of `path` as 16 lower-case hex digits: the same
// for a path in every build and on every machine.
std::string PathHash(std::string_view path);

// What the names of a copy's files add to the packaged program's: "-" and
// the hash of its program's path; nothing for the packaged program.
std::string CopyTag(const ProgramCopy& copy);

// The program that a command line the program wrote runs: its first
// argument, or the one after /usr/bin/env, a quoted one with its backslash
// escapes undone, and each character of `doubled` that stands twice taken
// once. Nothing where a quote is not closed. A guess that the caller checks
// by writing the command line anew.
std::optional<std::string> ProgramNamedFirst(std::string_view line, std::string_view doubled);

}  // namespace wagenuhr
