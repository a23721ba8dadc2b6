// Further kinds of deadline: header cells, columns, and the states of cells
// and rows.
#include "register/data_file.h"
#include "register/deadline_kinds.h"
#include "register/table_ops.h"
#include "table_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace wagenuhr {
namespace {

using test::Cells;
using test::MakeTable;
using test::Rows;

// The fixed current month against which every deadline cell below is judged.
constexpr YearMonth kDecember2026{2026, 12};

// Names each parametrized case by its name field, so every such name must be a valid test name.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// A header cell and the kind, name and interval in months, that KindOfHeader must read from it.
struct HeaderCase {
    const char* name;
    const char* header;
    DeadlineKind kind;
};

class KindOfHeaderCell : public testing::TestWithParam<HeaderCase> {};

TEST_P(KindOfHeaderCell, GivesNameAndInterval)
{
    EXPECT_EQ(KindOfHeader(GetParam().header), GetParam().kind);
}

// A name followed by " (N Monate)" gives that name and N months, for N from 1 to 120 without a
// leading zero and with "Monat" only for 1; any other header is trimmed and taken whole as the
// name, with the interval of a usual kind it names regardless of case, 24 for Tacho and 6 for " sp
// ", else 12. The literal is split before "fung" since \xFCf would read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Headers, KindOfHeaderCell,
    testing::Values(HeaderCase{"WrittenInterval", "SP (6 Monate)", {"SP", 6}},
                    HeaderCase{"OneMonth", "Leasing (1 Monat)", {"Leasing", 1}},
                    HeaderCase{"UsualKindWithOtherInterval", "UVV (18 Monate)", {"UVV", 18}},
                    HeaderCase{"NameWithParenthesesOfItsOwn", "Versicherung (Kasko) (12 Monate)",
                               {"Versicherung (Kasko)", 12}},
                    HeaderCase{"BareUsualNameTakesItsInterval", "Tacho", {"Tacho", 24}},
                    HeaderCase{"BareUsualNameInOtherCase", " sp ", {"sp", 6}},
                    HeaderCase{"BareOwnNameTakesAYear", "Kasko", {"Kasko", 12}},
                    HeaderCase{"NoIntervalInParentheses", "Kasko (Vollkasko)", {"Kasko (Vollkasko)", 12}},
                    HeaderCase{"ZeroMonthsIsNoInterval", "SP (0 Monate)", {"SP (0 Monate)", 12}},
                    HeaderCase{"LeadingZeroIsNoInterval", "SP (06 Monate)", {"SP (06 Monate)", 12}},
                    HeaderCase{"TooLongIsNoInterval", "SP (121 Monate)", {"SP (121 Monate)", 12}},
                    HeaderCase{"LongestInterval", "Pr\xFC" "fung (120 Monate)", {"Pr\xFC" "fung", 120}},
                    HeaderCase{"OneWithPluralIsNoInterval", "SP (1 Monate)", {"SP (1 Monate)", 12}},
                    HeaderCase{"IntervalWithoutName", " (6 Monate)", {"(6 Monate)", 12}}),
    CaseName<HeaderCase>);

TEST(KindHeader, ReadsBackAsTheKind)
{
    // Each usual kind's header text reads back as the same kind; one month takes the singular
    // "Monat".
    for (const DeadlineKind& kind : UsualKinds())
        EXPECT_EQ(KindOfHeader(KindHeaderText(kind)), kind) << kind.name;
    EXPECT_EQ(KindHeaderText({"SP", 6}), "SP (6 Monate)");
    EXPECT_EQ(KindHeaderText({"Leasing", 1}), "Leasing (1 Monat)");
}

TEST(UsualKinds, HaveTheirUsualIntervals)
{
    // The four usual kinds with their intervals, in this order.
    const std::vector<DeadlineKind> expected{{"SP", 6}, {"UVV", 12}, {"Tacho", 24}, {"Feuerl\xF6scher", 24}};
    EXPECT_EQ(std::vector<DeadlineKind>(UsualKinds().begin(), UsualKinds().end()), expected);
}

// Two further kinds after the TÜV/HU: B-SP 1 has its SP due in December 2026, B-PK 2 has a blank
// SP and its UVV due then.
Rows FleetRows()
{
    return {{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)", "UVV (12 Monate)"},
            {"B-SP 1", "Lkw", "2027/05", "2026/12", "2027/03"},
            {"B-PK 2", "Pkw", "2026/11", " ", "2026/12"}};
}

