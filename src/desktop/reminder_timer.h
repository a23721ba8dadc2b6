// The daily reminder switched on and off: the systemd user timer that runs
// the program with "erinnern" every morning, enabled for this user as
// `systemctl --user enable` does it, by a link in the folder
// timers.target.wants of the user's unit folder.
//
// The packaged program's timer and service are the package's, in
// /usr/lib/systemd/user. A copy in a folder of its own writes units into the
// user's unit folder that run it by its path, named from the id and its
// path (CopyTag), so that each copy has a reminder of its own, and marked
// as the program's (a comment line "# X-Wagenuhr-Unit=true"): those it
// removes when switched off. A unit of those names that the program did not
// write is the user's and stays as it is.
//
// Earlier versions gave a copy's units the packaged program's names. Such
// units that run this copy are the copy's: they count as its switch, and
// the next switch takes them over. The packaged program switched on moves
// them to the names of the copy they run, so that its own units are the
// ones systemd loads under its names and the copy keeps its reminder.
// Nothing here writes unless the user asks for it.
#pragma once

#include "copy_name.h"

#include "platform/folders.h"

#include <string>
#include <vector>

namespace wagenuhr {

// "de.wagenuhr.Wagenuhr-erinnern.timer" and ".service": the application id
// with "-erinnern", and for a copy its tag after that.
std::string ReminderTimerName(const ProgramCopy& copy);
std::string ReminderServiceName(const ProgramCopy& copy);

// Where the package puts its units.
inline constexpr char PackagedUnitFolder[] = "/usr/lib/systemd/user";

// The user's unit folder: "systemd/user" in $XDG_CONFIG_HOME, or in
// ~/.config where that is unset, empty or relative.
std::string UserUnitFolder(const Environment& env = ProcessEnvironment);

// The link whose presence switches the reminder of `copy` on.
std::string ReminderLinkPath(const std::string& unitFolder, const ProgramCopy& copy);

// The service's text: a oneshot service that runs `program` with
// "erinnern", its path written by systemd's rules. With `marked`, the text
// of a copy's unit: it begins with the program's mark, and names no manual
// page, which only the package installs. Raises EFCreateError naming
// `servicePath` where no command line can name `program` (UnitCommandLine).
std::string ReminderServiceText(const std::string& program, const std::string& servicePath, bool marked);
// The timer's text: every day in the morning, a day missed caught up.
std::string ReminderTimerText(bool marked);

// True when the link of `copy` is there and the units it enables are the
// ones of `copy`. Reads the folder anew at every call: `systemctl --user
// disable` may remove the link meanwhile.
bool ReminderIsOn(const std::string& unitFolder, const ProgramCopy& copy);

// Switches the reminder of `copy` on: for the packaged program the link to
// the package's timer; for a copy its own units (replaced atomically where
// they are the program's, left as they are where they are the user's) and
// the link to its timer. Folders are made with their parents, closed to
// other users, where missing. Returns the timers of an earlier version it
// took away, for the service manager to stop. Raises EFCreateError with the
// path of the file or link that cannot be written, EFDeleteError with that
// of a unit of the program's that cannot be removed.
std::vector<std::string> SwitchReminderOn(const std::string& unitFolder, const ProgramCopy& copy);

// Removes the link and the program's own units of `copy`. Returns the
// timers of an earlier version it took away. Raises EFDeleteError with the
// path where that fails.
std::vector<std::string> SwitchReminderOff(const std::string& unitFolder, const ProgramCopy& copy);

}  // namespace wagenuhr
