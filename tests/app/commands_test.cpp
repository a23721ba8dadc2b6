// The commands of the running window, driven by keys and mouse clicks; the
// data file's bytes are checked after every save.
#include "form_rig.h"

#include "../support/call_faults.h"
#include "../support/file_size_limit.h"

#include "app/ansi_line_edit.h"
#include "app/ansi_text.h"
#include "app/focus_button.h"
#include "platform/syserror.h"
#include "register/data_file.h"
#include "register/login_count.h"
#include "app/vehicle_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>


using wagenuhr::TForm1;
using wagenuhr::YearMonth;

// Registering Answer lets deleteAnswers_data use it as a column type and deleteAnswers read it
// back with QFETCH.
Q_DECLARE_METATYPE(BoxAnswerer::Answer)

namespace {

// The first two lines are the row count with the title row (4) and the column count (3). The saves
// below write 5 after an append and 3 after a deletion.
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
    // Example: for "Grüße", G and r go as key presses and ü and ß as text events, so the line edit
    // sees each one as typed input.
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

// modelRow counts from the first vehicle. Model row 0 is grid Row() 1 and RowText row 1. The click
// lands on the centre of that row's column 1 cell.
void ClickRow(TForm1& form, int modelRow)
{
    QWidget* viewport = form.StringGrid1->viewport();
    const QRect cell = form.StringGrid1->visualRect(form.StringGrid1->model()->index(modelRow, 1));
    // Mouse events of an item view go to its viewport, and cell.center() is given in the
    // viewport's coordinates.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
}

using Started = StartedForm;

// The window without its hidden panels, as the program starts.
struct StartedWithoutPanels {
    FormRig rig;
    TForm1* form = nullptr;
    explicit StartedWithoutPanels(const QByteArray& data)
    {
        // The data is written first and makePanels is cleared next, both before Create builds the
        // window.
        rig.WriteData(data);
        rig.makePanels = false;
        form = &rig.Create();
        rig.Show();
    }
};

// A new vehicle typed in through Tab from field to field.
void EnterNewVehicle(TForm1& form, const QString& plate, const QString& vehicle, const QString& month,
                     const QString& year)
{
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    // The test stops here unless the new-entry panel put the focus in the plate field. Otherwise
    // the typing below would land elsewhere.
    QCOMPARE(Focused(), form.Panels().Edit_Kennzeichen);
    Type(plate);
    Tab();
    Type(vehicle);
    Tab();
    Type(month);
    Tab();
    // Leaving the month by Tab before the year is typed lets the month formatting run, so "7"
    // already reads "07" when the caller saves.
    Type(year);
}

// A cell of `length` characters, with blanks (so that it is written in
// quotes) and an umlaut, that ends in "Ende".
QByteArray LongCell(qsizetype length)
{
    // Each piece appended is 7 bytes. Example: for length 13 the loop stops at 14 bytes, the cut
    // leaves 9, and "Ende" makes 13.
    QByteArray cell;
    while (cell.size() < length - 4)
        cell += "Gr\xFCn 7 ";
    cell.truncate(length - 4);
    return cell + "Ende";
}

// Two vehicles as the program writes them: A-1 first, due March 2027 (or
// `due`), with `cell` as its plate (column 0) or its description (column 1).
QByteArray TwoVehiclesWith(int col, const QByteArray& cell, const QByteArray& due = "2027/03")
{
    // A cell from LongCell has blanks, so it is written in quotes. For example, col 0 gives a line
    // that starts with the quoted cell, then ",Erster,2027/03".
    const QByteArray quoted = '"' + cell + '"';
    // The first line is 3, the title row plus two vehicles, and B-2 always follows A-1.
    return "3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n" + (col == 0 ? quoted : QByteArray("A-1")) + ',' +
           (col == 1 ? quoted : QByteArray("Erster")) + ',' + due + "\r\nB-2,Zweiter,2028/11\r\n";
}

// Opens the current row with "B&earbeiten": by Alt+E, by a click on the
// button, or from the grid's context menu by Shift+F10 and the letter of
// "&HU erledigt …".
void OpenCurrentRow(TForm1& form, const QString& way)
{
    // Any way other than "Alt+E" or "button" takes the context menu path, as "HU erledigt" does.
    if (way == QLatin1String("Alt+E")) {
        QTest::keyClick(form.StringGrid1, Qt::Key_E, Qt::AltModifier);
    } else if (way == QLatin1String("button")) {
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    } else {
        // The timer is set before Shift+F10 because the menu runs until it closes. The lambda then
        // runs inside the menu's loop and picks the item by its letter H.
        QTimer::singleShot(0, form.PopupMenu1, [] {
            QWidget* menu = QApplication::activePopupWidget();
            QVERIFY(menu);
            QTest::keyClick(menu, Qt::Key_H);
        });
        QTest::keyClick(form.StringGrid1, Qt::Key_F10, Qt::ShiftModifier);
        // The window system gives the window its activation back once the
        // menu is gone; the offscreen platform does not.
        form.activateWindow();
        // The check waits until the window is active again, so keys sent afterwards reach it.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
}

}  // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, which runs once per row.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void panelsAreMadeByTheCommandThatOpensThem_data();
    void panelsAreMadeByTheCommandThatOpensThem();
    void commandsBeforeAnyPanelIsMade();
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
    void unreadableDueDateIsRefused_data();
    void unreadableDueDateIsRefused();
    void deleteAnswers_data();
    void deleteAnswers();
    void deletionIsKeptAfterARestart();
    void failedSaveOfADeletionKeepsItInTheTable();
    void lastVehicleCannotBeDeleted();
    void noDeletionUnderTheEntryPanel_data();
    void noDeletionUnderTheEntryPanel();
    void fileChangedMeanwhileIsNotOverwrittenUnasked_data();
    void fileChangedMeanwhileIsNotOverwrittenUnasked();
    void cancelLeavesTableAndFile();
    void failedSaveKeepsThePanelOpen();
    void saveFailingAtAnyCallKeepsTheWork();
    void entryFieldsTakeOnlyWindows1252_data();
    void entryFieldsTakeOnlyWindows1252();
    void longCellIsSavedWhole_data();
    void longCellIsSavedWhole();
    void cellLongerThanTheFieldIsNotOpened_data();
    void cellLongerThanTheFieldIsNotOpened();
    void cellTooLongToEditIsNotOpened_data();
    void cellTooLongToEditIsNotOpened();
    void copyTakesTheCellWhole();
    void infoPanelClosesOnEveryClick_data();
    void infoPanelClosesOnEveryClick();
    void columnDraggedMovesTheViewOnly();
};

void CommandsTest::panelsAreMadeByTheCommandThatOpensThem_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("focused");
    // An empty plate or focused column means that check is skipped for the row. For example,
    // "Anlegen" opens an empty plate field with the focus in it.
    QTest::newRow("Anlegen") << "Anlegen" << "Panel1" << "" << "Edit_Kennzeichen";
    QTest::newRow("Bearbeiten") << "Bearbeiten" << "Panel1" << "A-1" << "BitBtn5";
    // The double click hits model row 2, the third vehicle, so the panel opens with C-3.
    QTest::newRow("double click") << "double click" << "Panel1" << "C-3" << "BitBtn5";
    QTest::newRow("HU erledigt") << "HU erledigt" << "Panel1" << "A-1" << "Edit_Jahr";
    QTest::newRow("info picture") << "info picture" << "Panel2" << "" << "";
}

