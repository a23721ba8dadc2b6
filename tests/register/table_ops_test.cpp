// The operations on the vehicle table: the sort by due date, delete and count.
#include "platform/collation.h"
#include "register/table_ops.h"

#include "table_util.h"
#include "../support/param_names.h"

#include <algorithm>
#include <chrono>
#include <random>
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
    // A sort that walked every row would not end within this.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// Random tables sorted by the program against the plain form of the sort:
// every key (sort cell, "@", line text) compared whole with the collation.
// Both must give the same keys at every place, up to keys the collation
// holds equal, and keep every row.
struct RandomSortCase {
    const char* name;
    int rows;
    // Due dates of one shape; otherwise the column holds free text.
    bool dueDates;
    // Few distinct values, so that many keys tie on the sort cell or whole.
    bool fewValues;
    const char* locale;
    // Texts of c, h and i, where the Czech "ch" is one letter after "h": a
    // contraction, which orders keys otherwise than their single letters.
    bool czechLetters = false;
    // Plates and descriptions as registers hold them.
    bool registerTexts = false;
};

class SortMatchesPlainSort : public testing::TestWithParam<RandomSortCase> {};

// A plate ("K-AB 123") or a description ("M\xFChlen Kombi") of a register.
std::string RegisterText(std::mt19937& random)
{
    static const std::vector<std::string> words = {"Auto", "Kombi", "M\xFChlen", "Transporter", "Stra\xDF" "e",
                                                   "\xD6l", "Bus", "Anh\xE4nger", "Golf", "Passat", "T\xDCV"};
    std::string text;
    if (random() % 2 == 0) {
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            text += static_cast<char>('A' + random() % 26);
        text += '-';
        for (int n = 1 + static_cast<int>(random() % 2); n > 0; --n)
            text += static_cast<char>('A' + random() % 26);
        text += ' ' + std::to_string(random() % 9999);
    } else {
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            text += (text.empty() ? "" : " ") + words[random() % words.size()];
    }
    return text;
}

std::string RandomText(std::mt19937& random, bool fewValues, bool czechLetters, bool registerTexts = false)
{
    if (registerTexts)
        return RegisterText(random);
    if (czechLetters) {
        static const std::vector<std::string> letters = {"c", "h", "ch", "C", "H", "i", "d"};
        std::string text;
        const int length = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i)
            text += letters[random() % letters.size()];
        return text;
    }
    // Umlauts and ß in both cases, a middle dot (which joins "l" into one
    // collation element in some locales), blanks, digits and punctuation.
    static const std::vector<std::string> pieces = {"a", "A", "\xE4", "\xC4", "o", "\xF6", "\xD6", "u", "\xFC", "ss", "\xDF",
                                                    "l", "L", "\xB7", " ", "-", "M", "m", "1", "9", "z", "Z", "@", "\xE9"};
    // Never empty: the sort turns empty cells into " ", and the keys it
    // compared could then no longer be told from the rows.
    std::string text;
    const int length = 1 + static_cast<int>(random() % (fewValues ? 2 : 8));
    for (int i = 0; i < length; ++i)
        text += pieces[random() % (fewValues ? 6 : pieces.size())];
    return text;
}

// Sorts the table by its due dates and checks that its rows come out in the
// order a plain stable sort by the collation gives their keys, none lost.
void ExpectSortMatchesPlainSort(VehicleTable& table, const Collator& collator, const std::string& context)
{
    auto keys = [&] {
        std::vector<std::string> all;
        for (std::int32_t r = 1; r < table.RowCount(); ++r)
            all.push_back(std::string(table.Cell(2, r)) + "@" + test::LineTextOf(table, r));
        return all;
    };
    std::vector<std::string> expected = keys();
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) { return collator.Compare(a, b) < 0; });
    SortGridRows(table, 2, collator);
    std::vector<std::string> sorted = keys();
    ASSERT_EQ(sorted.size(), expected.size()) << context;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(collator.Compare(sorted[i], expected[i]), 0) << context << ", place " << i;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << context;
}

