// The vehicle table as an item model for the grid.
//
// Model row i is table row FixedRows + i, so the header row is not a model
// row: it is the model's horizontal header while the table has one. The
// model shows at most RowLimit data rows and ColumnLimit columns: a data file
// may announce two billion of either, and Qt's views keep state for every
// row and column they are told of.
//
// The grid shows a cell of up to ShownLength characters whole (more than a
// column as wide as a screen has room for), and of a longer one its first
// ShownLength characters and "…": the view lays out every character it is
// given to elide it, which for a cell of millions of characters costs
// seconds and far more memory than the register, for the few words a column
// shows. This is also what the grid hands to screen readers. The table keeps
// and saves every cell whole.
//
// Once the model knows today's month, it marks the data rows by the state of
// their due date: a row due this month in bold on red, an overdue row on
// orange, a row due next month on yellow, every other row (a later date, or
// a date that is no year and month) plainly. The header row is never marked.
// Where the register has further kinds of deadline (the columns after the
// TÜV/HU), the plate and the description are marked by the row's most
// urgent deadline, and each deadline's cell by its own state: a further
// kind's blank cell plainly, its cell that holds no due month as it stands,
// in a mark of its own (italic on grey-violet). A further kind's cell also
// says its state in words, as its tooltip and to screen readers ("SP
// überfällig"), and its column's head shows the kind's name, its interval
// in the tooltip. A register without further kinds is shown as it always
// was.
// Each mark sets its text colour with its background, in light shades under a
// light palette and in dark ones under a dark palette, so that it stays
// readable in either; a selected row is drawn in the palette's own colours
// within a band of its mark (VehicleGrid).
#pragma once

#include "register/due_check.h"
#include "register/vehicle_table.h"

#include <QAbstractTableModel>
#include <QColor>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace wagenuhr {

class VehicleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RowLimit = 1000000;
    static constexpr int ColumnLimit = 1000;
    static constexpr std::size_t ShownLength = 1000;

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

    // The month the rows' due dates are compared with. Until it is set, every
    // row is drawn plainly.
    void SetToday(YearMonth today);

    // How a row in `state` is drawn: nothing for a plain row.
    struct Mark {
        QColor background;
        QColor text;
        bool bold = false;
        bool italic = false;
    };
    static std::optional<Mark> MarkOf(DueState state, bool darkPalette);
    // How a further kind's cell that holds no due month is drawn.
    static Mark UnreadableMark(bool darkPalette);

    // Whether the view's palette is a dark one; the marks follow it.
    void SetDarkPalette(bool dark);
    bool DarkPalette() const { return darkPalette_; }

    // Brings the model up to date after the table was changed directly.
    void Sync();

    // Sets one cell and tells the views.
    void SetCell(std::int32_t col, std::int32_t row, std::string value);

private:
    // The mark of the cell, and the words of a further kind's cell's state.
    std::optional<Mark> CellMark(const QModelIndex& index) const;
    QString StateText(const QModelIndex& index) const;
    void MarksChanged();

    VehicleTable& table_;
    std::optional<YearMonth> today_;
    bool darkPalette_ = false;
    // What the views were last told.
    int shownRows_ = 0;
    int shownCols_ = 0;
    std::int32_t fixedRows_ = 0;
};

}  // namespace wagenuhr
