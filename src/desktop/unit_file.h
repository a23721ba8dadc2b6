// Command lines in systemd unit files (ExecStart= of a service), written by
// systemd's quoting rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// One argument of a command line: as it stands where it holds only
// characters that mean nothing there, otherwise in double quotes with `\`
// and `"` escaped by a backslash; either way a `%` is written `%%` (a
// specifier otherwise) and a `$` is written `$$` (a variable otherwise).
std::string UnitArgument(std::string_view argument);

// True when systemd takes `path` as a program's path as it stands: an
// absolute path without a quote, backslash or control character, which
// systemd refuses there, and without a `$`, which systemd keeps in the path
// but replaces in the name the program is given.
bool FitsUnitProgram(std::string_view path);

// The command line that runs `program` with `arguments`: the program's path
// first where it fits (in quotes where it holds a blank, a `%` written
// `%%`), otherwise /usr/bin/env with the path as its first argument. Nothing
// where no command line can run it: `program` is no absolute path, no
// UTF-8, holds a control character, or needs env and holds a `=`, which env
// would take for a variable.
std::optional<std::string> UnitCommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace wagenuhr
