// The table import: from the cells of a table to the vehicles to add and
// the records left out with their reasons.
#include "csv_import.h"

#include "csv_export.h"
#include "table_text.h"
#include "text_decoding.h"
#include "workbook_import.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wagenuhr {

namespace {

// A text from the file quoted in a reason is cut after so many characters.
constexpr std::size_t kQuotedChars = 40;

std::string Quoted(std::string_view utf8)
{
    return "\xE2\x80\x9E" + std::string(utf8) + "\xE2\x80\x9C";
}

[[noreturn]] void Refuse(std::string_view name, const std::string& what)
{
    throw ETableImportError("Die Datei " + Quoted(name) + " " + what);
}

// A control character that has no place in a cell: C0 but Tab, DEL, and C1
// (which is what the five bytes Windows-1252 leaves undefined stand for).
// Line breaks have been made blanks before.
bool IsControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0);
}

// The first characters of a UTF-8 text, "…" where it goes on.
std::string Shortened(std::string_view utf8)
{
    std::size_t i = 0;
    for (std::size_t chars = 0; i < utf8.size() && chars < kQuotedChars; ++chars)
        NextUtf8(utf8, i);
    if (i >= utf8.size())
        return std::string(utf8);
    return std::string(utf8.substr(0, i)) + "\xE2\x80\xA6";
}

// A cell (UTF-8) as a cell of the register, Windows-1252; a line break inside
// it becomes a blank, as the data file keeps one line per row. Nothing when a
// character cannot be held, or is a control character; `bad` is then that
// character.
std::optional<std::string> RegisterText(std::string_view field, char32_t& bad)
{
    std::string cell;
    cell.reserve(field.size());
    for (std::size_t i = 0; i < field.size();) {
        char32_t c = NextUtf8(field, i);
        if (c == '\r' && i < field.size() && field[i] == '\n')
            ++i;
        if (c == '\r' || c == '\n' || c == '\v' || c == '\f')
            c = ' ';
        const std::optional<unsigned char> byte = c == kIllFormed ? std::nullopt : UnicodeToCp1252(c);
        if (!byte || IsControl(c)) {
            bad = c == kIllFormed ? U'\uFFFD' : c;
            return std::nullopt;
        }
        cell += static_cast<char>(*byte);
    }
    return cell;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\xA0';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether every cell of a record is blank: spaces and Tabs only.
bool IsEmptyRecord(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) {
        return field.find_first_not_of(" \t") == std::string::npos;
    });
}

// A header as the words are compared: lower case, letters and digits only,
// "ä", "ö", "ü" as "a", "o", "u" whether written as umlaut or as "ae", "oe",
// "ue", and "ß" as "ss".
std::string HeaderWord(std::string_view field)
{
    std::string letters;
    for (std::size_t i = 0; i < field.size();) {
        const char32_t c = NextUtf8(field, i);
        if (c >= 'A' && c <= 'Z')
            letters += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            letters += static_cast<char>(c);
        else if (c == U'ä' || c == U'Ä')
            letters += 'a';
        else if (c == U'ö' || c == U'Ö')
            letters += 'o';
        else if (c == U'ü' || c == U'Ü')
            letters += 'u';
        else if (c == U'ß')
            letters += "ss";
    }
    std::string word;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char c = letters[i];
        word += c;
        if ((c == 'a' || c == 'o' || c == 'u') && i + 1 < letters.size() && letters[i + 1] == 'e')
            ++i;
    }
    return word;
}

bool Contains(std::string_view word, std::string_view part)
{
    return word.find(part) != std::string_view::npos;
}

bool EndsWith(std::string_view word, std::string_view part)
{
    return word.size() >= part.size() && word.substr(word.size() - part.size()) == part;
}

enum Column { kPlate, kVehicle, kDue, kNoColumn };

// Which column a header names. The plate is asked first, so that
// "Fahrzeugkennzeichen" is the plate, then the due date. "Hubraum" is no HU.
Column ColumnOfHeader(const std::string& word)
{
    if (Contains(word, "kennzeichen") || Contains(word, "nummernschild") || word == "kennz" || word == "kfz")
        return kPlate;
    if (Contains(word, "tuv") || word == "hu" || EndsWith(word, "hu") || Contains(word, "hutermin") ||
        word.starts_with("huau") || Contains(word, "fallig") || Contains(word, "hauptuntersuchung"))
        return kDue;
    if (Contains(word, "fahrzeug") || Contains(word, "bezeichnung") || Contains(word, "beschreibung") ||
        word == "modell" || word == "typ" || word == "marke")
        return kVehicle;
    return kNoColumn;
}

