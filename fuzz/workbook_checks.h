// What the workbook fuzz targets share: the input as a workbook, and the
// promises of the cells a reader gives.
#pragma once

#include "register/table_cells.h"
#include "register/vehicle_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr::fuzz {

// The input's parts: an input that begins as a zip archive ("PK") is the
// workbook itself; any other is cut at each NUL byte into the XML of parts,
// so that the fuzzer works on the XML rather than on deflated bytes.
std::vector<std::string> XmlParts(std::string_view input);

// The archive of `entries` (name, bytes), stored.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries);

// A register of its header row alone.
const VehicleTable& EmptyRegister();

// Every row holds a cell with text, within the row's bound; the rows'
// numbers rise; no more rows than the bound.
void ExpectCellsBounded(const TableCells& cells);

// Reads `workbook` with `read`; where the reader gives cells, checks them and
// imports them into an empty register. A refusal is an answer too.
void CheckWorkbook(TableCells (*read)(std::string_view bytes, std::string_view name), const std::string& workbook);

}  // namespace wagenuhr::fuzz
