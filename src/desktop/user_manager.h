// The user's service manager told of a timer switched on or off, as
// `systemctl --user enable --now` and `disable --now` tell it.
#pragma once

#include <string>
#include <vector>

namespace wagenuhr {

// Runs `systemctl --user daemon-reload`, then `systemctl --user stop` of
// the timers `earlier` that a switch took away (where there are any), then
// `systemctl --user start` (or `stop`) of the timer `timerName`, each with a
// fixed list of arguments, no shell, its output dropped, waiting for it to
// end. Where no user service manager runs, systemctl fails, and that is no
// error: the link made on disk takes effect at the next login. Returns
// whether every call ended with status 0. `systemctl` is the program to run.
bool TellUserManager(const std::string& timerName, bool start, const std::vector<std::string>& earlier = {},
                     const std::string& systemctl = "/usr/bin/systemctl");

}  // namespace wagenuhr
