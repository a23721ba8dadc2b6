// Nodes of every kind in a scratch folder (a file, a character device, a
// named pipe, a socket, a folder), named directly or through a symbolic link,
// and a link to nothing: the cases of a save or a read that meets something
// other than a regular file. The device has the numbers of the null device,
// so that a write that should not happen harms nothing; it is made in the
// scratch folder, never the system's own.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace wagenuhr::test {

enum class NodeKind { File, CharDevice, Fifo, Socket, Folder, Nothing };

struct NodeCase {
    const char* name;
    NodeKind kind;
    bool throughLink;  // the path is a link to the node
};

inline void PrintTo(const NodeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every kind directly and through a link, and a link to nothing.
inline std::vector<NodeCase> NodeCases()
{
    return {{"File", NodeKind::File, false},
            {"CharDevice", NodeKind::CharDevice, false},
            {"Fifo", NodeKind::Fifo, false},
            {"Socket", NodeKind::Socket, false},
            {"Folder", NodeKind::Folder, false},
            {"LinkToFile", NodeKind::File, true},
            {"LinkToCharDevice", NodeKind::CharDevice, true},
            {"LinkToFifo", NodeKind::Fifo, true},
            {"LinkToSocket", NodeKind::Socket, true},
            {"LinkToFolder", NodeKind::Folder, true},
            {"DanglingLink", NodeKind::Nothing, true}};
}

// Makes a node of `kind` at `path`, a file holding `content`; 0, or the
// errno of the failure (EPERM for a device without the right to make one).
inline int MakeNode(NodeKind kind, const std::string& path, const std::string& content = {})
{
    int result = 0;
    switch (kind) {
    case NodeKind::File: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return errno;
        const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        ::close(fd);
        return written ? 0 : EIO;
    }
    case NodeKind::CharDevice: result = ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)); break;
    case NodeKind::Fifo: result = ::mkfifo(path.c_str(), 0666); break;
    case NodeKind::Socket: result = ::mknod(path.c_str(), S_IFSOCK | 0666, 0); break;
    case NodeKind::Folder: result = ::mkdir(path.c_str(), 0755); break;
    case NodeKind::Nothing: break;
    }
    return result == 0 ? 0 : errno;
}

// What stands at `path` itself (a link is not followed): "file", "char 1:3",
// "fifo", "socket", "folder", "link", "nothing".
inline std::string NodeAt(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "nothing";
    if (S_ISREG(st.st_mode))
        return "file";
    if (S_ISCHR(st.st_mode))
        return "char " + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISSOCK(st.st_mode))
        return "socket";
    if (S_ISDIR(st.st_mode))
        return "folder";
    return S_ISLNK(st.st_mode) ? "link" : "other";
}

}  // namespace wagenuhr::test