TEST(FurtherKinds, OnePerColumnAfterTheTuev)
{
    // FurtherKinds reads one kind per header cell after the TÜV/HU column; KindColumn finds a
    // kind's column by name regardless of case, here 4, and gives nullopt for a kind the register
    // lacks.
    const VehicleTable fleet = MakeTable(FleetRows());
    EXPECT_EQ(FurtherKinds(fleet), (std::vector<DeadlineKind>{{"SP", 6}, {"UVV", 12}}));
    EXPECT_EQ(KindColumn(fleet, "uvv"), 4);
    EXPECT_EQ(KindColumn(fleet, "Tacho"), std::nullopt);
    EXPECT_TRUE(FurtherKinds(MakeTable({{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}, {"A", "B", "2026/12"}})).empty());
}

TEST(KindName, FaultsOfANewName)
{
    const VehicleTable fleet = MakeTable(FleetRows());
    // Blanks alone are Empty, " sp" clashes with SP, and the TÜV/HU's header counts as taken
    // though its ASCII letters differ in case; a name of exactly MostKindNameLength characters is
    // allowed, one more is TooLong.
    EXPECT_EQ(FaultOfKindName(fleet, "Tacho"), KindNameFault::None);
    EXPECT_EQ(FaultOfKindName(fleet, "  "), KindNameFault::Empty);
    EXPECT_EQ(FaultOfKindName(fleet, " sp"), KindNameFault::Taken);
    EXPECT_EQ(FaultOfKindName(fleet, "t\xDCv/hu"), KindNameFault::Taken);
    EXPECT_EQ(FaultOfKindName(fleet, std::string(MostKindNameLength, 'x')), KindNameFault::None);
    EXPECT_EQ(FaultOfKindName(fleet, std::string(MostKindNameLength + 1, 'x')), KindNameFault::TooLong);
}

TEST(KindColumns, AddedWithBlanksAndRemovedWithTheirCells)
{
    VehicleTable fleet = MakeTable(FleetRows());
    // The new column gets the header that KindHeaderText gives and a single space in each row, so
    // column 5 holds no dates while the SP column 3 does.
    AddKindColumn(fleet, {"Tacho", 24});
    Rows expected = FleetRows();
    expected[0].push_back("Tacho (24 Monate)");
    expected[1].push_back(" ");
    expected[2].push_back(" ");
    EXPECT_EQ(Cells(fleet), expected);
    EXPECT_FALSE(KindHoldsDates(fleet, 5));
    EXPECT_TRUE(KindHoldsDates(fleet, 3));

    // Removing column 3 shifts the later columns left with their cells; column 2 is refused, and
    // the count stays 5.
    RemoveKindColumn(fleet, 3);
    EXPECT_EQ(Cells(fleet), (Rows{{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "UVV (12 Monate)", "Tacho (24 Monate)"},
                                  {"B-SP 1", "Lkw", "2027/05", "2027/03", " "},
                                  {"B-PK 2", "Pkw", "2026/11", "2026/12", " "}}));
    RemoveKindColumn(fleet, 2);  // the TÜV/HU is no kind to remove
    EXPECT_EQ(fleet.ColCount(), 5);
}

TEST(KindColumns, NeverAddedBeforeTheTuevColumn)
{
    // A register of two columns: the first kind comes after the column of
    // the TÜV/HU, which stays the sort's and the due check's.
    VehicleTable narrow = MakeTable({{"Kennzeichen", "Fahrzeug"}, {"A", "B"}});
    // The register grows to four columns: an empty column takes the TÜV/HU's place and the kind
    // follows at column 3.
    AddKindColumn(narrow, {"SP", 6});
    EXPECT_EQ(narrow.ColCount(), 4);
    EXPECT_EQ(narrow.Cell(TuevColumn, 0), "");
    EXPECT_EQ(narrow.Cell(3, 0), "SP (6 Monate)");
    EXPECT_EQ(FurtherKinds(narrow), (std::vector<DeadlineKind>{{"SP", 6}}));
}

TEST(KindColumns, AColumnWithoutANameIsCalledByItsNumber)
{
    // The header's name part when there is one; otherwise "Spalte" with the index plus one, so
    // column 3 is "Spalte 4", and a header of blanks counts as none.
    EXPECT_EQ(KindNameOfColumn("SP (6 Monate)", 3), "SP");
    EXPECT_EQ(KindNameOfColumn("", 3), "Spalte 4");
    EXPECT_EQ(KindNameOfColumn("  ", 7), "Spalte 8");
}

