// A data file that announces two billion rows or columns: the window opens
// without making room for them and stays usable (a window that did would
// run out of memory or not open before the test's time runs out).
#include "form_rig.h"

#include "app/ansi_line_edit.h"
#include "app/focus_button.h"
#include "app/vehicle_grid.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

using wagenuhr::TForm1;
using wagenuhr::VehicleTableModel;

// Each row of opensAndStaysUsable_data is one run of opensAndStaysUsable, which reads the row back
// with QFETCH; appendingToTheLargestTableIsAListError stands alone.
class LargeTableTest : public QObject {
    Q_OBJECT
private slots:
    void opensAndStaysUsable_data();
    void opensAndStaysUsable();
    void appendingToTheLargestTableIsAListError();
};

void LargeTableTest::opensAndStaysUsable_data()
{
    // data is written as the register file; boxes lists, in order, the texts of the message boxes
    // expected by the time the window is exposed.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("boxes");
    // The model's counts leave out the header row and are capped at RowLimit and ColumnLimit,
    // however large the counts the file announces.
    QTest::addColumn<int>("modelRows");
    QTest::addColumn<int>("modelColumns");
    // Two billion rows are announced but only one data row is present: two error boxes come up
    // while loading, the rows are capped and the three columns stay.
    QTest::newRow("two billion rows")
        << QByteArray("2000000000\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",Auto,2015/11\r\n")
        << QStringList{QStringLiteral("Listenindex überschreitet das Maximum (4)"),
                       QStringLiteral("'' ist kein gültiger Integerwert.")}
        << VehicleTableModel::RowLimit << 3;
    // Two rows give one model row; only the column count is capped, and no box comes up.
    QTest::newRow("two billion columns")
        << QByteArray("2\r\n2000000000\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",Auto,2015/11\r\n")
        << QStringList{} << 1 << VehicleTableModel::ColumnLimit;
    // 2147483647 is the largest 32-bit int, used for both counts: the same two boxes come up as
    // with two billion rows, and both counts are capped.
    QTest::newRow("the largest count there is")
        << QByteArray("2147483647\r\n2147483647\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",Auto,2015/11\r\n")
        << QStringList{QStringLiteral("Listenindex überschreitet das Maximum (4)"),
                       QStringLiteral("'' ist kein gültiger Integerwert.")}
        << VehicleTableModel::RowLimit << VehicleTableModel::ColumnLimit;
}

void LargeTableTest::opensAndStaysUsable()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, boxes);
    QFETCH(int, modelRows);
    QFETCH(int, modelColumns);
    FormRig rig;
    rig.WriteData(data);
    // One OK answer per expected box is queued before the form exists, so any box raised while it
    // is built or shown is answered.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    wagenuhr::TForm1 form(rig.Dir(), {2013, 1}, "");
    rig.boxes.SetMainWindow(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(rig.boxes.SeenTexts(), boxes);
    QCOMPARE(form.StringGrid1->model()->rowCount(), modelRows);
    QCOMPARE(form.StringGrid1->model()->columnCount(), modelColumns);

    // Usable: to the last row shown and back, edit a row, cancel.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Row() counts the header as row 0, so the last row shown is modelRows. For example, with one
    // model row Ctrl+End leaves Row() at 1.
    QTest::keyClick(form.StringGrid1, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(form.StringGrid1->Row(), modelRows);
    QTest::keyClick(form.StringGrid1, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(form.StringGrid1->Row(), 1);
    // BitBtn2 fills the entry panel from the current row, which is the first vehicle after
    // Ctrl+Home; the month field gets 11 out of 2015/11.
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(form.Panels().Edit_Kennzeichen->text(), QStringLiteral("AB-CD 123"));
    QCOMPARE(form.Panels().Edit_Monat->text(), QStringLiteral("11"));
    QTest::mouseClick(form.Panels().BitBtn5, Qt::LeftButton);
    QVERIFY(!form.Panels().Panel1->isVisible());
}

void LargeTableTest::appendingToTheLargestTableIsAListError()
{
    // The table already announces 2147483647 rows, the most a 32-bit int can count. Loading it
    // raises two boxes, and both are answered with OK.
    const QByteArray data("2147483647\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nA,B,2015/11\r\n");
    FormRig rig;
    rig.WriteData(data);
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK"))).Then(BoxAnswerer::Click(QStringLiteral("OK")));
    wagenuhr::TForm1 form(rig.Dir(), {2013, 1}, "");
    rig.boxes.SetMainWindow(&form);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(rig.boxes.Seen().size(), 2);

    // BitBtn1 opens the panel for a new vehicle. Every field gets a value: the month gets a valid
    // 12 and the year gets four digits.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    for (wagenuhr::AnsiLineEdit* field : {form.Panels().Edit_Kennzeichen, form.Panels().Edit_Fahrzeug, form.Panels().Edit_Monat})
        QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClicks(form.Panels().Edit_Jahr, QStringLiteral("2015"));
    // A third OK is queued just before saving, for the box the append raises.
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    // The table cannot grow by a row: the error box, and nothing is saved.
    QCOMPARE(rig.boxes.SeenTexts().value(2), QStringLiteral("Listenindex überschreitet das Maximum (2147483648)"));
    // The grid keeps its 2147483647 rows. The box names 2147483648, one more, which is the count
    // the append would need.
    QCOMPARE(form.StringGrid1->RowCount(), 2147483647);
    // The panel stays open with its entries.
    QVERIFY(form.Panels().Panel1->isVisible());
    // The file is, byte for byte, what the test wrote.
    QCOMPARE(rig.ReadData(), data);
}

QTEST_MAIN(LargeTableTest)
#include "large_table_test.moc"
