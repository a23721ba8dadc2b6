// The system calls of a save, and the hook through which tests fail them.
#include "syscalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wagenuhr::sys {
namespace {

Hook* g_hook = nullptr;

// Asks the hook about the call; false (with errno set) when it is to fail.
bool Allowed(Request& request)
{
    // Without a hook, every call goes ahead.
    if (g_hook == nullptr)
        return true;
    const int err = g_hook->Before(request);
    if (err == 0)
        return true;
    errno = err;
    return false;
}

// Makes the call, through the hook, until it is not interrupted.
template <class Result, class F>
Result Retrying(Request request, F&& call)
{
    // Each attempt starts from a fresh copy, so a size lowered by the hook holds for that attempt
    // only. The hook is asked again on every retry, and a hook that answers EINTR causes another
    // attempt.
    for (;;) {
        Request asked = request;
        Result result = Allowed(asked) ? call(asked) : Result(-1);
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// close() releases the descriptor whatever it returns, so it is made once,
// and the hook is asked afterwards.
int Released(Call call, int fd, int result)
{
    // The hook's answer overrides the result of close. An EINTR from either the system or the hook
    // counts as success. Example: close returns -1 with EINTR, and the wrapper returns 0.
    int err = result == 0 ? 0 : errno;
    Request request{call, nullptr, fd, 0};
    if (!Allowed(request)) {
        result = -1;
        err = errno;
    }
    if (result == 0 || err == EINTR)
        return 0;
    errno = err;
    return result;
}

}  // namespace

// Names a call in messages; "?" for a value outside the enumeration.
const char* CallName(Call call)
{
    switch (call) {
    case Call::Open: return "open";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Fsync: return "fsync";
    case Call::Ftruncate: return "ftruncate";
    case Call::Lseek: return "lseek";
    case Call::Fchmod: return "fchmod";
    case Call::Fchown: return "fchown";
    case Call::Rename: return "rename";
    case Call::OpenFolder: return "open folder";
    case Call::FsyncFolder: return "fsync folder";
    case Call::Close: return "close";
    case Call::CloseFolder: return "close folder";
    case Call::Unlink: return "unlink";
    case Call::Readlink: return "readlink";
    }
    return "?";
}

ScopedHook::ScopedHook(Hook& hook)
{
    g_hook = &hook;
}

ScopedHook::~ScopedHook()
{
    // Clears the hook whatever the destroyed guard had set, which is why hooks do not nest.
    g_hook = nullptr;
}

int Open(const char* path, int flags, mode_t mode)
{
    // The hook may only fail an open, since the request carries nothing it could lower.
    return Retrying<int>({Call::Open, path, -1, 0}, [&](const Request&) { return ::open(path, flags, mode); });
}

ssize_t Read(int fd, void* buffer, std::size_t size)
{
    // The hook can shorten the read but never lengthen it past the caller's buffer.
    return Retrying<ssize_t>({Call::Read, nullptr, fd, size},
                             [&](const Request& r) { return ::read(fd, buffer, std::min(r.size, size)); });
}

ssize_t Write(int fd, const void* data, std::size_t size)
{
    return Retrying<ssize_t>({Call::Write, nullptr, fd, size},
                             [&](const Request& r) { return ::write(fd, data, std::min(r.size, size)); });
}

int Fsync(int fd)
{
    return Retrying<int>({Call::Fsync, nullptr, fd, 0}, [&](const Request&) { return ::fsync(fd); });
}

int Ftruncate(int fd, off_t length)
{
    return Retrying<int>({Call::Ftruncate, nullptr, fd, 0}, [&](const Request&) { return ::ftruncate(fd, length); });
}

off_t Lseek(int fd, off_t offset, int whence)
{
    return Retrying<off_t>({Call::Lseek, nullptr, fd, 0}, [&](const Request&) { return ::lseek(fd, offset, whence); });
}

int Fchmod(int fd, mode_t mode)
{
    return Retrying<int>({Call::Fchmod, nullptr, fd, 0}, [&](const Request&) { return ::fchmod(fd, mode); });
}

int Fchown(int fd, uid_t owner, gid_t group)
{
    return Retrying<int>({Call::Fchown, nullptr, fd, 0}, [&](const Request&) { return ::fchown(fd, owner, group); });
}

int Rename(const char* from, const char* to)
{
    return Retrying<int>({Call::Rename, from, -1, 0}, [&](const Request&) { return ::rename(from, to); });
}

int OpenFolder(const char* path)
{
    // Opened read-only as a directory, only so that FsyncFolder can flush the rename.
    return Retrying<int>({Call::OpenFolder, path, -1, 0},
                         [&](const Request&) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

int FsyncFolder(int fd)
{
    return Retrying<int>({Call::FsyncFolder, nullptr, fd, 0}, [&](const Request&) { return ::fsync(fd); });
}

int Close(int fd)
{
    // The descriptor is closed before the hook is asked, so a failure the hook injects cannot keep
    // it open.
    return Released(Call::Close, fd, ::close(fd));
}

int CloseFolder(int fd)
{
    return Released(Call::CloseFolder, fd, ::close(fd));
}

int Unlink(const char* path)
{
    return Retrying<int>({Call::Unlink, path, -1, 0}, [&](const Request&) { return ::unlink(path); });
}

ssize_t Readlink(const char* path, char* buffer, std::size_t size)
{
    if (g_hook != nullptr) {
        // A target the hook answers is copied without asking Before and without a terminating NUL,
        // cut to `size` bytes just as readlink cuts it. A return equal to `size` therefore means
        // the target may be longer.
        if (const auto target = g_hook->LinkTarget(path)) {
            const std::size_t n = std::min(size, target->size());
            std::memcpy(buffer, target->data(), n);
            return static_cast<ssize_t>(n);
        }
    }
    return Retrying<ssize_t>({Call::Readlink, path, -1, size},
                             [&](const Request& r) { return ::readlink(path, buffer, std::min(r.size, size)); });
}

}  // namespace wagenuhr::sys
