// The item model over the vehicle table, watched by QAbstractItemModelTester
// while the table changes under it.
#include "app/vehicle_table_model.h"

#include "app/ansi_text.h"
#include "app/vehicle_grid.h"

#include "register/data_file.h"
#include "register/vehicle_table.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using wagenuhr::VehicleTable;
using wagenuhr::VehicleTableModel;

namespace {

// There are four table rows: row 0 is the header, followed by three vehicles due in January,
// February and March 2014. The row count is set first so that each AssignRow has a row to fill.
VehicleTable ThreeVehicles()
{
    VehicleTable table;
    table.SetRowCount(4);
    table.AssignRow(0, std::vector<std::string>{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    table.AssignRow(1, std::vector<std::string>{"A-1", "Erster", "2014/01"});
    table.AssignRow(2, std::vector<std::string>{"B-2", "Zweiter", "2014/02"});
    table.AssignRow(3, std::vector<std::string>{"C-3", "Dritter", "2014/03"});
    return table;
}

// Shows `grid` with `table` against February 2014; the grid's accessible
// table.
QAccessibleTableInterface* ShownForScreenReaders(wagenuhr::VehicleGrid& grid, const VehicleTable& table)
{
    // The grid's table is replaced by table inside EditTable.
    grid.EditTable([&](VehicleTable& shown) { shown = table; });
    // February 2014 is the month that the cells' states are judged against.
    grid.Model().SetToday({2014, 2});
    grid.resize(600, 200);
    grid.show();
    // Returns nullptr when the window is not exposed in time, so the caller's QVERIFY fails.
    if (!QTest::qWaitForWindowExposed(&grid))
        return nullptr;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&grid);
    return accessible ? accessible->tableInterface() : nullptr;
}

}  // namespace

// Most slots build a VehicleTableModel over a local table under QAbstractItemModelTester, which
// fails the test on any inconsistent index, count or signal.
class ModelTest : public QObject {
    Q_OBJECT
private slots:
    void headerRowIsTheHeaderAndDataRowsFollow();
    void followsRowAndColumnCounts_data();
    void followsRowAndColumnCounts();
    void tableOfOneRowHasNoHeader();
    void setCellReportsExactlyThatCell();
    void hugeCountsAreShownUpToTheLimits();
    void longCellIsShownShortenedAndSavedWhole_data();
    void longCellIsShownShortenedAndSavedWhole();
    void furtherKindsHeadShowsItsNameAndInterval();
    void screenReaderHearsTheStatesOfFurtherKinds();
};

void ModelTest::headerRowIsTheHeaderAndDataRowsFollow()
{
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Four table rows become three model rows, because the header row feeds the horizontal header
    // instead.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("TÜV/HU"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("A-1"));
    QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("2014/03"));
    // While a header row exists, TableRow adds one to a model row and ModelRow subtracts one. For
    // example, table row 3 is model row 2.
    QCOMPARE(model.TableRow(0), 1);
    QCOMPARE(model.ModelRow(3), 2);
    // Model row 3 would be table row 4, which is past the end.
    QVERIFY(!model.index(3, 0).isValid());
    // Rows have no vertical header.
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

void ModelTest::followsRowAndColumnCounts_data()
{
    // rows counts the header row, so the model shows rows - 1; for example, 7 gives 6.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("grow rows") << 7 << 3;
    QTest::newRow("shrink rows") << 2 << 3;
    QTest::newRow("grow columns") << 4 << 5;
    QTest::newRow("shrink columns") << 4 << 1;
    QTest::newRow("both at once") << 9 << 2;
}

void ModelTest::followsRowAndColumnCounts()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The table is changed behind the model's back. Sync then brings the model up to date with a
    // single dataChanged for the whole change.
    table.SetRowCount(rows);
    table.SetColCount(cols);
    model.Sync();
    QCOMPARE(model.rowCount(), rows - 1);
    QCOMPARE(model.columnCount(), cols);
    QCOMPARE(changed.size(), 1);
    // The first vehicle keeps its place; shrinking to 2 rows leaves exactly that vehicle.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("A-1"));
}

