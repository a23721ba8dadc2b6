#include "reminder_timer.h"

#include "register/application.h"

#include "platform/errors.h"
#include "platform/safe_save.h"
#include "platform/text_lines.h"
#include "desktop/unit_file.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace wagenuhr {

namespace {

constexpr char kMarkLine[] = "# X-Wagenuhr-Unit=true\n";

std::string Mark(bool marked)
{
    return marked ? kMarkLine : "";
}

bool IsThere(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// True when the file at `path` is one the program wrote.
bool WrittenByTheProgram(const std::string& path)
{
    if (!FileExists(path))
        return false;
    try {
        const TextLines file = ReadTextLines(path);
        for (const std::string_view line : file.lines)
            if (std::string(line) + "\n" == kMarkLine)
                return true;
    } catch (const EFOpenError&) {
    }
    return false;
}

void Remove(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw EFDeleteError::CannotDelete(path, errno);
}

void RemoveOwnUnit(const std::string& path)
{
    if (WrittenByTheProgram(path))
        Remove(path);
}

// Writes the program's unit at `path`, unless a unit there is the user's.
void WriteOwnUnit(const std::string& path, const std::string& text)
{
    if (IsThere(path) && !WrittenByTheProgram(path))
        return;
    FileReplacement writer(path);
    writer.Write(text);
    writer.Commit();
}

// Points the link at `path` to `target`, replacing a link there at once: a
// new link beside it takes its name.
void PlaceLink(const std::string& path, const std::string& target)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    if (const int error = MakeFolders(folder, 0700))
        throw EFCreateError::CannotCreate(path, error);
    const std::string temporary = folder + "/.wagenuhr-link-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0)
        throw EFCreateError::CannotCreate(path, errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw EFCreateError::CannotCreate(path, error);
    }
}

}  // namespace

std::string ReminderTimerName()
{
    return std::string(ApplicationId) + "-erinnern.timer";
}

std::string ReminderServiceName()
{
    return std::string(ApplicationId) + "-erinnern.service";
}

std::string UserUnitFolder(const Environment& env)
{
    return XdgBaseFolder("XDG_CONFIG_HOME", ".config", env) + "/systemd/user";
}

std::string ReminderLinkPath(const std::string& unitFolder)
{
    return unitFolder + "/timers.target.wants/" + ReminderTimerName();
}

std::string ReminderServiceText(const std::string& program, const std::string& servicePath, bool marked)
{
    const std::optional<std::string> command = UnitCommandLine(program, {"erinnern"});
    if (!command)
        throw EFCreateError::CannotCreate(servicePath, program.starts_with('/') ? EILSEQ : ENOENT);
    return Mark(marked) +
           "[Unit]\n"
           "Description=Wagenuhr: an fällige TÜV/HU-Termine erinnern\n"
           "Documentation=man:FRISTWART(1)\n"
           "\n"
           "[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           *command +
           "\n"
           "# The reminder waits for a click on its notification as long as it is\n"
           "# shown, for days if need be: no time limit ends the start.\n"
           "TimeoutStartSec=infinity\n"
           "# The window that a click opens outlives the reminder: when the reminder\n"
           "# ends, only its own process is stopped, not the window it started.\n"
           "KillMode=process\n";
}

std::string ReminderTimerText(bool marked)
{
    return Mark(marked) +
           "[Unit]\n"
           "Description=Wagenuhr: täglich an fällige TÜV/HU-Termine erinnern\n"
           "Documentation=man:FRISTWART(1)\n"
           "\n"
           "[Timer]\n"
           "# In the morning, when people sit at their desks; a day missed while the\n"
           "# machine slept or was off is caught up at the next start.\n"
           "OnCalendar=*-*-* 09:00\n"
           "Persistent=true\n"
           "RandomizedDelaySec=10min\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

bool ReminderIsOn(const std::string& unitFolder)
{
    return IsThere(ReminderLinkPath(unitFolder));
}

void SwitchReminderOn(const std::string& unitFolder, bool packaged, const std::string& program)
{
    const std::string service = unitFolder + "/" + ReminderServiceName();
    const std::string timer = unitFolder + "/" + ReminderTimerName();
    if (packaged) {
        // Units of a copy switched on before would stand in front of the package's.
        RemoveOwnUnit(timer);
        RemoveOwnUnit(service);
        PlaceLink(ReminderLinkPath(unitFolder), std::string(PackagedUnitFolder) + "/" + ReminderTimerName());
        return;
    }
    const std::string serviceText = ReminderServiceText(program, service, true);
    // The XDG rules make missing folders on the way closed to others.
    if (const int error = MakeFolders(unitFolder, 0700))
        throw EFCreateError::CannotCreate(service, error);
    WriteOwnUnit(service, serviceText);
    WriteOwnUnit(timer, ReminderTimerText(true));
    PlaceLink(ReminderLinkPath(unitFolder), timer);
}

void SwitchReminderOff(const std::string& unitFolder)
{
    Remove(ReminderLinkPath(unitFolder));
    RemoveOwnUnit(unitFolder + "/" + ReminderTimerName());
    RemoveOwnUnit(unitFolder + "/" + ReminderServiceName());
}

}  // namespace wagenuhr
