// The register as the window starts with it, read on the window's thread or
// ahead on a thread of its own: both must come to the same table, the same
// content and the same error.
#include "register/register_start.h"

#include "register/due_check.h"
#include "register/row_urgency.h"

#include "../support/temp_dir.h"
#include "table_util.h"

#include <exception>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace wagenuhr {
namespace {

constexpr YearMonth kToday{2015, 3};

// What the window shows of a table at its start.
struct Counts {
    int due = 0;
    std::string dueError;  // "" when the due check raised nothing
    DeadlineCounts deadlines;
    int overdueVehicles = 0;
    int overdueRows = 0;

    friend bool operator==(const Counts&, const Counts&) = default;
};

std::string What(const std::exception_ptr& error)
{
    if (!error)
        return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The counts as the window makes them, one function after the other.
Counts CountedByTheWindow(const VehicleTable& table)
{
    Counts counts;
    try {
        CountDueVehicles(table, counts.due, kToday);
    } catch (const std::exception& error) {
        counts.dueError = error.what();
    }
    counts.deadlines = CountDeadlines(table, kToday);
    counts.overdueVehicles = CountOverdueVehicles(table, kToday);
    counts.overdueRows = CountOverdueRows(table, table.ColCount(), kToday);
    return counts;
}

Counts CountedAhead(const StartCounts& counts)
{
    return {counts.due, What(counts.dueError), counts.deadlines, counts.overdueVehicles, counts.overdueRows};
}

// What one reading came to.
struct Outcome {
    test::Rows cells;
    DataFileContent content;
    std::string error;  // "" when there was none
    Counts counts;
};

std::string Register(const std::string& dataLines, int rows)
{
    return std::to_string(rows) + "\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n" + dataLines;
}

// Vehicles out of due-date order, enough of them that the sort has real
// work to do.
std::string LongUnsortedRegister(int vehicles)
{
    std::string lines;
    for (int i = 0; i < vehicles; ++i) {
        const int year = 2000 + (i * 7919) % 30;
        const int month = 1 + (i * 31) % 12;
        lines += "K-" + std::to_string(i) + ",Wagen " + std::to_string(i % 97) + "," + std::to_string(year) + "/" +
                 (month < 10 ? "0" : "") + std::to_string(month) + "\r\n";
    }
    return Register(lines, vehicles + 1);
}

struct StartCase {
    const char* name;
    std::optional<std::string> content;  // nothing: no file yet
};

class ReadAhead : public testing::TestWithParam<StartCase> {
protected:
    // A folder with the case's register in it; its path to the file.
    std::string Prepare(const test::TempDir& dir) const
    {
        const std::string path = dir.File("Fahrzeuge.dat");
        if (GetParam().content)
            test::WriteBytes(path, *GetParam().content);
        return path;
    }
};

TEST_P(ReadAhead, ComesToWhatTheWindowsOwnReadingComesTo)
{
    test::TempDir ownDir;
    const std::string ownPath = Prepare(ownDir);
    Outcome own;
    {
        VehicleTable table;
        try {
            ReadRegisterForWindow(table, ownPath, &own.content);
        } catch (const std::exception& error) {
            own.error = error.what();
        }
        own.cells = test::Cells(table);
        own.counts = CountedByTheWindow(table);
    }

    test::TempDir aheadDir;
    const std::string aheadPath = Prepare(aheadDir);
    Outcome ahead;
    {
        RegisterReadAhead readAhead(aheadPath, kToday);
        EXPECT_EQ(readAhead.Path(), aheadPath);
        VehicleTable table;
        std::optional<StartCounts> counts;
        try {
            readAhead.Take(table, ahead.content, counts);
        } catch (const std::exception& error) {
            ahead.error = error.what();
        }
        ahead.cells = test::Cells(table);
        // Counted of the table handed over, also after an error.
        EXPECT_TRUE(counts.has_value());
        if (counts) {
            ahead.counts = CountedAhead(*counts);
            EXPECT_EQ(counts->colCount, table.ColCount());
        }
    }

    EXPECT_EQ(ahead.cells, own.cells);
    EXPECT_EQ(ahead.error, own.error);
    EXPECT_EQ(ahead.counts, own.counts);
    EXPECT_EQ(ahead.content, own.content);
    // Both contents are the file as it stands, the default register where
    // there was none.
    EXPECT_EQ(ahead.content, ReadDataFileContent(aheadPath));
    EXPECT_EQ(test::ReadBytes(aheadPath), test::ReadBytes(ownPath));
}

INSTANTIATE_TEST_SUITE_P(
    Registers, ReadAhead,
    testing::Values(StartCase{"NoFileYet", std::nullopt},
                    StartCase{"Unsorted", Register("A,a,2015/03\r\nB,b,2014/11\r\nC,c,2014/02\r\n", 4)},
                    StartCase{"Long", LongUnsortedRegister(40000)},
                    StartCase{"RowCountNoInteger", std::string("zwei\r\n3\r\n")},
                    StartCase{"DueAndOverdueWithKinds",
                              std::string("4\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,SP (6 Monate),UVV\r\n"
                                          "A,a,2015/03,2015/01, \r\nB,b,2016/01,2015/03,2014/12\r\n"
                                          "C,c,2014/02, ,2015/03\r\n")},
                    StartCase{"UnreadableDueDateAfterDueOnes",
                              Register("A,a,2015/03\r\nB,b,2015/03\r\nC,c,20x5/03\r\nD,d,2014/01\r\n", 5)},
                    StartCase{"RowsMissing", Register("A,a,2015/03\r\nB,b,2014/11\r\n", 6)}),
    [](const testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST(RegisterReadAhead, NeverTakenIsWaitedFor)
{
    // The window may never be made (the program ends first): the reading
    // still finishes before the read-ahead goes, and writes the default
    // register where there was none.
    test::TempDir dir;
    const std::string path = dir.File("Fahrzeuge.dat");
    {
        RegisterReadAhead readAhead(path, kToday);
    }
    EXPECT_EQ(test::ReadBytes(path),
              "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n");
}

}  // namespace
}  // namespace wagenuhr