void ModelTest::tableOfOneRowHasNoHeader()
{
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A lone row can no longer serve as a header.
    table.SetRowCount(1);
    model.Sync();
    QVERIFY(!model.HasHeaderRow());
    QCOMPARE(model.rowCount(), 1);
    // The only row, the former header, is now a row like any other.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Kennzeichen"));
    // Without a header, model rows and table rows are the same.
    QCOMPARE(model.TableRow(0), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
}

void ModelTest::setCellReportsExactlyThatCell()
{
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    // SetCell takes the column, then the table row: column 1 of table row 2 is model index (1, 1).
    model.SetCell(1, 2, "Gr\xFCn");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.front().at(0).toModelIndex(), model.index(1, 1));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Grün"));
    // Table row 0 is the header, so this change is reported as headerDataChanged and not as
    // dataChanged.
    model.SetCell(0, 0, "Nummer");
    QCOMPARE(header.size(), 1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nummer"));
}

void ModelTest::hugeCountsAreShownUpToTheLimits()
{
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    // Both counts are two billion, yet the model reports only RowLimit and ColumnLimit.
    table.SetRowCount(2000000000);
    table.SetColCount(2000000000);
    model.Sync();
    QCOMPARE(model.rowCount(), VehicleTableModel::RowLimit);
    QCOMPARE(model.columnCount(), VehicleTableModel::ColumnLimit);
    // Cells that hold data can still be read through the capped model.
    QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("2014/03"));
    // The last capped row lies beyond the data rows and reads as empty.
    QCOMPARE(model.index(VehicleTableModel::RowLimit - 1, 0).data().toString(), QString());
    // Shrinking back to 3 table rows shows 2 model rows again.
    table.SetRowCount(3);
    model.Sync();
    QCOMPARE(model.rowCount(), 2);
}

void ModelTest::longCellIsShownShortenedAndSavedWhole_data()
{
    QTest::addColumn<int>("row");  // 0: the header row
    QTest::addColumn<int>("length");
    // ShownLength is the most characters a cell is shown with before it is shortened; the cases
    // sit at the limit, just past it, and far beyond it in both a data row and the header row.
    const int limit = static_cast<int>(VehicleTableModel::ShownLength);
    QTest::newRow("ordinary") << 1 << 15;
    QTest::newRow("at the limit") << 1 << limit;
    QTest::newRow("one above the limit") << 1 << limit + 1;
    QTest::newRow("a megabyte") << 1 << (1 << 20);
    QTest::newRow("a megabyte in the header row") << 0 << (1 << 20);
}

// What the grid shows of a cell, on screen and to screen readers: the cell
// whole up to the limit, its beginning and "…" beyond. The file keeps it
// whole.
void ModelTest::longCellIsShownShortenedAndSavedWhole()
{
    QFETCH(int, row);
    QFETCH(int, length);
    std::string cell;
    // The fragment is repeated and then cut to exactly length bytes. Each byte, \xFC included, is
    // one Latin-1 character, so whole has length characters.
    while (cell.size() < static_cast<std::size_t>(length))
        cell += "Gr\xFCn 7 ";
    cell.resize(static_cast<std::size_t>(length));
    const auto limit = static_cast<qsizetype>(VehicleTableModel::ShownLength);
    const QString whole = QString::fromLatin1(cell.data(), length);
    // For example, with length one above the limit, shown is the first limit characters followed
    // by a single ellipsis character.
    const QString shown = length <= limit ? whole : whole.left(limit) + QStringLiteral("…");

    wagenuhr::VehicleGrid grid;
    grid.EditTable([&](VehicleTable& table) { table = ThreeVehicles(); });
    // SetCells takes the column, then the table row: here, column 1 of either the header or the
    // first vehicle.
    grid.SetCells(1, row, cell);
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QAbstractItemModel& model = *grid.model();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(accessible && accessible->tableInterface());
    // The header row is checked through headerData and the accessible column description. A data
    // row is checked through the model index one row up and its accessible cell name.
    if (row == 0) {
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), shown);
        QCOMPARE(accessible->tableInterface()->columnDescription(1), shown);
    } else {
        QCOMPARE(model.index(row - 1, 1).data().toString(), shown);
        QAccessibleInterface* shownCell = accessible->tableInterface()->cellAt(row - 1, 1);
        QVERIFY(shownCell);
        QCOMPARE(shownCell->text(QAccessible::Name), shown);
    }
    // The grid's table still holds every byte of the cell.
    QCOMPARE(grid.Cells(1, row), cell);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    // The path is passed as bytes encoded by QFile::encodeName.
    wagenuhr::SaveGridToFile(grid.Table(), QFile::encodeName(path).toStdString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray quoted = '"' + QByteArray::fromStdString(cell) + '"';
    // The file holds the cell whole, in quotes, right after the first cell of its row: Kennzeichen
    // for the header, A-1 for the first vehicle.
    QVERIFY(file.readAll().contains((row == 0 ? "\r\nKennzeichen," : "\r\nA-1,") + quoted + ','));
}

