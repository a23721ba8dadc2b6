// Lines split at every line end, and files read whole.
#include "platform/errors.h"
#include "platform/syscalls.h"
#include "platform/syserror.h"
#include "platform/text_lines.h"

#include "../support/child_process.h"
#include "../support/param_names.h"
#include "../support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <type_traits>
#include <sys/stat.h>

namespace wagenuhr {
namespace {

using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

class SplitLinesCase : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesCase, Splits)
{
    // SplitLines gives string_views; they are copied into strings so they compare with the
    // expected lines and print readably on failure.
    const auto views = SplitLines(GetParam().text);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), GetParam().lines);
}

// The cases cover CR LF, LF and lone CR line ends, empty lines between them, a last line with no
// end, a CR before CR LF as two ends, bytes above 0x7F kept as they are, and a NUL, which ends the
// text: in "a\r\nb\0c\r\nd" the lines are "a" and "b", and "\0a" gives none.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLinesCase,
    testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\n", {"a"}},
                    SplitCase{"a\r\nb\r\n", {"a", "b"}}, SplitCase{"a\nb\n", {"a", "b"}},
                    SplitCase{"a\rb\r", {"a", "b"}}, SplitCase{"a\r\n\r\nb", {"a", "", "b"}},
                    SplitCase{"a\n\rb", {"a", "", "b"}}, SplitCase{"\r\n", {""}}, SplitCase{"\r\n\r\n", {"", ""}},
                    SplitCase{"a\r\r\nb", {"a", "", "b"}}, SplitCase{std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
                    SplitCase{std::string("\0a", 2), {}}, SplitCase{"x\xFF\r\n\x80y", {"x\xFF", "\x80y"}}),
    [](const testing::TestParamInfo<SplitCase>& p) { return wagenuhr::test::TextName(p.param.text); });

// Line ends in any mix, checked against splitting by hand one byte at a time.
TEST(SplitLines, AgreesWithBytewiseSplitOnRandomTexts)
{
    // A fixed seed makes the 2000 random texts the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0'};
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 24, ' ');
        for (char& c : text)
            c = alphabet[random() % (random() % 8 == 0 ? 5 : 4)];
        std::vector<std::string> expected;
        std::string line;
        // open is set once characters follow the last line end; only then does the text end in an
        // unterminated line that must be counted.
        bool open = false;
        for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                expected.push_back(line);
                line.clear();
                open = false;
                // A CR right before an LF is one line end, so the LF is skipped; an LF after
                // anything else, or a CR before anything else, ends a line on its own.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            } else {
                line += text[i];
                open = true;
            }
        }
        if (open)
            expected.push_back(line);
        const auto views = SplitLines(text);
        ASSERT_EQ(std::vector<std::string>(views.begin(), views.end()), expected) << testing::PrintToString(text);
    }
}

// The lines view into the text they came with, also a short text, which
// lies inside the string object itself; a TextLines that could be copied or
// moved would leave its lines pointing into another object, or at freed
// memory.
TEST(TextLines, LinesLieInTheTextItHolds)
{
    // If TextLines ever gains a copy or move operation, this test stops compiling.
    static_assert(!std::is_copy_constructible_v<TextLines> && !std::is_move_constructible_v<TextLines>);
    static_assert(!std::is_copy_assignable_v<TextLines> && !std::is_move_assignable_v<TextLines>);
    TempDir dir;
    WriteBytes(dir.File("f"), "2\r\n3\r\n");
    const TextLines read = ReadTextLines(dir.File("f"));
    ASSERT_EQ(read.lines, (std::vector<std::string_view>{"2", "3"}));
    // std::less_equal gives a total order on pointers even into unrelated objects, where a plain
    // <= between them would be unspecified.
    const std::less_equal<const char*> notAfter;
    for (const std::string_view line : read.lines) {
        // Each line must start at or after the text's first byte and end at or before its end, so
        // every view lies within read.text.
        EXPECT_TRUE(notAfter(read.text.data(), line.data()));
        EXPECT_TRUE(notAfter(line.data() + line.size(), read.text.data() + read.text.size()));
    }
}

TEST(ReadTextLines, ReadsWholeFile)
{
    TempDir dir;
    // All three kinds of line end in one file, and a last line with none.
    WriteBytes(dir.File("f"), "2\n3\r\nx\ry");
    EXPECT_EQ(ReadTextLines(dir.File("f")).lines, (std::vector<std::string_view>{"2", "3", "x", "y"}));
}

