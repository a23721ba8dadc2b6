// Running a check in a child process, for what must not touch the test
// process itself: another user's rights, resource limits.
#pragma once

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace wagenuhr::test {

// Runs `body` in a forked child and returns its exit status (or 128 plus the
// signal that ended it).
inline int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// In a child: gives up root, so that file permissions apply. Returns false
// when that fails.
inline bool DropRoot()
{
    if (geteuid() != 0)
        return true;
    return setgid(65534) == 0 && setuid(65534) == 0;
}

}  // namespace wagenuhr::test
