// Checks on the vehicle table shared by the fuzz targets: they compare what
// the program did with what it promises, and stop the fuzzer with a message
// when a promise is broken. Compiled without coverage hooks: they are no code
// under test.
#pragma once

#include "platform/collation.h"
#include "register/vehicle_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wagenuhr::fuzz {

// Said after every failure message, e.g. where the files of the failing input
// were kept.
void SetFailureNote(std::string note);

// Reports a broken promise and stops the fuzzer, which keeps the input.
[[noreturn]] void Fail(const std::string& what);

// A text as a C string literal, shortened, for messages.
std::string Quoted(std::string_view text);

// "3 rows, 2 columns, 1 fixed".
std::string Counts(const VehicleTable& t);

// The rows of a table, one entry per row, found in one pass over its runs
// rather than a search per row. Only for tables small enough to check.
std::vector<const TableRow*> RowsOf(const VehicleTable& t);

// A row as one string of its cells with their lengths, so that rows compare
// equal exactly when all their cells do; with `emptyAsBlank`, an empty cell
// counts as " ".
std::string RowCells(const TableRow& cells, std::int32_t colCount, bool emptyAsBlank);

// The key by which the sort orders a data row: the cell of column `col`, "@",
// then each cell of the row followed by CR LF.
std::string SortKey(const TableRow& row, std::int32_t colCount, std::int32_t col);

// `after` must be `before` sorted on column `col`: the counts and row 0 kept;
// each sorted row is a row before with its empty cells blanked, each row
// before used once, as many rows out as in; and the rows in the order of
// their keys, compared by `collator`, neighbour by neighbour.
void ExpectSorted(const VehicleTable& before, const VehicleTable& after, std::int32_t col,
                  const Collator& collator);

}  // namespace wagenuhr::fuzz
