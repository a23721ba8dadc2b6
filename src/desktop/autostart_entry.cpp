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

// The Exec value of the entry that starts `program` with "auto".
std::string ExecValue(const std::string& program)
{
    // GLib, and with it GNOME's session, looks whether the program named
    // first in Exec exists before it turns "%%" into "%", and drops an entry
    // whose program it cannot find: a program whose path holds a "%" is
    // started through env, which is found.
    std::string command = ExecArgument(program) + " auto";
    if (program.find('%') != std::string::npos)
        command = "/usr/bin/env " + command;
    return EscapedValue(command);
}

bool Starts(const std::string& text, const std::string& program)
{
    return EntryValue(text, "Exec") == ExecValue(program);
}

// A string value with its escapes undone (EscapedValue's, and "\\s").
std::string UnescapedValue(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return text;
}

// The copy that an entry the program wrote starts, where that is not the
// packaged program: under the packaged program's name, an earlier
// version's entry of that copy.
std::optional<ProgramCopy> CopyStarted(const std::string& text)
{
    const std::optional<std::string_view> exec = EntryValue(text, "Exec");
    if (!WrittenByTheProgram(text) || !exec)
        return std::nullopt;
    const std::optional<std::string> program = ProgramNamedFirst(UnescapedValue(*exec), "%");
    if (!program || *program == ProgramForAutostart(true) || ExecValue(*program) != *exec)
        return std::nullopt;
    return ProgramCopy{false, *program};
}

// True when an entry under the name of `program` is its own: one the user
// wrote, or one the program wrote that starts it.
bool Belongs(const std::string& text, const std::string& program)
{
    return !WrittenByTheProgram(text) || Starts(text, program);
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

// Removes the entry at `path` where the program wrote it, and turns it off
// where it did not.
void TurnOff(const std::string& path, const std::string& text)
{
    if (WrittenByTheProgram(text))
        RemoveEntry(path);
    else if (TurnedOn(text))
        WriteEntry(path, WithEntryValue(text, "Hidden", "true"));
}

// Where the packaged program's entry stands, and an earlier version's of a
// copy.
std::string PlainEntryPath(const std::string& folder)
{
    return folder + "/" + AutostartFileName({true, ""});
}

// The entry an earlier version wrote for `copy` under the packaged
// program's name, where it starts this copy; nothing for the packaged
// program, whose name it is.
std::optional<std::string> EarlierEntry(const std::string& folder, const ProgramCopy& copy)
{
    if (copy.packaged)
        return std::nullopt;
    std::optional<std::string> text = EntryText(PlainEntryPath(folder));
    if (text && !Starts(*text, copy.program))
        return std::nullopt;
    return text;
}

}  // namespace

std::string AutostartFileName(const ProgramCopy& copy)
{
    return std::string(ApplicationId) + CopyTag(copy) + ".desktop";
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
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Wagenuhr\n"
           "Comment=Erinnert bei der Anmeldung an fällige TÜV/HU-Termine\n"
           "Exec=" +
           ExecValue(program) +
           "\n"
           "Icon=" +
           std::string(ApplicationId) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n" +
           kMarkKey + "=true\n";
}

bool AutostartSwitchIsOn(const std::string& folder, const ProgramCopy& copy)
{
    const std::optional<std::string> own = EntryText(folder + "/" + AutostartFileName(copy));
    if (own && Belongs(*own, copy.program) && TurnedOn(*own))
        return true;
    const std::optional<std::string> earlier = EarlierEntry(folder, copy);
    return earlier && TurnedOn(*earlier);
}

void SwitchAutostartOn(const std::string& folder, const ProgramCopy& copy)
{
    const std::string path = folder + "/" + AutostartFileName(copy);
    const std::string text = AutostartEntryText(copy.program, path);
    // The XDG rules make missing folders on the way closed to others.
    if (const int error = MakeFolders(folder, 0700))
        throw EFCreateError::CannotCreate(path, error);
    // A copy's entry of an earlier version stands where the packaged
    // program's goes: it moves, as it is, to that copy's own name, unless
    // the copy has an entry there already.
    if (const std::optional<std::string> earlier = EntryText(path); copy.packaged && earlier) {
        if (const std::optional<ProgramCopy> other = CopyStarted(*earlier)) {
            const std::string own = folder + "/" + AutostartFileName(*other);
            if (!EntryText(own))
                WriteEntry(own, *earlier);
        }
    }
    WriteEntry(path, text);
    // The new entry takes over from an earlier one, which would start the
    // copy a second time.
    if (const std::optional<std::string> earlier = EarlierEntry(folder, copy))
        TurnOff(PlainEntryPath(folder), *earlier);
}

void SwitchAutostartOff(const std::string& folder, const ProgramCopy& copy)
{
    const std::string path = folder + "/" + AutostartFileName(copy);
    if (const std::optional<std::string> text = EntryText(path); text && Belongs(*text, copy.program))
        TurnOff(path, *text);
    if (const std::optional<std::string> earlier = EarlierEntry(folder, copy))
        TurnOff(PlainEntryPath(folder), *earlier);
}

}  // namespace wagenuhr
