// The frame every event handler runs in. An error that escapes a handler is
// shown in the error box; the handler's remaining steps are skipped and the
// program goes on.
#pragma once

#include <functional>

namespace wagenuhr {

// Runs `handler`; false when it ended in an error (already shown).
bool RunHandler(const std::function<void()>& handler);

// How many error boxes the frame has shown so far.
int ErrorBoxesShown();

}  // namespace wagenuhr
