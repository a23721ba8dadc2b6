// The table import meets something other than a regular file: a pipe, a
// device, a socket or a folder, named directly or through a link, is refused
// before it is opened; a regular file, also through a link, is read, and a
// link to nothing is a file that is not there.
#include "register/csv_import.h"

#include "../support/file_nodes.h"
#include "../support/temp_dir.h"
#include "table_util.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace wagenuhr {
namespace {

using namespace test;

const std::string kTable = "Kennzeichen;Fahrzeug;HU\nAB-CD 123;Golf;03/2027\n";

// A process that writes the table into a named pipe once a reader opens it,
// as a program on the other end would: an import that opens the pipe reads
// the table and is not stopped by a pipe that stays empty.
class PipeWriter {
public:
    explicit PipeWriter(std::string path) : path_(std::move(path))
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path_.c_str(), O_WRONLY);
            const bool written = fd >= 0 && ::write(fd, kTable.data(), kTable.size()) ==
                                                static_cast<ssize_t>(kTable.size());
            _exit(written ? 0 : 1);
        }
    }
    ~PipeWriter()
    {
        // The writer waits for a reader still where the import opened
        // nothing: a reader that does not wait lets it finish.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        if (reader >= 0)
            ::close(reader);
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    std::string path_;
    pid_t pid_ = -1;
};

class ImportFromNode : public testing::TestWithParam<NodeCase> {};

TEST_P(ImportFromNode, OnlyARegularFileIsOpened)
{
    const NodeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.csv");
    const std::string node = c.throughLink ? dir.File("ziel") : path;
    if (const int error = MakeNode(c.kind, node, kTable); error == EPERM)
        GTEST_SKIP() << "no right to make a device node";
    else
        ASSERT_EQ(error, 0);
    if (c.throughLink)
        std::filesystem::create_symlink("ziel", path);
    std::optional<PipeWriter> writer;
    if (c.kind == NodeKind::Fifo)
        writer.emplace(node);

    VehicleTable table = MakeTable({{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}});
    if (c.kind == NodeKind::File) {
        EXPECT_EQ(ImportTableFile(path, table).rows.size(), 1u);
        return;
    }
    if (c.kind == NodeKind::Nothing) {
        EXPECT_THROW(ImportTableFile(path, table), EFOpenError);
        return;
    }
    try {
        const TableImport import = ImportTableFile(path, table);
        ADD_FAILURE() << "read " << import.rows.size() << " rows from a " << NodeAt(node);
    } catch (const ETableImportError& e) {
        EXPECT_EQ(std::string(e.what()), "Die Datei \u201E" + path +
                                             "\u201C ist keine gew\u00F6hnliche Datei und wird nicht eingelesen.");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, ImportFromNode, testing::ValuesIn(NodeCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wagenuhr
