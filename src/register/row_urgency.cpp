// The most urgent deadline of a row, and the rows overdue by any deadline.
#include "row_urgency.h"

namespace wagenuhr {

// Starts from the TÜV/HU's state; each readable further cell in that same state is added to the
// columns, and one more urgent replaces the state, clears tuev and restarts the list with its own
// column.
RowUrgency UrgencyOfRow(const TableRow& row, std::int32_t colCount, YearMonth today)
{
    RowUrgency urgency;
    const DueState tuev = StateOfDueText(row.Cell(TuevColumn), today);
    urgency.state = tuev;
    urgency.tuev = true;
    for (std::int32_t col = FirstKindColumn; col < colCount; ++col) {
        const std::optional<DueState> state = StateOfDeadlineCell(row.Cell(col), today);
        if (!state)
            continue;
        if (*state == urgency.state) {
            urgency.kindColumns.push_back(col);
        } else if (MoreUrgent(urgency.state, *state) == *state) {
            urgency.state = *state;
            urgency.tuev = false;
            urgency.kindColumns.assign(1, col);
        }
    }
    return urgency;
}

int CountOverdueRows(const VehicleTable& table, std::int32_t colCount, YearMonth today)
{
    int overdue = 0;
    // Runs from row 1, past the header; a run of identical rows adds its whole count when its row
    // is overdue.
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        if (StateOfRow(row, colCount, today) == DueState::Overdue)
            overdue += count;
    });
    return overdue;
}

}  // namespace wagenuhr
