// The quick answer at login.
//
// Started with "auto" at login, the program ends without a word when nothing
// is due. That start must cost no more than any small program: building the
// window loads the system's fonts, and sorting the register is only for
// showing it. So the entry first reads the register on its own; only when
// something is due, or the register cannot be read cleanly, does it go the
// full way through the window, which then shows the question or the error
// exactly as it always does.
#pragma once

#include "due_check.h"

#include <string>

namespace wagenuhr {

// True for the first argument that selects autostart mode: "auto" with its
// letters A to Z in any case.
bool IsAutostart(const std::string& firstArgument);

// True when the data file at `dataFile` (created with its default content
// when missing, as the window would) loads without error and holds no
// vehicle due in `today`'s month. Any error gives false, and leaves it to the
// window to report.
bool NothingDueAtLogin(const std::string& dataFile, YearMonth today);

}  // namespace wagenuhr
