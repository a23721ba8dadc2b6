// The register's due dates as an iCalendar file (RFC 5545), for the user's
// calendar program or phone.
//
// Every data row whose due date can be read becomes one all-day event on the
// first day of its due month, "TÜV/HU fällig: <plate> (<vehicle>)", with a
// reminder 14 days before; each further deadline of the row (the columns
// after the TÜV/HU, deadline_kinds.h) whose cell holds a due month becomes
// one more, its kind in the title: "SP fällig: <plate> (<vehicle>)". A blank
// further cell (the deadline does not apply) gives none. The text is made by libical; the cells'
// Windows-1252 bytes become UTF-8, and libical escapes and folds them.
//
// Each event's UID depends only on the row's plate and on how many rows
// above it carry the same plate, so exporting the same register again gives
// the same UIDs and a calendar that imports the file again updates its
// events instead of doubling them; a changed due date or description keeps
// the event's UID. A further deadline's UID adds its kind's name, so that it
// differs from the TÜV/HU's and from the other kinds' of the same vehicle,
// and stays when the kind's interval or its column's place changes.
#pragma once

#include "due_date.h"
#include "vehicle_table.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {

// What an export wrote and what it left out.
struct CalendarExport {
    int events = 0;       // events written
    int skipped = 0;      // data rows whose TÜV/HU was left out: no calendar
                          // month as due date, or beyond the limit
    int beyondLimit = 0;  // of those, rows with a readable due date left out
                          // only because the limit of events was reached
    std::int64_t skippedDeadlines = 0;  // further deadlines left out: a cell neither
                                        // blank nor a calendar month, or
                                        // beyond the limit
};

// The most events one export writes. An event takes some 400 bytes, so the
// file stays below half a gigabyte however many rows the table announces
// (a run of equal rows can stand for two billion of them); rows beyond the
// limit are left out and counted in `skipped` and `beyondLimit`.
inline constexpr int kMaxCalendarEvents = 1'000'000;

struct CalendarOptions {
    // The DTSTAMP of every event, in UTC; nothing means the current time.
    std::optional<std::time_t> stamp;
    int maxEvents = kMaxCalendarEvents;
};

// The last year a calendar event can fall in: libical takes no date after
// the year 3000 (and makes a broken event of one), so a due date after it,
// certainly a typing error, is left out like an unreadable one.
inline constexpr int kLastCalendarYear = 3000;

// The month a due-date text stands for in a calendar: read by TryReadDueDate,
// and only when the month is 1 .. 12 and the year 1 .. kLastCalendarYear.
std::optional<YearMonth> CalendarMonthOfDueDate(std::string_view text);

// The UID of the event for a row with `plate` (Windows-1252 bytes) that has
// `earlierSamePlate` rows with the same plate above it: the 64-bit FNV-1a hash
// of the plate, a NUL byte and that number in decimal, as 16 lower-case hex
// digits, followed by "@wagenuhr".
std::string CalendarUid(std::string_view plate, std::int64_t earlierSamePlate);

// The UID of the event of that row's further deadline of the kind `kindName`
// (Windows-1252, as KindOfHeader gives it): the same hash going on with a NUL
// byte and the name.
std::string CalendarUid(std::string_view plate, std::int64_t earlierSamePlate, std::string_view kindName);

// The month a further deadline's cell stands for in a calendar: a due month of
// the register's form ("2027/03", as StateOfDeadlineCell reads it) within the
// years CalendarMonthOfDueDate takes; nothing for a blank or any other text.
std::optional<YearMonth> CalendarMonthOfDeadline(std::string_view cell);

// Produces the calendar of the table's data rows (rows 1 and up; column 0 the
// plate, 1 the vehicle, 2 the due date, further kinds after it), each row's
// TÜV/HU event first and then its further deadlines' in the columns' order,
// and hands its text, piece by piece
// in order, to `sink`. Only one event is held in memory at a time.
CalendarExport WriteCalendar(const VehicleTable& table, const std::function<void(std::string_view)>& sink,
                             const CalendarOptions& options = {});

// Writes the calendar to `path`, replacing the file only once the new content
// is complete on disk, exactly as the register is saved. Raises EFCreateError
// naming `path` when it cannot, with the message of a failed save.
CalendarExport ExportCalendar(const VehicleTable& table, const std::string& path,
                              const CalendarOptions& options = {});

}  // namespace wagenuhr
