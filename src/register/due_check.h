// Which vehicles fall due this month.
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

// The number of vehicles due in `today`'s month in the data file at `path`:
// LoadGridFromFile followed by CountDueVehicles. Nothing when either raises
// an error, or when there is no file.
std::optional<int> DueCountInFile(const std::string& path, YearMonth today);

}  // namespace wagenuhr
