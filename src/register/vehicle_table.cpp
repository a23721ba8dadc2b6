#include "vehicle_table.h"

#include "comma_text.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace wagenuhr {
namespace {

// The words a row of `count` cells holding `bytes` bytes in all takes. A
// row's cells end at 32-bit offsets: a row of 4 GiB or more cannot be held,
// and is taken for memory that cannot be had.
std::size_t RecordWords(std::size_t count, std::size_t bytes)
{
    if (bytes > UINT32_MAX || count > UINT32_MAX)
        throw std::bad_alloc();
    return 1 + count + (bytes + 3) / 4;
}

// Writes a row of the cells `cellAt(0)` .. `cellAt(count - 1)` into `arena`.
// The row keeps its old record until the new one is written, so `cellAt`
// may read the row's own cells.
template <class CellAt>
void StoreCells(TableRow& row, std::size_t count, CellAt&& cellAt, RowArena& arena)
{
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < count; ++k)
        bytes += cellAt(k).size();
    std::uint32_t* const record = arena.Room(RecordWords(count, bytes));
    record[0] = static_cast<std::uint32_t>(count);
    char* const out = reinterpret_cast<char*>(record + 1 + count);
    std::uint32_t end = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view cell = cellAt(k);
        if (!cell.empty())
            std::memcpy(out + end, cell.data(), cell.size());
        end += static_cast<std::uint32_t>(cell.size());
        record[k + 1] = end;
    }
    arena.Finish(row, RecordWords(count, bytes));
}

// The same into a block of the row's own.
template <class CellAt>
void StoreCells(TableRow& row, std::size_t count, CellAt&& cellAt)
{
    RowArena own(0);
    StoreCells(row, count, cellAt, own);
}

}  // namespace

std::uint32_t* RowArena::Room(std::size_t words)
{
    if (size_ - used_ < words) {
        // A row too long for a block gets one of its size.
        size_ = std::max(words, blockWords_);
        block_ = std::shared_ptr<std::uint32_t[]>(new std::uint32_t[size_]);
        used_ = 0;
    }
    return block_.get() + used_;
}

void RowArena::Finish(TableRow& row, std::size_t wordsUsed)
{
    row.record_ = block_.get() + used_;
    row.block_ = block_;
    used_ += wordsUsed;
}

void TableRow::SetCell(std::int32_t col, std::string_view value)
{
    if (col < 0)
        return;
    const std::size_t count = std::max(static_cast<std::size_t>(col) + 1, static_cast<std::size_t>(CellCount()));
    StoreCells(*this, count, [&](std::size_t k) {
        return k == static_cast<std::size_t>(col) ? value : Cell(static_cast<std::int32_t>(k));
    });
}

void TableRow::Assign(std::span<const std::string_view> values)
{
    blankUntil = 0;
    StoreCells(*this, values.size(), [&](std::size_t k) { return values[k].empty() ? std::string_view(" ") : values[k]; });
}

bool TableRow::HasEmptyCell() const
{
    // Cell k is empty where it ends where the one before it ends.
    for (std::int32_t k = 0; k < CellCount(); ++k) {
        if (record_[k + 1] == (k == 0 ? 0 : record_[k]))
            return true;
    }
    return false;
}

void TableRow::BlankEmptyCells(std::int32_t colCount)
{
    if (HasEmptyCell()) {
        StoreCells(*this, static_cast<std::size_t>(CellCount()), [&](std::size_t k) {
            const std::string_view cell = Cell(static_cast<std::int32_t>(k));
            return cell.empty() ? std::string_view(" ") : cell;
        });
    }
    blankUntil = colCount;
}

void TableRow::Truncate(std::int32_t colCount)
{
    if (CellCount() > colCount) {
        StoreCells(*this, static_cast<std::size_t>(std::max(colCount, 0)),
                   [&](std::size_t k) { return Cell(static_cast<std::int32_t>(k)); });
    }
    blankUntil = std::min(blankUntil, colCount);
}

void TableRow::SetCommaText(std::string_view line, std::int32_t colCount)
{
    RowArena own(0);
    SetCommaText(line, colCount, own);
}

void TableRow::SetCommaText(std::string_view line, std::int32_t colCount, RowArena& arena)
{
    // The values go straight into the row's block, by the same rule as
    // AssignRow: the line bounds how many there are and how long.
    const std::size_t limit = CommaTextValuesBound(line.size(), static_cast<std::size_t>(std::max(colCount, 0)));
    std::uint32_t* const record = arena.Room(RecordWords(limit, CommaTextBytesBound(line.size())));
    // The offsets are written where the room for them begins; the bytes go
    // after the room for the most values, and move up behind the offsets
    // taken once their count is known.
    char* const bytes = reinterpret_cast<char*>(record + 1 + limit);
    const std::size_t count = SplitCommaTextInto(line, limit, true, bytes, record + 1);
    record[0] = static_cast<std::uint32_t>(count);
    const std::size_t size = count == 0 ? 0 : record[count];
    if (count < limit && size > 0)
        std::memmove(record + 1 + count, bytes, size);
    blankUntil = 0;
    arena.Finish(*this, RecordWords(count, size));
}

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
    if (row >= rowCount_)
        return runs_.size();
    const std::size_t i = FindRun(row);
    if (starts_[i] == row)
        return i;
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
    runs_.reserve(rows + 1);
    starts_.reserve(rows + 1);
}

void VehicleTable::SetColCount(std::int32_t cols)
{
    cols = std::max(cols, 1);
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
    Isolate(row).SetCommaText(line, colCount_, arena_);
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
    if (rowCount_ == 1) {
        ClearRow(0);
        return;
    }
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
    return runs_.empty() ? 0 : starts_.back() + runs_.back().count;
}

std::vector<RowRun> VehicleTable::TakeRuns(std::int32_t first)
{
    assert(first >= 0 && first <= rowCount_ && "TakeRuns: first row outside the table");
    assert(RowsHeld() == rowCount_ && "TakeRuns: rows are out already");
    if (first < 0 || first > rowCount_ || RowsHeld() != rowCount_)
        return {};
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
    std::int64_t total = 0;
    bool positive = true;
    for (const auto& run : runs) {
        total += run.count;
        positive = positive && run.count > 0;
    }
    const bool fits = positive && total == std::int64_t{rowCount_} - RowsHeld();
    assert(fits && "PutRuns: the runs do not fill the rows taken out");
    if (!fits)
        throw std::invalid_argument("PutRuns: the runs do not fill the rows taken out");
    const std::size_t i = runs_.size();
    // As in TakeRuns: the many runs keep their buffer, the few go in front.
    runs.insert(runs.begin(), std::make_move_iterator(runs_.begin()), std::make_move_iterator(runs_.end()));
    runs_ = std::move(runs);
    RenumberFrom(i);
}

}  // namespace wagenuhr
