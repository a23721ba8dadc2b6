// Reading a text file whole, as lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// Whole text split into lines (SplitLines). The lines view into `text`, so
// a TextLines can be neither copied nor moved: a copy's lines would point
// into the original, and a moved short text leaves them pointing at freed
// memory. It is made where it is kept (`const TextLines file =
// ReadTextLines(path);`); `text` may be moved out once the lines are done
// with.
struct TextLines {
    explicit TextLines(std::string whole);
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    std::string text;
    std::vector<std::string_view> lines;
};

// Splits a text into lines: a line ends at CR LF, at a lone CR or at a lone
// LF; a break at the very end starts no further line; an empty text has no
// lines; a NUL ends the text. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// True when `path` names a regular file (following symbolic links). A
// directory is no file.
bool FileExists(const std::string& path);

// Reads the file whole and splits it into lines. Raises EFOpenError when the
// file cannot be opened or read.
TextLines ReadTextLines(const std::string& path);

// Reads what is left of the open file `fd` onto `out`; false, with errno
// set, when a read fails.
bool ReadAll(int fd, std::string& out);

}  // namespace wagenuhr
