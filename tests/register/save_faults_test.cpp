// Saves that cannot finish, or are cut off, never cost the previous register;
// and large tables survive a save and a load.
#include "platform/errors.h"
#include "platform/syserror.h"
#include "register/data_file.h"

#include "../support/call_faults.h"
#include "../support/child_process.h"
#include "../support/temp_dir.h"
#include "platform/syscalls.h"
#include "table_util.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace wagenuhr {
namespace {

using test::CallFault;
using test::CallFaults;
using test::ListDir;
using test::MakeTable;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

VehicleTable Register(int vehicles, const std::string& plate)
{
    test::Rows rows = {{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}};
    for (int i = 0; i < vehicles; ++i)
        rows.push_back({plate + " " + std::to_string(i), "Auto Mustermann", "2015/11"});
    return MakeTable(rows);
}

std::string SavedBytes(const VehicleTable& table)
{
    TempDir dir;
    SaveGridToFile(table, dir.File("x"));
    return ReadBytes(dir.File("x"));
}

TEST(SaveFaults, FileSizeLimitKeepsOldFile)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    CreateDefaultDataFile(path);
    const std::string before = ReadBytes(path);
    const int status = test::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        try {
            SaveGridToFile(Register(1000, "M-XY"), path);
        } catch (const EFCreateError& e) {
            return e.what() == "Datei \"" + path + "\" kann nicht erstellt werden. " + SysErrorMessage(EFBIG) ? 0 : 3;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

// A process killed at any moment while it saves leaves either the old or the
// new register whole.
TEST(SaveFaults, KilledWhileSavingLeavesOldOrNewFile)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const VehicleTable small = Register(3, "A");
    const VehicleTable large = Register(20000, "B");
    const std::string smallBytes = SavedBytes(small);
    const std::string largeBytes = SavedBytes(large);
    // The kills fall anywhere within three large saves of a child, however
    // fast or slow this build and machine start a child and save (under a
    // sanitizer a child's start alone can take longer than a save).
    const auto started = std::chrono::steady_clock::now();
    const pid_t timed = fork();
    ASSERT_GE(timed, 0);
    if (timed == 0) {
        SaveGridToFile(large, path);
        std::_Exit(0);
    }
    int timedStatus = 0;
    waitpid(timed, &timedStatus, 0);
    ASSERT_TRUE(WIFEXITED(timedStatus) && WEXITSTATUS(timedStatus) == 0);
    const auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    SaveGridToFile(small, path);

    std::mt19937 random(20261215);
    std::uniform_int_distribution<long long> delayMicros(0, 3 * saveMicros + 1000);
    int sawSmall = 0;
    int sawLarge = 0;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i)
                SaveGridToFile(i % 2 == 0 ? large : small, path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string bytes = ReadBytes(path);
        ASSERT_TRUE(bytes == smallBytes || bytes == largeBytes)
            << "kill " << kill << " left " << bytes.size() << " bytes";
        (bytes == smallBytes ? sawSmall : sawLarge) += 1;
    }
    // Both contents were seen, so the kills did land inside the saves.
    EXPECT_GT(sawSmall, 0);
    EXPECT_GT(sawLarge, 0);
}

// The two ways a save replaces the register: a new file renamed over the old
// one, or, where the folder takes no new file, the old file rewritten in
// place.
enum class Way { Rename, InPlace };

const char* WayName(Way way)
{
    return way == Way::Rename ? "Rename" : "InPlace";
}

// What a fault does to one call.
struct Fault {
    const char* name;
    CallFault call;
};

const Fault kFaults[] = {
    {"EIO", {EIO}},       {"ENOSPC", {ENOSPC}}, {"EDQUOT", {EDQUOT}},
    {"EROFS", {EROFS}},   {"EINTR", {EINTR}},   {"ShortMove", {0, true}},
};

// A register spread over several writes, and one that differs from it.
struct Registers {
    VehicleTable oldTable = Register(3000, "A");
    VehicleTable newTable = Register(4000, "B");
    std::string oldBytes = SavedBytes(oldTable);
    std::string newBytes = SavedBytes(newTable);
};

const Registers& TheRegisters()
{
    static const Registers registers;
    return registers;
}

// The calls of one save that nothing disturbs.
std::vector<sys::Call> CallsOfCleanSave(Way way, const std::string& path)
{
    WriteBytes(path, TheRegisters().oldBytes);
    CallFaults record;
    record.noNewFiles = way == Way::InPlace;
    {
        sys::ScopedHook hook(record);
        SaveGridToFile(TheRegisters().newTable, path);
    }
    EXPECT_EQ(ReadBytes(path), TheRegisters().newBytes);
    return record.calls;
}

bool MovesBytes(sys::Call call)
{
    return call == sys::Call::Read || call == sys::Call::Write;
}

class FailEveryCall : public testing::TestWithParam<std::tuple<Way, Fault>> {};

