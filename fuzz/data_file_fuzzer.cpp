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
//  - saving and reading back gives the same table, except that an empty cell
//    comes back as " " (an empty cell is written as nothing, and an empty
//    value is read as " "); a second round trip changes nothing, not even a
//    byte of the file.
// These checks cost time in proportion to the table's cells, and a file of a
// few bytes may announce two billion rows or columns, so they run only on
// tables of up to kMaxCheckedCells cells: each input stays cheap, and the
// fuzzer tries thousands a second. Larger tables are the business of fixed
// tests (tests/register/save_faults_test.cpp round-trips them); loading,
// sorting and counting run on every input whatever its counts.

#include "platform/collation.h"
#include "platform/errors.h"
#include "platform/integer.h"
#include "platform/textfile.h"
#include "register/data_file.h"
#include "register/due_check.h"
#include "register/table_ops.h"
#include "register/vehicle_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

using wagenuhr::VehicleTable;

// The checks below are no code under test: without coverage hooks they run
// faster and add no features of their own for the fuzzer to chase.
#define WAGENUHR_CHECK_CODE __attribute__((no_sanitize("coverage")))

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

// A text as a C string literal, shortened, for messages.
WAGENUHR_CHECK_CODE std::string Quoted(const std::string& text)
{
    constexpr std::size_t kShown = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    out += '"';
    if (text.size() > kShown)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// Reports a broken promise and stops; the input and the saves stay in the
// workspace for a look.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "data_file_fuzzer: %s\n(files kept in %s)\n", what.c_str(), Work().dir.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

std::string Counts(const VehicleTable& t)
{
    return std::to_string(t.RowCount()) + " rows, " + std::to_string(t.ColCount()) + " columns, " +
           std::to_string(t.FixedRows()) + " fixed";
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror("data_file_fuzzer: writing the input");
        std::abort();
    }
}

std::string ReadFile(const std::string& path)
{
    try {
        return wagenuhr::ReadTextLines(path).text;
    } catch (const wagenuhr::Exception& e) {
        Fail("cannot read back " + path + ": " + e.what());
    }
}

WAGENUHR_CHECK_CODE std::int64_t CellCount(const VehicleTable& t)
{
    return std::int64_t{t.RowCount()} * std::int64_t{t.ColCount()};
}

WAGENUHR_CHECK_CODE bool HasEmptyCell(const VehicleTable& t)
{
    for (std::int32_t r = 0; r < t.RowCount(); ++r)
        for (std::int32_t c = 0; c < t.ColCount(); ++c)
            if (t.Cell(c, r).empty())
                return true;
    return false;
}

// `actual` must hold the cells of `expected`, with every empty cell of
// `expected` read as " " when `emptyAsBlank`.
WAGENUHR_CHECK_CODE void ExpectSameTable(const VehicleTable& expected, const VehicleTable& actual, bool emptyAsBlank,
                     const std::string& what)
{
    if (actual.RowCount() != expected.RowCount() || actual.ColCount() != expected.ColCount() ||
        actual.FixedRows() != expected.FixedRows())
        Fail(what + ": " + Counts(actual) + ", expected " + Counts(expected));
    for (std::int32_t r = 0; r < expected.RowCount(); ++r) {
        for (std::int32_t c = 0; c < expected.ColCount(); ++c) {
            const std::string& want =
                emptyAsBlank && expected.Cell(c, r).empty() ? kBlank : expected.Cell(c, r);
            if (actual.Cell(c, r) != want)
                Fail(what + ": cell (" + std::to_string(c) + ", " + std::to_string(r) + ") is " +
                     Quoted(actual.Cell(c, r)) + ", expected " + Quoted(want));
        }
    }
}

WAGENUHR_CHECK_CODE void ExpectSameBytes(const std::string& expected, const std::string& actual, const std::string& what)
{
    if (actual == expected)
        return;
    const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto at = static_cast<std::size_t>(diff.first - expected.begin());
    Fail(what + ": " + std::to_string(actual.size()) + " bytes against " + std::to_string(expected.size()) +
         ", first difference at byte " + std::to_string(at) + ": " + Quoted(actual.substr(at)) + " against " +
         Quoted(expected.substr(at)));
}

std::string Save(const VehicleTable& t, const std::string& path, const std::string& what)
{
    try {
        wagenuhr::SaveGridToFile(t, path);
    } catch (const wagenuhr::Exception& e) {
        Fail(what + ": save failed: " + e.what());
    }
    return ReadFile(path);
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

WAGENUHR_CHECK_CODE bool SameCells(const VehicleTable& a, const VehicleTable& b)
{
    if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount() || a.FixedRows() != b.FixedRows())
        return false;
    for (std::int32_t r = 0; r < a.RowCount(); ++r)
        for (std::int32_t c = 0; c < a.ColCount(); ++c)
            if (a.Cell(c, r) != b.Cell(c, r))
                return false;
    return true;
}

// Returns the table read back from the first save.
WAGENUHR_CHECK_CODE VehicleTable ExpectRoundTrip(const VehicleTable& t1, const std::string& stage)
{
    const Workspace& work = Work();
    const std::string b1 = Save(t1, work.saves[0], stage);
    const VehicleTable t2 = LoadSaved(work.saves[0], stage + ", first save");
    ExpectSameTable(t1, t2, true, stage + ", first save read back");

    const std::string b2 = Save(t2, work.saves[1], stage);
    const VehicleTable t3 = LoadSaved(work.saves[1], stage + ", second save");
    ExpectSameTable(t2, t3, false, stage + ", second save read back");

    ExpectSameBytes(b2, Save(t3, work.saves[2], stage), stage + ", third save against the second");
    if (!HasEmptyCell(t1))
        ExpectSameBytes(b1, b2, stage + ", second save against the first (no empty cell)");
    return t2;
}

