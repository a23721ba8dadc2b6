// The program's title, its application id and its build.
#include "application.h"

namespace wagenuhr {

const char ApplicationId[] = WAGENUHR_APP_ID;

bool PackagedBuild()
{
#ifdef WAGENUHR_PACKAGED
    return true;
#else
    return false;
#endif
}

}  // namespace wagenuhr
