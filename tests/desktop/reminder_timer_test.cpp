// The daily reminder's timer switched on and off: the units a copy writes,
// their command line by systemd's quoting rules, the link that enables the
// timer, the user's own units, the folders of the XDG rules and the
// failures; and systemd's own verdict on the units written for folders with
// awkward names.
#include "desktop/reminder_timer.h"

#include "platform/errors.h"
#include "platform/syserror.h"

#include "../support/child_process.h"
#include "../support/key_value.h"
#include "../support/scoped_env.h"
#include "../support/temp_dir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wagenuhr {
namespace {

using test::ReadBytes;
using test::ValueOf;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// The package's names, which earlier versions gave a copy's units too.
const std::string kTimer = "de.wagenuhr.Wagenuhr-erinnern.timer";
const std::string kService = "de.wagenuhr.Wagenuhr-erinnern.service";

const ProgramCopy kPackaged{true, "/usr/bin/FRISTWART"};
const ProgramCopy kW{false, "/opt/W/FRISTWART"};
const ProgramCopy kV{false, "/opt/V/FRISTWART"};

// A copy's units: the package's names with the hash of the copy's path.
std::string TimerOf(const ProgramCopy& copy)
{
    return "de.wagenuhr.Wagenuhr-erinnern-" + PathHash(copy.program) + ".timer";
}
std::string ServiceOf(const ProgramCopy& copy)
{
    return "de.wagenuhr.Wagenuhr-erinnern-" + PathHash(copy.program) + ".service";
}

std::string LinkTarget(const std::string& path)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    return ec ? "<no link>" : target.string();
}