// A row as one string of its cells with their lengths, so that rows compare
// equal exactly when all their cells do.
WAGENUHR_CHECK_CODE std::string RowCells(const VehicleTable& t, std::int32_t r, bool emptyAsBlank)
{
    std::string row;
    for (std::int32_t c = 0; c < t.ColCount(); ++c) {
        const std::string& cell = emptyAsBlank && t.Cell(c, r).empty() ? kBlank : t.Cell(c, r);
        row += std::to_string(cell.size());
        row += ':';
        row += cell;
    }
    return row;
}

// The data rows in a canonical order.
WAGENUHR_CHECK_CODE std::vector<std::string> SortedDataRows(const VehicleTable& t, bool emptyAsBlank)
{
    std::vector<std::string> rows;
    for (std::int32_t r = 1; r < t.RowCount(); ++r)
        rows.push_back(RowCells(t, r, emptyAsBlank));
    std::sort(rows.begin(), rows.end());
    return rows;
}

WAGENUHR_CHECK_CODE void ExpectSortKeepsRows(const VehicleTable& before, const VehicleTable& after)
{
    if (after.RowCount() != before.RowCount() || after.ColCount() != before.ColCount() ||
        after.FixedRows() != before.FixedRows())
        Fail("sort: " + Counts(after) + ", expected " + Counts(before));
    for (std::int32_t c = 0; c < before.ColCount(); ++c)
        if (after.Cell(c, 0) != before.Cell(c, 0))
            Fail("sort changed header cell " + std::to_string(c) + " to " + Quoted(after.Cell(c, 0)) +
                 ", was " + Quoted(before.Cell(c, 0)));
    if (SortedDataRows(after, false) != SortedDataRows(before, true))
        Fail("sort: the data rows afterwards are not those before, with empty cells as \" \"");
}

// The key by which the sort orders a data row of the table as loaded.
WAGENUHR_CHECK_CODE std::string SortKey(const VehicleTable& t, std::int32_t r, std::int32_t col)
{
    std::string key = t.Cell(col, r) + "@";
    for (std::int32_t c = 0; c < t.ColCount(); ++c) {
        key += t.Cell(c, r);
        key += "\r\n";
    }
    return key;
}

// Each sorted row is a row before with its empty cells blanked. Rows that
// differ only by blanking look alike afterwards but may differ in key; the
// rows of one look must come out in the order of their keys, so the k-th
// sorted row of a look stands for the k-th smallest key of that look, and
// these keys must not go down from neighbour to neighbour.
WAGENUHR_CHECK_CODE void ExpectSortOrder(const VehicleTable& before, const VehicleTable& after, std::int32_t col,
                     const wagenuhr::Collator& collator)
{
    struct Look {
        std::vector<std::string> keys;
        std::size_t next = 0;
    };
    std::map<std::string, Look> looks;
    for (std::int32_t r = 1; r < before.RowCount(); ++r)
        looks[RowCells(before, r, true)].keys.push_back(SortKey(before, r, col));
    const auto less = [&](const std::string& a, const std::string& b) { return collator.Compare(a, b) < 0; };
    for (auto& [cells, look] : looks)
        std::sort(look.keys.begin(), look.keys.end(), less);
    const std::string* previous = nullptr;
    for (std::int32_t r = 1; r < after.RowCount(); ++r) {
        const auto it = looks.find(RowCells(after, r, false));
        if (it == looks.end() || it->second.next == it->second.keys.size())
            Fail("sort: row " + std::to_string(r) + " was not there before");
        const std::string& key = it->second.keys[it->second.next++];
        if (previous != nullptr && less(key, *previous))
            Fail("sort: row " + std::to_string(r) + ", key " + Quoted(key) + ", comes after " + Quoted(*previous));
        previous = &key;
    }
}

// The due count for kDueMonth: `count` and whether a conversion failed.
struct DueResult {
    int count = 0;
    bool failed = false;
};

// Counted cell by cell, each row on its own.
WAGENUHR_CHECK_CODE DueResult DueByCells(const VehicleTable& t)
{
    DueResult result;
    for (std::int32_t r = 1; r < t.RowCount(); ++r) {
        const std::string& due = t.Cell(2, r);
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

    // The quick count at login reads the file without the table, and must
    // come to what loading and checking the table comes to.
    std::optional<int> byTable;
    if (!loadFailed) {
        int due = 0;
        try {
            wagenuhr::CountDueVehicles(loaded, due, kDueMonth);
            byTable = due;
        } catch (const wagenuhr::Exception&) {
        }
    }
    const std::optional<int> inFile = wagenuhr::DueCountInFile(work.input, kDueMonth);
    if (inFile != byTable)
        Fail("due count in file " + (inFile ? std::to_string(*inFile) : std::string("none")) + ", by table " +
             (byTable ? std::to_string(*byTable) : std::string("none")));

    wagenuhr::SortGridRows(table, 2, collator);
    CheckDueCount(loaded, "as loaded");
    CheckDueCount(table, "after sorting");
    // Run for the sanitizers only: the text follows from RowCount alone.
    (void)wagenuhr::VehicleCountText(table);

    if (CellCount(loaded) <= kMaxCheckedCells) {
        ExpectSortKeepsRows(loaded, table);
        ExpectSortOrder(loaded, table, 2, collator);
        // A sort that left every row where it was gives the table read back
        // from the first save, whose round trip has just been checked.
        const VehicleTable readBack = ExpectRoundTrip(loaded, "as loaded");
        if (!SameCells(table, readBack))
            ExpectRoundTrip(table, "after sorting");
    }
    return 0;
}