// The field index of each of plate, vehicle and due date; -1 where there is
// none. `header` is whether the first record named any of them.
struct Columns {
    std::array<std::ptrdiff_t, 3> index{0, 1, 2};
    bool header = false;
};

Columns ColumnsOf(const std::vector<std::string>& first)
{
    Columns columns;
    // A record with a due date is a vehicle, whatever words its description
    // holds ("Fahrzeug des Chefs").
    if (std::any_of(first.begin(), first.end(), [&](const std::string& field) {
            return !ImportedDueDate(field).empty();
        }))
        return columns;
    std::array<std::ptrdiff_t, 3> found{-1, -1, -1};
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Column column = ColumnOfHeader(HeaderWord(first[i]));
        if (column != kNoColumn && found[static_cast<std::size_t>(column)] < 0) {
            found[static_cast<std::size_t>(column)] = static_cast<std::ptrdiff_t>(i);
            columns.header = true;
        }
    }
    if (!columns.header)
        return columns;
    // A column the header does not name keeps its place among the first
    // three, where no named column stands.
    for (std::size_t column = 0; column < 3; ++column) {
        if (found[column] >= 0)
            continue;
        const auto place = static_cast<std::ptrdiff_t>(column);
        const bool taken = std::find(found.begin(), found.end(), place) != found.end();
        found[column] = taken ? -1 : place;
    }
    columns.index = found;
    return columns;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

std::vector<std::string_view> Parts(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsDay(int day, int month, int year)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day >= 1 && day <= kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Whether the text has the shape of a date with a year of two digits:
// "03/27", "3.27", "15.03.27".
bool HasTwoDigitYear(std::string_view text)
{
    for (const char separator : {'/', '.', '-'}) {
        const std::vector<std::string_view> parts = Parts(text, separator);
        if (parts.size() >= 2 && parts.size() <= 3 &&
            std::all_of(parts.begin(), parts.end(), [](std::string_view p) { return AllDigits(p) && p.size() <= 2; }))
            return true;
    }
    return false;
}

}  // namespace

std::string ImportedDueDate(std::string_view text)
{
    text = Trimmed(text);
    int year = 0;
    int month = 0;
    const auto monthDigits = [](std::string_view p) { return AllDigits(p) && p.size() <= 2; };
    const auto yearDigits = [](std::string_view p) { return AllDigits(p) && p.size() == 4; };
    for (const char separator : {'/', '.', '-'}) {
        const std::vector<std::string_view> p = Parts(text, separator);
        if (p.size() == 2 && separator != '-' && monthDigits(p[0]) && yearDigits(p[1])) {
            month = Number(p[0]);  // 03/2027, 3/2027, 03.2027, 3.2027
            year = Number(p[1]);
        } else if (p.size() == 2 && separator != '.' && yearDigits(p[0]) && monthDigits(p[1])) {
            year = Number(p[0]);  // 2027-03, 2027/03
            month = Number(p[1]);
        } else if (p.size() == 3 && separator == '.' && monthDigits(p[0]) && monthDigits(p[1]) && yearDigits(p[2])) {
            year = Number(p[2]);  // 15.03.2027
            month = Number(p[1]);
            if (month < 1 || month > 12 || !IsDay(Number(p[0]), month, year))
                return {};
        } else if (p.size() == 3 && separator == '-' && yearDigits(p[0]) && monthDigits(p[1]) && monthDigits(p[2])) {
            year = Number(p[0]);  // 2027-03-15
            month = Number(p[1]);
            if (month < 1 || month > 12 || !IsDay(Number(p[2]), month, year))
                return {};
        } else {
            continue;
        }
        break;
    }
    if (year < 1 || month < 1 || month > 12)
        return {};
    char due[16];
    std::snprintf(due, sizeof due, "%04d/%02d", year, month);
    return due;
}

