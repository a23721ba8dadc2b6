/*
 * Reads text files whole as lines, and writes files of CR LF-ended lines so that the old content
 * gives way only once the new one is complete. LineFileWriter's constructor resolves symbolic
 * links to the real target and creates a new file beside it. When the folder takes no new file, it
 * rewrites the target in place and keeps the old bytes to restore. Writes collect in a 64 KiB
 * buffer; Commit flushes, syncs, closes and renames the new file over the target. Fail and the
 * destructor undo an uncommitted writer.
 */
#include "textfile.h"

#include "errors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wagenuhr {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// "a/b" gives "a", "b" gives "." and "/b" gives "/", so the result can always be opened as a
// folder or joined with "/".
std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Follows symbolic links, also dangling ones, to the path that a write to
// `path` would reach.
std::string ResolveLinks(std::string path)
{
    // A loop of links stops after 40 hops, and the path reached then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A path that does not exist, such as a dangling link's end, is returned as it is, so that
        // the write creates it there.
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        // readlink() adds no NUL; n is the length of the target.
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0)
            return path;
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: the link "/etc/x" pointing to "y"
        // gives "/etc/y".
        if (target.front() != '/')
            target = DirectoryOf(path) + "/" + target;
        path = std::move(target);
    }
    return path;
}

// write() may take fewer bytes than offered, so the loop goes on from where it stopped; an
// interrupted call is retried.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads what is left of an open file.
bool ReadAll(int fd, std::string& out)
{
    char chunk[kBufferSize];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

// Syncing the folder makes the rename itself durable. Its failure is ignored, since the new file
// already stands in place.
void SyncDirectory(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text)
{
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::vector<std::string_view> lines;
    // One line per LF plus one reserves enough for LF-ended text.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    // The next CR and the next LF are each looked for only once the scan has
    // passed the one found before, so the text is read once whatever its line
    // ends.
    std::size_t start = 0;
    std::size_t nextCr = text.find('\r');
    std::size_t nextLf = text.find('\n');
    while (start < text.size()) {
        if (nextCr < start)
            nextCr = text.find('\r', start);
        if (nextLf < start)
            nextLf = text.find('\n', start);
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is one break and skips two bytes. For "a\r\nb" the CR at 1 is followed by the LF
        // at 2, so the next line starts at 3, and the lines are "a" and "b".
        start = end + (end == nextCr && nextLf == end + 1 ? 2u : 1u);
    }
    return lines;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TextLines ReadTextLines(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError::CannotOpen(path, errno);
    TextLines result;
    struct stat st {};
    // Only a regular file gives a size worth reserving; a pipe reports none.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        result.text.reserve(static_cast<std::size_t>(st.st_size));
    if (!ReadAll(fd, result.text)) {
        const int err = errno;
        ::close(fd);
        throw EFOpenError::CannotOpen(path, err);
    }
    ::close(fd);
    result.lines = SplitLines(result.text);
    return result;
}

LineFileWriter::LineFileWriter(std::string path) : path_(std::move(path)), target_(ResolveLinks(path_))
{
    buffer_.reserve(kBufferSize);
    struct stat old {};
    // Whether the target exists is taken before anything is created, for the mode to copy and for
    // the in-place fallback.
    const bool exists = ::stat(target_.c_str(), &old) == 0;

    // The new file gets a name of its own beside the target; O_EXCL makes
    // sure no other file is taken over, and the umask applies as for any
    // new file.
    const std::string dir = DirectoryOf(target_);
    const auto slash = target_.rfind('/');
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    int createErr = 0;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // For the target "/d/list.csv", process 123 and attempt 0 the name is
        // "/d/.list.csv.123.0.tmp".
        std::string candidate = dir + "/." + base + "." + std::to_string(::getpid()) + "." +
                                std::to_string(attempt) + ".tmp";
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = std::move(candidate);
            break;
        }
        createErr = errno;
        // Only a name already taken moves on to the next number; any other error ends the
        // attempts.
        if (createErr != EEXIST)
            break;
    }
    if (fd_ >= 0) {
        // The new file takes the old file's permission bits, so the rename keeps them.
        if (exists && S_ISREG(old.st_mode) && ::fchmod(fd_, old.st_mode & 07777) != 0)
            Fail(errno);
        return;
    }

    // The folder takes no new file; a file that may be written can still be
    // rewritten where it stands. Its old content is kept meanwhile, to be put
    // back should the rewrite fail.
    if ((createErr == EACCES || createErr == EPERM) && exists && S_ISREG(old.st_mode)) {
        // Read and write access lets the old content be read now and written back on failure.
        fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ >= 0) {
            if (!ReadAll(fd_, oldContent_)) {
                const int err = errno;
                ::close(fd_);
                fd_ = -1;
                throw EFCreateError::CannotCreate(path_, err);
            }
            inPlace_ = true;
            // ReadAll left the offset at the end, so the file is emptied and writing starts again
            // at 0.
            if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
                Fail(errno);
            return;
        }
        // A file that may be written but not read is rewritten all the same.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ >= 0)
            return;
        createErr = errno;
    }
    throw EFCreateError::CannotCreate(path_, createErr);
}

