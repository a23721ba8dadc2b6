// The daily reminder's due deadlines and the texts of its notification.
#include "reminder.h"

#include "data_file.h"
#include "data_file_scan.h"
#include "deadline_counts.h"
#include "deadline_kinds.h"
#include "deadline_texts.h"
#include "due_check.h"
#include "login_count.h"
#include "table_ops.h"
#include "vehicle_table.h"

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string_view>
#include <sys/stat.h>

namespace wagenuhr {
namespace {

// The column of the plate and of the description.
constexpr std::int32_t PlateColumn = 0;
constexpr std::int32_t DescriptionColumn = 1;

// Compares only year and month, so deadlines of one month count as equal here; the stable_sort
// below then keeps them in the order the scan met them.
bool EarlierMonth(const DueVehicle& a, const DueVehicle& b)
{
    return a.due.year != b.due.year ? a.due.year < b.due.year : a.due.month < b.due.month;
}

// The window's message for a register whose quick reading failed: it reads
// the file, sorts the rows and counts the vehicles due, and reports the first
// error on the way.
std::string WindowError(const std::string& dataFile, YearMonth today, const std::string& quickError)
{
    // Reads the whole file again as the window would; if reading, sorting and counting all
    // succeed, the quick reading's own message is returned instead.
    try {
        VehicleTable table;
        LoadGridFromFile(table, dataFile);
        // The sort comes before the count, as in the window, so the first exception met is the one
        // the window would report.
        SortGridRows(table, TuevColumn);
        int due = 0;
        CountDueVehicles(table, due, today);
    } catch (const std::exception& error) {
        return error.what();
    }
    return quickError;
}

// A cell as the reader sees it: UTF-8, without the blanks around it.
std::string Shown(std::string_view cell)
{
    // Only spaces are trimmed, and a cell of nothing but spaces gives an empty text; "  AB 1 "
    // becomes "AB 1" before its conversion from Windows-1252.
    const auto first = cell.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return "";
    const auto last = cell.find_last_not_of(' ');
    return Cp1252ToUtf8(cell.substr(first, last - first + 1));
}

std::string Counted(int count, bool deadlines)
{
    // Singular only for exactly 1: Counted(1, true) gives "1 Frist ist", Counted(2, false) gives
    // "2 Fahrzeuge sind".
    if (deadlines)
        return GroupedCount(count) + (count == 1 ? " Frist ist" : " Fristen sind");
    return GroupedCount(count) + (count == 1 ? " Fahrzeug ist" : " Fahrzeuge sind");
}

std::string VehicleLine(const DueVehicle& v, bool namesKinds)
{
    std::string line = Shown(v.plate);
    // An empty plate leaves the description without a leading blank, as "(Lkw)".
    if (const std::string description = Shown(v.description); !description.empty())
        line += (line.empty() ? "(" : " (") + description + ")";
    char month[32];
    std::snprintf(month, sizeof month, "%02d/%04d", v.due.month, v.due.year);
    // The colon follows only when a plate or a description came before it.
    line += line.empty() ? "" : ": ";
    if (namesKinds)
        line += (v.kind.empty() ? std::string(TuevKindName) : Shown(v.kind)) + " ";
    line += std::string("fällig ") + month;
    if (v.state == DueState::Overdue)
        line += ", überfällig";
    return line;
}

}  // namespace

std::string GroupedCount(long long count)
{
    // Groups the digits of the magnitude and puts the sign in front; for 1501 the digits are
    // "1501", and a stop goes before index 1, where (4 - 1) % 3 == 0, giving "1.501".
    const std::string digits = std::to_string(count < 0 ? -count : count);
    std::string grouped = count < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

bool IsDailyReminder(const std::string& firstArgument)
{
    return ArgumentIs(firstArgument, "erinnern");
}

int ReminderCheck::DueThisMonth() const
{
    return static_cast<int>(
        std::count_if(vehicles.begin(), vehicles.end(), [](const DueVehicle& v) { return v.state == DueState::DueThisMonth; }));
}

int ReminderCheck::Overdue() const
{
    // Counts every deadline not due this month as overdue, since the check keeps only deadlines
    // for which DueNowOrOverdue holds.
    return static_cast<int>(vehicles.size()) - DueThisMonth();
}

ReminderCheck CheckForReminder(const std::string& dataFile, YearMonth today)
{
    ReminderCheck check;
    if (!FileExists(dataFile)) {
        // Something other than a file in the data file's place is an error;
        // no file at all is nothing to remind of.
        struct stat st {};
        // stat succeeds for a path that exists but is not a file: a folder gives EISDIR, anything
        // else EINVAL, in the message that opening it would raise.
        if (::stat(dataFile.c_str(), &st) == 0)
            check.error = EFOpenError::CannotOpen(dataFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL).what();
        else
            check.missing = true;
        return check;
    }
    try {
        // The rows as they are read: only the due ones are kept.
        HeaderCells header;
        std::vector<KindCount> kinds;
        ScanDataFile(dataFile, [&](std::int32_t r, const ScannedRow& cells, std::int32_t colCount) {
            // Row 0 is the header, which names the further kinds' columns used for each later
            // row's kind name.
            if (r == 0) {
                header = HeaderCells::Of(cells);
                kinds = FurtherKindCounts(header, colCount);
                check.namesKinds = colCount > FirstKindColumn;
                return;
            }
            const auto pick = [&](std::string_view dueText, YearMonth due, DueState state, std::string_view kind) {
                if (DueNowOrOverdue(state))
                    check.vehicles.push_back({std::string(cells.Cell(PlateColumn)), std::string(cells.Cell(DescriptionColumn)),
                                              std::string(dueText), due, state, std::string(kind)});
            };
            const YearMonth due = ReadDueDate(cells.Cell(TuevColumn));
            // The TÜV/HU date is read for every data row and carries an empty kind.
            pick(cells.Cell(TuevColumn), due, StateOfDueDate(due, today), {});
            for (std::int32_t col = FirstKindColumn; col < KindColumnsEnd(colCount, cells); ++col) {
                const std::string_view cell = cells.Cell(col);
                // A further cell that yields no state is left out rather than raising.
                if (const std::optional<DueState> state = StateOfDeadlineCell(cell, today);
                    state && DueNowOrOverdue(*state))
                    pick(cell, ReadDueDate(cell), *state, CountOfKind(kinds, header, col).name);
            }
        });
        std::stable_sort(check.vehicles.begin(), check.vehicles.end(), EarlierMonth);
    } catch (const std::exception& error) {
        // Emptied so that an error never comes with vehicles; NothingToTell checks the one and the
        // other.
        check.vehicles.clear();
        check.error = WindowError(dataFile, today, error.what());
    }
    return check;
}

std::string ReminderSummary(int dueThisMonth, int overdue, bool namesKinds)
{
    // With both counts the result reads "2 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig":
    // the second count is not repeated with its noun.
    if (dueThisMonth > 0 && overdue > 0)
        return Counted(dueThisMonth, namesKinds) + " diesen Monat fällig, " + GroupedCount(overdue) +
               (overdue == 1 ? " ist" : " sind") + " überfällig";
    if (dueThisMonth > 0)
        return Counted(dueThisMonth, namesKinds) + " diesen Monat fällig";
    if (overdue > 0)
        return Counted(overdue, namesKinds) + " überfällig";
    return "";
}

std::vector<std::string> ReminderBodyLines(const std::vector<DueVehicle>& vehicles, bool namesKinds)
{
    // In the order of the summary: this month's vehicles, then the overdue,
    // each in the order of the check.
    std::vector<const DueVehicle*> ordered;
    ordered.reserve(vehicles.size());
    // Two passes over the vehicles keep the check's order within each state.
    for (const DueState state : {DueState::DueThisMonth, DueState::Overdue})
        for (const DueVehicle& v : vehicles)
            if (v.state == state)
                ordered.push_back(&v);
    std::vector<std::string> lines;
    const std::size_t named = std::min(ordered.size(), NamedVehicles);
    for (std::size_t i = 0; i < named; ++i)
        lines.push_back(VehicleLine(*ordered[i], namesKinds));
    // named never exceeds ordered.size(), so more cannot wrap; with 7 deadlines, 5 are named and
    // "und 2 weitere Fahrzeuge" follows.
    if (const std::size_t more = ordered.size() - named; more == 1)
        lines.push_back(namesKinds ? "und 1 weitere Frist" : "und 1 weiteres Fahrzeug");
    else if (more > 1)
        lines.push_back("und " + GroupedCount(static_cast<long long>(more)) +
                        (namesKinds ? " weitere Fristen" : " weitere Fahrzeuge"));
    return lines;
}

}  // namespace wagenuhr
