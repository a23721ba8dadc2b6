// The operating system's text for an error code.
#pragma once

#include <string>

namespace wagenuhr {

// The system's message for `errnum` (an errno value) in the user's locale, as
// UTF-8, with trailing control characters, blanks and full stops removed.
std::string SysErrorMessage(int errnum);

}  // namespace wagenuhr
