// The daily reminder's look at the register: which vehicles are due this
// month or overdue, and the German texts of the notification that names
// them.
//
// The register is only read, never written: unlike the window and the check
// at login, a missing data file is not created, for there is nothing to
// remind of in a register that nobody has started yet.
#pragma once

#include "due_date.h"

#include <string>
#include <vector>

namespace wagenuhr {

// True for the first argument that selects the daily reminder: "erinnern"
// with its letters A to Z in any case.
bool IsDailyReminder(const std::string& firstArgument);

// A deadline of a vehicle to remind of. The texts are the register's
// Windows-1252 cells.
struct DueVehicle {
    std::string plate;
    std::string description;
    std::string dueText;  // as in the register, "2015/11"
    YearMonth due;
    DueState state = DueState::Overdue;  // Overdue or DueThisMonth
    // The further kind's name ("SP"); "" for the TÜV/HU.
    std::string kind = {};

    friend bool operator==(const DueVehicle&, const DueVehicle&) = default;
};

// What the register holds for the daily reminder.
struct ReminderCheck {
    // No data file at the path: nothing to remind of.
    bool missing = false;
    // The message of the error the window would report; "" when the register
    // reads cleanly. The vehicles are then none.
    std::string error;
    // The deadlines due this month or overdue, the earliest due month first;
    // those of the same month in the register's order, each vehicle's in the
    // order of its columns, the TÜV/HU first.
    std::vector<DueVehicle> vehicles;
    // Whether the register has further kinds, so that the notification names
    // the kind of each deadline and counts deadlines, not vehicles.
    bool namesKinds = false;

    int DueThisMonth() const;
    int Overdue() const;
    bool NothingToTell() const { return error.empty() && vehicles.empty(); }
};

// Reads the data file at `dataFile` and picks out the deadlines due in
// `today`'s month or before it, by the due rule the grid marks them with.
// A further deadline that cannot be read is left out. A TÜV/HU date that
// the window's due check cannot read is the window's error;
// the message is the one the window would show, as it sorts the rows before
// its check.
ReminderCheck CheckForReminder(const std::string& dataFile, YearMonth today);

// A count as German text writes it, its digits grouped in threes by full
// stops: "1.501".
std::string GroupedCount(long long count);

// The notification's summary with the counts (UTF-8), as
// "2 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig",
// "1 Fahrzeug ist diesen Monat fällig" or "1.501 Fahrzeuge sind überfällig".
// Both counts 0 give "". With `namesKinds`, the counts are of deadlines:
// "3 Fristen sind diesen Monat fällig, 1 ist überfällig".
std::string ReminderSummary(int dueThisMonth, int overdue, bool namesKinds = false);

// The most vehicles the notification names.
inline constexpr std::size_t NamedVehicles = 5;

// The notification's body as lines (UTF-8), in the summary's order: the
// vehicles due this month, then the overdue, each kind in the order of
// `vehicles`. The first NamedVehicles of them, each
// "AB-CD 123 (Auto Mustermann): fällig 11/2015, überfällig" (a blank
// description left out), then how many more there are
// ("und 1 weiteres Fahrzeug", "und 1.496 weitere Fahrzeuge"). With
// `namesKinds`, each line names its kind, "B-SP 1 (Lkw): SP fällig 12/2026",
// the TÜV/HU's too, and the rest are deadlines ("und 2 weitere Fristen").
std::vector<std::string> ReminderBodyLines(const std::vector<DueVehicle>& vehicles, bool namesKinds = false);

}  // namespace wagenuhr