void CommandsTest::panelsAreMadeByTheCommandThatOpensThem()
{
    QFETCH(QString, command);
    QFETCH(QString, panel);
    QFETCH(QString, plate);
    QFETCH(QString, focused);
    StartedWithoutPanels s(ThreeVehicles);
    TForm1& form = *s.form;
    // The start made neither panel nor any of their controls.
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("Panel1")), nullptr);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("Panel2")), nullptr);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("Edit_Kennzeichen")), nullptr);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("Label7")), nullptr);

    if (command == QLatin1String("Anlegen")) {
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    } else if (command == QLatin1String("Bearbeiten")) {
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    } else if (command == QLatin1String("double click")) {
        const QRect cell = form.StringGrid1->visualRect(form.StringGrid1->model()->index(2, 0));
        QTest::mouseDClick(form.StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (command == QLatin1String("HU erledigt")) {
        // The menu action is triggered directly, without showing the menu, so the panels must also
        // be made on this path.
        form.PopupHUErledigt->trigger();
    } else {
        QTest::mouseClick(form.Image1, Qt::LeftButton);
    }

    auto* opened = form.findChild<QWidget*>(panel);
    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    // Both panels are made together, in their designed places, over the grid.
    const auto* entryPanel = form.findChild<QWidget*>(QStringLiteral("Panel1"));
    const auto* infoPanel = form.findChild<QWidget*>(QStringLiteral("Panel2"));
    QVERIFY(entryPanel && infoPanel);
    // Fixed rectangles: for example, the entry panel covers x 15 to 425 and y 35 to 315 of the
    // window.
    QCOMPARE(entryPanel->geometry(), QRect(15, 35, 411, 281));
    QCOMPARE(infoPanel->geometry(), QRect(10, 35, 416, 286));
    // childAt returns the topmost widget at the panel's middle. If the panel or one of its
    // children is there, the panel is not hidden under the grid.
    QWidget* onTop = form.childAt(opened->geometry().center());
    QVERIFY(onTop == opened || opened->isAncestorOf(onTop));
    if (!plate.isEmpty())
        QCOMPARE(form.Panels().Edit_Kennzeichen->text(), plate);
    if (!focused.isEmpty())
        QTRY_COMPARE(Focused(), form.findChild<QWidget*>(focused));
    // Their controls answer as they always do: Tab runs from field to
    // field, the panels close, and Tab then runs among the window's own
    // controls again.
    if (panel == QLatin1String("Panel1")) {
        form.Panels().Edit_Kennzeichen->setFocus(Qt::OtherFocusReason);
        Tab();
        QCOMPARE(Focused(), form.Panels().Edit_Fahrzeug);
        QTest::mouseClick(form.Panels().BitBtn5, Qt::LeftButton);
        QVERIFY(!form.Panels().Panel1->isVisible());
    } else {
        QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
        QVERIFY(!form.Panels().Panel2->isVisible());
    }
    // Tab from BitBtn3 reaching the grid shows that the window's own tab order works again after
    // the panel closed.
    form.BitBtn3->setFocus(Qt::OtherFocusReason);
    Tab();
    QCOMPARE(Focused(), form.StringGrid1);
}

void CommandsTest::commandsBeforeAnyPanelIsMade()
{
    StartedWithoutPanels s(ThreeVehicles);
    TForm1& form = *s.form;
    // "&Löschen" looks whether the entry panel is open, the context menu
    // whether either panel is: neither is, and neither is made for it.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Nein")));
    // The queued "&Nein" answers the question, so the row count stays at 4, the title row plus
    // three vehicles.
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    QTRY_COMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("Wollen Sie den Eintrag wirklich löschen?")});
    QCOMPARE(form.StringGrid1->RowCount(), 4);
    bool shown = false;
    // The timer must be set first because StringGrid1ContextPopup returns only once the menu is
    // closed. The lambda notes whether the menu is visible and then closes it.
    QTimer::singleShot(0, form.PopupMenu1, [&] {
        shown = form.PopupMenu1->isVisible();
        form.PopupMenu1->close();
    });
    // The popup position is given in screen coordinates, so the window point (50, 80) is mapped to
    // global.
    form.StringGrid1ContextPopup(form.StringGrid1, form.mapToGlobal(QPoint(50, 80)));
    QVERIFY(shown);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("Panel1")), nullptr);
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("Panel2")), nullptr);
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
}

void CommandsTest::newVehicleIsAppendedAndSaved()
{
    // Started with no data begins from DefaultDataFile, whose single vehicle is the quoted "AB-CD
    // 123" row in the expected bytes below.
    Started s;
    EnterNewVehicle(*s.form, QStringLiteral("B-XY 9"), QStringLiteral("Kombi"), QStringLiteral("7"),
                    QStringLiteral("2015"));
    QCOMPARE(s.form->Panels().Edit_Monat->text(), QStringLiteral("07"));
    QTest::mouseClick(s.form->Panels().BitBtn4, Qt::LeftButton);
    // No box was seen, so the save neither asked anything nor reported an error.
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QCOMPARE(RowText(*s.form, 2), QStringLiteral("B-XY 9|Kombi|2015/07"));
    QCOMPARE(s.form->LabelAnzahl->text(), QStringLiteral("2 Fahrzeuge"));
    QVERIFY(!s.form->Panels().Panel1->isVisible());
    // The current row stays on the first vehicle while the new one is appended as grid row 2.
    QCOMPARE(s.form->StringGrid1->Row(), 1);
    // Cells with blanks are written in quotes ("B-XY 9"); cells without blanks are not (Kombi).
    QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                          "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
                                          "\"B-XY 9\",Kombi,2015/07\r\n"));
}

