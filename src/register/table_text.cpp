// The cells of a table saved as text: encoding, separator, quoting, records.
#include "table_text.h"

#include "csv_export.h"
#include "csv_import.h"
#include "text_decoding.h"

#include "platform/cp1252.h"

#include <algorithm>

namespace wagenuhr {

namespace {

enum class Encoding { Utf8, Cp1252 };

// How many records the separator is judged on.
constexpr int kRecordsToJudge = 20;

[[noreturn]] void Refuse(std::string_view name, const std::string& what)
{
    throw ETableImportError("Die Datei \xE2\x80\x9E" + std::string(name) + "\xE2\x80\x9C " + what);
}

// Whether a field is blank in either encoding: spaces and Tabs only.
bool IsBlankField(std::string_view field)
{
    return field.find_first_not_of(" \t") == std::string_view::npos;
}

bool IsEmptyRecord(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return IsBlankField(f); });
}

// The records of a CSV text one by one: RFC 4180, with a line ending at
// CR LF, LF or a lone CR, and lenient where programs are: a quote inside an
// unquoted field, or text after a closing quote, is taken as it stands.
class RecordReader {
public:
    // `firstLine` is the line of the file on which `text` starts.
    RecordReader(std::string_view text, char separator, std::string_view name, std::int64_t firstLine = 1)
        : text_(text), separator_(separator), name_(name), line_(firstLine)
    {
    }

    // The next record and the line it starts on; false at the end.
    bool Next(std::vector<std::string>& fields, std::int64_t& line)
    {
        if (pos_ >= text_.size())
            return false;
        fields.clear();
        line = line_;
        const std::size_t start = pos_;
        std::string field;
        bool quoted = false;
        bool fieldStart = true;
        while (true) {
            if (pos_ - start > kMaxImportRecordBytes)
                Refuse(name_, "hat in Zeile " + std::to_string(line) + " einen Eintrag von mehr als " +
                                  std::to_string(kMaxImportRecordBytes >> 10) + " KiB.");
            if (pos_ >= text_.size()) {
                if (quoted)
                    Refuse(name_, "hat in Zeile " + std::to_string(line) +
                                      " ein Anführungszeichen, das nicht geschlossen wird.");
                fields.push_back(std::move(field));
                return true;
            }
            const char c = text_[pos_];
            if (c == '\r' || c == '\n') {
                pos_ += c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? std::size_t{2} : std::size_t{1};
                ++line_;
                if (!quoted) {
                    fields.push_back(std::move(field));
                    return true;
                }
                field += '\n';
                continue;
            }
            ++pos_;
            if (quoted) {
                if (c == '"' && pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == separator_) {
                fields.push_back(std::move(field));
                field.clear();
                fieldStart = true;
                continue;
            } else if (c == '"' && fieldStart) {
                quoted = true;
            } else {
                field += c;
            }
            fieldStart = false;
        }
    }

private:
    std::string_view text_;
    char separator_;
    std::string_view name_;
    std::size_t pos_ = 0;
    std::int64_t line_;
};

// The separator that splits the first records most alike into more than one
// field: the most records with as many fields as the first, then the most
// fields. On a tie ";" wins, then Tab, then ",".
char FindSeparator(std::string_view text)
{
    char best = ';';
    int bestAlike = 0;
    std::size_t bestFields = 0;
    for (const char separator : {';', '\t', ','}) {
        RecordReader reader(text, separator, {});
        std::vector<std::string> fields;
        std::int64_t line = 0;
        std::size_t first = 0;
        int alike = 0;
        try {
            for (int judged = 0; judged < kRecordsToJudge && reader.Next(fields, line);) {
                if (IsEmptyRecord(fields))
                    continue;
                if (judged++ == 0)
                    first = fields.size();
                if (fields.size() == first)
                    ++alike;
            }
        } catch (const ETableImportError&) {
            // Judged on the records before; the reading itself reports it.
        }
        if (first > 1 && (alike > bestAlike || (alike == bestAlike && first > bestFields))) {
            best = separator;
            bestAlike = alike;
            bestFields = first;
        }
    }
    return best;
}

}  // namespace

TableCells ReadTableText(std::string_view bytes, std::string_view name)
{
    if (static_cast<std::int64_t>(bytes.size()) > kMaxImportFileBytes)
        Refuse(name, "ist größer als " + std::to_string(kMaxImportFileBytes >> 20) + " MiB und wird nicht eingelesen.");
    // A text file holds no NUL; a binary file (a picture, a workbook) nearly
    // always does.
    Encoding encoding = Encoding::Cp1252;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.remove_prefix(kUtf8Bom.size());
        encoding = Encoding::Utf8;
        if (!IsWellFormedUtf8(bytes))
            Refuse(name, "ist keine Textdatei.");
    } else if (IsWellFormedUtf8(bytes)) {
        encoding = Encoding::Utf8;
    }
    if (bytes.find('\0') != std::string_view::npos)
        Refuse(name, "ist keine Textdatei.");

    // Excel reads, and some programs write, a first line "sep=;" that names
    // the separator.
    std::int64_t firstLine = 1;
    char separator = 0;
    if (bytes.size() >= 5 && bytes.starts_with("sep=") && bytes.find_first_of("\r\n") == 5) {
        separator = bytes[4];
        bytes.remove_prefix(bytes[5] == '\r' && bytes.substr(6, 1) == "\n" ? 7 : 6);
        firstLine = 2;
    } else {
        separator = FindSeparator(bytes);
    }
    RecordReader reader(bytes, separator, name, firstLine);
    TableCells cells;
    std::vector<std::string> fields;
    std::int64_t line = 0;
    while (reader.Next(fields, line)) {
        if (IsEmptyRecord(fields))
            continue;
        if (encoding == Encoding::Cp1252) {
            for (std::string& field : fields)
                field = Cp1252ToUtf8(field);
        }
        cells.rows.push_back(std::move(fields));
        cells.lines.push_back(line);
        fields = {};
    }
    return cells;
}

}  // namespace wagenuhr
