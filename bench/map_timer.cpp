// wagenuhr_map_timer: how long a program takes from its start to its first
// top-level window being mapped on the X server.
//
//   wagenuhr_map_timer [-C DIR] [-i QUIET_MS] PROGRAM [ARGUMENT...]
//
// Prints the time in milliseconds, then ends the program (SIGTERM) and waits
// for it. Exit status 1 when the program ends, or 30 seconds pass, before a
// window of its own is mapped.
//
// With -i, the timer waits after the map until the program has used no
// processor time for QUIET_MS milliseconds (it has drawn its window and waits
// for input) and prints three figures: the time to the map, the time to the
// last processor time the program used before it fell quiet, and the
// processor time (user and system, all threads) it used by then, each in
// milliseconds. The processor time is the kernel's, counted in clock ticks
// (usually 10 ms), so the second and third figures are that coarse.
//
// How it measures: before the program starts, the timer asks the X server for
// the structure events of the root window's children (SubstructureNotify), so
// the server sends it a MapNotify the moment it carries out a top-level
// window's MapWindow request. The clock starts just before fork() and stops
// when that event arrives; the timer sleeps in poll() on the connection, so
// it wakes within microseconds. Windows that are not the program's own
// (_NET_WM_PID differs, as for a copy of an earlier run still going down) and
// override-redirect windows (menus, tooltips) are passed over. Without a
// window manager nothing stands between the request and the map, so the
// figure is the program's own time to its window, to well under a millisecond.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The process id the window's owner put on it, or -1.
long WindowPid(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return -1;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
    return static_cast<long>(pid);
}

// The processor time the process has used, user and system, in clock ticks;
// -1 when it cannot be read.
long long ProcessorTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold blanks; the fields after it
    // are the state and ten more, then utime and stime.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 0; i < 11; ++i)
        fields >> field;
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system))
        return -1;
    return user + system;
}

int Usage()
{
    std::fputs("usage: wagenuhr_map_timer [-C DIR] [-i QUIET_MS] PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    int first = 1;
    const char* dir = nullptr;
    long quietMs = -1;
    for (;;) {
        if (argc > first + 1 && std::strcmp(argv[first], "-C") == 0) {
            dir = argv[first + 1];
        } else if (argc > first + 1 && std::strcmp(argv[first], "-i") == 0) {
            quietMs = std::strtol(argv[first + 1], nullptr, 10);
            if (quietMs <= 0)
                return Usage();
        } else {
            break;
        }
        first += 2;
    }
    if (first >= argc)
        return Usage();

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("wagenuhr_map_timer: cannot connect to the X server ($DISPLAY)\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t pidAtom = Atom(connection, "_NET_WM_PID");
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the server has taken the mask before the program starts.
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection, xcb_change_window_attributes_checked(connection, root,
                                                                                 XCB_CW_EVENT_MASK, &mask)),
            &std::free);
        error) {
        std::fputs("wagenuhr_map_timer: cannot watch the root window\n", stderr);
        return 2;
    }

    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("wagenuhr_map_timer: fork");
        return 2;
    }
    if (child == 0) {
        close(xcb_get_file_descriptor(connection));
        if (dir != nullptr && chdir(dir) != 0)
            _exit(127);
        execv(argv[first], argv + first);
        _exit(127);
    }

    double mappedAt = -1;
    const int fd = xcb_get_file_descriptor(connection);
    while (mappedAt < 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection))
                break;
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "wagenuhr_map_timer: %s ended before mapping a window\n", argv[first]);
                return 1;
            }
            pollfd watch{fd, POLLIN, 0};
            // Short waits, so that a program that ends is noticed.
            if (poll(&watch, 1, 50) < 0 && errno != EINTR)
                break;
            if (NowMs() - start > 30000)
                break;
            continue;
        }
        const double at = NowMs();
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->event == root && !map->override_redirect &&
                WindowPid(connection, map->window, pidAtom) == static_cast<long>(child))
                mappedAt = at;
        }
        std::free(event);
    }

    // After the map, the program's processor time is looked at every few
    // milliseconds until it has stayed the same for quietMs.
    double quietFrom = mappedAt;
    long long ticks = -1;
    if (mappedAt >= 0 && quietMs > 0) {
        ticks = ProcessorTicks(child);
        while (ticks >= 0 && NowMs() - quietFrom < static_cast<double>(quietMs)) {
            if (NowMs() - start > 120000) {
                std::fprintf(stderr, "wagenuhr_map_timer: %s did not fall quiet within 120 s\n", argv[first]);
                ticks = -1;
                break;
            }
            usleep(2000);
            const long long now = ProcessorTicks(child);
            if (now != ticks)
                quietFrom = NowMs();
            ticks = now;
        }
    }

    // SIGTERM, so that a profiler the program runs under can write its
    // figures; SIGKILL when it has not ended 60 seconds later.
    kill(child, SIGTERM);
    for (int i = 0; i < 6000 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
        usleep(10000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (mappedAt < 0) {
        std::fprintf(stderr, "wagenuhr_map_timer: no window of %s was mapped\n", argv[first]);
        return 1;
    }
    if (quietMs <= 0) {
        std::printf("%.3f\n", mappedAt - start);
        return 0;
    }
    if (ticks < 0) {
        std::fprintf(stderr, "wagenuhr_map_timer: no processor time of %s after the map\n", argv[first]);
        return 1;
    }
    std::printf("%.3f %.3f %.0f\n", mappedAt - start, quietFrom - start,
                static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
    return 0;
}
