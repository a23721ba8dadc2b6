// The autostart switch turned on and off: the entry in the user's autostart
// folder (XDG Autostart) that starts the program with "auto" at every login.
//
// The packaged program's entry is the file named by its application id; a
// copy in a folder of its own names its entry from the id and its path
// (CopyTag), so that each copy has one of its own. The program marks the
// entries it writes (X-Wagenuhr-Entry=true): those it removes when switched
// off. An entry of that name that it did not write, the user's own copy, it
// only turns off (Hidden=true), keeping its other lines. An entry the
// program wrote for another program is that program's, and stays as it is.
//
// Earlier versions named a copy's entry by the id alone, as the packaged
// program's. Such an entry that starts this copy is the copy's: it counts
// as its switch, and the next switch takes it over; the packaged program
// switched on moves it to the name of the copy it starts. Nothing here
// writes unless the user asks for it.
#pragma once

#include "copy_name.h"

#include "platform/folders.h"

#include <string>

namespace wagenuhr {

// The file name of the autostart entry of `copy`: the id, the copy's tag and
// ".desktop".
std::string AutostartFileName(const ProgramCopy& copy);

// The user's autostart folder: "autostart" in $XDG_CONFIG_HOME, or in
// ~/.config where that is unset, empty or relative.
std::string AutostartFolder(const Environment& env = ProcessEnvironment);

// The program an entry starts at login: the packaged one as
// /usr/bin/FRISTWART, a copy in a folder of its own by its absolute path.
std::string ProgramForAutostart(bool packaged);

// The entry's text: a Desktop Entry that starts `program` with "auto". Raises
// EFCreateError naming `entryPath` where `program` is no absolute path, or
// one that an entry cannot hold (no UTF-8, or with a control character).
std::string AutostartEntryText(const std::string& program, const std::string& entryPath);

// True when the autostart folder `folder` holds an entry of `copy` that is
// not turned off (Hidden=true, X-GNOME-Autostart-enabled=false). Reads the
// folder anew at every call: the desktop's own start-up settings may change
// it meanwhile.
bool AutostartSwitchIsOn(const std::string& folder, const ProgramCopy& copy);

// Writes the entry of `copy` into `folder` (made with its parents, closed to
// other users, where missing), replacing whatever entry of that name was
// there, atomically; a copy's entry of an earlier version goes, or, where
// the packaged program's entry takes its name, moves to the copy's. Raises
// EFCreateError with the entry's path where it cannot be written.
void SwitchAutostartOn(const std::string& folder, const ProgramCopy& copy);

// Removes the entries of `copy` where the program wrote them, and turns them
// off where it did not. Raises EFDeleteError or EFCreateError with the
// entry's path where that fails.
void SwitchAutostartOff(const std::string& folder, const ProgramCopy& copy);

}  // namespace wagenuhr
