// The vehicle table as an item model for the grid.
//
// Model row i is table row FixedRows + i, so the header row is not a model
// row: it is the model's horizontal header while the table has one. The
// model shows at most RowLimit data rows and ColumnLimit columns: a data file
// may announce two billion of either, and Qt's views keep state for every
// row and column they are told of.
#pragma once

#include "register/vehicle_table.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <string>

namespace wagenuhr {

class VehicleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RowLimit = 1000000;
    static constexpr int ColumnLimit = 1000;

    explicit VehicleTableModel(VehicleTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table row shown as model row `modelRow`, and back.
    std::int32_t TableRow(int modelRow) const { return modelRow + fixedRows_; }
    int ModelRow(std::int32_t tableRow) const { return tableRow - fixedRows_; }
    bool HasHeaderRow() const { return fixedRows_ > 0; }

    // Brings the model up to date after the table was changed directly.
    void Sync();

    // Sets one cell and tells the views.
    void SetCell(std::int32_t col, std::int32_t row, std::string value);

    // Moves a column's cells in every row, the header included.
    void MoveColumn(int from, int to);

private:
    VehicleTable& table_;
    // What the views were last told.
    int shownRows_ = 0;
    int shownCols_ = 0;
    std::int32_t fixedRows_ = 0;
};

}  // namespace wagenuhr
