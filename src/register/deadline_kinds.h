// Further deadlines of a vehicle: the columns after the TÜV/HU.
//
// Column 2 is the TÜV/HU, with every rule of the due check. Each column after
// it holds one further kind of deadline (safety check, accident-prevention
// check, tachograph, the user's own): its header cell names the kind and its
// interval, "SP (6 Monate)", and each data cell holds the vehicle's due month
// in the TÜV/HU's form ("2027/03"), or a blank where the deadline does not
// apply. The interval lives in the header cell because the header row is the
// one place of the data file that every reader keeps, cell for cell, and
// shows: an older copy of the program reads, sorts and saves such a file with
// every kind in it, and shows "SP (6 Monate)" over the column.
#pragma once

#include "due_date.h"
#include "vehicle_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// The column of the TÜV/HU, and the first column of the further kinds.
inline constexpr std::int32_t TuevColumn = 2;
inline constexpr std::int32_t FirstKindColumn = 3;
// The most further kinds a register keeps.
inline constexpr int MostKinds = 12;
// The longest interval, in months, and the longest name of a kind.
inline constexpr int MostIntervalMonths = 120;
inline constexpr std::size_t MostKindNameLength = 30;

struct DeadlineKind {
    std::string name;  // Windows-1252, "SP"
    int months = 12;   // the interval, 1 .. MostIntervalMonths
    friend bool operator==(const DeadlineKind&, const DeadlineKind&) = default;
};

// The kinds offered when one is added, with their usual intervals: SP 6,
// UVV 12, Tacho 24, Feuerlöscher 24 months.
std::span<const DeadlineKind> UsualKinds();

// The usual kind of this name (letters A to Z in any case, blanks around it
// ignored); nothing for any other name.
std::optional<DeadlineKind> UsualKind(std::string_view name);

// The header cell of a kind: "SP (6 Monate)", "Leasing (1 Monat)".
std::string KindHeaderText(const DeadlineKind& kind);

// The kind a header cell names. A cell that ends in " (N Monate)" or
// " (1 Monat)" with N from 1 to MostIntervalMonths gives the name before it
// and that interval; any other cell is a name of its own, blanks around it
// dropped, with the interval of the usual kind of that name, or 12 months.
DeadlineKind KindOfHeader(std::string_view header);

// The further kinds of the table, one per column from FirstKindColumn on.
std::vector<DeadlineKind> FurtherKinds(const VehicleTable& table);

// The column whose kind bears `name` (compared as UsualKind compares), or
// nothing.
std::optional<std::int32_t> KindColumn(const VehicleTable& table, std::string_view name);

// Why a name cannot be a new kind of this table; None when it can.
enum class KindNameFault {
    None,
    Empty,     // nothing but blanks
    TooLong,   // more than MostKindNameLength characters
    Taken,     // the table has a kind of that name, or it is the TÜV/HU's
};
KindNameFault FaultOfKindName(const VehicleTable& table, std::string_view name);

// Appends a column for `kind` after the last one, and never before
// FirstKindColumn: its header cell, and a blank in every data row, so that the file an older copy writes back is the
// file this one wrote.
void AddKindColumn(VehicleTable& table, const DeadlineKind& kind);

// Removes column `col` (FirstKindColumn or later): the cells after it move
// one to the left in every row, the header included.
void RemoveKindColumn(VehicleTable& table, std::int32_t col);

// Whether any data row holds something other than blanks in column `col`.
bool KindHoldsDates(const VehicleTable& table, std::int32_t col);

// Whether a further deadline's cell holds anything but blanks: a blank cell
// means the deadline does not apply to the vehicle.
bool DeadlineApplies(std::string_view cell);

// The name of the kind in column `col` whose header cell is `header`; where
// the header names none, "Spalte" and the column's number from 1 ("Spalte 4").
std::string KindNameOfColumn(std::string_view header, std::int32_t col);

// Where a further deadline's cell stands against `today`: nothing where the
// cell is blank (the deadline does not apply); Unreadable where it is not a
// due month of the form "2027/03" with a month from 01 to 12. Unlike the
// TÜV/HU's due check, nothing here raises an error.
std::optional<DueState> StateOfDeadlineCell(std::string_view cell, YearMonth today);

// The more urgent of two states: overdue before due this month before due
// next month before later; an unreadable date is more urgent than a later
// one, for it needs looking at, and less than one that falls due.
DueState MoreUrgent(DueState a, DueState b);

// The state of a row by its most urgent deadline: the TÜV/HU's cell (column
// 2, read as the due check reads it) and each further kind's cell of the
// `colCount` columns.
DueState StateOfRow(const TableRow& row, std::int32_t colCount, YearMonth today);

// The due month of a deadline once it is done: `months` after the month in
// `cell`, as "2027/09"; nothing where the cell holds no readable date.
std::optional<std::string> DeadlineMovedOn(std::string_view cell, int months);

}  // namespace wagenuhr
