// Building and reading small tables in tests.
#pragma once

#include "register/vehicle_table.h"

#include <string>
#include <vector>

namespace wagenuhr::test {

using Rows = std::vector<std::vector<std::string>>;

// A table of exactly these rows; every row has the first row's width.
inline VehicleTable MakeTable(const Rows& rows)
{
    VehicleTable table;
    table.SetRowCount(static_cast<std::int32_t>(rows.size()));
    table.SetColCount(static_cast<std::int32_t>(rows.front().size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table.SetCell(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r), rows[r][c]);
    }
    return table;
}

// Every cell of the table, row by row.
inline Rows Cells(const VehicleTable& table)
{
    Rows rows;
    for (std::int32_t r = 0; r < table.RowCount(); ++r) {
        rows.emplace_back();
        for (std::int32_t c = 0; c < table.ColCount(); ++c)
            rows.back().emplace_back(table.Cell(c, r));
    }
    return rows;
}

// A row's line text: every cell followed by CR LF.
inline std::string LineTextOf(const VehicleTable& table, std::int32_t row)
{
    std::string text;
    for (std::int32_t c = 0; c < table.ColCount(); ++c)
        text.append(table.Cell(c, row)).append("\r\n");
    return text;
}

}  // namespace wagenuhr::test
