// The register's pages painted for the printer, the preview and the PDF.
#include "register_pages.h"

#include "ansi_text.h"
#include "vehicle_table_model.h"

#include "register/application.h"
#include "register/deadline_kinds.h"
#include "register/row_urgency.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace wagenuhr {

namespace {

// Without further kinds: plate, vehicle, due date, state, each taking its
// share of the width.
constexpr std::array<qreal, 4> ColumnShares{0.21, 0.46, 0.14, 0.19};
// The table's columns on paper before the state: plate, vehicle, TÜV/HU.
constexpr int FirstColumns = 3;

// Light enough to stay in the background on any printer, dark enough to be
// seen.
const QColor HeadShade(0xe6, 0xe6, 0xe6);
const QColor RuleColour(0xa0, 0xa0, 0xa0);

constexpr qreal BodyPoints = 10;
// The smallest the text gets where many kinds' columns share the width.
constexpr qreal LeastBodyPoints = 6;

QFont PageFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// `line` shortened at its end as far as it takes for "…" to fit behind it
// within `width`.
QString CutLine(QString line, const QFontMetricsF& metrics, qreal width)
{
    while (!line.isEmpty() && (line.back().isSpace() || metrics.horizontalAdvance(line + u'…') > width))
        line.chop(1);
    return line + u'…';
}

// The least widths of the columns where further kinds are printed, measured
// in the text they must hold: the TÜV/HU's and each kind's column as wide as
// a due month and its head (a name longer than "Versicherungen" is cut),
// plate, vehicle and state as wide as their usual texts (a state that names
// kinds wraps). A gap as wide as a line is high keeps a plate, a date or a
// head apart from the next column. Every column after the TÜV/HU's but the
// last is a kind's.
std::vector<qreal> LeastWidths(const QStringList& heads, const QFontMetricsF& body, const QFontMetricsF& bold,
                               qreal pad)
{
    const qreal gap = body.lineSpacing();
    const qreal date = body.horizontalAdvance(QStringLiteral("2027/03"));
    const qreal longestHead = bold.horizontalAdvance(QStringLiteral("Versicherungen"));
    std::vector<qreal> widths;
    widths.push_back(std::max(bold.horizontalAdvance(heads[0]), body.horizontalAdvance(QStringLiteral("WW-WW 9999"))) +
                     2 * pad + gap);
    widths.push_back(body.horizontalAdvance(QStringLiteral("Kleinbus mit Hochdach")) + 2 * pad);
    for (qsizetype c = FirstColumns - 1; c < heads.size() - 1; ++c)
        widths.push_back(std::max(date, std::min(bold.horizontalAdvance(heads[c]), longestHead)) + 2 * pad + gap);
    widths.push_back(bold.horizontalAdvance(QStringLiteral("bald fällig: TÜV/HU")) + 2 * pad);
    return widths;
}

// The room between a cell's text and its edges.
qreal PadOf(const QFontMetricsF& body)
{
    return body.lineSpacing() * 0.25;
}

qreal Sum(const std::vector<qreal>& widths)
{
    qreal sum = 0;
    for (const qreal w : widths)
        sum += w;
    return sum;
}

// Whether the columns of `heads` fit `width` in the body's usual size.
bool ColumnsFit(const QStringList& heads, QPaintDevice& device, qreal width)
{
    const QFontMetricsF body(PageFont(BodyPoints, false), &device);
    const QFontMetricsF bold(PageFont(BodyPoints, true), &device);
    return heads.size() <= FirstColumns + 1 || Sum(LeastWidths(heads, body, bold, PadOf(body))) <= width;
}

// Where everything goes on the device's page. `heads` names the columns:
// plate, vehicle, TÜV/HU, the further kinds, state.
struct Layout {
    Layout(QPagedPaintDevice& paintDevice, const QStringList& columnHeads)
        : device(paintDevice),
          heads(columnHeads),
          title(PageFont(14, true)),
          titleMetrics(title, &device),
          width(device.width()),
          height(device.height())
    {
        const auto columns = static_cast<std::size_t>(heads.size());
        left.resize(columns + 1);
        qreal points = BodyPoints;
        SetBody(points);
        if (columns <= ColumnShares.size()) {
            qreal x = 0;
            for (std::size_t c = 0; c < columns; ++c) {
                left[c] = x;
                x += width * ColumnShares[c];
            }
        } else {
            std::vector<qreal> widths = LeastWidths(heads, bodyMetrics, boldMetrics, pad);
            // Too many kinds for the page: the text smaller, as far as it
            // goes, and the columns narrower where it still does not fit.
            if (const qreal least = Sum(widths); least > width) {
                points = std::max(LeastBodyPoints, BodyPoints * width / least);
                SetBody(points);
                widths = LeastWidths(heads, bodyMetrics, boldMetrics, pad);
            }
            const qreal least = Sum(widths);
            if (least > width) {
                for (qreal& w : widths)
                    w *= width / least;
            } else {
                // The room left goes to plate, vehicle and state, the
                // vehicle's descriptions being the longest.
                widths.front() += (width - least) / 4;
                widths[1] += (width - least) / 2;
                widths.back() += (width - least) / 4;
            }
            qreal x = 0;
            for (std::size_t c = 0; c < columns; ++c) {
                left[c] = x;
                x += widths[c];
            }
        }
        left[columns] = width;
        headTop = titleMetrics.height() + line * 0.6;
        bodyTop = headTop + line + 2 * pad;
        bodyBottom = height - line * 1.6;
        const qreal room = bodyBottom - bodyTop - 2 * pad;
        maxLines = std::clamp(static_cast<int>(std::floor(room / line)), 1, RegisterPages::MaxCellLines);
    }

