// Further kinds of deadline: their header cells, their columns and the state
// of their cells.
#include "deadline_kinds.h"

#include "platform/blanks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace wagenuhr {

namespace {

// The usual kinds with their intervals in months. UsualKind walks them in this order and returns
// the first whose name matches.
const std::array<DeadlineKind, 4> kUsualKinds{{
    {"SP", 6},
    {"UVV", 12},
    {"Tacho", 24},
    {"Feuerl\xF6scher", 24},
}};

// The interval for a header cell that has no interval suffix and names no usual kind.
constexpr int kDefaultMonths = 12;

// Letters A to Z in any case; every other byte as it is.
bool SameName(std::string_view a, std::string_view b)
{
    // Blanks around either name are dropped before the lengths are compared, so " sp " matches
    // "SP".
    a = Trimmed(a);
    b = Trimmed(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A to Z are folded to lower case; every byte above 127 must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsBlankText(std::string_view cell)
{
    return Trimmed(cell).empty();
}

// The interval at the end of a header cell, " (6 Monate)" or " (1 Monat)",
// and where the name before it ends.
struct IntervalSuffix {
    std::size_t nameEnd;
    int months;
};

std::optional<IntervalSuffix> FindIntervalSuffix(std::string_view header)
{
    for (const std::string_view word : {std::string_view(" Monate)"), std::string_view(" Monat)")}) {
        if (!header.ends_with(word))
            continue;
        // The last " (" is taken, so "Lkw (alt) (6 Monate)" ends its name before " (6 Monate)" and
        // keeps "(alt)".
        const std::size_t open = header.rfind(" (");
        if (open == std::string_view::npos)
            return std::nullopt;
        // The digits lie between " (" and the word. For "SP (6 Monate)": open is 2 and the size is
        // 13, so the length is 13 - 8 - 2 - 2 = 1 and the digits are "6".
        const std::string_view digits = header.substr(open + 2, header.size() - word.size() - open - 2);
        int months = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), months);
        // Rejects an empty number, a leading zero, a sign or a stray byte, and 0 or anything above
        // MostIntervalMonths. It also rejects a number that disagrees with the word: "(1 Monate)"
        // and "(2 Monat)" give nothing, so such a cell reads as a plain name.
        if (digits.empty() || digits.front() == '0' || error != std::errc() || end != digits.data() + digits.size() ||
            months < 1 || months > MostIntervalMonths || (months == 1) != (word == " Monat)"))
            return std::nullopt;
        // nameEnd is where " (" starts, so the name excludes the suffix; KindOfHeader trims it
        // further.
        return IntervalSuffix{open, months};
    }
    return std::nullopt;
}

}  // namespace

std::span<const DeadlineKind> UsualKinds()
{
    return kUsualKinds;
}

std::optional<DeadlineKind> UsualKind(std::string_view name)
{
    for (const DeadlineKind& kind : kUsualKinds) {
        if (SameName(kind.name, name))
            return kind;
    }
    return std::nullopt;
}

std::string KindHeaderText(const DeadlineKind& kind)
{
    // Written in the form FindIntervalSuffix reads back: {"SP", 6} gives "SP (6 Monate)", and
    // KindOfHeader turns that into "SP" and 6 again.
    return kind.name + " (" + std::to_string(kind.months) + (kind.months == 1 ? " Monat)" : " Monate)");
}

DeadlineKind KindOfHeader(std::string_view header)
{
    if (const std::optional<IntervalSuffix> suffix = FindIntervalSuffix(header)) {
        const std::string_view name = Trimmed(header.substr(0, suffix->nameEnd));
        // A suffix with only blanks before it, such as " (6 Monate)", falls through. The whole
        // trimmed cell then becomes the name.
        if (!name.empty())
            return {std::string(name), suffix->months};
    }
    const std::string_view name = Trimmed(header);
    if (const std::optional<DeadlineKind> usual = UsualKind(name))
        return {std::string(name), usual->months};
    return {std::string(name), kDefaultMonths};
}

std::vector<DeadlineKind> FurtherKinds(const VehicleTable& table)
{
    std::vector<DeadlineKind> kinds;
    for (std::int32_t col = FirstKindColumn; col < table.ColCount(); ++col)
        kinds.push_back(KindOfHeader(table.Cell(col, 0)));
    return kinds;
}

std::optional<std::int32_t> KindColumn(const VehicleTable& table, std::string_view name)
{
    for (std::int32_t col = FirstKindColumn; col < table.ColCount(); ++col) {
        // Each header is parsed afresh, and the leftmost matching column is returned.
        if (SameName(KindOfHeader(table.Cell(col, 0)).name, name))
            return col;
    }
    return std::nullopt;
}

