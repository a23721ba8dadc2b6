// Fuzzes reading "Fahrzeuge.dat" and what the program does with the table at
// start-up (sort by the due date, due count, vehicle count), and checks that
// whatever the program saves, it reads back as it was.
//
// Every input is taken as the bytes of a data file. After loading it:
//  - sorting keeps row 0 and moves whole data rows, blanking their empty
//    cells, and loses or changes nothing else; the rows come out in the
//    order of their keys (the sort column's cell, "@", then the line text of
//    the row as loaded), compared by the collation, each pair of neighbours
//    in order;
//  - the due count agrees with a count taken cell by cell;
//  - saving and reading back gives the same table, as loaded and after
//    sorting, except that an empty cell comes back as " " (an empty cell is
//    written as nothing, and an empty value is read as " "); a second round
//    trip of the table read back changes nothing, not even a byte of the
//    file.
// These checks cost time in proportion to the table's cells, and a file of a
// few bytes may announce two billion rows or columns, so they run only on
// tables of up to kMaxCheckedCells cells: each input stays cheap, and the
// fuzzer tries thousands a second. Larger tables are the business of fixed
// tests (tests/register/save_faults_test.cpp round-trips them); loading,
// sorting and counting run on every input whatever its counts. Tables of
// hundreds of rows are the business of sort_fuzzer.cpp, whose inputs build
// them without a file.

#include "platform/collation.h"
#include "platform/errors.h"
#include "platform/integer.h"
#include "register/data_file.h"
#include "register/data_file_scan.h"
#include "register/due_check.h"
#include "register/table_ops.h"
#include "register/vehicle_table.h"
#include "table_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using wagenuhr::VehicleTable;
using wagenuhr::fuzz::Counts;
using wagenuhr::fuzz::Fail;
using wagenuhr::fuzz::Quoted;
using wagenuhr::fuzz::RowsOf;

constexpr std::int64_t kMaxCheckedCells = 1024;

// The due count is taken for the example vehicle's month, so that the default
// file counts one.
constexpr wagenuhr::YearMonth kDueMonth{2015, 11};

const std::string kBlank = " ";

// Where the inputs and saves go: one folder per process, removed at exit.
struct Workspace {
    std::string dir;
    std::string input;
    std::string saves[3];

    Workspace()
    {
        std::string pattern = Root() + "/wagenuhr-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("data_file_fuzzer: mkdtemp");
            std::abort();
        }
        dir = pattern;
        wagenuhr::fuzz::SetFailureNote("(the input and the saves are kept in " + dir + ")");
        input = dir + "/Fahrzeuge.dat";
        for (int i = 0; i < 3; ++i)
            saves[i] = dir + "/save" + std::to_string(i + 1) + ".dat";
    }

    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // TMPDIR when set; otherwise tmpfs if there is one, since every save
    // syncs the file to disk.
    static std::string Root()
    {
        const char* tmp = std::getenv("TMPDIR");
        if (tmp != nullptr && *tmp != '\0')
            return tmp;
        if (access("/dev/shm", W_OK | X_OK) == 0)
            return "/dev/shm";
        return "/tmp";
    }
};

const Workspace& Work()
{
    static const Workspace work;
    return work;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror("data_file_fuzzer: writing the input");
        std::abort();
    }
}

// The bytes of a saved file, read as they are: the program's own reading is
// checked by loading the saves, this is only for comparing them.
std::string ReadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        Fail("cannot open " + path);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            Fail("cannot read back " + path);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

std::int64_t CellCount(const VehicleTable& t)
{
    return std::int64_t{t.RowCount()} * std::int64_t{t.ColCount()};
}

bool HasEmptyCell(const VehicleTable& t)
{
    for (const wagenuhr::TableRow* row : RowsOf(t))
        for (std::int32_t c = 0; c < t.ColCount(); ++c)
            if (row->Cell(c).empty())
                return true;
    return false;
}

