// The first sheet of an Office Open XML workbook (.xlsx): the workbook, its
// relationships, the shared strings, the styles and the sheet.
#include "csv_import.h"
#include "workbook_readers.h"
#include "workbook_parts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace wagenuhr {

namespace {

// Indices and ids from attributes are clamped to this, so a huge value in the file becomes this
// bound rather than an error.
constexpr std::int64_t kMaxIndex = std::int64_t{1} << 40;

// Collects the text of the elements named `name` (<t>, <v>) that stand
// outside phonetic runs (<rPh>), bounded like a cell.
class TextCollector {
public:
    explicit TextCollector(std::string_view name) : name_(name) {}

    void Start(std::string_view element)
    {
        // A depth count, not a flag, so text stays skipped until every open <rPh> has closed.
        if (element == "rPh")
            ++phonetic_;
    }
    void End(std::string_view element)
    {
        if (element == "rPh")
            --phonetic_;
    }
    // The text belongs to the caller; this only decides whether a piece counts, and bounds it like
    // a cell.
    void Add(std::string& text, std::string_view piece) const
    {
        if (phonetic_ == 0)
            AppendCellText(text, piece, name_);
    }

private:
    std::string_view name_;
    int phonetic_ = 0;
};

// xl/workbook.xml: the first sheet's relationship and the date system.
class WorkbookPart : public XmlHandler {
public:
    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "workbookPr") {
            const std::string_view flag = Attribute(attributes, "date1904");
            // Only "1" and "true" switch to the 1904 system; any other value, or none, keeps 1900.
            date1904 = flag == "1" || flag == "true";
        } else if (name == "sheet" && firstSheet.empty()) {
            // Only the first <sheet> is kept. Its "id" is matched by local name, so the namespaced
            // relationship id is found whatever its prefix.
            firstSheet = Attribute(attributes, "id");
        }
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}

    std::string firstSheet;
    bool date1904 = false;
};

// xl/_rels/workbook.xml.rels: the parts by relationship id and by type.
class RelationshipsPart : public XmlHandler {
public:
    void Start(std::string_view name, const char** attributes) override
    {
        // External targets are skipped, so no part name is ever built from something outside the
        // archive.
        if (name != "Relationship" || Attribute(attributes, "TargetMode") == "External")
            return;
        const std::string target(Attribute(attributes, "Target"));
        // Targets are kept as written; PartName turns them into entry names. Where several
        // relationships share a type, the last one wins.
        if (std::string(Attribute(attributes, "Id")) == wantedId)
            sheet = target;
        const std::string_view type = Attribute(attributes, "Type");
        if (type.ends_with("/sharedStrings"))
            sharedStrings = target;
        else if (type.ends_with("/styles"))
            styles = target;
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}

    std::string wantedId;
    std::string sheet;
    std::string sharedStrings;
    std::string styles;
};

// A target of xl/_rels/workbook.xml.rels as the name of the entry: relative
// to xl/, or from the archive's root where it begins with "/".
std::string PartName(const std::string& target)
{
    // Starting from "xl" resolves relative targets against the workbook's folder.
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/styles.xml" becomes
    // "xl/styles.xml".
    std::vector<std::string> parts;
    std::string_view rest = target;
    if (rest.starts_with('/'))
        rest.remove_prefix(1);
    else
        parts.emplace_back("xl");
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // ".." drops the folder before it but never climbs above the archive's root, so
        // "../../a.xml" from xl/ gives "a.xml". Empty and "." segments are skipped.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    std::string name;
    for (const std::string& part : parts)
        name += (name.empty() ? "" : "/") + part;
    return name;
}

// xl/sharedStrings.xml: each <si>'s text, its rich text runs joined.
class SharedStringsPart : public XmlHandler {
public:
    SharedStringsPart(std::string_view name, TextBudget& budget) : collector_(name), budget_(budget) {}

    void Start(std::string_view name, const char**) override
    {
        collector_.Start(name);
        // Each <si> starts a fresh string; its position in `strings` is the index that an "s" cell
        // gives.
        if (name == "si") {
            inItem_ = true;
            text_.clear();
        } else if (name == "t") {
            // A <t> counts only inside an <si>, so the <t>s of rich text runs are joined and stray
            // ones are ignored.
            inText_ = inItem_;
        }
    }
    void End(std::string_view name) override
    {
        collector_.End(name);
        if (name == "t") {
            inText_ = false;
        } else if (name == "si" && inItem_) {
            inItem_ = false;
            // The string is charged before it is held, so the budget refuses before the vector
            // grows. text_ is cleared because a moved-from string's content is unspecified.
            budget_.Charge(text_.size());
            strings.push_back(std::move(text_));
            text_.clear();
        }
    }
    void Text(std::string_view text) override
    {
        if (inText_)
            collector_.Add(text_, text);
    }

