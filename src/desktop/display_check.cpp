// Whether a window can be shown, asked of the display before Qt starts.
#include "display_check.h"

#include <QLibraryInfo>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace wagenuhr {

namespace {

// An unset variable and an empty one both give "", as DisplayVariables takes them.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The socket libwayland connects to where WAYLAND_DISPLAY is not set.
constexpr std::string_view DefaultWaylandDisplay = "wayland-0";

}  // namespace

std::vector<DisplayChoice> ChooseDisplays(int argc, const char* const argv[], const DisplayVariables& variables)
{
    std::string_view platform = variables.qtQpaPlatform;
    std::string_view display = variables.display;
    // Qt takes its options with one dash or two, the value in the next
    // argument; the last one given counts.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i];
        // "--platform" loses one dash so it compares like "-platform". The loop stops one short of
        // the end, so an option in the last place, with no value after it, is ignored, and a value
        // taken by ++i is never read as an option.
        if (option.starts_with("--"))
            option.remove_prefix(1);
        if (option == "-platform")
            platform = argv[++i];
        else if (option == "-display")
            display = argv[++i];
    }
    const std::string wayland =
        variables.waylandDisplay.empty() ? std::string(DefaultWaylandDisplay) : variables.waylandDisplay;
    // With DISPLAY empty the X choice is Kind::None, which WhyNoWindow reports as DISPLAY not
    // being set.
    const DisplayChoice x11 =
        display.empty() ? DisplayChoice{} : DisplayChoice{DisplayChoice::Kind::X11, std::string(display)};

    std::vector<DisplayChoice> choices;
    if (platform.empty()) {
        // Example: WAYLAND_DISPLAY empty but XDG_SESSION_TYPE "wayland" gives Wayland "wayland-0"
        // and then the X choice; with neither, the X choice alone.
        if (!variables.waylandDisplay.empty() || variables.sessionType == "wayland")
            choices.push_back({DisplayChoice::Kind::Wayland, wayland});
        choices.push_back(x11);
        return choices;
    }
    // A list of platforms, each maybe with its arguments after a colon
    // ("xcb:nograb").
    while (!platform.empty()) {
        const std::string_view entry = platform.substr(0, platform.find(';'));
        // Drops the entry and its ";"; the min keeps the last entry, which has no ";" after it, in
        // range. For "wayland;xcb" it removes 8 characters, leaving "xcb", then 3.
        platform.remove_prefix(std::min(platform.size(), entry.size() + 1));
        const std::string_view name = entry.substr(0, entry.find(':'));
        // Empty entries, as in "wayland;;xcb", are skipped.
        if (name.empty())
            continue;
        if (name == "xcb")
            choices.push_back(x11);
        else if (name.starts_with("wayland"))
            choices.push_back({DisplayChoice::Kind::Wayland, wayland});
        else
            choices.push_back({DisplayChoice::Kind::Other, std::string(entry)});
    }
    // A list of only empty entries, such as ";", falls back to the X choice.
    if (choices.empty())
        choices.push_back(x11);
    return choices;
}

bool XServerAnswers(const std::string& name)
{
    // xcb_connect returns a connection object even when it fails, so the error is read from it,
    // and it is disconnected either way.
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool WaylandDisplayAnswers(const std::string& name, const std::string& runtimeFolder)
{
    std::string path = name;
    if (!name.starts_with('/')) {
        if (runtimeFolder.empty())
            return false;  // libwayland finds no socket without the folder
        path = runtimeFolder + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL; a longer path cannot be addressed, so
    // it counts as not answering.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the probe socket from passing to any program this process starts.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

bool WaylandPlatformIn(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        std::error_code error;
        // The error_code form gives an empty range for a missing or unreadable folder instead of
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("libqwayland-") && name.ends_with(".so"))
                return true;
        }
    }
    return false;
}

std::vector<std::string> PlatformFolders()
{
    std::vector<std::string> folders;
    if (const std::string own = Variable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.empty())
        folders.push_back(own);
    std::string_view paths = std::getenv("QT_PLUGIN_PATH") ? std::getenv("QT_PLUGIN_PATH") : "";
    while (!paths.empty()) {
        // Split at ':'; empty parts, as in "a::b", add no folder.
        const std::string_view path = paths.substr(0, paths.find(':'));
        paths.remove_prefix(std::min(paths.size(), path.size() + 1));
        if (!path.empty())
            folders.push_back(std::string(path) + "/platforms");
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    return folders;
}

// Choices are tried in order, and the first one with no reason ends the search with "", so one
// reachable display is enough; Other never gets a reason. Example: Wayland and X ":0", with no
// qt6-wayland but X answering, gives ""; with X failing too, the Wayland reason is returned.
std::string WhyNoWindow(const std::vector<DisplayChoice>& choices, const DisplayProbe& probe)
{
    std::string why;
    for (const DisplayChoice& choice : choices) {
        std::string reason;
        switch (choice.kind) {
        case DisplayChoice::Kind::None:
            reason = "kein Bildschirm: DISPLAY ist nicht gesetzt";
            break;
        case DisplayChoice::Kind::X11:
            if (!probe.xServerAnswers(choice.name))
                reason = "der Bildschirm \"" + choice.name + "\" ist nicht erreichbar";
            break;
        case DisplayChoice::Kind::Wayland:
            // The plugin is checked before the socket, so a missing package is named even where
            // the compositor runs.
            if (!probe.waylandPlatformThere())
                reason = "für den Wayland-Bildschirm \"" + choice.name + "\" fehlt das Paket qt6-wayland";
            else if (!probe.waylandDisplayAnswers(choice.name))
                reason = "der Wayland-Bildschirm \"" + choice.name + "\" ist nicht erreichbar";
            break;
        case DisplayChoice::Kind::Other:
            break;
        }
        if (reason.empty())
            return {};
        if (why.empty())
            why = reason;
    }
    return why;
}

std::string WhyNoWindow(int argc, const char* const argv[])
{
    const std::string runtimeFolder = Variable("XDG_RUNTIME_DIR");
    // The Wayland probe holds runtimeFolder by reference, which lives until this call returns, as
    // long as the probe.
    const DisplayProbe probe{
        XServerAnswers,
        [&runtimeFolder](const std::string& name) { return WaylandDisplayAnswers(name, runtimeFolder); },
        [] { return WaylandPlatformIn(PlatformFolders()); },
    };
    // The braces fill DisplayVariables in field order: QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY,
    // XDG_SESSION_TYPE.
    return WhyNoWindow(ChooseDisplays(argc, argv,
                                      {Variable("QT_QPA_PLATFORM"), Variable("WAYLAND_DISPLAY"), Variable("DISPLAY"),
                                       Variable("XDG_SESSION_TYPE")}),
                       probe);
}

}  // namespace wagenuhr
