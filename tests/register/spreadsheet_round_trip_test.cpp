// The table export opened by a real spreadsheet, LibreOffice Calc (headless),
// saved by it as a workbook and as CSV again, the way users pass files on,
// and read back by the table import. Skipped where soffice is not installed.
#include "register/csv_export.h"
#include "register/csv_import.h"
#include "register/workbook_import.h"
#include "register/xlsx_export.h"

#include "../support/temp_dir.h"
#include "table_util.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using namespace test;

bool HaveSoffice()
{
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Converts `input` with soffice into `outDir`, reading it with `inFilter`
// (empty: by its name) and writing `format`; its own profile in `profile`.
void Convert(const TempDir& dir, const std::string& input, const std::string& inFilter, const std::string& format,
             const std::string& outDir)
{
    std::string command = "soffice -env:UserInstallation=file://" + dir.File("profile") + " --headless";
    if (!inFilter.empty())
        command += " '--infilter=" + inFilter + "'";
    command += " --convert-to '" + format + "' --outdir '" + outDir + "' '" + input + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const Rows kVehicles = {
    {"AB-CD 123", "Auto Mustermann", "2015/11"},
    {"M-\xC4\xD6 5", "Kombi; gro\xDF, \x84neu\x93 \x80", "2027/03"},
    {"=1+2", "-Sonder", "2028/12"},
    {"'OTTO", "Er sagt \"hallo\"", "2029/01"},
    {"K 1", "@Anh\xE4nger", "2030/06"},
};

TEST(SpreadsheetRoundTrip, LibreOfficeReadsTheExportAndItsCsvComesBack)
{
    if (!HaveSoffice())
        GTEST_SKIP() << "soffice is not installed";
    TempDir dir;
    Rows rows = kVehicles;
    rows.insert(rows.begin(), {"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    // An unreadable due date goes out as it stands and is named on the way in.
    rows.push_back({"X-9", "alt", "2027/13"});
    const std::string csv = dir.File("Fahrzeuge.csv");
    ExportTable(MakeTable(rows), csv);

    // Calc opens it as a German user's double click does: ";" and UTF-8.
    Convert(dir, csv, "CSV:59,34,76,1", "xlsx", dir.File("xlsx"));
    const std::string workbook = dir.File("xlsx/Fahrzeuge.xlsx");
    ASSERT_TRUE(std::filesystem::exists(workbook));

    // Saved as CSV again, once as LibreOffice writes it by default (",",
    // UTF-8), once for old programs (",", Windows-1252).
    for (const std::string& encoding : {std::string("76"), std::string("1")}) {
        SCOPED_TRACE("encoding " + encoding);
        const std::string out = dir.File("csv" + encoding);
        Convert(dir, workbook, "", "csv:Text - txt - csv (StarCalc):44,34," + encoding + ",1", out);
        const std::string back = out + "/Fahrzeuge.csv";
        const std::string bytes = ReadBytes(back);
        // The guarded cells stayed text: no formula was run.
        EXPECT_NE(bytes.find("'=1+2"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("'-Sonder"), std::string::npos) << bytes;

        const TableImport import = ImportTableFile(back, MakeTable({rows.front()}));
        Rows imported;
        for (const ImportedRow& row : import.rows)
            imported.push_back({row[0], row[1], row[2]});
        EXPECT_EQ(imported, kVehicles);
        EXPECT_EQ(import.reasons,
                  std::vector<std::string>{"Zeile 7: F\xC3\xA4lligkeit \xE2\x80\x9E" "2027/13\xE2\x80\x9C nicht lesbar"});
    }
}

TEST(SpreadsheetRoundTrip, LibreOfficeOpensTheWorkbookWithTheDueMonthsAsDates)
{
    if (!HaveSoffice())
        GTEST_SKIP() << "soffice is not installed";
    TempDir dir;
    Rows rows = kVehicles;
    rows.insert(rows.begin(), {"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    rows.push_back({"007", "alt", "2027/13"});
    const std::string workbook = dir.File("Fahrzeuge.xlsx");
    ExportWorkbook(MakeTable(rows), workbook);

    // Shown as the format says, "MM/YYYY" in a German Calc too, a date and
    // no text (unquoted); the plate keeps its zeros.
    Convert(dir, workbook, "", "csv:Text - txt - csv (StarCalc):59,34,76,1", dir.File("csv"));
    const std::string csv = ReadBytes(dir.File("csv/Fahrzeuge.csv"));
    EXPECT_NE(csv.find("\"AB-CD 123\";\"Auto Mustermann\";11/2015"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"007\";\"alt\";\"2027/13\""), std::string::npos) << csv;

    // Saved by Calc as .ods, a due month is a date cell there: its value is
    // the day, not the text shown.
    Convert(dir, workbook, "", "ods", dir.File("ods"));
    const std::string ods = dir.File("ods/Fahrzeuge.ods");
    const TableCells cells = ReadWorkbook(ReadBytes(ods), ods);
    ASSERT_EQ(cells.rows.size(), rows.size());
    EXPECT_EQ(cells.rows[1], (std::vector<std::string>{"AB-CD 123", "Auto Mustermann", "2015-11-01"}));
    EXPECT_EQ(cells.rows[2][2], "2027-03-01");
    EXPECT_EQ(cells.rows.back(), (std::vector<std::string>{"007", "alt", "2027/13"}));
}

// A register with three further kinds: a due month and a blank cell each.
// Imported into a register without kinds, it comes back as it was: the
// kinds, headed by name in the file, are added with their usual intervals.
const Rows kWithKinds = {
    {"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)", "UVV (12 Monate)", "Tacho (24 Monate)"},
    {"B-SP 1", "Lkw", "2027/03", "2026/12", " ", "2028/01"},
    {"M 2", "Bus", "2027/04", " ", "2027/05", " "},
};

Rows ImportedInto(const std::string& path)
{
    VehicleTable table = MakeTable({{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}});
    const TableImport import = ImportTableFile(path, table);
    EXPECT_EQ(import.blanked, 0);
    AppendImport(table, import);
    return Cells(table);
}

TEST(SpreadsheetRoundTrip, TheKindsGoThroughLibreOfficeAndComeBack)
{
    if (!HaveSoffice())
        GTEST_SKIP() << "soffice is not installed";
    TempDir dir;
    const std::string csv = dir.File("Fahrzeuge.csv");
    ExportTable(MakeTable(kWithKinds), csv);
    const std::string workbook = dir.File("Fahrzeuge.xlsx");
    ExportWorkbook(MakeTable(kWithKinds), workbook);

    // The CSV as Calc reads it, saved as CSV again: every column, the kinds
    // by name, the due months as Calc shows them.
    Convert(dir, csv, "CSV:59,34,76,1", "xlsx", dir.File("fromcsv"));
    Convert(dir, dir.File("fromcsv/Fahrzeuge.xlsx"), "", "csv:Text - txt - csv (StarCalc):59,34,76,1", dir.File("csv"));
    const std::string back = dir.File("csv/Fahrzeuge.csv");
    const std::string bytes = ReadBytes(back);
    EXPECT_NE(bytes.find("\"Kennzeichen\";\"Fahrzeug\";\"T\xC3\x9CV/HU\";\"SP\";\"UVV\";\"Tacho\""), std::string::npos)
        << bytes;
    EXPECT_EQ(ImportedInto(back), kWithKinds);

    // The workbook opened by Calc: the kinds' due months are dates there,
    // shown "MM/YYYY", and a blank cell empty.
    Convert(dir, workbook, "", "csv:Text - txt - csv (StarCalc):59,34,76,1", dir.File("shown"));
    const std::string shown = ReadBytes(dir.File("shown/Fahrzeuge.csv"));
    EXPECT_NE(shown.find("\"B-SP 1\";\"Lkw\";03/2027;12/2026;;01/2028"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"M 2\";\"Bus\";04/2027;;05/2027;"), std::string::npos) << shown;

    // Saved by Calc as .ods and as .xlsx of its own, each comes back whole.
    for (const std::string format : {"ods", "xlsx"}) {
        SCOPED_TRACE(format);
        Convert(dir, workbook, "", format, dir.File("calc-" + format));
        EXPECT_EQ(ImportedInto(dir.File("calc-" + format + "/Fahrzeuge." + format)), kWithKinds);
    }
}

}  // namespace
}  // namespace wagenuhr
