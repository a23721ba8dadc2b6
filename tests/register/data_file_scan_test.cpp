// The data file read row by row gives the cells and the errors of loading it
// into the table.
#include "platform/errors.h"
#include "register/data_file.h"
#include "register/data_file_scan.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wagenuhr {
namespace {

// The name of a case and the bytes written as Fahrzeuge.dat.
struct ScanCase {
    const char* name;
    std::string bytes;
};

using Grid = std::vector<std::vector<std::string>>;

// What one way of reading gave: its cells, or its error text. An empty error means the read
// succeeded.
struct Outcome {
    Grid cells;
    std::string error;
};

// The cells of rows 0 .. RowCount - 1, each row ColCount wide, as the table
// holds them after the load, and the load's error.
Outcome Loaded(const std::string& path)
{
    Outcome outcome;
    VehicleTable table;
    try {
        // On a thrown Exception no cells are taken, so a failed load gives only the error.
        LoadGridFromFile(table, path);
    } catch (const Exception& error) {
        outcome.error = error.what();
        return outcome;
    }
    // Row 0, the header, is included. Each row has exactly ColCount cells.
    for (std::int32_t r = 0; r < table.RowCount(); ++r) {
        outcome.cells.emplace_back();
        for (std::int32_t c = 0; c < table.ColCount(); ++c)
            outcome.cells.back().emplace_back(table.Cell(c, r));
    }
    return outcome;
}

// Collects the rows the scan reports. On an Exception the rows already collected are dropped, so a
// failed scan matches a failed load, which gives no cells.
Outcome Scanned(const std::string& path)
{
    Outcome outcome;
    try {
        ScanDataFile(path, [&](std::int32_t r, const ScannedRow& row, std::int32_t colCount) {
            // Rows must arrive in order, each with the next index, starting at 0.
            EXPECT_EQ(r, static_cast<std::int32_t>(outcome.cells.size()));
            outcome.cells.emplace_back();
            for (std::int32_t c = 0; c < colCount; ++c)
                outcome.cells.back().emplace_back(row.Cell(c));
        });
    } catch (const Exception& error) {
        outcome.error = error.what();
        outcome.cells.clear();
    }
    return outcome;
}

class ScanOfDataFile : public testing::TestWithParam<ScanCase> {};

// The scan must match the load exactly, in both the error text and every cell.
TEST_P(ScanOfDataFile, GivesTheLoadedCellsAndErrors)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    test::WriteBytes(path, GetParam().bytes);
    const Outcome loaded = Loaded(path);
    const Outcome scanned = Scanned(path);
    EXPECT_EQ(scanned.error, loaded.error);
    EXPECT_EQ(scanned.cells, loaded.cells);
}

// Quirks whose handling the scan must copy from the load: doubled and unclosed quotes, blanks
// around values, a NUL inside a line, lone CR or LF, zero and '$' counts, rows more or fewer than
// the counts, a missing count and an empty file.
INSTANTIATE_TEST_SUITE_P(
    Files, ScanOfDataFile,
    testing::Values(
        ScanCase{"Default", "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"},
        ScanCase{"FurtherKinds", "3\r\n5\r\nK,F,T,\"SP (6 Monate)\",UVV\r\nA,B,2026/12,\" \",2027/01\r\nC,,2026/11,2026/12\r\n"},
        ScanCase{"DoubledQuotesInPlace", "2\r\n3\r\nK,F,T\r\n\"a \"\"b\"\" c\",\"\"\"\",\"x\"\"\"\r\n"},
        ScanCase{"UnclosedQuoteLosesTheLastByte", "2\r\n3\r\nK,F,T\r\na,\"b c\r\n"},
        ScanCase{"UnclosedEmptyQuote", "2\r\n3\r\nK,F,T\r\na,b,\"\r\n"},
        ScanCase{"TrailingCommaGivesABlank", "2\r\n3\r\nK,F,T\r\na,b,\r\n"},
        ScanCase{"MoreValuesThanColumns", "2\r\n2\r\nK,F,T\r\na,b,c,d\r\n"},
        ScanCase{"FewerValuesThanColumns", "2\r\n4\r\nK\r\na\r\n"},
        ScanCase{"BlanksAroundValues", "2\r\n3\r\n K , F ,T\r\n  a  ,  \"b\"  , c\r\n"},
        ScanCase{"NulEndsTheLine", std::string("2\r\n3\r\nK,F,T\r\na,b\0,c\r\n", 21)},
        ScanCase{"LoneLineEnds", "2\n3\rK,F,T\na,b,c\r"},
        ScanCase{"ZeroCountsAreOne", "0\r\n0\r\nK,F\r\n"},
        ScanCase{"HexCount", "$2\r\n3\r\nK,F,T\r\na,b,c\r\n"},
        ScanCase{"ExtraLinesIgnored", "2\r\n3\r\nK,F,T\r\na,b,c\r\nd,e,f\r\n"},
        ScanCase{"MissingRowLine", "3\r\n3\r\nK,F,T\r\na,b,c\r\n"},
        ScanCase{"NoColumnCount", "2\r\n"},
        ScanCase{"CountIsNoInteger", "2\r\nx\r\nK\r\n"},
        ScanCase{"EmptyFile", ""}),
    [](const testing::TestParamInfo<ScanCase>& p) { return std::string(p.param.name); });

// With no file, ScanDataFile returns false and never calls the callback.
TEST(ScanOfDataFile, CallsNothingWithoutAFile)
{
    test::TempDir dir;
    bool called = false;
    EXPECT_FALSE(ScanDataFile(dir.File("Fahrzeuge.dat"), [&](std::int32_t, const ScannedRow&, std::int32_t) { called = true; }));
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace wagenuhr
