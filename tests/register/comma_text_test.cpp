// Comma text written and read: quoting, blanks, and the limit of values.
#include "register/comma_text.h"
#include "register/vehicle_table.h"

#include "table_util.h"
#include "../support/param_names.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

using test::Cells;
using test::MakeTable;

// One row's cells and the exact comma text CommaText must write for them. The cases show a cell is
// quoted when it holds a comma, quote, space, tab or control byte, or when it is the row's only
// cell and is empty. Quotes inside a cell are doubled, while \x7F and higher bytes stay bare.
struct WriteCase {
    std::vector<std::string> cells;
    std::string line;
};

class CommaTextWriting : public testing::TestWithParam<WriteCase> {};

TEST_P(CommaTextWriting, QuotesOnlyWhereNeeded)
{
    // MakeTable builds a table with one row, so row 0 holds the case's cells.
    const VehicleTable table = MakeTable({GetParam().cells});
    EXPECT_EQ(table.CommaText(0), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommaTextWriting,
    testing::Values(WriteCase{{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}, "Kennzeichen,Fahrzeug,T\xDCV/HU"},
                    WriteCase{{"AB-CD 123", "Auto Mustermann", "2015/11"}, "\"AB-CD 123\",\"Auto Mustermann\",2015/11"},
                    WriteCase{{"A,B", "sagt \"hi\"", " vorn"}, "\"A,B\",\"sagt \"\"hi\"\"\",\" vorn\""},
                    WriteCase{{"a", "", "c"}, "a,,c"}, WriteCase{{"", "", ""}, ",,"},
                    WriteCase{{" ", "x", ""}, "\" \",x,"}, WriteCase{{"\t", "\x01", "\x7F"}, "\"\t\",\"\x01\",\x7F"},
                    WriteCase{{"\x80\xA0\xFF", "\xDC", "@"}, "\x80\xA0\xFF,\xDC,@"},
                    WriteCase{{"\""}, "\"\"\"\""}, WriteCase{{""}, "\"\""}, WriteCase{{" "}, "\" \""},
                    WriteCase{{"x"}, "x"}, WriteCase{{"", ""}, ","}),
    [](const testing::TestParamInfo<WriteCase>& p) { return wagenuhr::test::CellsName(p.param.cells); });

// A line and the values SplitCommaText returns. Outside quotes, spaces and tabs split values just
// as commas do. A trailing comma adds an empty value, but "a, " does not. An unclosed quote loses
// its last character, and an embedded NUL ends the line.
struct ReadCase {
    std::string line;
    std::vector<std::string> values;
};

class CommaTextReading : public testing::TestWithParam<ReadCase> {};

TEST_P(CommaTextReading, SplitsIntoValues)
{
    // SIZE_MAX as the limit lets every value through.
    EXPECT_EQ(SplitCommaText(GetParam().line, SIZE_MAX), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommaTextReading,
    testing::Values(ReadCase{"a,b,c", {"a", "b", "c"}}, ReadCase{"\"AB-CD 123\",\"Auto Mustermann\",2015/11",
                                                                 {"AB-CD 123", "Auto Mustermann", "2015/11"}},
                    ReadCase{"Auto Mustermann", {"Auto", "Mustermann"}}, ReadCase{"a,,c", {"a", "", "c"}},
                    ReadCase{"a,", {"a", ""}}, ReadCase{"a, ", {"a"}}, ReadCase{",", {"", ""}},
                    ReadCase{",,", {"", "", ""}}, ReadCase{"", {}}, ReadCase{"   ", {}},
                    ReadCase{"  a  ,  b  ", {"a", "b"}}, ReadCase{"\"a,b\",\"x \"\"y\"\" z\"", {"a,b", "x \"y\" z"}},
                    ReadCase{"\"\"", {""}}, ReadCase{"\"\"\"\"", {"\""}}, ReadCase{"\"abc", {"ab"}},
                    ReadCase{"x,\"unclosed, still", {"x", "unclosed, stil"}}, ReadCase{"\"a\"b", {"a", "b"}},
                    ReadCase{"\"a\" ,b", {"a", "b"}}, ReadCase{"a\tb", {"a", "b"}},
                    ReadCase{"\x80\xFF,\xA0", {"\x80\xFF", "\xA0"}}, ReadCase{std::string("a,b\0,c", 6), {"a", "b"}}),
    [](const testing::TestParamInfo<ReadCase>& p) { return wagenuhr::test::TextName(p.param.line); });

TEST(CommaText, ReadingStopsAtTheLimit)
{
    // With a limit of 2, reading ends after the second value, so "c" and "d" are never returned.
    EXPECT_EQ(SplitCommaText("a,b,c,d", 2), (std::vector<std::string>{"a", "b"}));
}

// A line and the three cells that SetCommaText leaves in the row.
struct RowReadCase {
    std::string line;
    std::vector<std::string> cells;
};

class CommaTextIntoRow : public testing::TestWithParam<RowReadCase> {};

TEST_P(CommaTextIntoRow, FillsByWholeRowAssignment)
{
    // The row starts as x, y, z to show that every cell is overwritten, not only the cells the
    // line gives values for.
    VehicleTable table = MakeTable({{"x", "y", "z"}});
    // Values past the third are dropped, a value read as empty becomes " ", and a cell with no
    // value becomes "". For "a," the values are "a" and "", which gives the cells a, " ", "".
    table.SetCommaText(0, GetParam().line);
    EXPECT_EQ(Cells(table)[0], GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommaTextIntoRow,
                         testing::Values(RowReadCase{"a,b,c,d,e", {"a", "b", "c"}}, RowReadCase{"a", {"a", "", ""}},
                                         RowReadCase{"a,,c", {"a", " ", "c"}}, RowReadCase{"a,b,", {"a", "b", " "}},
                                         RowReadCase{"a,", {"a", " ", ""}}, RowReadCase{"", {"", "", ""}}),
                         [](const testing::TestParamInfo<RowReadCase>& p) {
                             return wagenuhr::test::TextName(p.param.line);
                         });

// Whatever a row holds, its comma text reads back to the same cells, an
// empty cell as " ".
TEST(CommaText, WrittenRowsReadBack)
{
    // Rows with quotes, commas, blanks, spaces, control bytes and high bytes, each written and
    // then read back.
    const std::vector<std::vector<std::string>> rows = {
        {"A,B", "sagt \"hi\"", " vorn"}, {"a", "", "c"}, {"", "", ""}, {"\"", "\"\"", "\","},
        {"\x80\x81\xFF", "\t\x01", "x y"}, {" ", "  ", ""}, {"@", "a@b", "@@"}};
    for (const auto& cells : rows) {
        VehicleTable table = MakeTable({cells});
        const std::string line = table.CommaText(0);
        // The target row holds "-" in every cell, so a cell that reading left unchanged would show
        // up.
        VehicleTable back = MakeTable({{"-", "-", "-"}});
        back.SetCommaText(0, line);
        // Empty cells are expected back as " " because reading turns an empty value into " ".
        std::vector<std::string> expected = cells;
        for (auto& c : expected) {
            if (c.empty())
                c = " ";
        }
        // Streaming the written line shows the comma text that failed to read back.
        EXPECT_EQ(Cells(back)[0], expected) << line;
    }
}

}  // namespace
}  // namespace wagenuhr
