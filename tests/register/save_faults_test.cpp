// Saves that cannot finish, or are cut off, never cost the previous register.
#include "platform/errors.h"
#include "platform/syserror.h"
#include "register/data_file.h"

#include "../support/child_process.h"
#include "../support/temp_dir.h"
#include "table_util.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace wagenuhr {
namespace {

using test::ListDir;
using test::MakeTable;
using test::ReadBytes;
using test::TempDir;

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
    // The kills fall anywhere within three large saves, however fast or
    // slow this build and machine save.
    const auto started = std::chrono::steady_clock::now();
    SaveGridToFile(large, path);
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

}  // namespace
}  // namespace wagenuhr
