// The vehicle table: rows, runs of equal rows, and their cells.
#include "vehicle_table.h"

#include "comma_text.h"

#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace wagenuhr {
namespace {

// Every empty cell becomes " ", as whole-row assignment stores an empty value.
void BlankEmpty(std::vector<std::string>& cells)
{
    for (std::string& cell : cells) {
        if (cell.empty())
            cell = " ";
    }
}

}  // namespace

// A negative column is ignored. Unstored cells up to `col` are stored as they read now (" " below
// blankUntil, "" above), so writing one cell changes no other cell's text.
void TableRow::SetCell(std::int32_t col, std::string_view value)
{
    if (col < 0)
        return;
    const auto k = static_cast<std::size_t>(col);
    while (cells.size() <= k)
        cells.emplace_back(Cell(CellCount()));
    cells[k] = value;
}

void TableRow::Assign(std::span<const std::string_view> values)
{
    // blankUntil is cleared so the cells beyond the values read "", as whole-row assignment
    // empties every cell first.
    blankUntil = 0;
    cells.assign(values.begin(), values.end());
    BlankEmpty(cells);
}

void TableRow::BlankEmptyCells(std::int32_t colCount)
{
    BlankEmpty(cells);
    // Stored empty cells become " ", and unstored cells below colCount read " " through
    // blankUntil.
    blankUntil = colCount;
}

void TableRow::Truncate(std::int32_t colCount)
{
    if (CellCount() > colCount)
        cells.resize(static_cast<std::size_t>(std::max(colCount, 0)));
    // Clamping blankUntil keeps cells past the new width from reading " " if the table grows
    // again: blankUntil 5 truncated to 3 reads "" from column 3 on.
    blankUntil = std::min(blankUntil, colCount);
}

void TableRow::SetCommaText(std::string_view line, std::int32_t colCount)
{
    blankUntil = 0;
    cells = SplitCommaText(line, static_cast<std::size_t>(std::max(colCount, 0)));
    BlankEmpty(cells);
}

// Needs 0 <= row and runs that cover it. upper_bound finds the first run starting after `row`, and
// the run before holds it: starts {0, 1, 5} and row 3 give index 1.
std::size_t VehicleTable::FindRun(std::int32_t row) const
{
    // Loading and appending fill the table from the top, so the row looked
    // for is most often in the last run.
    if (!starts_.empty() && row >= starts_.back())
        return starts_.size() - 1;
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), row);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

std::size_t VehicleTable::SplitAt(std::int32_t row)
{
    // At or past the end no split is needed; the index returned is one past the last run.
    if (row >= rowCount_)
        return runs_.size();
    const std::size_t i = FindRun(row);
    if (starts_[i] == row)
        return i;
    // The run is cut in two, each half holding a copy of the row: a run of 4 rows starting at 1,
    // split at 3, leaves rows 1..2 and 3..4.
    const std::int32_t before = row - starts_[i];
    RowRun tail{runs_[i].count - before, runs_[i].row};
    runs_[i].count = before;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i) + 1, row);
    return i + 1;
}

TableRow& VehicleTable::Isolate(std::int32_t row)
{
    // Loading and appending write the first row of the last run, one row
    // after another: the run's other rows become the new last run.
    if (!runs_.empty() && starts_.back() == row && runs_.back().count > 1) {
        RowRun tail{runs_.back().count - 1, runs_.back().row};
        runs_.back().count = 1;
        runs_.push_back(std::move(tail));
        starts_.push_back(row + 1);
        return runs_[runs_.size() - 2].row;
    }
    // Splitting after the row first and at it second means nothing is inserted into runs_ once the
    // reference is taken; an insertion could reallocate and leave it dangling.
    SplitAt(row + 1);
    return runs_[SplitAt(row)].row;
}

void VehicleTable::RenumberFrom(std::size_t index)
{
    starts_.resize(runs_.size());
    std::int32_t start = index == 0 ? 0 : starts_[index - 1] + runs_[index - 1].count;
    for (std::size_t i = index; i < runs_.size(); ++i) {
        starts_[i] = start;
        start += runs_[i].count;
    }
}

void VehicleTable::SetRowCount(std::int32_t rows)
{
    rows = std::max(rows, 1);
    if (rows <= fixedRows_)
        fixedRows_ = rows - 1;
    // Growing appends one run of empty rows (2 to 5 rows adds a run of 3 starting at row 2);
    // shrinking splits at the new end and drops the runs from there.
    if (rows > rowCount_) {
        runs_.push_back(RowRun{rows - rowCount_, {}});
        starts_.push_back(rowCount_);
    } else if (rows < rowCount_) {
        const std::size_t keep = SplitAt(rows);
        runs_.resize(keep);
        starts_.resize(keep);
    }
    rowCount_ = rows;
}

void VehicleTable::Reserve(std::size_t rows)
{
    // Each row written may become a run of its own, plus one run of the rows not yet written.
    runs_.reserve(rows + 1);
    starts_.reserve(rows + 1);
}

