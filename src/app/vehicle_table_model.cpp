#include "vehicle_table_model.h"

#include "ansi_text.h"

#include <algorithm>

namespace wagenuhr {

namespace {

int ShownRows(const VehicleTable& table)
{
    return std::clamp(table.RowCount() - table.FixedRows(), 0, VehicleTableModel::RowLimit);
}

int ShownCols(const VehicleTable& table)
{
    return std::clamp(table.ColCount(), 0, VehicleTableModel::ColumnLimit);
}

}  // namespace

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
    return parent.isValid() ? 0 : shownRows_;
}

int VehicleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownCols_;
}

QVariant VehicleTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole)
        return {};
    return FromAnsi(table_.Cell(index.column(), TableRow(index.row())));
}

QVariant VehicleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= shownCols_)
        return {};
    if (!HasHeaderRow())
        return QString();
    return FromAnsi(table_.Cell(section, 0));
}

Qt::ItemFlags VehicleTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void VehicleTableModel::Sync()
{
    const int rows = ShownRows(table_);
    if (rows < shownRows_) {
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
    fixedRows_ = table_.FixedRows();
    if (shownRows_ > 0 && shownCols_ > 0)
        emit dataChanged(index(0, 0), index(shownRows_ - 1, shownCols_ - 1), {Qt::DisplayRole});
    if (shownCols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, shownCols_ - 1);
}

void VehicleTableModel::SetCell(std::int32_t col, std::int32_t row, std::string value)
{
    table_.SetCell(col, row, std::move(value));
    if (col < 0 || col >= shownCols_)
        return;
    if (row < fixedRows_) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else if (ModelRow(row) < shownRows_) {
        const QModelIndex changed = index(ModelRow(row), col);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void VehicleTableModel::MoveColumn(int from, int to)
{
    table_.MoveColumn(from, to);
    Sync();
}

}  // namespace wagenuhr
