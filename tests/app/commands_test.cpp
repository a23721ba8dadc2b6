// The commands of the running window, driven by keys and mouse clicks; the
// data file's bytes are checked after every save.
#include "form_rig.h"

#include "ansi_line_edit.h"
#include "clickable.h"
#include "focus_button.h"
#include "vehicle_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

using wagenuhr::TForm1;
using wagenuhr::YearMonth;

Q_DECLARE_METATYPE(BoxAnswerer::Answer)

namespace {

const QByteArray ThreeVehicles("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                               "A-1,Erster,2014/01\r\nB-2,Zweiter,2014/02\r\nC-3,Dritter,2014/03\r\n");

QWidget* Focused()
{
    return QApplication::focusWidget();
}

// Types into the focused control; characters beyond ASCII come as text of
// a key the keyboard has no name for.
void Type(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(Focused(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void Tab()
{
    QTest::keyClick(Focused(), Qt::Key_Tab);
}

void ClickRow(TForm1& form, int modelRow)
{
    QWidget* viewport = form.StringGrid1->viewport();
    const QRect cell = form.StringGrid1->visualRect(form.StringGrid1->model()->index(modelRow, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
}

// Opens a started window on `data`.
struct Started {
    FormRig rig;
    TForm1* form = nullptr;
    explicit Started(const QByteArray& data = DefaultDataFile, YearMonth today = {2013, 1})
    {
        rig.WriteData(data);
        form = &rig.Create(today);
        rig.Show();
    }
};

// A new vehicle typed in through Tab from field to field.
void EnterNewVehicle(TForm1& form, const QString& plate, const QString& vehicle, const QString& month,
                     const QString& year)
{
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(Focused(), form.Edit_Kennzeichen);
    Type(plate);
    Tab();
    Type(vehicle);
    Tab();
    Type(month);
    Tab();
    Type(year);
}

}  // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void newVehicleIsAppendedAndSaved();
    void monthTypedLastIsFormattedBeforeTheSave_data();
    void monthTypedLastIsFormattedBeforeTheSave();
    void enterInTheMonthFieldPressesNothing();
    void monthFormatting_data();
    void monthFormatting();
    void invalidMonthGivesExactlyOneErrorBox_data();
    void invalidMonthGivesExactlyOneErrorBox();
    void losingActivationDoesNotLeaveTheMonthField();
    void emptyFieldStopsTheSave_data();
    void emptyFieldStopsTheSave();
    void editChangesTheCurrentRowInPlace();
    void doubleClickEditsTheClickedRow();
    void currentRowStaysSelected();
    void deleteAnswers_data();
    void deleteAnswers();
    void deleteReachesTheFileAtTheNextSave();
    void lastVehicleCannotBeDeleted();
    void cancelLeavesTableAndFile();
    void failedSaveKeepsThePanelOpen();
    void entryFieldsTakeOnlyWindows1252_data();
    void entryFieldsTakeOnlyWindows1252();
    void infoPanelClosesOnEveryClick_data();
    void infoPanelClosesOnEveryClick();
    void columnMovedByItsHeaderIsSavedInItsNewPlace();
};

void CommandsTest::newVehicleIsAppendedAndSaved()
{
    Started s;
    EnterNewVehicle(*s.form, QStringLiteral("B-XY 9"), QStringLiteral("Kombi"), QStringLiteral("7"),
                    QStringLiteral("2015"));
    QCOMPARE(s.form->Edit_Monat->text(), QStringLiteral("07"));
    QTest::mouseClick(s.form->BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QCOMPARE(RowText(*s.form, 2), QStringLiteral("B-XY 9|Kombi|2015/07"));
    QCOMPARE(s.form->LabelAnzahl->text(), QStringLiteral("2 Fahrzeuge"));
    QVERIFY(!s.form->Panel1->isVisible());
    QCOMPARE(s.form->StringGrid1->Row(), 1);
    QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                          "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
                                          "\"B-XY 9\",Kombi,2015/07\r\n"));
}

void CommandsTest::monthTypedLastIsFormattedBeforeTheSave_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("mouse click") << 0;
    QTest::newRow("Alt+S") << 1;
    QTest::newRow("Alt+A opens a new entry") << 2;
}

void CommandsTest::monthTypedLastIsFormattedBeforeTheSave()
{
    QFETCH(int, way);
    Started s;
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    Type(QStringLiteral("K-1"));
    Tab();
    Type(QStringLiteral("Bus"));
    QTest::mouseClick(form.Edit_Jahr, Qt::LeftButton);
    Type(QStringLiteral("2015"));
    QTest::mouseClick(form.Edit_Monat, Qt::LeftButton);
    QCOMPARE(Focused(), form.Edit_Monat);
    Type(QStringLiteral("7"));
    if (way == 0)
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    else if (way == 1)
        QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    else
        QTest::keyClick(Focused(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    if (way == 2) {
        // The month was formatted as the focus left it; the panel starts anew.
        QCOMPARE(Focused(), form.Edit_Kennzeichen);
        QCOMPARE(form.Edit_Monat->text(), QString());
        QCOMPARE(s.rig.ReadData(), DefaultDataFile);
        return;
    }
    QVERIFY(!form.Panel1->isVisible());
    QCOMPARE(RowText(form, 2), QStringLiteral("K-1|Bus|2015/07"));
    QVERIFY(s.rig.ReadData().endsWith("\r\nK-1,Bus,2015/07\r\n"));
}

void CommandsTest::enterInTheMonthFieldPressesNothing()
{
    Started s;
    EnterNewVehicle(*s.form, QStringLiteral("K-1"), QStringLiteral("Bus"), QStringLiteral("7"), QStringLiteral("2015"));
    QTest::mouseClick(s.form->Edit_Monat, Qt::LeftButton);
    QTest::keyClick(Focused(), Qt::Key_Return);
    QTest::keyClick(Focused(), Qt::Key_Enter);
    QCOMPARE(Focused(), s.form->Edit_Monat);
    QVERIFY(s.form->Panel1->isVisible());
    QCOMPARE(s.rig.ReadData(), DefaultDataFile);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
}

void CommandsTest::monthFormatting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("5") << "5" << "05";
    QTest::newRow("12") << "12" << "12";
    QTest::newRow("123") << "123" << "123";
    QTest::newRow("-5") << "-5" << "-05";
    QTest::newRow("0 (no range test)") << "0" << "00";
    QTest::newRow("13 (no range test)") << "13" << "13";
    QTest::newRow("leading blank") << " 7" << "07";
    QTest::newRow("leading zeros") << "007" << "07";
    QTest::newRow("hexadecimal") << "$A" << "10";
}

void CommandsTest::monthFormatting()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Started s;
    QTest::mouseClick(s.form->BitBtn1, Qt::LeftButton);
    QTest::mouseClick(s.form->Edit_Monat, Qt::LeftButton);
    Type(typed);
    Tab();
    QCOMPARE(Focused(), s.form->Edit_Jahr);
    QCOMPARE(s.form->Edit_Monat->text(), shown);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
}

void CommandsTest::invalidMonthGivesExactlyOneErrorBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leaveBy");  // 0 Tab, 1 Shift+Tab, 2 click on a field, 3 click on a button, 4 Alt+S
    QTest::newRow("x, Tab") << "x" << 0;
    QTest::newRow("empty, Shift+Tab") << "" << 1;
    QTest::newRow("7a, click on a field") << "7a" << 2;
    QTest::newRow("x, click on Speichern") << "x" << 3;
    QTest::newRow("x, Alt+S") << "x" << 4;
}

void CommandsTest::invalidMonthGivesExactlyOneErrorBox()
{
    QFETCH(QString, typed);
    QFETCH(int, leaveBy);
    Started s;
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(form.Edit_Kennzeichen, QStringLiteral("K"));
    QTest::keyClicks(form.Edit_Fahrzeug, QStringLiteral("F"));
    QTest::keyClicks(form.Edit_Jahr, QStringLiteral("2015"));
    QTest::mouseClick(form.Edit_Monat, Qt::LeftButton);
    Type(typed);
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    switch (leaveBy) {
    case 0: Tab(); break;
    case 1: QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier); break;
    case 2: QTest::mouseClick(form.Edit_Kennzeichen, Qt::LeftButton); break;
    case 3: QTest::mouseClick(form.BitBtn4, Qt::LeftButton); break;
    default: QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier); break;
    }
    QTest::qWait(100);
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(typed)});
    QCOMPARE(s.rig.boxes.Seen().front().icon, QMessageBox::Critical);
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
    QCOMPARE(form.Edit_Monat->text(), typed);
    // A press of "&Speichern" that left the field is dropped with the error.
    QVERIFY(form.Panel1->isVisible());
    QCOMPARE(s.rig.ReadData(), DefaultDataFile);
    QCOMPARE(form.StringGrid1->RowCount(), 2);
}

