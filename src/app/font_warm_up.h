// The system's fonts, looked up ahead on a thread of their own.
#pragma once

#include <thread>

namespace wagenuhr {

// Qt reads the system's font configuration (fontconfig's XML files and its
// cache of the installed fonts) and lists the installed fonts when the
// window's first control measures its text: milliseconds of processor time
// on the window's thread. Done here instead, the configuration is read while
// the application object connects to the display, which spends most of its
// time waiting for the X server, and the list is made while the window's
// first controls are.
//
// The configuration is fontconfig's own, process-wide and safe to load from
// any thread; whichever thread loads it first, the other uses the same one.
// Qt's font database is safe to use from any thread, and a text measured
// while the list is being made waits for it.
class FontWarmUp {
public:
    // Starts loading the configuration.
    FontWarmUp();
    // Waits for the thread, if it still runs.
    ~FontWarmUp();

    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Once the application object exists: waits for the configuration to
    // be loaded (or found missing), then has Qt list the installed fonts on
    // the thread. Call it before the first text is measured, so that Qt does
    // not load the configuration a second time beside this one.
    void ListFonts();

    // Waits for the thread. Call it before the application object goes.
    void Wait();

private:
    std::thread thread_;
};

}  // namespace wagenuhr
