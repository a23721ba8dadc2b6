// The data file read row by row, for a look at its due dates that keeps no
// table.
//
// The checks at login and the daily reminder only read the register: they
// need each row's cells once, in order, and none of them afterwards. Reading
// the rows in place, as views into the file's bytes, spares them the table's
// copy of every cell.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace wagenuhr {

// One row's cells as the vehicle table would hold them once the file is
// loaded: the values of its line, an empty one read as " ", and "" for the
// cells the line gives no value.
class ScannedRow {
public:
    explicit ScannedRow(std::span<const std::string_view> values) : values_(values) {}
    std::string_view Cell(std::int32_t col) const
    {
        if (col < 0 || col >= CellCount())
            return {};
        const std::string_view value = values_[static_cast<std::size_t>(col)];
        return value.empty() ? std::string_view(" ") : value;
    }
    // How many cells the line gives a value, at most the table's ColCount.
    std::int32_t CellCount() const { return static_cast<std::int32_t>(values_.size()); }

private:
    std::span<const std::string_view> values_;
};

// Reads the data file at `path` as LoadGridFromFile would load it, and calls
// `row(r, cells, colCount)` for its rows r = 0 .. RowCount - 1 in order (row
// 0 is the header). Raises the errors LoadGridFromFile raises, at the same
// row. Returns false, calling nothing, where there is no file.
bool ScanDataFile(const std::string& path,
                  const std::function<void(std::int32_t row, const ScannedRow& cells, std::int32_t colCount)>& row);

}  // namespace wagenuhr