void CommandsTest::monthTypedLastIsFormattedBeforeTheSave_data()
{
    // 0 clicks Speichern, 1 presses Alt+S, and 2 presses Alt+A, which starts a new entry instead
    // of saving.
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
    // The click goes straight to the year and skips the month, so the month is typed last and
    // still holds the focus when the panel is left.
    QTest::mouseClick(form.Panels().Edit_Jahr, Qt::LeftButton);
    Type(QStringLiteral("2015"));
    QTest::mouseClick(form.Panels().Edit_Monat, Qt::LeftButton);
    QCOMPARE(Focused(), form.Panels().Edit_Monat);
    Type(QStringLiteral("7"));
    if (way == 0)
        QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    else if (way == 1)
        QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    else
        QTest::keyClick(Focused(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    if (way == 2) {
        // The month was formatted as the focus left it; the panel starts anew.
        QCOMPARE(Focused(), form.Panels().Edit_Kennzeichen);
        // The month is cleared and the file is unchanged: Alt+A discarded the typed vehicle
        // without saving it or reporting an error.
        QCOMPARE(form.Panels().Edit_Monat->text(), QString());
        QCOMPARE(s.rig.ReadData(), DefaultDataFile);
        return;
    }
    QVERIFY(!form.Panels().Panel1->isVisible());
    QCOMPARE(RowText(form, 2), QStringLiteral("K-1|Bus|2015/07"));
    QVERIFY(s.rig.ReadData().endsWith("\r\nK-1,Bus,2015/07\r\n"));
}

void CommandsTest::enterInTheMonthFieldPressesNothing()
{
    Started s;
    EnterNewVehicle(*s.form, QStringLiteral("K-1"), QStringLiteral("Bus"), QStringLiteral("7"), QStringLiteral("2015"));
    QTest::mouseClick(s.form->Panels().Edit_Monat, Qt::LeftButton);
    // Both Return and Enter are pressed because they are distinct keys. Neither may trigger a
    // button or save.
    QTest::keyClick(Focused(), Qt::Key_Return);
    QTest::keyClick(Focused(), Qt::Key_Enter);
    QCOMPARE(Focused(), s.form->Panels().Edit_Monat);
    QVERIFY(s.form->Panels().Panel1->isVisible());
    QCOMPARE(s.rig.ReadData(), DefaultDataFile);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
}

void CommandsTest::monthFormatting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The expected text is the month as a number padded to two digits. For example, "5" shows as
    // "05", "$A" as "10", "-5" as "-05", and "123" stays "123".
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
    QTest::mouseClick(s.form->Panels().Edit_Monat, Qt::LeftButton);
    Type(typed);
    Tab();
    // Tab must move on to the year, since an accepted month does not keep the focus.
    QCOMPARE(Focused(), s.form->Panels().Edit_Jahr);
    QCOMPARE(s.form->Panels().Edit_Monat->text(), shown);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
}

void CommandsTest::invalidMonthGivesExactlyOneErrorBox_data()
{
    QTest::addColumn<QString>("typed");
    // The last three ways also leave the field by moving the focus: a click on the plate field, a
    // click on Speichern, or its mnemonic.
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
    QTest::keyClicks(form.Panels().Edit_Kennzeichen, QStringLiteral("K"));
    QTest::keyClicks(form.Panels().Edit_Fahrzeug, QStringLiteral("F"));
    QTest::keyClicks(form.Panels().Edit_Jahr, QStringLiteral("2015"));
    QTest::mouseClick(form.Panels().Edit_Monat, Qt::LeftButton);
    Type(typed);
    // The answer is queued before the field is left because the box appears during that step and
    // the poller answers it from inside the box's loop.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    switch (leaveBy) {
    case 0: Tab(); break;
    case 1: QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier); break;
    case 2: QTest::mouseClick(form.Panels().Edit_Kennzeichen, Qt::LeftButton); break;
    case 3: QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton); break;
    default: QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier); break;
    }
    // For example, typing "7a" is expected to give "'7a' ist kein gültiger Integerwert.". An empty
    // entry gives "''" there.
    QTRY_COMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(typed)});
    QCOMPARE(s.rig.boxes.Seen().front().icon, QMessageBox::Critical);
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
    // The bad text stays in the field, neither cleared nor formatted.
    QCOMPARE(form.Panels().Edit_Monat->text(), typed);
    // A press of "&Speichern" that left the field is dropped with the error.
    QVERIFY(form.Panels().Panel1->isVisible());
    QCOMPARE(s.rig.ReadData(), DefaultDataFile);
    // Two rows are the title row and the default vehicle: nothing was appended.
    QCOMPARE(form.StringGrid1->RowCount(), 2);
}

void CommandsTest::losingActivationDoesNotLeaveTheMonthField()
{
    Started s;
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form.Panels().Edit_Monat, Qt::LeftButton);
    Type(QStringLiteral("x"));
    // A second top-level window takes activation away from the form and then gives it back. The
    // month holding "x" must not raise the integer error on either change.
    QWidget other;
    other.setWindowTitle(QStringLiteral("ein anderes Programm"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(Focused(), form.Panels().Edit_Monat);
    // What the activation changes queued has run once a timer set after them
    // has fired.
    bool settled = false;
    QTimer::singleShot(0, &form, [&settled] { settled = true; });
    QTRY_VERIFY(settled);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
}

void CommandsTest::emptyFieldStopsTheSave_data()
{
    // The values index the fields array below: 0 is the plate, 1 the vehicle and 3 the year. Index
    // 2, the month, has no row here.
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
    wagenuhr::AnsiLineEdit* fields[] = {form.Panels().Edit_Kennzeichen, form.Panels().Edit_Fahrzeug, form.Panels().Edit_Monat, form.Panels().Edit_Jahr};
    // The plate text is one blank, so the second half of the test shows that a blank plate counts
    // as filled in.
    const QString texts[] = {QStringLiteral(" "), QStringLiteral("Kombi"), QStringLiteral("07"), QStringLiteral("2015")};
    for (int i = 0; i < 4; ++i) {
        if (i != emptyField)
            QTest::keyClicks(fields[i], texts[i]);
    }
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    // A plain QCOMPARE is enough: the box was shown and answered during the click, before
    // mouseClick returned.
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("Bitte alle Felder ausfüllen!")});
    const SeenBox& box = s.rig.boxes.Seen().front();
    QCOMPARE(box.title, QStringLiteral("Wagenuhr"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(form.Panels().Panel1->isVisible());
    QCOMPARE(form.StringGrid1->RowCount(), 2);
    QCOMPARE(s.rig.ReadData(), DefaultDataFile);

    // Filled in, with a plate of one blank: blanks are content.
    QTest::keyClicks(fields[emptyField], texts[emptyField]);
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    // The count stays 1: the second save showed no box.
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
    QVERIFY(s.rig.ReadData().endsWith("\r\n\" \",Kombi,2015/07\r\n"));
}

void CommandsTest::editChangesTheCurrentRowInPlace()
{
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    ClickRow(form, 1);
    // After ClickRow selects model row 1, B-2, Bearbeiten opens B-2 and fills the month with two
    // digits, "02".
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QCOMPARE(form.Panels().Edit_Kennzeichen->text(), QStringLiteral("B-2"));
    QCOMPARE(form.Panels().Edit_Fahrzeug->text(), QStringLiteral("Zweiter"));
    QCOMPARE(form.Panels().Edit_Jahr->text(), QStringLiteral("2014"));
    QCOMPARE(form.Panels().Edit_Monat->text(), QStringLiteral("02"));
    QCOMPARE(Focused(), form.Panels().BitBtn5);
    QTest::mouseClick(form.Panels().Edit_Fahrzeug, Qt::LeftButton);
    // Select all so the typed text replaces "Zweiter" instead of being inserted into it.
    form.Panels().Edit_Fahrzeug->selectAll();
    Type(QStringLiteral("Zweiter \"Bus\""));
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    // Still four rows: an edit replaces the row and does not append one.
    QCOMPARE(form.StringGrid1->RowCount(), 4);
    QCOMPARE(RowText(form, 2), QStringLiteral("B-2|Zweiter \"Bus\"|2014/02"));
    // The quote marks in the new description are doubled inside a quoted cell: Zweiter "Bus" is
    // written as "Zweiter ""Bus""".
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
    QVERIFY(form.Panels().Panel1->isVisible());
    // The double click on model row 2 makes grid Row() 3 current before the panel opens.
    QCOMPARE(form.StringGrid1->Row(), 3);
    QCOMPARE(form.Panels().Edit_Kennzeichen->text(), QStringLiteral("C-3"));
    QCOMPARE(form.Panels().Edit_Monat->text(), QStringLiteral("03"));
    QCOMPARE(Focused(), form.Panels().BitBtn5);
    // NewEntry being false shows that the panel opened to edit the clicked row, not to add a
    // vehicle.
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
    // A Ctrl+click on the current row must not unselect it. Exactly one row, model row 1, stays
    // selected.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    QCOMPARE(grid.Row(), 2);
    QVERIFY(grid.selectionModel()->isRowSelected(1, {}));
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 3);
    // Row 3 is the last vehicle, so a second Down keeps Row() at 3.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 3);
}