    void SetBody(qreal points)
    {
        body = PageFont(points, false);
        bold = PageFont(points, true);
        bodyMetrics = QFontMetricsF(body, &device);
        boldMetrics = QFontMetricsF(bold, &device);
        line = bodyMetrics.lineSpacing();
        pad = PadOf(bodyMetrics);
    }

    int Columns() const { return static_cast<int>(heads.size()); }
    // The state's column, the last.
    int StateColumn() const { return Columns() - 1; }
    qreal TextWidth(int column) const
    {
        const auto c = static_cast<std::size_t>(column);
        return left[c + 1] - left[c] - 2 * pad;
    }
    qreal RowHeight(int lines) const { return lines * line + 2 * pad; }

    QPagedPaintDevice& device;
    QStringList heads;
    QFont body, bold, title;
    QFontMetricsF bodyMetrics{QFont()}, boldMetrics{QFont()}, titleMetrics;
    qreal width, height;
    qreal line = 0, pad = 0;
    std::vector<qreal> left;  // the columns' left edges, and the right edge
    qreal headTop = 0, bodyTop = 0, bodyBottom = 0;
    int maxLines = 1;
};

// The lines of `text` in `font` within `width`, at most `maxLines` of them;
// `cut` where the text is the beginning of a longer one.
QStringList TextLines(const QString& text, bool cut, const QFont& font, const QFontMetricsF& metrics,
                      QPaintDevice& device, qreal width, int maxLines)
{
    if (!cut && metrics.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout lines(text, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lines.setTextOption(option);
    QStringList result;
    bool more = cut;
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(width);
        if (result.size() == maxLines) {
            more = true;
            break;
        }
        result << text.mid(line.textStart(), line.textLength());
    }
    lines.endLayout();
    if (result.isEmpty())
        result << QString();
    if (more)
        result.back() = CutLine(result.back(), metrics, width);
    return result;
}

// The lines of one cell within `width`, at most `maxLines` of them.
QStringList CellLines(std::string_view bytes, const Layout& layout, qreal width, int maxLines)
{
    // Windows-1252 has one byte for each character, so the cut falls between
    // two characters.
    const bool cut = bytes.size() > VehicleTableModel::ShownLength;
    return TextLines(FromAnsi(bytes.substr(0, VehicleTableModel::ShownLength)), cut, layout.body,
                     layout.bodyMetrics, layout.device, width, maxLines);
}

// The state's column of a row: the most urgent state in words, and where
// further kinds are in it, which deadlines are ("überfällig: SP, UVV"). A
// TÜV/HU that is no date is left unsaid, as without further kinds.
QString StateText(const RowUrgency& urgency, const QStringList& heads)
{
    const bool unreadable = urgency.state == DueState::Unreadable;
    QString word = unreadable ? QStringLiteral("nicht lesbar") : StateWord(urgency.state);
    if (word.isEmpty() || urgency.kindColumns.empty())
        return unreadable ? QString() : word;
    QStringList names;
    if (urgency.tuev && !unreadable)
        names << QStringLiteral("TÜV/HU");
    for (const std::int32_t col : urgency.kindColumns)
        names << heads[col];
    return word + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

// A row as it is painted.
struct RowText {
    std::vector<QStringList> cells;  // plate, vehicle, TÜV/HU, further kinds
    QStringList state;
    bool urgent = false;  // what is due now or overdue stands out in bold
    int lines = 1;
};

// The columns of the table a page shows: plate, vehicle, TÜV/HU and the
// further kinds.
std::int32_t PrintedColumns(const Layout& layout)
{
    return layout.StateColumn();
}

RowText LayOutRow(const TableRow& row, YearMonth today, const Layout& layout)
{
    RowText text;
    const std::int32_t columns = PrintedColumns(layout);
    text.cells.resize(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        QStringList& lines = text.cells[static_cast<std::size_t>(c)];
        lines = CellLines(row.Cell(c), layout, layout.TextWidth(c), layout.maxLines);
        text.lines = std::max(text.lines, static_cast<int>(lines.size()));
    }
    const RowUrgency urgency = UrgencyOfRow(row, columns, today);
    text.urgent = DueNowOrOverdue(urgency.state);
    if (const QString state = StateText(urgency, layout.heads); !state.isEmpty()) {
        const int c = layout.StateColumn();
        text.state = TextLines(state, false, text.urgent ? layout.bold : layout.body,
                               text.urgent ? layout.boldMetrics : layout.bodyMetrics, layout.device,
                               layout.TextWidth(c), layout.maxLines);
        text.lines = std::max(text.lines, static_cast<int>(text.state.size()));
    }
    return text;
}

void PaintHead(QPainter& painter, const Layout& layout, const QString& title, QDate printedOn)
{
    const qreal titleBase = layout.titleMetrics.ascent();
    painter.setFont(layout.title);
    painter.drawText(QPointF(0, titleBase), title);
    painter.setFont(layout.body);
    const QString date = QStringLiteral("Stand: ") + printedOn.toString(QStringLiteral("dd.MM.yyyy"));
    painter.drawText(QPointF(layout.width - layout.bodyMetrics.horizontalAdvance(date), titleBase), date);

    const QRectF heads(0, layout.headTop, layout.width, layout.bodyTop - layout.headTop);
    painter.fillRect(heads, HeadShade);
    painter.setFont(layout.bold);
    const qreal base = layout.headTop + layout.pad + layout.boldMetrics.ascent();
    for (int c = 0; c < layout.Columns(); ++c) {
        QString head = layout.heads[c];
        if (layout.boldMetrics.horizontalAdvance(head) > layout.TextWidth(c))
            head = CutLine(head, layout.boldMetrics, layout.TextWidth(c));
        painter.drawText(QPointF(layout.left[static_cast<std::size_t>(c)] + layout.pad, base), head);
    }
    painter.setPen(QPen(RuleColour, 0));
    painter.drawLine(QPointF(0, layout.bodyTop), QPointF(layout.width, layout.bodyTop));
    painter.setPen(Qt::black);
}

void PaintLines(QPainter& painter, const QStringList& lines, qreal x, qreal base, qreal line)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(x, base + static_cast<qreal>(i) * line), lines[i]);
}

// Paints the row at `top`; returns the top of the next one.
qreal PaintRow(QPainter& painter, const Layout& layout, const RowText& row, qreal top)
{
    const qreal base = top + layout.pad + layout.bodyMetrics.ascent();
    painter.setFont(layout.body);
    for (std::size_t c = 0; c < row.cells.size(); ++c)
        PaintLines(painter, row.cells[c], layout.left[c] + layout.pad, base, layout.line);
    if (!row.state.isEmpty()) {
        painter.setFont(row.urgent ? layout.bold : layout.body);
        PaintLines(painter, row.state, layout.left[static_cast<std::size_t>(layout.StateColumn())] + layout.pad,
                   base, layout.line);
    }
    const qreal bottom = top + layout.RowHeight(row.lines);
    painter.setPen(QPen(RuleColour, 0));
    painter.drawLine(QPointF(0, bottom), QPointF(layout.width, bottom));
    painter.setPen(Qt::black);
    return bottom;
}

void PaintFoot(QPainter& painter, const Layout& layout, int page, int pages)
{
    painter.setFont(layout.body);
    const QString text = QStringLiteral("Seite %1 von %2").arg(page).arg(pages);
    const qreal x = (layout.width - layout.bodyMetrics.horizontalAdvance(text)) / 2;
    painter.drawText(QPointF(x, layout.height - layout.bodyMetrics.descent()), text);
}

// Whether the list of `which` takes `row`, by its most urgent deadline of
// the first `columns` columns.
bool Listed(const TableRow& row, std::int32_t columns, PrintedVehicles which, YearMonth today)
{
    return which == PrintedVehicles::All || DueNowOrOverdue(StateOfRow(row, columns, today));
}

// Paints in place of the rows what a list without vehicles says.
void PaintNothingListed(QPainter& painter, const Layout& layout, PrintedVehicles which)
{
    const QString notice = which == PrintedVehicles::All
                               ? QStringLiteral("Die Fahrzeugliste enthält keine Fahrzeuge.")
                               : QStringLiteral("Kein Fahrzeug ist diesen Monat fällig oder überfällig.");
    painter.setFont(layout.body);
    painter.drawText(QPointF(layout.pad, layout.bodyTop + layout.line + layout.bodyMetrics.ascent()), notice);
}

// The first row of each page, and one past the last row at the end; the
// rows between them that the list of `which` does not take are left out.
std::vector<std::int32_t> PageStarts(const VehicleTable& table, std::int32_t lastRow, YearMonth today,
                                     PrintedVehicles which, const Layout& layout)
{
    std::vector<std::int32_t> starts{1};
    const qreal room = layout.bodyBottom - layout.bodyTop;
    qreal filled = 0;
    // Equal rows in a run take the same room, and the list takes all or none.
    table.ForEachRun(1, lastRow, [&](std::int32_t first, std::int32_t count, const TableRow& row) {
        if (!Listed(row, PrintedColumns(layout), which, today))
            return;
        const qreal height = layout.RowHeight(LayOutRow(row, today, layout).lines);
        for (std::int32_t r = first; r < first + count; ++r) {
            if (filled > 0 && filled + height > room) {
                starts.push_back(r);
                filled = 0;
            }
            filled += height;
        }
    });
    starts.push_back(lastRow);
    return starts;
}

}  // namespace

