// The register's pages painted for the printer, the preview and the PDF.
#include "register_pages.h"

#include "ansi_text.h"
#include "vehicle_table_model.h"

#include "register/application.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace wagenuhr {

namespace {

constexpr int Columns = 4;
// The share of the width each column takes: plate, vehicle, due date, state.
constexpr std::array<qreal, Columns> ColumnShares{0.21, 0.46, 0.14, 0.19};
constexpr std::int32_t DueColumn = 2;

// Light enough to stay in the background on any printer, dark enough to be
// seen.
const QColor HeadShade(0xe6, 0xe6, 0xe6);
const QColor RuleColour(0xa0, 0xa0, 0xa0);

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

// Where everything goes on the device's page.
struct Layout {
    explicit Layout(QPagedPaintDevice& paintDevice)
        : device(paintDevice),
          body(PageFont(10, false)),
          bold(PageFont(10, true)),
          title(PageFont(14, true)),
          bodyMetrics(body, &device),
          boldMetrics(bold, &device),
          titleMetrics(title, &device),
          width(device.width()),
          height(device.height())
    {
        line = bodyMetrics.lineSpacing();
        pad = line * 0.25;
        qreal x = 0;
        for (int c = 0; c < Columns; ++c) {
            left[static_cast<std::size_t>(c)] = x;
            x += width * ColumnShares[static_cast<std::size_t>(c)];
        }
        left[Columns] = width;
        headTop = titleMetrics.height() + line * 0.6;
        bodyTop = headTop + line + 2 * pad;
        bodyBottom = height - line * 1.6;
        const qreal room = bodyBottom - bodyTop - 2 * pad;
        maxLines = std::clamp(static_cast<int>(std::floor(room / line)), 1, RegisterPages::MaxCellLines);
    }

    qreal TextWidth(int column) const
    {
        const auto c = static_cast<std::size_t>(column);
        return left[c + 1] - left[c] - 2 * pad;
    }
    qreal RowHeight(int lines) const { return lines * line + 2 * pad; }

    QPagedPaintDevice& device;
    QFont body, bold, title;
    QFontMetricsF bodyMetrics, boldMetrics, titleMetrics;
    qreal width, height;
    qreal line = 0, pad = 0;
    std::array<qreal, Columns + 1> left{};  // the columns' left edges, and the right edge
    qreal headTop = 0, bodyTop = 0, bodyBottom = 0;
    int maxLines = 1;
};

// The lines of one cell within `width`, at most `maxLines` of them.
QStringList CellLines(std::string_view bytes, const Layout& layout, qreal width, int maxLines)
{
    // Windows-1252 has one byte for each character, so the cut falls between
    // two characters.
    const bool cut = bytes.size() > VehicleTableModel::ShownLength;
    const QString text = FromAnsi(bytes.substr(0, VehicleTableModel::ShownLength));
    if (!cut && layout.bodyMetrics.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout lines(text, layout.body, &layout.device);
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
        result.back() = CutLine(result.back(), layout.bodyMetrics, width);
    return result;
}

// A row as it is painted.
struct RowText {
    std::array<QStringList, 3> cells;
    DueState state = DueState::Unreadable;
    int lines = 1;
};

RowText LayOutRow(const TableRow& row, YearMonth today, const Layout& layout)
{
    RowText text;
    for (int c = 0; c < 3; ++c) {
        QStringList& lines = text.cells[static_cast<std::size_t>(c)];
        lines = CellLines(row.Cell(c), layout, layout.TextWidth(c), layout.maxLines);
        text.lines = std::max(text.lines, static_cast<int>(lines.size()));
    }
    text.state = StateOfDueText(row.Cell(DueColumn), today);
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
    const std::array<QString, Columns> names{QStringLiteral("Kennzeichen"), QStringLiteral("Fahrzeug"),
                                             QStringLiteral("TÜV/HU"), QStringLiteral("Status")};
    const qreal base = layout.headTop + layout.pad + layout.boldMetrics.ascent();
    for (int c = 0; c < Columns; ++c)
        painter.drawText(QPointF(layout.left[static_cast<std::size_t>(c)] + layout.pad, base),
                         names[static_cast<std::size_t>(c)]);
    painter.setPen(QPen(RuleColour, 0));
    painter.drawLine(QPointF(0, layout.bodyTop), QPointF(layout.width, layout.bodyTop));
    painter.setPen(Qt::black);
}

// Paints the row at `top`; returns the top of the next one.
qreal PaintRow(QPainter& painter, const Layout& layout, const RowText& row, qreal top)
{
    const qreal base = top + layout.pad + layout.bodyMetrics.ascent();
    painter.setFont(layout.body);
    for (int c = 0; c < 3; ++c) {
        const QStringList& lines = row.cells[static_cast<std::size_t>(c)];
        const qreal x = layout.left[static_cast<std::size_t>(c)] + layout.pad;
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(x, base + static_cast<qreal>(i) * layout.line), lines[i]);
    }
    if (const QString word = StateWord(row.state); !word.isEmpty()) {
        // What is due now or overdue stands out in bold as well.
        const bool urgent = row.state != DueState::DueNextMonth;
        painter.setFont(urgent ? layout.bold : layout.body);
        painter.drawText(QPointF(layout.left[3] + layout.pad, base), word);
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

// Whether the list of `which` takes `row`.
bool Listed(const TableRow& row, PrintedVehicles which, YearMonth today)
{
    return which == PrintedVehicles::All || DueNowOrOverdue(StateOfDueText(row.Cell(DueColumn), today));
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
        if (!Listed(row, which, today))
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
    table_.ForEachRun(1, lastRow_, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        if (Listed(row, which_, today_))
            vehicles_ += count;
    });
}

QString RegisterPages::Title() const
{
    return RegisterPagesTitle(which_);
}

int RegisterPages::PageCount(QPagedPaintDevice& device) const
{
    return static_cast<int>(PageStarts(table_, lastRow_, today_, which_, Layout(device)).size()) - 1;
}

int RegisterPages::Paint(QPagedPaintDevice& device, const QPageRanges& ranges) const
{
    const Layout layout(device);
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
            if (!Listed(row, which_, today_))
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
