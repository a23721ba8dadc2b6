// The table import's further deadlines: which header names a kind, the
// kinds read and added, their dates, and the file's rows in a register with
// kinds.
#include "register/csv_export.h"
#include "register/csv_import.h"
#include "register/import_kinds.h"
#include "register/xlsx_export.h"

#include "../support/temp_dir.h"
#include "table_util.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using namespace test;

const YearMonth kToday{2026, 12};

// A register with the kinds Leasing and SP.
VehicleTable KindsRegister(Rows rows = {})
{
    rows.insert(rows.begin(), {"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "Leasing (36 Monate)", "SP (6 Monate)"});
    return MakeTable(rows);
}

struct HeaderCase {
    const char* name;
    std::string header;  // UTF-8
    std::optional<DeadlineKind> kind;
    bool added = false;
};

class KindOfImportHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(KindOfImportHeaderTest, NamesTheKindOfTheRegisterOrOneToAdd)
{
    const HeaderCase& c = GetParam();
    const std::optional<ImportedKind> kind = KindOfImportHeader(c.header, KindsRegister());
    ASSERT_EQ(kind.has_value(), c.kind.has_value()) << c.header;
    if (kind) {
        EXPECT_EQ(kind->kind, *c.kind);
        EXPECT_EQ(kind->added, c.added);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, KindOfImportHeaderTest,
    ::testing::Values(
        // The register's own kind, in any case, with its own interval
        // whatever the file's header says.
        HeaderCase{"RegistersKind", "Leasing", DeadlineKind{"Leasing", 36}},
        HeaderCase{"RegistersKindInOtherCase", " LEASING ", DeadlineKind{"Leasing", 36}},
        HeaderCase{"RegistersKindWithOtherInterval", "sp (3 Monate)", DeadlineKind{"SP", 6}},
        // A usual kind the register lacks, spelt as the usual one.
        HeaderCase{"UsualKind", "UVV", DeadlineKind{"UVV", 12}, true},
        HeaderCase{"UsualKindInLowerCase", "tacho", DeadlineKind{"Tacho", 24}, true},
        HeaderCase{"UsualKindWithUmlaut", "Feuerl\xC3\xB6scher", DeadlineKind{"Feuerl\xF6scher", 24}, true},
        HeaderCase{"UsualKindWithOwnInterval", "Tacho (12 Monate)", DeadlineKind{"Tacho", 12}, true},
        // Any name with an interval after it.
        HeaderCase{"OwnKindWithInterval", "Reifen (6 Monate)", DeadlineKind{"Reifen", 6}, true},
        HeaderCase{"OwnKindOfOneMonth", "Pr\xC3\xBC" "fbuch (1 Monat)", DeadlineKind{"Pr\xFC" "fbuch", 1}, true},
        // The data file keeps one line per row: a line break in a header
        // becomes a blank, as in every imported cell.
        HeaderCase{"LineBreakBecomesABlank", "Wartung\nKran (12 Monate)", DeadlineKind{"Wartung Kran", 12}, true},
        HeaderCase{"ControlCharacter", "Wartung\x01 (12 Monate)", std::nullopt},
        // Nothing known.
        HeaderCase{"PlainWord", "Bemerkung", std::nullopt},
        HeaderCase{"IntervalOutOfRange", "Reifen (0 Monate)", std::nullopt},
        HeaderCase{"TheTuevHusName", "T\xC3\x9CV/HU (24 Monate)", std::nullopt},
        HeaderCase{"NameTooLong", std::string(31, 'x') + " (6 Monate)", std::nullopt},
        HeaderCase{"CharacterTheRegisterCannotHold", "\xC5\x81ift (6 Monate)", std::nullopt},
        HeaderCase{"Empty", " ", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// Rows as the import gives them: plate, vehicle, TÜV/HU and the further
// cells, one per kind read.
Rows ImportedRows(const TableImport& import)
{
    Rows rows;
    for (std::size_t i = 0; i < import.rows.size(); ++i) {
        std::vector<std::string> row(import.rows[i].begin(), import.rows[i].end());
        if (i < import.further.size())
            row.insert(row.end(), import.further[i].begin(), import.further[i].end());
        rows.push_back(row);
    }
    return rows;
}

TEST(ImportKinds, ReadsTheKindsColumnsAndAddsTheMissingKinds)
{
    const std::string file = "Kennzeichen;Fahrzeug;T\xC3\x9CV/HU;Bemerkung;sp;UVV;Reifen (6 Monate)\n"
                             "B-SP 1;Lkw;03/2027;alt;12/2026;2027-01;15.03.2027\n"
                             "M 2;Bus;04/2027;;;M\xC3\xA4rz 2028;\n"
                             "K 3;Kombi;05/2027;x;13/2027;03/04/2027;06/27\n";
    VehicleTable table = KindsRegister({{"A 1", "Alt", "2026/01", "2030/01", "2027/02"}});
    const TableImport import = ReadTableImport(file, table, "t.csv", kToday);

    EXPECT_EQ(import.kinds, (std::vector<ImportedKind>{{4, {"SP", 6}, false},
                                                       {5, {"UVV", 12}, true},
                                                       {6, {"Reifen", 6}, true}}));
    EXPECT_TRUE(import.kindsNoRoom.empty());
    // A date that cannot be read leaves its cell blank but keeps the vehicle.
    EXPECT_EQ(ImportedRows(import), (Rows{{"B-SP 1", "Lkw", "2027/03", "2026/12", "2027/01", "2027/03"},
                                          {"M 2", "Bus", "2027/04", " ", "2028/03", " "},
                                          {"K 3", "Kombi", "2027/05", " ", " ", "2027/06"}}));
    EXPECT_EQ(import.leftOut, 0);
    EXPECT_TRUE(import.reasons.empty());
    EXPECT_EQ(import.blanked, 2);
    ASSERT_EQ(import.blankedDates.size(), 2u);
    EXPECT_EQ(import.blankedDates[0], "Zeile 4: SP \xE2\x80\x9E" "13/2027\xE2\x80\x9C nicht lesbar, bleibt leer");
    EXPECT_EQ(import.blankedDates[1], "Zeile 4: UVV \xE2\x80\x9E" "03/04/2027\xE2\x80\x9C nicht lesbar: Tag und Monat "
                                      "nicht zu unterscheiden (3. April oder 4. M\xC3\xA4rz), bleibt leer");
    EXPECT_NE(BlankedDateLines(import).find("\nLesbar sind F\xC3\xA4lligkeiten wie "), std::string::npos);

    // Appended: the new kinds get their columns, blank in the rows already
    // there; the register's Leasing, which the file lacks, is blank in the
    // new rows.
    AppendImport(table, import);
    EXPECT_EQ(Cells(table), (Rows{{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "Leasing (36 Monate)", "SP (6 Monate)",
                                   "UVV (12 Monate)", "Reifen (6 Monate)"},
                                  {"A 1", "Alt", "2026/01", "2030/01", "2027/02", " ", " "},
                                  {"B-SP 1", "Lkw", "2027/03", " ", "2026/12", "2027/01", "2027/03"},
                                  {"M 2", "Bus", "2027/04", " ", " ", "2028/03", " "},
                                  {"K 3", "Kombi", "2027/05", " ", " ", " ", "2027/06"}}));
}

// A file of three columns into a register with kinds: its vehicles come
// with every kind blank, and no kind is read.
TEST(ImportKinds, AFileWithoutKindsGivesBlankKindsInTheRegister)
{
    VehicleTable table = KindsRegister();
    const TableImport import = ReadTableImport("Kennzeichen;Fahrzeug;HU\nB 1;Bus;03/2027\n", table, "t.csv", kToday);
    EXPECT_TRUE(import.kinds.empty());
    EXPECT_TRUE(import.further.empty());
    AppendImport(table, import);
    EXPECT_EQ(Cells(table), (Rows{{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "Leasing (36 Monate)", "SP (6 Monate)"},
                                  {"B 1", "Bus", "2027/03", " ", " "}}));
}

// A kind's column is never taken for the TÜV/HU's, even where it stands in
// the third place that an unnamed column would keep.
TEST(ImportKinds, AKindsColumnIsNeverTheTuevHus)
{
    try {
        ReadTableImport("Kennzeichen;Fahrzeug;Feuerl\xC3\xB6scher\nB 1;Bus;03/2027\n", KindsRegister(), "t.csv", kToday);
        FAIL() << "no error";
    } catch (const ETableImportError& e) {
        EXPECT_NE(std::string(e.what()).find("Zeile 2: keine Spalte mit der n\xC3\xA4" "chsten HU"), std::string::npos)
            << e.what();
    }
}

// A kind named twice is read from its first column; the register's own kinds
// are read however many it has, kinds to add beyond the most a register
// keeps are named and not read.
TEST(ImportKinds, ReadsAKindOnceAndNoMoreKindsThanTheRegisterKeeps)
{
    Rows header = {{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}};
    for (int k = 0; k < MostKinds - 1; ++k)
        header[0].push_back("K" + std::to_string(k) + " (6 Monate)");
    VehicleTable table = MakeTable(header);
    const TableImport import = ReadTableImport(
        "Kennzeichen;Fahrzeug;HU;SP;sp (6 Monate);k3;UVV\nB 1;Bus;03/2027;01/2027;02/2027;;05/2027\n", table, "t.csv",
        kToday);
    EXPECT_EQ(import.kinds, (std::vector<ImportedKind>{{3, {"SP", 6}, true}, {5, {"K3", 6}, false}}));
    EXPECT_EQ(import.kindsNoRoom, (std::vector<std::string>{"UVV"}));
    EXPECT_EQ(ImportedRows(import), (Rows{{"B 1", "Bus", "2027/03", "2027/01", " "}}));
    AppendImport(table, import);
    EXPECT_EQ(table.ColCount(), FirstKindColumn + MostKinds);
    EXPECT_EQ(table.Cell(FirstKindColumn + MostKinds - 1, 1), "2027/01");
}

// What the workbook export writes with kinds, the import takes back, the
// spreadsheet's date cells read as the TÜV/HU's.
TEST(ImportKinds, TheWorkbookExportComesBackWithItsKinds)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.xlsx");
    const Rows rows = {{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)", "Leasing (36 Monate)"},
                       {"B-SP 1", "Lkw", "2027/03", "2026/12", " "},
                       {"M 2", "Bus", "2027/04", " ", "2030/01"}};
    ExportWorkbook(MakeTable(rows), path);
    VehicleTable table = MakeTable({{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "Leasing (36 Monate)"}});
    const TableImport import = ImportTableFile(path, table);
    EXPECT_EQ(import.kinds, (std::vector<ImportedKind>{{3, {"SP", 6}, true}, {4, {"Leasing", 36}, false}}));
    AppendImport(table, import);
    EXPECT_EQ(Cells(table), (Rows{{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "Leasing (36 Monate)", "SP (6 Monate)"},
                                  {"B-SP 1", "Lkw", "2027/03", " ", "2026/12"},
                                  {"M 2", "Bus", "2027/04", "2030/01", " "}}));
}

// Into a register that has none of them, the exported kinds come back with
// their intervals, the user's own as well as a usual one at another interval.
TEST(ImportKinds, TheExportBringsItsKindsIntoAPlainRegister)
{
    TempDir dir;
    const Rows rows = {{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (3 Monate)", "Leasing (36 Monate)", "UVV (12 Monate)"},
                       {"B-SP 1", "Lkw", "2027/03", "2026/12", "2030/01", "2027/02"}};
    for (const char* name : {"Fahrzeuge.xlsx", "Fahrzeuge.csv"}) {
        const std::string path = dir.File(name);
        if (std::string_view(name).ends_with(".xlsx"))
            ExportWorkbook(MakeTable(rows), path);
        else
            ExportTable(MakeTable(rows), path);
        VehicleTable table = MakeTable({{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}});
        const TableImport import = ImportTableFile(path, table);
        EXPECT_EQ(import.kinds, (std::vector<ImportedKind>{{3, {"SP", 3}, true},
                                                           {4, {"Leasing", 36}, true},
                                                           {5, {"UVV", 12}, true}}))
            << name;
    }
}

}  // namespace
}  // namespace wagenuhr