void CommandsTest::unreadableDueDateIsRefused_data()
{
    QTest::addColumn<bool>("edit");  // false: a new vehicle, true: the first row changed
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // The field named in faulty must end up with the focus. When both month and year are wrong,
    // the month is reported first.
    QTest::addColumn<QString>("faulty");  // the field that gets the focus
    QTest::newRow("month 13") << false << "13" << "2015" << "Edit_Monat";
    QTest::newRow("month 0") << false << "0" << "2015" << "Edit_Monat";
    QTest::newRow("month 123") << false << "123" << "2015" << "Edit_Monat";
    QTest::newRow("month -5") << false << "-5" << "2015" << "Edit_Monat";
    QTest::newRow("two-digit year") << false << "7" << "15" << "Edit_Jahr";
    QTest::newRow("five-digit year") << false << "7" << "20150" << "Edit_Jahr";
    QTest::newRow("letter in year") << false << "7" << "2O15" << "Edit_Jahr";
    QTest::newRow("blank in year") << false << "7" << "201 " << "Edit_Jahr";
    QTest::newRow("both wrong: the month first") << false << "13" << "15" << "Edit_Monat";
    QTest::newRow("edit, month 13") << true << "13" << "2014" << "Edit_Monat";
    QTest::newRow("edit, three-digit year") << true << "01" << "214" << "Edit_Jahr";
}

void CommandsTest::unreadableDueDateIsRefused()
{
    QFETCH(bool, edit);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, faulty);
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    if (edit) {
        // At the start the current row is the first vehicle, so Alt+E opens A-1. The edit rows
        // change the due date of A-1.
        QTest::keyClick(Focused(), Qt::Key_E, Qt::AltModifier);
        QTest::mouseClick(form.Panels().Edit_Monat, Qt::LeftButton);
        form.Panels().Edit_Monat->selectAll();
        Type(month);
        QTest::mouseClick(form.Panels().Edit_Jahr, Qt::LeftButton);
        form.Panels().Edit_Jahr->selectAll();
        Type(year);
    } else {
        EnterNewVehicle(form, QStringLiteral("N-1"), QStringLiteral("Neu"), month, year);
    }
    // The box has only OK, so Return presses it.
    s.rig.boxes.Then(BoxAnswerer::Key(Qt::Key_Return));
    QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.SeenTexts(),
             QStringList{QStringLiteral("Bitte einen Monat von 01 bis 12 und ein vierstelliges Jahr angeben!")});
    const SeenBox& box = s.rig.boxes.Seen().front();
    QCOMPARE(box.title, QStringLiteral("Wagenuhr"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
    // Nothing changed, the panel stays open on the field at fault.
    QCOMPARE(form.StringGrid1->RowCount(), 4);
    QCOMPARE(RowText(form, 1), QStringLiteral("A-1|Erster|2014/01"));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("3 Fahrzeuge"));
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
    QVERIFY(form.Panels().Panel1->isVisible());
    // form.focusWidget() is the focus the window keeps while inactive. After reactivation it must
    // become the application's focus as well.
    QCOMPARE(form.focusWidget(), form.findChild<QWidget*>(faulty));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(Focused(), form.findChild<QWidget*>(faulty));

    // Mended, the same panel saves.
    QTest::mouseClick(form.Panels().Edit_Monat, Qt::LeftButton);
    form.Panels().Edit_Monat->selectAll();
    Type(QStringLiteral("07"));
    QTest::mouseClick(form.Panels().Edit_Jahr, Qt::LeftButton);
    form.Panels().Edit_Jahr->selectAll();
    Type(QStringLiteral("2016"));
    // The same panel is saved with 07 and 2016. A new box would raise the count above 1.
    QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
    QVERIFY(!form.Panels().Panel1->isVisible());
    // The edit rows rewrite A-1 in place; the new-vehicle rows append N-1.
    QVERIFY(s.rig.ReadData().contains(edit ? "\r\nA-1,Erster,2016/07\r\n" : "\r\nN-1,Neu,2016/07\r\n"));
}

void CommandsTest::deleteAnswers_data()
{
    QTest::addColumn<BoxAnswerer::Answer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Ja") << BoxAnswerer::Click(QStringLiteral("&Ja")) << true;
    QTest::newRow("Alt+J") << BoxAnswerer::Key(Qt::Key_J, Qt::AltModifier) << true;
    QTest::newRow("Nein") << BoxAnswerer::Click(QStringLiteral("&Nein")) << false;
    // Return presses the default button, "&Nein", and Escape also cancels, so neither deletes.
    QTest::newRow("Enter takes the default Nein") << BoxAnswerer::Key(Qt::Key_Return) << false;
    QTest::newRow("Escape") << BoxAnswerer::Key(Qt::Key_Escape) << false;
}

void CommandsTest::deleteAnswers()
{
    QFETCH(BoxAnswerer::Answer, answer);
    QFETCH(bool, deleted);
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    // Model row 0 makes A-1, the first vehicle, the row that is deleted.
    ClickRow(form, 0);
    s.rig.boxes.Then(answer);
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    QTRY_COMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("Wollen Sie den Eintrag wirklich löschen?")});
    const SeenBox& box = s.rig.boxes.Seen().front();
    QCOMPARE(box.title, QStringLiteral("!! A C H T U N G !!"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    QCOMPARE(box.defaultButton, QStringLiteral("&Nein"));
    QCOMPARE(form.StringGrid1->RowCount(), deleted ? 3 : 4);
    QCOMPARE(RowText(form, 1), deleted ? QStringLiteral("B-2|Zweiter|2014/02") : QStringLiteral("A-1|Erster|2014/01"));
    // After A-1 is deleted, B-2 moves up into Row() 1, so the current row number stays the same.
    QCOMPARE(form.StringGrid1->Row(), 1);
    // A confirmed deletion is counted and saved at once; "Nein" changes nothing.
    QCOMPARE(form.LabelAnzahl->text(), deleted ? QStringLiteral("2 Fahrzeuge") : QStringLiteral("3 Fahrzeuge"));
    QCOMPARE(s.rig.ReadData(), deleted ? QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                                    "B-2,Zweiter,2014/02\r\nC-3,Dritter,2014/03\r\n")
                                       : ThreeVehicles);
}

void CommandsTest::deletionIsKeptAfterARestart()
{
    QByteArray saved;
    {
        Started s(ThreeVehicles);
        TForm1& form = *s.form;
        // Model row 2 is C-3, the last vehicle, so this deletion removes the bottom row.
        ClickRow(form, 2);
        s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
        QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
        // The last row went; the current row is the new last one.
        QCOMPARE(form.StringGrid1->Row(), 2);
        // After the deletion Row() is 2 and model row 1 is selected, both pointing at B-2.
        QVERIFY(form.StringGrid1->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(s.rig.boxes.Seen().size(), 1);
        saved = s.rig.ReadData();
        // The window is closed without "&Speichern".
    }
    QCOMPARE(saved, QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                               "A-1,Erster,2014/01\r\nB-2,Zweiter,2014/02\r\n"));
    // A fresh rig loads the saved bytes. Three rows, with B-2 in the last one, show that the
    // deletion survived without any Speichern.
    FormRig again;
    again.WriteData(saved);
    TForm1& form = again.Create();
    QCOMPARE(form.StringGrid1->RowCount(), 3);
    QCOMPARE(RowText(form, 2), QStringLiteral("B-2|Zweiter|2014/02"));
}

