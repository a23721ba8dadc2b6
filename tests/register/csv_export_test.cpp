// The table export: its bytes, the due dates, the formula guard and the
// limit of rows.
#include "register/csv_export.h"

#include "platform/errors.h"

#include "../support/temp_dir.h"
#include "table_util.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using namespace test;

// The register's three standard column headers, placed by Register above each test's vehicle rows.
const std::vector<std::string> kHeader = {"Kennzeichen", "Fahrzeug", "T\xDCV/HU"};

// Takes the rows by value, so putting the header in front never changes the caller's list; the
// result's row 0 is the header and the vehicles follow from row 1 in the given order.
VehicleTable Register(Rows rows)
{
    rows.insert(rows.begin(), kHeader);
    return MakeTable(rows);
}

// Collects every piece that WriteTable hands to the sink, in the order given, into one string.
// maxRows defaults to the export's own limit. counts, when not null, receives the TableExport that
// WriteTable returns.
std::string Written(const VehicleTable& table, std::int64_t maxRows = kMaxExportRows, TableExport* counts = nullptr)
{
    std::string bytes;
    // WriteTable streams its output through the callback and returns no text itself, so the bytes
    // exist only as the appends made here.
    const TableExport made = WriteTable(table, [&](std::string_view piece) { bytes.append(piece); }, maxRows);
    // counts is optional: tests that check only the bytes pass nothing.
    if (counts)
        *counts = made;
    return bytes;
}

// The expected bytes show the rules: the UTF-8 byte order mark first, ';' between cells, CR LF
// after every row including the last, and the register's single-byte text in UTF-8 ("\xDC" becomes
// "\xC3\x9C"). Only a cell holding ';' or '"' is quoted, with each inner quote doubled. A due date
// in the register's form is turned around ("2015/11" to "11/2015"), while "2027/13" is kept as it
// stands. Cells starting with '=', '-' or '@' get a leading apostrophe. " " stays a blank and ""
// stays empty.
TEST(TableExport, WritesBomSemicolonsCrLfAndQuotesWhereNeeded)
{
    const VehicleTable table = Register({
        {"AB-CD 123", "Auto Mustermann", "2015/11"},
        {"B-\xC4 9", "Kombi; gro\xDF", "2027/03"},
        {"K 1", "Er sagt \"hallo\"", "2027/13"},
        {"=1+2", "-Sonder", "@x"},
        {"M 2", " ", ""},
    });
    EXPECT_EQ(Written(table), "\xEF\xBB\xBF"
                              "Kennzeichen;Fahrzeug;T\xC3\x9CV/HU\r\n"
                              "AB-CD 123;Auto Mustermann;11/2015\r\n"
                              "B-\xC3\x84 9;\"Kombi; gro\xC3\x9F\";03/2027\r\n"
                              "K 1;\"Er sagt \"\"hallo\"\"\";2027/13\r\n"
                              "'=1+2;'-Sonder;'@x\r\n"
                              "M 2; ;\r\n");
}

// A CR or LF in a cell forces quotes. "\rz" is guarded as well, and the apostrophe sits inside the
// quotes. Equal rows are each written in grid order, so the export neither sorts nor drops
// duplicates.
TEST(TableExport, QuotesLineBreaksAndKeepsTheGridsOrderWithEqualRows)
{
    VehicleTable table = Register({{"A", "x\r\ny", "2020/01"}, {"A", "x\r\ny", "2020/01"}, {"C", "\rz", "2021/02"}});
    EXPECT_EQ(Written(table), "\xEF\xBB\xBFKennzeichen;Fahrzeug;T\xC3\x9CV/HU\r\n"
                              "A;\"x\r\ny\";01/2020\r\n"
                              "A;\"x\r\ny\";01/2020\r\n"
                              "C;\"'\rz\";02/2021\r\n");
}

// Every further kind is a column of its own, headed by its name, and by its
// interval too where the name alone would not say it; its due months are
// written as the TÜV/HU's, an unreadable one as it stands, a blank one empty.
TEST(TableExport, WritesEveryKindHeadedByItsNameWithItsDueMonths)
{
    // Built with MakeTable rather than Register because these rows are seven columns wide. "SP (6
    // Monate)" is written as "SP", and "=UVV" as "'=UVV (12 Monate)": the suffix is added first,
    // then the cell is guarded. Note that the TÜV/HU column keeps its " ", but the further kind's
    // " " becomes empty.
    const VehicleTable table = MakeTable({
        {"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)", "Feuerl\xF6scher (24 Monate)", "Leasing; alt",
         "=UVV"},
        {"B-SP 1", "Lkw", "2027/03", "2026/12", " ", "2031/01", ""},
        {"M 2", "Bus", " ", "13/2026", "2028/02", "-", "2027/05"},
    });
    EXPECT_EQ(Written(table), "\xEF\xBB\xBF"
                              "Kennzeichen;Fahrzeug;T\xC3\x9CV/HU;SP;Feuerl\xC3\xB6scher;\"Leasing; alt (12 Monate)\";'=UVV (12 Monate)\r\n"
                              "B-SP 1;Lkw;03/2027;12/2026;;01/2031;\r\n"
                              "M 2;Bus; ;13/2026;02/2028;'-;05/2027\r\n");
}

