// Which vehicles fall due this month, and which are overdue.
#pragma once

#include "due_date.h"
#include "vehicle_table.h"

#include <optional>
#include <string>

namespace wagenuhr {

// Sets `dueCount` to the number of data rows whose due date (column 2, year
// in the first four characters, month in the last two) is `today`'s month.
// A year or month text that is no integer raises EConvertError at that row;
// `dueCount` then holds the count of the rows before it.
void CountDueVehicles(const VehicleTable& table, int& dueCount, YearMonth today);
// The same for the local clock's month.
void CountDueVehicles(const VehicleTable& table, int& dueCount);

// The number of data rows whose due date lies in a month before `today`'s.
// A due date that cannot be read is not counted, and raises nothing: the due
// check reports it.
int CountOverdueVehicles(const VehicleTable& table, YearMonth today);

// How many vehicles are due this month, and how many before it.
struct DueCounts {
    int due = 0;
    int overdue = 0;

    friend bool operator==(const DueCounts&, const DueCounts&) = default;
};

// The vehicles due in `today`'s month and those overdue in the data file at
// `path`: LoadGridFromFile followed by CountDueVehicles and
// CountOverdueVehicles. Nothing when the load or the due check raises an
// error, or when there is no file.
std::optional<DueCounts> DueCountsInFile(const std::string& path, YearMonth today);

}  // namespace wagenuhr
