// The quick answer at login.
//
// Started with "auto" at login, the program ends without a word when nothing
// is due this month and nothing is overdue. That start must cost no more
// than any small program and needs no display: building the window starts
// Qt and loads the system's fonts, and sorting the register is only for
// showing it. So the entry first reads the register on its own, before Qt
// starts; only when something is due or overdue, or the register cannot be
// read cleanly, does it go the full way through the window, which then shows
// the question or the error exactly as it always does.
#pragma once

#include "deadline_counts.h"

#include <string>
#include <string_view>

namespace wagenuhr {

// True when the program's first argument is `word`, its letters A to Z in
// any case: the words that select a mode are taken as users type them.
bool ArgumentIs(const std::string& firstArgument, std::string_view word);

// True for the first argument that selects autostart mode: "auto" with its
// letters A to Z in any case.
bool IsAutostart(const std::string& firstArgument);

// What the register holds for the reminder at login.
struct LoginCount {
    // The number of vehicles due this month; 0 with an error.
    int due = 0;
    // The number of vehicles due in an earlier month; 0 with an error.
    int overdue = 0;
    // The message of the error the window would report instead; "" when the
    // register reads cleanly.
    std::string error;
    // The vehicles of each further kind due this month and overdue; none
    // with an error.
    std::vector<KindCount> further;

    // Whether the window would end at once without a word.
    bool NothingToTell() const;
    // The counts of every kind together.
    DeadlineCounts Counts() const { return {{due, overdue}, further}; }
};

// Checks the data file at `dataFile` as the window would: creates it with
// its default content when missing, loads it and counts the vehicles due in
// `today`'s month and those overdue, for the TÜV/HU and for each further
// kind. Only the due dates are read; where that
// meets an error, the file is read again the window's way (sorted before the
// due check) to learn the message the window would show.
LoginCount CountDueAtLogin(const std::string& dataFile, YearMonth today);

}  // namespace wagenuhr
