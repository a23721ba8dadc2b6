// The data file: the default register, loading, saving and what breaks a load.
#include "platform/errors.h"
#include "platform/syserror.h"
#include "register/data_file.h"
#include "register/table_ops.h"

#include "../support/child_process.h"
#include "../support/temp_dir.h"
#include "table_util.h"
#include "../support/param_names.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace wagenuhr {
namespace {

using test::Cells;
using test::ListDir;
using test::MakeTable;
using test::ReadBytes;
using test::Rows;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// Joins the fixture's name to the directory that the build passes in as WAGENUHR_TEST_DATA; the
// path is not checked, and a fixture that is not there loads as no file at all.
std::string Fixture(const std::string& name)
{
    return std::string(WAGENUHR_TEST_DATA) + "/" + name;
}

// The bytes of the default register: the row count 2 and the column count 3 on lines of their own,
// then the header and one vehicle, with each line ended by CR LF; the cells with a space come
// quoted, and the header's byte above 0x7F is written as it is.
const char kDefaultFile[] =
    "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n";

// Checking against both the literal and the fixture keeps default.dat, which other loads here
// read, equal to what CreateDefaultDataFile writes.
TEST(CreateDefaultDataFile, WritesHeaderAndExampleVehicle)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    CreateDefaultDataFile(path);
    EXPECT_EQ(ReadBytes(path), kDefaultFile);
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("default.dat")));
}

// The two count lines give the sizes and are no rows, so a row count of 2 is the header plus one
// vehicle.
TEST(LoadGridFromFile, DefaultFileGivesHeaderAndOneVehicle)
{
    VehicleTable table;
    LoadGridFromFile(table, Fixture("default.dat"));
    EXPECT_EQ(Cells(table), (Rows{{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}, {"AB-CD 123", "Auto Mustermann", "2015/11"}}));
}

// A path with no file there is no error: the load leaves the table's earlier cells and size as
// they were.
TEST(LoadGridFromFile, MissingFileChangesNothing)
{
    TempDir dir;
    VehicleTable table = MakeTable({{"a", "b"}});
    LoadGridFromFile(table, dir.File("Fahrzeuge.dat"));
    EXPECT_EQ(Cells(table), (Rows{{"a", "b"}}));
}

class LineEnds : public testing::TestWithParam<const char*> {};

// Each other fixture must read cell for cell as crlf.dat does; row 3 is pinned as well, so a read
// that broke both files alike still fails, and its blank middle cell must come back as a single
// space.
TEST_P(LineEnds, ReadLikeCrLf)
{
    VehicleTable crlf;
    LoadGridFromFile(crlf, Fixture("crlf.dat"));
    VehicleTable other;
    LoadGridFromFile(other, Fixture(GetParam()));
    EXPECT_EQ(Cells(other), Cells(crlf));
    EXPECT_EQ(Cells(other)[3], (std::vector<std::string>{"M-A 1", " ", "2014/02"}));
}

// TextName turns each fixture's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Fixtures, LineEnds, testing::Values("lf_only.dat", "cr_only.dat"),
    [](const testing::TestParamInfo<const char*>& p) { return wagenuhr::test::TextName(p.param); });

TEST(LoadGridFromFile, ExtraLinesAreIgnoredAndGoneAfterSave)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    // Row count 2 and column count 1, then two lines past the announced rows: the load takes only
    // H and A, and the save writes the table alone, so the extra lines are gone.
    WriteBytes(path, "2\r\n1\r\nH\r\nA\r\nextra\r\nmore\r\n");
    VehicleTable table;
    LoadGridFromFile(table, path);
    EXPECT_EQ(Cells(table), (Rows{{"H"}, {"A"}}));
    SaveGridToFile(table, path);
    EXPECT_EQ(ReadBytes(path), "2\r\n1\r\nH\r\nA\r\n");
}

TEST(LoadGridFromFile, CountsInAnyAcceptedForm)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    // Leading spaces, a '$' and a '+0x' prefix are all accepted for the counts, both 2 here; with
    // two columns the cell c of the first line is dropped, and the short line d is padded with an
    // empty cell, not a blank one.
    WriteBytes(path, "  $2\r\n+0x2\r\na,b,c\r\nd\r\n");
    VehicleTable table;
    LoadGridFromFile(table, path);
    EXPECT_EQ(Cells(table), (Rows{{"a", "b"}, {"d", ""}}));
}

// One broken file: name gives the test's name, bytes the file, message the exception's text, and
// tableAfter the cells the table must hold once the load has thrown.
struct LoadErrorCase {
    const char* name;
    std::string bytes;
    std::string message;
    Rows tableAfter;
};