void CommandsTest::failedSaveOfADeletionKeepsItInTheTable()
{
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    ClickRow(form, 0);
    // Two answers are queued in order: "&Ja" for the deletion question, then "OK" for the error
    // box the failed save shows.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja"))).Then(BoxAnswerer::Click(QStringLiteral("OK")));
    {
        // A file size limit below the register's size makes the save fail,
        // also for root.
        const wagenuhr::test::FileSizeLimit limit(20);
        // The limit holds only within this block, so the click's save is the only write it
        // affects.
        QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    }
    QCOMPARE(s.rig.boxes.Seen().size(), 2);
    QCOMPARE(s.rig.boxes.Seen().at(1).text,
             QStringLiteral("Datei \"%1\" kann nicht erstellt werden. File too large.").arg(s.rig.DataPath()));
    QCOMPARE(form.StringGrid1->RowCount(), 3);
    QCOMPARE(RowText(form, 1), QStringLiteral("B-2|Zweiter|2014/02"));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("2 Fahrzeuge"));
    // The file keeps the old register while the table has lost A-1, so the count label already
    // shows 2.
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
}

void CommandsTest::noDeletionUnderTheEntryPanel_data()
{
    QTest::addColumn<bool>("edit");  // "B&earbeiten" on the first row, else "&Anlegen"
    QTest::newRow("editing") << true;
    QTest::newRow("new vehicle") << false;
}

void CommandsTest::noDeletionUnderTheEntryPanel()
{
    QFETCH(bool, edit);
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    ClickRow(form, 0);
    QTest::mouseClick(edit ? form.BitBtn2 : form.BitBtn1, Qt::LeftButton);
    // setText fills the fields without typing, so no focus changes or formatting of the month take
    // place.
    form.Panels().Edit_Kennzeichen->setText(QStringLiteral("Z-9"));
    form.Panels().Edit_Fahrzeug->setText(QStringLiteral("Neu"));
    form.Panels().Edit_Monat->setText(QStringLiteral("05"));
    form.Panels().Edit_Jahr->setText(QStringLiteral("2016"));
    // "&Löschen" lies beneath the panel; its mnemonic asks nothing and
    // deletes nothing, so the fields stay with their row.
    QTest::keyClick(&form, Qt::Key_L, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QCOMPARE(form.StringGrid1->RowCount(), 4);
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
    // Alt+S still saves the panel. In the edit case the current row, A-1, becomes Z-9 in place
    // (still 4 rows); a new entry appends Z-9 (5 rows).
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QCOMPARE(s.rig.ReadData(), edit ? QByteArray("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                                 "Z-9,Neu,2016/05\r\nB-2,Zweiter,2014/02\r\nC-3,Dritter,2014/03\r\n")
                                    : QByteArray("5\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                                 "A-1,Erster,2014/01\r\nB-2,Zweiter,2014/02\r\nC-3,Dritter,2014/03\r\n"
                                                 "Z-9,Neu,2016/05\r\n"));
}

void CommandsTest::lastVehicleCannotBeDeleted()
{
    Started s;
    // With DefaultDataFile the only vehicle is current. Even after "&Ja", one box in total was
    // seen and the row and the count of 2 are unchanged.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    QTest::mouseClick(s.form->BitBtn3, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
    QCOMPARE(RowText(*s.form, 1), QStringLiteral("AB-CD 123|Auto Mustermann|2015/11"));
    QCOMPARE(s.form->StringGrid1->RowCount(), 2);
}

void CommandsTest::fileChangedMeanwhileIsNotOverwrittenUnasked_data()
{
    QTest::addColumn<bool>("removed");   // false: the file was rewritten by someone else
    QTest::addColumn<bool>("deletion");  // false: "&Speichern" of a new vehicle
    QTest::addColumn<bool>("overwrite");
    // Eight rows in all, one per combination, named like "rewritten, deletion, Ja".
    for (const bool removed : {false, true}) {
        for (const bool deletion : {false, true}) {
            for (const bool overwrite : {false, true}) {
                QTest::addRow("%s, %s, %s", removed ? "removed" : "rewritten", deletion ? "deletion" : "save",
                              overwrite ? "Ja" : "Nein")
                    << removed << deletion << overwrite;
            }
        }
    }
}

void CommandsTest::fileChangedMeanwhileIsNotOverwrittenUnasked()
{
    QFETCH(bool, removed);
    QFETCH(bool, deletion);
    QFETCH(bool, overwrite);
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    // Someone else's register: one vehicle more than this window knows of.
    const QByteArray theirs("5\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                            "A-1,Erster,2014/01\r\nB-2,Zweiter,2014/02\r\nC-3,Dritter,2014/03\r\nD-4,Vierter,2014/04\r\n");
    // A file that has disappeared since the load counts as changed, just as one rewritten with
    // theirs does.
    if (removed)
        QVERIFY(QFile::remove(s.rig.DataPath()));
    else
        s.rig.WriteData(theirs);
    const QByteArray before = s.rig.ReadData();

    // For a deletion the two answers must be queued in the order the boxes come: the deletion's
    // question first, then the overwrite question.
    if (deletion)
        s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));  // the deletion's own question
    s.rig.boxes.Then(BoxAnswerer::Click(overwrite ? QStringLiteral("&Ja") : QStringLiteral("&Nein")));
    if (deletion) {
        ClickRow(form, 0);
        QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    } else {
        EnterNewVehicle(form, QStringLiteral("N-1"), QStringLiteral("Neu"), QStringLiteral("7"), QStringLiteral("2016"));
        QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    }
    const QString question = QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?");
    QCOMPARE(s.rig.boxes.SeenTexts().last(), question);
    const SeenBox& box = s.rig.boxes.Seen().last();
    QCOMPARE(box.title, QStringLiteral("!! A C H T U N G !!"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    QCOMPARE(box.defaultButton, QStringLiteral("&Nein"));
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
    // The table holds the change either way.
    QCOMPARE(form.StringGrid1->RowCount(), deletion ? 3 : 5);

    const QByteArray ours = deletion ? QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                                  "B-2,Zweiter,2014/02\r\nC-3,Dritter,2014/03\r\n")
                                     : QByteArray("5\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                                  "A-1,Erster,2014/01\r\nB-2,Zweiter,2014/02\r\n"
                                                  "C-3,Dritter,2014/03\r\nN-1,Neu,2016/07\r\n");
    if (!overwrite) {
        QCOMPARE(s.rig.ReadData(), before);
        // On "&Nein" the file is left as it was. A save keeps the entry panel open so the work is
        // not lost; a deletion has no panel.
        QCOMPARE(form.Panels().Panel1->isVisible(), !deletion);
        return;
    }
    QCOMPARE(s.rig.ReadData(), ours);
    QVERIFY(!form.Panels().Panel1->isVisible());
    // What was just written is this window's file now: the next save asks
    // nothing.
    const qsizetype seen = s.rig.boxes.Seen().size();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), seen);
    QCOMPARE(s.rig.ReadData(), ours);
}

