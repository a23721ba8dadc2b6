// A row's most urgent deadline, which of its deadlines share that state, and
// the rows overdue by any deadline.
#pragma once

#include "deadline_kinds.h"
#include "due_date.h"
#include "vehicle_table.h"

#include <cstdint>
#include <vector>

namespace wagenuhr {

struct RowUrgency {
    DueState state = DueState::Later;  // as StateOfRow gives it
    // Whether the TÜV/HU is in `state`, and the further kinds' columns that
    // are, in the table's order.
    bool tuev = false;
    std::vector<std::int32_t> kindColumns;
};

// The row's most urgent state over the TÜV/HU and the further kinds' cells
// of the `colCount` columns, and the deadlines in it.
RowUrgency UrgencyOfRow(const TableRow& row, std::int32_t colCount, YearMonth today);

// The number of data rows whose most urgent deadline, of the `colCount`
// columns, lies in a month before `today`'s. For a table without further
// kinds this is CountOverdueVehicles.
int CountOverdueRows(const VehicleTable& table, std::int32_t colCount, YearMonth today);

}  // namespace wagenuhr