void CommandsTest::losingActivationDoesNotLeaveTheMonthField()
{
    Started s;
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form.Edit_Monat, Qt::LeftButton);
    Type(QStringLiteral("x"));
    QWidget other;
    other.setWindowTitle(QStringLiteral("ein anderes Programm"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(Focused(), form.Edit_Monat);
    QTest::qWait(50);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
}

void CommandsTest::emptyFieldStopsTheSave_data()
{
    QTest::addColumn<int>("emptyField");
    QTest::newRow("Kennzeichen") << 0;
    QTest::newRow("Fahrzeug") << 1;
    QTest::newRow("Jahr") << 3;
}

void CommandsTest::emptyFieldStopsTheSave()
{
    QFETCH(int, emptyField);
    Started s;
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    wagenuhr::AnsiLineEdit* fields[] = {form.Edit_Kennzeichen, form.Edit_Fahrzeug, form.Edit_Monat, form.Edit_Jahr};
    const QString texts[] = {QStringLiteral(" "), QStringLiteral("Kombi"), QStringLiteral("07"), QStringLiteral("2015")};
    for (int i = 0; i < 4; ++i) {
        if (i != emptyField)
            QTest::keyClicks(fields[i], texts[i]);
    }
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("Bitte alle Felder ausfüllen!")});
    const SeenBox& box = s.rig.boxes.Seen().front();
    QCOMPARE(box.title, QStringLiteral("Wagenuhr"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(form.Panel1->isVisible());
    QCOMPARE(form.StringGrid1->RowCount(), 2);
    QCOMPARE(s.rig.ReadData(), DefaultDataFile);

    // Filled in, with a plate of one blank: blanks are content.
    QTest::keyClicks(fields[emptyField], texts[emptyField]);
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
    QVERIFY(s.rig.ReadData().endsWith("\r\n\" \",Kombi,2015/07\r\n"));
}

void CommandsTest::editChangesTheCurrentRowInPlace()
{
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    ClickRow(form, 1);
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(form.Edit_Kennzeichen->text(), QStringLiteral("B-2"));
    QCOMPARE(form.Edit_Fahrzeug->text(), QStringLiteral("Zweiter"));
    QCOMPARE(form.Edit_Jahr->text(), QStringLiteral("2014"));
    QCOMPARE(form.Edit_Monat->text(), QStringLiteral("02"));
    QCOMPARE(Focused(), form.BitBtn5);
    QTest::mouseClick(form.Edit_Fahrzeug, Qt::LeftButton);
    form.Edit_Fahrzeug->selectAll();
    Type(QStringLiteral("Zweiter \"Bus\""));
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QCOMPARE(form.StringGrid1->RowCount(), 4);
    QCOMPARE(RowText(form, 2), QStringLiteral("B-2|Zweiter \"Bus\"|2014/02"));
    QCOMPARE(s.rig.ReadData(), QByteArray("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                          "A-1,Erster,2014/01\r\nB-2,\"Zweiter \"\"Bus\"\"\",2014/02\r\n"
                                          "C-3,Dritter,2014/03\r\n"));
}

void CommandsTest::doubleClickEditsTheClickedRow()
{
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    const QRect cell = form.StringGrid1->visualRect(form.StringGrid1->model()->index(2, 0));
    QTest::mouseDClick(form.StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(form.Panel1->isVisible());
    QCOMPARE(form.StringGrid1->Row(), 3);
    QCOMPARE(form.Edit_Kennzeichen->text(), QStringLiteral("C-3"));
    QCOMPARE(form.Edit_Monat->text(), QStringLiteral("03"));
    QCOMPARE(Focused(), form.BitBtn5);
    QVERIFY(!wagenuhr::NewEntry);
}

void CommandsTest::currentRowStaysSelected()
{
    Started s(ThreeVehicles);
    wagenuhr::VehicleGrid& grid = *s.form->StringGrid1;
    ClickRow(*s.form, 1);
    // A click beside the rows, and Ctrl+click on the current row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, grid.viewport()->height() - 5));
    QCOMPARE(grid.Row(), 2);
    const QRect cell = grid.visualRect(grid.model()->index(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    QCOMPARE(grid.Row(), 2);
    QVERIFY(grid.selectionModel()->isRowSelected(1, {}));
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 3);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 3);
}

void CommandsTest::deleteAnswers_data()
{
    QTest::addColumn<BoxAnswerer::Answer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Ja") << BoxAnswerer::Click(QStringLiteral("&Ja")) << true;
    QTest::newRow("Alt+J") << BoxAnswerer::Key(Qt::Key_J, Qt::AltModifier) << true;
    QTest::newRow("Nein") << BoxAnswerer::Click(QStringLiteral("&Nein")) << false;
    QTest::newRow("Enter takes the default Nein") << BoxAnswerer::Key(Qt::Key_Return) << false;
    QTest::newRow("Escape") << BoxAnswerer::Key(Qt::Key_Escape) << false;
}

void CommandsTest::deleteAnswers()
{
    QFETCH(BoxAnswerer::Answer, answer);
    QFETCH(bool, deleted);
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    ClickRow(form, 0);
    s.rig.boxes.Then(answer);
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    QTest::qWait(150);
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("Wollen Sie den Eintrag wirklich löschen?")});
    const SeenBox& box = s.rig.boxes.Seen().front();
    QCOMPARE(box.title, QStringLiteral("!! A C H T U N G !!"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    QCOMPARE(box.defaultButton, QStringLiteral("&Nein"));
    QCOMPARE(form.StringGrid1->RowCount(), deleted ? 3 : 4);
    QCOMPARE(RowText(form, 1), deleted ? QStringLiteral("B-2|Zweiter|2014/02") : QStringLiteral("A-1|Erster|2014/01"));
    QCOMPARE(form.StringGrid1->Row(), 1);
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("3 Fahrzeuge"));
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
}

void CommandsTest::deleteReachesTheFileAtTheNextSave()
{
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    ClickRow(form, 2);
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    // The last row went; the current row is the new last one.
    QCOMPARE(form.StringGrid1->Row(), 2);
    QVERIFY(form.StringGrid1->selectionModel()->isRowSelected(1, {}));
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("2 Fahrzeuge"));
    QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                          "A-1,Erster,2014/01\r\nB-2,Zweiter,2014/02\r\n"));
}

