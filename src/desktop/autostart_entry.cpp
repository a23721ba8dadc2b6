// The autostart entry written, read and removed in the user's autostart folder.
#include "autostart_entry.h"

#include "register/application.h"

#include "desktop/desktop_entry.h"
#include "platform/errors.h"
#include "platform/safe_save.h"
#include "platform/text_lines.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace wagenuhr {

namespace {

constexpr char kMarkKey[] = "X-Wagenuhr-Entry";

// The entry's text; nothing where there is no entry or it cannot be read.
std::optional<std::string> EntryText(const std::string& path)
{
    if (!FileExists(path))
        return std::nullopt;
    try {
        return ReadTextLines(path).text;
    } catch (const EFOpenError&) {
        // A desktop that cannot read the entry cannot start it either.
        return std::nullopt;
    }
}

bool WrittenByTheProgram(const std::string& text)
{
    return IsTrue(EntryValue(text, kMarkKey));
}

bool TurnedOn(const std::string& text)
{
    return HasEntryGroup(text) && !IsTrue(EntryValue(text, "Hidden")) &&
           !IsFalse(EntryValue(text, "X-GNOME-Autostart-enabled"));
}

bool IsLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Replaces the entry at `path` with `text`, atomically, as the register is
// saved. A symbolic link there (to a menu entry, say) is replaced by a file
// of its own rather than written through: the entry belongs to the
// autostart folder alone.
void WriteEntry(const std::string& path, const std::string& text)
{
    if (IsLink(path) && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw EFCreateError::CannotCreate(path, errno);
    FileReplacement writer(path);
    writer.Write(text);
    writer.Commit();
}

void RemoveEntry(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw EFDeleteError::CannotDelete(path, errno);
}

}  // namespace

std::string AutostartFileName()
{
    return std::string(ApplicationId) + ".desktop";
}

std::string AutostartFolder(const Environment& env)
{
    return XdgBaseFolder("XDG_CONFIG_HOME", ".config", env) + "/autostart";
}

std::string ProgramForAutostart(bool packaged)
{
    return packaged ? "/usr/bin/FRISTWART" : ExecutablePath();
}

std::string AutostartEntryText(const std::string& program, const std::string& entryPath)
{
    if (!program.starts_with('/'))
        throw EFCreateError::CannotCreate(entryPath, ENOENT);
    // The values of a Desktop Entry are UTF-8, and most control characters
    // have no escape in them.
    if (!FitsStringValue(program))
        throw EFCreateError::CannotCreate(entryPath, EILSEQ);
    // GLib, and with it GNOME's session, looks whether the program named
    // first in Exec exists before it turns "%%" into "%", and drops an entry
    // whose program it cannot find: a program whose path holds a "%" is
    // started through env, which is found.
    std::string command = ExecArgument(program) + " auto";
    if (program.find('%') != std::string::npos)
        command = "/usr/bin/env " + command;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Wagenuhr\n"
           "Comment=Erinnert bei der Anmeldung an fällige TÜV/HU-Termine\n"
           "Exec=" +
           EscapedValue(command) +
           "\n"
           "Icon=" +
           std::string(ApplicationId) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n" +
           kMarkKey + "=true\n";
}

bool AutostartSwitchIsOn(const std::string& folder)
{
    const std::optional<std::string> own = EntryText(folder + "/" + AutostartFileName());
    return own && TurnedOn(*own);
}

void SwitchAutostartOn(const std::string& folder, const std::string& program)
{
    const std::string path = folder + "/" + AutostartFileName();
    const std::string text = AutostartEntryText(program, path);
    // The XDG rules make missing folders on the way closed to others.
    if (const int error = MakeFolders(folder, 0700))
        throw EFCreateError::CannotCreate(path, error);
    WriteEntry(path, text);
}

void SwitchAutostartOff(const std::string& folder)
{
    const std::string path = folder + "/" + AutostartFileName();
    if (const std::optional<std::string> text = EntryText(path)) {
        if (WrittenByTheProgram(*text))
            RemoveEntry(path);
        else if (TurnedOn(*text))
            WriteEntry(path, WithEntryValue(*text, "Hidden", "true"));
    }
}

}  // namespace wagenuhr
