// The due date of a vehicle, and where it stands against today.
//
// A due date is kept as text: four-digit year, "/", two-digit month
// ("2015/11"). This is the one place that says how such a text is read and
// what it means against today's month; the due check, the count at login,
// the grid's marks, the entry panel and the calendar export all ask here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {

struct YearMonth {
    int year = 0;
    int month = 0;  // 1 .. 12

    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

// Today's year and month by the computer's local clock.
YearMonth LocalYearMonth();

// The month `months` months after `from` (before it, when negative).
YearMonth AddMonths(YearMonth from, int months);

// The first `n` bytes of a text, or the last `n`; the whole text when shorter.
std::string_view LeftStr(std::string_view text, std::size_t n);
std::string_view RightStr(std::string_view text, std::size_t n);

// Reads a due-date text: the year is the integer in its first four
// characters, the month the integer in its last two. Raises EConvertError
// naming the first of the two texts that is no integer (the year is read
// first). The values are taken as they are: "2015/13" reads as month 13.
YearMonth ReadDueDate(std::string_view text);
// The same without an error: nothing when either text is no integer.
std::optional<YearMonth> TryReadDueDate(std::string_view text);

// A due date read as above whose month is one of the calendar's, 1 to 12;
// nothing otherwise (as for "2015/13", which never falls due).
std::optional<YearMonth> TryReadCalendarDueDate(std::string_view text);

// The month of a due-date text of the register's own form, exactly four
// digits, "/", two digits ("2027/03"), with a month of 1 .. 12 and a year of
// 1 .. 9999; nothing for any other text.
std::optional<YearMonth> OwnDueDate(std::string_view dueText);

// The due-date text of a year and a month field: year, "/", month.
std::string DueDateText(std::string_view year, std::string_view month);

// The entry panel's fields of a due date, and which of them keeps the date
// from being one that the due check reads and that can fall due: the year
// must be exactly four decimal digits, the month exactly two decimal digits
// from 01 to 12. The month is named first when both are wrong.
enum class DueDateFault { None, Month, Year };
DueDateFault FaultOfDueDate(std::string_view year, std::string_view month);

// Where a due date stands against today's month.
enum class DueState {
    Unreadable,    // the text is no due date (see ReadDueDate)
    Overdue,       // an earlier month
    DueThisMonth,  // today's month
    DueNextMonth,  // the month after today's ("bald fällig")
    Later,         // any later month
};

// The state of a due date that was read, against `today`. A month outside
// 1 .. 12 never matches a calendar month; it orders by year, then by the
// month's value, as the text does.
DueState StateOfDueDate(YearMonth due, YearMonth today);
// The state of a due-date text; Unreadable where ReadDueDate would fail.
DueState StateOfDueText(std::string_view text, YearMonth today);

// Whether a vehicle in `state` needs its inspection now: due this month or
// overdue. These are the vehicles the reminder names and the list of due
// vehicles prints.
bool DueNowOrOverdue(DueState state);

}  // namespace wagenuhr