void CommandsTest::lastVehicleCannotBeDeleted()
{
    Started s;
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    QTest::mouseClick(s.form->BitBtn3, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
    QCOMPARE(RowText(*s.form, 1), QStringLiteral("AB-CD 123|Auto Mustermann|2015/11"));
    QCOMPARE(s.form->StringGrid1->RowCount(), 2);
}

void CommandsTest::cancelLeavesTableAndFile()
{
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(form.Edit_Fahrzeug, Qt::LeftButton);
    Type(QStringLiteral(" geändert"));
    QTest::keyClick(Focused(), Qt::Key_B, Qt::AltModifier);
    QVERIFY(!form.Panel1->isVisible());
    QCOMPARE(RowText(form, 1), QStringLiteral("A-1|Erster|2014/01"));
    QCOMPARE(form.Edit_Fahrzeug->text(), QStringLiteral("Erster geändert"));
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(form.Edit_Fahrzeug->text(), QString());
    QVERIFY(wagenuhr::NewEntry);
}

void CommandsTest::failedSaveKeepsThePanelOpen()
{
    Started s;
    TForm1& form = *s.form;
    // The data file's name is taken by a directory: the save cannot replace it.
    QVERIFY(QFile::remove(s.rig.DataPath()));
    QVERIFY(QDir().mkdir(s.rig.DataPath()));
    EnterNewVehicle(form, QStringLiteral("B-XY 9"), QStringLiteral("Kombi"), QStringLiteral("7"),
                    QStringLiteral("2015"));
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
    const QString text = s.rig.boxes.Seen().front().text;
    QVERIFY2(text.startsWith(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. ").arg(s.rig.DataPath())),
             qPrintable(text));
    QVERIFY(form.Panel1->isVisible());
    QCOMPARE(RowText(form, 2), QStringLiteral("B-XY 9|Kombi|2015/07"));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("2 Fahrzeuge"));
}

void CommandsTest::entryFieldsTakeOnlyWindows1252_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("typed Euro sign") << QStringLiteral("5 €") << false << QStringLiteral("5 €") << QByteArray("\"5 \x80\"");
    QTest::newRow("typed umlauts") << QStringLiteral("Grüße") << false << QStringLiteral("Grüße")
                                   << QByteArray("Gr\xFC\xDF" "e");
    QTest::newRow("typed A with macron") << QStringLiteral("Ā") << false << QString() << QByteArray();
    QTest::newRow("pasted Euro sign") << QStringLiteral("x€y") << true << QStringLiteral("x€y") << QByteArray("x\x80y");
    QTest::newRow("pasted emoji") << QStringLiteral("a😀b") << true << QString() << QByteArray();
    QTest::newRow("pasted Cyrillic") << QStringLiteral("Жук") << true << QString() << QByteArray();
    QTest::newRow("pasted line break") << QStringLiteral("a\nb") << true << QString() << QByteArray();
}

