/*
 * Works out from Qt's command-line options and environment variables which display the window
 * would go to and, for an X server, whether it accepts a connection. ChooseDisplay only reads what
 * it is given. WhyNoWindow reads the real environment through Variable, passes it to
 * ChooseDisplay, and for an X11 choice asks XServerAnswers, which opens one connection and closes
 * it again.
 */
#include "display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace wagenuhr {

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable becomes "", so an unset variable and an empty one are treated alike.
    return value ? value : "";
}

}  // namespace

DisplayChoice ChooseDisplay(int argc, const char* const argv[], const DisplayVariables& variables)
{
    std::string_view platform = variables.qtQpaPlatform;
    std::string_view display = variables.display;
    // Qt takes its options with one dash or two, the value in the next
    // argument; the last one given counts.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i];
        // "--platform" loses one dash and matches "-platform". The loop bound skips an option in
        // the last argument, since it has no value after it.
        if (option.starts_with("--"))
            option.remove_prefix(1);
        if (option == "-platform")
            platform = argv[++i];
        else if (option == "-display")
            display = argv[++i];
    }
    // A platform's arguments follow its name after a colon ("xcb:nograb").
    const std::string_view platformName = platform.substr(0, platform.find(':'));
    // For "xcb:nograb" the name is "xcb". With no platform and no Wayland display, Qt's default
    // counts as X11.
    const bool x11 = platformName == "xcb" || (platform.empty() && variables.waylandDisplay.empty());
    if (!x11)
        return {DisplayChoice::Kind::Other, std::string(platform)};
    // X11 without a DISPLAY gives the default choice, Kind::None.
    if (display.empty())
        return {};
    return {DisplayChoice::Kind::X11, std::string(display)};
}

bool XServerAnswers(const std::string& name)
{
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    // The connection is released whether or not it failed.
    xcb_disconnect(connection);
    return answers;
}

std::string WhyNoWindow(int argc, const char* const argv[])
{
    const DisplayChoice choice =
        ChooseDisplay(argc, argv, {Variable("QT_QPA_PLATFORM"), Variable("WAYLAND_DISPLAY"), Variable("DISPLAY")});
    switch (choice.kind) {
    case DisplayChoice::Kind::None:
        return "kein Bildschirm: DISPLAY ist nicht gesetzt";
    case DisplayChoice::Kind::X11:
        if (!XServerAnswers(choice.name))
            return "der Bildschirm \"" + choice.name + "\" ist nicht erreichbar";
        break;
    case DisplayChoice::Kind::Other:
        break;
    }
    return {};
}

}  // namespace wagenuhr