// Fails call k of a save for every k, one at a time. An error that is
// reported leaves the old register (or, once the rename is done, the new
// one), byte for byte, with no temporary file beside it and the system's
// text of the error in the message; an interrupted call is made again and a
// short read or write is continued, so those saves succeed.
TEST_P(FailEveryCall, LeavesOldOrNewRegisterAndReportsTheError)
{
    const auto [way, fault] = GetParam();
    const Registers& reg = TheRegisters();
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const std::vector<sys::Call> calls = CallsOfCleanSave(way, path);
    const auto rename = std::find(calls.begin(), calls.end(), sys::Call::Rename);
    ASSERT_EQ(rename != calls.end(), way == Way::Rename);
    ASSERT_GE(std::count(calls.begin(), calls.end(), sys::Call::Write), 3) << "the register fits in too few writes";

    int walked = 0;
    for (std::size_t k = 1; k <= calls.size(); ++k) {
        const sys::Call call = calls[k - 1];
        if (fault.call.shortMove && !MovesBytes(call))
            continue;
        ++walked;
        WriteBytes(path, reg.oldBytes);
        CallFaults faults;
        faults.noNewFiles = way == Way::InPlace;
        faults.faults[k] = fault.call;
        std::string error = "none";
        const DataFileContent before = ReadDataFileContent(path);
        DataFileContent written = before;
        {
            sys::ScopedHook hook(faults);
            try {
                SaveGridToFile(reg.newTable, path, &written);
            } catch (const EFCreateError& e) {
                error = e.what();
            }
        }
        const std::string at = std::string(fault.name) + " at call " + std::to_string(k) + " (" +
                               sys::CallName(call) + ") of\n" + faults.Trace();
        // Closing the folder, only read from, loses nothing.
        const bool reported = fault.call.error != 0 && fault.call.error != EINTR && call != sys::Call::CloseFolder;
        const bool afterRename = way == Way::Rename && k > static_cast<std::size_t>(rename - calls.begin()) + 1;
        EXPECT_EQ(error, reported ? "Datei \"" + path + "\" kann nicht erstellt werden. " +
                                        SysErrorMessage(fault.call.error)
                                  : "none")
            << at;
        EXPECT_TRUE(ReadBytes(path) == (reported && !afterRename ? reg.oldBytes : reg.newBytes)) << at;
        EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n") << at;
        // The content the window keeps is what the file now holds: a
        // save that failed only after its rename is the file's content all
        // the same, so the next save must not take it for someone else's.
        EXPECT_TRUE(written == ReadDataFileContent(path)) << at;
        EXPECT_TRUE(written == (reported && !afterRename ? before : ReadDataFileContent(path))) << at;
    }
    std::printf("%s, %s: %d of %zu calls failed in turn\n", WayName(way), fault.name, walked, calls.size());
}

INSTANTIATE_TEST_SUITE_P(Walk, FailEveryCall, testing::Combine(testing::Values(Way::Rename, Way::InPlace),
                                                               testing::ValuesIn(kFaults)),
                         [](const testing::TestParamInfo<std::tuple<Way, Fault>>& p) {
                             return std::string(WayName(std::get<0>(p.param))) + "_" + std::get<1>(p.param).name;
                         });

// A restore that fails as well still reports the save's own error.
TEST(SaveFaults, FailedRestoreStillReportsTheError)
{
    const Registers& reg = TheRegisters();
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const std::vector<sys::Call> calls = CallsOfCleanSave(Way::InPlace, path);
    const auto firstWrite = static_cast<std::size_t>(std::find(calls.begin(), calls.end(), sys::Call::Write) -
                                                     calls.begin()) + 1;
    WriteBytes(path, reg.oldBytes);
    CallFaults faults;
    faults.noNewFiles = true;
    faults.faults[firstWrite + 1] = {ENOSPC};  // the second write of the new content
    for (std::size_t k = firstWrite + 2; k < firstWrite + 12; ++k)
        faults.faults[k] = {EIO};  // and everything the restore tries
    sys::ScopedHook hook(faults);
    try {
        SaveGridToFile(reg.newTable, path);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei \"" + path + "\" kann nicht erstellt werden. " + SysErrorMessage(ENOSPC))
            << faults.Trace();
    }
}

