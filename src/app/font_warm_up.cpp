#include "font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace wagenuhr {

FontConfigurationWarmUp::FontConfigurationWarmUp()
    : thread_([] {
          // Without a configuration Qt reports the fault itself, when it
          // asks for one; there is nothing to report here.
          static_cast<void>(FcInit());
      })
{
}

FontConfigurationWarmUp::~FontConfigurationWarmUp()
{
    Wait();
}

void FontConfigurationWarmUp::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace wagenuhr
