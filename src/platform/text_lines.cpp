// A text file read whole and split into lines.
#include "text_lines.h"

#include "errors.h"
#include "syscalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace wagenuhr {

bool ReadAll(int fd, std::string& out)
{
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = sys::Read(fd, chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    // Room for a line at each LF, counted by memchr(), which reads the text
    // many bytes at a time.
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++breaks) {
        const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
        if (found == nullptr)
            break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1;
    }
    std::vector<std::string_view> lines;
    lines.reserve(breaks + 1);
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
        start = end + (end == nextCr && nextLf == end + 1 ? 2u : 1u);
    }
    return lines;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TextLines::TextLines(std::string whole) : text(std::move(whole)), lines(SplitLines(text)) {}

namespace {

std::string ReadWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError::CannotOpen(path, errno);
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        text.reserve(static_cast<std::size_t>(st.st_size));
    if (!ReadAll(fd, text)) {
        const int err = errno;
        ::close(fd);
        throw EFOpenError::CannotOpen(path, err);
    }
    ::close(fd);
    return text;
}

}  // namespace

TextLines ReadTextLines(const std::string& path)
{
    // Returned as it is made: a TextLines cannot be moved.
    return TextLines(ReadWhole(path));
}

}  // namespace wagenuhr
