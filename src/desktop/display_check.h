// Whether the window can be shown at all, told before Qt starts.
//
// Qt ends the process with a core dump when none of the platforms it tries
// can show windows, and offers no way to ask first. The program asks here
// instead, from what Qt chooses its platforms by, so that it can say in a
// line why no window comes up.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wagenuhr {

// A display the window could go to, as Qt chooses it.
struct DisplayChoice {
    enum class Kind {
        None,     // Qt's platform "xcb" without an X server named
        X11,      // an X server (Qt's platform "xcb"), named by `name`
        Wayland,  // a Wayland compositor (Qt's platform "wayland"), its socket `name`
        Other,    // a platform named for Qt (offscreen, vnc, …): left to Qt
    };
    Kind kind = Kind::None;
    std::string name;

    bool operator==(const DisplayChoice&) const = default;
};

// The environment variables Qt chooses its platforms by; "" for one that is
// not set, as Qt takes an empty one.
struct DisplayVariables {
    std::string qtQpaPlatform;   // QT_QPA_PLATFORM
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
    std::string sessionType;     // XDG_SESSION_TYPE
};

// The displays Qt tries, in its order, from its own command-line options
// "-platform NAME" and "-display NAME" among `argv`, and from `variables`.
// A platform named is a list ("wayland;xcb"); none named, Qt tries Wayland
// first where WAYLAND_DISPLAY is set or the session is a Wayland one, and
// falls back to X.
std::vector<DisplayChoice> ChooseDisplays(int argc, const char* const argv[], const DisplayVariables& variables);

// True when the X server `name` accepts a connection from this program.
bool XServerAnswers(const std::string& name);

// True when the Wayland compositor `name` accepts a connection: a socket
// in `runtimeFolder` ($XDG_RUNTIME_DIR), or at `name` where that is an
// absolute path.
bool WaylandDisplayAnswers(const std::string& name, const std::string& runtimeFolder);

// True when one of `folders` holds Qt's Wayland platform (libqwayland-*.so).
bool WaylandPlatformIn(const std::vector<std::string>& folders);

// The folders Qt looks for its platforms in: QT_QPA_PLATFORM_PLUGIN_PATH,
// "platforms" in each of QT_PLUGIN_PATH's folders, and in Qt's own.
std::vector<std::string> PlatformFolders();

// How the choices are tried, where the tests need other answers than the
// real ones.
struct DisplayProbe {
    std::function<bool(const std::string&)> xServerAnswers;
    std::function<bool(const std::string&)> waylandDisplayAnswers;
    std::function<bool()> waylandPlatformThere;
};

// Why none of `choices` can show the window, as a German phrase ("kein
// Bildschirm …") for the first of them; "" when one can, as far as can be
// told before Qt starts.
std::string WhyNoWindow(const std::vector<DisplayChoice>& choices, const DisplayProbe& probe);

// The same for this process: reads the real environment and connects once
// to each display it tries.
std::string WhyNoWindow(int argc, const char* const argv[]);

}  // namespace wagenuhr
