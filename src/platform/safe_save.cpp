// The safe replacement of a file: written beside it, flushed and renamed over it.
#include "safe_save.h"

#include "errors.h"
#include "syscalls.h"
#include "text_lines.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <optional>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace wagenuhr {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The longest link target read; no file system holds longer ones.
constexpr std::size_t kMaxLinkTarget = std::size_t{1} << 20;

// The target of the link at `path`, read whole: a result that fills the
// buffer may have been cut, so the buffer grows until the name fits. False,
// with errno set, when it cannot be read.
bool ReadLinkTarget(const std::string& path, std::string& target)
{
    for (std::size_t size = 256;; size *= 2) {
        target.resize(size);
        const ssize_t n = sys::Readlink(path.c_str(), target.data(), size);
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < size) {
            target.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (size >= kMaxLinkTarget) {
            errno = ENAMETOOLONG;
            return false;
        }
    }
}

// Writes all of `data`; false, with errno set, when it cannot. A write that
// moves no byte, which the system never returns for a file with room left,
// counts as an I/O error rather than being tried again for ever.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = sys::Write(fd, data, size);
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary file of a save: "." + the file's name + "." + the machine
// + "." + the saving process + "." + an attempt number + ".tmp".
std::string TempName(const std::string& base, const std::string& machine, pid_t pid, unsigned attempt)
{
    return "." + base + "." + machine + "." + std::to_string(pid) + "." + std::to_string(attempt) + ".tmp";
}

// Who made a temporary file of a save.
struct TempMaker {
    std::string_view machine;
    pid_t pid = 0;
};

// The maker of `name`, when it is a temporary file of a save of `base`.
std::optional<TempMaker> TempMakerOf(std::string_view name, const std::string& base)
{
    const std::string prefix = "." + base + ".";
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 9 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // From the right: the attempt, the process, then the machine, whose
    // name may hold dots of its own.
    const auto lastDot = middle.rfind('.');
    if (lastDot == std::string_view::npos || !digits(middle.substr(lastDot + 1)))
        return std::nullopt;
    middle = middle.substr(0, lastDot);
    const auto pidDot = middle.rfind('.');
    if (pidDot == std::string_view::npos || pidDot == 0)
        return std::nullopt;
    TempMaker maker;
    maker.machine = middle.substr(0, pidDot);
    middle = middle.substr(pidDot + 1);
    if (!digits(middle))
        return std::nullopt;
    for (char c : middle)
        maker.pid = maker.pid * 10 + (c - '0');
    return maker;
}

}  // namespace

std::string MachineName()
{
    utsname system {};
    std::string name = ::uname(&system) == 0 ? system.nodename : "";
    for (char& c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            c = '_';
    }
    return name.empty() ? "_" : name;
}

std::string ResolveLinks(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target;
        if (!ReadLinkTarget(current, target)) {
            if (errno == ENAMETOOLONG)
                throw EFCreateError::CannotCreate(path, ENAMETOOLONG);
            return current;
        }
        if (target.empty())
            return current;
        if (target.front() != '/')
            target = DirectoryOf(current) + "/" + target;
        current = std::move(target);
    }
    return current;
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)), target_(ResolveLinks(path_))
{
    // The buffer grows with what is written, up to kBufferSize: a register
    // of a few cars needs a few kilobytes, not the whole buffer.
    struct stat old {};
    const bool isFile = ::stat(target_.c_str(), &old) == 0;
    // Only a regular file is replaced: a rename over a device, a pipe or a
    // socket would put a file in its place (as root, the system's own
    // /dev/null), and a reader on the pipe would receive nothing.
    if (isFile && !S_ISREG(old.st_mode))
        throw EFCreateError::NotRegularFile(path_);

    // The new file gets a name of its own beside the target; O_EXCL makes
    // sure no other file is taken over, and the umask applies as for any
    // new file.
    const std::string dir = DirectoryOf(target_);
    const std::string base = BaseOf(target_);
    const std::string machine = MachineName();
    int createErr = 0;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = dir + "/" + TempName(base, machine, ::getpid(), attempt);
        fd_ = sys::Open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = std::move(candidate);
            break;
        }
        createErr = errno;
        if (createErr != EEXIST)
            break;
    }
    if (fd_ >= 0) {
        if (isFile) {
            // The new file belongs to whoever saves; it keeps the old file's
            // group where the saver may give it (a group he belongs to) and
            // otherwise has his own. The group goes first: changing it may
            // clear the set-group-ID bit that the mode then puts back.
            if (sys::Fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
                Fail(errno);
            if (sys::Fchmod(fd_, old.st_mode & 07777) != 0)
                Fail(errno);
        }
        return;
    }

    // The folder takes no new file; a file that may be written can still be
    // rewritten where it stands. Its old content is kept meanwhile, to be put
    // back should the rewrite fail.
    if ((createErr == EACCES || createErr == EPERM) && isFile) {
        fd_ = sys::Open(target_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ >= 0) {
            RefuseOtherThanFile();
            if (!ReadAll(fd_, oldContent_)) {
                const int err = errno;
                sys::Close(fd_);
                fd_ = -1;
                throw EFCreateError::CannotCreate(path_, err);
            }
            inPlace_ = true;
            if (sys::Ftruncate(fd_, 0) != 0 || sys::Lseek(fd_, 0, SEEK_SET) != 0)
                Fail(errno);
            return;
        }
        createErr = errno;
        // A file that may be written but not read is rewritten all the same,
        // with nothing to put back.
        if (createErr == EACCES) {
            fd_ = sys::Open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd_ >= 0) {
                RefuseOtherThanFile();
                return;
            }
            createErr = errno;
        }
    }
    throw EFCreateError::CannotCreate(path_, createErr);
}