void CommandsTest::cancelLeavesTableAndFile()
{
    Started s(ThreeVehicles);
    TForm1& form = *s.form;
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(form.Panels().Edit_Fahrzeug, Qt::LeftButton);
    Type(QStringLiteral(" geändert"));
    QTest::keyClick(Focused(), Qt::Key_B, Qt::AltModifier);
    QVERIFY(!form.Panels().Panel1->isVisible());
    QCOMPARE(RowText(form, 1), QStringLiteral("A-1|Erster|2014/01"));
    QCOMPARE(form.Panels().Edit_Fahrzeug->text(), QStringLiteral("Erster geändert"));
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(form.Panels().Edit_Fahrzeug->text(), QString());
    QVERIFY(wagenuhr::NewEntry);
}

// "&Speichern" with one system call failing, each call in turn. The first
// calls read the file to see whether someone else changed it: failing, they
// leave that unproven, so the window asks before overwriting ("&Nein" here).
// A call of the save itself failing, the window shows the error (unless the
// call only closes the folder, which loses nothing). Either way it keeps the
// panel and the new vehicle in its table, the file holds the old register
// (the new one, once the rename is done) and nothing beside it; "&Speichern"
// again, nothing failing, saves the vehicle once, without asking whether to
// overwrite a file changed by someone else.
void CommandsTest::saveFailingAtAnyCallKeepsTheWork()
{
    using wagenuhr::sys::Call;
    const QByteArray withVehicle = QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                              "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
                                              "\"B-XY 9\",Kombi,2015/07\r\n");
    // calls collects the system calls of one undisturbed save, in order. checkCalls is the number
    // of those that only read the file back to look for changes.
    std::vector<Call> calls;
    std::size_t checkCalls = 0;
    {
        Started s;
        wagenuhr::test::CallFaults check;
        {
            // The hook records the calls made while only reading the data file, which is the check
            // for changes.
            wagenuhr::sys::ScopedHook hook(check);
            (void)wagenuhr::ReadDataFileContent(s.rig.DataPath().toStdString());
        }
        checkCalls = check.calls.size();
        EnterNewVehicle(*s.form, QStringLiteral("B-XY 9"), QStringLiteral("Kombi"), QStringLiteral("7"),
                        QStringLiteral("2015"));
        wagenuhr::test::CallFaults record;
        {
            wagenuhr::sys::ScopedHook hook(record);
            QTest::mouseClick(s.form->Panels().BitBtn4, Qt::LeftButton);
        }
        QCOMPARE(s.rig.ReadData(), withVehicle);
        calls = record.calls;
    }
    const auto rename = std::find(calls.begin(), calls.end(), Call::Rename);
    QVERIFY(rename != calls.end());
    // The save must do the check and then more calls of its own. Otherwise the loop below would
    // not reach any write.
    QVERIFY(checkCalls > 0 && checkCalls < calls.size());
    // renameAt is the 1-based position of the first Rename. For example, a Rename at index 8 gives
    // 9.
    const std::size_t renameAt = static_cast<std::size_t>(rename - calls.begin()) + 1;

    // One fresh window per call. Run k fails only the k-th call, counted from 1, with EIO.
    for (std::size_t k = 1; k <= calls.size(); ++k) {
        Started s;
        TForm1& form = *s.form;
        EnterNewVehicle(form, QStringLiteral("B-XY 9"), QStringLiteral("Kombi"), QStringLiteral("7"),
                        QStringLiteral("2015"));
        // Example: with checkCalls 3, runs 1 to 3 fail inside the check and get the overwrite
        // question. Later runs fail the save itself.
        const bool asked = k <= checkCalls;
        // A failing CloseFolder shows no box, so such a run is neither asked nor reported.
        const bool reported = !asked && calls[k - 1] != Call::CloseFolder;
        if (asked)
            s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Nein")));
        if (reported)
            s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
        wagenuhr::test::CallFaults faults;
        faults.faults[k] = {EIO};
        {
            wagenuhr::sys::ScopedHook hook(faults);
            QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
        }
        const QByteArray at = "EIO at call " + QByteArray::number(qulonglong(k)) + " (" +
                              wagenuhr::sys::CallName(calls[k - 1]) + ")";
        QVERIFY2(s.rig.boxes.Seen().size() == (reported || asked ? 1 : 0), at);
        if (asked)
            QVERIFY2(s.rig.boxes.Seen().front().text ==
                         QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?"),
                     at + ": " + s.rig.boxes.Seen().front().text.toUtf8());
        if (reported) {
            QVERIFY2(s.rig.boxes.Seen().front().text ==
                         QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2.")
                             .arg(s.rig.DataPath(), QString::fromStdString(wagenuhr::SysErrorMessage(EIO))),
                     at + ": " + s.rig.boxes.Seen().front().text.toUtf8());
        }
        if (asked || reported)
            QVERIFY2(form.Panels().Panel1->isVisible(), at);
        QVERIFY2(RowText(form, 2) == QStringLiteral("B-XY 9|Kombi|2015/07"), at);
        QVERIFY2(form.LabelAnzahl->text() == QStringLiteral("2 Fahrzeuge"), at);
        // The old bytes stay when the run asked and was answered Nein, or when a reported failure
        // came at or before the Rename. A failure later than the Rename leaves the new register
        // written.
        QVERIFY2(s.rig.ReadData() == (asked || (reported && k <= renameAt) ? DefaultDataFile : withVehicle), at);
        // Any other name containing "Fahrzeuge", hidden ones included, would lengthen this list,
        // so it also proves that no leftover file of the failed save remains.
        QVERIFY2(QDir(QString::fromStdString(s.rig.Dir()))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                         .filter(QStringLiteral("Fahrzeuge")) == QStringList{QStringLiteral("Fahrzeuge.dat")},
                 at);
        // A run with no box has already saved, and its panel is not required to be open, so there
        // is nothing to retry.
        if (!asked && !reported)
            continue;
        // The retry runs without a hook. It must save with no second box, even when the check
        // failed before, and it must write B-XY 9 only once.
        QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
        QVERIFY2(s.rig.boxes.Seen().size() == 1, at + ": the retry asked or failed");
        QVERIFY2(!form.Panels().Panel1->isVisible(), at);
        QVERIFY2(s.rig.ReadData() == withVehicle, at + ": the retry did not save the vehicle once");
    }
    // The printed counts show how many calls one save made and how many of them belong to the
    // check.
    std::printf("one save from the window: %zu calls failed in turn, %zu of them of the check for changes\n",
                calls.size(), checkCalls);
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
    // The file is gone since the start, so the save asks first.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja"))).Then(BoxAnswerer::Click(QStringLiteral("OK")));
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 2);
    QCOMPARE(s.rig.boxes.Seen().front().text,
             QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?"));
    QCOMPARE(s.rig.boxes.Seen().back().text,
             QStringLiteral("„%1“ ist keine gewöhnliche Datei und bleibt unverändert.").arg(s.rig.DataPath()));
    QVERIFY(form.Panels().Panel1->isVisible());
    QCOMPARE(RowText(form, 2), QStringLiteral("B-XY 9|Kombi|2015/07"));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("2 Fahrzeuge"));

    // The way cleared, "&Speichern" again saves the vehicle once, not twice.
    QVERIFY(QDir().rmdir(s.rig.DataPath()));
    // The file is still absent, so the retry asks again. One "&Ja" brings the total to three
    // boxes.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 3);
    QVERIFY(!form.Panels().Panel1->isVisible());
    // Three rows, the title plus two vehicles, show that the failed save added nothing to the
    // table.
    QCOMPARE(form.StringGrid1->RowCount(), 3);
    QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                          "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
                                          "\"B-XY 9\",Kombi,2015/07\r\n"));
}

