// The folders the program finds and makes: the user's home and base folders
// (XDG Base Directory rules), the running program's own file, and a folder
// made with its parents.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace wagenuhr {

// Looks up an environment variable: its value, or null where it is not set.
using Environment = std::function<const char*(const char*)>;

// The process's own environment.
const char* ProcessEnvironment(const char* name);

// The user's home folder, without a trailing "/": $HOME where it is an
// absolute path, otherwise the home folder of the password database; "/"
// where neither names one.
std::string HomeFolder(const Environment& env = ProcessEnvironment);

// A base folder of the XDG rules, without a trailing "/": the value of
// `variable` where it is an absolute path (an unset, empty or relative value
// is to be ignored), otherwise `underHome` in the home folder
// (".local/share" for XDG_DATA_HOME, ".config" for XDG_CONFIG_HOME).
std::string XdgBaseFolder(const char* variable, const char* underHome, const Environment& env = ProcessEnvironment);

// `path` as the user reads it: the home folder at its start written as "~".
std::string PathForDisplay(const std::string& path, const std::string& home);

// The absolute path of the running program's file, from /proc/self/exe; ""
// where that cannot be read.
std::string ExecutablePath();

// Makes the folder `path` with each missing parent, each with `mode` (less
// the umask); folders that are there stay as they are. Returns 0, or the
// errno value of the first folder that could not be made (ENOTDIR where a
// part of the path is no folder).
int MakeFolders(const std::string& path, mode_t mode);

}  // namespace wagenuhr
