#include "platform/collation.h"
#include "register/table_ops.h"

#include "table_util.h"

#include <chrono>
#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using test::Cells;
using test::MakeTable;
using test::Rows;

const std::vector<std::string> kHeader = {"Kennzeichen", "Fahrzeug", "T\xDCV/HU"};

struct SortCase {
    const char* name;
    Rows data;
    Rows expected;
};

class SortByDueDate : public testing::TestWithParam<SortCase> {};

TEST_P(SortByDueDate, OrdersDataRowsAndKeepsHeader)
{
    Rows rows = {kHeader};
    rows.insert(rows.end(), GetParam().data.begin(), GetParam().data.end());
    VehicleTable table = MakeTable(rows);
    const Collator collator("de_DE");
    SortGridRows(table, 2, collator);
    Rows expected = {kHeader};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(Cells(table), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SortByDueDate,
    testing::Values(
        SortCase{"ByTime",
                 {{"A", "a", "2015/03"}, {"B", "b", "2014/11"}, {"C", "c", "2014/02"}},
                 {{"C", "c", "2014/02"}, {"B", "b", "2014/11"}, {"A", "a", "2015/03"}}},
        SortCase{"EqualDatesByPlateThenVehicle",
                 {{"M-B 2", "Kombi", "2015/11"}, {"M-A 1", "Van", "2015/11"}, {"M-A 1", "Auto", "2015/11"}},
                 {{"M-A 1", "Auto", "2015/11"}, {"M-A 1", "Van", "2015/11"}, {"M-B 2", "Kombi", "2015/11"}}},
        SortCase{"CaseIgnoredInTies", {{"b", "x", "2015/01"}, {"A", "x", "2015/01"}}, {{"A", "x", "2015/01"}, {"b", "x", "2015/01"}}},
        SortCase{"EmptyCellsBecomeBlank", {{"A", "", "2015/03"}, {"", "b", ""}}, {{" ", "b", " "}, {"A", " ", "2015/03"}}},
        SortCase{"OneRowUnchanged", {{"A", "a", "2015/03"}}, {{"A", "a", "2015/03"}}},
        // Whole rows move: an "@" in the sort column, leading blanks and
        // odd bytes lose nothing.
        SortCase{"AtSignAndOddBytes",
                 {{"X@Y", "a@b", "2016@01"}, {" lead", "\x80\xFF", "2015/07"}, {"\t", "\"q\"", "2015@"}},
                 {{"\t", "\"q\"", "2015@"}, {" lead", "\x80\xFF", "2015/07"}, {"X@Y", "a@b", "2016@01"}}}),
    [](const testing::TestParamInfo<SortCase>& p) { return std::string(p.param.name); });

TEST(SortGridRows, KeysThatDifferOnlyInCaseKeepBothRows)
{
    VehicleTable table = MakeTable({kHeader, {"ab", "x", "2015/01"}, {"AB", "X", "2015/01"}});
    SortGridRows(table, 2, Collator("de_DE"));
    Rows cells = Cells(table);
    std::sort(cells.begin() + 1, cells.end());
    EXPECT_EQ(cells, (Rows{kHeader, {"AB", "X", "2015/01"}, {"ab", "x", "2015/01"}}));
}

TEST(SortGridRows, SameOrderUnderCLocale)
{
    VehicleTable table = MakeTable({kHeader, {"b", "", "2015/01"}, {"A", "", "2015/01"}, {"a", "", "2014/12"}});
    SortGridRows(table, 2, Collator(""));
    EXPECT_EQ(Cells(table), (Rows{kHeader, {"a", " ", "2014/12"}, {"A", " ", "2015/01"}, {"b", " ", "2015/01"}}));
}

TEST(SortGridRows, SortsByAnyColumn)
{
    VehicleTable table = MakeTable({kHeader, {"Z", "Auto", "2014/01"}, {"Y", "\xC4rger", "2013/01"}, {"X", "Bus", "2012/01"}});
    SortGridRows(table, 1, Collator("de_DE"));
    EXPECT_EQ(Cells(table), (Rows{kHeader, {"Y", "\xC4rger", "2013/01"}, {"Z", "Auto", "2014/01"}, {"X", "Bus", "2012/01"}}));
}

TEST(SortGridRows, HugeTablesSortInTimeOfTheirContent)
{
    const auto start = std::chrono::steady_clock::now();
    VehicleTable table;
    table.SetRowCount(2000000000);
    table.SetColCount(2000000000);
    table.SetCommaText(0, "K,F,T");
    table.SetCommaText(1, "x,y,2015/11");
    table.SetCommaText(2, "a,b,2014/01");
    SortGridRows(table, 2, Collator("de_DE"));
    EXPECT_EQ(table.RowCount(), 2000000000);
    EXPECT_EQ(table.Cell(2, 0), "T");
    // Never-written rows hold only blanks after the sort, which sort first.
    EXPECT_EQ(table.Cell(0, 1), " ");
    EXPECT_EQ(table.Cell(1999999, 1234567), " ");
    EXPECT_EQ(table.Cell(2, 1999999998), "2014/01");
    EXPECT_EQ(table.Cell(2, 1999999999), "2015/11");
    EXPECT_EQ(table.Cell(5, 1999999999), " ");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

struct DeleteCase {
    std::int32_t row;
    Rows expected;
};

class DeleteRow : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteRow, RemovesTheRow)
{
    VehicleTable table = MakeTable({{"h"}, {"1"}, {"2"}, {"3"}});
    DeleteGridRow(table, GetParam().row);
    EXPECT_EQ(Cells(table), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeleteRow,
                         testing::Values(DeleteCase{1, {{"h"}, {"2"}, {"3"}}}, DeleteCase{2, {{"h"}, {"1"}, {"3"}}},
                                         DeleteCase{3, {{"h"}, {"1"}, {"2"}}},
                                         DeleteCase{0, {{"h"}, {"1"}, {"2"}, {"3"}}},
                                         DeleteCase{4, {{"h"}, {"1"}, {"2"}, {"3"}}}));

TEST(DeleteGridRow, LastRowIsClearedBeforeItGoes)
{
    VehicleTable table = MakeTable({{"h"}, {"1"}, {"2"}, {"3"}});
    DeleteGridRow(table, 3);
    EXPECT_EQ(table.RowCount(), 3);
    table.SetRowCount(4);
    EXPECT_EQ(table.Cell(0, 3), "");
}

TEST(DeleteGridRow, OnlyDataRowStays)
{
    VehicleTable table = MakeTable({{"h"}, {"1"}});
    DeleteGridRow(table, 1);
    EXPECT_EQ(Cells(table), (Rows{{"h"}, {"1"}}));
}

struct CountCase {
    std::int32_t rows;
    const char* text;
};

class CountText : public testing::TestWithParam<CountCase> {};

TEST_P(CountText, CountsRowsBelowHeader)
{
    VehicleTable table;
    table.SetRowCount(GetParam().rows);
    EXPECT_EQ(VehicleCountText(table), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Counts, CountText,
                         testing::Values(CountCase{1, "0 Fahrzeuge"}, CountCase{2, "1 Fahrzeug"},
                                         CountCase{3, "2 Fahrzeuge"}, CountCase{5, "4 Fahrzeuge"},
                                         CountCase{2000000000, "1999999999 Fahrzeuge"}));

}  // namespace
}  // namespace wagenuhr
