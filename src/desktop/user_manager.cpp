// The user's service manager told of the timer through systemctl.
#include "user_manager.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Passed to the child so that systemctl sees this process's environment and finds the same user
// manager.
extern char** environ;

namespace wagenuhr {
namespace {

// Runs `program` with `arguments` (its name first), its standard input and
// output at /dev/null; true when it ends with status 0.
bool Run(const std::string& program, std::vector<std::string> arguments)
{
    // The pointers point into `arguments`, a copy that lives until the spawn is done.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // Standard input, output and error all go to /dev/null, so systemctl's messages never reach
    // the program's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn does not search PATH: `program` must be a path to the program.
    const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    int status = 0;
    // A wait cut short by a signal is retried; any other failure counts as not told.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool TellUserManager(const std::string& timerName, bool start, const std::vector<std::string>& earlier,
                     const std::string& systemctl)
{
    // The reload comes first, so the manager reads the changed units before the start or stop.
    bool told = Run(systemctl, {"systemctl", "--user", "daemon-reload"});
    if (!earlier.empty()) {
        std::vector<std::string> stop{"systemctl", "--user", "stop"};
        stop.insert(stop.end(), earlier.begin(), earlier.end());
        // Run stands before `told`, so the stop runs even when the reload failed.
        told = Run(systemctl, stop) && told;
    }
    return Run(systemctl, {"systemctl", "--user", start ? "start" : "stop", timerName}) && told;
}

}  // namespace wagenuhr
