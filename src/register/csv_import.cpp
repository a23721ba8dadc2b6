// The table import: from the cells of a table to the vehicles to add and
// the records left out with their reasons.
#include "csv_import.h"

#include "csv_export.h"
#include "import_columns.h"
#include "imported_date.h"
#include "table_text.h"
#include "text_decoding.h"
#include "workbook_import.h"

#include "platform/blanks.h"
#include "platform/cp1252.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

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


// The plate as plates are compared and imported: upper case, a single
// blank where blanks stand, none around it (Windows-1252). Hyphens are kept
// as they stand: "M-AB 1" and "MA-B 1" are two plates.
std::string PlateKey(std::string_view plate)
{
    std::string key;
    bool blank = false;
    for (const char c : Trimmed(plate)) {
        if (IsBlank(Cp1252ToUnicode(static_cast<unsigned char>(c)))) {
            blank = true;
            continue;
        }
        if (blank)
            key += ' ';
        blank = false;
        auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            byte = static_cast<unsigned char>(byte - 0x20);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E)  // š, œ, ž
            byte = static_cast<unsigned char>(byte - 0x10);
        else if (byte == 0xFF)  // ÿ
            byte = 0x9F;
        key += static_cast<char>(byte);
    }
    return key;
}

// The reason for a cell that cannot be a cell of the register.
std::string WhyNotHeld(char32_t bad)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
    if (bad == U'\uFFFD')
        return "Text teils in UTF-8, teils in Windows-1252 (bitte die Datei in einer Kodierung speichern)";
    if (IsControl(bad))
        return "Steuerzeichen " + std::string(code) + " im Eintrag";
    return "Zeichen " + Quoted(Utf8Of(bad)) + " (" + code + ") kann Fahrzeuge.dat nicht speichern";
}

std::string_view CellAt(const std::vector<std::string>& fields, std::size_t column)
{
    return column < fields.size() ? std::string_view(fields[column]) : std::string_view();
}

// The vehicle from its columns: one column as it stands, or the parts
// ("Marke", "Modell") joined with a blank.
std::string VehicleText(const std::vector<std::string>& fields, const std::vector<std::size_t>& columns)
{
    if (columns.size() == 1)
        return std::string(CellAt(fields, columns[0]));
    std::string vehicle;
    for (const std::size_t column : columns) {
        const std::string_view part = TrimmedUtf8(CellAt(fields, column));
        if (part.empty())
            continue;
        if (!vehicle.empty())
            vehicle += ' ';
        vehicle += part;
    }
    return vehicle;
}

// A row's cells of the further kinds: each date read as the TÜV/HU's, blank
// where the file's cell is empty or cannot be read; those are named in the
// import's list of dates left blank.
std::vector<std::string> FurtherDates(const std::vector<std::string>& fields, TableImport& import, std::int64_t line,
                                      YearMonth today)
{
    std::vector<std::string> dates;
    for (const ImportedKind& kind : import.kinds) {
        const std::string_view text = TrimmedUtf8(UnguardedCell(CellAt(fields, kind.column)));
        const ImportedDate date = text.empty() ? ImportedDate{} : ReadImportedDate(text, today);
        if (!text.empty() && date.due.empty()) {
            if (import.blankedDates.size() < kMaxKeptReasons)
                import.blankedDates.push_back("Zeile " + std::to_string(line) + ": " + Cp1252ToUtf8(kind.kind.name) +
                                              " " + Quoted(Shortened(text)) + " nicht lesbar" +
                                              (date.doubt.empty() ? "" : ": " + date.doubt) + ", bleibt leer");
            ++import.blanked;
        }
        dates.push_back(date.due.empty() ? " " : date.due);
    }
    return dates;
}

