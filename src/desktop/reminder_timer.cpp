// The daily reminder's systemd user timer and service, written and removed.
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

// The manual page is the package's: systemd looks up what a unit names
// there, and a copy's unit naming a page that is not installed fails
// `systemd-analyze verify`.
std::string Documentation(bool marked)
{
    return marked ? "" : "Documentation=man:FRISTWART(1)\n";
}

const ProgramCopy kPackaged{true, ""};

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

// The command line of the service at `path`; nothing where it has none or
// cannot be read.
std::optional<std::string> ExecStartOf(const std::string& path)
{
    constexpr std::string_view key = "ExecStart=";
    if (!FileExists(path))
        return std::nullopt;
    try {
        const TextLines file = ReadTextLines(path);
        for (const std::string_view line : file.lines)
            if (line.starts_with(key))
                return std::string(line.substr(key.size()));
    } catch (const EFOpenError&) {
    }
    return std::nullopt;
}

// True when the service at `path` runs `program` with "erinnern" as the
// program writes it.
bool Runs(const std::string& path, const std::string& program)
{
    const std::optional<std::string> command = UnitCommandLine(program, {"erinnern"});
    return command && ExecStartOf(path) == command;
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
    // What stands there is replaced only when it is a link or a file.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode))
        throw EFCreateError::NotRegularFile(path);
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

// True when the units under the packaged program's names are a copy's of
// an earlier version; with `program`, that copy's.
bool EarlierCopysUnits(const std::string& unitFolder, const std::string* program = nullptr)
{
    const std::string service = unitFolder + "/" + ReminderServiceName(kPackaged);
    if (!WrittenByTheProgram(service) && !WrittenByTheProgram(unitFolder + "/" + ReminderTimerName(kPackaged)))
        return false;
    return !program || Runs(service, *program);
}

// Removes the link and the program's units under the packaged program's
// names.
void RemoveEarlierUnits(const std::string& unitFolder)
{
    Remove(ReminderLinkPath(unitFolder, kPackaged));
    RemoveOwnUnit(unitFolder + "/" + ReminderTimerName(kPackaged));
    RemoveOwnUnit(unitFolder + "/" + ReminderServiceName(kPackaged));
}

// The copy whose units an earlier version wrote under the packaged
// program's names, read from the service's command line.
std::optional<ProgramCopy> EarlierCopy(const std::string& unitFolder)
{
    const std::string service = unitFolder + "/" + ReminderServiceName(kPackaged);
    const std::optional<std::string> command = ExecStartOf(service);
    if (!WrittenByTheProgram(service) || !command)
        return std::nullopt;
    const std::optional<std::string> program = ProgramNamedFirst(*command, "%$");
    if (!program || UnitCommandLine(*program, {"erinnern"}) != command)
        return std::nullopt;
    return ProgramCopy{false, *program};
}

// Moves the units of an earlier version's copy from the packaged program's
// names to that copy's own, switched on as they were; systemd starts its
// timer at the next login.
void HandOverEarlierUnits(const std::string& unitFolder)
{
    const std::optional<ProgramCopy> copy = EarlierCopy(unitFolder);
    if (!copy)
        return;
    const std::string service = unitFolder + "/" + ReminderServiceName(*copy);
    const std::string timer = unitFolder + "/" + ReminderTimerName(*copy);
    WriteOwnUnit(service, ReminderServiceText(copy->program, service, true));
    WriteOwnUnit(timer, ReminderTimerText(true));
    if (IsThere(ReminderLinkPath(unitFolder, kPackaged)))
        PlaceLink(ReminderLinkPath(unitFolder, *copy), timer);
}

// Takes away the units of an earlier version of `copy`; the timer it took
// away, if any.
std::vector<std::string> TakeOverEarlierUnits(const std::string& unitFolder, const ProgramCopy& copy)
{
    if (copy.packaged || !EarlierCopysUnits(unitFolder, &copy.program))
        return {};
    RemoveEarlierUnits(unitFolder);
    return {ReminderTimerName(kPackaged)};
}

}  // namespace

