// The workbook readers: sheets saved by LibreOffice as .ods and .xlsx, sheets
// written by hand for what LibreOffice does not write, and the workbooks
// that are refused (old .xls, a zip bomb, damaged archives and parts, cells
// beyond the bounds).
#include "register/csv_import.h"
#include "register/workbook_import.h"
#include "register/workbook_readers.h"

#include "../support/temp_dir.h"
#include "../support/zip_maker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wagenuhr {
namespace {

using namespace test;

using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::int64_t>;

std::string Fixture(const std::string& name)
{
    return ReadBytes(std::string(WAGENUHR_TEST_DATA) + "/tables/" + name);
}

constexpr const char* kOdsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
    "<office:body><office:spreadsheet><table:table table:name=\"T\">";
constexpr const char* kOdsTail = "</table:table></office:spreadsheet></office:body></office:document-content>";

// An .ods of the rows given as table:table-row elements.
std::string Ods(const std::string& rows)
{
    return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", kOdsHead + rows + kOdsTail}});
}

constexpr const char* kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// An .xlsx of the sheet data (<row> elements), the shared strings and the
// cell formats (<xf> elements in <cellXfs>, custom codes in `numFmts`).
std::string Xlsx(const std::string& sheetData, const std::string& strings = "", const std::string& numFmts = "",
                 const std::string& cellXfs = "<xf numFmtId=\"0\"/>", const std::string& workbookPr = "")
{
    const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId7\" Type=\"http://x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                             "<Relationship Id=\"rId8\" Type=\"http://x/styles\" Target=\"/xl/styles.xml\"/>"
                             "<Relationship Id=\"rId3\" Type=\"http://x/worksheet\" Target=\"worksheets/b.xml\"/>"
                             "<Relationship Id=\"rId2\" Type=\"http://x/worksheet\" Target=\"./worksheets/a.xml\"/>"
                             "</Relationships>";
    return MakeZip({
        {"[Content_Types].xml",
         "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "</Types>"},
        {"xl/workbook.xml", std::string("<workbook ") + kMain + ">" + workbookPr +
                                "<sheets><sheet name=\"Eins\" sheetId=\"1\" r:id=\"rId2\"/>"
                                "<sheet name=\"Zwei\" sheetId=\"2\" r:id=\"rId3\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/sharedStrings.xml", std::string("<sst ") + kMain + ">" + strings + "</sst>"},
        {"xl/styles.xml", std::string("<styleSheet ") + kMain + "><numFmts>" + numFmts +
                              "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>" + cellXfs +
                              "</cellXfs></styleSheet>"},
        {"xl/worksheets/a.xml", std::string("<worksheet ") + kMain + "><sheetData>" + sheetData +
                                    "</sheetData></worksheet>"},
        {"xl/worksheets/b.xml", std::string("<worksheet ") + kMain +
                                    "><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>zweites Blatt</t></is></c>"
                                    "</row></sheetData></worksheet>"},
    });
}

void ExpectCells(const TableCells& cells, const Rows& rows, const Lines& lines)
{
    EXPECT_EQ(cells.rows, rows);
    EXPECT_EQ(cells.lines, lines);
}

// The fleet list of a user, written as a flat .fods and saved by LibreOffice
// Calc as .ods and .xlsx: a merged title row and an empty row above the
// header, a number column, date cells shown "03/2027" and "30.11.2028", a date
// as text, a day number as a plain number, a plate with leading zeros, rich
// text, a note on a cell (not its text), a cell of two paragraphs, and an
// empty column between. The second sheet is not read.
class SavedByLibreOffice : public ::testing::TestWithParam<const char*> {};

TEST_P(SavedByLibreOffice, ReadsTheFirstSheetAsShown)
{
    const std::string file = GetParam();
    ExpectCells(ReadWorkbook(Fixture(file), file),
                {{"Fuhrpark M\xC3\xBCller GmbH"},
                 {"Nr", "Kennzeichen", "Fahrzeug", "N\xC3\xA4" "chste HU", "", "Bemerkung"},
                 {"1", "M-AB 123", "VW Crafter", "2027-03-15", "", "Zeile eins\nund  zwei"},
                 {"2", "007", "Anh\xC3\xA4nger Tandem", "2028-11-30"},
                 {"3", "K-X 9", "VW Crafter", "06/2026"},
                 {"4", "B-Q 4", "Kran", "46446"},
                 {"Reserve", "Reserve"},
                 {"Reserve", "Reserve"}},
                {1, 3, 4, 5, 6, 7, 8, 9});
}

INSTANTIATE_TEST_SUITE_P(Formats, SavedByLibreOffice, ::testing::Values("fuhrpark.ods", "fuhrpark.xlsx"),
                         [](const auto& param) { return std::string(param.param).substr(9); });

TEST(XlsxWorkbook, ADateOfThe1904SystemIsTheSameDay)
{
    // Saved by LibreOffice with its null date at 1904-01-01: the cell holds
    // 44999, which in the 1900 system would be a day of 2023.
    ExpectCells(ReadWorkbook(Fixture("date1904.xlsx"), "date1904.xlsx"),
                {{"Kennzeichen", "Fahrzeug", "T\xC3\x9CV"}, {"HH-MX 1904", "Mac-Transporter", "2027-03-15"}}, {1, 2});
}

TEST(OdsWorkbook, RepeatedCellsAndRowsAreSpelledOutOnlyWhereTheyHoldText)
{
    // LibreOffice ends a sheet with a million empty rows of 1024 cells, in one
    // element; a cell or row repeated with text stands as often as it says.
    const std::string empty = "<table:table-row table:number-rows-repeated=\"1048570\">"
                              "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>";
    ExpectCells(
        ReadOdsWorkbook(
            Ods("<table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
                "table:number-columns-repeated=\"1024\"/></table:table-row>"
                "<table:table-row><table:covered-table-cell table:number-columns-repeated=\"2\"/>"
                "<table:table-cell><text:p>a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>d</text:p>"
                "</table:table-cell><table:table-cell table:number-columns-repeated=\"2\"><text:p>x</text:p>"
                "</table:table-cell><table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
                "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"date\" "
                "office:date-value=\"2027-03-15T08:30:00\"><text:p>15.03.27 08:30</text:p></table:table-cell>"
                "<table:table-cell office:value-type=\"float\" office:value=\"46446\"/></table:table-row>" +
                empty),
            "a.ods"),
        {{"", "", "a   b\tc\nd", "x", "x"}, {"2027-03-15", "46446"}, {"2027-03-15", "46446"}}, {4, 5, 6});
}

TEST(XlsxWorkbook, CellsShowTheirTypeAndFormat)
{
    // Cell formats: 0 general, 1 built-in 14 (a date), 2 a German month
    // name and year, 3 a time, 4 a number with quoted text, 5 hours past 24,
    // 6 "MM/YYYY" with its slash escaped.
    const std::string numFmts = "<numFmt numFmtId=\"164\" formatCode=\"[$-407]MMMM\\ YYYY\"/>"
                                "<numFmt numFmtId=\"165\" formatCode=\"hh:mm\"/>"
                                "<numFmt numFmtId=\"166\" formatCode=\"&quot;Tag&quot;\\ 0\"/>"
                                "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/>"
                                "<numFmt numFmtId=\"168\" formatCode=\"MM\\/YYYY\"/>";
    const std::string xfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
                            "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"168\"/>";
    const std::string strings = "<si><t>Kennzeichen</t></si><si><r><t>VW </t></r><r><rPr><b/></rPr><t>Crafter</t></r>"
                                "<rPh><t>ignored</t></rPh></si>";
    const std::string data =
        "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"D2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"4\"><c s=\"1\"><v>46446</v></c><c s=\"2\"><v>46446.75</v></c><c s=\"3\"><v>46446</v></c>"
        "<c s=\"4\"><v>46446</v></c><c s=\"5\"><v>46446</v></c><c s=\"6\"><v>61</v></c></row>"
        "<row><c><v>1.5</v></c><c><v>007</v></c><c><v>1E+20</v></c><c t=\"str\"><f>A1</f><v>f</v></c>"
        "<c t=\"b\"><v>1</v></c><c t=\"e\"><v>#NV</v></c><c t=\"d\"><v>2027-03-15T00:00:00</v></c>"
        "<c s=\"1\"><v>0.5</v></c><c s=\"1\"><v>-3</v></c><c t=\"inlineStr\"><is><t>00</t><r><t>7</t></r></is></c></row>";
    ExpectCells(ReadXlsxWorkbook(Xlsx(data, strings, numFmts, xfs), "a.xlsx"),
                {{"", "Kennzeichen", "", "VW Crafter"},
                 {"2027-02-28", "2027-02-28", "46446", "46446", "46446", "1900-03-01"},
                 {"1.5", "7", "1e+20", "f", "WAHR", "#NV", "2027-03-15", "0.5", "-3", "007"}},
                {2, 4, 5});
}

TEST(XlsxWorkbook, TheDateFlagOfTheWorkbookCounts)
{
    ExpectCells(ReadXlsxWorkbook(Xlsx("<row><c s=\"1\"><v>0</v></c><c s=\"1\"><v>44999</v></c></row>", "", "",
                                      "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>", "<workbookPr date1904=\"1\"/>"),
                                 "a.xlsx"),
                {{"1904-01-01", "2027-03-15"}}, {1});
}

TEST(Workbook, IsToldByItsBytesNotItsName)
{
    EXPECT_TRUE(IsWorkbook(Fixture("fuhrpark.ods")));
    EXPECT_TRUE(IsWorkbook(Fixture("fuhrpark.xls")));
    EXPECT_FALSE(IsWorkbook(Fixture("fuhrpark.fods")));
    EXPECT_FALSE(IsWorkbook(Fixture("libreoffice_utf8.csv")));
    // An .xlsx named .ods, and an .ods named .csv, are read for what they are.
    EXPECT_EQ(ReadWorkbook(Fixture("fuhrpark.xlsx"), "Liste.ods").rows,
              ReadWorkbook(Fixture("fuhrpark.ods"), "Liste.csv").rows);
}

struct Refused {
    const char* name;
    // Made when the case runs, not when the cases are listed.
    std::string (*bytes)();
    const char* message;
};

class RefusedWorkbook : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedWorkbook, IsRefusedWithItsReason)
{
    const Refused& refused = GetParam();
    try {
        ReadWorkbook(refused.bytes(), "Fuhrpark");
        FAIL() << "not refused";
    } catch (const ETableImportError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Die Datei \xE2\x80\x9E" "Fuhrpark\xE2\x80\x9C ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(refused.message), std::string::npos) << e.what();
    }
}

