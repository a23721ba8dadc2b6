// The item model over the vehicle table, watched by QAbstractItemModelTester
// while the table changes under it.
#include "app/vehicle_table_model.h"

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

}  // namespace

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
};

void ModelTest::headerRowIsTheHeaderAndDataRowsFollow()
{
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("TÜV/HU"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("A-1"));
    QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("2014/03"));
    QCOMPARE(model.TableRow(0), 1);
    QCOMPARE(model.ModelRow(3), 2);
    QVERIFY(!model.index(3, 0).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

void ModelTest::followsRowAndColumnCounts_data()
{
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
    table.SetRowCount(rows);
    table.SetColCount(cols);
    model.Sync();
    QCOMPARE(model.rowCount(), rows - 1);
    QCOMPARE(model.columnCount(), cols);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("A-1"));
}

void ModelTest::tableOfOneRowHasNoHeader()
{
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.SetRowCount(1);
    model.Sync();
    QVERIFY(!model.HasHeaderRow());
    QCOMPARE(model.rowCount(), 1);
    // The only row, the former header, is now a row like any other.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Kennzeichen"));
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
    model.SetCell(1, 2, "Gr\xFCn");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.front().at(0).toModelIndex(), model.index(1, 1));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Grün"));
    model.SetCell(0, 0, "Nummer");
    QCOMPARE(header.size(), 1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nummer"));
}

void ModelTest::hugeCountsAreShownUpToTheLimits()
{
    VehicleTable table = ThreeVehicles();
    VehicleTableModel model(table);
    table.SetRowCount(2000000000);
    table.SetColCount(2000000000);
    model.Sync();
    QCOMPARE(model.rowCount(), VehicleTableModel::RowLimit);
    QCOMPARE(model.columnCount(), VehicleTableModel::ColumnLimit);
    QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("2014/03"));
    QCOMPARE(model.index(VehicleTableModel::RowLimit - 1, 0).data().toString(), QString());
    table.SetRowCount(3);
    model.Sync();
    QCOMPARE(model.rowCount(), 2);
}

void ModelTest::longCellIsShownShortenedAndSavedWhole_data()
{
    QTest::addColumn<int>("row");  // 0: the header row
    QTest::addColumn<int>("length");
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
    while (cell.size() < static_cast<std::size_t>(length))
        cell += "Gr\xFCn 7 ";
    cell.resize(static_cast<std::size_t>(length));
    const auto limit = static_cast<qsizetype>(VehicleTableModel::ShownLength);
    const QString whole = QString::fromLatin1(cell.data(), length);
    const QString shown = length <= limit ? whole : whole.left(limit) + QStringLiteral("…");

    wagenuhr::VehicleGrid grid;
    grid.EditTable([&](VehicleTable& table) { table = ThreeVehicles(); });
    grid.SetCells(1, row, cell);
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QAbstractItemModel& model = *grid.model();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(accessible && accessible->tableInterface());
    if (row == 0) {
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), shown);
        QCOMPARE(accessible->tableInterface()->columnDescription(1), shown);
    } else {
        QCOMPARE(model.index(row - 1, 1).data().toString(), shown);
        QAccessibleInterface* shownCell = accessible->tableInterface()->cellAt(row - 1, 1);
        QVERIFY(shownCell);
        QCOMPARE(shownCell->text(QAccessible::Name), shown);
    }
    QCOMPARE(grid.Cells(1, row), cell);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    wagenuhr::SaveGridToFile(grid.Table(), QFile::encodeName(path).toStdString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray quoted = '"' + QByteArray::fromStdString(cell) + '"';
    QVERIFY(file.readAll().contains((row == 0 ? "\r\nKennzeichen," : "\r\nA-1,") + quoted + ','));
}

QTEST_MAIN(ModelTest)
#include "model_test.moc"
