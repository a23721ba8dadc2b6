// The .xlsx export: read back by the workbook reader and by the table
// import, cell by cell, and its temporary files gone after it.
#include "register/csv_import.h"
#include "register/workbook_import.h"
#include "register/xlsx_export.h"

#include "platform/errors.h"

#include "../support/scoped_env.h"
#include "../support/temp_dir.h"
#include "table_util.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using namespace test;

const Rows kRegister = {
    {"Kennzeichen", "Fahrzeug", "T\xDCV/HU"},
    {"007", "Kombi; gro\xDF, \x84neu\x93 \x80", "2027/03"},
    {"=1+2", "-Sonder", "1999/12"},
    {"M-\xC4\xD6 5", "", "2030/01"},
    {"X-9", "alt", "2027/13"},
    {"K 1", "Kran", "  27/03"},
};

TEST(XlsxExport, ReadsBackWithTheDueMonthsAsDateCells)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.xlsx");
    const TableExport written = ExportWorkbook(MakeTable(kRegister), path);
    EXPECT_EQ(written.vehicles, 5);
    EXPECT_EQ(written.skipped, 0);
    // A due month comes back as a date cell, the first of its month; the
    // texts that are no month of the register's form stay text.
    EXPECT_EQ(ReadWorkbook(ReadBytes(path), path).rows,
              (Rows{{"Kennzeichen", "Fahrzeug", "T\xC3\x9CV/HU"},
                    {"007", "Kombi; gro\xC3\x9F, \xE2\x80\x9Eneu\xE2\x80\x9C \xE2\x82\xAC", "2027-03-01"},
                    {"=1+2", "-Sonder", "1999-12-01"},
                    {"M-\xC3\x84\xC3\x96 5", "", "2030-01-01"},
                    {"X-9", "alt", "2027/13"},
                    {"K 1", "Kran", "  27/03"}}));
}

TEST(XlsxExport, TheImportTakesBackWhatItExported)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.xlsx");
    const Rows vehicles(kRegister.begin(), kRegister.begin() + 4);
    ExportWorkbook(MakeTable(vehicles), path);
    const TableImport import = ImportTableFile(path, MakeTable({kRegister.front()}));
    Rows imported;
    for (const ImportedRow& row : import.rows)
        imported.push_back({row[0], row[1], row[2]});
    EXPECT_EQ(imported, Rows(vehicles.begin() + 1, vehicles.end()));
    EXPECT_EQ(import.leftOut, 0);
}

// The further kinds as the CSV writes them: the header their names, a due
// month a date cell, a blank cell none at all.
TEST(XlsxExport, WritesEveryKindHeadedByItsNameWithItsDueMonthsAsDates)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.xlsx");
    ExportWorkbook(MakeTable({
                       {"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)", "UVV", "Tacho (24 Monate)"},
                       {"B-SP 1", "Lkw", "2027/03", "2026/12", " ", "2028/01"},
                       {"M 2", "Bus", "2027/04", "13/2026", "2027/05", ""},
                   }),
                   path);
    const TableCells cells = ReadWorkbook(ReadBytes(path), path);
    EXPECT_EQ(cells.rows, (Rows{{"Kennzeichen", "Fahrzeug", "T\xC3\x9CV/HU", "SP", "UVV", "Tacho"},
                                {"B-SP 1", "Lkw", "2027-03-01", "2026-12-01", "", "2028-01-01"},
                                {"M 2", "Bus", "2027-04-01", "13/2026", "2027-05-01"}}));
}

TEST(XlsxExport, WritesNoMoreThanTheLimit)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.xlsx");
    const TableExport written = ExportWorkbook(MakeTable(kRegister), path, 2);
    EXPECT_EQ(written.vehicles, 2);
    EXPECT_EQ(written.skipped, 3);
    EXPECT_EQ(ReadWorkbook(ReadBytes(path), path).rows.size(), 3u);
}

TEST(XlsxExport, LeavesNoTemporaryFileBehind)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("tmp"));
    const ScopedEnv tmp("TMPDIR", dir.File("tmp").c_str());
    ExportWorkbook(MakeTable(kRegister), dir.File("Fahrzeuge.xlsx"));
    EXPECT_EQ(ListDir(dir.File("tmp")), "");
    // A folder that is not there: the save fails, naming the file, and the
    // workbook written before it is gone too.
    const std::string missing = dir.File("fehlt/Fahrzeuge.xlsx");
    try {
        ExportWorkbook(MakeTable(kRegister), missing);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_EQ(ListDir(dir.File("tmp")), "");
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.xlsx\ntmp\n");
}

}  // namespace
}  // namespace wagenuhr
