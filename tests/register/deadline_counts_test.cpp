// The deadlines of every kind counted: each further kind's vehicles due this
// month and overdue beside the TÜV/HU's, and the same from the data file.
#include "register/deadline_counts.h"

#include "../support/temp_dir.h"

#include "table_util.h"

#include <gtest/gtest.h>
#include <optional>

namespace wagenuhr {

// The counts as a failing check shows them.
void PrintTo(const DeadlineCounts& c, std::ostream* os)
{
    *os << "T\xDCV/HU " << c.tuev.due << "/" << c.tuev.overdue;
    for (const KindCount& k : c.further)
        *os << ", " << k.name << " " << k.due << "/" << k.overdue;
}

namespace {

using test::MakeTable;
using test::Rows;

constexpr YearMonth kDecember2026{2026, 12};

struct CountCase {
    const char* name;
    Rows rows;  // the header first
    DeadlineCounts counts;
};

class Counts : public testing::TestWithParam<CountCase> {};

TEST_P(Counts, EachKindByItsOwnCells)
{
    EXPECT_EQ(CountDeadlines(MakeTable(GetParam().rows), kDecember2026), GetParam().counts);
}

const std::vector<std::string> kHeader{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)", "UVV (12 Monate)"};

Rows WithHeader(Rows rows)
{
    rows.insert(rows.begin(), kHeader);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Counts,
    testing::Values(
        CountCase{"PlainRegisterHasNoKinds",
                  {{"K", "F", "T\xDCV/HU"}, {"A", "a", "2026/12"}, {"B", "b", "2026/11"}, {"C", "c", "2027/01"}},
                  {{1, 1}, {}}},
        CountCase{"OnlyTheTuevDue",
                  WithHeader({{"A", "a", "2026/12", " ", "2027/05"}, {"B", "b", "2026/12", "2027/01", " "}}),
                  {{2, 0}, {{"SP", 0, 0}, {"UVV", 0, 0}}}},
        CountCase{"OnlyFurtherDue",
                  WithHeader({{"A", "a", "2027/03", "2026/12", "2026/12"},
                              {"B", "b", "2027/03", "2026/12", "2027/12"}}),
                  {{0, 0}, {{"SP", 2, 0}, {"UVV", 1, 0}}}},
        CountCase{"DueAndOverdueOfEveryKind",
                  WithHeader({{"A", "a", "2026/12", "2026/11", "2025/12"},
                              {"B", "b", "2020/01", "2026/12", "2027/01"},
                              {"C", "c", "2027/02", "2026/06", "2026/12"}}),
                  {{1, 1}, {{"SP", 1, 2}, {"UVV", 1, 1}}}},
        // A further cell that is blank, empty or no due month counts nowhere
        // and raises nothing.
        CountCase{"BlankAndUnreadableFurtherCellsCountNowhere",
                  WithHeader({{"A", "a", "2027/01", "", "2026/13"},
                              {"B", "b", "2027/01", " ", "2026/1"},
                              {"C", "c", "2027/01", "12/2026", "x"},
                              {"D", "d", "2027/01", "2026/00", " 2026/12"}}),
                  {{0, 0}, {{"SP", 0, 0}, {"UVV", 0, 0}}}},
        // Unlike the due check, the count raises nothing for the TÜV/HU.
        CountCase{"UnreadableTuevCountsNowhere", WithHeader({{"A", "a", "2026/x", "2026/12", " "}}),
                  {{0, 0}, {{"SP", 1, 0}, {"UVV", 0, 0}}}},
        // A column that the header row names nothing is called by its number,
        // so that the texts that name the kinds never name an empty one.
        CountCase{"ColumnWithoutAHeader",
                  {{"K", "F", "T\xDCV/HU", ""}, {"A", "a", "2027/01", "2026/12"}},
                  {{0, 0}, {{"Spalte 4", 1, 0}}}},
        CountCase{"BareNamesInTheHeader",
                  {{"K", "F", "T\xDCV/HU", "Feuerl\xF6scher"}, {"A", "a", "2027/01", "2026/10"}},
                  {{0, 0}, {{"Feuerl\xF6scher", 0, 1}}}}),
    [](const testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });

TEST(Counts, EqualRowsCountEach)
{
    VehicleTable table = MakeTable(WithHeader({{"A", "a", "2026/11", "2026/12", "2025/01"}}));
    table.SetRowCount(1001);  // the same vehicle in 1000 rows
    for (std::int32_t r = 2; r < 1001; ++r)
        table.AssignRow(r, std::vector<std::string>{"A", "a", "2026/11", "2026/12", "2025/01"});
    EXPECT_EQ(CountDeadlines(table, kDecember2026), (DeadlineCounts{{0, 1000}, {{"SP", 1000, 0}, {"UVV", 0, 1000}}}));
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::optional<DeadlineCounts> counts;
};

class InFile : public testing::TestWithParam<FileCase> {};

TEST_P(InFile, CountsAsTheTableDoesOrNothingWhereTheDueCheckFails)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    test::WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(DeadlineCountsInFile(path, kDecember2026), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InFile,
    testing::Values(
        FileCase{"Kinds",
                 "3\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n"
                 "\"B-SP 1\",Lkw,2027/05,2026/12,\" \"\r\nA,a,2026/12,2026/11,2026/12\r\n",
                 DeadlineCounts{{1, 0}, {{"SP", 1, 1}, {"UVV", 1, 0}}}},
        // A line shorter than the header: its missing cells are empty.
        FileCase{"ShortLine", "2\r\n4\r\nK,F,T,SP\r\nA,a,2026/12\r\n", DeadlineCounts{{1, 0}, {{"SP", 0, 0}}}},
        FileCase{"UnreadableFurtherDate", "2\r\n4\r\nK,F,T,SP\r\nA,a,2027/12,Mai\r\n",
                 DeadlineCounts{{0, 0}, {{"SP", 0, 0}}}},
        // The TÜV/HU's unreadable date is the due check's error.
        FileCase{"UnreadableTuevDate", "2\r\n4\r\nK,F,T,SP\r\nA,a,,2026/12\r\n", std::nullopt},
        // A file may announce far more columns than its lines hold.
        FileCase{"HugeColCount", "2\r\n2000000000\r\nK,F,T,SP\r\na,b,2027/11,2026/12\r\n",
                 DeadlineCounts{{0, 0}, {{"SP", 1, 0}}}},
        // A line may hold a date in a column beyond the header's cells.
        FileCase{"DateBeyondTheHeadersCells", "2\r\n5\r\nK,F,T,SP\r\nA,a,2027/01, ,2026/12\r\n",
                 DeadlineCounts{{0, 0}, {{"SP", 0, 0}, {"Spalte 5", 1, 0}}}},
        FileCase{"Empty", "", std::nullopt}),
    [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wagenuhr
