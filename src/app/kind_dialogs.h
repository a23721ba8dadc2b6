// The dialogs of the further kinds of deadline: which kind to add, with the
// usual kinds not yet in the register and one of the user's own, and which
// kind to remove.
#pragma once

#include "register/deadline_kinds.h"
#include "register/vehicle_table.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

class QWidget;

namespace wagenuhr {

// What the user is told when `name` cannot be a new kind; empty for None.
QString KindNameFaultText(KindNameFault fault, std::string_view name);

// A kind with its interval as the dialogs list it: "SP (alle 6 Monate)".
QString KindChoiceText(const DeadlineKind& kind);

// Asks which kind to add to `table`: one of the usual kinds it does not have
// yet, or one of the user's own, whose name (checked against the table's
// kinds) and interval in months the dialog then asks for. Nothing when the
// user cancels.
std::optional<DeadlineKind> AskKindToAdd(QWidget* parent, const VehicleTable& table);

// Asks which of the table's kinds to remove; its column, or nothing when the
// user cancels.
std::optional<std::int32_t> AskKindToRemove(QWidget* parent, const VehicleTable& table);

}  // namespace wagenuhr