KindNameFault FaultOfKindName(const VehicleTable& table, std::string_view name)
{
    name = Trimmed(name);
    if (name.empty())
        return KindNameFault::Empty;
    if (name.size() > MostKindNameLength)
        return KindNameFault::TooLong;
    // Besides the table's own kinds, the TÜV/HU's name and each of its two parts are refused.
    if (KindColumn(table, name) || SameName(name, "T\xDCV/HU") || SameName(name, "T\xDCV") || SameName(name, "HU"))
        return KindNameFault::Taken;
    return KindNameFault::None;
}

void AddKindColumn(VehicleTable& table, const DeadlineKind& kind)
{
    // A table narrower than FirstKindColumn is widened, so the new kind lands at FirstKindColumn
    // or later.
    const std::int32_t col = std::max(table.ColCount(), FirstKindColumn);
    table.SetColCount(col + 1);
    table.SetCell(col, 0, KindHeaderText(kind));
    // Runs from row 1 on, the data rows only; the header cell was set just above.
    std::vector<RowRun> runs = table.TakeRuns(1);
    for (RowRun& run : runs)
        run.row.SetCell(col, " ");
    table.PutRuns(std::move(runs));
}

void RemoveKindColumn(VehicleTable& table, std::int32_t col)
{
    const std::int32_t cols = table.ColCount();
    if (col < FirstKindColumn || col >= cols)
        return;
    // Runs from row 0, so the header's cells shift left together with the data.
    std::vector<RowRun> runs = table.TakeRuns(0);
    for (RowRun& run : runs) {
        TableRow& row = run.row;
        std::vector<std::string> cells;
        cells.reserve(static_cast<std::size_t>(cols - 1));
        for (std::int32_t c = 0; c < cols; ++c) {
            if (c != col)
                cells.emplace_back(row.Cell(c));
        }
        // Each row is rebuilt with every remaining cell written out, cols - 1 of them.
        row.cells = std::move(cells);
        row.blankUntil = 0;
    }
    table.PutRuns(std::move(runs));
    // The column count is lowered only after the shortened rows are put back.
    table.SetColCount(cols - 1);
}

bool KindHoldsDates(const VehicleTable& table, std::int32_t col)
{
    bool holds = false;
    table.ForEachRun(1, [&](std::int32_t, std::int32_t, const TableRow& row) {
        // Once a non-blank cell is found, holds stays true; the walk still visits every run.
        holds = holds || !IsBlankText(row.Cell(col));
    });
    return holds;
}

bool DeadlineApplies(std::string_view cell)
{
    return !IsBlankText(cell);
}

std::string KindNameOfColumn(std::string_view header, std::int32_t col)
{
    std::string name = KindOfHeader(header).name;
    // The number counts from 1: column 3 gives "Spalte 4".
    return name.empty() ? "Spalte " + std::to_string(col + 1) : name;
}

std::optional<DueState> StateOfDeadlineCell(std::string_view cell, YearMonth today)
{
    if (IsBlankText(cell))
        return std::nullopt;
    const std::optional<YearMonth> due = OwnDueDate(cell);
    // A non-blank cell that is not a readable date is Unreadable, never an error.
    return due ? StateOfDueDate(*due, today) : DueState::Unreadable;
}

DueState MoreUrgent(DueState a, DueState b)
{
    const auto rank = [](DueState state) {
        switch (state) {
        case DueState::Overdue:
            return 4;
        case DueState::DueThisMonth:
            return 3;
        case DueState::DueNextMonth:
            return 2;
        case DueState::Unreadable:
            return 1;
        case DueState::Later:
            break;
        }
        return 0;
    };
    // On equal ranks, a is kept.
    return rank(b) > rank(a) ? b : a;
}

DueState StateOfRow(const TableRow& row, std::int32_t colCount, YearMonth today)
{
    // The TÜV/HU's state is the start; each applying further cell can only make it more urgent.
    DueState state = StateOfDueText(row.Cell(TuevColumn), today);
    for (std::int32_t col = FirstKindColumn; col < colCount; ++col) {
        if (const std::optional<DueState> further = StateOfDeadlineCell(row.Cell(col), today))
            state = MoreUrgent(state, *further);
    }
    return state;
}

std::optional<std::string> DeadlineMovedOn(std::string_view cell, int months)
{
    const std::optional<YearMonth> due = OwnDueDate(cell);
    if (!due)
        return std::nullopt;
    // "2027/03" moved on by 6 gives "2027/09", written with a four-digit year and a two-digit
    // month.
    const YearMonth next = AddMonths(*due, months);
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d", next.year, next.month);
    return std::string(text);
}

}  // namespace wagenuhr