void CommandsTest::entryFieldsTakeOnlyWindows1252_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("kept");
    // saved holds the expected bytes of the vehicle cell in the file. An empty kept means the
    // field refuses the input, so nothing is saved.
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
    QTest::keyClicks(form.Panels().Edit_Kennzeichen, QStringLiteral("K"));
    QTest::keyClicks(form.Panels().Edit_Monat, QStringLiteral("07"));
    QTest::keyClicks(form.Panels().Edit_Jahr, QStringLiteral("2015"));
    QTest::mouseClick(form.Panels().Edit_Fahrzeug, Qt::LeftButton);
    // Pasting goes through the clipboard and Ctrl+V, which lets text such as a line break arrive
    // that typing would not.
    if (paste) {
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    } else {
        Type(typed);
    }
    QCOMPARE(form.Panels().Edit_Fahrzeug->text(), kept);
    // A refused input leaves the field empty, and an empty vehicle would stop the save, so the
    // test ends here.
    if (kept.isEmpty())
        return;
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    QVERIFY(s.rig.ReadData().endsWith("\r\nK," + saved + ",2015/07\r\n"));
}

void CommandsTest::longCellIsSavedWhole_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("way");
    // Just above a line edit's default limit, and far above it.
    for (const int length : {32768, 52000}) {
        for (const int col : {0, 1}) {
            for (const char* way : {"Alt+E", "button", "HU erledigt"}) {
                QTest::addRow("%s of %d, %s", col == 0 ? "plate" : "description", length, way)
                    << col << length << QString::fromLatin1(way);
            }
        }
    }
}

void CommandsTest::longCellIsSavedWhole()
{
    QFETCH(int, col);
    QFETCH(int, length);
    QFETCH(QString, way);
    const QByteArray cell = LongCell(length);
    const QByteArray data = TwoVehiclesWith(col, cell);
    Started s(data);
    TForm1& form = *s.form;
    QCOMPARE(form.StringGrid1->Row(), 1);
    OpenCurrentRow(form, way);
    QVERIFY(form.Panels().Panel1->isVisible());
    wagenuhr::AnsiLineEdit* field = col == 0 ? form.Panels().Edit_Kennzeichen : form.Panels().Edit_Fahrzeug;
    // The field's length equals the file's byte count, so each byte became one character and
    // nothing was cut.
    QCOMPARE(field->text().size(), length);
    QVERIFY(field->text() == wagenuhr::FromAnsi(cell.toStdString()));
    const bool inspection = way == QLatin1String("HU erledigt");
    // The inspection passed: two years on is proposed, and the focus waits
    // in the year.
    QTRY_COMPARE(Focused(), inspection ? static_cast<QWidget*>(form.Panels().Edit_Jahr) : form.Panels().BitBtn5);
    // The proposal adds two years to the row's 2027, so after "HU erledigt" the saved due date
    // reads 2029/03.
    QCOMPARE(form.Panels().Edit_Jahr->text(), inspection ? QStringLiteral("2029") : QStringLiteral("2027"));
    QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QVERIFY(!form.Panels().Panel1->isVisible());
    const QByteArray expected = inspection ? TwoVehiclesWith(col, cell, "2029/03") : data;
    const QByteArray saved = s.rig.ReadData();
    // The sizes are compared first so a failure reports two numbers. The plain QVERIFY below
    // avoids printing arrays of tens of thousands of bytes.
    QCOMPARE(saved.size(), expected.size());
    QVERIFY(saved == expected);
    // The grid cell still holds every byte of the cell after the save.
    QCOMPARE(QByteArrayView(form.StringGrid1->Cells(col, 1)).size(), cell.size());
}

void CommandsTest::cellLongerThanTheFieldIsNotOpened_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("way");
    // Two columns and two ways make four rows.
    for (const int col : {0, 1}) {
        for (const char* way : {"Alt+E", "HU erledigt"})
            QTest::addRow("%s, %s", col == 0 ? "plate" : "description", way) << col << QString::fromLatin1(way);
    }
}

// The fields hold a cell of any length the register can hold in memory
// short of two gigabytes; a longer one would be cut. Here a field's limit
// is lowered to bring such a cell within a test's reach.
void CommandsTest::cellLongerThanTheFieldIsNotOpened()
{
    QFETCH(int, col);
    QFETCH(QString, way);
    // The cell is 101 bytes long, one more than the limit of 100 set below.
    const QByteArray data = TwoVehiclesWith(col, LongCell(101));
    Started s(data);
    TForm1& form = *s.form;
    wagenuhr::AnsiLineEdit* field = col == 0 ? form.Panels().Edit_Kennzeichen : form.Panels().Edit_Fahrzeug;
    field->setMaxLength(100);
    // The fields hold what the last opening of the panel left there.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(form.Panels().Edit_Kennzeichen, QStringLiteral("N-1"));
    QTest::mouseClick(form.Panels().BitBtn5, Qt::LeftButton);
    QVERIFY(!form.Panels().Panel1->isVisible());
    // Model row 0 is A-1, the vehicle with the long cell.
    ClickRow(form, 0);

    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    OpenCurrentRow(form, way);
    QTRY_COMPARE(s.rig.boxes.SeenTexts(),
                 QStringList{QStringLiteral("Der Eintrag ist zu lang zum Bearbeiten und bleibt unverändert.")});
    QCOMPARE(s.rig.boxes.Seen().front().title, QStringLiteral("Wagenuhr"));
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
    QVERIFY(!form.Panels().Panel1->isVisible());
    QCOMPARE(form.Panels().Edit_Kennzeichen->text(), QStringLiteral("N-1"));
    QCOMPARE(form.Panels().Edit_Jahr->text(), QString());
    QVERIFY(wagenuhr::NewEntry);
    QCOMPARE(s.rig.ReadData(), data);

    // At the field's limit the row opens as ever.
    field->setMaxLength(101);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    OpenCurrentRow(form, way);
    QVERIFY(form.Panels().Panel1->isVisible());
    QCOMPARE(field->text().size(), 101);
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
}

void CommandsTest::cellTooLongToEditIsNotOpened_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("opens");
    // Each column gets a row at EditableLength, which opens, and one at EditableLength + 1, which
    // is refused.
    const int limit = static_cast<int>(wagenuhr::AnsiLineEdit::EditableLength);
    for (const int col : {0, 1}) {
        const char* name = col == 0 ? "plate" : "description";
        QTest::addRow("%s at the limit", name) << col << limit << true;
        QTest::addRow("%s one above", name) << col << limit + 1 << false;
    }
}