// With maxRows 2 only the header and the first two vehicles are written. The header does not count
// toward the limit. vehicles counts the rows written and skipped counts the rest (4 - 2 = 2).
TEST(TableExport, StopsAtTheLimitAndCountsTheRest)
{
    const VehicleTable table = Register({{"A", "a", "2020/01"}, {"B", "b", "2020/02"}, {"B", "b", "2020/02"},
                                         {"B", "b", "2020/02"}});
    TableExport counts;
    EXPECT_EQ(Written(table, 2, &counts),
              "\xEF\xBB\xBFKennzeichen;Fahrzeug;T\xC3\x9CV/HU\r\nA;a;01/2020\r\nB;b;02/2020\r\n");
    EXPECT_EQ(counts.vehicles, 2);
    EXPECT_EQ(counts.skipped, 2);
}

// One register text and what ExportedDueDate must give for it. name becomes the test's name
// suffix.
struct DueCase {
    const char* name;
    std::string text;
    std::string exported;
};

class ExportedDueDateTest : public ::testing::TestWithParam<DueCase> {};

// Only four digits, '/' and a month from 01 to 12 are turned around ("1999/12" gives "12/1999").
// Month 13, month 00, a short year, a one-digit month, a dash, empty, blank and words all come
// back unchanged.
TEST_P(ExportedDueDateTest, WritesTheMonthFirstOnlyForTheRegistersOwnForm)
{
    EXPECT_EQ(ExportedDueDate(GetParam().text), GetParam().exported);
}

// The naming lambda makes each case's name the test's suffix, so googletest needs every name to be
// unique and to use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ExportedDueDateTest,
                         ::testing::Values(DueCase{"Own", "2027/03", "03/2027"},
                                           DueCase{"December", "1999/12", "12/1999"},
                                           DueCase{"MonthThirteen", "2027/13", "2027/13"},
                                           DueCase{"MonthZero", "2027/00", "2027/00"},
                                           DueCase{"ShortYear", "  27/03", "  27/03"},
                                           DueCase{"OneDigitMonth", "2027/3", "2027/3"},
                                           DueCase{"Dash", "2027-03", "2027-03"},
                                           DueCase{"Empty", "", ""},
                                           DueCase{"Blank", " ", " "},
                                           DueCase{"Words", "bald", "bald"}),
                         [](const auto& p) { return std::string(p.param.name); });

// guarded says whether GuardedCell must put one apostrophe in front of cell.
struct GuardCase {
    const char* name;
    std::string cell;
    bool guarded;
};

class FormulaGuardTest : public ::testing::TestWithParam<GuardCase> {};

// Checks both directions. UnguardedCell applied to what GuardedCell wrote must return the original
// cell, so guarding and unguarding must be exact inverses on every case.
TEST_P(FormulaGuardTest, GuardsFormulaStartsAndTakesTheGuardOffExactly)
{
    const GuardCase& c = GetParam();
    const std::string written = GuardedCell(c.cell);
    EXPECT_EQ(written, c.guarded ? "'" + c.cell : c.cell);
    EXPECT_EQ(UnguardedCell(written), c.cell);
}

// A cell is guarded when its first character after any leading apostrophes is '=', '+', '-', '@',
// Tab or CR: "'=x" becomes "''=x", and unguarding removes exactly one apostrophe again.
// Apostrophes alone or before an ordinary character, " =x", and '=' later in the text are left
// alone, so UnguardedCell must keep "'Otto" whole.
INSTANTIATE_TEST_SUITE_P(Cells, FormulaGuardTest,
                         ::testing::Values(GuardCase{"Equals", "=SUMME(A1)", true}, GuardCase{"Plus", "+49 170", true},
                                           GuardCase{"Minus", "-1", true}, GuardCase{"At", "@cmd", true},
                                           GuardCase{"Tab", "\tx", true}, GuardCase{"Cr", "\rx", true},
                                           GuardCase{"ApostropheThenEquals", "'=x", true},
                                           GuardCase{"TwoApostrophesThenMinus", "''-x", true},
                                           GuardCase{"Apostrophe", "'Otto", false},
                                           GuardCase{"ApostropheOnly", "'", false},
                                           GuardCase{"Apostrophes", "''", false},
                                           GuardCase{"EqualsInside", "A=B", false},
                                           GuardCase{"LeadingBlank", " =x", false}, GuardCase{"Empty", "", false},
                                           GuardCase{"Plate", "AB-CD 123", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The old file's bytes are gone: the file holds exactly what WriteTable produces. The directory
// listing shows no second file beside it. A path into a directory that does not exist throws
// EFCreateError, naming the path and the system's error text.
TEST(TableExport, ReplacesTheFileWholeAndReportsAFileThatCannotBeMade)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.csv");
    // Old content is put in place first, so the test can show that the export replaces it.
    WriteBytes(path, "alt");
    const VehicleTable table = Register({{"A", "a", "2020/01"}});
    const TableExport counts = ExportTable(table, path);
    EXPECT_EQ(counts.vehicles, 1);
    EXPECT_EQ(ReadBytes(path), Written(table));
    // ListDir ends each name with a newline, so this is exactly one entry.
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.csv\n");

    const std::string missing = dir.File("fehlt/Fahrzeuge.csv");
    try {
        ExportTable(table, missing);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        // The message quotes the full path and ends with the system's text for the missing
        // directory.
        EXPECT_EQ(std::string(e.what()), "Datei \"" + missing + "\" kann nicht erstellt werden. No such file or directory");
    }
}

}  // namespace
}  // namespace wagenuhr