class LoadError : public testing::TestWithParam<LoadErrorCase> {};

TEST_P(LoadError, RaisesWithMessageAndKeepsWhatWasSet)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, GetParam().bytes);
    VehicleTable table;
    try {
        LoadGridFromFile(table, path);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
    // FAIL returns from the test, so this runs only after a throw; a failing load keeps the sizes
    // it already set and the rows it already filled.
    EXPECT_EQ(Cells(table), GetParam().tableAfter);
}

// The cells of a fresh VehicleTable, two rows of three empty cells, which a load that fails before
// changing the size leaves as they are.
const Rows kDesignTable = {{"", "", ""}, {"", "", ""}};

INSTANTIATE_TEST_SUITE_P(
    Files, LoadError,
    testing::Values(
        LoadErrorCase{"Empty", "", "Listenindex überschreitet das Maximum (0)", kDesignTable},
        LoadErrorCase{"OnlyRowCount", "2\r\n", "Listenindex überschreitet das Maximum (1)", kDesignTable},
        LoadErrorCase{"OnlyCounts", "2\r\n3\r\n", "Listenindex überschreitet das Maximum (2)", kDesignTable},
        LoadErrorCase{"RowsMissing", "4\r\n2\r\nH,H\r\na,b\r\n", "Listenindex überschreitet das Maximum (4)",
                      {{"H", "H"}, {"a", "b"}, {"", ""}, {"", ""}}},
        LoadErrorCase{"RowCountNoInteger", "zwei\r\n3\r\n", "'zwei' ist kein gültiger Integerwert", kDesignTable},
        LoadErrorCase{"ColCountNoInteger", "3\r\n3 \r\n", "'3 ' ist kein gültiger Integerwert",
                      {{"", "", ""}, {"", "", ""}, {"", "", ""}}},
        LoadErrorCase{"CountWithUmlaut", "\xFC\r\n", "'ü' ist kein gültiger Integerwert", kDesignTable},
        LoadErrorCase{"NulEndsText", std::string("2\r\n3\0\r\nH\r\nA\r\n", 13),
                      "Listenindex überschreitet das Maximum (2)", kDesignTable}),
    [](const testing::TestParamInfo<LoadErrorCase>& p) { return std::string(p.param.name); });

TEST(LoadGridFromFile, UnreadableFileRaisesOpenError)
{
    TempDir dir;
    // Opened to everyone so the child, once it has dropped root, can still reach the file, which
    // is then left writable by its owner only.
    fs::permissions(dir.Path(), fs::perms::all);
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, kDefaultFile);
    fs::permissions(path, fs::perms::owner_write);
    // The load runs in a child process that first gives up root, as root ignores file permissions;
    // the exit code tells the outcome: 0 the expected open error, 1 no error, 2 dropping root
    // failed, 3 another message.
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 2;
        VehicleTable table;
        try {
            LoadGridFromFile(table, path);
        } catch (const EFOpenError& e) {
            // The message names the path and ends with the system's text for EACCES after a space.
            return e.what() == "Datei " + path + " kann nicht geöffnet werden. " + SysErrorMessage(EACCES) ? 0 : 3;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
}

// The content of the file as read or written tells it from the file after any
// change, also one of a single byte that keeps its size, and from no file.
TEST(DataFileContent, TellsAnyChangeOfTheFile)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, kDefaultFile);
    VehicleTable table;
    DataFileContent read;
    LoadGridFromFile(table, path, &read);
    EXPECT_EQ(read.state, DataFileContent::State::Read);
    EXPECT_TRUE(read == ReadDataFileContent(path));

    std::string changed = kDefaultFile;
    // Turns the date into 3015/11: one byte differs and the size stays, and the content must still
    // tell the two apart.
    changed[changed.find("2015/11")] = '3';
    WriteBytes(path, changed);
    EXPECT_FALSE(read == ReadDataFileContent(path));

    DataFileContent written;
    SaveGridToFile(table, path, &written);
    EXPECT_TRUE(written == ReadDataFileContent(path));
    // Saving the table just read from the default bytes writes those same bytes, so the written
    // and the read content are equal.
    EXPECT_TRUE(written == read) << "the table read saves as the bytes it was read from";

    fs::remove(path);
    // With the file removed, the content read is in the Missing state and differs from the written
    // one.
    EXPECT_EQ(ReadDataFileContent(path).state, DataFileContent::State::Missing);
    EXPECT_FALSE(written == ReadDataFileContent(path));
}

