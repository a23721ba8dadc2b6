// The vehicle table: the register while the program runs.
//
// A table of Windows-1252 strings, RowCount rows by ColCount columns. Row 0 is
// the header (while FixedRows is 1); rows 1 and up hold one vehicle each, in
// the columns plate, description and due date ("2015/11").
//
// The table costs time and memory in proportion to what was written into it,
// not to the counts it announces: rows never written are kept as one run of
// equal rows, and cells never written cost nothing. A data file that claims
// two billion rows therefore costs no more than its bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wagenuhr {

class RowArena;

// One row's cells. The first CellCount() cells are stored; beyond them a
// cell reads " " below `blankUntil` and "" above, so a row whose later cells
// are all blank or empty needs nothing for them.
//
// The stored cells lie back to back in one block of memory, after their
// count and the offsets where they end. The block is shared: copies of a
// row share it, and the rows read from the data file lie one after another
// in blocks of a RowArena, so that reading, walking and freeing a long
// register touches memory in order and allocates almost nothing per row.
// A row that changes gets a block of its own.
class TableRow {
public:
    std::int32_t blankUntil = 0;

    TableRow() = default;
    TableRow(const TableRow&) = default;
    TableRow& operator=(const TableRow&) = default;
    // A row moved from holds no cells: none of its block is left to it.
    TableRow(TableRow&& other) noexcept
        : blankUntil(other.blankUntil), block_(std::move(other.block_)), record_(std::exchange(other.record_, nullptr))
    {
    }
    TableRow& operator=(TableRow&& other) noexcept
    {
        blankUntil = other.blankUntil;
        block_ = std::move(other.block_);
        record_ = std::exchange(other.record_, nullptr);
        return *this;
    }

    std::string_view Cell(std::int32_t col) const
    {
        if (col >= 0 && col < CellCount()) {
            const auto k = static_cast<std::size_t>(col);
            const std::uint32_t begin = k == 0 ? 0 : record_[k];
            return {Bytes() + begin, record_[k + 1] - begin};
        }
        return col >= 0 && col < blankUntil ? std::string_view(" ") : std::string_view();
    }
    // How many cells are stored.
    std::int32_t CellCount() const { return record_ ? static_cast<std::int32_t>(record_[0]) : 0; }

    // Sets cell `col` (0 or more), storing the cells before it as they read.
    void SetCell(std::int32_t col, std::string_view value);
    // Stores exactly these cells, an empty value as " " (whole-row
    // assignment), and no blank ones beyond.
    void Assign(std::span<const std::string_view> values);
    // Whether a stored cell is empty.
    bool HasEmptyCell() const;
    // Every empty cell below `colCount` becomes " ".
    void BlankEmptyCells(std::int32_t colCount);
    // Keeps only the first `colCount` cells.
    void Truncate(std::int32_t colCount);
    // Sets the cells from a line of the data file (see comma_text.h) by
    // whole-row assignment to a row of `colCount` cells; with `arena`, the
    // cells go into its current block.
    void SetCommaText(std::string_view line, std::int32_t colCount);
    void SetCommaText(std::string_view line, std::int32_t colCount, RowArena& arena);

    // Asks the processor to fetch the row's cells, which are about to be read.
    void Prefetch() const
    {
        if (record_) {
            __builtin_prefetch(record_);
            __builtin_prefetch(reinterpret_cast<const char*>(record_) + 64);
        }
    }

private:
    friend class RowArena;
    const char* Bytes() const { return reinterpret_cast<const char*>(record_ + 1 + record_[0]); }

    std::shared_ptr<const void> block_;
    const std::uint32_t* record_ = nullptr;
};

// Blocks of memory that rows written one after another are stored in, in
// that order. Copying an arena gives an empty one: rows already stored keep
// their blocks, and no two arenas ever write into the same block.
class RowArena {
public:
    // Blocks of `blockWords` words at least: most rows of a data file fit
    // many times into the default. 0 gives each row a block of its size.
    explicit RowArena(std::size_t blockWords = std::size_t{1} << 16) : blockWords_(blockWords) {}
    RowArena(const RowArena& other) : blockWords_(other.blockWords_) {}
    RowArena& operator=(const RowArena& other)
    {
        block_.reset();
        used_ = size_ = 0;
        blockWords_ = other.blockWords_;
        return *this;
    }
    // An arena moved from starts its next row in a block of its own.
    RowArena(RowArena&& other) noexcept
        : blockWords_(other.blockWords_),
          block_(std::move(other.block_)),
          used_(std::exchange(other.used_, 0)),
          size_(std::exchange(other.size_, 0))
    {
    }
    RowArena& operator=(RowArena&& other) noexcept
    {
        blockWords_ = other.blockWords_;
        block_ = std::move(other.block_);
        used_ = std::exchange(other.used_, 0);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    // Room for a row of up to `words` 32-bit words, in the current block or
    // a new one; the row then takes the words it used with Finish.
    std::uint32_t* Room(std::size_t words);
    void Finish(TableRow& row, std::size_t wordsUsed);

private:
    std::size_t blockWords_;
    std::shared_ptr<std::uint32_t[]> block_;
    std::size_t used_ = 0;
    std::size_t size_ = 0;
};

// `count` consecutive rows that all hold the cells of `row`.
struct RowRun {
    std::int32_t count = 1;
    TableRow row;
};

class VehicleTable {
public:
    // The window's design-time table: 2 rows, 3 columns, all cells empty,
    // one fixed row.
    VehicleTable() = default;

