// The table export for spreadsheets: CSV with a byte order mark.
#include "csv_export.h"

#include "deadline_kinds.h"

#include "platform/cp1252.h"
#include "platform/safe_save.h"

#include <algorithm>
#include <cstdio>

namespace wagenuhr {

namespace {

// The separator also marks which fields CsvField must quote, so both have to stay in step.
constexpr char kSeparator = ';';
constexpr std::string_view kRecordEnd = "\r\n";
bool StartsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// The record of one row: each of its `columns` cells as ExportedCell gives it.
std::string Record(const TableRow& row, std::int32_t columns, bool header)
{
    // Each cell goes through ExportedCell (Windows-1252), then the formula guard, then conversion
    // to UTF-8 and, last, RFC 4180 quoting, so a guarding apostrophe ends up inside any quotes.
    std::string record;
    for (std::int32_t c = 0; c < columns; ++c) {
        if (c > 0)
            record += kSeparator;
        record += CsvField(Cp1252ToUtf8(GuardedCell(ExportedCell(row.Cell(c), c, header))));
    }
    record += kRecordEnd;
    return record;
}

}  // namespace

bool NeedsFormulaGuard(std::string_view cell)
{
    // A cell made only of apostrophes gives npos and needs no guard; "''=1" has start 2 and '=',
    // so it is guarded as "'''=1".
    const std::size_t start = cell.find_first_not_of('\'');
    return start != std::string_view::npos && StartsFormula(cell[start]);
}

std::string GuardedCell(std::string_view cell)
{
    return NeedsFormulaGuard(cell) ? "'" + std::string(cell) : std::string(cell);
}

std::string_view UnguardedCell(std::string_view cell)
{
    // Only a cell whose guard test still holds loses its apostrophe: "'=A1" gives "=A1", while
    // "'abc" stays as it is.
    if (cell.size() >= 2 && cell.front() == '\'' && NeedsFormulaGuard(cell))
        cell.remove_prefix(1);
    return cell;
}

std::string ExportedDueDate(std::string_view dueText)
{
    const std::optional<YearMonth> due = OwnDueDate(dueText);
    if (!due)
        return std::string(dueText);
    // Month 3 of 2027 becomes "03/2027"; snprintf cuts anything longer at the buffer's 15
    // characters.
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%04d", due->month, due->year);
    return text;
}

std::string ExportedKindHeader(std::string_view cell)
{
    const DeadlineKind kind = KindOfHeader(cell);
    const std::optional<DeadlineKind> usual = UsualKind(kind.name);
    // An empty name, or a usual kind at its usual interval, is written as the name alone; any
    // other kind also carries its interval.
    if (kind.name.empty() || (usual && usual->months == kind.months))
        return kind.name;
    return KindHeaderText(kind);
}

std::string ExportedCell(std::string_view cell, std::int32_t column, bool header)
{
    if (column < TuevColumn)
        return std::string(cell);
    if (header)
        return column == TuevColumn ? std::string(cell) : ExportedKindHeader(cell);
    // Further cells for which StateOfDeadlineCell finds no state are written empty; the TÜV/HU
    // column always goes through ExportedDueDate.
    if (column > TuevColumn && !StateOfDeadlineCell(cell, YearMonth{}))
        return {};
    return ExportedDueDate(cell);
}

std::string CsvField(std::string_view utf8)
{
    if (utf8.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(utf8);
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

TableExport WriteTable(const VehicleTable& table, const std::function<void(std::string_view)>& sink,
                       std::int64_t maxRows)
{
    sink(kUtf8Bom);
    // The header row is written as it stands: its "TÜV/HU" is no date.
    const std::int32_t columns = std::max(table.ColCount(), FirstKindColumn);
    sink(Record(table.Row(0), columns, true));

    TableExport counts;
    // A negative maxRows counts as 0, so every data row is skipped.
    const std::int64_t limit = std::max<std::int64_t>(maxRows, 0);
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        // Each run of equal rows is formatted once and written `written` times: with 10 rows of
        // room left, a run of 20 writes 10 and skips 10.
        const std::int64_t written = std::min<std::int64_t>(count, limit - counts.vehicles);
        if (written > 0) {
            const std::string record = Record(row, columns, false);
            for (std::int64_t i = 0; i < written; ++i)
                sink(record);
        }
        counts.vehicles += written;
        counts.skipped += count - written;
    });
    return counts;
}

TableExport ExportTable(const VehicleTable& table, const std::string& path, std::int64_t maxRows)
{
    FileReplacement out(path);
    const TableExport counts = WriteTable(table, [&](std::string_view piece) { out.Write(piece); }, maxRows);
    // Commit follows the complete WriteTable, so an exception while writing skips it.
    out.Commit();
    return counts;
}

}  // namespace wagenuhr
