// The safe file replacement: its bytes, the file's mode and owner, and every failing call.
#include "platform/errors.h"
#include "platform/safe_save.h"
#include "platform/syscalls.h"
#include "platform/syserror.h"

#include "../support/child_process.h"
#include "../support/file_nodes.h"
#include "../support/temp_dir.h"
#include "../support/param_names.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace wagenuhr {
namespace {

using test::ListDir;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// Replaces the file at `path` with these lines.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    FileReplacement writer(path);
    for (const auto& line : lines)
        writer.WriteLine(line);
    writer.Commit();
}

TEST(FileReplacement, WritesLinesWithCrLfAsExactBytes)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteTextLines(path, {"2", "", "T\xDCV/HU \x80\xFF"});
    EXPECT_EQ(ReadBytes(path), "2\r\n\r\nT\xDCV/HU \x80\xFF\r\n");
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

TEST(FileReplacement, ReplacesFileAndKeepsItsPermissions)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, "old content that is longer than the new one\r\n");
    chmod(path.c_str(), 0640);
    WriteTextLines(path, {"new"});
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

TEST(FileReplacement, NewFileFollowsTheUmask)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const mode_t old = umask(022);
    WriteTextLines(path, {"x"});
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(FileReplacement, WritesThroughSymbolicLink)
{
    TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string target = dir.File("real/register.dat");
    WriteBytes(target, "old\r\n");
    const std::string link = dir.File("Fahrzeuge.dat");
    fs::create_symlink("real/register.dat", link);
    WriteTextLines(link, {"new"});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new\r\n");
    EXPECT_EQ(ListDir(dir.File("real")), "register.dat\n");
}

// The save at "Fahrzeuge.dat", which is the node or a link to it ("ziel"):
// only a regular file is replaced, and a link to nothing creates its target;
// anything else stays as it is, with nothing written beside it.
class NodeAtTarget : public testing::TestWithParam<test::NodeCase> {};

TEST_P(NodeAtTarget, OnlyARegularFileIsReplaced)
{
    const test::NodeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const std::string node = c.throughLink ? dir.File("ziel") : path;
    if (const int error = test::MakeNode(c.kind, node, "old\r\n"); error == EPERM)
        GTEST_SKIP() << "no right to make a device node";
    else
        ASSERT_EQ(error, 0) << SysErrorMessage(error);
    if (c.throughLink)
        fs::create_symlink("ziel", path);
    const std::string before = ListDir(dir.Path());
    const std::string kind = test::NodeAt(node);

    const bool replaced = c.kind == test::NodeKind::File || c.kind == test::NodeKind::Nothing;
    try {
        WriteTextLines(path, {"new"});
        EXPECT_TRUE(replaced) << "saved over a " << kind;
    } catch (const EFCreateError& e) {
        EXPECT_FALSE(replaced) << e.what();
        EXPECT_EQ(std::string(e.what()),
                  "\u201E" + path + "\u201C ist keine gew\u00F6hnliche Datei und bleibt unver\u00E4ndert.");
    }
    if (replaced) {
        EXPECT_EQ(ReadBytes(node), "new\r\n");
        EXPECT_EQ(test::NodeAt(node), "file");
        EXPECT_EQ(ListDir(dir.Path()), c.throughLink ? "Fahrzeuge.dat\nziel\n" : "Fahrzeuge.dat\n");
    } else {
        EXPECT_EQ(test::NodeAt(node), kind);
        EXPECT_EQ(ListDir(dir.Path()), before);
    }
    if (c.throughLink) {
        EXPECT_TRUE(fs::is_symlink(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, NodeAtTarget, testing::ValuesIn(test::NodeCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// A pipe put in the file's place while the save was being written stays:
// the rename does not go over it.
TEST(FileReplacement, PipeThatTookTheFilesPlaceMeanwhileStays)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, "old\r\n");
    FileReplacement writer(path);
    writer.WriteLine("new");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_THROW(writer.Commit(), EFCreateError);
    EXPECT_EQ(test::NodeAt(path), "fifo");
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

TEST(FileReplacement, MissingFolderFails)
{
    TempDir dir;
    const std::string path = dir.File("gone/Fahrzeuge.dat");
    try {
        WriteTextLines(path, {"x"});
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei \"" + path + "\" kann nicht erstellt werden. " + SysErrorMessage(ENOENT));
    }
}

TEST(FileReplacement, AbandonedWriteLeavesOldFileAndNoTemporary)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, "old\r\n");
    {
        FileReplacement writer(path);
        writer.WriteLine("half of the new");
    }
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

// Folder and file rights seen by an ordinary user (the tests may run as root).
struct RightsCase {
    const char* name;
    fs::perms dirPerms;
    fs::perms filePerms;
    bool saves;
};

class WriterRights : public testing::TestWithParam<RightsCase> {};

TEST_P(WriterRights, SavesWhereAllowedElseKeepsOldFile)
{
    const auto& c = GetParam();
    TempDir dir;
    const std::string sub = dir.File("prog");
    fs::permissions(dir.Path(), fs::perms::all);
    fs::create_directory(sub);
    const std::string path = sub + "/Fahrzeuge.dat";
    WriteBytes(path, "old\r\n");
    chown(sub.c_str(), 65534, 65534);
    chown(path.c_str(), 65534, 65534);
    fs::permissions(path, c.filePerms);
    fs::permissions(sub, c.dirPerms);

    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 2;
        try {
            WriteTextLines(path, {"new"});
            return 0;
        } catch (const EFCreateError& e) {
            return std::string(e.what()) ==
                           "Datei \"" + path + "\" kann nicht erstellt werden. " + SysErrorMessage(EACCES)
                       ? 10
                       : 11;
        }
    });
    fs::permissions(sub, fs::perms::all);
    EXPECT_EQ(status, c.saves ? 0 : 10);
    EXPECT_EQ(ReadBytes(path), c.saves ? "new\r\n" : "old\r\n");
    EXPECT_EQ(ListDir(sub), "Fahrzeuge.dat\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rights, WriterRights,
    testing::Values(RightsCase{"FolderAndFileWritable", fs::perms::owner_all, fs::perms::owner_read | fs::perms::owner_write, true},
                    RightsCase{"OnlyFileWritable", fs::perms::owner_read | fs::perms::owner_exec,
                               fs::perms::owner_read | fs::perms::owner_write, true},
                    RightsCase{"NothingWritable", fs::perms::owner_read | fs::perms::owner_exec, fs::perms::owner_read,
                               false}),
    [](const testing::TestParamInfo<RightsCase>& p) { return std::string(p.param.name); });

// Rewriting in place is the last resort; when it cannot finish, the old
// content goes back.
TEST(FileReplacement, FailedRewriteInPlacePutsOldContentBack)
{
    TempDir dir;
    const std::string sub = dir.File("prog");
    fs::permissions(dir.Path(), fs::perms::all);
    fs::create_directory(sub);
    const std::string path = sub + "/Fahrzeuge.dat";
    const std::string old = "2\r\n1\r\nKennzeichen\r\nAB-CD 123\r\n";
    WriteBytes(path, old);
    chown(sub.c_str(), 65534, 65534);
    chown(path.c_str(), 65534, 65534);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);

    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 2;
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        try {
            WriteTextLines(path, {std::string(300, 'x')});
        } catch (const EFCreateError& e) {
            return std::string(e.what()) ==
                           "Datei \"" + path + "\" kann nicht erstellt werden. " + SysErrorMessage(EFBIG)
                       ? 0
                       : 4;
        }
        return 1;
    });
    fs::permissions(sub, fs::perms::all);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(ListDir(sub), "Fahrzeuge.dat\n");
}