bool IsThere(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

struct CommandCase {
    const char* name;
    std::string program;
    std::string execStart;
};

class ServiceCommand : public testing::TestWithParam<CommandCase> {};

// The program's path as systemd reads it: quoted where it holds a blank or
// anything outside ASCII, `%` doubled; and through env, as an argument with
// `\` and `"` escaped and `$` doubled, where systemd refuses it as a path.
TEST_P(ServiceCommand, ExecStartNamesTheProgram)
{
    const std::string text = ReminderServiceText(GetParam().program, "/u/" + kService, true);
    EXPECT_EQ(ValueOf(text, "ExecStart"), GetParam().execStart);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ServiceCommand,
    testing::Values(
        CommandCase{"Plain", "/opt/Wagenuhr/FRISTWART", "/opt/Wagenuhr/FRISTWART erinnern"},
        CommandCase{"Blanks", "/home/a/Meine Programme/FRISTWART", "\"/home/a/Meine Programme/FRISTWART\" erinnern"},
        CommandCase{"Percent", "/opt/100%/FRISTWART", "\"/opt/100%%/FRISTWART\" erinnern"},
        CommandCase{"Umlaut", "/opt/Müller/FRISTWART", "\"/opt/Müller/FRISTWART\" erinnern"},
        CommandCase{"LeadingDash", "/opt/-neu/FRISTWART", "/opt/-neu/FRISTWART erinnern"},
        CommandCase{"Semicolon", "/opt/a;b/FRISTWART", "\"/opt/a;b/FRISTWART\" erinnern"},
        CommandCase{"Quote", "/opt/a\"b/FRISTWART", "/usr/bin/env \"/opt/a\\\"b/FRISTWART\" erinnern"},
        CommandCase{"Apostrophe", "/opt/it's/FRISTWART", "/usr/bin/env \"/opt/it's/FRISTWART\" erinnern"},
        CommandCase{"Backslash", "/opt/a\\b/FRISTWART", "/usr/bin/env \"/opt/a\\\\b/FRISTWART\" erinnern"},
        CommandCase{"Dollar", "/opt/$HOME/FRISTWART", "/usr/bin/env \"/opt/$$HOME/FRISTWART\" erinnern"},
        CommandCase{"All", "/opt/\"a\\b\" 5% ${X}/FRISTWART",
                    "/usr/bin/env \"/opt/\\\"a\\\\b\\\" 5%% $${X}/FRISTWART\" erinnern"}),
    [](const testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

struct RefusedCase {
    const char* name;
    std::string program;
    int error;
};

class ServiceRefused : public testing::TestWithParam<RefusedCase> {};

// A path that no command line can name is refused with the service's path.
TEST_P(ServiceRefused, RaisesTheCreateErrorWithTheServicesPath)
{
    const std::string path = "/u/" + kService;
    try {
        ReminderServiceText(GetParam().program, path, true);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei \"" + path + "\" kann nicht erstellt werden. " +
                                             SysErrorMessage(GetParam().error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ServiceRefused,
    testing::Values(RefusedCase{"Relative", "FRISTWART", ENOENT}, RefusedCase{"Empty", "", ENOENT},
                    RefusedCase{"NoUtf8", "/opt/\xE4/FRISTWART", EILSEQ},
                    RefusedCase{"LineBreak", "/opt/a\nb/FRISTWART", EILSEQ},
                    RefusedCase{"Tab", "/opt/a\tb/FRISTWART", EILSEQ},
                    // env would take the path for a variable.
                    RefusedCase{"QuoteAndEquals", "/opt/a\"b=c/FRISTWART", EILSEQ}),
    [](const testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

// The package's units are those a copy writes for /usr/bin/FRISTWART,
// without the mark, and with the manual page the package installs.
TEST(ReminderUnits, PackagesUnitsAreTheProgramsUnmarked)
{
    const std::string packaging = std::string(WAGENUHR_TEST_DATA) + "/../../packaging/";
    EXPECT_EQ(ReadBytes(packaging + kService), ReminderServiceText("/usr/bin/FRISTWART", kService, false));
    EXPECT_EQ(ReadBytes(packaging + kTimer), ReminderTimerText(false));
    const std::string manual = "Documentation=man:FRISTWART(1)\n";
    std::string copys = ReminderTimerText(false);
    copys.erase(copys.find(manual), manual.size());
    EXPECT_EQ(ReminderTimerText(true), "# X-Wagenuhr-Unit=true\n" + copys);
    const std::string timer = ReminderTimerText(false);
    EXPECT_EQ(ValueOf(timer, "OnCalendar"), "*-*-* 09:00");
    EXPECT_EQ(ValueOf(timer, "Persistent"), "true");
    EXPECT_EQ(ValueOf(timer, "WantedBy"), "timers.target");
    EXPECT_EQ(ValueOf(ReminderServiceText("/usr/bin/FRISTWART", kService, false), "Type"), "oneshot");
}

// A copy's units name no manual page: only the package installs it.
TEST(ReminderUnits, CopysUnitsNameNoManualPage)
{
    for (const std::string& text : {ReminderServiceText("/opt/W/FRISTWART", kService, true), ReminderTimerText(true)}) {
        EXPECT_EQ(text.find("man:"), std::string::npos) << text;
        EXPECT_EQ(ValueOf(text, "Documentation"), "<none>");
    }
    EXPECT_EQ(ValueOf(ReminderTimerText(false), "Documentation"), "man:FRISTWART(1)");
}

TEST(ReminderUnits, NamesTellTheCopy)
{
    EXPECT_EQ(ReminderTimerName(kPackaged), kTimer);
    EXPECT_EQ(ReminderServiceName(kPackaged), kService);
    // The hash of the path is the same in every version: a copy finds its units again.
    EXPECT_EQ(ReminderTimerName(kW), "de.wagenuhr.Wagenuhr-erinnern-860a389c33bab80c.timer");
    EXPECT_EQ(ReminderServiceName(kW), "de.wagenuhr.Wagenuhr-erinnern-860a389c33bab80c.service");
    EXPECT_NE(ReminderTimerName(kV), ReminderTimerName(kW));
}

struct FolderCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::string folder;
};

class UnitFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(UnitFolder, FollowsTheXdgRules)
{
    EXPECT_EQ(UserUnitFolder(test::EnvironmentOf(GetParam().env)), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, UnitFolder,
    testing::Values(FolderCase{"Unset", {{"HOME", "/home/a"}}, "/home/a/.config/systemd/user"},
                    FolderCase{"Empty", {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", ""}}, "/home/a/.config/systemd/user"},
                    FolderCase{"Relative", {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "conf"}},
                               "/home/a/.config/systemd/user"},
                    FolderCase{"Absolute", {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/k/conf"}}, "/k/conf/systemd/user"}),
    [](const testing::TestParamInfo<FolderCase>& p) { return std::string(p.param.name); });

class ReminderSwitch : public testing::Test {
protected:
    std::string Folder() const { return dir_.File("systemd/user"); }
    std::string Link(const std::string& timer = kTimer) const { return Folder() + "/timers.target.wants/" + timer; }
    std::string Unit(const std::string& name) const { return Folder() + "/" + name; }

    TempDir dir_;
};

TEST_F(ReminderSwitch, PackagedLinksThePackagesTimer)
{
    EXPECT_FALSE(ReminderIsOn(Folder(), kPackaged));
    EXPECT_EQ(SwitchReminderOn(Folder(), kPackaged), std::vector<std::string>());
    EXPECT_TRUE(ReminderIsOn(Folder(), kPackaged));
    EXPECT_FALSE(ReminderIsOn(Folder(), kW));
    EXPECT_EQ(LinkTarget(Link()), "/usr/lib/systemd/user/" + kTimer);
    // The link alone: no unit of its own, nothing left over from the link's making.
    EXPECT_EQ(test::ListDir(Folder()), "timers.target.wants\n");
    EXPECT_EQ(test::ListDir(Folder() + "/timers.target.wants"), kTimer + "\n");
    EXPECT_EQ(test::ModeOf(Folder()) & 077, 0u);

    SwitchReminderOff(Folder(), kPackaged);
    EXPECT_FALSE(ReminderIsOn(Folder(), kPackaged));
    EXPECT_FALSE(IsThere(Link()));
    // Off twice is no error.
    SwitchReminderOff(Folder(), kPackaged);
}

TEST_F(ReminderSwitch, CopyWritesItsOwnUnitsAndRemovesThem)
{
    const ProgramCopy copy{false, "/opt/W agen/FRISTWART"};
    EXPECT_EQ(SwitchReminderOn(Folder(), copy), std::vector<std::string>());
    EXPECT_TRUE(ReminderIsOn(Folder(), copy));
    EXPECT_FALSE(ReminderIsOn(Folder(), kPackaged));
    EXPECT_EQ(LinkTarget(Link(TimerOf(copy))), Unit(TimerOf(copy)));
    EXPECT_EQ(ReadBytes(Unit(ServiceOf(copy))), ReminderServiceText("/opt/W agen/FRISTWART", kService, true));
    EXPECT_EQ(ReadBytes(Unit(TimerOf(copy))), ReminderTimerText(true));
    EXPECT_EQ(test::ListDir(Folder()), ServiceOf(copy) + "\n" + TimerOf(copy) + "\ntimers.target.wants\n");

    SwitchReminderOff(Folder(), copy);
    EXPECT_FALSE(ReminderIsOn(Folder(), copy));
    EXPECT_EQ(test::ListDir(Folder()), "timers.target.wants\n");
    EXPECT_EQ(test::ListDir(Folder() + "/timers.target.wants"), "");
}

// The files in the unit folder, each with its text or its link's target.
std::string Snapshot(const std::string& folder)
{
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        all += entry.path().string() + ": ";
        all += entry.is_symlink() ? LinkTarget(entry.path()) : entry.is_regular_file() ? ReadBytes(entry.path()) : "";
        all += "\n";
    }
    return all;
}

// Two copies of one user, and the packaged program beside them: each
// switch writes and removes only its own units and link, and the others'
// stay as they were.
TEST_F(ReminderSwitch, CopiesAndThePackageKeepAReminderEach)
{
    SwitchReminderOn(Folder(), kW);
    const std::string ws = Snapshot(Folder());
    ASSERT_FALSE(ReminderIsOn(Folder(), kV));
    SwitchReminderOn(Folder(), kV);
    SwitchReminderOn(Folder(), kPackaged);
    for (const ProgramCopy& copy : {kW, kV, kPackaged})
        EXPECT_TRUE(ReminderIsOn(Folder(), copy)) << copy.program;
    EXPECT_EQ(ValueOf(ReadBytes(Unit(ServiceOf(kV))), "ExecStart"), "/opt/V/FRISTWART erinnern");
    EXPECT_EQ(ValueOf(ReadBytes(Unit(ServiceOf(kW))), "ExecStart"), "/opt/W/FRISTWART erinnern");
    SwitchReminderOff(Folder(), kV);
    SwitchReminderOff(Folder(), kPackaged);
    EXPECT_TRUE(ReminderIsOn(Folder(), kW));
    EXPECT_FALSE(ReminderIsOn(Folder(), kV));
    EXPECT_FALSE(ReminderIsOn(Folder(), kPackaged));
    EXPECT_EQ(Snapshot(Folder()), ws);
}

// The units of a copy's name that another program's units took (the user
// copied them over, say): they are not this copy's switch.
TEST_F(ReminderSwitch, UnitsUnderACopysNameRunningAnotherProgramAreNotItsSwitch)
{
    SwitchReminderOn(Folder(), kV);
    fs::rename(Unit(ServiceOf(kV)), Unit(ServiceOf(kW)));
    fs::rename(Link(TimerOf(kV)), Link(TimerOf(kW)));
    EXPECT_FALSE(ReminderIsOn(Folder(), kW));
}

struct EarlierUnitsCase {
    const char* name;
    ProgramCopy earlier;  // whose units an earlier version wrote under the package's names
    ProgramCopy copy;     // the program switched
    bool on;
    bool onBefore;  // the switch of `copy` before
    // The timers the switch took away, and whether the earlier units stay.
    std::vector<std::string> taken;
    bool stay;
};

class EarlierUnits : public testing::TestWithParam<EarlierUnitsCase> {};

// A copy's units and link written by an earlier version under the package's
// names are the switch of the copy they run: it shows them on, and its next
// switch takes them away (and has their timer stopped). Those of another
// copy stay, and count for neither this copy nor the package.
TEST_P(EarlierUnits, AreTakenOverByTheCopyTheyRun)
{
    TempDir dir;
    const std::string folder = dir.File("systemd/user");
    fs::create_directories(folder + "/timers.target.wants");
    WriteBytes(folder + "/" + kService, ReminderServiceText(GetParam().earlier.program, kService, true));
    WriteBytes(folder + "/" + kTimer, ReminderTimerText(true));
    fs::create_symlink(folder + "/" + kTimer, folder + "/timers.target.wants/" + kTimer);
    const std::string before = Snapshot(folder);

    const ProgramCopy& copy = GetParam().copy;
    EXPECT_EQ(ReminderIsOn(folder, copy), GetParam().onBefore);
    EXPECT_EQ(GetParam().on ? SwitchReminderOn(folder, copy) : SwitchReminderOff(folder, copy), GetParam().taken);
    EXPECT_EQ(ReminderIsOn(folder, copy), GetParam().on);
    if (GetParam().stay) {
        EXPECT_EQ(ReadBytes(folder + "/" + kService), ReminderServiceText(GetParam().earlier.program, kService, true));
        EXPECT_EQ(LinkTarget(folder + "/timers.target.wants/" + kTimer), folder + "/" + kTimer);
    } else {
        EXPECT_FALSE(IsThere(folder + "/" + kService));
        EXPECT_FALSE(IsThere(folder + "/" + kTimer));
        EXPECT_FALSE(IsThere(folder + "/timers.target.wants/" + kTimer));
    }
    // Off leaves nothing of the copy's, and the other copy's as they were.
    if (!GetParam().on) {
        EXPECT_EQ(GetParam().stay ? Snapshot(folder) : test::ListDir(folder),
                  GetParam().stay ? before : "timers.target.wants\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierUnits,
    testing::Values(EarlierUnitsCase{"OnTakesOver", kW, kW, true, true, {kTimer}, false},
                    EarlierUnitsCase{"OffTakesAway", kW, kW, false, true, {kTimer}, false},
                    EarlierUnitsCase{"AnotherCopysStayOn", kV, kW, true, false, {}, true},
                    EarlierUnitsCase{"AnotherCopysStayOff", kV, kW, false, false, {}, true},
                    EarlierUnitsCase{"PackageOffLeavesACopys", kW, kPackaged, false, false, {}, true}),
    [](const testing::TestParamInfo<EarlierUnitsCase>& p) { return std::string(p.param.name); });

struct NastyFolder {
    const char* name;
    std::string folder;
};

class HandedOver : public testing::TestWithParam<NastyFolder> {};

// The packaged program switched on where a copy's units of an earlier
// version stand under its names: they move to that copy's own names, still
// switched on, for a copy in a folder of any name.
TEST_P(HandedOver, ToTheCopyTheyRun)
{
    TempDir dir;
    const std::string folder = dir.File("systemd/user");
    const ProgramCopy copy{false, "/opt/" + GetParam().folder + "/FRISTWART"};
    fs::create_directories(folder + "/timers.target.wants");
    WriteBytes(folder + "/" + kService, ReminderServiceText(copy.program, kService, true));
    WriteBytes(folder + "/" + kTimer, ReminderTimerText(true));
    fs::create_symlink(folder + "/" + kTimer, folder + "/timers.target.wants/" + kTimer);
    ASSERT_TRUE(ReminderIsOn(folder, copy));

    SwitchReminderOn(folder, kPackaged);
    EXPECT_TRUE(ReminderIsOn(folder, kPackaged));
    EXPECT_TRUE(ReminderIsOn(folder, copy));
    EXPECT_EQ(LinkTarget(folder + "/timers.target.wants/" + kTimer), "/usr/lib/systemd/user/" + kTimer);
    EXPECT_EQ(LinkTarget(folder + "/timers.target.wants/" + TimerOf(copy)), folder + "/" + TimerOf(copy));
    EXPECT_EQ(test::ListDir(folder), ServiceOf(copy) + "\n" + TimerOf(copy) + "\ntimers.target.wants\n");
}

INSTANTIATE_TEST_SUITE_P(Folders, HandedOver,
                         testing::Values(NastyFolder{"Plain", "Wagenuhr"}, NastyFolder{"Percent", "100% sicher %n%%"},
                                         NastyFolder{"Dollar", "Geld $HOME ${USER} $$"},
                                         NastyFolder{"Everything", "-\"a\\b\" 5% $X ü;"}),
                         [](const testing::TestParamInfo<NastyFolder>& p) { return std::string(p.param.name); });

// An earlier version's copy that is switched off keeps its units off.
TEST_F(ReminderSwitch, HandedOverOffStaysOff)
{
    fs::create_directories(Folder());
    WriteBytes(Unit(kService), ReminderServiceText(kW.program, kService, true));
    WriteBytes(Unit(kTimer), ReminderTimerText(true));
    SwitchReminderOn(Folder(), kPackaged);
    EXPECT_FALSE(ReminderIsOn(Folder(), kW));
    EXPECT_TRUE(IsThere(Unit(ServiceOf(kW))));
    EXPECT_EQ(test::ListDir(Folder() + "/timers.target.wants"), kTimer + "\n");
}

struct UsersUnitCase {
    const char* name;
    bool packaged;
};

class UsersOwnUnits : public testing::TestWithParam<UsersUnitCase> {
protected:
    TempDir dir_;
};

// Units of the timer's names that the user wrote (or linked there) are the
// user's: switching on and off leaves them as they are.
TEST_P(UsersOwnUnits, StayAsTheyAre)
{
    const std::string folder = dir_.File("systemd/user");
    fs::create_directories(folder);
    const std::string service = "[Service]\nType=oneshot\nExecStart=/usr/local/bin/FRISTWART erinnern\n";
    const std::string timer = "[Timer]\nOnCalendar=*-*-* 07:30\n\n[Install]\nWantedBy=timers.target\n";
    WriteBytes(folder + "/" + kService, service);
    WriteBytes(folder + "/" + kTimer, timer);
    fs::create_symlink("/nowhere/mine.timer", folder + "/other.timer");

    const ProgramCopy copy = GetParam().packaged ? kPackaged : kW;
    SwitchReminderOn(folder, copy);
    EXPECT_TRUE(ReminderIsOn(folder, copy));
    EXPECT_EQ(ReadBytes(folder + "/" + kService), service);
    EXPECT_EQ(ReadBytes(folder + "/" + kTimer), timer);
    SwitchReminderOff(folder, copy);
    EXPECT_FALSE(ReminderIsOn(folder, copy));
    EXPECT_EQ(ReadBytes(folder + "/" + kService), service);
    EXPECT_EQ(ReadBytes(folder + "/" + kTimer), timer);
    EXPECT_EQ(LinkTarget(folder + "/other.timer"), "/nowhere/mine.timer");
}

INSTANTIATE_TEST_SUITE_P(Builds, UsersOwnUnits,
                         testing::Values(UsersUnitCase{"Packaged", true}, UsersUnitCase{"Copy", false}),
                         [](const testing::TestParamInfo<UsersUnitCase>& p) { return std::string(p.param.name); });

// A link left by `systemctl --user enable`, dangling or not, counts as on;
// switched off, it goes.
TEST_F(ReminderSwitch, LinkMadeBySystemctlCountsAsOn)
{
    fs::create_directories(Folder() + "/timers.target.wants");
    fs::create_symlink("/usr/lib/systemd/user/" + kTimer, Link());
    EXPECT_TRUE(ReminderIsOn(Folder(), kPackaged));
    SwitchReminderOff(Folder(), kPackaged);
    EXPECT_FALSE(IsThere(Link()));
}

TEST_F(ReminderSwitch, SomethingInTheWayIsReportedWithThePath)
{
    // A file where the unit folder should be.
    fs::create_directories(dir_.File("systemd"));
    WriteBytes(Folder(), "");
    const std::string notDir = SysErrorMessage(ENOTDIR);
    try {
        SwitchReminderOn(Folder(), kW);
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei \"" + Unit(ServiceOf(kW)) + "\" kann nicht erstellt werden. " + notDir);
    }
    try {
        SwitchReminderOn(Folder(), kPackaged);
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei \"" + Link() + "\" kann nicht erstellt werden. " + notDir);
    }
    // A folder where the link should be.
    fs::remove(Folder());
    fs::create_directories(Link() + "/x");
    EXPECT_TRUE(ReminderIsOn(Folder(), kPackaged));
    try {
        SwitchReminderOff(Folder(), kPackaged);
        ADD_FAILURE() << "no error";
    } catch (const EFDeleteError& e) {
        EXPECT_NE(std::string(e.what()).find("Datei \"" + Link() + "\" kann nicht gelöscht werden."), std::string::npos)
            << e.what();
    }
}

// In folders without write permission the switch reports the path it could
// not write and leaves the state as it was.
TEST_F(ReminderSwitch, UnwritableFolderIsReportedWithThePath)
{
    fs::permissions(dir_.Path(), fs::perms(0755));
    const std::string on = dir_.File("an/systemd/user");
    SwitchReminderOn(on, kW);
    const std::string off = dir_.File("aus/systemd/user");
    fs::create_directories(off);
    // The folders made on the way are closed to others, the user of the child among them.
    for (const auto& folder : {dir_.File("an"), dir_.File("an/systemd"), dir_.File("aus"), dir_.File("aus/systemd")})
        fs::permissions(folder, fs::perms(0755));
    for (const auto& folder : {on, on + "/timers.target.wants", off})
        fs::permissions(folder, fs::perms(0555));
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 100;
        const std::string denied = SysErrorMessage(EACCES);
        try {
            SwitchReminderOn(off, kW);
            return 1;
        } catch (const EFCreateError& e) {
            if (std::string(e.what()) != "Datei \"" + off + "/" + ServiceOf(kW) + "\" kann nicht erstellt werden. " + denied)
                return 2;
        }
        try {
            SwitchReminderOn(off, kPackaged);
            return 3;
        } catch (const EFCreateError& e) {
            if (std::string(e.what()) !=
                "Datei \"" + ReminderLinkPath(off, kPackaged) + "\" kann nicht erstellt werden. " + denied)
                return 4;
        }
        try {
            SwitchReminderOff(on, kW);
            return 5;
        } catch (const EFDeleteError& e) {
            if (std::string(e.what()) != "Datei \"" + ReminderLinkPath(on, kW) + "\" kann nicht gelöscht werden. " + denied)
                return 6;
        }
        return ReminderIsOn(on, kW) && !ReminderIsOn(off, kW) ? 0 : 7;
    });
    EXPECT_EQ(status, 0);
}

// Runs `systemd-analyze --user verify` on `units` with HOME and the XDG
// folders in `dir`; its status, and what it wrote.
std::pair<int, std::string> Verify(const std::string& dir, const std::vector<std::string>& units)
{
    const std::string output = dir + "/verify.log";
    // systemd-analyze looks up every manual page a unit names.
    std::vector<std::string> arguments{"systemd-analyze", "--user", "verify"};
    arguments.insert(arguments.end(), units.begin(), units.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const test::ScopedEnv home("HOME", dir.c_str());
    const test::ScopedEnv config("XDG_CONFIG_HOME", (dir + "/config").c_str());
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", (dir + "/runtime").c_str());
    pid_t child = 0;
    const int error = posix_spawnp(&child, "systemd-analyze", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return {-1, "not started: " + SysErrorMessage(error)};
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadBytes(output)};
}

bool HaveSystemdAnalyze()
{
    return std::system("systemd-analyze --version > /dev/null 2>&1") == 0;
}

class UnitsVerified : public testing::TestWithParam<NastyFolder> {};

// systemd itself takes the units written for a copy in a folder of an
// awkward name, without a complaint (they name no manual page that only the
// package installs); where the program's path is the command's (not env's
// argument), systemd also finds the program there.
TEST_P(UnitsVerified, BySystemdAnalyze)
{
    if (!HaveSystemdAnalyze())
        GTEST_SKIP() << "systemd-analyze is missing (Debian package systemd)";
    TempDir dir;
    const std::string folder = dir.File(GetParam().folder);
    fs::create_directories(folder);
    const std::string program = folder + "/FRISTWART";
    WriteBytes(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms(0755));
    fs::create_directories(dir.File("runtime"));
    fs::permissions(dir.File("runtime"), fs::perms(0700));
    const std::string units = dir.File("config/systemd/user");
    const ProgramCopy copy{false, program};
    SwitchReminderOn(units, copy);
    const std::string service = units + "/" + ServiceOf(copy);

    const auto [status, output] = Verify(dir.Path().string(), {service, units + "/" + TimerOf(copy)});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "");
    // The same check finds a program that is not there.
    if (ValueOf(ReadBytes(service), "ExecStart").starts_with("/usr/bin/env "))
        return;
    fs::remove(program);
    const auto [missingStatus, missingOutput] = Verify(dir.Path().string(), {service});
    EXPECT_NE(missingStatus, 0);
    EXPECT_NE(missingOutput.find("is not executable"), std::string::npos) << missingOutput;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnitsVerified,
    testing::Values(NastyFolder{"Plain", "Wagenuhr"}, NastyFolder{"Blanks", "Meine Programme/Wagen uhr"},
                    NastyFolder{"Quotes", "Zitat \"x\" 'y'"}, NastyFolder{"Backslash", "a\\b\\\\c"},
                    NastyFolder{"Percent", "100% sicher %n%%"}, NastyFolder{"Dollar", "Geld $HOME ${USER} $$"},
                    NastyFolder{"Umlauts", "Fahrzeugbücher €"}, NastyFolder{"LeadingDash", "-neu/--x"},
                    NastyFolder{"Semicolon", "a ; b"}, NastyFolder{"Everything", "-\"a\\b\" 5% $X ü;"}),
    [](const testing::TestParamInfo<NastyFolder>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wagenuhr