TEST(KindColumns, RemovedFromManyEqualRows)
{
    // Equal rows are kept as one run; removing a column must keep the count.
    VehicleTable table = MakeTable({{"K", "F", "T", "SP (6 Monate)"}, {"A", "B", "2026/12", "2027/01"}});
    // Rows 2 to 10000 are alike, empty but for 2027/02 in the SP column; once that column is gone
    // they are wholly empty, and the count must still be 10001.
    table.SetRowCount(10'001);
    for (std::int32_t r = 2; r < table.RowCount(); ++r)
        table.SetCell(3, r, "2027/02");
    RemoveKindColumn(table, 3);
    EXPECT_EQ(table.RowCount(), 10'001);
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.Cell(2, 1), "2026/12");
    // Column 3 now lies past the last and reads as an empty string, as does row 500's first cell.
    EXPECT_EQ(table.Cell(3, 500), "");
    EXPECT_EQ(table.Cell(0, 500), "");
}

// The file that this program writes with a further kind is the file that an
// older copy writes back after loading it: the older copy keeps every cell,
// and a blank deadline reads and writes as the blank it already is.
TEST(KindColumns, FileSurvivesALoadAndSaveUnchanged)
{
    VehicleTable fleet = MakeTable(FleetRows());
    AddKindColumn(fleet, {"Tacho", 24});
    // Gives B-SP 1 a Tacho date in the new column 5.
    fleet.SetCell(5, 1, "2028/01");
    const std::filesystem::path dir = testing::TempDir();
    const std::string first = (dir / "kinds-first.dat").string();
    const std::string second = (dir / "kinds-second.dat").string();
    SaveGridToFile(fleet, first);
    VehicleTable reread;
    LoadGridFromFile(reread, first);
    SortGridRows(reread, TuevColumn);
    SaveGridToFile(reread, second);
    // Reads a file whole, in binary mode so the line ends stay as written.
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string written = bytes(first);
    // A header with spaces is written quoted.
    EXPECT_NE(written.find("\"SP (6 Monate)\""), std::string::npos);
    // Sorted by the TÜV/HU, B-PK 2 (2026/11) comes first.
    VehicleTable sorted = MakeTable(FleetRows());
    AddKindColumn(sorted, {"Tacho", 24});
    sorted.SetCell(5, 1, "2028/01");
    SortGridRows(sorted, TuevColumn);
    const std::string third = (dir / "kinds-third.dat").string();
    // The same table built in memory and sorted the same way must save to the bytes of the reread
    // one.
    SaveGridToFile(sorted, third);
    EXPECT_EQ(bytes(second), bytes(third));
    // A failed EXPECT does not end the test, so the files are removed in either case.
    std::remove(first.c_str());
    std::remove(second.c_str());
    std::remove(third.c_str());
}

// A cell and its state against December 2026, nullopt where the cell holds no deadline.
struct CellCase {
    const char* name;
    const char* cell;
    std::optional<DueState> state;
};

class DeadlineCell : public testing::TestWithParam<CellCase> {};

TEST_P(DeadlineCell, StandsAgainstToday)
{
    EXPECT_EQ(StateOfDeadlineCell(GetParam().cell, kDecember2026), GetParam().state);
}

// Only "YYYY/MM" with a four-digit nonzero year and a month from 01 to 12 reads as a month; empty,
// a single space or a tab holds no deadline, and anything else, padding included, is Unreadable.
// Against December 2026, 2026/12 is due this month, 2027/01 next month, 2027/06 later and 2026/02
// overdue.
INSTANTIATE_TEST_SUITE_P(
    Cells, DeadlineCell,
    testing::Values(CellCase{"EmptyDoesNotApply", "", std::nullopt},
                    CellCase{"BlankDoesNotApply", " ", std::nullopt},
                    CellCase{"ThisMonth", "2026/12", DueState::DueThisMonth},
                    CellCase{"NextMonth", "2027/01", DueState::DueNextMonth},
                    CellCase{"Later", "2027/06", DueState::Later},
                    CellCase{"Overdue", "2026/02", DueState::Overdue},
                    CellCase{"MonthThirteenIsUnreadable", "2026/13", DueState::Unreadable},
                    CellCase{"MonthZeroIsUnreadable", "2027/00", DueState::Unreadable},
                    CellCase{"OneDigitMonthIsUnreadable", "2027/3", DueState::Unreadable},
                    CellCase{"TwoDigitYearIsUnreadable", "27/03", DueState::Unreadable},
                    CellCase{"OtherSeparatorIsUnreadable", "2027-03", DueState::Unreadable},
                    CellCase{"WordsAreUnreadable", "bald", DueState::Unreadable},
                    CellCase{"PaddedIsUnreadable", " 2027/03", DueState::Unreadable},
                    CellCase{"YearZeroIsUnreadable", "0000/03", DueState::Unreadable},
                    CellCase{"SignedYearIsUnreadable", "+027/03", DueState::Unreadable},
                    CellCase{"TabDoesNotApply", "\t", std::nullopt}),
    CaseName<CellCase>);

TEST(RowState, IsItsMostUrgentDeadline)
{
    const VehicleTable fleet = MakeTable(FleetRows());
    // TÜV/HU later, SP this month, UVV later: due this month.
    EXPECT_EQ(StateOfRow(fleet.Row(1), fleet.ColCount(), kDecember2026), DueState::DueThisMonth);
    // TÜV/HU overdue beats the UVV due this month.
    EXPECT_EQ(StateOfRow(fleet.Row(2), fleet.ColCount(), kDecember2026), DueState::Overdue);
    // Without the further columns, only the TÜV/HU counts.
    EXPECT_EQ(StateOfRow(fleet.Row(1), 3, kDecember2026), DueState::Later);
    // An unreadable further date shows through a later TÜV/HU, not through a
    // due one.
    VehicleTable odd = MakeTable({{"K", "F", "T", "SP"}, {"A", "B", "2027/06", "kaputt"}, {"C", "D", "2027/01", "kaputt"}});
    // With the TÜV/HU at 2027/06 the row alone would be Later, so the unreadable SP shows; at
    // 2027/01 it is due next month, which outranks Unreadable.
    EXPECT_EQ(StateOfRow(odd.Row(1), 4, kDecember2026), DueState::Unreadable);
    EXPECT_EQ(StateOfRow(odd.Row(2), 4, kDecember2026), DueState::DueNextMonth);
}

TEST(MoreUrgentState, OrdersEveryPair)
{
    const std::vector<DueState> order{DueState::Later, DueState::Unreadable, DueState::DueNextMonth,
                                      DueState::DueThisMonth, DueState::Overdue};
    // The states run from least to most urgent, and MoreUrgent must give the later of any two in
    // this list in either order, and the same state for a pair of equals.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = 0; j < order.size(); ++j) {
            EXPECT_EQ(MoreUrgent(order[i], order[j]), order[std::max(i, j)]) << i << " " << j;
        }
    }
}

