// The deadlines of each kind counted: due this month and overdue.
#include "deadline_counts.h"

#include "data_file.h"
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

KindCount NothingCounted(const VehicleTable& table, std::int32_t col)
{
    return {KindOfHeader(table.Cell(col, 0)).name, 0, 0};
}

// Counts the deadlines of the row, `count` equal rows of it, beside its
// TÜV/HU, whose state is `tuev`: each further cell by its own state. A blank
// or unreadable further cell counts nowhere.
void CountRow(DeadlineCounts& counts, const VehicleTable& table, DueState tuev, const TableRow& row,
              std::int32_t count, YearMonth today)
{
    Add(counts.tuev, tuev, count);
    for (std::int32_t col = FirstKindColumn; col < KindColumnsEnd(table, row); ++col) {
        if (const std::optional<DueState> state = StateOfDeadlineCell(row.Cell(col), today))
            Add(CountOfKind(counts.further, table, col), *state, count);
    }
}

}  // namespace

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

std::int32_t KindColumnsEnd(const VehicleTable& table, const TableRow& row)
{
    return std::min(table.ColCount(), row.CellCount());
}

std::vector<KindCount> FurtherKindCounts(const VehicleTable& table)
{
    std::vector<KindCount> counts;
    for (std::int32_t col = FirstKindColumn; col < KindColumnsEnd(table, table.Row(0)); ++col)
        counts.push_back(NothingCounted(table, col));
    return counts;
}

KindCount& CountOfKind(std::vector<KindCount>& kinds, const VehicleTable& table, std::int32_t col)
{
    const auto kind = static_cast<std::size_t>(col - FirstKindColumn);
    while (kinds.size() <= kind)
        kinds.push_back(NothingCounted(table, FirstKindColumn + static_cast<std::int32_t>(kinds.size())));
    return kinds[kind];
}

DeadlineCounts CountDeadlines(const VehicleTable& table, YearMonth today)
{
    DeadlineCounts counts{{}, FurtherKindCounts(table)};
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        CountRow(counts, table, StateOfDueText(row.Cell(TuevColumn), today), row, count, today);
    });
    return counts;
}

std::optional<DeadlineCounts> DeadlineCountsInFile(const std::string& path, YearMonth today)
{
    try {
        if (!FileExists(path))
            return std::nullopt;
        VehicleTable table;
        LoadGridFromFile(table, path);
        // One pass for every count; a TÜV/HU date the due check cannot read
        // ends it with the due check's error.
        DeadlineCounts counts{{}, FurtherKindCounts(table)};
        table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
            CountRow(counts, table, StateOfDueDate(ReadDueDate(row.Cell(TuevColumn)), today), row, count, today);
        });
        return counts;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace wagenuhr
