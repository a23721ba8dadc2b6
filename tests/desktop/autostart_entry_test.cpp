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

const ProgramCopy kPackaged{true, "/usr/bin/FRISTWART"};
const ProgramCopy kW{false, "/opt/W/FRISTWART"};
const ProgramCopy kV{false, "/opt/V/FRISTWART"};
const std::string kPlainName = "de.wagenuhr.Wagenuhr.desktop";
// The hash of the path is the same in every version: a copy finds its entry again.
const std::string kWName = "de.wagenuhr.Wagenuhr-860a389c33bab80c.desktop";
const std::string kVName = "de.wagenuhr.Wagenuhr-" + PathHash(kV.program) + ".desktop";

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
    const ProgramCopy copy{false, program};
    SwitchAutostartOn(autostart, copy);
    const std::string entry = autostart + "/de.wagenuhr.Wagenuhr-" + PathHash(program) + ".desktop";
    const std::string text = ReadBytes(entry);
    EXPECT_TRUE(AutostartSwitchIsOn(autostart, copy));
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
}

// The packaged program's entry is named by the id alone, a copy's by the id
// and the hash of its path.
TEST(AutostartEntry, NameTellsTheCopy)
{
    EXPECT_EQ(AutostartFileName(kPackaged), kPlainName);
    EXPECT_EQ(AutostartFileName(kW), kWName);
    EXPECT_NE(AutostartFileName(kV), kWName);
}

// A path that is no UTF-8, or holds a control character without an escape,
// cannot stand in an entry: nothing is written.
TEST(AutostartEntry, PathThatAnEntryCannotHoldIsRefused)
{
    TempDir dir;
    const std::string autostart = dir.File("autostart");
    for (const std::string& program : {std::string("/M\xFCller/FRISTWART"), std::string("/a\x01/FRISTWART"),
                                      std::string("FRISTWART"), std::string()}) {
        EXPECT_THROW(SwitchAutostartOn(autostart, ProgramCopy{false, program}), EFCreateError) << program;
        EXPECT_FALSE(fs::exists(autostart) && !ListDir(autostart).empty()) << ListDir(autostart);
    }
}

struct StateCase {
    const char* name;
    std::map<std::string, std::string> files;  // in the autostart folder
    // Whether the switch is on for the packaged program, the copy in /opt/W
    // and the copy in /opt/V.
    bool packaged;
    bool w;
    bool v;
};

std::string EntryStarting(const std::string& program)
{
    return "[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=" + program + " auto\nX-Wagenuhr-Entry=true\n";
}

const std::string kOwn = EntryStarting("/usr/bin/FRISTWART");
const std::string kOwnW = EntryStarting("/opt/W/FRISTWART");
const std::string kOwnV = EntryStarting("/opt/V/FRISTWART");
const std::string kUsers = "[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=FRISTWART\nIcon=x\n";

class AutostartSwitchState : public testing::TestWithParam<StateCase> {};

