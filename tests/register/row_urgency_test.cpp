// The most urgent deadline of a row with the deadlines that share it, and the
// count of the rows overdue by any deadline.
#include "register/due_check.h"
#include "register/row_urgency.h"
#include "table_util.h"

#include <gtest/gtest.h>

#include <random>

namespace wagenuhr {
namespace {

using test::MakeTable;
using test::Rows;

constexpr YearMonth kDecember2026{2026, 12};

struct UrgencyCase {
    const char* name;
    std::vector<std::string> dates;  // TÜV/HU, SP, UVV, Tacho
    DueState state;
    bool tuev;
    std::vector<std::int32_t> kindColumns;
};

std::string CaseName(const testing::TestParamInfo<UrgencyCase>& info)
{
    return info.param.name;
}

class RowUrgencyOf : public testing::TestWithParam<UrgencyCase> {};

TEST_P(RowUrgencyOf, NamesTheDeadlinesInTheMostUrgentState)
{
    std::vector<std::string> row{"B-SP 1", "Lkw"};
    row.insert(row.end(), GetParam().dates.begin(), GetParam().dates.end());
    const VehicleTable table = MakeTable({{"K", "F", "T\xDCV/HU", "SP (6 Monate)", "UVV", "Tacho"}, row});
    const RowUrgency urgency = UrgencyOfRow(table.Row(1), table.ColCount(), kDecember2026);
    EXPECT_EQ(urgency.state, GetParam().state);
    EXPECT_EQ(urgency.state, StateOfRow(table.Row(1), table.ColCount(), kDecember2026));
    EXPECT_EQ(urgency.tuev, GetParam().tuev);
    EXPECT_EQ(urgency.kindColumns, GetParam().kindColumns);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowUrgencyOf,
    testing::Values(
        UrgencyCase{"OnlyTuevOverdue", {"2026/10", "2027/05", " ", "2028/01"}, DueState::Overdue, true, {}},
        UrgencyCase{"SpAndTachoOverdueBeforeADueTuev", {"2026/12", "2026/06", "2027/01", "2025/01"},
                    DueState::Overdue, false, {3, 5}},
        UrgencyCase{"TuevAndUvvDueThisMonth", {"2026/12", "2027/05", "2026/12", ""}, DueState::DueThisMonth, true,
                    {4}},
        UrgencyCase{"UvvDueNextMonth", {"2028/01", "2027/05", "2027/01", " "}, DueState::DueNextMonth, false, {4}},
        UrgencyCase{"UnreadableSpBehindALaterTuev", {"2028/01", "bald", " ", " "}, DueState::Unreadable, false,
                    {3}},
        UrgencyCase{"UnreadableSpBehindADueTuev", {"2026/12", "bald", " ", " "}, DueState::DueThisMonth, true, {}},
        UrgencyCase{"BlanksDoNotApply", {"2028/01", " ", "", " "}, DueState::Later, true, {}}),
    CaseName);

// Without further kinds the count is the overdue count the window always
// showed, on random dates of every form, unreadable ones among them.
TEST(CountOverdueRows, IsTheOverdueCountWithoutFurtherKinds)
{
    std::mt19937 random(31);
    const std::vector<std::string> dates{"2026/11", "2026/12", "2027/01", "1999/05", "2026/1x", "", " ", "2026/00"};
    Rows rows = {{"K", "F", "T\xDCV/HU"}};
    for (int i = 0; i < 500; ++i)
        rows.push_back({"p", "v", dates[random() % dates.size()]});
    const VehicleTable table = MakeTable(rows);
    EXPECT_EQ(CountOverdueRows(table, 3, kDecember2026), CountOverdueVehicles(table, kDecember2026));
    EXPECT_GT(CountOverdueRows(table, 3, kDecember2026), 0);
}

TEST(CountOverdueRows, CountsRowsOverdueByAnyDeadlineOnce)
{
    const VehicleTable table = MakeTable({{"K", "F", "T\xDCV/HU", "SP", "UVV"},
                                          {"A", "a", "2028/01", "2026/01", "2025/01"},  // by SP and UVV
                                          {"B", "b", "2026/01", "2026/01", " "},        // by TÜV/HU and SP
                                          {"C", "c", "2026/12", "kaputt", "2027/01"},   // due, not overdue
                                          {"D", "d", "2028/01", " ", "2026/11"}});      // by UVV
    EXPECT_EQ(CountOverdueRows(table, table.ColCount(), kDecember2026), 3);
    // The columns counted are those asked for.
    EXPECT_EQ(CountOverdueRows(table, 3, kDecember2026), 1);
    EXPECT_EQ(CountOverdueRows(table, 4, kDecember2026), 2);
}

}  // namespace
}  // namespace wagenuhr