void CommandsTest::entryFieldsTakeOnlyWindows1252()
{
    QFETCH(QString, typed);
    QFETCH(bool, paste);
    QFETCH(QString, kept);
    QFETCH(QByteArray, saved);
    Started s;
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(form.Edit_Kennzeichen, QStringLiteral("K"));
    QTest::keyClicks(form.Edit_Monat, QStringLiteral("07"));
    QTest::keyClicks(form.Edit_Jahr, QStringLiteral("2015"));
    QTest::mouseClick(form.Edit_Fahrzeug, Qt::LeftButton);
    if (paste) {
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    } else {
        Type(typed);
    }
    QCOMPARE(form.Edit_Fahrzeug->text(), kept);
    if (kept.isEmpty())
        return;
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QVERIFY(s.rig.ReadData().endsWith("\r\nK," + saved + ",2015/07\r\n"));
}

void CommandsTest::infoPanelClosesOnEveryClick_data()
{
    QTest::addColumn<QString>("target");
    for (const char* name : {"Panel2", "Label7", "Label8", "Label9", "Label11", "Label12", "Label10", "Image2"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void CommandsTest::infoPanelClosesOnEveryClick()
{
    QFETCH(QString, target);
    Started s;
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QVERIFY(form.Panel2->isVisible());
    QVERIFY(form.Panel1->isVisible());
    // The info panel lies over the entry panel.
    QWidget* onTop = form.childAt(form.Panel2->geometry().center());
    QVERIFY(onTop == form.Panel2 || form.Panel2->isAncestorOf(onTop));
    auto* widget = form.findChild<QWidget*>(target);
    QVERIFY(widget);
    // A point of the panel away from its labels, or the control's own middle.
    const QPoint point = widget == form.Panel2 ? QPoint(5, 270) : widget->rect().center();
    QCOMPARE(widget->childAt(point), nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QVERIFY(!form.Panel2->isVisible());
    QVERIFY(form.Panel1->isVisible());
}

void CommandsTest::columnMovedByItsHeaderIsSavedInItsNewPlace()
{
    QByteArray saved;
    {
        Started s;
        TForm1& form = *s.form;
        QHeaderView* header = form.StringGrid1->horizontalHeader();
        QWidget* viewport = header->viewport();
        const int y = header->height() / 2;
        // Drag the header of the due-date column to the front.
        QPoint at(header->sectionViewportPosition(2) + 20, y);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        for (int x = at.x(); x > 2; x -= 10)
            QTest::mouseMove(viewport, QPoint(x, y));
        QTest::mouseMove(viewport, QPoint(2, y));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(2, y));

        QCOMPARE(RowText(form, 0), QStringLiteral("TÜV/HU|Kennzeichen|Fahrzeug"));
        QCOMPARE(RowText(form, 1), QStringLiteral("2015/11|AB-CD 123|Auto Mustermann"));
        QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("TÜV/HU"));
        QCOMPARE(header->logicalIndex(0), 0);
        QCOMPARE(form.StringGrid1->columnWidth(0), 60);
        QCOMPARE(form.StringGrid1->columnWidth(1), 82);
        QCOMPARE(form.StringGrid1->columnWidth(2), 239);
        QCOMPARE(form.StringGrid1->model()->index(0, 0).data().toString(), QStringLiteral("2015/11"));

        EnterNewVehicle(form, QStringLiteral("N-1"), QStringLiteral("Neu"), QStringLiteral("1"), QStringLiteral("2016"));
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
        QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n3\r\nT\xDCV/HU,Kennzeichen,Fahrzeug\r\n"
                                              "2015/11,\"AB-CD 123\",\"Auto Mustermann\"\r\n"
                                              "N-1,Neu,2016/01\r\n"));
        saved = s.rig.ReadData();
    }

    // The next start checks the column that now stands third.
    FormRig again;
    again.WriteData(saved);
    again.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    again.Create(YearMonth{2015, 11});
    again.Show();
    QCOMPARE(again.boxes.SeenTexts(), QStringList{QStringLiteral("'Auto' ist kein gültiger Integerwert.")});
}

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