// A cell the fields could take but not edit at typing speed is refused as
// one they cannot take; one at the limit opens and is saved whole.
void CommandsTest::cellTooLongToEditIsNotOpened()
{
    QFETCH(int, col);
    QFETCH(int, length);
    QFETCH(bool, opens);
    const QByteArray cell = LongCell(length);
    const QByteArray data = TwoVehiclesWith(col, cell);
    Started s(data);
    TForm1& form = *s.form;
    wagenuhr::AnsiLineEdit* field = col == 0 ? form.Panels().Edit_Kennzeichen : form.Panels().Edit_Fahrzeug;
    // The field could hold the cell, so a refusal comes from the editing limit, not from the
    // field's own maximum.
    QVERIFY(field->maxLength() > length);
    if (!opens)
        s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    OpenCurrentRow(form, QStringLiteral("Alt+E"));
    if (!opens) {
        QTRY_COMPARE(s.rig.boxes.SeenTexts(),
                     QStringList{QStringLiteral("Der Eintrag ist zu lang zum Bearbeiten und bleibt unverändert.")});
        QVERIFY(!form.Panels().Panel1->isVisible());
        // The panel was never opened in this run, so an empty field shows that the refused row
        // loaded nothing into it.
        QVERIFY(field->text().isEmpty());
        QCOMPARE(s.rig.ReadData(), data);
        return;
    }
    QVERIFY(form.Panels().Panel1->isVisible());
    QCOMPARE(field->text().size(), length);
    QTRY_COMPARE(Focused(), form.Panels().BitBtn5);
    QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QVERIFY(!form.Panels().Panel1->isVisible());
    QVERIFY(s.rig.ReadData() == data);
}

void CommandsTest::copyTakesTheCellWhole()
{
    const QByteArray cell = LongCell(52000);
    Started s(TwoVehiclesWith(1, cell));
    TForm1& form = *s.form;
    ClickRow(form, 0);
    // The clipboard is cleared first, so text left from an earlier test cannot satisfy the
    // comparison.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Focused(), Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C on the grid copies all 52000 characters of the description, though the grid itself
    // shows fewer than 2000.
    QCOMPARE(QGuiApplication::clipboard()->text(), wagenuhr::FromAnsi(cell.toStdString()));
    // The grid shows the cell shortened.
    QVERIFY(form.StringGrid1->currentIndex().data().toString().size() < 2000);
}

void CommandsTest::infoPanelClosesOnEveryClick_data()
{
    QTest::addColumn<QString>("target");
    // Nine targets: the panel itself and each label and picture on it.
    for (const char* name :
         {"Panel2", "Label7", "Label8", "Label9", "Label11", "Label12", "Label10", "Image2", "Label13"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void CommandsTest::infoPanelClosesOnEveryClick()
{
    QFETCH(QString, target);
    Started s;
    TForm1& form = *s.form;
    // The entry panel is opened first, so the test shows that closing the info panel leaves the
    // entry panel open.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QVERIFY(form.Panels().Panel2->isVisible());
    QVERIFY(form.Panels().Panel1->isVisible());
    // The info panel lies over the entry panel.
    QWidget* onTop = form.childAt(form.Panels().Panel2->geometry().center());
    QVERIFY(onTop == form.Panels().Panel2 || form.Panels().Panel2->isAncestorOf(onTop));
    auto* widget = form.findChild<QWidget*>(target);
    QVERIFY(widget);
    // A point of the panel away from its labels, or the control's own middle.
    const QPoint point = widget == form.Panels().Panel2 ? QPoint(5, 270) : widget->rect().center();
    QCOMPARE(widget->childAt(point), nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QVERIFY(!form.Panels().Panel2->isVisible());
    QVERIFY(form.Panels().Panel1->isVisible());
}

void CommandsTest::columnDraggedMovesTheViewOnly()
{
    // B-2 is due in February 2014, A-1 overdue.
    const YearMonth february2014{2014, 2};
    QByteArray saved;
    {
        FormRig rig;
        rig.WriteData(ThreeVehicles);
        rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
        // The month passed to Create is taken as the current month, so B-2 counts as due and the
        // "OK" answer closes the due box during Create.
        TForm1& form = rig.Create(february2014);
        rig.Show();
        QCOMPARE(rig.boxes.SeenTexts(), QStringList{QStringLiteral("TÜV ist fällig !")});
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

        // On screen the due date stands first, with its title and width.
        QCOMPARE(header->logicalIndex(0), 2);
        QCOMPARE(header->logicalIndex(1), 0);
        QCOMPARE(header->sectionViewportPosition(2), 0);
        // The sections keep their widths, 60 and 82, so the plate column now starts at 60.
        QCOMPARE(header->sectionSize(2), 60);
        QCOMPARE(header->sectionSize(0), 82);
        QCOMPARE(header->sectionViewportPosition(0), 60);
        // The top-left point of the viewport now hits the first vehicle's due date, which is A-1's
        // 2014/01.
        QCOMPARE(form.StringGrid1->indexAt(QPoint(5, 5)).data().toString(), QStringLiteral("2014/01"));
        // The table keeps the file's order, and the marks their rows.
        QCOMPARE(RowText(form, 0), QStringLiteral("Kennzeichen|Fahrzeug|TÜV/HU"));
        QCOMPARE(RowText(form, 2), QStringLiteral("B-2|Zweiter|2014/02"));
        const auto* model = form.StringGrid1->model();
        // Model row 1 is B-2, due in the current month, and is bold. Model row 0, A-1, is not.
        QCOMPARE(model->index(1, 0).data(Qt::FontRole).value<QFont>().bold(), true);
        QCOMPARE(model->index(0, 0).data(Qt::FontRole).value<QFont>().bold(), false);

        // "B&earbeiten" fills plate, vehicle, month and year from their columns.
        ClickRow(form, 1);
        QTest::keyClick(Focused(), Qt::Key_E, Qt::AltModifier);
        QCOMPARE(form.Panels().Edit_Kennzeichen->text(), QStringLiteral("B-2"));
        QCOMPARE(form.Panels().Edit_Fahrzeug->text(), QStringLiteral("Zweiter"));
        QCOMPARE(form.Panels().Edit_Monat->text(), QStringLiteral("02"));
        QCOMPARE(form.Panels().Edit_Jahr->text(), QStringLiteral("2014"));
        QTest::mouseClick(form.Panels().Edit_Fahrzeug, Qt::LeftButton);
        // The click leaves the cursor after the short text, so "2" is appended, which gives
        // "Zweiter2".
        Type(QStringLiteral("2"));
        QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
        // The count is still 1, the due box only, so the save asked nothing.
        QCOMPARE(rig.boxes.Seen().size(), 1);
        saved = rig.ReadData();
        QCOMPARE(saved, QByteArray("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                   "A-1,Erster,2014/01\r\nB-2,Zweiter2,2014/02\r\nC-3,Dritter,2014/03\r\n"));
    }

    // The next login start finds the due vehicle as before, and shows the
    // file's order again.
    FormRig again;
    again.WriteData(saved);
    // The saved file, read as at login, still holds one vehicle due in February 2014.
    QCOMPARE(wagenuhr::CountDueAtLogin(again.Dir() + "Fahrzeuge.dat", february2014).due, 1);
    again.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Nein")));
    // The "auto" start asks whether to open the window, and the queued "&Nein" answers it. The
    // header is back in the file's column order, so the dragged order was not kept.
    TForm1& form = again.Create(february2014, "auto");
    QCOMPARE(form.StringGrid1->horizontalHeader()->logicalIndex(0), 0);
    again.Show();
    QCOMPARE(again.boxes.SeenTexts(), QStringList{QStringLiteral("TÜV ist fällig, Anwendung öffnen?")});
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("1 TÜV fällig!"));
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