TEST_P(SortMatchesPlainSort, SameOrderOfKeys)
{
    const RandomSortCase& c = GetParam();
    const Collator collator(c.locale);
    // A few tables of the long kind: each costs the plain sort many times
    // what it costs the program.
    const std::uint32_t tables = c.rows >= 30000 ? 1 : c.rows >= 10000 ? 3 : 20;
    for (std::uint32_t start = 1; start <= tables; ++start) {
        std::mt19937 random(start);
        Rows rows = {kHeader};
        for (int r = 0; r < c.rows; ++r) {
            std::string due;
            if (c.dueDates) {
                const unsigned year = c.fewValues ? 2014 + random() % 2 : 2000 + random() % 36;
                due = std::to_string(year) + (random() % 2 ? "/0" : "/1") + std::to_string(random() % 3);
            } else {
                // No "@" in the sort column: there it would end the column's
                // text in the key, and only rows without it keep their order.
                do
                    due = RandomText(random, c.fewValues, c.czechLetters, c.registerTexts);
                while (due.find('@') != std::string::npos);
            }
            rows.push_back({RandomText(random, c.fewValues, c.czechLetters, c.registerTexts),
                            RandomText(random, c.fewValues, c.czechLetters, c.registerTexts), due});
        }
        VehicleTable table = MakeTable(rows);
        ExpectSortMatchesPlainSort(table, collator, "start " + std::to_string(start));
        ASSERT_EQ(table.RowCount(), c.rows + 1);
        EXPECT_EQ(Cells(table)[0], kHeader);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SortMatchesPlainSort,
    testing::Values(RandomSortCase{"DueDatesSmall", 20, true, false, "de_DE"},
                    RandomSortCase{"DueDates", 300, true, false, "de_DE"},
                    RandomSortCase{"DueDatesManyTies", 300, true, true, "de_DE"},
                    RandomSortCase{"FreeText", 300, false, false, "de_DE"},
                    RandomSortCase{"FreeTextManyTies", 300, false, true, "de_DE"},
                    RandomSortCase{"RootCollation", 300, true, false, ""},
                    RandomSortCase{"Catalan", 300, false, false, "ca"},
                    RandomSortCase{"Swedish", 300, true, false, "sv_SE"},
                    // Registers of many vehicles, as a small firm's may grow.
                    RandomSortCase{"DueDatesLong", 10000, true, false, "de_DE"},
                    RandomSortCase{"FreeTextLong", 10000, false, false, "de_DE"},
                    RandomSortCase{"CatalanLong", 10000, false, false, "ca"},
                    RandomSortCase{"Czech", 300, false, false, "cs_CZ", true},
                    RandomSortCase{"CzechLong", 10000, false, false, "cs_CZ", true},
                    // Registers larger than any firm keeps.
                    RandomSortCase{"DueDatesLarge", 40000, true, false, "de_DE"},
                    RandomSortCase{"DueDatesLargeManyTies", 40000, true, true, "de_DE"},
                    RandomSortCase{"CzechDueDatesLarge", 40000, true, false, "cs_CZ", true},
                    RandomSortCase{"RegisterLarge", 40000, true, false, "de_DE", false, true},
                    RandomSortCase{"RegisterFreeTextLarge", 40000, false, false, "de_DE", false, true},
                    RandomSortCase{"RegisterLargeRoot", 40000, true, false, "", false, true},
                    RandomSortCase{"RegisterLargeCzech", 40000, true, false, "cs_CZ", false, true}),
    [](const testing::TestParamInfo<RandomSortCase>& p) { return std::string(p.param.name); });

// A large register turns its empty cells into " ", as every sort does.
TEST(SortGridRows, LargeRegisterBlanksEmptyCells)
{
    std::mt19937 random(5);
    Rows rows = {kHeader};
    int empty = 0;
    for (int r = 0; r < 40000; ++r) {
        const bool blank = r % 97 == 0;
        empty += blank ? 1 : 0;
        rows.push_back({RegisterText(random), blank ? "" : RegisterText(random), "2015/1" + std::to_string(random() % 3)});
    }
    VehicleTable table = MakeTable(rows);
    SortGridRows(table, 2, Collator("de_DE"));
    int blanked = 0;
    for (std::int32_t r = 1; r < table.RowCount(); ++r) {
        ASSERT_NE(table.Cell(1, r), "") << "row " << r;
        blanked += table.Cell(1, r) == " " ? 1 : 0;
    }
    EXPECT_EQ(blanked, empty);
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
                                         DeleteCase{4, {{"h"}, {"1"}, {"2"}, {"3"}}}),
                         [](const testing::TestParamInfo<DeleteCase>& p) {
                             return "row_" + wagenuhr::test::NumberName(p.param.row);
                         });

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
                                         CountCase{2000000000, "1999999999 Fahrzeuge"}),
                         [](const testing::TestParamInfo<CountCase>& p) {
                             return wagenuhr::test::NumberName(p.param.rows) + "_rows";
                         });

}  // namespace
}  // namespace wagenuhr
