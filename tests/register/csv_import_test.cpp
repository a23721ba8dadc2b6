// The table import: files as spreadsheets and other programs write them,
// with the rows they give and the lines they leave out; the files it
// refuses; and the way back from the export.
#include "register/csv_import.h"

#include "register/csv_export.h"

#include "../support/temp_dir.h"
#include "table_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace wagenuhr {
namespace {

using namespace test;

// Today for the import: places the two-digit years of the cases.
const YearMonth kToday{2026, 12};

// The register's standard headers, the same three as the export writes.
const std::vector<std::string> kHeader = {"Kennzeichen", "Fahrzeug", "T\xDCV/HU"};

// With no rows given, the result is a register holding only the header, so no imported plate can
// already be in it.
VehicleTable Register(Rows rows = {})
{
    rows.insert(rows.begin(), kHeader);
    return MakeTable(rows);
}

// Keeps the first three cells of each imported row (plate, vehicle, due date) so that a result
// compares directly with a Rows literal.
Rows RowsOf(const TableImport& import)
{
    Rows rows;
    for (const ImportedRow& row : import.rows)
        rows.push_back({row[0], row[1], row[2]});
    return rows;
}

// WAGENUHR_TEST_DATA comes from the build. Fixture files live in its tables subdirectory.
std::string Fixture(const std::string& name)
{
    return std::string(WAGENUHR_TEST_DATA) + "/tables/" + name;
}

// The bytes of a literal that holds NULs, without its closing NUL.
template <std::size_t N>
std::string Bytes(const char (&literal)[N])
{
    // N includes the literal's closing NUL, and a string built from a plain pointer would stop at
    // the first embedded NUL. So the length is passed explicitly: Bytes("a\0b") gives three bytes.
    return std::string(literal, N - 1);
}

// One import case: the file's bytes, the rows expected, the reasons for the lines left out, and
// the rows the register already holds (none by default).
struct ImportCase {
    const char* name;
    std::string bytes;
    Rows rows;                         // Windows-1252
    std::vector<std::string> reasons;  // UTF-8
    Rows inRegister = {};
};

class TableImportTest : public ::testing::TestWithParam<ImportCase> {};

// kToday fixes the century of two-digit years. leftOut must equal the number of reasons, because
// no case here has more reasons than are kept.
TEST_P(TableImportTest, GivesTheRowsAndTheReasons)
{
    const ImportCase& c = GetParam();
    const TableImport import = ReadTableImport(c.bytes, Register(c.inRegister), "t.csv", kToday);
    EXPECT_EQ(RowsOf(import), c.rows);
    EXPECT_EQ(import.reasons, c.reasons);
    EXPECT_EQ(import.leftOut, static_cast<std::int64_t>(c.reasons.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TableImportTest,
    ::testing::Values(
        ImportCase{"OurOwnExport",
                   "\xEF\xBB\xBFKennzeichen;Fahrzeug;T\xC3\x9CV/HU\r\nA-1;\"Kombi; gro\xC3\x9F\";03/2027\r\n",
                   {{"A-1", "Kombi; gro\xDF", "2027/03"}},
                   {}},
        ImportCase{"CommasQuotesAndALineBreakInAField",
                   "Kennzeichen,Fahrzeug,HU\n\"B-2\",\"Bus, lang\nmit \"\"Dach\"\"\",2027-04\nC-3,Pkw,4.2027\n",
                   {{"B-2", "Bus, lang mit \"Dach\"", "2027/04"}, {"C-3", "Pkw", "2027/04"}},
                   {}},
        ImportCase{"TabsAndWindows1252",
                   "Kfz-Kennzeichen\tBezeichnung\tN\xE4" "chste HU\r\nM-\xC4 5\tTransporter\t15.03.2028\r\n",
                   {{"M-\xC4 5", "Transporter", "2028/03"}},
                   {}},
        ImportCase{"ColumnsInAnotherOrder",
                   "T\xC3\x9CV;Amtliches Kennzeichen;Beschreibung\n2027/05;C-3;Bus\n",
                   {{"C-3", "Bus", "2027/05"}},
                   {}},
        ImportCase{"UmlautsAsUsersWriteThem",
                   "KENNZEICHEN;fahrzeug;Faelligkeit\nA;a;01/2030\n",
                   {{"A", "a", "2030/01"}},
                   {}},
        ImportCase{"TuvWithoutUmlautAndMoreColumns",
                   "Nr;Kennzeichen;Hubraum;Tuv;Fahrzeug\n1;A;1400;02/2030;Golf\n",
                   {{"A", "Golf", "2030/02"}},
                   {}},
        ImportCase{"NoHeaderTakesTheFirstThreeColumns",
                   "D-4;Lkw;5/2029;extra\r\nE-5;Pkw;2029-05;extra\r\n",
                   {{"D-4", "Lkw", "2029/05"}, {"E-5", "Pkw", "2029/05"}},
                   {}},
        ImportCase{"FirstVehicleWithAHeaderWord",
                   "A-1;Fahrzeug des Chefs;03/2027\nB-2;T\xC3\x9CV neu;04/2027\n",
                   {{"A-1", "Fahrzeug des Chefs", "2027/03"}, {"B-2", "T\xDCV neu", "2027/04"}},
                   {}},
        ImportCase{"SeparatorNamedOnTheFirstLine",
                   "sep=,\r\nKennzeichen,Fahrzeug,HU\r\nA;1,x;y,03/2027\r\n,z,03/2027\r\n",
                   {{"A;1", "x;y", "2027/03"}},
                   {"Zeile 4: kein Kennzeichen"}},
        ImportCase{"HeaderWithoutDueColumn",
                   "Kennzeichen;Modell;Stand\nA;Golf;03/2027\n",
                   {{"A", "Golf", "2027/03"}},
                   {}},
        ImportCase{"BlankLinesAndLoneCr",
                   "\r\nKennzeichen;Fahrzeug;HU\r\r;;\r A ; Golf ; 03/2027 \r",
                   {{"A", " Golf ", "2027/03"}},
                   {}},
        ImportCase{"FormulaGuardComesOff",
                   "Kennzeichen;Fahrzeug;HU\n'=SUMME(A1);'+x;03/2027\n'Otto;''-y;04/2027\n",
                   {{"=SUMME(A1)", "+x", "2027/03"}, {"'OTTO", "'-y", "2027/04"}},
                   {}},
        ImportCase{"LinesLeftOutWithTheirReasons",
                   "Kennzeichen;Fahrzeug;T\xC3\x9CV/HU\n"
                   "A-1;\"zwei\nZeilen\";13/2027\n"
                   ";Auto;03/2027\n"
                   "AB-CD 123;Auto;03/2027\n"
                   "X;Y;03/27\n"
                   "Z-1;Auto \xC5\x81;03/2027\n"
                   "Z-2;Auto;\n"
                   "Z-3;Auto;31.04.2027\n"
                   "Z-4;Auto;2027-02\n"
                   "Z-4;Auto;2027-03\n",
                   {{"X", "Y", "2027/03"}, {"Z-4", "Auto", "2027/02"}},
                   {"Zeile 2: F\xC3\xA4lligkeit \xE2\x80\x9E" "13/2027\xE2\x80\x9C nicht lesbar",
                    "Zeile 4: kein Kennzeichen", "Zeile 5: AB-CD 123 steht schon in der Liste",
                    "Zeile 7: Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141) kann Fahrzeuge.dat nicht speichern",
                    "Zeile 8: keine F\xC3\xA4lligkeit",
                    "Zeile 9: F\xC3\xA4lligkeit \xE2\x80\x9E" "31.04.2027\xE2\x80\x9C nicht lesbar",
                    "Zeile 11: wie Zeile 10"},
                   {{"AB-CD 123", "Auto Mustermann", "2015/11"}}},
        // LibreOffice saving with an encoding that lacks „ and “ puts
        // control characters in their place.
        ImportCase{"ControlCharacters",
                   "A;\x1E" "Werkstatt\x1C;03/2027\nB\x7F;x;03/2027\nC;\x81;03/2027\nD;Tab\tin;03/2027\n",
                   {{"D", "Tab\tin", "2027/03"}},
                   {"Zeile 1: Steuerzeichen U+001E im Eintrag", "Zeile 2: Steuerzeichen U+007F im Eintrag",
                    "Zeile 3: Steuerzeichen U+0081 im Eintrag"}},
        ImportCase{"PlateInTheRegisterWithBlanks",
                   "A 1;x;03/2027\nB;y;03/2027\n",
                   {{"B", "y", "2027/03"}},
                   {"Zeile 1: A 1 steht schon in der Liste"},
                   {{"A 1 ", "alt", "2020/01"}}},
        // One plate whatever its case and blanks; hyphens keep plates apart.
        ImportCase{"PlatesInAnyCaseAndBlanks",
                   "Kennzeichen;Fahrzeug;HU\n"
                   "x-du 1;a;03/2027\n"
                   "X-DU  1;b;03/2027\n"
                   " m-ab\t1 ;c;03/2027\n"
                   "MA-B 1;d;03/2027\n"
                   "k-l 7;e;03/2027\n"
                   "m-\xC3\xA4 9;f;03/2027\n",
                   {{"X-DU 1", "a", "2027/03"}, {"M-AB 1", "c", "2027/03"}, {"MA-B 1", "d", "2027/03"},
                    {"M-\xC4 9", "f", "2027/03"}},
                   {"Zeile 3: wie Zeile 2", "Zeile 6: K-L 7 steht schon in der Liste"},
                   {{"K-L  7", "alt", "2020/01"}}},
        ImportCase{"FirstRecordWithPlateWordsButNoDueDate",
                   "XY-1;Firmenfahrzeug;\nXY-2;Pkw;03/2027\n",
                   {{"XY-2", "Pkw", "2027/03"}},
                   {"Zeile 1: keine F\xC3\xA4lligkeit"}},
        ImportCase{"AmbiguousDateSaysWhy",
                   "Kennzeichen;Fahrzeug;HU\nA;x;03/04/2027\nB;y;3/15/2027\n",
                   {{"B", "y", "2027/03"}},
                   {"Zeile 2: F\xC3\xA4lligkeit \xE2\x80\x9E" "03/04/2027\xE2\x80\x9C nicht lesbar: Tag und Monat nicht zu "
                    "unterscheiden (3. April oder 4. M\xC3\xA4rz)"}},
        ImportCase{"DayNumberInTheDueColumn",
                   "Kennzeichen;Fahrzeug;HU\n46446;x;46446\nB;y;2027\n",
                   {{"46446", "x", "2027/02"}},
                   {"Zeile 3: F\xC3\xA4lligkeit \xE2\x80\x9E" "2027\xE2\x80\x9C nicht lesbar"}},
        // Each field in the encoding its bytes are in: one stray byte of
        // Windows-1252 garbles no umlaut of the other fields, and a field
        // that holds both is named, never stored garbled.
        ImportCase{"StrayWindows1252ByteInUtf8",
                   "Kennzeichen;Fahrzeug;HU\nA;M\xC3\xBCller;03/2027\nB;Gr\xFC\xDF" "e;03/2027\nC;M\xC3\xBCller \x84" "Chef;03/2027\n",
                   {{"A", "M\xFCller", "2027/03"}, {"B", "Gr\xFC\xDF" "e", "2027/03"}},
                   {"Zeile 4: Text teils in UTF-8, teils in Windows-1252 (bitte die Datei in einer Kodierung speichern)"}},
        ImportCase{"StrayByteAfterAByteOrderMark",
                   "\xEF\xBB\xBF" "A;\xE4;03/2027\nB;\xC3\xA4;03/2027\n",
                   {{"A", "\xE4", "2027/03"}, {"B", "\xE4", "2027/03"}},
                   {}},
        // Excel's "Unicode-Text": UTF-16 with a byte order mark, Tabs.
        ImportCase{"Utf16LittleEndian",
                   Bytes("\xFF\xFE" "K\0f\0z\0\t\0F\0z\0g\0\t\0H\0U\0\r\0\n\0" "A\0-\0\xC4\0\t\0\x41\x01\t\0" "3\0/\0" "2\0" "7\0\r\0\n\0"
                               "B\0\t\0\xAC\x20\t\0" "3\0/\0" "2\0" "7\0\r\0\n\0"),
                   {{"B", "\x80", "2027/03"}},
                   {"Zeile 2: Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141) kann Fahrzeuge.dat nicht speichern"}},
        ImportCase{"Utf16BigEndian",
                   Bytes("\xFE\xFF" "\0A\0\t\0\xE4\0\t\0" "0\0" "3\0/\0" "2\0" "7\0\n"),
                   {{"A", "\xE4", "2027/03"}},
                   {}},
        ImportCase{"LongTextIsCutInTheReason",
                   "A;x;" + std::string(50, '9') + "\nB;y;03/2027\n",
                   {{"B", "y", "2027/03"}},
                   {"Zeile 1: F\xC3\xA4lligkeit \xE2\x80\x9E" + std::string(40, '9') + "\xE2\x80\xA6\xE2\x80\x9C nicht lesbar"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The register already holds AB-CD 123, so a line in a fixture carrying that plate is left out as
// one already in the list. The expected rows stay in the register's single-byte encoding whatever
// the file's encoding.
TEST(TableImport, ReadsWhatExcelLibreOfficeAndOthersWrite)
{
    const VehicleTable reg = Register({{"AB-CD 123", "Auto Mustermann", "2015/11"}});
    const TableImport excel = ImportTableFile(Fixture("excel_windows1252.csv"), reg);
    EXPECT_EQ(RowsOf(excel), (Rows{{"M-\xC4 5", "Transporter \x84Kurier\x93", "2028/03"},
                                   {"B-XY 9", "Kombi", "2027/07"},
                                   {"K-L 1", "Anh\xE4nger", "2027/07"}}));
    EXPECT_EQ(excel.reasons, (std::vector<std::string>{"Zeile 4: kein Kennzeichen"}));

    const TableImport office = ImportTableFile(Fixture("libreoffice_utf8.csv"), reg);
    // Cells starting with '=' or '@' arrive as plain text. The import does not guard them.
    EXPECT_EQ(RowsOf(office), (Rows{{"H-IJ 4", "Bus, lang mit Anh\xE4nger", "2028/02"}, {"=2+3", "@Sonder", "2030/12"}}));
    EXPECT_EQ(office.reasons, (std::vector<std::string>{
                                  "Zeile 2: AB-CD 123 steht schon in der Liste",
                                  "Zeile 5: Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141) kann Fahrzeuge.dat nicht speichern"}));

    // A .txt fixture goes through the same reading as .csv.
    const TableImport tabs = ImportTableFile(Fixture("tabs_cr.txt"), reg);
    EXPECT_EQ(RowsOf(tabs), (Rows{{"S-T 8", "Caddy", "2027/05"}, {"S-T 9", "Polo", "2027/06"}}));
}

// Lists as users keep them: the header below a title, and the columns a
// person would take, said in the question before the import.
struct ColumnsCase {
    // The test's name suffix.
    const char* name;
    std::string file;  // in tests/data/tables, or the bytes themselves
    // The rows expected, as the register holds them.
    Rows rows;
    std::vector<std::string> reasons;
    // One entry per register column: its name, kArrow, then the source header in quotation marks.
    // Two headers are joined by " + " when both make up the vehicle, and "Spalte N" is used where
    // the file has no header.
    std::vector<std::string> columns;
};

class ImportColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(ImportColumnsTest, TakesTheColumnsAPersonWould)
{
    const ColumnsCase& c = GetParam();
    // A name ending in .csv or .txt is a fixture, and anything else is the file's bytes, so a byte
    // case must not end in either suffix.
    const bool fixture = c.file.ends_with(".csv") || c.file.ends_with(".txt");
    // Fixtures go through ImportTableFile and read the file from disk. Byte cases go through
    // ReadTableImport with kToday.
    const TableImport import = fixture ? ImportTableFile(Fixture(c.file), Register())
                                       : ReadTableImport(c.file, Register(), "t.csv", kToday);
    EXPECT_EQ(RowsOf(import), c.rows);
    EXPECT_EQ(import.reasons, c.reasons);
    EXPECT_EQ(import.columns, c.columns);
}

// Joins a register column's name to the column it is taken from.
const std::string kArrow = " \xE2\x86\x90 ";

// Puts a header in the quotation marks the import uses around quoted text.
std::string Said(const std::string& header)
{
    return "\xE2\x80\x9E" + header + "\xE2\x80\x9C";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportColumnsTest,
    ::testing::Values(
        // Saved by LibreOffice Calc (German, its CSV defaults) from a sheet
        // with a title, an empty row, the FIN, the owner, the last and the
        // next inspection and another deadline; dates as it shows them, and
        // a date cell without a format as its day number.
        ColumnsCase{"LibreOfficeFleetWithTitle",
                    "libreoffice_fleet_title.csv",
                    {{"M-AB 1", "VW Crafter", "2027/03"}, {"M-AB 2", "Mercedes-Benz Sprinter", "2026/11"}},
                    {"Zeile 6: wie Zeile 4"},
                    {"Kennzeichen" + kArrow + Said("Amtl. Kennzeichen"),
                     "Fahrzeug" + kArrow + Said("Marke") + " + " + Said("Modell"),
                     "T\xC3\x9CV/HU" + kArrow + Said("N\xC3\xA4" "chste HU")}},
        // The same sheet saved by LibreOffice as "Unicode" text with Tabs,
        // as Excel's "Unicode-Text" is written: UTF-16 LE with its byte order
        // mark; the last inspection's cell without a format as a day number.
        ColumnsCase{"LibreOfficeUnicodeText",
                    "libreoffice_unicode_text.txt",
                    {{"M-AB 1", "VW Crafter", "2027/03"}, {"M-AB 2", "Mercedes-Benz Sprinter", "2026/11"}},
                    {"Zeile 6: wie Zeile 4"},
                    {"Kennzeichen" + kArrow + Said("Amtl. Kennzeichen"),
                     "Fahrzeug" + kArrow + Said("Marke") + " + " + Said("Modell"),
                     "T\xC3\x9CV/HU" + kArrow + Said("N\xC3\xA4" "chste HU")}},
        ColumnsCase{"NextInspectionOverTheLast",
                    "last_and_next_hu.csv",
                    {{"B-XY 9", "Kombi", "2027/03"}, {"B-XY 10", "Bus", "2026/11"}},
                    {},
                    {"Kennzeichen" + kArrow + Said("Kennzeichen"), "Fahrzeug" + kArrow + Said("Fahrzeug"),
                     "T\xC3\x9CV/HU" + kArrow + Said("N\xC3\xA4" "chste HU")}},
        ColumnsCase{"DueOverAPlainTuvAndNoOtherDeadline",
                    "Kennzeichen;UVV;T\xC3\x9CV;Tacho;HU f\xC3\xA4llig;Fahrzeughalter;Typ\nA;01/2026;x;02/2026;03/2027;Otto;Golf\n",
                    {{"A", "Golf", "2027/03"}},
                    {},
                    {"Kennzeichen" + kArrow + Said("Kennzeichen"), "Fahrzeug" + kArrow + Said("Typ"),
                     "T\xC3\x9CV/HU" + kArrow + Said("HU f\xC3\xA4llig")}},
        ColumnsCase{"TitleWithADateAboveTheHeader",
                    "Stand;01.12.2026\n\nKennzeichen;Modell;N\xC3\xA4" "chste HU\nA;Golf;Mrz. 2027\n",
                    {{"A", "Golf", "2027/03"}},
                    {"Zeile 1: steht \xC3\xBC" "ber den \xC3\x9C" "berschriften in Zeile 3"},
                    {"Kennzeichen" + kArrow + Said("Kennzeichen"), "Fahrzeug" + kArrow + Said("Modell"),
                     "T\xC3\x9CV/HU" + kArrow + Said("N\xC3\xA4" "chste HU")}},
        ColumnsCase{"NoHeaderTheFirstThreeColumns",
                    "A;Golf;03/2027\n",
                    {{"A", "Golf", "2027/03"}},
                    {},
                    {"Kennzeichen" + kArrow + "Spalte 1", "Fahrzeug" + kArrow + "Spalte 2",
                     "T\xC3\x9CV/HU" + kArrow + "Spalte 3"}}),
    [](const auto& p) { return std::string(p.param.name); });

// File bytes that must be refused, and the exact message of the refusal.
struct ErrorCase {
    const char* name;
    std::string bytes;
    std::string message;
};

class RefusedFileTest : public ::testing::TestWithParam<ErrorCase> {};

// Each case must throw ETableImportError before any rows are given. No today is passed here, so
// none of these messages may depend on it.
TEST_P(RefusedFileTest, SaysWhyAndGivesNothing)
{
    try {
        // The register holds AB-CD 123, which gives NoUsableRow its duplicate reason. The path is
        // quoted in the messages exactly as passed.
        ReadTableImport(GetParam().bytes, Register({{"AB-CD 123", "Auto", "2015/11"}}), "/home/u/t.csv");
        FAIL() << "no error";
    } catch (const ETableImportError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Start of every message about the file as a whole.
const std::string kFile = "Die Datei \xE2\x80\x9E/home/u/t.csv\xE2\x80\x9C ";

// A byte order mark alone, or lines of only blanks and separators, count as empty. A NUL, an odd
// UTF-16 length, a lone surrogate or a NUL code unit make the file no text. A 70000-byte field is
// over 64 KiB. An unclosed quote is named at the line where it opens. When no row can be added,
// the reasons follow a colon, one per line, and with no reason there is no colon. A "Letzte HU"
// column alone is not taken as the due column.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        ErrorCase{"Empty", "", kFile + "ist leer."}, ErrorCase{"BomOnly", "\xEF\xBB\xBF", kFile + "ist leer."},
        ErrorCase{"BlankLines", "\r\n \r\n;;\n", kFile + "ist leer."},
        ErrorCase{"Nul", std::string("A;b;03/2027\n\0", 13), kFile + "ist keine Textdatei."},
        ErrorCase{"Utf16OddLength", std::string("\xFF\xFEK\0;\0A", 7), kFile + "ist keine Textdatei."},
        ErrorCase{"Utf16LoneSurrogate", std::string("\xFF\xFEK\0\x00\xD8;\0", 8), kFile + "ist keine Textdatei."},
        ErrorCase{"Utf16Nul", std::string("\xFE\xFF\0K\0\0\0;", 8), kFile + "ist keine Textdatei."},
        ErrorCase{"LongRecord", "A;b;03/2027\nB;" + std::string(70000, 'x') + ";03/2027\n",
                  kFile + "hat in Zeile 2 einen Eintrag von mehr als 64 KiB."},
        ErrorCase{"UnclosedQuote", "A;b;03/2027\nB;\"offen\n\nC;d;03/2027\n",
                  kFile + "hat in Zeile 2 ein Anf\xC3\xBChrungszeichen, das nicht geschlossen wird."},
        ErrorCase{"OnlyTheLastInspection", "Kennzeichen;Fahrzeug;Letzte HU\nA;Golf;03/2025\n",
                  "In der Datei \xE2\x80\x9E/home/u/t.csv\xE2\x80\x9C steht kein Fahrzeug, das hinzugef\xC3\xBCgt werden "
                  "kann:\nZeile 2: keine Spalte mit der n\xC3\xA4" "chsten HU"},
        ErrorCase{"HeaderOnly", "Kennzeichen;Fahrzeug;HU\r\n",
                  "In der Datei \xE2\x80\x9E/home/u/t.csv\xE2\x80\x9C steht kein Fahrzeug, das hinzugef\xC3\xBCgt werden kann"},
        ErrorCase{"NoUsableRow", "Kennzeichen;Fahrzeug;HU\n;x;03/2027\nAB-CD 123;y;04/2027\n",
                  "In der Datei \xE2\x80\x9E/home/u/t.csv\xE2\x80\x9C steht kein Fahrzeug, das hinzugef\xC3\xBCgt werden "
                  "kann:\nZeile 2: kein Kennzeichen\nZeile 3: AB-CD 123 steht schon in der Liste"}),
    [](const auto& p) { return std::string(p.param.name); });

// Not among the cases above: the test framework copies each case several
// times while it registers the tests.
TEST(TableImport, RefusesBytesBeyondTheLimit)
{
    // One byte over kMaxImportFileBytes is enough for the refusal, before any parsing.
    try {
        // The cast makes the limit a size for the string's length.
        ReadTableImport(std::string(static_cast<std::size_t>(kMaxImportFileBytes) + 1, 'a'), Register(), "/home/u/t.csv");
        FAIL() << "no error";
    } catch (const ETableImportError& e) {
        EXPECT_EQ(std::string(e.what()), kFile + "ist gr\xC3\xB6\xC3\x9F" "er als 32 MiB und wird nicht eingelesen.");
    }
}

// The size check has to work on the file as stored. The message is searched, not compared whole,
// because it also holds the temporary path.
TEST(TableImport, RefusesALargeFileBeforeReadingIt)
{
    TempDir dir;
    const std::string path = dir.File("gross.csv");
    // 0600: readable and writable only by the owner, enough for the test.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // A sparse file of a gigabyte: reading it would take seconds and memory.
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
    const std::string tooLarge = "ist gr\xC3\xB6\xC3\x9F" "er als 32 MiB";
    try {
        ImportTableFile(path, Register());
        FAIL() << path;
    } catch (const ETableImportError& e) {
        EXPECT_NE(std::string(e.what()).find(tooLarge), std::string::npos) << e.what();
    }
    // A file that cannot be opened throws EFOpenError, not the import's own refusal.
    EXPECT_THROW(ImportTableFile(dir.File("fehlt.csv"), Register()), EFOpenError);
}

TEST(TableImport, ReasonLinesShowTheFirstTenAndHowManyMore)
{
    std::string bytes = "Kennzeichen;Fahrzeug;HU\nOK;x;01/2030\n";
    for (int i = 0; i < 130; ++i)
        bytes += ";x;01/2030\n";
    const TableImport import = ReadTableImport(bytes, Register(), "t.csv");
    EXPECT_EQ(import.leftOut, 130);
    // Only kMaxKeptReasons reasons are kept, while leftOut counts all 130.
    EXPECT_EQ(import.reasons.size(), kMaxKeptReasons);
    std::string expected;
    for (int line = 3; line < 13; ++line)
        expected += "Zeile " + std::to_string(line) + ": kein Kennzeichen\n";
    // Ten lines, each ending in a newline, then the rest counted: 130 - 10 = 120.
    EXPECT_EQ(ReasonLines(import), expected + "und 120 weitere");
    // A larger limit still begins with the same ten lines, the reasons that were kept.
    EXPECT_EQ(ReasonLines(import, 200).substr(0, expected.size()), expected);
}

TEST(TableImport, RefusesMoreVehiclesThanARegisterHolds)
{
    std::string bytes;
    for (std::size_t i = 0; i <= kMaxImportRows; ++i)
        bytes += std::to_string(i) + ";x;01/2030\n";
    try {
        ReadTableImport(bytes, Register(), "t.csv");
        FAIL() << "no error";
    } catch (const ETableImportError& e) {
        EXPECT_EQ(std::string(e.what()), "Die Datei \xE2\x80\x9Et.csv\xE2\x80\x9C hat mehr als 100000 Fahrzeuge.");
    }
    // As many as that come in.
    bytes.resize(bytes.rfind(std::to_string(kMaxImportRows) + ";"));
    // rfind finds where the last record starts, and resize cuts it off, leaving exactly
    // kMaxImportRows records. These are all taken.
    EXPECT_EQ(ReadTableImport(bytes, Register(), "t.csv").rows.size(), kMaxImportRows);
}

// Imported rows go after the last existing row, in their given order. An empty vehicle cell stays
// empty.
TEST(TableImport, AppendsBelowTheLastRow)
{
    VehicleTable table = Register({{"A", "a", "2020/01"}});
    AppendImportedRows(table, {{"B", "b", "2030/02"}, {"C", "", "2030/03"}});
    EXPECT_EQ(Cells(table), (Rows{kHeader, {"A", "a", "2020/01"}, {"B", "b", "2030/02"}, {"C", "", "2030/03"}}));
}

// What the export writes, the import reads back as it was: every cell, the
// formula guard taken off, the due date in the register's form again.
TEST(TableRoundTrip, ExportThenImportGivesTheSameRows)
{
    // The rows cover quoting, each guarded start, cells that already begin with apostrophes ("'=X"
    // is written "''=X"), a leading Tab, a blank cell and commas. The import must give every one
    // of them back unchanged.
    const Rows rows = {
        {"AB-CD 123", "Auto Mustermann", "2015/11"},
        {"B-\xC4 9", "Kombi; gro\xDF \x80", "2027/03"},
        {"K 1", "Er sagt \"hallo\"", "2027/12"},
        {"=1+2", "-Sonder", "2028/01"},
        {"'=X", "''@y", "2028/02"},
        {"'OTTO", "'", "2028/03"},
        {"+49", "\ttab", "2028/04"},
        {"M 2", " ", "2028/05"},
        {"N,3", "a,b;c", "2028/06"},
    };
    std::string bytes;
    // No limit is passed, so WriteTable's default applies, and all nine rows are written.
    WriteTable(Register(rows), [&](std::string_view piece) { bytes.append(piece); });
    // An empty register, so no plate is a duplicate.
    const TableImport import = ReadTableImport(bytes, Register(), "t.csv");
    EXPECT_EQ(RowsOf(import), rows);
    EXPECT_TRUE(import.reasons.empty());

    // Into the register it came from, every vehicle is there already.
    try {
        ReadTableImport(bytes, Register(rows), "t.csv");
        FAIL() << "no error";
    } catch (const ETableImportError& e) {
        EXPECT_NE(std::string(e.what()).find("Zeile 2: AB-CD 123 steht schon in der Liste\n"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("\nZeile 10: N,3 steht schon in der Liste"), std::string::npos);
    }
}

}  // namespace
}  // namespace wagenuhr
