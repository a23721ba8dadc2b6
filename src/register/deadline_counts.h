// How many deadlines of each kind fall due this month, and how many are
// overdue: the TÜV/HU's vehicles as the due check counts them, and each
// further kind's beside them.
#pragma once

#include "data_file_scan.h"
#include "due_check.h"
#include "due_date.h"
#include "vehicle_table.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace wagenuhr {

// The vehicles whose deadline of one further kind is due this month, and
// those whose deadline of it lies in an earlier month.
struct KindCount {
    std::string name;  // the kind's name, Windows-1252, "SP"
    int due = 0;
    int overdue = 0;

    friend bool operator==(const KindCount&, const KindCount&) = default;
};

// Whether any of the kinds has a deadline due this month or overdue.
bool AnyDueOrOverdue(const std::vector<KindCount>& kinds);

struct DeadlineCounts {
    // The TÜV/HU's vehicles.
    DueCounts tuev;
    // One count per further kind, in the order of their columns.
    std::vector<KindCount> further;

    // Whether a further kind's deadline is due this month or overdue.
    bool FurtherDueOrOverdue() const;
    // The deadlines of every kind due this month, and those overdue.
    int DueThisMonth() const;
    int Overdue() const;

    friend bool operator==(const DeadlineCounts&, const DeadlineCounts&) = default;
};

// The further kinds' columns whose cells `row` holds: from FirstKindColumn
// up to the column this returns. Every cell after them is blank. A table may
// announce far more columns than any row holds, and costs only what it holds.
template <class Row>
std::int32_t KindColumnsEnd(std::int32_t colCount, const Row& row)
{
    return std::min(colCount, row.CellCount());
}

// The header row's cells, kept while the rows below it are read one by one.
struct HeaderCells {
    std::vector<std::string> cells;
    static HeaderCells Of(const ScannedRow& header);
    std::string_view Cell(std::int32_t col) const
    {
        return col >= 0 && col < CellCount() ? std::string_view(cells[static_cast<std::size_t>(col)]) : std::string_view();
    }
    std::int32_t CellCount() const { return static_cast<std::int32_t>(cells.size()); }
};

// The counts of the further kinds that the header row names, with nothing
// yet counted.
std::vector<KindCount> FurtherKindCounts(const VehicleTable& table);
std::vector<KindCount> FurtherKindCounts(const HeaderCells& header, std::int32_t colCount);

// The count in `kinds` (begun by FurtherKindCounts) of the kind in column
// `col`; a row may hold a date in a column beyond the header's cells, whose
// counts are then taken in.
KindCount& CountOfKind(std::vector<KindCount>& kinds, const VehicleTable& table, std::int32_t col);
KindCount& CountOfKind(std::vector<KindCount>& kinds, const HeaderCells& header, std::int32_t col);

// Every deadline of the table counted. A TÜV/HU date that cannot be read
// counts nowhere and raises nothing here: the due check reports it.
DeadlineCounts CountDeadlines(const VehicleTable& table, YearMonth today);

// The deadlines due in `today`'s month and those overdue in the data file at
// `path`, the file read once. Nothing when the load fails, when a TÜV/HU date
// is one that the due check cannot read, or when there is no file.
std::optional<DeadlineCounts> DeadlineCountsInFile(const std::string& path, YearMonth today);

}  // namespace wagenuhr
