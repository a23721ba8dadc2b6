// The record of what the daily reminder told: when the same vehicles are
// told again, and the record's file.
#include "register/reminder_record.h"

#include "platform/errors.h"

#include "../support/scoped_env.h"
#include "../support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace wagenuhr {
namespace {

constexpr YearMonth kDecember2026{2026, 12};
constexpr YearMonth kJanuary2027{2027, 1};

// Builds a vehicle due this month. The month is read from dueText, with a default YearMonth where
// it cannot be read, and the text itself is kept as given, so a test may pass "B1" or "1" as due
// text.
DueVehicle Vehicle(std::string plate, std::string dueText = "2026/12", std::string description = "Kombi")
{
    const YearMonth due = TryReadDueDate(dueText).value_or(YearMonth{});
    return {std::move(plate), std::move(description), std::move(dueText), due, DueState::DueThisMonth};
}

// Day 0 is 1970-01-01, with negative numbers before it. 2000 is a leap year and 2100 is not, so 28
// February to 1 March is 2 days and 1 day. 2026-12-17 is 56 years of 365 days plus 14 leap days
// (20454), plus 350 days into the year: 20804.
TEST(CalendarDay, NumbersDaysAcrossMonthsYearsAndLeapDays)
{
    EXPECT_EQ((CalendarDay{1970, 1, 1}.DayNumber()), 0);
    EXPECT_EQ((CalendarDay{1969, 12, 31}.DayNumber()), -1);
    EXPECT_EQ((CalendarDay{2000, 3, 1}.DayNumber() - CalendarDay{2000, 2, 28}.DayNumber()), 2);
    EXPECT_EQ((CalendarDay{2100, 3, 1}.DayNumber() - CalendarDay{2100, 2, 28}.DayNumber()), 1);
    EXPECT_EQ((CalendarDay{2027, 1, 3}.DayNumber() - CalendarDay{2026, 12, 27}.DayNumber()), 7);
    EXPECT_EQ((CalendarDay{2026, 12, 17}.DayNumber()), 20804);
}

// Keys come one per vehicle and sorted, so the vehicles' order does not matter. Plate, due text
// and the month of the check each change the key.
TEST(ReminderKeys, NameTheVehicleByPlateAndDueDateInTheMonthOfTheCheck)
{
    const auto keys = [](std::vector<DueVehicle> vehicles, YearMonth month) { return ReminderKeys(vehicles, month); };
    const auto both = keys({Vehicle("A"), Vehicle("B")}, kDecember2026);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(std::is_sorted(both.begin(), both.end()));
    EXPECT_EQ(keys({Vehicle("B"), Vehicle("A")}, kDecember2026), both);
    // The description is no part of what was told.
    EXPECT_EQ(keys({Vehicle("A", "2026/12", "Bus")}, kDecember2026), keys({Vehicle("A")}, kDecember2026));
    EXPECT_NE(keys({Vehicle("A")}, kDecember2026), keys({Vehicle("A")}, kJanuary2027));
    EXPECT_NE(keys({Vehicle("A")}, kDecember2026), keys({Vehicle("A", "2026/11")}, kDecember2026));
    EXPECT_NE(keys({Vehicle("A")}, kDecember2026), keys({Vehicle("B")}, kDecember2026));
    // The parts are kept apart: "A" + "B1" is not "AB" + "1".
    EXPECT_NE(keys({Vehicle("A", "B1")}, kDecember2026), keys({Vehicle("AB", "1")}, kDecember2026));
    // Two equal vehicles give two keys, not one; the Tell cases show a second equal vehicle then
    // counting as new.
    EXPECT_EQ(keys({Vehicle("A"), Vehicle("A")}, kDecember2026).size(), 2u);
}

// A record written by an earlier version must be read with the same keys
// and found under the same name, or every user is told again at once.
TEST(ReminderKeys, KeyAndRecordNameArePinned)
{
    EXPECT_EQ(ReminderKeys({Vehicle("AB-CD 123")}, kDecember2026), std::vector<std::string>{"fe0bd96239f91dda"});
    // The folder is XDG_STATE_HOME with Wagenuhr added. The file name is Erinnerung- followed by a
    // value that depends on the register's path.
    EXPECT_EQ(ReminderRecordPath("/home/a/Fahrzeuge.dat", test::EnvironmentOf({{"XDG_STATE_HOME", "/state"}})),
              "/state/Wagenuhr/Erinnerung-318ff833ed6934a8");
}

// A vehicle whose due date belongs to a further kind such as SP or UVV; an empty kind stands for
// the TÜV/HU date.
DueVehicle OfKind(std::string plate, std::string kind, std::string dueText = "2026/12")
{
    DueVehicle v = Vehicle(std::move(plate), std::move(dueText));
    v.kind = std::move(kind);
    return v;
}

TEST(ReminderKeys, FurtherDeadlinesHaveKeysOfTheirOwn)
{
    const auto keys = [](std::vector<DueVehicle> vehicles) { return ReminderKeys(vehicles, kDecember2026); };
    // The TÜV/HU keeps the key it had before there were further kinds.
    EXPECT_EQ(keys({OfKind("AB-CD 123", "")}), std::vector<std::string>{"fe0bd96239f91dda"});
    // The kind goes into the key, so the same plate and month under another kind, or under none,
    // is a separate deadline to tell.
    EXPECT_NE(keys({OfKind("A", "SP")}), keys({Vehicle("A")}));
    EXPECT_NE(keys({OfKind("A", "SP")}), keys({OfKind("A", "UVV")}));
    EXPECT_NE(keys({OfKind("A", "SP")}), keys({OfKind("A", "SP", "2026/11")}));
    // The kind is kept apart from the due date.
    EXPECT_NE(keys({OfKind("A", "SP", "2026/12")}), keys({OfKind("A", "2026/12", "SP")}));
    // A plate's TÜV/HU and its further deadline in the same month give two keys.
    EXPECT_EQ(keys({OfKind("A", "SP"), Vehicle("A")}).size(), 2u);
}

// A further deadline that falls due is told on the day, though the
// TÜV/HU's are the ones told.
TEST(ReminderKeys, NewlyDueSpIsToldBesideTheSameTuev)
{
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    // Three rows and four columns: the TÜV/HU date and one further column, whose header the other
    // tests show counted as the kind SP.
    const std::string header = "3\r\n4\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\"\r\n";
    const auto keysOf = [&](const std::string& lines) {
        test::WriteBytes(path, header + lines);
        // Each reading must come without error, or the keys compared below would not reflect the
        // register.
        const ReminderCheck check = CheckForReminder(path, kDecember2026);
        EXPECT_EQ(check.error, "");
        return ReminderKeys(check.vehicles, kDecember2026);
    };
    const CalendarDay today{2026, 12, 17};
    const ReminderRecord told{today, keysOf("A,a,2026/12,\" \"\r\nB,b,2027/03,2027/01\r\n")};
    // The same register on the same day brings nothing new.
    EXPECT_FALSE(ShouldTell(told, keysOf("A,a,2026/12,\" \"\r\nB,b,2027/03,2027/01\r\n"), today));
    // B's SP moves to 2026/12 and falls due; its new key is told though A's TÜV/HU key is
    // unchanged.
    EXPECT_TRUE(ShouldTell(told, keysOf("A,a,2026/12,\" \"\r\nB,b,2027/03,2026/12\r\n"), today));
    // A's SP at 2026/11 brings a key the record lacks, so it is told as well.
    EXPECT_TRUE(ShouldTell(told, keysOf("A,a,2026/12,2026/11\r\nB,b,2027/03,2027/01\r\n"), today));
    // Told with its SP, the same register is not told again that week.
    const ReminderRecord toldWithSp{today, keysOf("A,a,2026/12,\" \"\r\nB,b,2027/03,2026/12\r\n")};
    // Three days after the record, with the same keys, the week has not passed and nothing is
    // told.
    EXPECT_FALSE(ShouldTell(toldWithSp, keysOf("A,a,2026/12,\" \"\r\nB,b,2027/03,2026/12\r\n"), {2026, 12, 20}));
}

// toldOn and told rebuild the record as written that day. Its keys use toldOn's month, so vehicles
// overdue in November carry other keys in December.
struct TellCase {
    const char* name;
    std::optional<CalendarDay> toldOn;      // nothing: no record
    std::vector<DueVehicle> told;           // checked on `toldOn`'s month
    CalendarDay today;
    std::vector<DueVehicle> now;
    bool tell;
};

class Tell : public testing::TestWithParam<TellCase> {};

TEST_P(Tell, SameVehiclesOnceAWeekChangedOnesAtOnce)
{
    const TellCase& c = GetParam();
    std::optional<ReminderRecord> record;
    if (c.toldOn)
        record = ReminderRecord{*c.toldOn, ReminderKeys(c.told, c.toldOn->Month())};
    // Tells where there is no record, or the clock stands before the record's day, or seven or
    // more days have passed. It also tells where the keys now listed, duplicates counted, are not
    // all in the record. Fewer keys than recorded is nothing new.
    EXPECT_EQ(ShouldTell(record, ReminderKeys(c.now, c.today.Month()), c.today), c.tell);
}

const std::vector<DueVehicle> kAB{Vehicle("A"), Vehicle("B")};
const std::vector<DueVehicle> kOverdue{Vehicle("A", "2026/11"), Vehicle("B", "2026/11")};

// Worked days: told on 1 December, the 7th is six days on and quiet, while the 8th is seven days
// on and told. 30 November to 1 December is one day, but the month inside every key has changed.
INSTANTIATE_TEST_SUITE_P(
    Days, Tell,
    testing::Values(
        TellCase{"NoRecord", std::nullopt, {}, {2026, 12, 17}, kAB, true},
        TellCase{"SameDay", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 17}, kAB, false},
        TellCase{"NextDay", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 18}, kAB, false},
        TellCase{"SixDaysLater", CalendarDay{2026, 12, 1}, kAB, {2026, 12, 7}, kAB, false},
        TellCase{"AWeekLater", CalendarDay{2026, 12, 1}, kAB, {2026, 12, 8}, kAB, true},
        TellCase{"AMonthLater", CalendarDay{2026, 11, 3}, kOverdue, {2026, 12, 3}, kOverdue, true},
        // Overdue vehicles that stay overdue are told anew in a new month.
        TellCase{"NewMonthNextDay", CalendarDay{2026, 11, 30}, kOverdue, {2026, 12, 1}, kOverdue, true},
        TellCase{"ClockSetBack", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 16}, kAB, true},
        TellCase{"NewlyDueSameDay", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 17},
                 {Vehicle("A"), Vehicle("B"), Vehicle("C")}, true},
        TellCase{"OtherDueDate", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 17},
                 {Vehicle("A"), Vehicle("B", "2026/10")}, true},
        TellCase{"SecondEqualVehicle", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 18},
                 {Vehicle("A"), Vehicle("A"), Vehicle("B")}, true},
        // A vehicle inspected since is nothing new.
        TellCase{"FewerVehicles", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 18}, {Vehicle("B")}, false},
        TellCase{"DescriptionChanged", CalendarDay{2026, 12, 17}, kAB, {2026, 12, 18},
                 {Vehicle("A", "2026/12", "Bus"), Vehicle("B")}, false}),
    [](const testing::TestParamInfo<TellCase>& p) { return std::string(p.param.name); });

