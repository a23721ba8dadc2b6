// The system calls through which a save touches the disk.
//
// The save makes every call that changes or flushes a file through these
// wrappers, so that a test can put a hook in front of them: fail any one call
// with an error of its choice, let a read or write move fewer bytes than
// asked, or end the process at a chosen call. Without a hook, each wrapper is
// the system call itself.
//
// Every wrapper retries a call interrupted by a signal (EINTR), so that no
// caller ever sees EINTR, except Close: Linux releases the descriptor even
// when close() is interrupted, so a retry could close another file opened
// meanwhile; an interrupted close counts as done.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

namespace wagenuhr::sys {

enum class Call {
    Open,         // a file, by name
    Read,
    Write,
    Fsync,        // a file's data to disk
    Ftruncate,
    Lseek,
    Fchmod,
    Fchown,
    Rename,
    OpenFolder,   // the folder, for flushing the rename
    FsyncFolder,
    Close,
    CloseFolder,
    Unlink,
    Readlink,
};

const char* CallName(Call call);

// One call about to be made. A hook may lower `size` (a read or write that
// moves fewer bytes; for Readlink the buffer offered to the system).
struct Request {
    Call call;
    const char* path = nullptr;  // Open, Rename (the old name), OpenFolder, Unlink, Readlink
    int fd = -1;
    std::size_t size = 0;  // Read, Write, Readlink
};

class Hook {
public:
    virtual ~Hook() = default;
    // Called before every call (for Close and CloseFolder: after the
    // descriptor is released, as the system does). Returns 0 to let the call
    // go ahead, or an errno value with which the call then fails without
    // being made.
    virtual int Before(Request& request) = 0;
    // The target of a symbolic link, when the hook answers readlink itself
    // (as a file system would whose link names are longer than the buffer
    // offered); nothing to let the system answer.
    virtual std::optional<std::string> LinkTarget(const char* /*path*/) { return std::nullopt; }
};

// Puts `hook` in front of every call until the returned guard is destroyed.
// For tests; hooks do not nest.
class ScopedHook {
public:
    explicit ScopedHook(Hook& hook);
    ~ScopedHook();
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
};

// Each returns what the system call returns, with errno set on failure.
int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* buffer, std::size_t size);
ssize_t Write(int fd, const void* data, std::size_t size);
int Fsync(int fd);
int Ftruncate(int fd, off_t length);
off_t Lseek(int fd, off_t offset, int whence);
int Fchmod(int fd, mode_t mode);
int Fchown(int fd, uid_t owner, gid_t group);
int Rename(const char* from, const char* to);
int OpenFolder(const char* path);
int FsyncFolder(int fd);
int Close(int fd);
int CloseFolder(int fd);
int Unlink(const char* path);
ssize_t Readlink(const char* path, char* buffer, std::size_t size);

}  // namespace wagenuhr::sys
