// The user's folders by the XDG rules, and folders shown and made.
#include "platform/folders.h"

#include "../support/child_process.h"
#include "../support/scoped_env.h"
#include "../support/temp_dir.h"
#include "../support/param_names.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wagenuhr {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// An environment of the given variables only.
std::string PasswordHome()
{
    // The home folder of the password database entry for the real user, or "/" where there is
    // none. XdgBaseFolder is expected to fall back on it when HOME is missing, empty or relative.
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : "/";
}

struct BaseCase {
    const char* name;
    // The only variables the case's environment holds; the process environment is not read.
    std::map<std::string, std::string> env;
    std::string data;    // XDG_DATA_HOME's folder; "<pw>" stands for the password database's home
    std::string config;  // XDG_CONFIG_HOME's folder
};

class XdgBaseFolderCase : public testing::TestWithParam<BaseCase> {};

std::string WithPasswordHome(std::string expected)
{
    // "<pw>" is four characters long, so substr(4) keeps the rest. For example, "<pw>/.config"
    // with home "/home/x" gives "/home/x/.config".
    if (expected.starts_with("<pw>"))
        expected = PasswordHome() + expected.substr(4);
    return expected;
}

TEST_P(XdgBaseFolderCase, FollowsTheXdgRules)
{
    const Environment env = test::EnvironmentOf(GetParam().env);
    EXPECT_EQ(XdgBaseFolder("XDG_DATA_HOME", ".local/share", env), WithPasswordHome(GetParam().data));
    EXPECT_EQ(XdgBaseFolder("XDG_CONFIG_HOME", ".config", env), WithPasswordHome(GetParam().config));
}

// A trailing slash is dropped from HOME and from a set variable. An empty or relative XDG value
// falls back to HOME's default. HOME "/" yields "/.local/share" with a single slash.
INSTANTIATE_TEST_SUITE_P(
    Environments, XdgBaseFolderCase,
    testing::Values(
        BaseCase{"HomeOnly", {{"HOME", "/home/anna"}}, "/home/anna/.local/share", "/home/anna/.config"},
        BaseCase{"HomeWithSlash", {{"HOME", "/home/anna/"}}, "/home/anna/.local/share", "/home/anna/.config"},
        BaseCase{"Set",
                 {{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "/daten"}, {"XDG_CONFIG_HOME", "/einstellungen/"}},
                 "/daten",
                 "/einstellungen"},
        BaseCase{"Empty",
                 {{"HOME", "/home/anna"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}},
                 "/home/anna/.local/share",
                 "/home/anna/.config"},
        BaseCase{"Relative",
                 {{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "daten"}, {"XDG_CONFIG_HOME", "./conf"}},
                 "/home/anna/.local/share",
                 "/home/anna/.config"},
        BaseCase{"RootsHome", {{"HOME", "/root"}}, "/root/.local/share", "/root/.config"},
        BaseCase{"HomeIsRoot", {{"HOME", "/"}}, "/.local/share", "/.config"},
        BaseCase{"NoHome", {}, "<pw>/.local/share", "<pw>/.config"},
        BaseCase{"EmptyHome", {{"HOME", ""}}, "<pw>/.local/share", "<pw>/.config"},
        BaseCase{"RelativeHome", {{"HOME", "anna"}}, "<pw>/.local/share", "<pw>/.config"}),
    [](const testing::TestParamInfo<BaseCase>& p) { return std::string(p.param.name); });

struct DisplayCase {
    std::string path;
    std::string home;
    std::string shown;
};

class PathForDisplayCase : public testing::TestWithParam<DisplayCase> {};

TEST_P(PathForDisplayCase, WritesTheHomeFolderAsTilde)
{
    EXPECT_EQ(PathForDisplay(GetParam().path, GetParam().home), GetParam().shown);
}

