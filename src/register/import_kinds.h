// Which columns of an imported table are further deadlines (deadline_kinds.h):
// a header cell naming a kind the register has, a usual kind ("SP", "UVV",
// "Tacho", "Feuerlöscher"), or any name with an interval after it,
// "Leasing (36 Monate)"; names compared as KindColumn compares them.
#pragma once

#include "deadline_kinds.h"
#include "vehicle_table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// A column of the file that holds a further kind's due months.
struct ImportedKind {
    std::size_t column = 0;  // index into a record
    DeadlineKind kind;       // the register's kind where it has one
    bool added = false;      // the register has no kind of that name yet
    friend bool operator==(const ImportedKind&, const ImportedKind&) = default;
};

// The kind a header cell (UTF-8) names for `table`: the table's own kind of
// that name, with its interval; a header with an interval after the name,
// "SP (3 Monate)", or a usual kind's name, as KindOfHeader reads it, as a
// kind to add (a usual kind spelt as UsualKinds spells it). Nothing for any other header, or one that Fahrzeuge.dat
// cannot hold.
std::optional<ImportedKind> KindOfImportHeader(std::string_view utf8, const VehicleTable& table);

// The further kinds among the header cells (UTF-8) that `candidate` allows,
// in the order of the columns: a name only once, its first column; of the
// kinds to add only as many as the register has room for (MostKinds), the
// names of the others (UTF-8) in `noRoom`.
std::vector<ImportedKind> ChooseImportKinds(const std::vector<std::string>& header, const VehicleTable& table,
                                            const std::vector<bool>& candidate, std::vector<std::string>& noRoom);

}  // namespace wagenuhr