TEST_P(AutostartSwitchState, IsReadFromTheAutostartFolder)
{
    TempDir dir;
    for (const auto& [name, text] : GetParam().files)
        WriteBytes(dir.File(name), text);
    const std::string before = ListDir(dir.Path());
    EXPECT_EQ(AutostartSwitchIsOn(dir.Path().string(), kPackaged), GetParam().packaged);
    EXPECT_EQ(AutostartSwitchIsOn(dir.Path().string(), kW), GetParam().w);
    EXPECT_EQ(AutostartSwitchIsOn(dir.Path().string(), kV), GetParam().v);
    EXPECT_EQ(ListDir(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AutostartSwitchState,
    testing::Values(
        StateCase{"Empty", {}, false, false, false},
        StateCase{"Own", {{kPlainName, kOwn}}, true, false, false},
        StateCase{"OwnHidden", {{kPlainName, kOwn + "Hidden=true\n"}}, false, false, false},
        StateCase{"OwnHiddenWithBlanks", {{kPlainName, kOwn + "Hidden = true\n"}}, false, false, false},
        StateCase{"OwnNotHidden", {{kPlainName, kOwn + "Hidden=false\n"}}, true, false, false},
        StateCase{"GnomeOff", {{kPlainName, kOwn + "X-GNOME-Autostart-enabled=false\n"}}, false, false, false},
        StateCase{"GnomeOn", {{kPlainName, kOwn + "X-GNOME-Autostart-enabled=true\n"}}, true, false, false},
        StateCase{"HiddenInAnotherGroup", {{kPlainName, kOwn + "[Desktop Action x]\nHidden=true\n"}}, true, false,
                  false},
        StateCase{"UsersCopy", {{kPlainName, kUsers}}, true, false, false},
        StateCase{"NoEntryGroup", {{kPlainName, "Exec=FRISTWART auto\n"}}, false, false, false},
        StateCase{"OtherName", {{"wagenuhr.desktop", kOwnW}, {"FRISTWART.desktop", kOwn}}, false, false, false},
        // Each copy's own entry is its own switch.
        StateCase{"CopysOwn", {{kWName, kOwnW}}, false, true, false},
        StateCase{"CopysOwnHidden", {{kWName, kOwnW + "Hidden=true\n"}}, false, false, false},
        StateCase{"TwoCopies", {{kWName, kOwnW}, {kVName, kOwnV}}, false, true, true},
        StateCase{"UsersCopyUnderACopysName", {{kWName, kUsers}}, false, true, false},
        // An entry the program wrote for another program under a copy's name.
        StateCase{"OtherProgramUnderACopysName", {{kVName, kOwnW}}, false, false, false},
        // An earlier version's entry of a copy, under the packaged program's
        // name: the copy's it starts, not the package's.
        StateCase{"EarlierCopysEntry", {{kPlainName, kOwnW}}, false, true, false},
        StateCase{"EarlierCopysEntryHidden", {{kPlainName, kOwnW + "Hidden=true\n"}}, false, false, false},
        StateCase{"EarlierEntryStartingTheCopyUnmarked", {{kPlainName, "[Desktop Entry]\nExec=/opt/W/FRISTWART auto\n"}},
                  true, true, false}),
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
        return AutostartSwitchIsOn(dir.Path().string(), kPackaged) ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
}

TEST(AutostartSwitch, SwitchedOffRemovesTheProgramsOwnEntry)
{
    TempDir dir;
    const std::string folder = dir.Path().string();
    WriteBytes(dir.File("de.wagenuhr.Wagenuhr.desktop"), kOwn);
    WriteBytes(dir.File("anderes.desktop"), kOwn);
    SwitchAutostartOff(folder, kPackaged);
    EXPECT_FALSE(AutostartSwitchIsOn(folder, kPackaged));
    EXPECT_EQ(ListDir(dir.Path()), "anderes.desktop\n");
    // Off stays off: nothing to do the second time.
    SwitchAutostartOff(folder, kPackaged);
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
    SwitchAutostartOff(folder, kPackaged);
    EXPECT_FALSE(AutostartSwitchIsOn(folder, kPackaged));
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
    ASSERT_TRUE(AutostartSwitchIsOn(folder, kPackaged));
    SwitchAutostartOff(folder, kPackaged);
    EXPECT_FALSE(AutostartSwitchIsOn(folder, kPackaged));
    EXPECT_FALSE(fs::is_symlink(entry));
    EXPECT_EQ(ReadBytes(entry), "[Desktop Entry]\nHidden=true\nType=Application\nName=Wagenuhr\nExec=FRISTWART\nIcon=x\n");
    EXPECT_EQ(ReadBytes(menu), kUsers);

    fs::remove(entry);
    fs::create_symlink(menu, entry);
    SwitchAutostartOn(folder, kPackaged);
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
    SwitchAutostartOn(folder, kW);
    ::umask(umaskBefore);
    EXPECT_EQ(fs::status(dir.File("config")).permissions(), fs::perms(0700));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
    EXPECT_EQ(ListDir(folder), kWName + "\n");

    WriteBytes(folder + "/" + kWName, kUsers + "Hidden=true\n");
    ASSERT_FALSE(AutostartSwitchIsOn(folder, kW));
    SwitchAutostartOn(folder, kW);
    EXPECT_EQ(ListDir(folder), kWName + "\n");
    const std::string text = ReadBytes(folder + "/" + kWName);
    EXPECT_EQ(ValueOf(text, "Exec"), "/opt/W/FRISTWART auto");
    EXPECT_EQ(ValueOf(text, "Hidden"), "<none>");
    EXPECT_TRUE(AutostartSwitchIsOn(folder, kW));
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
    WriteBytes(withEntry + "/" + kWName, kOwnW);
    for (const auto& folder : {empty, withEntry})
        fs::permissions(folder, fs::perms(0555));
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 100;
        const std::string denied = SysErrorMessage(EACCES);
        try {
            SwitchAutostartOn(empty, kW);
            return 1;
        } catch (const EFCreateError& e) {
            if (std::string(e.what()) != "Datei \"" + empty + "/" + kWName + "\" kann nicht erstellt werden. " + denied)
                return 2;
        }
        try {
            SwitchAutostartOff(withEntry, kW);
            return 3;
        } catch (const EFDeleteError& e) {
            if (std::string(e.what()) != "Datei \"" + withEntry + "/" + kWName + "\" kann nicht gelöscht werden. " + denied)
                return 4;
        }
        return AutostartSwitchIsOn(empty, kW) || !AutostartSwitchIsOn(withEntry, kW) ? 5 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ListDir(empty), "");

    // A folder that cannot be made.
    WriteBytes(dir.File("datei"), "x");
    try {
        SwitchAutostartOn(dir.File("datei/autostart"), kW);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei \"" + dir.File("datei/autostart/" + kWName) +
                                             "\" kann nicht erstellt werden. " + SysErrorMessage(ENOTDIR));
    }
}

