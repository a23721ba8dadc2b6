// The item model over the vehicle table.
#include "vehicle_table_model.h"

#include "ansi_text.h"

#include "platform/integer.h"
#include "register/deadline_kinds.h"

#include <QFont>

#include <algorithm>
#include <string_view>

namespace wagenuhr {

namespace {

// Only rows below the fixed ones are shown, clamped to 0..RowLimit: one fixed row and a row count
// of 1 give 0, never a negative count, and rows past RowLimit stay in the table but out of the
// view.
int ShownRows(const VehicleTable& table)
{
    return std::clamp(table.RowCount() - table.FixedRows(), 0, VehicleTableModel::RowLimit);
}

// Columns are clamped to ColumnLimit in the same way; further columns stay in the table but are
// not shown.
int ShownCols(const VehicleTable& table)
{
    return std::clamp(table.ColCount(), 0, VehicleTableModel::ColumnLimit);
}

// The column of the due date, wherever the user dragged it on screen.
constexpr std::int32_t DueColumn = TuevColumn;

// What a change of a cell's text may change in the view.
const QList<int> TextRoles{Qt::DisplayRole};
// A change of a deadline also changes the whole row's highlight, and a
// further kind's cell's words.
const QList<int> MarkRoles{Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole,
                           Qt::AccessibleDescriptionRole};
// RowRoles is TextRoles and MarkRoles together, for changes that may touch both a cell's text and
// its marks.
const QList<int> RowRoles{Qt::DisplayRole,    Qt::BackgroundRole, Qt::ForegroundRole,
                          Qt::FontRole,       Qt::ToolTipRole,    Qt::AccessibleDescriptionRole};

// A further kind's state in words, after its name.
QString StateWords(DueState state)
{
    // Later yields an empty suffix; the unreadable case starts with a colon, as it follows the
    // name directly: "SP: Datum nicht lesbar".
    switch (state) {
    case DueState::Overdue:
        return QStringLiteral(" überfällig");
    case DueState::DueThisMonth:
        return QStringLiteral(" diesen Monat fällig");
    case DueState::DueNextMonth:
        return QStringLiteral(" nächsten Monat fällig");
    case DueState::Unreadable:
        return QStringLiteral(": Datum nicht lesbar");
    case DueState::Later:
        break;
    }
    return {};
}

// The head of a further kind's column: its name, its interval in words.
QString IntervalWords(const DeadlineKind& kind)
{
    // A months value of 1 takes the singular; 6 gives "SP: alle 6 Monate".
    const QString every = kind.months == 1 ? QStringLiteral("jeden Monat")
                                           : QStringLiteral("alle %1 Monate").arg(kind.months);
    return FromAnsi(kind.name) + QStringLiteral(": ") + every;
}

// What the grid shows of a cell.
QString ShownText(std::string_view cell)
{
    // A cell of ShownLength bytes or fewer is shown whole; a longer one is cut to ShownLength and
    // given "…", one character more than ShownLength.
    if (cell.size() <= VehicleTableModel::ShownLength)
        return FromAnsi(cell);
    // Windows-1252 has one byte for each character, so the cut falls between
    // two characters.
    return FromAnsi(cell.substr(0, VehicleTableModel::ShownLength)) + QChar(u'…');
}

}  // namespace

// The counts are taken once here and stay as they are after the table changes, until Sync brings
// them and the view up to date.
VehicleTableModel::VehicleTableModel(VehicleTable& table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      shownRows_(ShownRows(table)),
      shownCols_(ShownCols(table)),
      fixedRows_(table.FixedRows())
{
}

int VehicleTableModel::rowCount(const QModelIndex& parent) const
{
    // A table model has no children: a valid parent has no rows and no columns.
    return parent.isValid() ? 0 : shownRows_;
}

int VehicleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownCols_;
}

QVariant VehicleTableModel::data(const QModelIndex& index, int role) const
{
    // An index of another model, or one out of range, yields no data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(table_.Cell(index.column(), TableRow(index.row())));
    case Qt::BackgroundRole:
        if (const auto mark = CellMark(index))
            return mark->background;
        return {};
    case Qt::ForegroundRole:
        if (const auto mark = CellMark(index))
            return mark->text;
        return {};
    case Qt::FontRole:
        // A font is returned only for a bold or italic mark, so an unmarked cell keeps the grid's
        // font entirely.
        if (const auto mark = CellMark(index); mark && (mark->bold || mark->italic)) {
            // Only the weight and the slant: the rest comes from the grid's
            // font.
            QFont font;
            if (mark->bold)
                font.setBold(true);
            if (mark->italic)
                font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // Both roles take the same words, so the state is given as text besides the colour.
        if (QString text = StateText(index); !text.isEmpty())
            return text;
        return {};
    default:
        return {};
    }
}

void VehicleTableModel::SetToday(YearMonth today)
{
    // The state of every due date depends on today, so every shown cell's marks are asked for
    // again.
    today_ = today;
    MarksChanged();
}

void VehicleTableModel::SetDarkPalette(bool dark)
{
    // An unchanged palette emits nothing, so repeated palette events do not repaint every cell.
    if (dark == darkPalette_)
        return;
    darkPalette_ = dark;
    MarksChanged();
}

void VehicleTableModel::MarksChanged()
{
    // Only the mark roles are announced, the texts staying as they are; an empty view emits
    // nothing, as index(-1, …) would be invalid.
    if (shownRows_ > 0 && shownCols_ > 0)
        emit dataChanged(index(0, 0), index(shownRows_ - 1, shownCols_ - 1), MarkRoles);
}

std::optional<VehicleTableModel::Mark> VehicleTableModel::MarkOf(DueState state, bool darkPalette)
{
    // Text and background of each mark differ in lightness by far more than
    // the 4.5 : 1 contrast that text needs.
    switch (state) {
    // Due this month is the only bold mark, so it stands out also where the colours are not told
    // apart.
    case DueState::DueThisMonth:
        return darkPalette ? Mark{QColor(0x7a, 0x1f, 0x1f), QColor(0xff, 0xff, 0xff), true}
                           : Mark{QColor(0xff, 0xc4, 0xc4), QColor(0x00, 0x00, 0x00), true};
    case DueState::Overdue:
        return darkPalette ? Mark{QColor(0x5c, 0x3a, 0x1a), QColor(0xff, 0xff, 0xff), false}
                           : Mark{QColor(0xfb, 0xe0, 0xc4), QColor(0x00, 0x00, 0x00), false};
    case DueState::DueNextMonth:
        return darkPalette ? Mark{QColor(0x4c, 0x48, 0x10), QColor(0xff, 0xff, 0xff), false}
                           : Mark{QColor(0xff, 0xf3, 0xb8), QColor(0x00, 0x00, 0x00), false};
    // Unreadable and Later get no mark here; the unreadable mark is given only by CellMark, for a
    // further kind's cell.
    case DueState::Unreadable:
    case DueState::Later:
        break;
    }
    return std::nullopt;
}

VehicleTableModel::Mark VehicleTableModel::UnreadableMark(bool darkPalette)
{
    // Apart from the other marks and from the palette's own cells, and in
    // italics, so that it is told apart without its colour too.
    return darkPalette ? Mark{QColor(0x45, 0x38, 0x5a), QColor(0xff, 0xff, 0xff), false, true}
                       : Mark{QColor(0xe4, 0xdc, 0xf0), QColor(0x00, 0x00, 0x00), false, true};
}

std::optional<VehicleTableModel::Mark> VehicleTableModel::CellMark(const QModelIndex& index) const
{
    const std::int32_t row = TableRow(index.row());
    // Row 0 is the header, also while it is shown as a data row.
    if (!today_ || row < 1)
        return std::nullopt;
    const std::int32_t col = index.column();
    const wagenuhr::TableRow& cells = table_.Row(row);
    // The TÜV/HU cell is marked by its own date, every other basic column by StateOfRow over the
    // shown columns, and each further kind's cell by its own deadline.
    if (col == DueColumn)
        return MarkOf(StateOfDueText(cells.Cell(DueColumn), *today_), darkPalette_);
    if (col < FirstKindColumn)
        return MarkOf(StateOfRow(cells, shownCols_, *today_), darkPalette_);
    const std::optional<DueState> state = StateOfDeadlineCell(cells.Cell(col), *today_);
    // A further kind's cell that StateOfDeadlineCell gives no state for has no mark.
    if (!state)
        return std::nullopt;
    if (*state == DueState::Unreadable)
        return UnreadableMark(darkPalette_);
    return MarkOf(*state, darkPalette_);
}

QString VehicleTableModel::StateText(const QModelIndex& index) const
{
    const std::int32_t row = TableRow(index.row());
    const std::int32_t col = index.column();
    // Words are given only for further kinds' cells below the header row, and only where a header
    // row names the kind.
    if (!today_ || row < 1 || col < FirstKindColumn || !HasHeaderRow())
        return {};
    const std::optional<DueState> state = StateOfDeadlineCell(table_.Cell(col, row), *today_);
    // Later and a missing state give no words, as their cells carry no mark either.
    if (!state || *state == DueState::Later)
        return {};
    // The kind's name is read from the header cell of the same column, as in "SP überfällig".
    return FromAnsi(KindOfHeader(table_.Cell(col, 0)).name) + StateWords(*state);
}

QVariant VehicleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has data; the rows have no header.
    if (orientation != Qt::Horizontal || section < 0 || section >= shownCols_)
        return {};
    if (role == Qt::ToolTipRole) {
        if (!HasHeaderRow() || section < FirstKindColumn)
            return {};
        return IntervalWords(KindOfHeader(table_.Cell(section, 0)));
    }
    if (role != Qt::DisplayRole)
        return {};
    // Without a header row every section shows an empty text.
    if (!HasHeaderRow())
        return QString();
    // A further kind's head shows only the name KindOfHeader reads from the header cell; its
    // interval goes into the tooltip.
    if (section >= FirstKindColumn)
        return ShownText(KindOfHeader(table_.Cell(section, 0)).name);
    return ShownText(table_.Cell(section, 0));
}