// The group of the replaced file stays where the saver may give it; where he
// may not, the save goes ahead with his own group.
struct GroupCase {
    const char* name;
    bool asOtherUser;  // the save runs as nobody, in the folder of nobody
    gid_t oldGroup;
    gid_t newGroup;
};

class WriterGroup : public testing::TestWithParam<GroupCase> {};

TEST_P(WriterGroup, KeepsTheGroupWherePossible)
{
    const auto& c = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the file to another group";
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms::all);
    const std::string sub = dir.File("prog");
    fs::create_directory(sub);
    const std::string path = sub + "/Fahrzeuge.dat";
    WriteBytes(path, "old\r\n");
    const uid_t owner = c.asOtherUser ? 65534 : 0;
    ASSERT_EQ(chown(sub.c_str(), owner, owner), 0);
    ASSERT_EQ(chown(path.c_str(), owner, c.oldGroup), 0);
    const int status = test::RunInChild([&] {
        if (c.asOtherUser && !test::DropRoot())
            return 2;
        try {
            WriteTextLines(path, {"new"});
        } catch (const EFCreateError&) {
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, c.newGroup);
}

INSTANTIATE_TEST_SUITE_P(Groups, WriterGroup,
                         testing::Values(GroupCase{"RootKeepsOtherGroup", false, 65534, 65534},
                                         GroupCase{"UserOutsideTheGroupGetsHisOwn", true, 0, 65534}),
                         [](const testing::TestParamInfo<GroupCase>& p) { return std::string(p.param.name); });

// The number of a process that has ended.
pid_t GoneProcess()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return pid;
}

// A folder with a register, and the numbers of a process that has gone and
// of one that runs.
class Leftovers : public testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(path, "old\r\n");
        const pid_t gone = GoneProcess();
        ASSERT_GT(gone, 0);
        dead = std::to_string(gone);
    }

    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    std::string dead;
    const std::string running = std::to_string(getppid());
};

