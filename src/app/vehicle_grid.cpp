// The grid of the vehicle table: its view, its cells and its current row.
#include "vehicle_grid.h"

#include "ansi_text.h"

#include "platform/errors.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <limits>

namespace wagenuhr {

namespace {

// The fixed cells' colour of the design, a light blue.
constexpr const char* HeaderStyle =
    "QHeaderView::section {"
    " background-color: #b9d1ea; color: black;"
    " border: none; border-right: 1px solid #8a9bb0; border-bottom: 1px solid #8a9bb0;"
    " padding-left: 2px; }";

constexpr int RowHeight = 24;

// A palette whose cells are drawn dark, as in Breeze Dark or GNOME's dark
// style.
bool IsDark(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

// The cells as the style draws them, but for the current row's mark: a
// marked row keeps its colour above and below the selection colour, which
// is drawn inset, so that the current row still shows its due state.
class CurrentRowMark final : public QStyledItemDelegate {
public:
    static constexpr int Band = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant mark = index.data(Qt::BackgroundRole);
        if (!(option.state & QStyle::State_Selected) || !mark.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, qvariant_cast<QBrush>(mark));
        QStyleOptionViewItem inset(option);
        inset.rect.adjust(0, Band, 0, -Band);
        QStyledItemDelegate::paint(painter, inset, index);
    }
};

// The header row, one row high whatever its texts: its size hint needs no
// measuring of them, which would load a bold face only for that.
class HeaderRow final : public QHeaderView {
public:
    explicit HeaderRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override { return {length(), RowHeight}; }
};

}  // namespace

VehicleGrid::VehicleGrid(QWidget* parent) : VehicleGrid(QFont(), parent) {}

VehicleGrid::VehicleGrid(const QFont& font, QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new HeaderRow(this));
    if (font != QFont()) {
        setFont(font);
        horizontalHeader()->setFont(font);
    }
    // The rows have no header, and one hidden before the model comes is
    // never measured.
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setModel(&model_);
    setItemDelegate(new CurrentRowMark(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setShowGrid(true);
    setCursor(Qt::PointingHandCursor);
    viewport()->setCursor(Qt::PointingHandCursor);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The least width first: otherwise the default is checked against a
    // least width the header would measure from its face.
    header->setMinimumSectionSize(1);
    header->setDefaultSectionSize(64);
    header->setFixedHeight(RowHeight);
    header->setStyleSheet(HeaderStyle);
    header->setCursor(Qt::PointingHandCursor);

    model_.SetDarkPalette(IsDark(palette()));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &VehicleGrid::KeepCurrentRow);
    KeepCurrentRow();
}

void VehicleGrid::SetRowCount(std::int64_t rows)
{
    if (rows > std::numeric_limits<std::int32_t>::max())
        throw EStringListError::IndexOutOfBounds(static_cast<long long>(rows));
    EditTable([&](VehicleTable& table) {
        table.SetRowCount(static_cast<std::int32_t>(std::max<std::int64_t>(rows, 0)));
    });
}

void VehicleGrid::SetCells(std::int32_t col, std::int32_t row, std::string value)
{
    model_.SetCell(col, row, std::move(value));
}

std::int32_t VehicleGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return model_.TableRow(current.isValid() ? current.row() : 0);
}

std::int32_t VehicleGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void VehicleGrid::SetRow(std::int32_t row)
{
    const int modelRow = std::clamp(model_.ModelRow(row), 0, std::max(model_.rowCount() - 1, 0));
    const QModelIndex current = currentIndex();
    const QModelIndex target = model_.index(modelRow, current.isValid() ? current.column() : 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VehicleGrid::SetColWidths(std::initializer_list<int> widths)
{
    int col = 0;
    for (const int width : widths)
        setColumnWidth(col++, width);
}

void VehicleGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        model_.SetDarkPalette(IsDark(palette()));
}

void VehicleGrid::mousePressEvent(QMouseEvent* event)
{
    // A press beside the rows keeps the current row.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void VehicleGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void VehicleGrid::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) {
        PopupAtCurrentRow();
        return;
    }
    // A right click beside the rows asks for nothing.
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit ContextPopup(event->globalPos());
}

void VehicleGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) ||
        (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)) {
        event->accept();
        PopupAtCurrentRow();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        // The view would copy the current cell as it is shown, a long one
        // shortened; the copy takes it whole.
        event->accept();
        const QModelIndex current = currentIndex();
        if (current.isValid())
            QGuiApplication::clipboard()->setText(FromAnsi(Cells(current.column(), model_.TableRow(current.row()))));
        return;
    }
    QTableView::keyPressEvent(event);
}

void VehicleGrid::PopupAtCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QRect cell = visualRect(current);
    emit ContextPopup(viewport()->mapToGlobal(QPoint(cell.left() + 8, cell.bottom())));
}

void VehicleGrid::TableChanged()
{
    model_.Sync();
    horizontalHeader()->setVisible(model_.HasHeaderRow());
    KeepCurrentRow();
}

void VehicleGrid::KeepCurrentRow()
{
    if (keepingCurrentRow_ || model_.rowCount() == 0 || model_.columnCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (current.isValid() && selectionModel()->isRowSelected(row, {}))
        return;
    keepingCurrentRow_ = true;
    const QModelIndex target = model_.index(row, current.isValid() ? current.column() : 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    keepingCurrentRow_ = false;
}

}  // namespace wagenuhr
