// The system's font configuration, loaded ahead on a thread of its own.
#pragma once

#include <thread>

namespace wagenuhr {

// Qt reads the system's font configuration (fontconfig's XML files and its
// cache of the installed fonts) when the window's first control measures its
// text: a few milliseconds of processor time on the window's thread. Loaded
// here instead, it is read while the application object connects to the
// display, which spends most of its time waiting for the X server; Qt then
// finds the configuration loaded and goes on with it.
//
// The configuration is fontconfig's own, process-wide and safe to load from
// any thread; whichever thread loads it first, the other uses the same one.
class FontConfigurationWarmUp {
public:
    // Starts loading the configuration.
    FontConfigurationWarmUp();
    // Waits for the loading to end, if it has not yet.
    ~FontConfigurationWarmUp();

    FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
    FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;

    // Returns once the configuration is loaded (or could not be). Call it
    // before the first text is measured, so that Qt does not load the
    // configuration a second time beside this one.
    void Wait();

private:
    std::thread thread_;
};

}  // namespace wagenuhr
