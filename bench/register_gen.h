// Registers of made-up vehicles, for measuring the register on realistic data.
#pragma once

#include "register/due_date.h"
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

// What falls due in a register with further kinds, against `today`.
enum class DueMix {
    // Further deadlines around today, from three months before it on: some
    // overdue, some due this month; the TÜV/HU as GenerateRegister draws it.
    AroundToday,
    // The same, but nothing due this month: a further deadline drawn for this
    // month and a TÜV/HU of this month lie one month earlier (overdue).
    NoneThisMonth,
    // Nothing due this month or overdue: the further deadlines lie in the 36
    // months after this one, every TÜV/HU in the year after today's (its
    // month as drawn, one earlier where it was this month).
    NoneDue,
};

// The register of GenerateRegister (the same plates, descriptions and TÜV/HU
// months for the same `start`, apart from what `mix` moves) with `kinds`
// further kinds after the TÜV/HU, the usual ones first (SP, UVV, Tacho,
// Feuerlöscher), then "Frist 5" on, each with its interval in the header.
// About a third of their cells are blank, as " " or now and then "".
VehicleTable GenerateRegister(std::int32_t vehicles, int kinds, DueMix mix, YearMonth today,
                              std::uint32_t start = 20151101u);

}  // namespace wagenuhr
