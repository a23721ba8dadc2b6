// The daily check, `FRISTWART erinnern`: reads the register, and where
// vehicles are due this month or overdue and were not told lately, or the
// register cannot be read, says so in one desktop notification; a click on
// it opens the program's window.
//
// The notification stays until the user acts on it, and the check waits for
// as long: a click hours later still opens the window. While it waits, its
// service is still running and the timer cannot start the next day's check,
// so the waiting check looks again itself when the day changes, and replaces
// its notification with what is to be told then, or takes it away when
// nothing is due any more.
//
// It never shows a window of its own and needs no display: where no
// notification can be shown, it says why in one line on standard error. The
// register is only read; what was told is kept in the record of
// reminder_record.h.
#pragma once

#include "register/reminder_record.h"

#include <QString>

#include <chrono>
#include <functional>
#include <string>

namespace wagenuhr {

// When the waiting check looks at the day. Another clock for the tests.
struct ReminderClock {
    // Today.
    std::function<CalendarDay()> today;
    // How long until the day may have changed.
    std::function<std::chrono::milliseconds()> untilNextLook;
};

// The local clock: a look just after the next local midnight, and at least
// once an hour, as a timer does not run while the machine sleeps and the
// clock may be set meanwhile.
ReminderClock LocalClock();

struct DailyReminderSetup {
    std::string dataFile;
    std::string recordPath;
    // What a click on the notification starts, with no argument: the
    // program itself, whose start brings its window up.
    QString windowProgram;
    ReminderClock clock = LocalClock();
    // Where the lines for the journal go while the check runs; standard
    // error where unset.
    std::function<void(const std::string&)> say;
};

struct DailyReminderResult {
    int status = 0;
    // The last line for standard error; "" for none.
    std::string line;
};

// The setup of this program's check: its register, the local clock, the
// register's record, and the program itself to start.
DailyReminderSetup ThisProgramsReminder();

// Runs the check. The application object (QCoreApplication) is made only
// where a notification is to be sent and there is none yet; `argc` and
// `argv` are handed to it. The status is 1 where the register cannot be
// read, even where that was told, where no notification can be shown and
// where the window cannot be started.
DailyReminderResult RunDailyReminder(const DailyReminderSetup& setup, int& argc, char** argv);

}  // namespace wagenuhr