Qt::ItemFlags VehicleTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The flags leave out ItemIsEditable, so no cell can be edited in the view.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void VehicleTableModel::Sync()
{
    const int rows = ShownRows(table_);
    if (rows < shownRows_) {
        // Each count is changed between its begin and end calls, so the view never reads a count
        // that does not match its rows; rows are brought up to date first, then columns.
        beginRemoveRows({}, rows, shownRows_ - 1);
        shownRows_ = rows;
        endRemoveRows();
    } else if (rows > shownRows_) {
        beginInsertRows({}, shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    }
    const int cols = ShownCols(table_);
    if (cols < shownCols_) {
        beginRemoveColumns({}, cols, shownCols_ - 1);
        shownCols_ = cols;
        endRemoveColumns();
    } else if (cols > shownCols_) {
        beginInsertColumns({}, shownCols_, cols - 1);
        shownCols_ = cols;
        endInsertColumns();
    }
    // fixedRows_ is taken after the resize; then every shown cell and head is announced as
    // changed, since a change of the table may have touched any of them.
    fixedRows_ = table_.FixedRows();
    if (shownRows_ > 0 && shownCols_ > 0)
        emit dataChanged(index(0, 0), index(shownRows_ - 1, shownCols_ - 1), RowRoles);
    if (shownCols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, shownCols_ - 1);
}

void VehicleTableModel::SetCell(std::int32_t col, std::int32_t row, std::string value)
{
    // The table always takes the value, also for a cell the view does not show; only the notices
    // are limited to what is shown.
    table_.SetCell(col, row, std::move(value));
    if (col < 0 || col >= shownCols_ || row < 0)
        return;
    // A cell of a fixed row is a column head, so the header is told, and for a further kind also
    // the words of the cells below it.
    if (row < fixedRows_) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        // A further kind's cells name it in their words.
        if (col >= FirstKindColumn && shownRows_ > 0)
            emit dataChanged(index(0, col), index(shownRows_ - 1, col), {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    } else if (ModelRow(row) < shownRows_) {
        const int modelRow = ModelRow(row);
        // A cell at or after the due column can change the row's state and so every cell's mark,
        // so the whole row is announced; a cell before it changes only its own text.
        if (col >= DueColumn)
            emit dataChanged(index(modelRow, 0), index(modelRow, shownCols_ - 1), RowRoles);
        else
            emit dataChanged(index(modelRow, col), index(modelRow, col), TextRoles);
    }
}

}  // namespace wagenuhr
