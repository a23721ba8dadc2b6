// The daily check as a program of its own: where it lies, and the hand-over
// from FRISTWART to it.
//
// `FRISTWART erinnern` is what the timer starts, but the check may wait for
// hours for a click; a program that maps the window's libraries (Qt Widgets,
// the workbooks' zip and XML readers) holds megabytes it never uses. So
// FRISTWART replaces itself (execv) with the check's own program, which maps
// only Qt Core, Qt D-Bus and the register, and tells it which program a
// click starts. Where that program is missing, FRISTWART runs the check
// itself.
#pragma once

#include <string>

namespace wagenuhr {

// The check's program: for the packaged build where the package puts it,
// for a copy beside the running program.
std::string DailyCheckProgram(bool packaged);

// Replaces this process with the check's program, given "erinnern" and
// `windowProgram`; returns only where that program cannot be run.
void BecomeDailyCheck(const std::string& program, const std::string& windowProgram);

}  // namespace wagenuhr