// A write that moves nothing is an error, not a reason to try for ever. The
// hook gives up after a thousand such writes, so that a save that keeps
// trying ends and the check fails instead of hanging.
TEST(SaveFaults, WriteThatMovesNothingFails)
{
    struct StuckWrites : sys::Hook {
        int left = 1000;
        int Before(sys::Request& r) override
        {
            if (r.call == sys::Call::Write && left > 0) {
                --left;
                r.size = 0;
            }
            return 0;
        }
    } stuck;
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    CreateDefaultDataFile(path);
    const std::string before = ReadBytes(path);
    std::string error = "none";
    {
        sys::ScopedHook hook(stuck);
        try {
            SaveGridToFile(Register(10, "C"), path);
        } catch (const EFCreateError& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(error, "Datei \"" + path + "\" kann nicht erstellt werden. " + SysErrorMessage(EIO));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

// What the next start finds after a save that ended at call k.
struct CrashOutcomes {
    int oldFile = 0;
    int newFile = 0;
    int cutShort = 0;  // a start of the new register
    int other = 0;
};

class CrashAtEveryCall : public testing::TestWithParam<Way> {};

// Ends the saving process at every call of a save in turn, then loads the
// register as the next start would. A save by rename leaves the old or the
// new register, whole; a rewrite in place may leave the new one cut short,
// never anything else. The temporary file a killed save leaves behind is
// removed by the next save that succeeds.
TEST_P(CrashAtEveryCall, NextStartFindsOldOrNewRegister)
{
    const Way way = GetParam();
    const Registers& reg = TheRegisters();
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    const std::vector<sys::Call> calls = CallsOfCleanSave(way, path);

    CrashOutcomes seen;
    for (std::size_t k = 1; k <= calls.size(); ++k) {
        WriteBytes(path, reg.oldBytes);
        const int status = test::RunInChild([&] {
            CallFaults faults;
            faults.noNewFiles = way == Way::InPlace;
            faults.faults[k] = {0, false, true};
            sys::ScopedHook hook(faults);
            SaveGridToFile(reg.newTable, path);
            return 0;
        });
        ASSERT_EQ(status, 128 + SIGKILL) << "call " << k;
        const std::string bytes = ReadBytes(path);
        VehicleTable loaded;
        std::string loadError;
        try {
            LoadGridFromFile(loaded, path);
        } catch (const Exception& e) {
            loadError = e.what();
        }
        if (bytes == reg.oldBytes || bytes == reg.newBytes) {
            EXPECT_EQ(loadError, "") << "call " << k;
            EXPECT_EQ(test::Cells(loaded), test::Cells(bytes == reg.oldBytes ? reg.oldTable : reg.newTable));
            (bytes == reg.oldBytes ? seen.oldFile : seen.newFile) += 1;
        } else if (reg.newBytes.starts_with(bytes)) {
            seen.cutShort += 1;
        } else {
            seen.other += 1;
        }
    }
    std::printf("%s: killed at each of %zu calls: %d old, %d new, %d cut short, %d other\n", WayName(way),
                calls.size(), seen.oldFile, seen.newFile, seen.cutShort, seen.other);
    EXPECT_EQ(seen.other, 0);
    EXPECT_GT(seen.oldFile, 0);
    if (way == Way::Rename) {
        EXPECT_EQ(seen.cutShort, 0);
        EXPECT_GT(seen.newFile, 0);
    }
    SaveGridToFile(reg.newTable, path);
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

INSTANTIATE_TEST_SUITE_P(Walk, CrashAtEveryCall, testing::Values(Way::Rename, Way::InPlace),
                         [](const testing::TestParamInfo<Way>& p) { return std::string(WayName(p.param)); });

// Tables far larger than their file, which the fuzzer leaves to these cases:
// what is saved reads back as it was, empty cells as " ", and a second save
// gives the same bytes as the first of what was read back.
struct LargeCase {
    const char* name;
    std::string file;
};

class LargeTableRoundTrip : public testing::TestWithParam<LargeCase> {};

// What the program holds after loading these bytes; a file with fewer lines
// than rows fails to load, and the rows before stay set, to be saved.
VehicleTable Loaded(const std::string& path, const std::string& bytes)
{
    WriteBytes(path, bytes);
    VehicleTable table;
    try {
        LoadGridFromFile(table, path);
    } catch (const EStringListError&) {
    }
    return table;
}

TEST_P(LargeTableRoundTrip, ReadsBackAsSaved)
{
    TempDir dir;
    const VehicleTable loaded = Loaded(dir.File("in.dat"), GetParam().file);
    ASSERT_GT(std::int64_t{loaded.RowCount()} * loaded.ColCount(), 100000);
    test::Rows expected = test::Cells(loaded);
    for (auto& row : expected)
        std::replace(row.begin(), row.end(), std::string(), std::string(" "));

    SaveGridToFile(loaded, dir.File("1.dat"));
    VehicleTable first;
    LoadGridFromFile(first, dir.File("1.dat"));
    EXPECT_EQ(test::Cells(first), expected);
    SaveGridToFile(first, dir.File("2.dat"));
    VehicleTable second;
    LoadGridFromFile(second, dir.File("2.dat"));
    EXPECT_EQ(test::Cells(second), expected);
    SaveGridToFile(second, dir.File("3.dat"));
    EXPECT_TRUE(ReadBytes(dir.File("3.dat")) == ReadBytes(dir.File("2.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LargeTableRoundTrip,
    testing::Values(LargeCase{"ManyRowsFewLines", "100000\r\n2\r\nKennzeichen,Fahrzeug\r\n\"A B\",,x\r\nC\r\n"},
                    LargeCase{"ManyColumns", "3\r\n70000\r\nK,F,T\r\na,\"b,c\",\r\n\"\"\r\n"},
                    LargeCase{"HexCounts", "$C350\r\n0x3\r\nK,F,T\r\n\"AB-CD 123\",\"Auto\",2015/11\r\n"}),
    [](const testing::TestParamInfo<LargeCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wagenuhr