struct PathCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::string folder;
};

class RecordPath : public testing::TestWithParam<PathCase> {};

// XDG_STATE_HOME is used only when absolute, with trailing slashes dropped. Empty or relative
// values fall back to HOME's .local/state. The name after the folder is one path segment starting
// with Erinnerung-.
TEST_P(RecordPath, LiesInTheStateFolderOfTheXdgRules)
{
    const std::string path = ReminderRecordPath("/home/anna/.local/share/Wagenuhr/Fahrzeuge.dat",
                                                test::EnvironmentOf(GetParam().env));
    const std::string folder = GetParam().folder + "/Wagenuhr/";
    ASSERT_TRUE(path.starts_with(folder)) << path;
    const std::string name = path.substr(folder.size());
    EXPECT_TRUE(name.starts_with("Erinnerung-")) << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RecordPath,
    testing::Values(PathCase{"Unset", {{"HOME", "/home/anna"}}, "/home/anna/.local/state"},
                    PathCase{"Set", {{"HOME", "/home/anna"}, {"XDG_STATE_HOME", "/zustand"}}, "/zustand"},
                    PathCase{"SetWithSlash", {{"HOME", "/home/anna"}, {"XDG_STATE_HOME", "/zustand//"}}, "/zustand"},
                    PathCase{"Empty", {{"HOME", "/home/anna"}, {"XDG_STATE_HOME", ""}}, "/home/anna/.local/state"},
                    PathCase{"Relative", {{"HOME", "/home/anna"}, {"XDG_STATE_HOME", "zustand"}},
                             "/home/anna/.local/state"}),
    [](const testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

// The record's name follows the register's path: the same path gives the same record, two
// different registers two different ones.
TEST(RecordPath, EachRegisterHasItsOwn)
{
    const Environment env = test::EnvironmentOf({{"HOME", "/home/anna"}});
    EXPECT_EQ(ReminderRecordPath("/a/Fahrzeuge.dat", env), ReminderRecordPath("/a/Fahrzeuge.dat", env));
    EXPECT_NE(ReminderRecordPath("/a/Fahrzeuge.dat", env), ReminderRecordPath("/b/Fahrzeuge.dat", env));
}

TEST(RecordFile, ReadsBackWhatWasWrittenAndMakesItsFolder)
{
    test::TempDir dir;
    const std::string folder = dir.File("state/Wagenuhr");
    const std::string path = folder + "/Erinnerung-1";
    // A record holding duplicate keys reads back unchanged.
    const ReminderRecord record{{2026, 12, 17}, ReminderKeys({Vehicle("A"), Vehicle("A"), Vehicle("B")}, kDecember2026)};
    WriteReminderRecord(path, record);
    EXPECT_EQ(ReadReminderRecord(path), record);
    // Writing makes the missing folders, and the Wagenuhr folder grants nothing to group or
    // others.
    EXPECT_EQ(test::ModeOf(folder) & 077, 0u);
    // Replaced whole, with nothing left beside it.
    const ReminderRecord next{{2027, 1, 2}, {}};
    // The second write replaces the first whole and leaves no other file beside it in the folder.
    WriteReminderRecord(path, next);
    EXPECT_EQ(ReadReminderRecord(path), next);
    EXPECT_EQ(test::ListDir(folder), "Erinnerung-1\n");
}

TEST(RecordFile, FolderThatCannotBeMadeIsAnErrorNamingTheRecord)
{
    test::TempDir dir;
    test::WriteBytes(dir.File("state"), "a file in the way");
    const std::string path = dir.File("state/Wagenuhr/Erinnerung-1");
    try {
        // A plain file where a folder is needed makes the write raise EFCreateError naming the
        // record's path. The file in the way keeps its content.
        WriteReminderRecord(path, ReminderRecord{{2026, 12, 17}, {}});
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    EXPECT_EQ(test::ReadBytes(dir.File("state")), "a file in the way");
}

struct CorruptCase {
    const char* name;
    std::string content;
};

class DamagedRecord : public testing::TestWithParam<CorruptCase> {};

TEST_P(DamagedRecord, MeansTell)
{
    test::TempDir dir;
    const std::string path = dir.File("Erinnerung-1");
    test::WriteBytes(path, GetParam().content);
    const std::optional<ReminderRecord> record = ReadReminderRecord(path);
    EXPECT_EQ(record, std::nullopt);
    // Damaged content reads as no record, and no record means tell, so a broken file leads to a
    // reminder rather than to silence.
    EXPECT_TRUE(ShouldTell(record, ReminderKeys({Vehicle("A")}, kDecember2026), {2026, 12, 17}));
}

// A valid key around which the damaged contents are built.
const std::string kKey = ReminderKeys({Vehicle("A")}, kDecember2026).front();

// The accepted form is a header line "Wagenuhr-Erinnerung 1", then a day as YYYY-MM-DD that
// exists, then 16-digit lowercase hexadecimal keys, one per line. Any departure below makes the
// record unreadable. The explicit length 36 keeps the NUL and what follows it: 23 bytes of header,
// 7 of the day, the NUL and 5 more.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedRecord,
    testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"HeaderOnly", "Wagenuhr-Erinnerung 1\r\n"},
                    CorruptCase{"OtherVersion", "Wagenuhr-Erinnerung 2\r\n2026-12-17\r\n" + kKey + "\r\n"},
                    CorruptCase{"NoHeader", "2026-12-17\r\n" + kKey + "\r\n"},
                    CorruptCase{"DayWithoutDashes", "Wagenuhr-Erinnerung 1\r\n20261217\r\n"},
                    CorruptCase{"MonthThirteen", "Wagenuhr-Erinnerung 1\r\n2026-13-01\r\n"},
                    CorruptCase{"DayZero", "Wagenuhr-Erinnerung 1\r\n2026-12-00\r\n"},
                    CorruptCase{"NoSuchDay", "Wagenuhr-Erinnerung 1\r\n2026-02-29\r\n"},
                    CorruptCase{"SignInDay", "Wagenuhr-Erinnerung 1\r\n2026-+1-17\r\n"},
                    CorruptCase{"KeyCutShort", "Wagenuhr-Erinnerung 1\r\n2026-12-17\r\n" + kKey.substr(1) + "\r\n"},
                    CorruptCase{"KeyInCapitals", "Wagenuhr-Erinnerung 1\r\n2026-12-17\r\nABCDEF0123456789\r\n"},
                    CorruptCase{"EmptyLineAmongKeys", "Wagenuhr-Erinnerung 1\r\n2026-12-17\r\n\r\n" + kKey + "\r\n"},
                    CorruptCase{"CutByANul", std::string("Wagenuhr-Erinnerung 1\r\n2026-12\0-17\r\n", 36)}),
    [](const testing::TestParamInfo<CorruptCase>& p) { return std::string(p.param.name); });

