// What the daily reminder told, and when: the record that keeps it from
// nagging.
//
// The same deadlines are told at most once a day and again only after a
// week, a register that cannot be read once a day; a deadline that was not
// among those told (one newly due, or any in a new month) is told at the next
// check. The record holds the day of the last notification and one key per
// deadline told; a key is a hash of the month of the check, the plate, the
// due date and, for a further deadline, its kind, so the record stays small
// and holds no register text. Each register has a record of its own in the
// user's state folder; a record that is missing or cannot be read means
// "tell".
#pragma once

#include "due_date.h"
#include "reminder.h"

#include "platform/folders.h"

#include <optional>
#include <string>
#include <vector>

namespace wagenuhr {

// A day of the calendar.
struct CalendarDay {
    int year = 0;
    int month = 0;  // 1 .. 12
    int day = 0;    // 1 .. 31

    YearMonth Month() const { return {year, month}; }
    // The number of days since 1 January 1970 (before it, negative).
    long long DayNumber() const;

    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// Today by the computer's local clock.
CalendarDay LocalDay();

// After how many days the same vehicles are told again.
inline constexpr int RemindAgainAfterDays = 7;

struct ReminderRecord {
    CalendarDay told;
    // The keys of the vehicles told, sorted; a key appears once for each
    // vehicle with the same plate and due date.
    std::vector<std::string> keys;

    friend bool operator==(const ReminderRecord&, const ReminderRecord&) = default;
};

// The sorted keys of `vehicles` in a check in `month`.
std::vector<std::string> ReminderKeys(const std::vector<DueVehicle>& vehicles, YearMonth month);

// The key of a register that cannot be read for `error`, told on `day`: a
// key of its own each day, so that the error is told once a day, unlike the
// same vehicles, and at once when its message changes.
std::vector<std::string> UnreadableRegisterKeys(const std::string& error, CalendarDay day);

// True when the vehicles with `keys` are to be told `today`, after what
// `record` says was told (nothing: no record). Told again are: a key that
// was not told, and everything once RemindAgainAfterDays days have passed
// since the day told or that day lies after today (a clock set back).
bool ShouldTell(const std::optional<ReminderRecord>& record, const std::vector<std::string>& keys, CalendarDay today);

// The record of the register at `dataFile`: a file named after a hash of
// that path in "Wagenuhr" in the user's state folder ($XDG_STATE_HOME, or
// ~/.local/state where that is unset, empty or relative).
std::string ReminderRecordPath(const std::string& dataFile, const Environment& env = ProcessEnvironment);

// The record at `path`; nothing where there is none or it cannot be read or
// is not one.
std::optional<ReminderRecord> ReadReminderRecord(const std::string& path);

// Replaces the record at `path` atomically, its folder made where missing
// (closed to other users). Raises EFCreateError naming `path` when it
// cannot.
void WriteReminderRecord(const std::string& path, const ReminderRecord& record);

}  // namespace wagenuhr
