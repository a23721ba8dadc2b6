// The grid that holds and shows the vehicle table.
//
// The header row is the grid's horizontal header, drawn in the light blue of
// fixed cells; the data rows are the rows below it. One whole row is always
// the current one, and no cell can be edited. The current row is drawn in
// the selection colour inset within its due mark's colour, so that its mark
// stays in sight. A column dragged by its header
// to another place moves on screen only, with its title and its width: the
// table keeps the columns in the order the file gave them, so the commands,
// the due check, the marks and the save read each column where it belongs.
// Nothing of the new order is kept; every start shows the file's order.
// The copy key copies the current cell whole, also where the grid shows it
// shortened.
#pragma once

#include "register/vehicle_table.h"
#include "vehicle_table_model.h"

#include <QTableView>

#include <cstdint>
#include <string>

namespace wagenuhr {

class VehicleGrid : public QTableView {
    Q_OBJECT
public:
    explicit VehicleGrid(QWidget* parent = nullptr);
    // The grid with its cells and header in `font`, given before its
    // columns are measured, so that they are measured in it alone.
    explicit VehicleGrid(const QFont& font, QWidget* parent = nullptr);

    const VehicleTable& Table() const { return table_; }
    VehicleTableModel& Model() { return model_; }

    // Runs `change` on the table and brings the view up to date afterwards,
    // also when the change ends in an error.
    template <class Edit>
    void EditTable(Edit&& change)
    {
        const SyncOnExit sync{*this};
        change(table_);
    }

    std::int32_t RowCount() const { return table_.RowCount(); }
    // Sets the row count; a count the table cannot hold is a list error.
    void SetRowCount(std::int64_t rows);
    std::string_view Cells(std::int32_t col, std::int32_t row) const { return table_.Cell(col, row); }
    void SetCells(std::int32_t col, std::int32_t row, std::string value);

    // The current row, a table row below the header.
    std::int32_t Row() const;
    // The table column of the current cell: the one last clicked or moved
    // to, wherever it is shown.
    std::int32_t Col() const;
    void SetRow(std::int32_t row);

    void SetColWidths(std::initializer_list<int> widths);

signals:
    void DblClick();
    // A context menu is asked for over the current row, to open at
    // `globalPos`: by a right click on a row (which makes it the current
    // one, and the cell clicked the current cell), by the context-menu key
    // or by Shift+F10.
    void ContextPopup(QPoint globalPos);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct SyncOnExit {
        VehicleGrid& grid;
        ~SyncOnExit() { grid.TableChanged(); }
    };

    void TableChanged();
    void KeepCurrentRow();
    // Asks for the context menu at the current row's cell.
    void PopupAtCurrentRow();

    VehicleTable table_;
    VehicleTableModel model_{table_};
    bool keepingCurrentRow_ = false;
};

}  // namespace wagenuhr