// Two copies of one user: each switch writes and removes only its own
// entry, and the other's stays as it was, byte for byte.
TEST(AutostartSwitch, TwoCopiesKeepAnEntryEach)
{
    TempDir dir;
    const std::string folder = dir.File("autostart");
    SwitchAutostartOn(folder, kW);
    const std::string ws = ReadBytes(folder + "/" + kWName);
    ASSERT_FALSE(AutostartSwitchIsOn(folder, kV));
    SwitchAutostartOn(folder, kV);
    EXPECT_TRUE(AutostartSwitchIsOn(folder, kW));
    EXPECT_TRUE(AutostartSwitchIsOn(folder, kV));
    EXPECT_EQ(ReadBytes(folder + "/" + kWName), ws);
    EXPECT_EQ(ValueOf(ReadBytes(folder + "/" + kVName), "Exec"), "/opt/V/FRISTWART auto");
    SwitchAutostartOff(folder, kV);
    EXPECT_TRUE(AutostartSwitchIsOn(folder, kW));
    EXPECT_FALSE(AutostartSwitchIsOn(folder, kV));
    EXPECT_EQ(ListDir(folder), kWName + "\n");
    EXPECT_EQ(ReadBytes(folder + "/" + kWName), ws);
}

struct EarlierCase {
    const char* name;
    std::string entry;  // under the packaged program's name
    bool on;            // switched on, else off
    // What stands under that name afterwards.
    std::string after;
};

class EarlierEntry : public testing::TestWithParam<EarlierCase> {};

// An entry of an earlier version that starts this copy is taken over by
// its switch: on, the copy's own entry takes its place; off, it goes (or,
// the user's, is turned off). One that starts another program stays.
TEST_P(EarlierEntry, IsTakenOverWhereItStartsThisCopy)
{
    TempDir dir;
    const std::string folder = dir.Path().string();
    WriteBytes(dir.File(kPlainName), GetParam().entry);
    if (GetParam().on)
        SwitchAutostartOn(folder, kW);
    else
        SwitchAutostartOff(folder, kW);
    EXPECT_EQ(AutostartSwitchIsOn(folder, kW), GetParam().on);
    EXPECT_EQ(fs::exists(dir.File(kWName)), GetParam().on);
    EXPECT_EQ(fs::exists(dir.File(kPlainName)) ? ReadBytes(dir.File(kPlainName)) : "<no file>", GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EarlierEntry,
    testing::Values(EarlierCase{"OnTakesOver", kOwnW, true, "<no file>"},
                    EarlierCase{"OffRemoves", kOwnW, false, "<no file>"},
                    EarlierCase{"UsersTurnedOff", "[Desktop Entry]\nExec=/opt/W/FRISTWART auto\n", true,
                                "[Desktop Entry]\nHidden=true\nExec=/opt/W/FRISTWART auto\n"},
                    EarlierCase{"AnotherCopysStaysOn", kOwnV, true, kOwnV},
                    EarlierCase{"AnotherCopysStaysOff", kOwnV, false, kOwnV},
                    EarlierCase{"PackagesStays", kOwn, true, kOwn}),
    [](const testing::TestParamInfo<EarlierCase>& p) { return std::string(p.param.name); });

// The packaged program switched on where a copy's entry of an earlier
// version stands under its name: the entry moves, as it was, to the copy's
// own name, unless the copy has one there already.
TEST(AutostartSwitch, PackagedHandsAnEarlierEntryOverToItsCopy)
{
    for (const std::string& folderName : {std::string("W"), std::string("100% \"$x\" `y` \\ ü")}) {
        TempDir dir;
        const std::string folder = dir.Path().string();
        const ProgramCopy copy{false, "/opt/" + folderName + "/FRISTWART"};
        SwitchAutostartOn(folder, copy);
        const std::string entry = ReadBytes(dir.File(AutostartFileName(copy)));
        fs::rename(dir.File(AutostartFileName(copy)), dir.File(kPlainName));
        ASSERT_TRUE(AutostartSwitchIsOn(folder, copy));

        SwitchAutostartOn(folder, kPackaged);
        EXPECT_TRUE(AutostartSwitchIsOn(folder, kPackaged));
        EXPECT_TRUE(AutostartSwitchIsOn(folder, copy)) << folderName;
        EXPECT_EQ(ReadBytes(dir.File(AutostartFileName(copy))), entry);
        EXPECT_EQ(ValueOf(ReadBytes(dir.File(kPlainName)), "Exec"), "/usr/bin/FRISTWART auto");
    }
    TempDir dir;
    WriteBytes(dir.File(kWName), kOwnW + "Hidden=true\n");
    WriteBytes(dir.File(kPlainName), kOwnW);
    SwitchAutostartOn(dir.Path().string(), kPackaged);
    EXPECT_EQ(ReadBytes(dir.File(kWName)), kOwnW + "Hidden=true\n");
    EXPECT_EQ(ListDir(dir.Path()), kWName + "\n" + kPlainName + "\n");
}

}  // namespace
}  // namespace wagenuhr