std::string ReminderTimerName(const ProgramCopy& copy)
{
    return std::string(ApplicationId) + "-erinnern" + CopyTag(copy) + ".timer";
}

std::string ReminderServiceName(const ProgramCopy& copy)
{
    return std::string(ApplicationId) + "-erinnern" + CopyTag(copy) + ".service";
}

std::string UserUnitFolder(const Environment& env)
{
    return XdgBaseFolder("XDG_CONFIG_HOME", ".config", env) + "/systemd/user";
}

std::string ReminderLinkPath(const std::string& unitFolder, const ProgramCopy& copy)
{
    return unitFolder + "/timers.target.wants/" + ReminderTimerName(copy);
}

std::string ReminderServiceText(const std::string& program, const std::string& servicePath, bool marked)
{
    const std::optional<std::string> command = UnitCommandLine(program, {"erinnern"});
    if (!command)
        throw EFCreateError::CannotCreate(servicePath, program.starts_with('/') ? EILSEQ : ENOENT);
    return Mark(marked) +
           "[Unit]\n"
           "Description=Wagenuhr: an fällige TÜV/HU-Termine erinnern\n" +
           Documentation(marked) +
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
           "Description=Wagenuhr: täglich an fällige TÜV/HU-Termine erinnern\n" +
           Documentation(marked) +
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

bool ReminderIsOn(const std::string& unitFolder, const ProgramCopy& copy)
{
    if (copy.packaged)
        return IsThere(ReminderLinkPath(unitFolder, copy)) && !EarlierCopysUnits(unitFolder);
    const std::string service = unitFolder + "/" + ReminderServiceName(copy);
    // Under the copy's own names a unit the user wrote counts as the copy's.
    if (IsThere(ReminderLinkPath(unitFolder, copy)) && (!WrittenByTheProgram(service) || Runs(service, copy.program)))
        return true;
    return IsThere(ReminderLinkPath(unitFolder, kPackaged)) && EarlierCopysUnits(unitFolder, &copy.program);
}

std::vector<std::string> SwitchReminderOn(const std::string& unitFolder, const ProgramCopy& copy)
{
    const std::string service = unitFolder + "/" + ReminderServiceName(copy);
    const std::string timer = unitFolder + "/" + ReminderTimerName(copy);
    if (copy.packaged) {
        // Units of a copy of an earlier version would stand in front of the
        // package's: they go to that copy's own names.
        HandOverEarlierUnits(unitFolder);
        RemoveOwnUnit(timer);
        RemoveOwnUnit(service);
        PlaceLink(ReminderLinkPath(unitFolder, copy), std::string(PackagedUnitFolder) + "/" + ReminderTimerName(copy));
        return {};
    }
    const std::string serviceText = ReminderServiceText(copy.program, service, true);
    // The XDG rules make missing folders on the way closed to others.
    if (const int error = MakeFolders(unitFolder, 0700))
        throw EFCreateError::CannotCreate(service, error);
    WriteOwnUnit(service, serviceText);
    WriteOwnUnit(timer, ReminderTimerText(true));
    PlaceLink(ReminderLinkPath(unitFolder, copy), timer);
    return TakeOverEarlierUnits(unitFolder, copy);
}

std::vector<std::string> SwitchReminderOff(const std::string& unitFolder, const ProgramCopy& copy)
{
    // The link to an earlier copy's units is that copy's, not the package's.
    if (copy.packaged && EarlierCopysUnits(unitFolder))
        return {};
    Remove(ReminderLinkPath(unitFolder, copy));
    RemoveOwnUnit(unitFolder + "/" + ReminderTimerName(copy));
    RemoveOwnUnit(unitFolder + "/" + ReminderServiceName(copy));
    return TakeOverEarlierUnits(unitFolder, copy);
}

}  // namespace wagenuhr
