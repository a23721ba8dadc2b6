// The daily check, `FRISTWART erinnern`: reads the register, and where
// vehicles are due this month or overdue and were not told lately, says so
// in one desktop notification; a click on it opens the program's window.
//
// It never shows a window of its own and needs no display: where no
// notification can be shown, it says why in one line on standard error. The
// register is only read; what was told is kept in the record of
// reminder_record.h.
#pragma once

#include "register/reminder_record.h"

#include <QString>

#include <chrono>
#include <string>

namespace wagenuhr {

// How long the check waits for the user to click or close its notification
// before it ends; the notification stays with the server.
inline constexpr std::chrono::minutes AnswerWait{5};

struct DailyReminderSetup {
    std::string dataFile;
    CalendarDay today;
    std::string recordPath;
    // What a click on the notification starts, with no argument: the
    // program itself, whose start brings its window up.
    QString windowProgram;
    std::chrono::milliseconds answerWait = AnswerWait;
};

struct DailyReminderResult {
    int status = 0;
    // The line for standard error; "" for none.
    std::string line;
};

// The setup of this program's check: its register, today by the local
// clock, the register's record, and the program itself to start.
DailyReminderSetup ThisProgramsReminder();

// Runs the check. The application object (QCoreApplication) is made only
// where a notification is to be sent and there is none yet; `argc` and
// `argv` are handed to it.
DailyReminderResult RunDailyReminder(const DailyReminderSetup& setup, int& argc, char** argv);

}  // namespace wagenuhr
