// The entry panel's fields of the further kinds of deadline: one row for each
// kind below the TÜV/HU's, its month and year read and written as the
// TÜV/HU's are, an empty row meaning that the deadline does not apply.
#pragma once

#include "register/deadline_kinds.h"
#include "register/vehicle_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace wagenuhr {

class AnsiLineEdit;

// The row of one kind: "SP:", the month, "/", the year.
struct KindFields {
    DeadlineKind kind;
    std::int32_t col = FirstKindColumn;
    QLabel* label = nullptr;
    AnsiLineEdit* Edit_Monat = nullptr;
    QLabel* slash = nullptr;
    AnsiLineEdit* Edit_Jahr = nullptr;
};

// The further kinds the window shows and edits: those of the first
// MostKinds columns after the TÜV/HU. A file may bring more columns; they are
// kept as they are.
std::vector<DeadlineKind> KindsInReach(const VehicleTable& table);

// Whether `rows` are the rows of the table's further kinds, in its columns'
// order.
bool KindRowsFollow(const std::vector<KindFields>& rows, const VehicleTable& table);

// Empties every kind's fields.
void ClearKindFields(const std::vector<KindFields>& rows);

// Fills each kind's fields from its cell of table row `row`: the year from
// the first four characters, the month from the last two; a blank cell
// leaves both empty.
void FillKindFields(const std::vector<KindFields>& rows, const VehicleTable& table, std::int32_t row);

// Proposes `due` ("2027/06") in the fields of `fields`.
void ProposeKindDue(const KindFields& fields, const std::string& due);

// The cells the fields give, one per kind in the rows' order: " " where
// month and year are both empty, else the due date. Where a kind's month or
// year is missing or no due date, says so as for the TÜV/HU, puts the focus
// on the field at fault and gives nothing.
std::optional<std::vector<std::string>> KindCellsOfFields(const std::vector<KindFields>& rows);

// The row whose month field is `widget`, or none.
const KindFields* KindRowOfMonthField(const std::vector<KindFields>& rows, const void* widget);

}  // namespace wagenuhr
