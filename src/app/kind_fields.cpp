// The entry panel's fields of the further kinds of deadline.
#include "kind_fields.h"

#include "ansi_line_edit.h"
#include "ansi_text.h"
#include "due_fields.h"
#include "message_boxes.h"

#include "register/due_date.h"

#include <algorithm>

namespace wagenuhr {

// Reads each kind from the header row, row 0. When the table has no column past the TÜV/HU's,
// `end` is not above FirstKindColumn and the list is empty.
std::vector<DeadlineKind> KindsInReach(const VehicleTable& table)
{
    std::vector<DeadlineKind> kinds;
    const std::int32_t end = std::min(table.ColCount(), FirstKindColumn + MostKinds);
    for (std::int32_t col = FirstKindColumn; col < end; ++col)
        kinds.push_back(KindOfHeader(table.Cell(col, 0)));
    return kinds;
}

bool KindRowsFollow(const std::vector<KindFields>& rows, const VehicleTable& table)
{
    const std::vector<DeadlineKind> kinds = KindsInReach(table);
    // The counts are compared first so that index `i` below is valid in both vectors.
    if (kinds.size() != rows.size())
        return false;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The column must match the position as well, so a row whose kind sits in another column
        // does not count as following.
        if (!(rows[i].kind == kinds[i]) || rows[i].col != FirstKindColumn + static_cast<std::int32_t>(i))
            return false;
    }
    return true;
}

void ClearKindFields(const std::vector<KindFields>& rows)
{
    for (const KindFields& fields : rows) {
        fields.Edit_Monat->clear();
        fields.Edit_Jahr->clear();
    }
}

void FillKindFields(const std::vector<KindFields>& rows, const VehicleTable& table, std::int32_t row)
{
    for (const KindFields& fields : rows) {
        const std::string_view cell = table.Cell(fields.col, row);
        // A blank cell clears both fields so that the previous row's dates do not remain on
        // screen.
        if (!DeadlineApplies(cell)) {
            fields.Edit_Monat->clear();
            fields.Edit_Jahr->clear();
            continue;
        }
        // A cell such as "2027/06" gives the year "2027" and the month "06".
        fields.Edit_Jahr->setText(FromAnsi(LeftStr(cell, 4)));
        fields.Edit_Monat->setText(FromAnsi(RightStr(cell, 2)));
    }
}

void ProposeKindDue(const KindFields& fields, const std::string& due)
{
    fields.Edit_Jahr->setText(FromAnsi(LeftStr(due, 4)));
    fields.Edit_Monat->setText(FromAnsi(RightStr(due, 2)));
}

std::optional<std::vector<std::string>> KindCellsOfFields(const std::vector<KindFields>& rows)
{
    std::vector<std::string> cells;
    cells.reserve(rows.size());
    for (const KindFields& fields : rows) {
        const std::string month = ToAnsi(fields.Edit_Monat->text());
        const std::string year = ToAnsi(fields.Edit_Jahr->text());
        if (month.empty() && year.empty()) {
            cells.emplace_back(" ");
            continue;
        }
        // Half a date is no date: the field left empty is the one at fault.
        DueDateFault fault = month.empty() ? DueDateFault::Month : DueDateFault::Year;
        // Only when both fields are filled does FaultOfDueDate judge the content.
        if (!month.empty() && !year.empty())
            fault = FaultOfDueDate(year, month);
        if (fault != DueDateFault::None) {
            // The first faulty row stops the loop, and the cells already gathered for earlier rows
            // are dropped.
            ShowMessage(DueDateFaultMessage());
            (fault == DueDateFault::Month ? fields.Edit_Monat : fields.Edit_Jahr)->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
        cells.push_back(DueDateText(year, month));
    }
    return cells;
}

// Only addresses are compared, so `widget` is never dereferenced. The result points into `rows`
// and stays valid only while that vector is unchanged.
const KindFields* KindRowOfMonthField(const std::vector<KindFields>& rows, const void* widget)
{
    for (const KindFields& fields : rows) {
        if (fields.Edit_Monat == widget)
            return &fields;
    }
    return nullptr;
}

}  // namespace wagenuhr
