// Comma text: one table row as one line of the data file.
//
// Writing: the cells joined by ",". A cell holding a byte from 0 to 32 (the
// control characters and the blank), a double quote or a comma is written in
// double quotes with its double quotes doubled; any other cell as it is, an
// empty one as nothing. A row of exactly one empty cell is written as "".
//
// Reading: values are quoted or bare. Blanks and control characters around
// values belong to none; a bare value ends at a blank, a control character or
// a comma, so an unquoted `Auto Mustermann` reads as two values. Two commas in
// a row give an empty value, as does a comma that ends the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// True when the cell must be written in quotes.
bool CommaCellNeedsQuotes(std::string_view cell);

// The values of one line, at most `limit` of them (the rest would be dropped
// by the whole-row assignment anyway); an empty value as "". A NUL ends the
// line.
std::vector<std::string> SplitCommaText(std::string_view line, std::size_t limit);

// The same values as views into the line's own `size` bytes at `line`, put
// into `values`: a quoted value's doubled double quotes are made single in
// place, so the line's bytes are changed and serve no other reading after.
void SplitCommaTextInPlace(char* line, std::size_t size, std::size_t limit, std::vector<std::string_view>& values);

// Writes one cell as it stands in a comma text. `Out` has Write(string_view)
// and Write(char).
template <class Out>
void WriteCommaCell(std::string_view cell, Out& out)
{
    if (!CommaCellNeedsQuotes(cell)) {
        out.Write(cell);
        return;
    }
    out.Write('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '"') {
            out.Write(cell.substr(start, i + 1 - start));
            out.Write('"');
            start = i + 1;
        }
    }
    out.Write(cell.substr(start));
    out.Write('"');
}

// Writes the comma text of `colCount` cells, cell k given by `cellAt(k)`.
template <class Out, class CellAt>
void WriteCommaText(std::int32_t colCount, CellAt&& cellAt, Out& out)
{
    if (colCount == 1 && cellAt(0).empty()) {
        out.Write(std::string_view("\"\""));
        return;
    }
    for (std::int32_t k = 0; k < colCount; ++k) {
        if (k > 0)
            out.Write(',');
        WriteCommaCell(cellAt(k), out);
    }
}

// Collects written bytes in a string.
struct StringOut {
    std::string text;
    void Write(std::string_view bytes) { text.append(bytes); }
    void Write(char byte) { text += byte; }
};

}  // namespace wagenuhr
