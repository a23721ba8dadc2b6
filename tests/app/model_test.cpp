// The item model over the vehicle table, watched by QAbstractItemModelTester
// while the table changes under it.
#include "app/vehicle_table_model.h"

#include "register/vehicle_table.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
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

QTEST_MAIN(ModelTest)
#include "model_test.moc"