// Lets every read move at most a few hundred bytes, as a slow file system may.
class ShortReads : public sys::Hook {
public:
    // Only read calls asking for more than 300 bytes are changed; all other calls pass as they
    // are.
    int Before(sys::Request& request) override
    {
        if (request.call == sys::Call::Read && request.size > 300)
            request.size = 300;
        return 0;
    }
};

class ReadWhole : public testing::TestWithParam<std::tuple<std::size_t, bool>> {};

// The bytes come back exactly, whatever the size against the chunks they are
// read in, and however little each read moves.
TEST_P(ReadWhole, GivesBackEveryByte)
{
    // shortReads decides whether the ShortReads hook is installed for this run.
    const auto [size, shortReads] = GetParam();
    // Seeding with the size gives each size its own fixed content.
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(std::uniform_int_distribution<int>('a', 'z')(random));
    TempDir dir;
    WriteBytes(dir.File("f"), bytes);
    ShortReads hook;
    // The optional holds a ScopedHook only when shortReads is set; once emplaced, the hook is in
    // force from here to the end of the test, covering the ReadTextLines call.
    std::optional<sys::ScopedHook> scoped;
    if (shortReads)
        scoped.emplace(hook);
    const TextLines read = ReadTextLines(dir.File("f"));
    EXPECT_EQ(read.text.size(), size);
    // Compared with == instead of EXPECT_EQ, so a mismatch is not printed as up to 200000 bytes of
    // text.
    EXPECT_TRUE(read.text == bytes);
}

// Sizes 0 and 1, one below 4096, and one below, at and one above 65536, plus 200000, each with and
// without short reads: fourteen runs in all.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadWhole,
                         testing::Combine(testing::Values(0, 1, 4095, 65535, 65536, 65537, 200000), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<std::size_t, bool>>& p) {
                             return std::to_string(std::get<0>(p.param))
                                    + (std::get<1>(p.param) ? "_bytes_in_short_reads" : "_bytes");
                         });

// A file whose size the system does not know beforehand (a pipe) is read to
// its end all the same.
TEST(ReadTextLines, ReadsFileOfUnknownSize)
{
    TempDir dir;
    const std::string path = dir.File("pipe");
    // A named pipe has no size that can be learned beforehand, so the reader has to read until end
    // of file.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "Zeile " + std::to_string(i) + "\r\n";
    // Opening a pipe blocks until its other end is opened too, so the writer runs on a thread of
    // its own while ReadTextLines reads on this one; joining only after the read lets the writer
    // finish and close the pipe, which gives the reader its end of file.
    std::thread writer([&] { WriteBytes(path, bytes); });
    const TextLines read = ReadTextLines(path);
    writer.join();
    EXPECT_TRUE(read.text == bytes);
    ASSERT_EQ(read.lines.size(), 5000u);
    EXPECT_EQ(read.lines.back(), "Zeile 4999");
}

TEST(FileExists, OnlyRegularFiles)
{
    TempDir dir;
    WriteBytes(dir.File("file"), "x");
    fs::create_directory(dir.File("dir"));
    // The link to the file counts as a file, as the checks below show FileExists following links;
    // the link to nowhere does not.
    fs::create_symlink(dir.File("file"), dir.File("link"));
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    EXPECT_TRUE(FileExists(dir.File("file")));
    EXPECT_TRUE(FileExists(dir.File("link")));
    EXPECT_FALSE(FileExists(dir.File("dir")));
    EXPECT_FALSE(FileExists(dir.File("dangling")));
    EXPECT_FALSE(FileExists(dir.File("missing")));
}

TEST(ReadTextLines, UnreadableFileRaisesOpenError)
{
    TempDir dir;
    // The directory is opened to everyone so the unprivileged child can reach the file; only the
    // file itself is then made unreadable.
    fs::permissions(dir.Path(), fs::perms::all);
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, "2\r\n3\r\n");
    fs::permissions(path, fs::perms::none);
    // The read runs in a child that first gives up root, since root could read the file despite
    // its permissions; the child's status tells what happened: 0 for the expected message, 1 when
    // nothing was raised, 2 when root could not be dropped, 3 for another message.
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 2;
        try {
            ReadTextLines(path);
        } catch (const EFOpenError& e) {
            // The message is made of the path and the system's text for EACCES, the error an
            // unreadable file gives.
            return std::string(e.what()) ==
                           "Datei " + path + " kann nicht geöffnet werden. " + SysErrorMessage(EACCES)
                       ? 0
                       : 3;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace wagenuhr