void VehicleTable::SetColCount(std::int32_t cols)
{
    cols = std::max(cols, 1);
    // Only shrinking touches the rows; new columns read through each row's stored cells and
    // blankUntil.
    if (cols < colCount_) {
        for (auto& run : runs_)
            run.row.Truncate(cols);
    }
    colCount_ = cols;
}

std::string_view VehicleTable::Cell(std::int32_t col, std::int32_t row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        return {};
    return runs_[FindRun(row)].row.Cell(col);
}

void VehicleTable::SetCell(std::int32_t col, std::int32_t row, std::string_view value)
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        return;
    // Isolating the row first keeps the write from reaching the other rows of its run.
    Isolate(row).SetCell(col, value);
}

const TableRow& VehicleTable::Row(std::int32_t row) const
{
    static const TableRow kNone;
    if (row < 0 || row >= rowCount_)
        return kNone;
    return runs_[FindRun(row)].row;
}

namespace {

template <class Value>
void AssignCells(TableRow& r, std::span<const Value> values, std::int32_t colCount)
{
    // Values past the last column are dropped; Assign copies the views into the row's own strings.
    const std::size_t n = std::min(values.size(), static_cast<std::size_t>(colCount));
    std::vector<std::string_view> kept(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    r.Assign(kept);
}

}  // namespace

void VehicleTable::AssignRow(std::int32_t row, std::span<const std::string_view> values)
{
    if (row < 0 || row >= rowCount_)
        return;
    AssignCells(Isolate(row), values, colCount_);
}

void VehicleTable::AssignRow(std::int32_t row, std::span<const std::string> values)
{
    if (row < 0 || row >= rowCount_)
        return;
    AssignCells(Isolate(row), values, colCount_);
}

std::string VehicleTable::CommaText(std::int32_t row) const
{
    const TableRow& r = Row(row);
    StringOut out;
    WriteCommaText(colCount_, [&](std::int32_t k) { return r.Cell(k); }, out);
    return std::move(out.text);
}

void VehicleTable::SetCommaText(std::int32_t row, std::string_view line)
{
    if (row < 0 || row >= rowCount_)
        return;
    Isolate(row).SetCommaText(line, colCount_);
}

void VehicleTable::ClearRow(std::int32_t row)
{
    if (row < 0 || row >= rowCount_)
        return;
    Isolate(row) = TableRow{};
}

void VehicleTable::EraseRow(std::int32_t row)
{
    if (row < 0 || row >= rowCount_)
        return;
    // The only row is cleared rather than removed, so RowCount never drops below 1.
    if (rowCount_ == 1) {
        ClearRow(0);
        return;
    }
    // Isolate makes the row a run of one row; FindRun then gives that run's index, since Isolate
    // returns only the row.
    Isolate(row);
    const std::size_t i = FindRun(row);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(i));
    rowCount_ -= 1;
    RenumberFrom(i);
    if (rowCount_ <= fixedRows_)
        fixedRows_ = rowCount_ - 1;
}

std::int32_t VehicleTable::RowsHeld() const
{
    // Ends where the last run ends, which is below RowCount while rows are taken out.
    return runs_.empty() ? 0 : starts_.back() + runs_.back().count;
}

std::vector<RowRun> VehicleTable::TakeRuns(std::int32_t first)
{
    assert(first >= 0 && first <= rowCount_ && "TakeRuns: first row outside the table");
    assert(RowsHeld() == rowCount_ && "TakeRuns: rows are out already");
    if (first < 0 || first > rowCount_ || RowsHeld() != rowCount_)
        return {};
    // After the split a run starts at `first`; with `first` equal to RowCount, i is the run count
    // and nothing is taken.
    const std::size_t i = SplitAt(first);
    // The runs above `first` are few (the header) and the runs taken many:
    // the table's buffer goes out with the runs taken, and the few stay in a
    // buffer of their own.
    std::vector<RowRun> kept(std::make_move_iterator(runs_.begin()),
                             std::make_move_iterator(runs_.begin() + static_cast<std::ptrdiff_t>(i)));
    std::vector<RowRun> taken = std::exchange(runs_, std::move(kept));
    taken.erase(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(i));
    starts_.resize(i);
    return taken;
}

void VehicleTable::PutRuns(std::vector<RowRun> runs)
{
    // Summed in 64 bits, so many large counts cannot overflow before the comparison.
    std::int64_t total = 0;
    bool positive = true;
    for (const auto& run : runs) {
        total += run.count;
        positive = positive && run.count > 0;
    }
    // An empty list fits only when no rows are out.
    const bool fits = positive && total == std::int64_t{rowCount_} - RowsHeld();
    assert(fits && "PutRuns: the runs do not fill the rows taken out");
    if (!fits)
        throw std::invalid_argument("PutRuns: the runs do not fill the rows taken out");
    const std::size_t i = runs_.size();
    // As in TakeRuns: the many runs keep their buffer, the few go in front.
    runs.insert(runs.begin(), std::make_move_iterator(runs_.begin()), std::make_move_iterator(runs_.end()));
    runs_ = std::move(runs);
    // The kept runs' starts are still right, so only the runs given back are renumbered.
    RenumberFrom(i);
}

}  // namespace wagenuhr