// Lines for a message: the first `shown` of `lines`, then "und N weitere"
// for the rest of `total`.
std::string ListedLines(const std::vector<std::string>& lines, std::int64_t total, std::size_t shown)
{
    std::string text;
    const std::size_t listed = std::min(shown, lines.size());
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    if (total > static_cast<std::int64_t>(listed))
        text += "\nund " + std::to_string(total - static_cast<std::int64_t>(listed)) + " weitere";
    return text;
}

std::string DateFormsLine()
{
    return "\nLesbar sind F\xC3\xA4lligkeiten wie " + std::string(ImportedDateForms()) + ".";
}

}  // namespace

TableImport ReadTableImportCells(const TableCells& cells, const VehicleTable& table, std::string_view name,
                                 YearMonth today)
{
    const ImportColumns columns = ChooseImportColumns(cells, today, &table);
    TableImport result;
    result.columns = columns.described;
    result.kinds = columns.kinds;
    result.kindsNoRoom = columns.kindsNoRoom;

    // Each plate with the line where it first stands in the file, 0 for the
    // register.
    std::unordered_map<std::string, std::int64_t> plates;
    table.ForEachRun(1, [&](std::int32_t, std::int32_t, const TableRow& row) { plates.emplace(PlateKey(row.Cell(0)), 0); });

    std::int64_t line = 0;
    bool any = false;
    const auto leaveOut = [&](const std::string& reason) {
        if (result.reasons.size() < kMaxKeptReasons)
            result.reasons.push_back("Zeile " + std::to_string(line) + ": " + reason);
        ++result.leftOut;
    };
    const auto lineOf = [&](std::size_t record) {
        return record < cells.lines.size() ? cells.lines[record] : static_cast<std::int64_t>(record) + 1;
    };
    for (std::size_t record = 0; record < cells.rows.size(); ++record) {
        const std::vector<std::string>& fields = cells.rows[record];
        line = lineOf(record);
        if (IsEmptyRecord(fields))
            continue;
        any = true;
        // Above the header stand titles; a vehicle there is named.
        if (columns.header && record <= columns.headerRecord) {
            if (record < columns.headerRecord && HoldsDate(fields, today))
                leaveOut("steht \xC3\xBC" "ber den \xC3\x9C" "berschriften in Zeile " + std::to_string(lineOf(columns.headerRecord)));
            continue;
        }
        const std::string plateText(columns.plate.empty() ? std::string_view() : CellAt(fields, columns.plate[0]));
        const std::array<std::string, 2> texts{plateText, VehicleText(fields, columns.vehicle)};
        std::array<std::string, 2> held;
        bool heldAll = true;
        for (std::size_t i = 0; i < 2 && heldAll; ++i) {
            char32_t bad = 0;
            std::optional<std::string> cell = RegisterText(texts[i], bad);
            if (!cell) {
                leaveOut(WhyNotHeld(bad));
                heldAll = false;
            } else {
                held[i] = std::string(UnguardedCell(*cell));
            }
        }
        if (!heldAll)
            continue;
        const std::string plate = PlateKey(held[0]);
        const std::string_view dueText =
            TrimmedUtf8(UnguardedCell(columns.due.empty() ? std::string_view() : CellAt(fields, columns.due[0])));
        const ImportedDate due = ReadImportedDate(dueText, today);
        if (plate.empty()) {
            leaveOut("kein Kennzeichen");
        } else if (columns.due.empty()) {
            leaveOut("keine Spalte mit der n\xC3\xA4" "chsten HU");
        } else if (dueText.empty()) {
            leaveOut("keine F\xC3\xA4lligkeit");
        } else if (due.due.empty()) {
            char32_t bad = 0;
            leaveOut(RegisterText(dueText, bad) ? "F\xC3\xA4lligkeit " + Quoted(Shortened(dueText)) + " nicht lesbar" +
                                                      (due.doubt.empty() ? "" : ": " + due.doubt)
                                                : WhyNotHeld(bad));
            result.unreadDates = true;
        } else if (const auto [at, added] = plates.emplace(plate, line); !added) {
            leaveOut(at->second == 0 ? Shortened(Cp1252ToUtf8(plate)) + " steht schon in der Liste"
                                     : "wie Zeile " + std::to_string(at->second));
        } else if (result.rows.size() == kMaxImportRows) {
            Refuse(name, "hat mehr als " + std::to_string(kMaxImportRows) + " Fahrzeuge.");
        } else {
            result.rows.push_back({plate, std::move(held[1]), due.due});
            if (!result.kinds.empty())
                result.further.push_back(FurtherDates(fields, result, line, today));
        }
    }

    if (!any)
        Refuse(name, "ist leer.");
    if (result.rows.empty()) {
        std::string message = "In der Datei " + Quoted(name) + " steht kein Fahrzeug, das hinzugef\xC3\xBCgt werden kann";
        if (result.leftOut > 0)
            message += ":\n" + ReasonLines(result);
        throw ETableImportError(message);
    }
    if (result.rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - table.RowCount()))
        throw ETableImportError("Die Liste kann keine " + std::to_string(result.rows.size()) +
                                " Fahrzeuge mehr aufnehmen.");
    return result;
}