    std::int32_t RowCount() const { return rowCount_; }
    std::int32_t ColCount() const { return colCount_; }
    std::int32_t FixedRows() const { return fixedRows_; }

    // A count of 0 or less becomes 1. Growing adds empty rows or columns at
    // the end; shrinking removes the last ones. A RowCount not above
    // FixedRows lowers FixedRows to RowCount - 1.
    void SetRowCount(std::int32_t rows);
    void SetColCount(std::int32_t cols);

    // Makes room for `rows` rows written one by one, so that filling them
    // does not move the table again and again.
    void Reserve(std::size_t rows);

    // A cell outside the table reads as "" and cannot be written. What Cell
    // returns is valid until the table next changes.
    std::string_view Cell(std::int32_t col, std::int32_t row) const;
    void SetCell(std::int32_t col, std::int32_t row, std::string_view value);

    // Whole-row assignment: every cell becomes empty, then the values fill
    // the cells in order, an empty value stored as " "; values beyond the
    // last column are dropped.
    void AssignRow(std::int32_t row, std::span<const std::string_view> values);
    void AssignRow(std::int32_t row, std::span<const std::string> values);

    // The row as one line of the data file (see comma_text.h).
    std::string CommaText(std::int32_t row) const;
    // Sets the row from such a line by whole-row assignment.
    void SetCommaText(std::int32_t row, std::string_view line);

    // Every cell of the row becomes empty.
    void ClearRow(std::int32_t row);
    // Removes the row; the rows below move up one and RowCount drops by one
    // (by the size rule).
    void EraseRow(std::int32_t row);

    // The cells of a row (valid until the table next changes).
    const TableRow& Row(std::int32_t row) const;

    // The rows from `first` (0 .. RowCount) to the end, as runs of equal
    // rows, taken out of the table; the row count stays. Give them back
    // (reordered, changed, but with the same total count, every run at least
    // one row) with PutRuns, which puts them where they were taken from.
    // Until then the table holds only the rows above `first`.
    //
    // Calls that cannot be right are checked by assertions in debug builds
    // and rejected otherwise: TakeRuns with `first` outside the table, or
    // while rows are out, takes nothing; PutRuns with runs that do not fill
    // the rows taken out raises std::invalid_argument and changes nothing.
    std::vector<RowRun> TakeRuns(std::int32_t first);
    void PutRuns(std::vector<RowRun> runs);

    // Calls `f(firstRow, count, row)` for each run of equal rows from row
    // `first` on, in order; with `last`, only for the rows before it.
    template <class F>
    void ForEachRun(std::int32_t first, F&& f) const
    {
        ForEachRun(first, rowCount_, f);
    }
    template <class F>
    void ForEachRun(std::int32_t first, std::int32_t last, F&& f) const
    {
        last = std::min(last, rowCount_);
        if (first >= last)
            return;
        // After a sort the rows' cells lie in the order they were read, not
        // in the order of the rows: the cells of the runs a few places ahead
        // are fetched while this one is visited, so that walking a large
        // table does not wait on memory at every row.
        constexpr std::size_t ahead = 8;
        for (std::size_t i = FindRun(first); i < runs_.size(); ++i) {
            if (i + ahead < runs_.size())
                runs_[i + ahead].row.Prefetch();
            if (starts_[i] >= last)
                break;
            const std::int32_t start = std::max(first, starts_[i]);
            f(start, std::min(last, starts_[i] + runs_[i].count) - start, runs_[i].row);
        }
    }

private:
    std::size_t FindRun(std::int32_t row) const;
    // Makes a run start at `row` (when row < RowCount) and returns its index.
    std::size_t SplitAt(std::int32_t row);
    // Makes `row` a run of its own and returns it.
    TableRow& Isolate(std::int32_t row);
    void RenumberFrom(std::size_t index);
    // The rows the runs cover: RowCount, less those taken out by TakeRuns.
    std::int32_t RowsHeld() const;

    std::int32_t rowCount_ = 2;
    std::int32_t colCount_ = 3;
    std::int32_t fixedRows_ = 1;
    // Runs cover rows 0 .. rowCount_-1 in order; starts_[i] is the first row
    // of runs_[i].
    std::vector<RowRun> runs_{RowRun{2, {}}};
    std::vector<std::int32_t> starts_{0};
    // Where the rows read from the data file are stored.
    RowArena arena_;
};

}  // namespace wagenuhr
