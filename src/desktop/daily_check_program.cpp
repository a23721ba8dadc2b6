// The daily check's own program, and the hand-over to it.
#include "daily_check_program.h"

#include "platform/folders.h"

#include <unistd.h>

namespace wagenuhr {

// Finds the daily check's program and hands over to it: the packaged build may name its path at
// build time, otherwise it is wagenuhr-erinnern beside the running executable; BecomeDailyCheck
// runs it through execv with "erinnern" and the window program.
std::string DailyCheckProgram(bool packaged)
{
#ifdef WAGENUHR_DAILY_CHECK_PATH
    if (packaged)
        return WAGENUHR_DAILY_CHECK_PATH;
#else
    (void)packaged;
#endif
    std::string dir = ExecutablePath();
    if (dir.empty())
        return {};
    // Keeps the folder with its slash: /opt/w/FRISTWART gives /opt/w/.
    dir.erase(dir.rfind('/') + 1);
    return dir + "wagenuhr-erinnern";
}

void BecomeDailyCheck(const std::string& program, const std::string& windowProgram)
{
    if (program.empty() || windowProgram.empty())
        return;
    const std::string mode = "erinnern";
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode.c_str()),
                          const_cast<char*>(windowProgram.c_str()), nullptr};
    ::execv(program.c_str(), argv);
}

}  // namespace wagenuhr