    std::vector<std::string> strings;

private:
    TextCollector collector_;
    TextBudget& budget_;
    bool inItem_ = false;
    bool inText_ = false;
    std::string text_;
};

// Whether a number format's code shows a date: a day, month or year
// outside quoted text, escapes and brackets ([$-407], [Red]); "m" alone is
// the minute next to an hour or second ("hh:mm", "[h]:mm", "mm:ss").
bool IsDateFormatCode(std::string_view code)
{
    bool dayOrYear = false;
    bool month = false;
    bool time = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // OR-ing 0x20 lower-cases ASCII letters, so "D", "Y" and "M" count like their lower case.
        const char c = static_cast<char>(code[i] | 0x20);
        if (code[i] == '"') {
            const std::size_t end = code.find('"', i + 1);
            // An unclosed quote or bracket ends the scan, and its content never counts.
            i = end == std::string_view::npos ? code.size() : end;
        } else if (code[i] == '[') {
            const std::size_t end = code.find(']', i + 1);
            const std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
            // A bracket holding only h, m or s, such as "[h]" or "[mm]", marks time, which makes a
            // lone "m" a minute.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                time = true;
            i = end == std::string_view::npos ? code.size() : end;
        } else if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
            // An escape, padding or fill character skips the character after it, so "\d" is no
            // day.
            ++i;
        } else if (c == 'd' || c == 'y') {
            dayOrYear = true;
        } else if (c == 'm') {
            month = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        }
    }
    // "dd.mm.yyyy" and "mmm" are dates. "hh:mm", "mm:ss" and "[h]:mm" are not, because their "m"
    // stands next to a time.
    return dayOrYear || (month && !time);
}

// The built-in number formats of dates and times.
bool IsBuiltInDateFormat(std::int64_t id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// xl/styles.xml: which cell formats (<cellXfs>) show a date.
class StylesPart : public XmlHandler {
public:
    explicit StylesPart(TextBudget& budget) : budget_(budget) {}

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "numFmt") {
            const std::int64_t id = AttributeNumber(Attribute(attributes, "numFmtId"), -1, kMaxIndex);
            const std::string_view code = Attribute(attributes, "formatCode");
            // Charging 0 bytes still costs a string's size per element, which bounds how many
            // formats a styles part can make this hold. A numFmt without a usable id is charged
            // but not recorded.
            budget_.Charge(0);
            if (id >= 0)
                customDates_[id] = IsDateFormatCode(code);
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (name == "xf" && inCellFormats_) {
            budget_.Charge(0);
            formats_.push_back(AttributeNumber(Attribute(attributes, "numFmtId"), 0, kMaxIndex));
        }
    }
    void End(std::string_view name) override
    {
        if (name == "cellXfs")
            inCellFormats_ = false;
    }
    void Text(std::string_view) override {}

    // Which cell formats show a date, by their index.
    std::vector<bool> DateFormats() const
    {
        std::vector<bool> dates;
        dates.reserve(formats_.size());
        for (const std::int64_t id : formats_) {
            const auto custom = customDates_.find(id);
            // A custom code overrides a built-in id of the same number. Any other id that is not a
            // built-in date format is no date.
            dates.push_back(custom != customDates_.end() ? custom->second : IsBuiltInDateFormat(id));
        }
        return dates;
    }

private:
    TextBudget& budget_;
    bool inCellFormats_ = false;
    std::unordered_map<std::int64_t, bool> customDates_;
    std::vector<std::int64_t> formats_;
};

