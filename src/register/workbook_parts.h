// What the workbook readers share: the archive with its bounded parts, the
// XML reader over a part as it is inflated, and the rows of a sheet as
// they are read, with the bounds on cells and text.
#pragma once

#include "table_cells.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

struct zip;

namespace wagenuhr {

// Raises ETableImportError: "Die Datei „name“ " + what.
[[noreturn]] void RefuseWorkbook(std::string_view name, const std::string& what);

// A zip archive in memory, read only (libzip).
class WorkbookZip {
public:
    // `bytes` must outlive the archive. Refuses bytes that are no zip
    // archive, or a damaged one.
    WorkbookZip(std::string_view bytes, std::string_view name);
    ~WorkbookZip();
    WorkbookZip(const WorkbookZip&) = delete;
    WorkbookZip& operator=(const WorkbookZip&) = delete;

    const std::string& Name() const { return name_; }
    // Whether the archive holds the entry (names as in the archive, in any
    // case, as the Open Packaging Conventions compare them).
    bool Has(const std::string& entry) const;
    // Hands the entry's bytes, as they are inflated, piece by piece to
    // `piece`. Its uncompressed size from the archive's directory is
    // checked first against what kMaxWorkbookPartBytes leaves after the
    // parts already read; more bytes than that size are never taken.
    // Refuses a missing entry, a damaged one and one beyond the bound, or
    // beyond `maxBytes`.
    void Read(const std::string& entry, const std::function<void(std::string_view)>& piece,
              std::int64_t maxBytes = std::numeric_limits<std::int64_t>::max());
    // The whole entry, for the small ones.
    std::string ReadAll(const std::string& entry, std::int64_t maxBytes);

private:
    zip* archive_ = nullptr;
    std::string name_;
    std::int64_t partBytes_ = 0;
};

// What an XML reader is told, with names and attributes by their local
// name (the part after the namespace prefix).
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `attributes` as expat gives them: name, value, …, null.
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
};

// Appends to a cell's text; refuses a cell beyond kMaxImportRecordBytes.
void AppendCellText(std::string& text, std::string_view piece, std::string_view name);

// The value of the attribute with the local name `name`; empty when missing.
std::string_view Attribute(const char** attributes, std::string_view name);
// A whole number of at most `max` from an attribute's text; `fallback` when
// it is none.
std::int64_t AttributeNumber(std::string_view text, std::int64_t fallback, std::int64_t max);

// Reads the entry of the archive as XML (expat, with namespaces) while it is
// inflated. Refuses XML that is not well-formed, and any document type
// declaration (no workbook has one, and its entities are how XML is
// made to blow up). An exception from the handler passes through.
void ReadXmlPart(WorkbookZip& zip, const std::string& entry, XmlHandler& handler);

// Keeps the text held within kMaxWorkbookTextBytes.
class TextBudget {
public:
    explicit TextBudget(std::string_view name) : name_(name) {}
    // Counts a string of `bytes` held; refuses beyond the bound.
    void Charge(std::size_t bytes);

private:
    std::string_view name_;
    std::int64_t held_ = 0;
};

// The rows of a sheet as its reader goes through them. Runs of empty cells
// are counted, not held, until text follows in the row; empty rows are left
// out. A repeated cell or row is spelled out only where it holds text, and
// then within the bounds: a row of no more than kMaxImportRecordBytes (each
// cell counted with one byte more, as between the fields of a CSV record),
// no more than kMaxWorkbookRows rows with text, and the budget's text.
class SheetRows {
public:
    SheetRows(std::string_view name, TextBudget& budget) : name_(name), budget_(budget) {}

    // Starts the row with this number in the sheet (from 1); a number
    // below the next row's is taken as the next row.
    void StartRow(std::int64_t number);
    // The row after the last one.
    void StartRow() { StartRow(next_); }
    // Moves on to the column (from 0) of the next cell; a column already
    // passed is no move.
    void MoveToColumn(std::int64_t column);
    // Adds the cell `repeat` times at the current column.
    void AddCell(std::string text, std::int64_t repeat = 1);
    // Ends the row, which stands `repeat` times.
    void EndRow(std::int64_t repeat = 1);
    // The current column, from 0.
    std::int64_t Column() const { return column_; }

    TableCells Take() { return std::move(cells_); }

private:
    void Hold(std::size_t bytes);

    std::string_view name_;
    TextBudget& budget_;
    TableCells cells_;
    std::vector<std::string> row_;
    std::int64_t number_ = 1;
    std::int64_t next_ = 1;
    std::int64_t column_ = 0;
    std::int64_t rowBytes_ = 0;
};

}  // namespace wagenuhr
