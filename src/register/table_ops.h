// The program's operations on the vehicle table.
#pragma once

#include "vehicle_table.h"

#include <string>

namespace wagenuhr {

class Collator;

// Orders the data rows (1 and up) ascending by column `col`, with the user's
// locale collation ignoring case. Rows with equal text in that column follow
// the order of their line text; the order among rows that compare equal in
// every way is not fixed. Row 0 stays; every empty cell of a data row reads
// " " afterwards. Whole rows move, so no cell is lost, whatever it holds.
void SortGridRows(VehicleTable& table, std::int32_t col);
void SortGridRows(VehicleTable& table, std::int32_t col, const Collator& collator);

// Removes data row `row` unless it is the only one; the rows below move up.
// A row index outside the data rows changes nothing.
void DeleteGridRow(VehicleTable& table, std::int32_t row);

// "1 Fahrzeug" for a table of two rows, otherwise RowCount - 1 followed by
// " Fahrzeuge" (so one row gives "0 Fahrzeuge").
std::string VehicleCountText(const VehicleTable& table);

}  // namespace wagenuhr