// An .ods whose content.xml inflates to more than its directory says.
std::string LyingAboutItsSize()
{
    std::string bytes = Ods(std::string(100'000, ' '));
    // The uncompressed size of content.xml, in its local header and its
    // central directory entry, made 200 bytes.
    const std::string name = "content.xml";
    for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
        const bool central = bytes.compare(at - 46, 4, "PK\x01\x02") == 0;
        const std::size_t size = central ? at - 46 + 24 : at - 30 + 22;
        bytes.replace(size, 4, std::string("\xC8\x00\x00\x00", 4));
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, RefusedWorkbook,
    ::testing::Values(
        Refused{"OldExcel", [] { return Fixture("fuhrpark.xls"); }, "als Arbeitsmappe (.xlsx) oder als CSV speichern"},
        Refused{"ZipBomb", [] { return Fixture("bomb.ods"); }, "wäre entpackt größer als 128 MiB"},
        Refused{"CutShort", [] { return Fixture("damaged.xlsx"); }, "kein lesbares Zip-Archiv"},
        // Archives that the fuzzers found, whose entry libzip lists but cannot
        // open (a compression method it lacks, a header that does not match).
        Refused{"OdsEntryThatCannotBeOpened", [] { return Fixture("entry_unopenable.ods"); }, "kann nicht gelesen werden"},
        Refused{"XlsxEntryThatCannotBeOpened", [] { return Fixture("entry_unopenable.xlsx"); }, "kann nicht gelesen werden"},
        Refused{"LargerThanItsDirectorySays", LyingAboutItsSize, "„content.xml“ kann nicht gelesen werden"},
        Refused{"NoSpreadsheet", [] { return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}}); },
                "keine Tabelle im Format .ods oder .xlsx"},
        Refused{"NoContent", [] { return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}); },
                "Der Teil „content.xml“ fehlt"},
        Refused{"BadXml", [] { return Ods("<table:table-row>"); }, "„content.xml“ ist kein gültiges XML (Zeile 1)"},
        Refused{"EntityDeclarations",
                [] {
                    return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                    {"content.xml", "<!DOCTYPE a [<!ENTITY b \"bbbbbbbb\">]><a>&b;</a>"}});
                },
                "ist kein gültiges XML"},
        Refused{"NoSheet",
                [] {
                    return MakeZip({{"[Content_Types].xml", "application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
                                    {"xl/workbook.xml", "<workbook><sheets/></workbook>"}});
                },
                "Die Arbeitsmappe nennt kein Tabellenblatt"},
        Refused{"ACellRepeatedBeyondTheRecord", [] { return Ods("<table:table-row><table:table-cell table:number-columns-repeated=\"16384\">"
                    "<text:p>abcd</text:p></table:table-cell></table:table-row>"); },
                "in Zeile 1 einen Eintrag von mehr als 64 KiB"},
        Refused{"ARowRepeatedBeyondTheRows", [] { return Ods("<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell>"
                    "<text:p>X</text:p></table:table-cell></table:table-row>"); },
                "hat mehr als 200000 Zeilen"},
        Refused{"ACellFarOut", [] { return Xlsx("<row r=\"1\"><c r=\"XFD1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                     "<row r=\"2\"><c r=\"ZZZZ2\" t=\"inlineStr\"><is><t>x</t></is></c></row>"); },
                "in Zeile 2 einen Eintrag von mehr als 64 KiB"},
        Refused{"ManyBlanksInACell", [] { return Ods("<table:table-row><table:table-cell><text:p><text:s text:c=\"999999999\"/>"
                                         "</text:p></table:table-cell></table:table-row>"); },
                "einen Eintrag von mehr als 64 KiB"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace wagenuhr