RegisterPages::RegisterPages(const VehicleTable& table, YearMonth today, QDate printedOn, PrintedVehicles which)
    : table_(table),
      today_(today),
      printedOn_(printedOn),
      which_(which),
      lastRow_(std::max(1, std::min(table.RowCount(), 1 + VehicleTableModel::RowLimit)))
{
    heads_ << QStringLiteral("Kennzeichen") << QStringLiteral("Fahrzeug") << QStringLiteral("TÜV/HU");
    const std::int32_t kinds = std::clamp(table.ColCount() - FirstKindColumn, 0, MostKinds);
    for (std::int32_t col = FirstKindColumn; col < FirstKindColumn + kinds && table.RowCount() > 0; ++col)
        heads_ << FromAnsi(KindOfHeader(table.Cell(col, 0)).name);
    const auto columns = static_cast<std::int32_t>(heads_.size());
    heads_ << QStringLiteral("Status");
    table_.ForEachRun(1, lastRow_, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        if (Listed(row, columns, which_, today_))
            vehicles_ += count;
    });
    QBuffer nowhere;
    QPdfWriter portrait(&nowhere);
    portrait.setPageLayout(RegisterPageLayout());
    fitsPortrait_ = ColumnsFit(heads_, portrait, portrait.width());
}

QPageLayout RegisterPages::PageLayout() const
{
    QPageLayout layout = RegisterPageLayout();
    if (!fitsPortrait_)
        layout.setOrientation(QPageLayout::Landscape);
    return layout;
}

