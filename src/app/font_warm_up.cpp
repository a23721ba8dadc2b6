// The system's fonts looked up ahead on a thread of their own.
#include "font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace wagenuhr {

FontWarmUp::FontWarmUp()
    : thread_([] {
          // Without a configuration Qt reports the fault itself, when it
          // asks for one; there is nothing to report here.
          static_cast<void>(FcInit());
      })
{
}

FontWarmUp::~FontWarmUp()
{
    Wait();
}

void FontWarmUp::ListFonts()
{
    Wait();
    thread_ = std::thread([] { static_cast<void>(QFontDatabase::families()); });
}

void FontWarmUp::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace wagenuhr