// A file whose rows fail to load is still read: its content is that of its
// bytes, so that a save over it asks only when it changes again.
TEST(DataFileContent, SetAlsoWhenTheRowsFailToLoad)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, "5\r\n3\r\nK,F,T\r\n");
    VehicleTable table;
    DataFileContent read;
    // Five rows are announced but only the header line follows, so the load throws, yet read
    // already holds every byte of the file.
    EXPECT_THROW(LoadGridFromFile(table, path, &read), EStringListError);
    EXPECT_EQ(read.content, "5\r\n3\r\nK,F,T\r\n");
    EXPECT_TRUE(read == ReadDataFileContent(path));
}

TEST(DataFile, DirectoryNamedLikeTheFileIsNoFile)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    fs::create_directory(path);
    VehicleTable table;
    LoadGridFromFile(table, path);  // no file there: nothing to load
    EXPECT_EQ(Cells(table), kDesignTable);
    try {
        // CreateDefaultDataFile refuses anything at the path that is no regular file, quoting the
        // path between low and high quotation marks; the listing afterwards shows the directory
        // alone, with nothing created beside it.
        CreateDefaultDataFile(path);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\u201E" + path + "\u201C ist keine gew\u00F6hnliche Datei und bleibt unver\u00E4ndert.");
    }
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.dat\n");
}

// Files the program wrote come back byte for byte through load and save.
class RoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, LoadThenSaveGivesSameBytes)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    VehicleTable table;
    LoadGridFromFile(table, Fixture(GetParam()));
    SaveGridToFile(table, path);
    // A fixture loaded and saved to a fresh path must come back byte for byte.
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip, testing::Values("default.dat", "high_bytes.dat"),
    [](const testing::TestParamInfo<const char*>& p) { return wagenuhr::test::TextName(p.param); });

TEST(RoundTrip, HighBytesNeverCauseQuotes)
{
    VehicleTable table;
    LoadGridFromFile(table, Fixture("high_bytes.dat"));
    std::string all;
    // Every byte from 0x80 to 0xFF, which the fixture holds split over the first two cells of row
    // 2.
    for (int b = 0x80; b < 0x100; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(std::string(table.Cell(0, 2)).append(table.Cell(1, 2)), all);
    // A doubled quote inside a quoted cell reads as one, a leading space and a high byte survive,
    // and a blank cell reads as a single space.
    EXPECT_EQ(table.Cell(1, 3), "sagt \"hallo\"");
    EXPECT_EQ(table.Cell(2, 3), " f\xFChrend");
    EXPECT_EQ(table.Cell(0, 4), " ");
}

TEST(RoundTrip, EmptyCellsComeBackBlank)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    // Empty cells are written as nothing between commas, yet each loads back as a single space, so
    // a save and load does not return the empty strings.
    SaveGridToFile(MakeTable({{"K", "F", "T"}, {"a", "", "2015/01"}, {"", "", ""}}), path);
    EXPECT_EQ(ReadBytes(path), "3\r\n3\r\nK,F,T\r\na,,2015/01\r\n,,\r\n");
    VehicleTable table;
    LoadGridFromFile(table, path);
    EXPECT_EQ(Cells(table), (Rows{{"K", "F", "T"}, {"a", " ", "2015/01"}, {" ", " ", " "}}));
}

// A large register of lines of every kind, some of them missing at the end:
// each row is what its line gives on its own, in its place, and the rows
// without a line stay empty.
class LargeRegister : public testing::TestWithParam<int> {};

