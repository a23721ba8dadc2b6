// The vehicle table: the register while the program runs.
//
// A table of Windows-1252 strings, RowCount rows by ColCount columns. Row 0 is
// the header (while FixedRows is 1); rows 1 and up hold one vehicle each, in
// the columns plate, description and due date ("2015/11").
//
// The table costs time and memory in proportion to what was written into it,
// not to the counts it announces: consecutive equal rows are kept once, as
// one run (run-length rows), so the rows never written cost one run, and
// cells never written cost nothing. A data file that claims two billion rows
// therefore costs no more than its bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// One row's cells. The first cells are stored; beyond them a cell reads " "
// below `blankUntil` and "" above, so a row whose later cells are all blank
// or empty needs nothing for them.
struct TableRow {
    std::vector<std::string> cells;
    std::int32_t blankUntil = 0;

    std::string_view Cell(std::int32_t col) const
    {
        if (col >= 0 && col < CellCount())
            return cells[static_cast<std::size_t>(col)];
        return col >= 0 && col < blankUntil ? std::string_view(" ") : std::string_view();
    }
    // How many cells are stored.
    std::int32_t CellCount() const { return static_cast<std::int32_t>(cells.size()); }

    // Sets cell `col` (0 or more), storing the cells before it as they read.
    void SetCell(std::int32_t col, std::string_view value);
    // Stores exactly these cells, an empty value as " " (whole-row
    // assignment), and no blank ones beyond.
    void Assign(std::span<const std::string_view> values);
    // Every empty cell below `colCount` becomes " ".
    void BlankEmptyCells(std::int32_t colCount);
    // Keeps only the first `colCount` cells.
    void Truncate(std::int32_t colCount);
    // Sets the cells from a line of the data file (see comma_text.h) by
    // whole-row assignment to a row of `colCount` cells.
    void SetCommaText(std::string_view line, std::int32_t colCount);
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
        for (std::size_t i = FindRun(first); i < runs_.size(); ++i) {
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
};

}  // namespace wagenuhr
