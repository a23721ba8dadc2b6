// The autostart entry: its Exec line as a desktop reads it, and the switch on disk.
#include "desktop/autostart_entry.h"

#include "platform/errors.h"
#include "platform/syserror.h"

#include "../support/child_process.h"
#include "../support/key_value.h"
#include "../support/scoped_env.h"
#include "../support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace wagenuhr {
namespace {

using test::ListDir;
using test::ReadBytes;
using test::ValueOf;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// The arguments of an Exec value as a desktop reads them, by the rules of
// the Desktop Entry Specification, written out here on their own: first the
// string value's escapes, then "%%", then the arguments split at blanks, a
// quoted one with `"`, `` ` ``, `$` and `\` escaped by a backslash.
std::vector<std::string> ExecArguments(const std::string& value)
{
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const char next = value[++i];
        unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        if (std::string_view("sntr\\").find(next) == std::string_view::npos)
            ADD_FAILURE() << "unknown escape \\" << next << " in " << value;
    }
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (c == '%') {
            if (i + 1 == unescaped.size() || unescaped[i + 1] != '%')
                ADD_FAILURE() << "a lone % in " << value;
            current += '%';
            ++i;
            inArgument = true;
        } else if (c == ' ') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            inArgument = true;
            for (++i; i < unescaped.size() && unescaped[i] != '"'; ++i) {
                if (unescaped[i] == '\\') {
                    const char next = i + 1 < unescaped.size() ? unescaped[i + 1] : '\0';
                    if (std::string_view("\"`$\\").find(next) == std::string_view::npos)
                        ADD_FAILURE() << "a backslash before " << next << " in quotes in " << value;
                    ++i;
                } else if (unescaped[i] == '`' || unescaped[i] == '$') {
                    ADD_FAILURE() << "an unescaped " << unescaped[i] << " in quotes in " << value;
                }
                if (unescaped[i] == '%') {
                    if (i + 1 == unescaped.size() || unescaped[i + 1] != '%')
                        ADD_FAILURE() << "a lone % in " << value;
                    ++i;
                }
                current += unescaped[i];
            }
            if (i == unescaped.size())
                ADD_FAILURE() << "an open quote in " << value;
        } else {
            if (std::string_view("\t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
                ADD_FAILURE() << "a reserved character " << c << " outside quotes in " << value;
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

bool HaveTool(const char* name)
{
    return std::system(("command -v " + std::string(name) + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns its exit status and what it printed.
std::pair<int, std::string> RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {-1, ""};
    char chunk[512];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A path in single quotes for the shell.
std::string ShellQuoted(const std::string& path)
{
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct FolderName {
    const char* name;
    std::string folder;
};

class EntryForFolder : public testing::TestWithParam<FolderName> {};

// The entry starts the program in a folder of any name with "auto": valid
// for desktop-file-validate, read back to the program's path by the rules,
// and started so by GLib's launcher (gio), where these tools are there.
TEST_P(EntryForFolder, StartsTheProgramWithAuto)
{
    TempDir dir;
    const std::string folder = dir.File(GetParam().folder);
    fs::create_directories(folder);
    const std::string program = folder + "/FRISTWART";
    const std::string started = dir.File("started");
    WriteBytes(program, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$*\" > " + ShellQuoted(started) + "\n");
    fs::permissions(program, fs::perms(0755));

    const std::string autostart = dir.File("config/autostart");
    SwitchAutostartOn(autostart, program);
    const std::string entry = autostart + "/de.wagenuhr.Wagenuhr.desktop";
    const std::string text = ReadBytes(entry);
    EXPECT_TRUE(AutostartSwitchIsOn(autostart));
    // GLib looks for the first program of Exec before it reads "%%": a path
    // with "%" goes through env.
    std::vector<std::string> expected = {program, "auto"};
    if (program.find('%') != std::string::npos)
        expected.insert(expected.begin(), "/usr/bin/env");
    EXPECT_EQ(ExecArguments(ValueOf(text, "Exec")), expected) << ValueOf(text, "Exec");
    EXPECT_EQ(ValueOf(text, "Icon"), "de.wagenuhr.Wagenuhr");
    EXPECT_EQ(ValueOf(text, "Type"), "Application");
    EXPECT_EQ(ValueOf(text, "X-Wagenuhr-Entry"), "true");
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));

    if (HaveTool("desktop-file-validate")) {
        const auto [status, output] = RunCommand("desktop-file-validate " + ShellQuoted(entry));
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
    }
    if (HaveTool("gio")) {
        const auto [status, output] = RunCommand("gio launch " + ShellQuoted(entry));
        EXPECT_EQ(status, 0) << output;
        for (int i = 0; i < 100 && !fs::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ReadBytes(started), program + "|auto");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, EntryForFolder,
    testing::Values(FolderName{"Plain", "Wagenuhr"}, FolderName{"Blanks", "Meine Programme/Wagen uhr"},
                    FolderName{"Dollar", "Geld $HOME"}, FolderName{"Quotes", "Zitat \"x\" 'y'"},
                    FolderName{"Backtick", "`date`"}, FolderName{"Backslash", "back\\slash\\"},
                    FolderName{"Percent", "100% sicher %f %%"}, FolderName{"Umlauts", "Müller & Söhne (alt)"},
                    FolderName{"Shell", "a;b|c>d<e*f?g#h~i"}, FolderName{"Tab", "mit\tTab"},
                    FolderName{"LineBreak", "zwei\nZeilen"},
                    FolderName{"All", "\"$`\\% \\\" `$\\\\%%"}),
    [](const testing::TestParamInfo<FolderName>& p) { return std::string(p.param.name); });

TEST(AutostartEntry, PackagedProgramIsStartedFromUsrBin)
{
    EXPECT_EQ(ProgramForAutostart(true), "/usr/bin/FRISTWART");
    EXPECT_EQ(ProgramForAutostart(false), fs::read_symlink("/proc/self/exe").string());
    const std::string text = AutostartEntryText("/usr/bin/FRISTWART", "/x/de.wagenuhr.Wagenuhr.desktop");
    EXPECT_EQ(ValueOf(text, "Exec"), "/usr/bin/FRISTWART auto");
}

TEST(AutostartEntry, FolderFollowsTheXdgRules)
{
    EXPECT_EQ(AutostartFolder(test::EnvironmentOf({{"HOME", "/home/anna"}})), "/home/anna/.config/autostart");
    EXPECT_EQ(AutostartFolder(test::EnvironmentOf({{"HOME", "/home/anna"}, {"XDG_CONFIG_HOME", ""}})),
              "/home/anna/.config/autostart");
    EXPECT_EQ(AutostartFolder(test::EnvironmentOf({{"HOME", "/home/anna"}, {"XDG_CONFIG_HOME", "conf"}})),
              "/home/anna/.config/autostart");
    EXPECT_EQ(AutostartFolder(test::EnvironmentOf({{"HOME", "/home/anna"}, {"XDG_CONFIG_HOME", "/etc/anna/"}})),
              "/etc/anna/autostart");
    EXPECT_EQ(AutostartFileName(), "de.wagenuhr.Wagenuhr.desktop");
}

// A path that is no UTF-8, or holds a control character without an escape,
// cannot stand in an entry: nothing is written.
TEST(AutostartEntry, PathThatAnEntryCannotHoldIsRefused)
{
    TempDir dir;
    const std::string autostart = dir.File("autostart");
    for (const std::string& program : {std::string("/M\xFCller/FRISTWART"), std::string("/a\x01/FRISTWART"),
                                      std::string("FRISTWART"), std::string()}) {
        EXPECT_THROW(SwitchAutostartOn(autostart, program), EFCreateError) << program;
        EXPECT_FALSE(fs::exists(autostart + "/de.wagenuhr.Wagenuhr.desktop"));
    }
}

struct StateCase {
    const char* name;
    std::map<std::string, std::string> files;  // in the autostart folder
    bool on;
};

const std::string kOwn = "[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=/opt/W/FRISTWART auto\n"
                         "X-Wagenuhr-Entry=true\n";
const std::string kUsers = "[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=FRISTWART\nIcon=x\n";

class AutostartSwitchState : public testing::TestWithParam<StateCase> {};

TEST_P(AutostartSwitchState, IsReadFromTheAutostartFolder)
{
    TempDir dir;
    for (const auto& [name, text] : GetParam().files)
        WriteBytes(dir.File(name), text);
    const std::string before = ListDir(dir.Path());
    EXPECT_EQ(AutostartSwitchIsOn(dir.Path().string()), GetParam().on);
    EXPECT_EQ(ListDir(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AutostartSwitchState,
    testing::Values(
        StateCase{"Empty", {}, false}, StateCase{"Own", {{"de.wagenuhr.Wagenuhr.desktop", kOwn}}, true},
        StateCase{"OwnHidden", {{"de.wagenuhr.Wagenuhr.desktop", kOwn + "Hidden=true\n"}}, false},
        StateCase{"OwnHiddenWithBlanks", {{"de.wagenuhr.Wagenuhr.desktop", kOwn + "Hidden = true\n"}}, false},
        StateCase{"OwnNotHidden", {{"de.wagenuhr.Wagenuhr.desktop", kOwn + "Hidden=false\n"}}, true},
        StateCase{"GnomeOff", {{"de.wagenuhr.Wagenuhr.desktop", kOwn + "X-GNOME-Autostart-enabled=false\n"}}, false},
        StateCase{"GnomeOn", {{"de.wagenuhr.Wagenuhr.desktop", kOwn + "X-GNOME-Autostart-enabled=true\n"}}, true},
        StateCase{"HiddenInAnotherGroup",
                  {{"de.wagenuhr.Wagenuhr.desktop", kOwn + "[Desktop Action x]\nHidden=true\n"}},
                  true},
        StateCase{"UsersCopy", {{"de.wagenuhr.Wagenuhr.desktop", kUsers}}, true},
        StateCase{"NoEntryGroup", {{"de.wagenuhr.Wagenuhr.desktop", "Exec=FRISTWART auto\n"}}, false},
        StateCase{"OtherName", {{"wagenuhr.desktop", kOwn}, {"FRISTWART.desktop", kOwn}}, false}),
    [](const testing::TestParamInfo<StateCase>& p) { return std::string(p.param.name); });

TEST(AutostartSwitch, EntryThatCannotBeReadIsOff)
{
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms(0755));
    WriteBytes(dir.File("de.wagenuhr.Wagenuhr.desktop"), kOwn);
    fs::permissions(dir.File("de.wagenuhr.Wagenuhr.desktop"), fs::perms(0));
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 100;
        return AutostartSwitchIsOn(dir.Path().string()) ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
}

TEST(AutostartSwitch, SwitchedOffRemovesTheProgramsOwnEntry)
{
    TempDir dir;
    const std::string folder = dir.Path().string();
    WriteBytes(dir.File("de.wagenuhr.Wagenuhr.desktop"), kOwn);
    WriteBytes(dir.File("anderes.desktop"), kOwn);
    SwitchAutostartOff(folder);
    EXPECT_FALSE(AutostartSwitchIsOn(folder));
    EXPECT_EQ(ListDir(dir.Path()), "anderes.desktop\n");
    // Off stays off: nothing to do the second time.
    SwitchAutostartOff(folder);
    EXPECT_EQ(ListDir(dir.Path()), "anderes.desktop\n");
}

// The user's own copy is turned off, not removed: Hidden=true goes in, every
// other line and the file's mode stay.
TEST(AutostartSwitch, SwitchedOffTurnsTheUsersCopyOff)
{
    TempDir dir;
    const std::string folder = dir.Path().string();
    const std::string entry = dir.File("de.wagenuhr.Wagenuhr.desktop");
    const std::string users = "# mine\n[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=FRISTWART\n"
                              "X-GNOME-Autostart-enabled=true\nHidden=false\n\n[Desktop Action a]\nName=A\n";
    WriteBytes(entry, users);
    fs::permissions(entry, fs::perms(0600));
    SwitchAutostartOff(folder);
    EXPECT_FALSE(AutostartSwitchIsOn(folder));
    EXPECT_EQ(ReadBytes(entry), "# mine\n[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=FRISTWART\n"
                                "X-GNOME-Autostart-enabled=true\nHidden=true\n\n[Desktop Action a]\nName=A\n");
    EXPECT_EQ(fs::status(entry).permissions(), fs::perms(0600));
    EXPECT_EQ(ListDir(dir.Path()), "de.wagenuhr.Wagenuhr.desktop\n");
}

// A link in the autostart folder (to a menu entry, say) is replaced by an
// entry of its own; what it named stays as it was.
TEST(AutostartSwitch, LinkIsReplacedNotWrittenThrough)
{
    TempDir dir;
    const std::string folder = dir.File("autostart");
    fs::create_directory(folder);
    const std::string menu = dir.File("menu.desktop");
    WriteBytes(menu, kUsers);
    const std::string entry = folder + "/de.wagenuhr.Wagenuhr.desktop";
    fs::create_symlink(menu, entry);
    ASSERT_TRUE(AutostartSwitchIsOn(folder));
    SwitchAutostartOff(folder);
    EXPECT_FALSE(AutostartSwitchIsOn(folder));
    EXPECT_FALSE(fs::is_symlink(entry));
    EXPECT_EQ(ReadBytes(entry), "[Desktop Entry]\nHidden=true\nType=Application\nName=Wagenuhr\nExec=FRISTWART\nIcon=x\n");
    EXPECT_EQ(ReadBytes(menu), kUsers);

    fs::remove(entry);
    fs::create_symlink(menu, entry);
    SwitchAutostartOn(folder, "/opt/W/FRISTWART");
    EXPECT_FALSE(fs::is_symlink(entry));
    EXPECT_EQ(ValueOf(ReadBytes(entry), "X-Wagenuhr-Entry"), "true");
    EXPECT_EQ(ReadBytes(menu), kUsers);
}

// Switched on, the program's entry replaces whatever stood under its name,
// a copy turned off included. The folder is made where missing, closed to
// others.
TEST(AutostartSwitch, SwitchedOnWritesTheOneEntry)
{
    TempDir dir;
    const std::string folder = dir.File("config/autostart");
    const mode_t umaskBefore = ::umask(022);
    SwitchAutostartOn(folder, "/opt/W/FRISTWART");
    ::umask(umaskBefore);
    EXPECT_EQ(fs::status(dir.File("config")).permissions(), fs::perms(0700));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
    EXPECT_EQ(ListDir(folder), "de.wagenuhr.Wagenuhr.desktop\n");

    WriteBytes(folder + "/de.wagenuhr.Wagenuhr.desktop", kUsers + "Hidden=true\n");
    ASSERT_FALSE(AutostartSwitchIsOn(folder));
    SwitchAutostartOn(folder, "/opt/W/FRISTWART");
    EXPECT_EQ(ListDir(folder), "de.wagenuhr.Wagenuhr.desktop\n");
    const std::string text = ReadBytes(folder + "/de.wagenuhr.Wagenuhr.desktop");
    EXPECT_EQ(ValueOf(text, "Exec"), "/opt/W/FRISTWART auto");
    EXPECT_EQ(ValueOf(text, "Hidden"), "<none>");
    EXPECT_TRUE(AutostartSwitchIsOn(folder));
}

// Where the folder takes no change, the switch reports the entry's path and
// the system's reason, and the state is as it was.
TEST(AutostartSwitch, FailureIsReportedWithThePath)
{
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms(0755));
    const std::string empty = dir.File("leer");
    const std::string withEntry = dir.File("voll");
    fs::create_directory(empty);
    fs::create_directory(withEntry);
    WriteBytes(withEntry + "/de.wagenuhr.Wagenuhr.desktop", kOwn);
    for (const auto& folder : {empty, withEntry})
        fs::permissions(folder, fs::perms(0555));
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 100;
        const std::string denied = SysErrorMessage(EACCES);
        try {
            SwitchAutostartOn(empty, "/opt/W/FRISTWART");
            return 1;
        } catch (const EFCreateError& e) {
            if (std::string(e.what()) !=
                "Datei \"" + empty + "/de.wagenuhr.Wagenuhr.desktop\" kann nicht erstellt werden. " + denied)
                return 2;
        }
        try {
            SwitchAutostartOff(withEntry);
            return 3;
        } catch (const EFDeleteError& e) {
            if (std::string(e.what()) !=
                "Datei \"" + withEntry + "/de.wagenuhr.Wagenuhr.desktop\" kann nicht gelöscht werden. " + denied)
                return 4;
        }
        return AutostartSwitchIsOn(empty) || !AutostartSwitchIsOn(withEntry) ? 5 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ListDir(empty), "");

    // A folder that cannot be made.
    WriteBytes(dir.File("datei"), "x");
    try {
        SwitchAutostartOn(dir.File("datei/autostart"), "/opt/W/FRISTWART");
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei \"" + dir.File("datei/autostart/de.wagenuhr.Wagenuhr.desktop") +
                                             "\" kann nicht erstellt werden. " + SysErrorMessage(ENOTDIR));
    }
}

}  // namespace
}  // namespace wagenuhr