// The date of day number `days` since 1970-01-01 (Howard Hinnant's
// days_from_civil turned round).
std::string CivilDate(std::int64_t days)
{
    days += 719468;
    // Floor division done by hand, so negative day counts, dates before 1970, fall into the right
    // era.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

// The day a spreadsheet's day number stands for; empty where it is no day
// from 1900 (or 1904) to 9999. In the 1900 system day 1 is 1900-01-01 and,
// as in Lotus 1-2-3, day 60 the 29th of February 1900 that never was (taken
// here as the 1st of March): the days from 61 on count from 1899-12-30.
std::string SerialDate(double serial, bool date1904)
{
    // The bounds allow day 0 in the 1904 system and day 1 in the 1900 system, up to the last day
    // below 2958466. NaN, infinity or anything outside gives empty, so the caller shows the number
    // instead.
    if (!std::isfinite(serial) || serial < (date1904 ? 0.0 : 1.0) || serial >= 2958466.0)
        return {};
    // The time of day is dropped: 61.75 is day 61.
    const auto day = static_cast<std::int64_t>(std::floor(serial));
    // 1899-12-31, 1899-12-30 and 1904-01-01 as days since 1970-01-01.
    if (date1904)
        return CivilDate(day - 24107);
    // Days 60 and 61 land on the same day, since day 60 is taken as the day that follows it.
    return CivilDate(day - (day < 61 ? 25568 : 25569));
}

// A number as a spreadsheet shows it in its general format: an integer
// without a fraction, any other in the fewest digits that give it back.
std::string NumberText(double value)
{
    // -0.0 compares equal to 0.0 and also gives "0".
    if (value == 0.0)
        return "0";
    // Whole numbers below 1e15 print as integers, so 3.0 gives "3". Larger ones and fractions use
    // to_chars' shortest form that reads back to the same value, so 0.1 gives "0.1".
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<std::int64_t>(value));
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// The column of a cell reference, "C5" → 2; -1 where it names none.
std::int64_t ReferenceColumn(std::string_view reference)
{
    std::int64_t column = 0;
    std::size_t i = 0;
    // At most four letters are read, and a digit, "$" or anything else stops the scan. "AB12"
    // gives 1·26+2 = 28, less one, which is 27; "$A1" gives -1.
    for (; i < reference.size() && i < 4; ++i) {
        const char c = reference[i];
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + (c - 'a' + 1);
        else
            break;
    }
    return i == 0 ? -1 : column - 1;
}

// The sheet: <sheetData>'s rows and cells, each shown by its type and
// format.
class SheetPart : public XmlHandler {
public:
    SheetPart(std::string_view name, TextBudget& budget, const std::vector<std::string>& strings,
              const std::vector<bool>& dateFormats, bool date1904)
        : collector_(name), rows_(name, budget), strings_(strings), dateFormats_(dateFormats), date1904_(date1904)
    {
    }

    void Start(std::string_view name, const char** attributes) override
    {
        collector_.Start(name);
        // Everything outside <sheetData> is ignored, but every element still passes to the
        // collector, so the <rPh> depth stays right.
        if (name == "sheetData") {
            inData_ = true;
        } else if (!inData_) {
            return;
        } else if (name == "row" && !inRow_) {
            inRow_ = true;
            // A row without a usable r, or with r of 0, follows the previous row.
            const std::int64_t number = AttributeNumber(Attribute(attributes, "r"), 0, kMaxIndex);
            if (number > 0)
                rows_.StartRow(number);
            else
                rows_.StartRow();
        } else if (name == "c" && inRow_ && !inCell_) {
            inCell_ = true;
            const std::int64_t column = ReferenceColumn(Attribute(attributes, "r"));
            // A cell without a reference stays at the current column, which AddCell already moved
            // one on after the previous cell.
            if (column >= 0)
                rows_.MoveToColumn(column);
            type_ = Attribute(attributes, "t");
            style_ = AttributeNumber(Attribute(attributes, "s"), 0, kMaxIndex);
            value_.clear();
            inline_.clear();
        } else if (inCell_ && name == "v") {
            inValue_ = true;
        } else if (inCell_ && name == "t") {
            inInline_ = true;
        }
    }

    void End(std::string_view name) override
    {
        collector_.End(name);
        if (name == "sheetData") {
            inData_ = false;
        } else if (name == "v") {
            inValue_ = false;
        } else if (name == "t") {
            inInline_ = false;
        } else if (name == "c" && inCell_) {
            inCell_ = false;
            // An empty Shown() only advances the column, so empty cells leave no text in the row.
            rows_.AddCell(Shown());
        } else if (name == "row" && inRow_) {
            inRow_ = false;
            rows_.EndRow();
        }
    }

    void Text(std::string_view text) override
    {
        if (inValue_)
            collector_.Add(value_, text);
        else if (inInline_)
            collector_.Add(inline_, text);
    }

    TableCells Take() { return rows_.Take(); }

private:
    std::string Shown() const
    {
        if (type_ == "s") {
            // A shared-string index that is not a number, or lies past the last <si>, gives an
            // empty cell.
            const std::int64_t index = AttributeNumber(value_, -1, kMaxIndex);
            return index >= 0 && static_cast<std::size_t>(index) < strings_.size()
                       ? strings_[static_cast<std::size_t>(index)]
                       : std::string();
        }
        if (type_ == "inlineStr")
            return inline_;
        // Any boolean value other than 1 or 0 stays as written.
        if (type_ == "b")
            return value_ == "1" ? "WAHR" : value_ == "0" ? "FALSCH" : value_;
        // A "d" cell keeps only the part before "T", dropping any time.
        if (type_ == "d")
            return value_.substr(0, value_.find('T'));
        // Formula strings, errors and cells with no value are shown as written.
        if (type_ == "str" || type_ == "e" || value_.empty())
            return value_;
        double number = 0;
        const char* end = value_.data() + value_.size();
        const auto [stop, error] = std::from_chars(value_.data(), end, number);
        // A value that is not wholly a number is shown as written, never as a partial parse.
        if (error != std::errc() || stop != end)
            return value_;
        // A style index past the cell formats, or a workbook with no styles part, means no date.
        const bool date = style_ >= 0 && static_cast<std::size_t>(style_) < dateFormats_.size() &&
                          dateFormats_[static_cast<std::size_t>(style_)];
        if (date) {
            std::string day = SerialDate(number, date1904_);
            // A date format on a number outside the spreadsheet's days falls back to the number.
            if (!day.empty())
                return day;
        }
        return NumberText(number);
    }

    TextCollector collector_;
    SheetRows rows_;
    const std::vector<std::string>& strings_;
    const std::vector<bool>& dateFormats_;
    bool date1904_;
    bool inData_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    std::string type_;
    std::int64_t style_ = 0;
    std::string value_;
    std::string inline_;
};

}  // namespace

