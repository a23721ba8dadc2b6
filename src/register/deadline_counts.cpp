// The deadlines of each kind counted: due this month and overdue.
#include "deadline_counts.h"

#include "data_file.h"
#include "data_file_scan.h"
#include "deadline_kinds.h"

#include "platform/errors.h"
#include "platform/text_lines.h"

#include <algorithm>

namespace wagenuhr {

namespace {

// Counts `count` deadlines in `state` into a TÜV/HU's or a kind's counts.
template <class Counts>
void Add(Counts& counts, DueState state, std::int32_t count)
{
    if (state == DueState::DueThisMonth)
        counts.due += count;
    else if (state == DueState::Overdue)
        counts.overdue += count;
}

template <class Header>
std::vector<KindCount> KindCountsOf(const Header& header, std::int32_t colCount)
{
    std::vector<KindCount> counts;
    for (std::int32_t col = FirstKindColumn; col < KindColumnsEnd(colCount, header); ++col)
        counts.push_back({KindNameOfColumn(header.Cell(col), col), 0, 0});
    return counts;
}

template <class Header>
KindCount& CountOfKindIn(std::vector<KindCount>& kinds, const Header& header, std::int32_t col)
{
    const auto kind = static_cast<std::size_t>(col - FirstKindColumn);
    while (kinds.size() <= kind) {
        const std::int32_t next = FirstKindColumn + static_cast<std::int32_t>(kinds.size());
        kinds.push_back({KindNameOfColumn(header.Cell(next), next), 0, 0});
    }
    return kinds[kind];
}

// Counts the deadlines of the row, `count` equal rows of it, beside its
// TÜV/HU, whose state is `tuev`: each further cell by its own state. A blank
// or unreadable further cell counts nowhere.
template <class Header, class Row>
void CountRow(DeadlineCounts& counts, const Header& header, std::int32_t colCount, DueState tuev, const Row& row,
              std::int32_t count, YearMonth today)
{
    Add(counts.tuev, tuev, count);
    for (std::int32_t col = FirstKindColumn; col < KindColumnsEnd(colCount, row); ++col) {
        if (const std::optional<DueState> state = StateOfDeadlineCell(row.Cell(col), today))
            Add(CountOfKindIn(counts.further, header, col), *state, count);
    }
}

// The header row of a table, as the rows below it see it.
struct TableHeader {
    const VehicleTable& table;
    std::string_view Cell(std::int32_t col) const { return table.Cell(col, 0); }
    std::int32_t CellCount() const { return table.Row(0).CellCount(); }
};

}  // namespace

HeaderCells HeaderCells::Of(const ScannedRow& header)
{
    HeaderCells kept;
    for (std::int32_t col = 0; col < header.CellCount(); ++col)
        kept.cells.emplace_back(header.Cell(col));
    return kept;
}

bool AnyDueOrOverdue(const std::vector<KindCount>& kinds)
{
    return std::any_of(kinds.begin(), kinds.end(), [](const KindCount& kind) { return kind.due > 0 || kind.overdue > 0; });
}

bool DeadlineCounts::FurtherDueOrOverdue() const
{
    return AnyDueOrOverdue(further);
}

int DeadlineCounts::DueThisMonth() const
{
    int due = tuev.due;
    for (const KindCount& kind : further)
        due += kind.due;
    return due;
}

int DeadlineCounts::Overdue() const
{
    int overdue = tuev.overdue;
    for (const KindCount& kind : further)
        overdue += kind.overdue;
    return overdue;
}

std::vector<KindCount> FurtherKindCounts(const VehicleTable& table)
{
    return KindCountsOf(TableHeader{table}, table.ColCount());
}

std::vector<KindCount> FurtherKindCounts(const HeaderCells& header, std::int32_t colCount)
{
    return KindCountsOf(header, colCount);
}

KindCount& CountOfKind(std::vector<KindCount>& kinds, const VehicleTable& table, std::int32_t col)
{
    return CountOfKindIn(kinds, TableHeader{table}, col);
}

KindCount& CountOfKind(std::vector<KindCount>& kinds, const HeaderCells& header, std::int32_t col)
{
    return CountOfKindIn(kinds, header, col);
}

DeadlineCounts CountDeadlines(const VehicleTable& table, YearMonth today)
{
    DeadlineCounts counts{{}, FurtherKindCounts(table)};
    const TableHeader header{table};
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        CountRow(counts, header, table.ColCount(), StateOfDueText(row.Cell(TuevColumn), today), row, count, today);
    });
    return counts;
}

std::optional<DeadlineCounts> DeadlineCountsInFile(const std::string& path, YearMonth today)
{
    try {
        // One pass for every count, over the rows as they are read; a TÜV/HU
        // date the due check cannot read ends it with the due check's error.
        DeadlineCounts counts;
        HeaderCells header;
        const bool found = ScanDataFile(path, [&](std::int32_t r, const ScannedRow& row, std::int32_t colCount) {
            if (r == 0) {
                header = HeaderCells::Of(row);
                counts.further = FurtherKindCounts(header, colCount);
                return;
            }
            CountRow(counts, header, colCount, StateOfDueDate(ReadDueDate(row.Cell(TuevColumn)), today), row, 1, today);
        });
        if (!found)
            return std::nullopt;
        return counts;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace wagenuhr