TEST_P(LargeRegister, ReadsAsRowByRow)
{
    // The number of rows the file announces beyond its lines: 0 loads cleanly, 5 makes the load
    // throw.
    const int missing = GetParam();
    const std::vector<std::string> kinds = {
        "\"K-AB 1\",\"Golf, blau\",2015/11", "K-AB 2,Polo,2016/01", "\"\",,", "\"sagt \"\"hallo\"\"\",x,2014/02",
        "nur eins", "a,b,c,d,e", "  \"Leer\"  ,  , 2013/05 ", "\"offen", ""};
    constexpr int kRows = 40000;
    std::string file = std::to_string(kRows + missing) + "\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n";
    std::vector<std::string> lines;
    for (int r = 1; r < kRows; ++r) {
        // The kind is picked by r modulo 9, and the suffix is r for a multiple of 7 and 0
        // otherwise: row 1 gets "K-AB 2,Polo,2016/010", row 7 gets an unclosed quote, "offen7"
        // after it.
        lines.push_back(kinds[static_cast<std::size_t>(r) % kinds.size()] + std::to_string(r % 7 == 0 ? r : 0));
        file += lines.back() + "\r\n";
    }
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    WriteBytes(path, file);

    VehicleTable table;
    if (missing == 0) {
        LoadGridFromFile(table, path);
    } else {
        try {
            LoadGridFromFile(table, path);
            FAIL() << "no error";
        } catch (const EStringListError& e) {
            EXPECT_EQ(std::string(e.what()), EStringListError::IndexOutOfBounds(kRows + 2).what());
        }
    }
    // Even after the throw the table holds every announced row, 40005 when five are missing.
    ASSERT_EQ(table.RowCount(), kRows + missing);
    EXPECT_EQ(table.Cell(0, 0), "Kennzeichen");
    VehicleTable one;
    // A one-row table parses each line on its own with SetCommaText, giving what that line alone
    // must yield; lines[r - 1] holds row r's line.
    one.SetRowCount(1);
    for (int r = 1; r < kRows; ++r) {
        one.SetCommaText(0, lines[static_cast<std::size_t>(r) - 1]);
        for (std::int32_t c = 0; c < 3; ++c)
            ASSERT_EQ(table.Cell(c, r), one.Cell(c, 0)) << "row " << r << ", column " << c;
    }
    // Announced rows without a line keep empty strings, not blanks.
    for (int r = kRows; r < kRows + missing; ++r) {
        for (std::int32_t c = 0; c < 3; ++c)
            ASSERT_EQ(table.Cell(c, r), "") << "row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LargeRegister, testing::Values(0, 5),
    [](const testing::TestParamInfo<int>& p) { return wagenuhr::test::NumberName(p.param); });

TEST(SaveGridToFile, RowsInTableOrderAfterSortAndDelete)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    VehicleTable table;
    LoadGridFromFile(table, Fixture("crlf.dat"));
    // Sorts by the date column, then deletes row 2; the save follows the table's new order, and
    // its row count line gives the three rows left.
    SortGridRows(table, 2);
    DeleteGridRow(table, 2);
    SaveGridToFile(table, path);
    EXPECT_EQ(ReadBytes(path), "3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"M-A 1\",\" \",2014/02\r\n"
                               "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n");
}

TEST(SaveGridToFile, FailureLeavesOldFileWhole)
{
    TempDir dir;
    // Opened so the child can enter; the file is then made read-only and the directory loses every
    // write bit, so neither writing the file nor creating another beside it can work.
    fs::permissions(dir.Path(), fs::perms::all);
    const std::string sub = dir.File("prog");
    fs::create_directory(sub);
    const std::string path = sub + "/Fahrzeuge.dat";
    WriteBytes(path, kDefaultFile);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    const int status = test::RunInChild([&] {
        if (!test::DropRoot())
            return 2;
        try {
            // The save must report its failure as EFCreateError; the exit codes mean what they
            // mean in the open error case.
            SaveGridToFile(MakeTable({{"new"}}), path);
        } catch (const EFCreateError&) {
            return 0;
        }
        return 1;
    });
    // Gives the owner all rights on the directory again so its contents can be removed afterwards.
    fs::permissions(sub, fs::perms::owner_all);
    EXPECT_EQ(status, 0);
    // The old file keeps its bytes, and no other file is left in the directory.
    EXPECT_EQ(ReadBytes(path), kDefaultFile);
    EXPECT_EQ(ListDir(sub), "Fahrzeuge.dat\n");
}

// The fixture to load, the sizes the table must end with, the exception's text or empty when the
// load succeeds, and the vehicle count's text.
struct HugeCase {
    const char* fixture;
    std::int32_t rows;
    std::int32_t cols;
    std::string message;
    std::string countText;
};

class HugeCounts : public testing::TestWithParam<HugeCase> {};

TEST_P(HugeCounts, LoadSortAndCountWithoutWalkingTheRows)
{
    // Timed from here, as the bound below covers load, sort and count together.
    const auto start = std::chrono::steady_clock::now();
    VehicleTable table;
    try {
        LoadGridFromFile(table, Fixture(GetParam().fixture));
        EXPECT_EQ(GetParam().message, "");
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
    SortGridRows(table, 2);
    EXPECT_EQ(table.RowCount(), GetParam().rows);
    EXPECT_EQ(table.ColCount(), GetParam().cols);
    EXPECT_EQ(VehicleCountText(table), GetParam().countText);
    // Reading, sorting or counting that walked every announced row would not
    // end within this.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HugeCounts,
                         testing::Values(HugeCase{"huge_rows.dat", 2000000000, 3, "Listenindex überschreitet das Maximum (4)",
                                                  "1999999999 Fahrzeuge"},
                                         HugeCase{"huge_cols.dat", 2, 2000000000, "", "1 Fahrzeug"}),
                         [](const testing::TestParamInfo<HugeCase>& p) {
                             return wagenuhr::test::TextName(p.param.fixture);
                         });

}  // namespace
}  // namespace wagenuhr
