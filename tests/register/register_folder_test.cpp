// The register's folder for a copy and for the package.
#include "register/register_folder.h"

#include "platform/errors.h"
#include "platform/syserror.h"
#include "register/data_file.h"
#include "register/login_count.h"

#include "../support/scoped_env.h"
#include "../support/temp_dir.h"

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

struct FolderCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::string folder;  // "<pw>" stands for the password database's home
};

class PackagedRegisterFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(PackagedRegisterFolder, IsInTheUsersDataFolder)
{
    std::string expected = GetParam().folder;
    if (expected.starts_with("<pw>")) {
        const passwd* entry = getpwuid(getuid());
        ASSERT_NE(entry, nullptr);
        expected = entry->pw_dir + expected.substr(4);
    }
    EXPECT_EQ(RegisterFolderPath(true, test::EnvironmentOf(GetParam().env)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, PackagedRegisterFolder,
    testing::Values(
        FolderCase{"Home", {{"HOME", "/home/anna"}}, "/home/anna/.local/share/Wagenuhr/"},
        FolderCase{"Root", {{"HOME", "/root"}}, "/root/.local/share/Wagenuhr/"},
        FolderCase{"DataHome", {{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "/srv/daten"}}, "/srv/daten/Wagenuhr/"},
        FolderCase{"DataHomeEmpty", {{"HOME", "/home/anna"}, {"XDG_DATA_HOME", ""}},
                   "/home/anna/.local/share/Wagenuhr/"},
        FolderCase{"DataHomeRelative", {{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "daten"}},
                   "/home/anna/.local/share/Wagenuhr/"},
        FolderCase{"NoHome", {}, "<pw>/.local/share/Wagenuhr/"},
        FolderCase{"NoHomeButDataHome", {{"XDG_DATA_HOME", "/srv/daten/"}}, "/srv/daten/Wagenuhr/"}),
    [](const testing::TestParamInfo<FolderCase>& p) { return std::string(p.param.name); });

// A copy of the program keeps its register next to itself, whatever the
// environment says.
TEST(RegisterFolder, OfACopyIsTheProgramsOwnFolder)
{
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const std::string expected = program.parent_path().string() + "/";
    EXPECT_EQ(RegisterFolderPath(false, test::EnvironmentOf({{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "/srv"}})), expected);
    const RegisterFolder found = FindRegisterFolder(false, test::EnvironmentOf({{"XDG_DATA_HOME", "/nowhere/at/all"}}));
    EXPECT_EQ(found.path, expected);
    EXPECT_EQ(found.makeError, 0);
    EXPECT_EQ(found.DataFile(), expected + "Fahrzeuge.dat");
}

// The first start makes the folder with its parents, closed to other users,
// and writes the default register into it, as the due count at login does.
TEST(RegisterFolder, FirstStartMakesTheFolderAndTheRegister)
{
    TempDir dir;
    const mode_t umaskBefore = ::umask(022);
    const RegisterFolder found = FindRegisterFolder(true, test::EnvironmentOf({{"HOME", dir.File("home")}}));
    ::umask(umaskBefore);
    EXPECT_EQ(found.makeError, 0);
    EXPECT_EQ(found.path, dir.File("home/.local/share/Wagenuhr/"));
    for (const char* made : {"home", "home/.local", "home/.local/share", "home/.local/share/Wagenuhr"})
        EXPECT_EQ(test::ModeOf(dir.Path() / made), 0700u) << made;
    EXPECT_NO_THROW(found.RaiseIfNotMade());
    EXPECT_TRUE(CountDueAtLogin(found.DataFile(), YearMonth{2013, 1}).NothingToTell());
    EXPECT_EQ(test::ReadBytes(found.DataFile()),
              "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n");

    // A later start finds it as it was.
    fs::permissions(dir.File("home/.local/share/Wagenuhr"), fs::perms(0750));
    const RegisterFolder again = FindRegisterFolder(true, test::EnvironmentOf({{"HOME", dir.File("home")}}));
    EXPECT_EQ(again.makeError, 0);
    EXPECT_EQ(test::ModeOf(dir.File("home/.local/share/Wagenuhr")), 0750u);
}

// A folder that cannot be made is the error of a data file that cannot be
// created, with the data file's full path and the system's reason.
TEST(RegisterFolder, ThatCannotBeMadeIsTheErrorOfTheDataFile)
{
    TempDir dir;
    test::WriteBytes(dir.File("datei"), "x");
    const RegisterFolder found = FindRegisterFolder(true, test::EnvironmentOf({{"XDG_DATA_HOME", dir.File("datei/share")}}));
    EXPECT_EQ(found.makeError, ENOTDIR);
    const std::string dataFile = dir.File("datei/share/Wagenuhr/Fahrzeuge.dat");
    EXPECT_EQ(found.DataFile(), dataFile);
    try {
        found.RaiseIfNotMade();
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei \"" + dataFile + "\" kann nicht erstellt werden. " + SysErrorMessage(ENOTDIR));
    }
    // The check at login finds the same error, which the window then reports.
    const LoginCount login = CountDueAtLogin(found.DataFile(), YearMonth{2013, 1});
    EXPECT_FALSE(login.NothingToTell());
    EXPECT_EQ(login.error, "Datei \"" + dataFile + "\" kann nicht erstellt werden. " + SysErrorMessage(ENOTDIR));
}

}  // namespace
}  // namespace wagenuhr
