// The vehicle table's sizes, rows, runs and cells.
#include "platform/text_lines.h"
#include "register/vehicle_table.h"

#include "table_util.h"
#include "../support/param_names.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <span>
#include <stdexcept>
#include <vector>

namespace wagenuhr {
namespace {

using test::Cells;
using test::MakeTable;
using test::Rows;

// A default-constructed table has two rows of three empty cells and one fixed row, row 0.
TEST(VehicleTable, DesignTimeTableIsTwoEmptyRowsOfThree)
{
    const VehicleTable table;
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(Cells(table), (Rows{{"", "", ""}, {"", "", ""}}));
}

// SizeCase pairs the row and column counts asked for with the row, column and fixed-row counts the
// table must then report.
struct SizeCase {
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t expectRows;
    std::int32_t expectCols;
    std::int32_t expectFixed;
};

class SizeRules : public testing::TestWithParam<SizeCase> {};

// Rows are set before columns. Counts below 1 come back as 1, and a table of one row has its fixed
// row lowered to 0.
TEST_P(SizeRules, ClampAndLowerFixedRows)
{
    VehicleTable table;
    table.SetRowCount(GetParam().rows);
    table.SetColCount(GetParam().cols);
    EXPECT_EQ(table.RowCount(), GetParam().expectRows);
    EXPECT_EQ(table.ColCount(), GetParam().expectCols);
    EXPECT_EQ(table.FixedRows(), GetParam().expectFixed);
}

// Both {0, 0} and {-5, INT32_MIN} end as one row by one column with no fixed row. The 2000000000
// case keeps its counts exactly as asked.
INSTANTIATE_TEST_SUITE_P(Counts, SizeRules,
                         testing::Values(SizeCase{2, 3, 2, 3, 1}, SizeCase{5, 7, 5, 7, 1}, SizeCase{1, 1, 1, 1, 0},
                                         SizeCase{0, 0, 1, 1, 0}, SizeCase{-5, -2147483647 - 1, 1, 1, 0},
                                         SizeCase{2000000000, 2000000000, 2000000000, 2000000000, 1}),
                         [](const testing::TestParamInfo<SizeCase>& p) {
                             // Each case is named from its requested counts joined by "_by_", so
                             // no two cases may share both counts, or their test names would
                             // collide.
                             return wagenuhr::test::NumberName(p.param.rows) + "_by_"
                                    + wagenuhr::test::NumberName(p.param.cols);
                         });

// Lowering the fixed rows is one-way. Shrinking to one row sets them to 0, and growing back to
// four rows does not bring back 1.
TEST(VehicleTable, FixedRowStaysLoweredWhenTableGrowsAgain)
{
    VehicleTable table;
    table.SetRowCount(1);
    table.SetRowCount(4);
    EXPECT_EQ(table.FixedRows(), 0);
}

// Shrinking to 2 by 2 and growing back to 3 by 3 shows that dropped cells are discarded, not
// hidden: "c", "f" and the whole row d, e, f come back empty.
TEST(VehicleTable, ShrinkingDropsCellsAndGrowingBringsEmptyOnes)
{
    VehicleTable table = MakeTable({{"h1", "h2", "h3"}, {"a", "b", "c"}, {"d", "e", "f"}});
    table.SetRowCount(2);
    table.SetColCount(2);
    table.SetRowCount(3);
    table.SetColCount(3);
    EXPECT_EQ(Cells(table), (Rows{{"h1", "h2", ""}, {"a", "b", ""}, {"", "", ""}}));
}

// Coordinates past either end, negative ones, or the largest int32 values all read "". Writes
// there change nothing and do not grow the table.
TEST(VehicleTable, CellOutsideTableReadsEmptyAndIgnoresWrites)
{
    VehicleTable table = MakeTable({{"a", "b", "c"}, {"d", "e", "f"}});
    for (auto [c, r] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {2147483647, 2147483647}}) {
        EXPECT_EQ(table.Cell(c, r), "");
        table.SetCell(c, r, "x");
    }
    EXPECT_EQ(Cells(table), (Rows{{"a", "b", "c"}, {"d", "e", "f"}}));
}

// AssignCase holds the values assigned to row 1 and the cells that row must hold afterwards.
struct AssignCase {
    std::vector<std::string> values;
    std::vector<std::string> cells;
};

class WholeRowAssignment : public testing::TestWithParam<AssignCase> {};

// AssignRow clears the row before filling it, so cells beyond the last value become "" instead of
// keeping "old2" or "old3". Row 0 must stay untouched.
TEST_P(WholeRowAssignment, ClearsThenFillsInOrder)
{
    VehicleTable table = MakeTable({{"h", "h", "h"}, {"old1", "old2", "old3"}});
    table.AssignRow(1, std::span<const std::string>(GetParam().values));
    EXPECT_EQ(Cells(table)[1], GetParam().cells);
    EXPECT_EQ(Cells(table)[0], (std::vector<std::string>{"h", "h", "h"}));
}

// An empty value is stored as a single space, while a cell with no value stays "". For example,
// {"", ""} gives " ", " ", "". Values beyond the three columns are dropped.
INSTANTIATE_TEST_SUITE_P(Values, WholeRowAssignment,
                         testing::Values(AssignCase{{"a", "b", "c"}, {"a", "b", "c"}},
                                         AssignCase{{"a", "", "c"}, {"a", " ", "c"}},
                                         AssignCase{{"a"}, {"a", "", ""}}, AssignCase{{}, {"", "", ""}},
                                         AssignCase{{"", ""}, {" ", " ", ""}},
                                         AssignCase{{"a", "b", "c", "d", "e"}, {"a", "b", "c"}}),
                         [](const testing::TestParamInfo<AssignCase>& p) {
                             return wagenuhr::test::CellsName(p.param.values);
                         });

struct LineTextCase {
    std::string text;
    std::vector<std::string> cells;
};

class LineTextAssignment : public testing::TestWithParam<LineTextCase> {};

// The lines of a text, as views into it, assigned as a whole row.
TEST_P(LineTextAssignment, SplitsAtAnyLineBreak)
{
    // Row 1 starts as x, y, z, so every case also shows that AssignRow clears the row first.
    VehicleTable table = MakeTable({{"h", "h", "h"}, {"x", "y", "z"}});
    const auto lines = SplitLines(GetParam().text);
    // The views point into GetParam().text, which gtest keeps alive for the whole test, so the
    // span stays valid through AssignRow.
    table.AssignRow(1, std::span<const std::string_view>(lines));
    EXPECT_EQ(Cells(table)[1], GetParam().cells);
}

// CR LF, a lone LF and a lone CR each end a line. An empty middle line becomes " ", and empty text
// leaves all three cells "". Nothing from the NUL byte onward reaches the row, and a fourth line
// is dropped.
INSTANTIATE_TEST_SUITE_P(Texts, LineTextAssignment,
                         testing::Values(LineTextCase{"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
                                         LineTextCase{"a\nb\rc", {"a", "b", "c"}},
                                         LineTextCase{"a\r\n\r\nc\r\n", {"a", " ", "c"}},
                                         LineTextCase{"", {"", "", ""}},
                                         LineTextCase{std::string("a\r\nb\0c", 6), {"a", "b", ""}},
                                         LineTextCase{"1\r\n2\r\n3\r\n4\r\n", {"1", "2", "3"}}),
                         [](const testing::TestParamInfo<LineTextCase>& p) {
                             return wagenuhr::test::TextName(p.param.text);
                         });

// ClearRow empties every cell of row 1 and leaves rows 0 and 2 as they were.
TEST(VehicleTable, ClearRowEmptiesOnlyThatRow)
{
    VehicleTable table = MakeTable({{"h", "h", "h"}, {"a", "b", "c"}, {"d", "e", "f"}});
    table.ClearRow(1);
    EXPECT_EQ(Cells(table), (Rows{{"h", "h", "h"}, {"", "", ""}, {"d", "e", "f"}}));
}

// Taking rows out and putting them back: calls that cannot be right stop a
// debug build and are rejected otherwise, the table left as it was.
TEST(VehicleTable, RunsTakenOutComeBackWhereTheyWere)
{
    VehicleTable table = MakeTable({{"h"}, {"1"}, {"2"}, {"3"}});
    // Rows 1 to 3 all differ, so taking from row 1 gives one run per row, three in all.
    std::vector<RowRun> runs = table.TakeRuns(1);
    ASSERT_EQ(runs.size(), 3u);
    // PutRuns refills the taken rows in the order of the runs it gets, so reversing the runs
    // reverses rows 1 to 3.
    std::reverse(runs.begin(), runs.end());
    table.PutRuns(std::move(runs));
    EXPECT_EQ(Cells(table), (Rows{{"h"}, {"3"}, {"2"}, {"1"}}));
    // Row 4 equals the row count, one past the last row. Taking from there yields no runs without
    // failing, and PutRuns({}) completes that empty take with no change.
    EXPECT_TRUE(table.TakeRuns(4).empty());
    table.PutRuns({});
    EXPECT_EQ(Cells(table), (Rows{{"h"}, {"3"}, {"2"}, {"1"}}));
}

// Each impossible call must stop a debug build with the quoted message. In other builds it must
// leave the cells equal to rows.
TEST(VehicleTableDeathTest, ImpossibleRunCallsAreRejected)
{
    const Rows rows = {{"h"}, {"1"}, {"2"}, {"3"}};
    VehicleTable table = MakeTable(rows);
    // Only first values from 0 to the row count are allowed. Here -1 and -2000000000 lie below
    // that range, and 5 lies past the row count of 4.
    for (const std::int32_t first : {-1, -2000000000, 5}) {
        EXPECT_DEBUG_DEATH(EXPECT_TRUE(table.TakeRuns(first).empty()), "first row outside the table") << first;
        EXPECT_EQ(Cells(table), rows);
    }
    // Too few rows, too many, and a run of no rows.
    const auto wrongRuns = [] {
        // Three rows are taken out each time. The runs offered instead cover 1 row, 4 rows, or 3
        // rows followed by a run of 0 rows.
        return std::vector<std::vector<RowRun>>{{RowRun{1, {}}}, {RowRun{4, {}}}, {RowRun{3, {}}, RowRun{0, {}}}};
    };
    for (std::size_t i = 0; i < wrongRuns().size(); ++i) {
        EXPECT_DEBUG_DEATH(
            {
                std::vector<RowRun> taken = table.TakeRuns(1);
                try {
                    // A rejected PutRuns throws std::invalid_argument and leaves the rows out. The
                    // runs taken earlier must still be accepted afterwards, which restores the
                    // table.
                    table.PutRuns(wrongRuns()[i]);
                    ADD_FAILURE() << "accepted";
                } catch (const std::invalid_argument&) {
                }
                table.PutRuns(std::move(taken));
            },
            "do not fill the rows taken out")
            << i;
        EXPECT_EQ(Cells(table), rows);
    }
    // A second take while rows are out.
    EXPECT_DEBUG_DEATH(
        {
            std::vector<RowRun> taken = table.TakeRuns(2);
            EXPECT_TRUE(table.TakeRuns(1).empty());
            table.PutRuns(std::move(taken));
        },
        "rows are out already");
    // A second take while rows are out yields nothing. Putting back the first take restores every
    // row.
    EXPECT_EQ(Cells(table), rows);
}

// The runs of a stretch of rows cover exactly those rows, also where a run
// of equal rows reaches past either end.
struct RunStretch {
    // The stretch is half-open: first is included, and last is one past the final row visited.
    std::int32_t first;
    std::int32_t last;
};

class RunsOfRows : public testing::TestWithParam<RunStretch> {};

TEST_P(RunsOfRows, CoverTheStretchExactly)
{
    // Rows 0 to 2 written, 3 to 99 one run of empty rows, 50 written amid it.
    VehicleTable table = MakeTable({{"h", "h", "h"}, {"a", "a", "a"}, {"b", "b", "b"}});
    // Growing to 100 rows leaves rows 3 to 99 empty and equal. The write to row 50 breaks that
    // run, so the stretches can begin or end inside runs.
    table.SetRowCount(100);
    table.SetCell(0, 50, "m");
    const RunStretch stretch = GetParam();
    std::vector<std::int32_t> visited;
    // The callback gets a run's first row, its row count and one row standing for all of them.
    // Every row it covers must read like that row, and be visited once and in order.
    table.ForEachRun(stretch.first, stretch.last, [&](std::int32_t row, std::int32_t count, const TableRow& run) {
        for (std::int32_t r = row; r < row + count; ++r) {
            EXPECT_EQ(run.Cell(0), table.Cell(0, r)) << r;
            visited.push_back(r);
        }
    });
    std::vector<std::int32_t> expected;
    // The expected rows are the stretch clipped to 0 through RowCount(). For example, {51, 200}
    // gives rows 51 to 99, and {60, 60} gives none.
    for (std::int32_t r = std::max(stretch.first, 0); r < std::min(stretch.last, table.RowCount()); ++r)
        expected.push_back(r);
    EXPECT_EQ(visited, expected);
}

INSTANTIATE_TEST_SUITE_P(Stretches, RunsOfRows,
                         testing::Values(RunStretch{0, 100}, RunStretch{1, 3}, RunStretch{2, 40}, RunStretch{10, 20},
                                         RunStretch{40, 51}, RunStretch{50, 51}, RunStretch{51, 200}, RunStretch{60, 60},
                                         RunStretch{99, 100}),
                         [](const testing::TestParamInfo<RunStretch>& p) {
                             return "rows_" + wagenuhr::test::NumberName(p.param.first) + "_to_"
                                    + wagenuhr::test::NumberName(p.param.last);
                         });

// EraseRow shifts later rows up and lowers the count. Growing back to four rows gives an empty row
// 3, not the erased "3".
TEST(VehicleTable, EraseRowMovesLaterRowsUp)
{
    VehicleTable table = MakeTable({{"h"}, {"1"}, {"2"}, {"3"}});
    table.EraseRow(1);
    EXPECT_EQ(Cells(table), (Rows{{"h"}, {"2"}, {"3"}}));
    table.SetRowCount(4);
    EXPECT_EQ(table.Cell(0, 3), "");
}

TEST(VehicleTable, HugeCountsCostNothingUntilWritten)
{
    const auto start = std::chrono::steady_clock::now();
    VehicleTable table;
    // These counts only pass if the table stores nothing for unwritten rows and cells.
    table.SetRowCount(2000000000);
    table.SetColCount(2000000000);
    table.SetCell(2, 1999999999, "last");
    // SetCommaText splits a comma-separated line into the row's cells, so "b" lands in column 1.
    table.SetCommaText(1000000000, "a,b,c");
    EXPECT_EQ(table.Cell(2, 1999999999), "last");
    EXPECT_EQ(table.Cell(1999999999, 1999999999), "");
    EXPECT_EQ(table.Cell(1, 1000000000), "b");
    EXPECT_EQ(table.Cell(3, 1000000000), "");
    EXPECT_EQ(table.Cell(5, 5), "");
    // Erasing row 5 moves row 1000000000 up to 999999999 and lowers the row count by one.
    table.EraseRow(5);
    EXPECT_EQ(table.Cell(1, 999999999), "b");
    EXPECT_EQ(table.RowCount(), 1999999999);
    // A table that made room for its counts would run out of memory or hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// Changing one row must leave its neighbours as they were, and two tables,
// one a copy of the other, must not share their rows.
TEST(TableRows, ChangingARowLeavesItsNeighbours)
{
    VehicleTable table;
    table.SetRowCount(4);
    // Quotes around a field are removed, so the first cell holds K-AB 1.
    table.SetCommaText(1, "\"K-AB 1\",Golf,2015/11");
    table.SetCommaText(2, "\"K-AB 2\",Polo,2016/01");
    table.SetCommaText(3, "\"K-AB 3\",Passat,2017/02");
    // The new value is longer than "Polo" and contains a comma. Rows 1 and 3 must not change.
    table.SetCell(1, 2, "Polo mit Anhänger, lang genug für keinen Platz an alter Stelle");
    // Column 4 lies beyond the three columns, so this write is ignored, as the expected rows show.
    table.SetCell(4, 1, "x");
    EXPECT_EQ(Cells(table), (Rows{{"", "", ""},
                                  {"K-AB 1", "Golf", "2015/11"},
                                  {"K-AB 2", "Polo mit Anhänger, lang genug für keinen Platz an alter Stelle", "2016/01"},
                                  {"K-AB 3", "Passat", "2017/02"}}));
    // After widening to five columns, the write to column 4 lands. Row 1 gains two empty cells.
    table.SetColCount(5);
    table.SetCell(4, 3, "x");
    EXPECT_EQ(Cells(table)[3], (std::vector<std::string>{"K-AB 3", "Passat", "2017/02", "", "x"}));
    EXPECT_EQ(Cells(table)[1], (std::vector<std::string>{"K-AB 1", "Golf", "2015/11", "", ""}));
}

TEST(TableRows, ACopyStoresItsRowsApart)
{
    VehicleTable original;
    original.SetRowCount(4);
    original.SetCommaText(1, "a,b,c");
    // Both the copy constructor here and the assignment below must give each table its own rows,
    // so later writes stay in one table only.
    VehicleTable copy = original;
    original.SetCommaText(2, "from,the,original");
    copy.SetCommaText(2, "from,the,copy");
    VehicleTable assigned;
    assigned = copy;
    assigned.SetCommaText(3, "assigned");
    copy.SetCommaText(3, "copied");
    EXPECT_EQ(Cells(original), (Rows{{"", "", ""}, {"a", "b", "c"}, {"from", "the", "original"}, {"", "", ""}}));
    EXPECT_EQ(Cells(copy), (Rows{{"", "", ""}, {"a", "b", "c"}, {"from", "the", "copy"}, {"copied", "", ""}}));
    EXPECT_EQ(Cells(assigned), (Rows{{"", "", ""}, {"a", "b", "c"}, {"from", "the", "copy"}, {"assigned", "", ""}}));
}

TEST(TableRows, LongCellsAndLinesOfEmptyValues)
{
    // A cell of a megabyte between short rows; a line of empty values.
    const std::string huge(1 << 20, 'x');
    VehicleTable table;
    table.SetRowCount(5);
    table.SetColCount(8);
    table.SetCommaText(1, "before");
    table.SetCommaText(2, huge + ",tail");
    // With eight columns, an empty field, a quoted empty field and a trailing empty field each
    // become " ". Columns beyond the fields stay "".
    table.SetCommaText(3, "a,,\"\",b,");
    table.SetCommaText(4, "after");
    EXPECT_EQ(table.Cell(0, 1), "before");
    EXPECT_EQ(table.Cell(0, 2), huge);
    EXPECT_EQ(table.Cell(1, 2), "tail");
    EXPECT_EQ(Cells(table)[3], (std::vector<std::string>{"a", " ", " ", "b", " ", "", "", ""}));
    EXPECT_EQ(table.Cell(0, 4), "after");
}

}  // namespace
}  // namespace wagenuhr
