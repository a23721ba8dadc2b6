// Registers of made-up vehicles, for measuring the register on realistic data.
#pragma once

#include "register/vehicle_table.h"

#include <cstdint>
#include <string>

namespace wagenuhr {

// A table with the data file's header and `vehicles` data rows: German-style
// plates ("MÜ-AB 1234"), descriptions with blanks and umlauts (Windows-1252
// bytes), due months spread over 2000 to 2035, in random order. The same
// `start` gives the same table.
VehicleTable GenerateRegister(std::int32_t vehicles, std::uint32_t start = 20151101u);

// Writes such a register to `path` as the data file.
void WriteGeneratedRegister(std::int32_t vehicles, const std::string& path, std::uint32_t start = 20151101u);

}  // namespace wagenuhr