TableImport ReadTableImport(std::string_view bytes, const VehicleTable& table, std::string_view name, YearMonth today)
{
    return ReadTableImportCells(ReadTableText(bytes, name), table, name, today);
}

TableImport ImportTableFile(const std::string& path, const VehicleTable& table)
{
    // Only a regular file is read: opening a named pipe would wait for a
    // writer, and a device or socket holds no table. What is opened is
    // looked at again, and the open itself never waits, should the file have
    // been swapped in between.
    const std::string notAFile = "ist keine gew\u00F6hnliche Datei und wird nicht eingelesen.";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw EFOpenError::CannotOpen(path, errno);
    if (!S_ISREG(st.st_mode))
        Refuse(path, notAFile);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw EFOpenError::CannotOpen(path, errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Refuse(path, notAFile);
    }
    if (st.st_size > kMaxImportFileBytes) {
        ::close(fd);
        Refuse(path, "ist größer als " + std::to_string(kMaxImportFileBytes >> 20) + " MiB und wird nicht eingelesen.");
    }
    // Read one byte beyond the limit, so that a file that grew is refused as
    // well without being read whole.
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
    std::string lines = ListedLines(import.reasons, import.leftOut, shown);
    if (import.unreadDates)
        lines += DateFormsLine();
    return lines;
}

std::string BlankedDateLines(const TableImport& import, std::size_t shown)
{
    std::string lines = ListedLines(import.blankedDates, import.blanked, shown);
    if (import.blanked > 0)
        lines += DateFormsLine();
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

void AppendImport(VehicleTable& table, const TableImport& import)
{
    // The column of each of the import's kinds in the table; none where the
    // table has no room for it.
    std::vector<std::optional<std::int32_t>> columns;
    for (const ImportedKind& kind : import.kinds) {
        std::optional<std::int32_t> column = KindColumn(table, kind.kind.name);
        if (!column && FurtherKinds(table).size() < static_cast<std::size_t>(MostKinds)) {
            AddKindColumn(table, kind.kind);
            column = table.ColCount() - 1;
        }
        columns.push_back(column);
    }
    const std::int32_t first = table.RowCount();
    AppendImportedRows(table, import.rows);
    for (std::size_t i = 0; i < import.rows.size(); ++i) {
        const std::int32_t r = first + static_cast<std::int32_t>(i);
        for (std::int32_t c = FirstKindColumn; c < table.ColCount(); ++c)
            table.SetCell(c, r, " ");
        if (i >= import.further.size())
            continue;
        for (std::size_t k = 0; k < columns.size() && k < import.further[i].size(); ++k) {
            if (columns[k])
                table.SetCell(*columns[k], r, import.further[i][k]);
        }
    }
}

}  // namespace wagenuhr