bool FileReplacement::RestoreInPlace()
{
    if (!inPlace_)
        return true;
    inPlace_ = false;
    int fd = fd_;
    fd_ = -1;
    if (fd < 0) {
        // The descriptor is gone already (its close failed): the file is
        // opened again.
        fd = sys::Open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
    }
    // The old content goes over whatever was written, then the file is cut
    // to its old length.
    bool restored = sys::Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, oldContent_.data(), oldContent_.size()) &&
                    sys::Ftruncate(fd, static_cast<off_t>(oldContent_.size())) == 0 &&
                    (sys::Fsync(fd) == 0 || errno == EINVAL);
    if (sys::Close(fd) != 0)
        restored = false;
    return restored;
}

FileReplacement::~FileReplacement()
{
    if (!committed_)
        RestoreInPlace();
    if (fd_ >= 0)
        sys::Close(fd_);
    if (!committed_ && !tempPath_.empty())
        sys::Unlink(tempPath_.c_str());
}

void FileReplacement::RefuseOtherThanFile()
{
    // The file may have been swapped for something else since it was looked
    // at; what the descriptor reaches is what would be written.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
        sys::Close(fd_);
        fd_ = -1;
        throw EFCreateError::NotRegularFile(path_);
    }
}

void FileReplacement::Fail(int errnum)
{
    Discard();
    throw EFCreateError::CannotCreate(path_, errnum);
}

void FileReplacement::Discard()
{
    // The save has failed whether or not the old content could be put back;
    // a failed restore leaves the file damaged, and the error still goes to
    // the user.
    RestoreInPlace();
    if (fd_ >= 0) {
        sys::Close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        sys::Unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

void FileReplacement::SyncFolder()
{
    const int fd = sys::OpenFolder(DirectoryOf(target_).c_str());
    if (fd < 0) {
        // A folder that may be written but not read cannot be opened to be
        // flushed; the rename then reaches the disk when the system flushes
        // the folder itself.
        if (errno == EACCES)
            return;
        Fail(errno);
    }
    if (sys::FsyncFolder(fd) != 0 && errno != EINVAL) {
        const int err = errno;
        sys::CloseFolder(fd);
        Fail(err);
    }
    // Closing a descriptor only read from can lose nothing.
    sys::CloseFolder(fd);
}

void FileReplacement::RemoveLeftovers()
{
    const std::string dir = DirectoryOf(target_);
    const std::string base = BaseOf(target_);
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr)
        return;
    const std::string machine = MachineName();
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        const std::optional<TempMaker> maker = TempMakerOf(entry->d_name, base);
        // Only this machine's processes can be asked whether they still run:
        // a folder shared with another machine (a home folder on NFS) holds
        // that machine's saves too.
        if (!maker || maker->machine != machine)
            continue;
        // A process that still runs may be another copy of the program in
        // the middle of its own save; only files of processes gone are
        // removed.
        const pid_t owner = maker->pid;
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            stale.push_back(dir + "/" + entry->d_name);
    }
    ::closedir(folder);
    // A leftover that cannot be removed stays; the save has succeeded.
    for (const auto& file : stale)
        sys::Unlink(file.c_str());
}

void FileReplacement::Flush()
{
    if (!buffer_.empty() && !WriteAll(fd_, buffer_.data(), buffer_.size()))
        Fail(errno);
    buffer_.clear();
}

void FileReplacement::Write(std::string_view bytes)
{
    if (buffer_.size() + bytes.size() > kBufferSize) {
        Flush();
        if (bytes.size() > kBufferSize) {
            if (!WriteAll(fd_, bytes.data(), bytes.size()))
                Fail(errno);
            return;
        }
    }
    buffer_.append(bytes);
}

void FileReplacement::Write(char byte)
{
    if (buffer_.size() >= kBufferSize)
        Flush();
    buffer_ += byte;
}

void FileReplacement::EndLine()
{
    Write(std::string_view("\r\n"));
}

void FileReplacement::WriteLine(std::string_view line)
{
    Write(line);
    EndLine();
}

void FileReplacement::Commit()
{
    Flush();
    if (sys::Fsync(fd_) != 0 && errno != EINVAL)
        Fail(errno);
    // close() may report a write that never reached the disk (on a network
    // file system). It releases the descriptor all the same, so a rewrite in
    // place opens the file again to put the old content back.
    const int fd = fd_;
    fd_ = -1;
    if (sys::Close(fd) != 0)
        Fail(errno);
    if (!tempPath_.empty()) {
        // Looked at once more just before the rename: something other than
        // a file put at the target meanwhile stays as it is.
        struct stat st {};
        if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            Discard();
            throw EFCreateError::NotRegularFile(path_);
        }
        if (sys::Rename(tempPath_.c_str(), target_.c_str()) != 0)
            Fail(errno);
        tempPath_.clear();
        committed_ = true;
        // From here on the new content is in place. Should the folder not
        // reach the disk, the save is reported as failed all the same: after
        // a power cut the folder might still name the old file.
        SyncFolder();
        RemoveLeftovers();
    }
    committed_ = true;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    FileReplacement writer(path);
    for (const auto& line : lines)
        writer.WriteLine(line);
    writer.Commit();
}

}  // namespace wagenuhr
