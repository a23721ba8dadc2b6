// The first sheet of an OpenDocument spreadsheet (.ods): its content.xml.
#include "csv_import.h"
#include "workbook_readers.h"
#include "workbook_parts.h"

namespace wagenuhr {

namespace {

// The most columns and rows a sheet of LibreOffice has, and more: a repeat
// count beyond them is cut to them.
constexpr std::int64_t kMaxRepeat = std::int64_t{1} << 24;

// Whether the text begins with a date of the form "2027-03-15".
bool IsIsoDate(std::string_view text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// Reads the rows of the first table:table of office:spreadsheet. A cell
// shows its text:p paragraphs, one per line; a date cell its
// office:date-value; a covered cell (under a merged one) nothing. Notes
// (office:annotation) and shapes in a cell are not its text.
class OdsContent : public XmlHandler {
public:
    OdsContent(std::string_view name, TextBudget& budget) : name_(name), rows_(name, budget) {}

    void Start(std::string_view name, const char** attributes) override
    {
        if (done_)
            return;
        if (name == "table") {
            ++tables_;
            return;
        }
        if (tables_ != 1)
            return;
        if (cell_ == 0 && name == "table-row") {
            rowRepeat_ = AttributeNumber(Attribute(attributes, "number-rows-repeated"), 1, kMaxRepeat);
            rows_.StartRow();
        } else if (cell_ == 0 && (name == "table-cell" || name == "covered-table-cell")) {
            cell_ = 1;
            covered_ = name == "covered-table-cell";
            cellRepeat_ = AttributeNumber(Attribute(attributes, "number-columns-repeated"), 1, kMaxRepeat);
            text_.clear();
            paragraphs_ = 0;
            value_.clear();
            const std::string_view type = Attribute(attributes, "value-type");
            const std::string_view date = Attribute(attributes, "date-value");
            if (type == "date" && IsIsoDate(date)) {
                date_ = std::string(date.substr(0, 10));
            } else {
                date_.clear();
                if (type == "float" || type == "percentage" || type == "currency")
                    value_ = Attribute(attributes, "value");
                else if (type == "boolean")
                    value_ = Attribute(attributes, "boolean-value") == "true" ? "WAHR" : "FALSCH";
                else if (type == "string")
                    value_ = Attribute(attributes, "string-value");
            }
        } else if (cell_ > 0) {
            ++cell_;
            if (skip_ == 0 && (name == "annotation" || name == "note" || (cell_ == 2 && name != "p"))) {
                skip_ = cell_;
            } else if (skip_ == 0 && cell_ == 2) {
                if (paragraphs_++ > 0)
                    Append("\n", 1);
            } else if (skip_ == 0 && name == "s") {
                Append(" ", AttributeNumber(Attribute(attributes, "c"), 1, kMaxRepeat));
            } else if (skip_ == 0 && name == "tab") {
                Append("\t", 1);
            } else if (skip_ == 0 && name == "line-break") {
                Append("\n", 1);
            }
        }
    }

    void End(std::string_view name) override
    {
        if (done_)
            return;
        if (name == "table") {
            done_ = --tables_ == 0;
            return;
        }
        if (tables_ != 1)
            return;
        if (cell_ > 1) {
            if (skip_ == cell_)
                skip_ = 0;
            --cell_;
        } else if (cell_ == 1) {
            cell_ = 0;
            std::string shown;
            if (!covered_)
                shown = !date_.empty() ? date_ : paragraphs_ > 0 ? text_ : value_;
            rows_.AddCell(std::move(shown), cellRepeat_);
        } else if (name == "table-row") {
            rows_.EndRow(rowRepeat_);
        }
    }

    void Text(std::string_view text) override
    {
        if (!done_ && tables_ == 1 && cell_ >= 2 && skip_ == 0)
            Append(text, 1);
    }

    TableCells Take() { return rows_.Take(); }

private:
    void Append(std::string_view text, std::int64_t times)
    {
        for (std::int64_t i = 0; i < times; ++i)
            AppendCellText(text_, text, name_);
    }

    std::string_view name_;
    SheetRows rows_;
    int tables_ = 0;
    bool done_ = false;
    // The depth inside the current cell: 1 the cell, 2 its paragraphs.
    int cell_ = 0;
    // The depth of the element whose text is not the cell's, 0 for none.
    int skip_ = 0;
    bool covered_ = false;
    std::int64_t rowRepeat_ = 1;
    std::int64_t cellRepeat_ = 1;
    std::int64_t paragraphs_ = 0;
    std::string text_;
    std::string date_;
    std::string value_;
};

}  // namespace

TableCells ReadOdsWorkbook(std::string_view bytes, std::string_view name)
{
    WorkbookZip zip(bytes, name);
    TextBudget budget(name);
    OdsContent content(name, budget);
    ReadXmlPart(zip, "content.xml", content);
    return content.Take();
}

}  // namespace wagenuhr