// The head of a further kind's column shows the kind's name; its interval,
// which the file keeps in the header cell, is the tooltip. The TÜV/HU's and
// the other heads are the header cells as they stand.
void ModelTest::furtherKindsHeadShowsItsNameAndInterval()
{
    VehicleTable table = ThreeVehicles();
    // There are seven columns. After TÜV/HU come four header cells: three of the form name
    // (interval) and one bare name.
    table.SetColCount(7);
    table.SetCell(3, 0, "SP (6 Monate)");
    table.SetCell(4, 0, "Leasing (1 Monat)");
    table.SetCell(5, 0, "Tacho");
    table.SetCell(6, 0, "Feuerl\xF6scher (24 Monate)");
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each head shows only the part before the parenthesis.
    const QStringList names{QStringLiteral("Kennzeichen"), QStringLiteral("Fahrzeug"), QStringLiteral("TÜV/HU"),
                            QStringLiteral("SP"),          QStringLiteral("Leasing"),  QStringLiteral("Tacho"),
                            QStringLiteral("Feuerlöscher")};
    // The first three columns get no tooltip. One month reads as jeden Monat, and the bare Tacho
    // gets 24 months.
    const QStringList tips{QString(),
                           QString(),
                           QString(),
                           QStringLiteral("SP: alle 6 Monate"),
                           QStringLiteral("Leasing: jeden Monat"),
                           QStringLiteral("Tacho: alle 24 Monate"),
                           QStringLiteral("Feuerlöscher: alle 24 Monate")};
    for (int col = 0; col < model.columnCount(); ++col) {
        QCOMPARE(model.headerData(col, Qt::Horizontal).toString(), names[col]);
        QCOMPARE(model.headerData(col, Qt::Horizontal, Qt::ToolTipRole).toString(), tips[col]);
    }
    // The file keeps the header cell whole.
    QCOMPARE(table.Cell(3, 0), "SP (6 Monate)");
}

// Through the accessibility tree: a further kind's column is named by its
// kind, its cell says its state; the cells of a register without further
// kinds say nothing beyond their text, as always.
void ModelTest::screenReaderHearsTheStatesOfFurtherKinds()
{
    VehicleTable table = ThreeVehicles();
    // The plain grid has only the three standard columns, and none of their cells carries a
    // description.
    wagenuhr::VehicleGrid plain;
    QAccessibleTableInterface* plainCells = ShownForScreenReaders(plain, table);
    QVERIFY(plainCells);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            QCOMPARE(plainCells->cellAt(row, col)->text(QAccessible::Description), QString());
    }

    // Two further kinds are added, SP every 6 months and UVV every 12 months, with one date per
    // vehicle in table rows 1 to 3.
    table.SetColCount(5);
    table.SetCell(3, 0, "SP (6 Monate)");
    table.SetCell(4, 0, "UVV (12 Monate)");
    table.SetCell(3, 1, "2014/01");
    // A lone blank is no date, and its cell says nothing.
    table.SetCell(4, 1, " ");
    table.SetCell(3, 2, "2014/02");
    table.SetCell(4, 2, "2014/03");
    // A one-digit month, which cannot be read.
    table.SetCell(3, 3, "2014/2");
    table.SetCell(4, 3, "2019/03");
    // A grid of its own: Qt's accessible table keeps the cells it made
    // before columns were added under their former places.
    wagenuhr::VehicleGrid grid;
    QAccessibleTableInterface* cells = ShownForScreenReaders(grid, table);
    QVERIFY(cells);
    QCOMPARE(cells->columnCount(), 5);
    QCOMPARE(cells->columnDescription(2), QStringLiteral("TÜV/HU"));
    QCOMPARE(cells->columnDescription(3), QStringLiteral("SP"));
    QCOMPARE(cells->columnDescription(4), QStringLiteral("UVV"));
    // The TÜV/HU column says nothing, even for its overdue 2014/01.
    QCOMPARE(cells->cellAt(0, 2)->text(QAccessible::Description), QString());
    // Against February 2014: 2014/01 is overdue, 2014/02 is due this month and 2014/2 is
    // unreadable.
    const QStringList spSaid{QStringLiteral("SP überfällig"), QStringLiteral("SP diesen Monat fällig"),
                             QStringLiteral("SP: Datum nicht lesbar")};
    // For UVV, the blank and the far-off 2019/03 say nothing, while 2014/03 is due next month.
    const QStringList uvvSaid{QString(), QStringLiteral("UVV nächsten Monat fällig"), QString()};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(cells->cellAt(row, 3)->text(QAccessible::Description), spSaid[row]);
        QCOMPARE(cells->cellAt(row, 4)->text(QAccessible::Description), uvvSaid[row]);
        // Shown as it stands.
        QCOMPARE(cells->cellAt(row, 3)->text(QAccessible::Name), wagenuhr::FromAnsi(grid.Cells(3, row + 1)));
    }
}

// QTEST_MAIN builds the QApplication that the grids need.
QTEST_MAIN(ModelTest)
#include "model_test.moc"