// The temporary files of saves that were killed go with the next save that
// succeeds, once their process has gone; those of a process that still runs
// (another copy, perhaps in the middle of its own save) and files of other
// names stay, a name without the machine among them.
TEST_F(Leftovers, SuccessfulSaveRemovesLeftoversOfGoneProcesses)
{
    const std::string here = "." + MachineName() + ".";
    const std::vector<std::string> stay = {
        ".Fahrzeuge.dat" + here + running + ".0.tmp", ".Fahrzeuge.dat" + here + "x" + dead + ".0.tmp",
        ".Fahrzeuge.dat" + here + dead + ".0.tmp~",   ".Andere.dat" + here + dead + ".0.tmp",
        "Fahrzeuge.dat" + here + dead + ".0.tmp",     ".Fahrzeuge.dat." + dead + ".0.tmp"};
    for (const auto& name : stay)
        WriteBytes(dir.File(name), "left over");
    WriteBytes(dir.File(".Fahrzeuge.dat" + here + dead + ".0.tmp"), "left over");
    WriteBytes(dir.File(".Fahrzeuge.dat" + here + dead + ".7.tmp"), "left over");
    const std::string kept = ListDir(dir.Path());

    // A save that fails removes nothing but its own file.
    fs::create_directory(dir.File("blocked"));
    try {
        WriteTextLines(dir.File("blocked"), {"x"});
        FAIL() << "no error";
    } catch (const EFCreateError&) {
    }
    fs::remove(dir.File("blocked"));
    EXPECT_EQ(ListDir(dir.Path()), kept);

    WriteTextLines(path, {"new"});
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    fs::create_directory(dir.File("expected"));
    WriteBytes(dir.File("expected/Fahrzeuge.dat"), "");
    for (const auto& name : stay)
        WriteBytes(dir.File("expected/" + name), "");
    EXPECT_EQ(ListDir(dir.Path()), ListDir(dir.File("expected")) + "expected\n");
}

// The temporary file of a save names the machine and the process that made
// it.
TEST(FileReplacement, TemporaryFileNamesTheMachineAndTheProcess)
{
    struct Opens : sys::Hook {
        std::vector<std::string> paths;
        int Before(sys::Request& request) override
        {
            if (request.call == sys::Call::Open)
                paths.emplace_back(request.path);
            return 0;
        }
    } opens;
    TempDir dir;
    {
        sys::ScopedHook hook(opens);
        WriteTextLines(dir.File("Fahrzeuge.dat"), {"x"});
    }
    ASSERT_FALSE(opens.paths.empty());
    EXPECT_EQ(opens.paths.front(),
              dir.File(".Fahrzeuge.dat." + MachineName() + "." + std::to_string(getpid()) + ".0.tmp"));
    const std::string machine = MachineName();
    EXPECT_FALSE(machine.empty());
    EXPECT_EQ(machine.find('/'), std::string::npos);
}

// A folder shared between machines (a home folder on NFS) holds the saves of
// each: a save removes only this machine's leftovers whose process is gone,
// never those of another machine, whose processes it cannot see.
TEST_F(Leftovers, OfAnotherMachineStay)
{
    const std::string here = MachineName();
    const std::vector<std::string> stay = {
        ".Fahrzeuge.dat.anderer-rechner." + dead + ".0.tmp",
        ".Fahrzeuge.dat." + here + ".example.org." + dead + ".0.tmp",
        ".Fahrzeuge.dat.x" + here + "." + dead + ".0.tmp",
        ".Fahrzeuge.dat." + here + "." + running + ".0.tmp",
        ".Fahrzeuge.dat." + running + ".3.tmp",
        ".Fahrzeuge.dat.." + dead + ".0.tmp",
        ".Fahrzeuge.dat." + dead + ".1.tmp",
    };
    const std::vector<std::string> go = {
        ".Fahrzeuge.dat." + here + "." + dead + ".0.tmp",
        ".Fahrzeuge.dat." + here + "." + dead + ".12.tmp",
    };
    for (const auto& names : {stay, go}) {
        for (const auto& name : names)
            WriteBytes(dir.File(name), "left over");
    }

    WriteTextLines(path, {"new"});
    std::vector<std::string> left = stay;
    left.push_back("Fahrzeuge.dat");
    std::sort(left.begin(), left.end());
    std::string expected;
    for (const auto& name : left)
        expected += name + "\n";
    EXPECT_EQ(ListDir(dir.Path()), expected);
}

// A link whose target is longer than the first buffer offered to readlink
// is read whole, not cut at the buffer's end.
TEST(ResolveLinks, ReadsLongTargetsWhole)
{
    struct LongLinks : sys::Hook {
        std::string link;
        std::string target;
        int Before(sys::Request&) override { return 0; }
        std::optional<std::string> LinkTarget(const char* path) override
        {
            return path == link ? std::optional<std::string>(target) : std::nullopt;
        }
    } links;
    TempDir dir;
    links.link = dir.File("Fahrzeuge.dat");
    fs::create_symlink("real.dat", links.link);
    for (const std::size_t length : {std::size_t{255}, std::size_t{256}, std::size_t{4096}, std::size_t{5000}}) {
        links.target = std::string(length - 8, 'x') + "real.dat";
        sys::ScopedHook hook(links);
        EXPECT_EQ(ResolveLinks(links.link), dir.File(links.target)) << length;
    }
    // A target longer than any path cannot be saved through.
    sys::ScopedHook hook(links);
    try {
        WriteTextLines(links.link, {"x"});
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei \"" + links.link + "\" kann nicht erstellt werden. " + SysErrorMessage(ENAMETOOLONG));
    }
}

}  // namespace
}  // namespace wagenuhr
