// The user's service manager told of the timer: the calls systemctl gets,
// and a systemctl that fails or is missing, as where no manager runs.
#include "desktop/user_manager.h"

#include "../support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A stand-in for systemctl that notes each call's arguments, one call a
// line, and ends with `status`.
std::string StandIn(const TempDir& dir, int status)
{
    const std::string program = dir.File("systemctl");
    WriteBytes(program, "#!/bin/sh\necho \"$0 $*\" >> \"" + dir.File("calls") + "\"\nexit " + std::to_string(status) +
                            "\n");
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    return program;
}

struct TellCase {
    const char* name;
    bool start;
    int status;
};

class UserManager : public testing::TestWithParam<TellCase> {};

// The units are read anew first, then the timer started or stopped, with
// the timer's name alone as the argument: nothing a shell would read.
TEST_P(UserManager, ReloadsThenStartsOrStops)
{
    TempDir dir;
    const std::string systemctl = StandIn(dir, GetParam().status);
    const std::string timer = "de.wagenuhr.Wagenuhr-erinnern.timer";
    EXPECT_EQ(TellUserManager(timer, GetParam().start, {}, systemctl), GetParam().status == 0);
    EXPECT_EQ(ReadBytes(dir.File("calls")), systemctl + " --user daemon-reload\n" + systemctl + " --user " +
                                                (GetParam().start ? "start " : "stop ") + timer + "\n");
}

// The timers a switch took away from an earlier version are stopped before
// the copy's own is started: they would run a second reminder.
TEST(UserManager, StopsTheTimersTakenAwayFirst)
{
    TempDir dir;
    const std::string systemctl = StandIn(dir, 0);
    const std::string timer = "de.wagenuhr.Wagenuhr-erinnern-860a389c33bab80c.timer";
    EXPECT_TRUE(TellUserManager(timer, true, {"de.wagenuhr.Wagenuhr-erinnern.timer"}, systemctl));
    EXPECT_EQ(ReadBytes(dir.File("calls")), systemctl + " --user daemon-reload\n" + systemctl +
                                                " --user stop de.wagenuhr.Wagenuhr-erinnern.timer\n" + systemctl +
                                                " --user start " + timer + "\n");
}

INSTANTIATE_TEST_SUITE_P(Calls, UserManager,
                         testing::Values(TellCase{"Start", true, 0}, TellCase{"Stop", false, 0},
                                         TellCase{"NoManager", true, 1}),
                         [](const testing::TestParamInfo<TellCase>& p) { return std::string(p.param.name); });

TEST(UserManager, MissingSystemctlIsNoError)
{
    TempDir dir;
    EXPECT_FALSE(TellUserManager("x.timer", true, {}, dir.File("systemctl")));
}

}  // namespace
}  // namespace wagenuhr