struct MoveCase {
    const char* name;
    const char* cell;
    int months;
    std::optional<std::string> moved;
};

class DoneDeadline : public testing::TestWithParam<MoveCase> {};

TEST_P(DoneDeadline, MovesOnByItsInterval)
{
    // Adds the months to a readable cell, carrying into the year: 2026/09 plus 6 is 2027/03 and
    // 2026/12 plus 1 is 2027/01; a cell that reads as no month gives nullopt.
    EXPECT_EQ(DeadlineMovedOn(GetParam().cell, GetParam().months), GetParam().moved);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, DoneDeadline,
    testing::Values(MoveCase{"HalfAYear", "2026/12", 6, "2027/06"},
                    MoveCase{"AcrossTheYear", "2026/09", 6, "2027/03"},
                    MoveCase{"TwoYears", "2026/12", 24, "2028/12"},
                    MoveCase{"OneMonthFromDecember", "2026/12", 1, "2027/01"},
                    MoveCase{"Unreadable", "bald", 6, std::nullopt},
                    MoveCase{"Blank", " ", 6, std::nullopt},
                    MoveCase{"MonthThirteen", "2026/13", 6, std::nullopt},
                    // What the grid marks unreadable is not moved on either.
                    MoveCase{"PaddedIsUnreadable", " 2026/12", 6, std::nullopt},
                    MoveCase{"OtherSeparator", "2026-12", 6, std::nullopt}),
    CaseName<MoveCase>);

}  // namespace
}  // namespace wagenuhr
