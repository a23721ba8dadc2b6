// The daily check's own program, which `FRISTWART erinnern` becomes:
//
//   wagenuhr-erinnern erinnern WINDOW_PROGRAM
//
// It maps only what the check uses, so that a check waiting for a click
// holds little memory; WINDOW_PROGRAM is what a click on its notification
// starts.
#include "desktop/daily_reminder.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    wagenuhr::DailyReminderSetup setup = wagenuhr::ThisProgramsReminder();
    if (argc > 2)
        setup.windowProgram = QString::fromLocal8Bit(argv[2]);
    // Qt sees the program and its mode alone.
    int qtArgc = argc > 2 ? 2 : argc;
    const wagenuhr::DailyReminderResult reminder = wagenuhr::RunDailyReminder(setup, qtArgc, argv);
    if (!reminder.line.empty())
        std::fprintf(stderr, "%s\n", reminder.line.c_str());
    return reminder.status;
}