// The home prefix must end at a folder boundary, so "/home/annabel/x" stays whole under
// "/home/anna". A home of "/" or "" leaves the path as it is, and a trailing slash on the home is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathForDisplayCase,
    testing::Values(DisplayCase{"/home/anna/.local/share/Wagenuhr/Fahrzeuge.dat", "/home/anna",
                                "~/.local/share/Wagenuhr/Fahrzeuge.dat"},
                    DisplayCase{"/home/anna/x", "/home/anna/", "~/x"}, DisplayCase{"/home/anna", "/home/anna", "~"},
                    DisplayCase{"/home/annabel/x", "/home/anna", "/home/annabel/x"},
                    DisplayCase{"/opt/Wagenuhr/Fahrzeuge.dat", "/home/anna", "/opt/Wagenuhr/Fahrzeuge.dat"},
                    DisplayCase{"/Fahrzeuge.dat", "/", "/Fahrzeuge.dat"}, DisplayCase{"/x", "", "/x"}),
    [](const testing::TestParamInfo<DisplayCase>& p) { return wagenuhr::test::TextName(p.param.path); });

TEST(ExecutablePath, IsThisProgramsFile)
{
    const std::string path = ExecutablePath();
    ASSERT_TRUE(path.starts_with('/')) << path;
    // Equivalence with /proc/self/exe checks that the path is the running file itself, not merely
    // one with a matching name.
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
    EXPECT_EQ(fs::path(path).filename(), "platform_tests");
}

// Every missing folder on the way is made closed to others; those that are
// there keep their mode.
TEST(MakeFolders, MakesMissingParentsWithTheMode)
{
    TempDir dir;
    // A known umask for the calls, restored before the modes are read.
    const mode_t umaskBefore = ::umask(022);
    fs::create_directory(dir.Path() / "da");
    fs::permissions(dir.Path() / "da", fs::perms(0755));
    EXPECT_EQ(MakeFolders((dir.Path() / "da/eins/zwei/Wagenuhr/").string(), 0700), 0);
    // A second call on folders that now exist still returns 0, and the trailing slash on the first
    // call makes no difference.
    EXPECT_EQ(MakeFolders((dir.Path() / "da/eins/zwei/Wagenuhr").string(), 0700), 0);
    ::umask(umaskBefore);
    // The folder that was already there keeps its 0755.
    EXPECT_EQ(test::ModeOf(dir.Path() / "da"), 0755u);
    for (const char* made : {"da/eins", "da/eins/zwei", "da/eins/zwei/Wagenuhr"})
        EXPECT_EQ(test::ModeOf(dir.Path() / made), 0700u) << made;
}

TEST(MakeFolders, ReportsWhyAFolderCannotBeMade)
{
    TempDir dir;
    test::WriteBytes(dir.File("datei"), "x");
    // Failures come back as an errno value rather than an exception. A file anywhere on the path
    // gives ENOTDIR, however deep the missing part lies.
    EXPECT_EQ(MakeFolders(dir.File("datei"), 0700), ENOTDIR);
    EXPECT_EQ(MakeFolders(dir.File("datei/Wagenuhr"), 0700), ENOTDIR);
    EXPECT_EQ(MakeFolders(dir.File("datei/a/b"), 0700), ENOTDIR);
    fs::create_symlink(dir.File("fehlt"), dir.File("verweis"));
    // A link to nothing gives ENOENT; its target is not made.
    EXPECT_EQ(MakeFolders(dir.File("verweis"), 0700), ENOENT);

    // A folder the user may not write to, in one he may enter.
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::create_directory(dir.File("fremd"));
    fs::permissions(dir.File("fremd"), fs::perms(0555));
    // Run in a child so that dropping root leaves the test process as it was; 100 marks a failure
    // to drop root.
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 100;
        return MakeFolders(dir.File("fremd/a/b"), 0700);
    });
    EXPECT_EQ(status, EACCES);
    // The failure leaves nothing behind: not even the first missing folder is made.
    EXPECT_FALSE(fs::exists(dir.File("fremd/a")));
}

}  // namespace
}  // namespace wagenuhr