// `actual` must hold the cells of `expected`, with every empty cell of
// `expected` read as " " when `emptyAsBlank`.
void ExpectSameTable(const VehicleTable& expected, const VehicleTable& actual, bool emptyAsBlank,
                     const std::string& what)
{
    if (actual.RowCount() != expected.RowCount() || actual.ColCount() != expected.ColCount() ||
        actual.FixedRows() != expected.FixedRows())
        Fail(what + ": " + Counts(actual) + ", expected " + Counts(expected));
    const auto wantRows = RowsOf(expected);
    const auto gotRows = RowsOf(actual);
    for (std::int32_t r = 0; r < expected.RowCount(); ++r) {
        const wagenuhr::TableRow& want = *wantRows[static_cast<std::size_t>(r)];
        const wagenuhr::TableRow& got = *gotRows[static_cast<std::size_t>(r)];
        for (std::int32_t c = 0; c < expected.ColCount(); ++c) {
            const std::string_view wanted = emptyAsBlank && want.Cell(c).empty() ? std::string_view(kBlank) : want.Cell(c);
            if (got.Cell(c) != wanted)
                Fail(what + ": cell (" + std::to_string(c) + ", " + std::to_string(r) + ") is " +
                     Quoted(got.Cell(c)) + ", expected " + Quoted(wanted));
        }
    }
}

void ExpectSameBytes(const std::string& expected, const std::string& actual, const std::string& what)
{
    if (actual == expected)
        return;
    const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto at = static_cast<std::size_t>(diff.first - expected.begin());
    Fail(what + ": " + std::to_string(actual.size()) + " bytes against " + std::to_string(expected.size()) +
         ", first difference at byte " + std::to_string(at) + ": " + Quoted(actual.substr(at)) + " against " +
         Quoted(expected.substr(at)));
}

void Save(const VehicleTable& t, const std::string& path, const std::string& what)
{
    try {
        wagenuhr::SaveGridToFile(t, path);
    } catch (const wagenuhr::Exception& e) {
        Fail(what + ": save failed: " + e.what());
    }
}

// Reads a file this program saved; that must not fail.
VehicleTable LoadSaved(const std::string& path, const std::string& what)
{
    VehicleTable t;
    try {
        wagenuhr::LoadGridFromFile(t, path);
    } catch (const wagenuhr::Exception& e) {
        Fail(what + ": reading back the save failed: " + e.what());
    }
    return t;
}

bool SameCells(const VehicleTable& a, const VehicleTable& b)
{
    if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount() || a.FixedRows() != b.FixedRows())
        return false;
    const auto rowsA = RowsOf(a);
    const auto rowsB = RowsOf(b);
    for (std::size_t r = 0; r < rowsA.size(); ++r)
        for (std::int32_t c = 0; c < a.ColCount(); ++c)
            if (rowsA[r]->Cell(c) != rowsB[r]->Cell(c))
                return false;
    return true;
}

// Saves `t` to `path`, reads the save back and checks that it holds the
// cells of `t`, an empty cell as " "; returns the table read back.
VehicleTable ExpectReadBack(const VehicleTable& t, const std::string& path, const std::string& stage)
{
    Save(t, path, stage);
    VehicleTable back = LoadSaved(path, stage + ", save");
    ExpectSameTable(t, back, true, stage + ", save read back");
    return back;
}

// The read back as above, then the second round trip: the table read back
// saves and reads back as it is, byte for byte. Returns the table read back
// from the first save.
VehicleTable ExpectRoundTrip(const VehicleTable& t1, const std::string& stage)
{
    const Workspace& work = Work();
    const VehicleTable t2 = ExpectReadBack(t1, work.saves[0], stage);
    Save(t2, work.saves[1], stage + ", second save");
    const std::string b2 = ReadFile(work.saves[1]);
    if (!HasEmptyCell(t1)) {
        // The table read back holds the very cells saved, so its save must be
        // the same bytes; a further round trip would then read those bytes
        // once more and have nothing new to show.
        ExpectSameBytes(ReadFile(work.saves[0]), b2, stage + ", second save against the first (no empty cell)");
        return t2;
    }
    const VehicleTable t3 = LoadSaved(work.saves[1], stage + ", second save");
    ExpectSameTable(t2, t3, false, stage + ", second save read back");
    Save(t3, work.saves[2], stage + ", third save");
    ExpectSameBytes(b2, ReadFile(work.saves[2]), stage + ", third save against the second");
    return t2;
}

// The due count for kDueMonth: `count` and whether a conversion failed.
struct DueResult {
    int count = 0;
    bool failed = false;
};

// Counted cell by cell, each row on its own.
DueResult DueByCells(const VehicleTable& t)
{
    DueResult result;
    for (std::int32_t r = 1; r < t.RowCount(); ++r) {
        const std::string_view due = t.Cell(2, r);
        const auto year = wagenuhr::TryStrToInt(wagenuhr::LeftStr(due, 4));
        const auto month = wagenuhr::TryStrToInt(wagenuhr::RightStr(due, 2));
        if (!year || !month) {
            result.failed = true;
            return result;
        }
        if (*year == kDueMonth.year && *month == kDueMonth.month)
            ++result.count;
    }
    return result;
}

