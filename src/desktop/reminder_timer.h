// The daily reminder switched on and off: the systemd user timer that runs
// the program with "erinnern" every morning, enabled for this user as
// `systemctl --user enable` does it, by a link in the folder
// timers.target.wants of the user's unit folder.
//
// The packaged program's timer and service are the package's, in
// /usr/lib/systemd/user. A copy in a folder of its own writes units of the
// same names into the user's unit folder that run it by its path, marked as
// the program's (a comment line "# X-Wagenuhr-Unit=true"): those it removes
// when switched off, and a packaged program switched on removes them too,
// so that its own units are the ones systemd loads. A unit of those names
// that the program did not write is the user's and stays as it is. Nothing
// here writes unless the user asks for it.
#pragma once

#include "platform/folders.h"

#include <string>

namespace wagenuhr {

// "de.wagenuhr.Wagenuhr-erinnern.timer" and ".service": the application id
// with "-erinnern".
std::string ReminderTimerName();
std::string ReminderServiceName();

// Where the package puts its units.
inline constexpr char PackagedUnitFolder[] = "/usr/lib/systemd/user";

// The user's unit folder: "systemd/user" in $XDG_CONFIG_HOME, or in
// ~/.config where that is unset, empty or relative.
std::string UserUnitFolder(const Environment& env = ProcessEnvironment);

// The link whose presence switches the reminder on.
std::string ReminderLinkPath(const std::string& unitFolder);

// The service's text: a oneshot service that runs `program` with
// "erinnern", its path written by systemd's rules. With `marked`, it begins
// with the program's mark. Raises EFCreateError naming `servicePath` where
// no command line can name `program` (UnitCommandLine).
std::string ReminderServiceText(const std::string& program, const std::string& servicePath, bool marked);
// The timer's text: every day in the morning, a day missed caught up.
std::string ReminderTimerText(bool marked);

// True when the link is there. Reads the folder anew at every call:
// `systemctl --user disable` may remove it meanwhile.
bool ReminderIsOn(const std::string& unitFolder);

// Switches the reminder on: for the packaged program the link to the
// package's timer; for a copy its own units (replaced atomically where they
// are the program's, left as they are where they are the user's) and the
// link to its timer. Folders are made with their parents, closed to other
// users, where missing. Raises EFCreateError with the path of the file or
// link that cannot be written, EFDeleteError with that of a unit of the
// program's that cannot be removed.
void SwitchReminderOn(const std::string& unitFolder, bool packaged, const std::string& program);

// Removes the link and the program's own units. Raises EFDeleteError with
// the path where that fails.
void SwitchReminderOff(const std::string& unitFolder);

}  // namespace wagenuhr