TableCells ReadXlsxWorkbook(std::string_view bytes, std::string_view name)
{
    WorkbookZip zip(bytes, name);
    // One budget spans the shared strings, the styles and the sheet, so the bound holds for all
    // the text this read keeps together.
    TextBudget budget(name);

    WorkbookPart workbook;
    // The order is fixed. The workbook names the first sheet's id, the relationships resolve it to
    // a part, and the strings and styles must be complete before the sheet, whose cells are
    // resolved as they are read.
    ReadXmlPart(zip, "xl/workbook.xml", workbook);
    if (workbook.firstSheet.empty())
        RefuseWorkbook(name, "ist beschädigt: Die Arbeitsmappe nennt kein Tabellenblatt.");
    RelationshipsPart relationships;
    relationships.wantedId = workbook.firstSheet;
    ReadXmlPart(zip, "xl/_rels/workbook.xml.rels", relationships);
    if (relationships.sheet.empty())
        RefuseWorkbook(name, "ist beschädigt: Das erste Tabellenblatt fehlt.");

    // Where the relationships name no shared strings or styles, the usual part names are tried. A
    // workbook with neither part still reads, with no strings and no date formats.
    const std::string stringsPart =
        relationships.sharedStrings.empty() ? "xl/sharedStrings.xml" : PartName(relationships.sharedStrings);
    SharedStringsPart strings(name, budget);
    if (zip.Has(stringsPart))
        ReadXmlPart(zip, stringsPart, strings);
    const std::string stylesPart = relationships.styles.empty() ? "xl/styles.xml" : PartName(relationships.styles);
    StylesPart styles(budget);
    if (zip.Has(stylesPart))
        ReadXmlPart(zip, stylesPart, styles);

    // dateFormats and strings must outlive the sheet handler, which holds references to both.
    const std::vector<bool> dateFormats = styles.DateFormats();
    SheetPart sheet(name, budget, strings.strings, dateFormats, workbook.date1904);
    // The sheet part, unlike the optional ones, must exist: Read refuses it when it is missing.
    ReadXmlPart(zip, PartName(relationships.sheet), sheet);
    return sheet.Take();
}

}  // namespace wagenuhr