QString RegisterPages::Title() const
{
    return RegisterPagesTitle(which_);
}

int RegisterPages::PageCount(QPagedPaintDevice& device) const
{
    return static_cast<int>(PageStarts(table_, lastRow_, today_, which_, Layout(device, heads_)).size()) - 1;
}

int RegisterPages::Paint(QPagedPaintDevice& device, const QPageRanges& ranges) const
{
    const Layout layout(device, heads_);
    const std::vector<std::int32_t> starts = PageStarts(table_, lastRow_, today_, which_, layout);
    const int pages = static_cast<int>(starts.size()) - 1;
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setPen(Qt::black);
    bool painted = false;
    for (int page = 1; page <= pages; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page))
            continue;
        if (painted)
            device.newPage();
        painted = true;
        PaintHead(painter, layout, Title(), printedOn_);
        if (vehicles_ == 0)
            PaintNothingListed(painter, layout, which_);
        qreal top = layout.bodyTop;
        const auto p = static_cast<std::size_t>(page);
        table_.ForEachRun(starts[p - 1], starts[p], [&](std::int32_t, std::int32_t count, const TableRow& row) {
            if (!Listed(row, PrintedColumns(layout), which_, today_))
                return;
            const RowText text = LayOutRow(row, today_, layout);
            for (std::int32_t r = 0; r < count; ++r)
                top = PaintRow(painter, layout, text, top);
        });
        PaintFoot(painter, layout, page, pages);
    }
    painter.end();
    return pages;
}

int PrintRegister(const RegisterPages& pages, QPrinter& printer)
{
    return pages.Paint(printer, printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges());
}

QPageLayout RegisterPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

QString StateWord(DueState state)
{
    switch (state) {
    case DueState::Overdue:
        return QStringLiteral("überfällig");
    case DueState::DueThisMonth:
        return QStringLiteral("fällig");
    case DueState::DueNextMonth:
        return QStringLiteral("bald fällig");
    case DueState::Unreadable:
    case DueState::Later:
        break;
    }
    return {};
}

QString RegisterPagesTitle(PrintedVehicles which)
{
    return QString::fromUtf8(ApplicationTitle) + (which == PrintedVehicles::All
                                                      ? QStringLiteral(" – Fahrzeugliste")
                                                      : QStringLiteral(" – Fällige und überfällige Fahrzeuge"));
}

}  // namespace wagenuhr