TableImport ReadTableImportCells(const TableCells& cells, const VehicleTable& table, std::string_view name)
{
    std::int64_t line = 0;
    bool any = false;
    bool first = true;
    Columns columns;
    const std::vector<std::string>* fields = nullptr;

    std::unordered_set<std::string> plates;
    table.ForEachRun(1, [&](std::int32_t, std::int32_t, const TableRow& row) {
        plates.emplace(Trimmed(row.Cell(0)));
    });

    TableImport result;
    const auto leaveOut = [&](const std::string& reason) {
        if (result.reasons.size() < kMaxKeptReasons)
            result.reasons.push_back("Zeile " + std::to_string(line) + ": " + reason);
        ++result.leftOut;
    };
    const auto field = [&](int column) -> std::string_view {
        const std::ptrdiff_t i = columns.index[static_cast<std::size_t>(column)];
        return i >= 0 && static_cast<std::size_t>(i) < fields->size() ? std::string_view((*fields)[static_cast<std::size_t>(i)])
                                                                      : std::string_view();
    };

    for (std::size_t record = 0; record < cells.rows.size(); ++record) {
        fields = &cells.rows[record];
        line = record < cells.lines.size() ? cells.lines[record] : static_cast<std::int64_t>(record) + 1;
        if (IsEmptyRecord(*fields))
            continue;
        any = true;
        if (first) {
            first = false;
            columns = ColumnsOf(*fields);
            if (columns.header)
                continue;
        }
        std::array<std::string, 3> row;
        bool held = true;
        for (int column = 0; column < 3 && held; ++column) {
            char32_t bad = 0;
            std::optional<std::string> cell = RegisterText(field(column), bad);
            if (!cell) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
                leaveOut(IsControl(bad) ? "Steuerzeichen " + std::string(code) + " im Eintrag"
                                        : "Zeichen " + Quoted(Utf8Of(bad)) + " (" + code +
                                              ") kann Fahrzeuge.dat nicht speichern");
                held = false;
            } else {
                row[static_cast<std::size_t>(column)] = std::string(UnguardedCell(*cell));
            }
        }
        if (!held)
            continue;
        const std::string plate(Trimmed(row[kPlate]));
        const std::string_view dueText = Trimmed(row[kDue]);
        const std::string due = ImportedDueDate(dueText);
        if (plate.empty()) {
            leaveOut("kein Kennzeichen");
        } else if (dueText.empty()) {
            leaveOut("keine Fälligkeit");
        } else if (due.empty()) {
            leaveOut("Fälligkeit " + Quoted(Shortened(Cp1252ToUtf8(dueText))) + " nicht lesbar" +
                     (HasTwoDigitYear(dueText) ? ", das Jahr bitte vierstellig" : ""));
        } else if (!plates.insert(plate).second) {
            leaveOut(Shortened(Cp1252ToUtf8(plate)) + " steht schon in der Liste");
        } else if (result.rows.size() == kMaxImportRows) {
            Refuse(name, "hat mehr als " + std::to_string(kMaxImportRows) + " Fahrzeuge.");
        } else {
            result.rows.push_back({plate, std::move(row[kVehicle]), due});
        }
    }

    if (!any)
        Refuse(name, "ist leer.");
    if (result.rows.empty()) {
        std::string message = "In der Datei " + Quoted(name) + " steht kein Fahrzeug, das hinzugefügt werden kann";
        if (result.leftOut > 0)
            message += ":\n" + ReasonLines(result);
        throw ETableImportError(message);
    }
    if (result.rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - table.RowCount()))
        throw ETableImportError("Die Liste kann keine " + std::to_string(result.rows.size()) +
                                " Fahrzeuge mehr aufnehmen.");
    return result;
}

TableImport ReadTableImport(std::string_view bytes, const VehicleTable& table, std::string_view name)
{
    return ReadTableImportCells(ReadTableText(bytes, name), table, name);
}

TableImport ImportTableFile(const std::string& path, const VehicleTable& table)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError::CannotOpen(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kMaxImportFileBytes) {
        ::close(fd);
        Refuse(path, "ist größer als " + std::to_string(kMaxImportFileBytes >> 20) + " MiB und wird nicht eingelesen.");
    }
    // Read one byte beyond the limit, so that a file that grew, or one that
    // is no regular file, is refused as well without being read whole.
    std::string bytes;
    char buffer[1 << 16];
    while (static_cast<std::int64_t>(bytes.size()) <= kMaxImportFileBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            throw EFOpenError::CannotOpen(path, err);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // A workbook is told by its bytes; one too large goes on to be refused.
    if (IsWorkbook(bytes) && static_cast<std::int64_t>(bytes.size()) <= kMaxImportFileBytes)
        return ReadTableImportCells(ReadWorkbook(bytes, path), table, path);
    return ReadTableImport(bytes, table, path);
}

std::string ReasonLines(const TableImport& import, std::size_t shown)
{
    std::string lines;
    const std::size_t listed = std::min(shown, import.reasons.size());
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0)
            lines += '\n';
        lines += import.reasons[i];
    }
    if (import.leftOut > static_cast<std::int64_t>(listed))
        lines += "\nund " + std::to_string(import.leftOut - static_cast<std::int64_t>(listed)) + " weitere";
    return lines;
}

void AppendImportedRows(VehicleTable& table, const std::vector<ImportedRow>& rows)
{
    std::int32_t r = table.RowCount();
    table.SetRowCount(r + static_cast<std::int32_t>(rows.size()));
    for (const ImportedRow& row : rows) {
        for (std::int32_t c = 0; c < 3; ++c)
            table.SetCell(c, r, row[static_cast<std::size_t>(c)]);
        ++r;
    }
}

}  // namespace wagenuhr