TEST(RecordFile, MissingOrNoFileMeansTell)
{
    test::TempDir dir;
    // Neither a missing file nor a directory at the path is read as a record.
    EXPECT_EQ(ReadReminderRecord(dir.File("Erinnerung-1")), std::nullopt);
    std::filesystem::create_directory(dir.File("Erinnerung-2"));
    EXPECT_EQ(ReadReminderRecord(dir.File("Erinnerung-2")), std::nullopt);
}

TEST(RecordFile, KeysInAnyOrderAndAnyLineEndAreRead)
{
    test::TempDir dir;
    const std::string path = dir.File("Erinnerung-1");
    const auto keys = ReminderKeys({Vehicle("A"), Vehicle("B")}, kDecember2026);
    // The keys are written in reverse order, with LF alone as line end and no end on the last
    // line. They compare equal to the record holding ReminderKeys' order.
    test::WriteBytes(path, "Wagenuhr-Erinnerung 1\n2026-12-17\n" + keys[1] + "\n" + keys[0]);
    EXPECT_EQ(ReadReminderRecord(path), (ReminderRecord{{2026, 12, 17}, keys}));
}

// A month of daily checks of one register, the record kept on disk between
// them as the program keeps it.
TEST(RecordFile, AMonthOfDailyChecks)
{
    test::TempDir dir;
    const std::string path = dir.File("state/Wagenuhr/Erinnerung-1");
    // Follows the program's step: tell only where ShouldTell says so, and write the new record
    // only after telling. A quiet day therefore leaves the older record and its day in place.
    auto check = [&](CalendarDay today, const std::vector<DueVehicle>& due) {
        const auto keys = ReminderKeys(due, today.Month());
        if (!ShouldTell(ReadReminderRecord(path), keys, today))
            return false;
        WriteReminderRecord(path, ReminderRecord{today, keys});
        return true;
    };
    const std::vector<DueVehicle> ab{Vehicle("A"), Vehicle("B")};
    const std::vector<DueVehicle> abc{Vehicle("A"), Vehicle("B"), Vehicle("C")};
    EXPECT_TRUE(check({2026, 12, 1}, ab));
    EXPECT_FALSE(check({2026, 12, 1}, ab));
    EXPECT_FALSE(check({2026, 12, 2}, ab));
    // C is new on the 3rd, so it is told and the record's day becomes the 3rd. The 9th is six days
    // on and quiet; the 10th is seven and told.
    EXPECT_TRUE(check({2026, 12, 3}, abc));
    EXPECT_FALSE(check({2026, 12, 4}, abc));
    EXPECT_FALSE(check({2026, 12, 9}, abc));
    EXPECT_TRUE(check({2026, 12, 10}, abc));
    // Only C remains; fewer keys than recorded is quiet.
    EXPECT_FALSE(check({2026, 12, 11}, {Vehicle("C")}));
    // Entered again as they were, they are nothing new.
    EXPECT_FALSE(check({2026, 12, 12}, ab));
    // January puts a new month into every key, so A and B are told again.
    EXPECT_TRUE(check({2027, 1, 1}, ab));
}

}  // namespace
}  // namespace wagenuhr
