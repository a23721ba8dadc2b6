// Which columns of a table the import reads, chosen by their header as a
// person would: the header row is found below title and empty rows, and each
// of plate, vehicle and due date is taken from the column whose header names
// it best.
//
// Header words are compared in any case, "ü" also written "ue" or "u":
//  - the plate: "Kennzeichen", "Amtl. Kennzeichen", "Kfz", "Nummernschild";
//    not "FIN", "Fahrgestellnummer" or another number;
//  - the vehicle: "Fahrzeug", "Bezeichnung", "Beschreibung"; or "Marke",
//    "Hersteller", "Modell", "Typ" together, in that order ("VW Crafter");
//    not the owner ("Halter", "Fahrzeughalter", "Firma");
//  - the due date: "Nächste HU", "HU fällig", "fällig am" over a plain
//    "TÜV", "HU" or "TÜV/HU"; never the last inspection ("Letzte HU",
//    "letzte", "durchgeführt") nor another deadline ("SP", "UVV", "Tacho" …).
// A column the header does not name keeps its place among the first three
// where no named column stands; without a header the first three columns are
// plate, vehicle and due date. Given the register, a column that names one of
// its further kinds, a usual kind or a kind with its interval (import_kinds.h)
// is that kind's, and never the due date's.
#pragma once

#include "due_date.h"
#include "import_kinds.h"
#include "table_cells.h"
#include "vehicle_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wagenuhr {

struct ImportColumns {
    // The columns that make the plate, the vehicle (joined with blanks) and
    // the due date, in the order of the cells: indexes into a record.
    std::vector<std::size_t> plate, vehicle, due;
    // The record of `cells` that is the header; none when `header` is false.
    std::size_t headerRecord = 0;
    bool header = false;
    // Which column of the file went where, UTF-8, e.g.
    // "Fahrzeug ← „Marke“ + „Modell“"; one line for each of the three.
    std::vector<std::string> described;
    // The further kinds' columns, in the file's order (given the register).
    std::vector<ImportedKind> kinds;
    // Kinds the header names that are not read, for the register has room
    // for no more (UTF-8).
    std::vector<std::string> kindsNoRoom;
};

// How many non-empty records are looked at for the header.
inline constexpr std::size_t kHeaderSearchRecords = 10;

// The columns for `cells`. A record holding a due date is no header;
// `today` places its two-digit years.
// `table`, where given, is the register the kinds are looked up in.
ImportColumns ChooseImportColumns(const TableCells& cells, YearMonth today, const VehicleTable* table = nullptr);

// Whether a cell of the record holds a due date (a day number aside).
bool HoldsDate(const std::vector<std::string>& record, YearMonth today);

}  // namespace wagenuhr