void CheckDueCount(const VehicleTable& t, const char* stage)
{
    DueResult got;
    try {
        wagenuhr::CountDueVehicles(t, got.count, kDueMonth);
    } catch (const wagenuhr::Exception&) {
        got.failed = true;
    }
    if (t.RowCount() > kMaxCheckedCells)
        return;
    const DueResult want = DueByCells(t);
    if (got.count != want.count || got.failed != want.failed)
        Fail(std::string("due count ") + stage + ": " + std::to_string(got.count) +
             (got.failed ? " and an error" : "") + ", counted by cells " + std::to_string(want.count) +
             (want.failed ? " and an error" : ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const wagenuhr::Collator collator("");
    const Workspace& work = Work();
    WriteFile(work.input, data, size);

    VehicleTable table;
    bool loadFailed = false;
    try {
        wagenuhr::LoadGridFromFile(table, work.input);
    } catch (const wagenuhr::Exception&) {
        // A file the program cannot read is an ordinary outcome; the rows
        // set before the error stay, and they are checked like any others.
        loadFailed = true;
    }
    const VehicleTable loaded = table;

    // The counts at login must come to what loading and checking the table
    // comes to, and to nothing where either fails.
    std::optional<wagenuhr::DueCounts> byTable;
    if (!loadFailed) {
        wagenuhr::DueCounts counts;
        try {
            wagenuhr::CountDueVehicles(loaded, counts.due, kDueMonth);
            counts.overdue = wagenuhr::CountOverdueVehicles(loaded, kDueMonth);
            byTable = counts;
        } catch (const wagenuhr::Exception&) {
        }
    }
    // Read row by row, the file gives the cells the loaded table holds, and
    // fails where the load fails.
    bool scanFailed = false;
    const bool checkCells = CellCount(loaded) <= kMaxCheckedCells;
    try {
        wagenuhr::ScanDataFile(work.input, [&](std::int32_t r, const wagenuhr::ScannedRow& row, std::int32_t colCount) {
            if (r >= loaded.RowCount() || colCount != loaded.ColCount() || row.CellCount() > colCount)
                Fail("scanned row " + std::to_string(r) + " lies outside the loaded table");
            if (!checkCells)
                return;
            for (std::int32_t c = 0; c < colCount; ++c) {
                if (row.Cell(c) != loaded.Cell(c, r))
                    Fail("scanned cell (" + std::to_string(c) + ", " + std::to_string(r) + ") differs from the loaded one");
            }
        });
    } catch (const wagenuhr::Exception&) {
        scanFailed = true;
    }
    if (scanFailed != loadFailed)
        Fail(std::string("the scan ") + (scanFailed ? "failed" : "went through") + " where the load " +
             (loadFailed ? "failed" : "went through"));

    const std::optional<wagenuhr::DueCounts> inFile = wagenuhr::DueCountsInFile(work.input, kDueMonth);
    auto shown = [](const std::optional<wagenuhr::DueCounts>& counts) {
        return counts ? std::to_string(counts->due) + " due, " + std::to_string(counts->overdue) + " overdue"
                      : std::string("none");
    };
    if (inFile != byTable)
        Fail("due counts in file " + shown(inFile) + ", by table " + shown(byTable));

    wagenuhr::SortGridRows(table, 2, collator);
    CheckDueCount(loaded, "as loaded");
    CheckDueCount(table, "after sorting");
    // Run for the sanitizers only: the text follows from RowCount alone.
    (void)wagenuhr::VehicleCountText(table);

    if (CellCount(loaded) <= kMaxCheckedCells) {
        wagenuhr::fuzz::ExpectSorted(loaded, table, 2, collator);
        // A sort that left every row where it was gives the table read back
        // from the first save, whose round trip has just been checked. A
        // sorted table holds its rows as the sort leaves them (blanked, runs
        // moved), and its save must read back as it is; the second round
        // trip would start from a table read back, as the one above did.
        const VehicleTable readBack = ExpectRoundTrip(loaded, "as loaded");
        if (!SameCells(table, readBack))
            ExpectReadBack(table, Work().saves[0], "after sorting");
    }
    return 0;
}
