// Whether the window can be shown at all, told before Qt starts.
//
// Qt ends the process with a core dump when it finds no display to show
// windows on, and offers no way to ask first. The program asks here instead,
// from what Qt chooses its display by, so that it can say in a line why no
// window comes up.
#pragma once

#include <string>

namespace wagenuhr {

// The display the window would go to, as Qt chooses it.
struct DisplayChoice {
    enum class Kind {
        None,   // nothing names a display: Qt would end the process
        X11,    // an X server (Qt's platform "xcb"), named by `name`
        Other,  // a Wayland display or a platform named for Qt: left to Qt
    };
    Kind kind = Kind::None;
    std::string name;
};

// The environment variables Qt chooses its display by; "" for one that is
// not set, as Qt takes an empty one.
struct DisplayVariables {
    std::string qtQpaPlatform;   // QT_QPA_PLATFORM
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
};

// The choice from Qt's own command-line options "-platform NAME" and
// "-display NAME" among `argv`, and from `variables`. Qt's other hints (the
// session type) are not followed; where they could matter, with a Wayland
// display or a platform named, the choice is Other.
DisplayChoice ChooseDisplay(int argc, const char* const argv[], const DisplayVariables& variables);

// True when the X server `name` accepts a connection from this program.
bool XServerAnswers(const std::string& name);

// Why no window can be shown, as a German phrase ("kein Bildschirm …");
// "" when one can, as far as can be told before Qt starts. Reads the real
// environment and, for an X server, connects to it once.
std::string WhyNoWindow(int argc, const char* const argv[]);

}  // namespace wagenuhr
