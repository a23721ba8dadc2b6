// The data file "Fahrzeuge.dat": the register between runs.
//
// Windows-1252 text, every line ended by CR LF: the row count, the column
// count, then the comma text of every row, the header first. A reader ignores
// lines beyond the rows announced.
#pragma once

#include "vehicle_table.h"

#include <string>

namespace wagenuhr {

// Writes the register with its header and the example vehicle
// ("AB-CD 123", "Auto Mustermann", "2015/11") to `path`.
void CreateDefaultDataFile(const std::string& path);

// Writes the whole table to `path`, replacing the file only once the new
// content is complete on disk. Raises EFCreateError when it cannot.
void SaveGridToFile(const VehicleTable& table, const std::string& path);

// Reads the file at `path` into the table; does nothing when there is no
// file. Raises EFOpenError when it cannot be read, EStringListError when a
// line is missing (the rows before it stay set), EConvertError when a count
// is no integer.
void LoadGridFromFile(VehicleTable& table, const std::string& path);

}  // namespace wagenuhr