void LineFileWriter::RestoreInPlace()
{
    if (!inPlace_ || fd_ < 0)
        return;
    // Cleared first, so that Fail followed by the destructor writes the old content back only
    // once; errors while restoring are ignored.
    inPlace_ = false;
    if (::lseek(fd_, 0, SEEK_SET) == 0 && ::ftruncate(fd_, 0) == 0 &&
        WriteAll(fd_, oldContent_.data(), oldContent_.size()))
        ::fsync(fd_);
}

LineFileWriter::~LineFileWriter()
{
    // Restoring needs fd_, so it comes before the close.
    if (!committed_)
        RestoreInPlace();
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

// Always throws, leaving fd_ at -1 and tempPath_ empty, so that the destructor has nothing left to
// undo.
void LineFileWriter::Fail(int errnum)
{
    RestoreInPlace();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    throw EFCreateError::CannotCreate(path_, errnum);
}

void LineFileWriter::Flush()
{
    if (!buffer_.empty() && !WriteAll(fd_, buffer_.data(), buffer_.size()))
        Fail(errno);
    buffer_.clear();
}

void LineFileWriter::Write(std::string_view bytes)
{
    // With 60000 bytes buffered and 10000 more, the buffer is flushed and the 10000 appended. A
    // piece over 64 KiB is written directly after the flush, which keeps the order.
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

void LineFileWriter::Write(char byte)
{
    if (buffer_.size() >= kBufferSize)
        Flush();
    buffer_ += byte;
}

void LineFileWriter::EndLine()
{
    // Every line ends with CR LF, whatever the platform.
    Write(std::string_view("\r\n"));
}

void LineFileWriter::WriteLine(std::string_view line)
{
    Write(line);
    EndLine();
}

void LineFileWriter::Commit()
{
    Flush();
    // EINVAL means the file cannot be synced at all, which is accepted.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        Fail(errno);
    const int fd = fd_;
    // Cleared before closing, so that Fail and the destructor do not close the descriptor again.
    fd_ = -1;
    if (::close(fd) != 0)
        Fail(errno);
    if (!tempPath_.empty()) {
        // The rename replaces the target in one step. In place, tempPath_ is empty and nothing is
        // renamed.
        if (::rename(tempPath_.c_str(), target_.c_str()) != 0)
            Fail(errno);
        tempPath_.clear();
        SyncDirectory(DirectoryOf(target_));
    }
    // Set only after every step has succeeded, so that the destructor then neither restores nor
    // unlinks.
    committed_ = true;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    // Should WriteLine throw, the writer's destructor removes the new file or restores the old
    // content.
    LineFileWriter writer(path);
    for (const auto& line : lines)
        writer.WriteLine(line);
    writer.Commit();
}

}  // namespace wagenuhr
