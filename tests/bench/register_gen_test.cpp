// The generated registers with further kinds: the plain register's vehicles,
// the usual kinds over their columns, and due months where each mix puts
// them, on which the benchmarks' silent starts rely.
#include "register_gen.h"

#include "../support/temp_dir.h"
#include "register/data_file.h"
#include "register/deadline_kinds.h"
#include "register/due_check.h"
#include "register/login_count.h"
#include "register/reminder.h"

#include <gtest/gtest.h>
#include <vector>

namespace wagenuhr {
namespace {

// kVehicles is passed both to the plain generator and to the one with further kinds, so their rows
// can be compared one by one.
constexpr std::int32_t kVehicles = 3000;
constexpr int kKinds = 4;

// name becomes the test's suffix through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct MixCase {
    const char* name;
    DueMix mix;
    YearMonth today;
};

// What the further cells of a table hold against `today`.
struct FurtherCells {
    int blank = 0;  // " "
    int empty = 0;  // ""
    int overdue = 0;
    int dueThisMonth = 0;
    int unreadable = 0;
    int all = 0;
};

// Row 0 is the header, and only columns from FirstKindColumn on are counted, so all is kKinds
// times the data rows; for example 3000 data rows give all = 12000. One cell can add to blank or
// empty and also to one state count.
FurtherCells Tally(const VehicleTable& table, YearMonth today)
{
    FurtherCells cells;
    for (std::int32_t r = 1; r < table.RowCount(); ++r) {
        for (std::int32_t c = FirstKindColumn; c < table.ColCount(); ++c) {
            const std::string_view cell = table.Cell(c, r);
            ++cells.all;
            // A comparison adds 1 when true and 0 when false.
            cells.blank += cell == " ";
            cells.empty += cell.empty();
            const auto state = StateOfDeadlineCell(cell, today);
            cells.overdue += state == DueState::Overdue;
            cells.dueThisMonth += state == DueState::DueThisMonth;
            cells.unreadable += state == DueState::Unreadable;
        }
    }
    return cells;
}

class GeneratedKinds : public testing::TestWithParam<MixCase> {};

TEST_P(GeneratedKinds, KeepThePlainRegistersVehiclesUnderTheUsualKinds)
{
    const MixCase& c = GetParam();
    const VehicleTable plain = GenerateRegister(kVehicles);
    const VehicleTable table = GenerateRegister(kVehicles, kKinds, c.mix, c.today);
    ASSERT_EQ(table.RowCount(), plain.RowCount());
    ASSERT_EQ(table.ColCount(), FirstKindColumn + kKinds);
    const std::vector<DeadlineKind> usual(UsualKinds().begin(), UsualKinds().end());
    EXPECT_EQ(FurtherKinds(table), usual);
    EXPECT_EQ(table.Cell(FirstKindColumn, 0), "SP (6 Monate)");
    for (std::int32_t r = 0; r < table.RowCount(); ++r) {
        ASSERT_EQ(table.Cell(0, r), plain.Cell(0, r)) << "row " << r;
        ASSERT_EQ(table.Cell(1, r), plain.Cell(1, r)) << "row " << r;
        // The TÜV column of data rows has to match the plain register only under AroundToday; the
        // header row has to match under every mix.
        if (c.mix == DueMix::AroundToday || r == 0) {
            ASSERT_EQ(table.Cell(TuevColumn, r), plain.Cell(TuevColumn, r)) << "row " << r;
        }
    }
}

TEST_P(GeneratedKinds, FallDueAsTheMixSays)
{
    const MixCase& c = GetParam();
    const VehicleTable table = GenerateRegister(kVehicles, kKinds, c.mix, c.today);
    const FurtherCells cells = Tally(table, c.today);
    // About a third blank, most of them as " ".
    EXPECT_GT(cells.blank + cells.empty, cells.all / 4);
    EXPECT_LT(cells.blank + cells.empty, cells.all * 5 / 12);
    EXPECT_GT(cells.empty, 0);
    EXPECT_GT(cells.blank, cells.empty);
    EXPECT_EQ(cells.unreadable, 0);

    int tuevDue = 0;
    // tuevDue is handed to CountDueVehicles, and the cases below read it as the number of vehicles
    // whose TÜV is due.
    CountDueVehicles(table, tuevDue, c.today);
    switch (c.mix) {
    case DueMix::AroundToday:
        EXPECT_GT(cells.overdue, 0);
        EXPECT_GT(cells.dueThisMonth, 0);
        EXPECT_GT(tuevDue, 0);
        break;
    // Overdue cells are allowed, but none is due in today's month, neither among the further kinds
    // nor in the TÜV column.
    case DueMix::NoneThisMonth:
        EXPECT_GT(cells.overdue, 0);
        EXPECT_EQ(cells.dueThisMonth, 0);
        EXPECT_EQ(tuevDue, 0);
        EXPECT_GT(CountOverdueVehicles(table, c.today), 0);
        break;
    case DueMix::NoneDue: {
        EXPECT_EQ(cells.overdue, 0);
        EXPECT_EQ(cells.dueThisMonth, 0);
        // The login's and the daily check's own look at the saved file.
        test::TempDir dir;
        const std::string file = dir.File("Fahrzeuge.dat");
        // The table is saved first, because the login count and the reminder each read the
        // register from a file.
        SaveGridToFile(table, file);
        const LoginCount login = CountDueAtLogin(file, c.today);
        EXPECT_TRUE(login.NothingToTell()) << login.due << " due, " << login.overdue << " overdue, " << login.error;
        EXPECT_TRUE(CheckForReminder(file, c.today).NothingToTell());
        break;
    }
    }
}

// Each mix is run with today in December and again in the following January, so due months are
// also worked out across a turn of the year.
INSTANTIATE_TEST_SUITE_P(
    Mixes, GeneratedKinds,
    testing::Values(MixCase{"AroundToday_December", DueMix::AroundToday, {2026, 12}},
                    MixCase{"AroundToday_January", DueMix::AroundToday, {2027, 1}},
                    MixCase{"NoneThisMonth_December", DueMix::NoneThisMonth, {2026, 12}},
                    MixCase{"NoneThisMonth_January", DueMix::NoneThisMonth, {2027, 1}},
                    MixCase{"NoneDue_December", DueMix::NoneDue, {2026, 12}},
                    MixCase{"NoneDue_January", DueMix::NoneDue, {2027, 1}}),
    [](const testing::TestParamInfo<MixCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace wagenuhr
