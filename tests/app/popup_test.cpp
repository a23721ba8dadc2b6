// The grid's context menu: how it opens, where it does not, and its
// commands, the calendar export through the file dialog among them (print,
// PDF and the table's export and import have tests of their own).
#include "form_rig.h"
#include "menu_rig.h"

#include "../support/file_size_limit.h"

#include "app/ansi_line_edit.h"
#include "app/focus_button.h"
#include "app/vehicle_grid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

using wagenuhr::TForm1;
using wagenuhr::YearMonth;

namespace {

// Nothing is due in January 2013: the window opens without a box. The file
// holds the rows in the order the window shows them.
const QByteArray ThreeVehicles("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                               "A-1,Erster,2027/03\r\nC-3,Dritter,2027/13\r\nB-2,Zweiter,2028/11\r\n");

// The separator reads as an empty text.
const QStringList MenuTexts{QStringLiteral("B&earbeiten"), QStringLiteral("&Löschen"),
                            QStringLiteral("&HU erledigt …"), QStringLiteral("Als &Kalender exportieren …"),
                            QString(), QStringLiteral("F&risten"),
                            QString(), QStringLiteral("Als &Tabelle exportieren …"),
                            QStringLiteral("Aus Tabelle &importieren …"), QString(),
                            QStringLiteral("&Drucken …"), QStringLiteral("&Fällige drucken …"),
                            QStringLiteral("Als &PDF speichern …"), QStringLiteral("Fällige als PDF &speichern …")};

}  // namespace

class PopupTest : public QObject {
    Q_OBJECT
private slots:
    // Each test slot builds its own form and drives it through the grid's menu; the watchers it
    // creates live only as long as their block or slot, so a later menu or dialog is never
    // answered by an earlier handler.
    void initTestCase();
    void menuOpensForTheRow_data();
    void menuOpensForTheRow();
    void noMenuWhereThereIsNoVehicle_data();
    void noMenuWhereThereIsNoVehicle();
    void editAndDeleteAreTheButtons();
    void everyEntryHasALetterOfItsOwn();
    void inspectionDoneProposesTwoYearsOn_data();
    void inspectionDoneProposesTwoYearsOn();
    void calendarExportThroughTheFileDialog();
    void failedCalendarExportShowsTheErrorBox();

private:
    // Stands in for the user's home directory for the whole run; the file dialogs are expected to
    // open in it and the exports land in it, so it is also listed before and after a failed
    // export.
    QTemporaryDir home_;
};

void PopupTest::initTestCase()
{
    QVERIFY(home_.isValid());
    // Set before any form exists, so every file dialog opened later starts in home_, as
    // calendarExportThroughTheFileDialog checks.
    qputenv("HOME", home_.path().toLocal8Bit());
}

void PopupTest::menuOpensForTheRow_data()
{
    // The grid's Row() counts the header row, so it is one more than the model row: a right click
    // on model row 2 leaves Row() at 3, while a key opens the menu for the current row, which is
    // still the first vehicle, Row() 1.
    QTest::addColumn<int>("way");  // 0 right click on the third row, 1 context-menu key, 2 Shift+F10
    QTest::addColumn<int>("row");  // the current row with the menu open
    QTest::newRow("right click") << 0 << 3;
    QTest::newRow("context-menu key") << 1 << 1;
    QTest::newRow("Shift+F10") << 2 << 1;
}

void PopupTest::menuOpensForTheRow()
{
    QFETCH(int, way);
    QFETCH(int, row);
    StartedForm s(ThreeVehicles);
    TForm1& form = *s.form;
    int rowWithMenu = -1;
    QPoint menuAt;
    QStringList texts;
    // The handler reads the texts, the current row and the position while the menu is still open,
    // then closes it with Escape so that no command runs.
    WhenShown<QMenu> menus([&](QMenu& menu) {
        texts = TextsOf(menu);
        rowWithMenu = form.StringGrid1->Row();
        menuAt = menu.pos();
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    // Keys go in through the window, as the keyboard sends them.
    if (way == 0)
        RightClick(form, CellCentre(form, 2));
    else if (way == 1)
        QTest::keyClick(form.windowHandle(), Qt::Key_Menu);
    else
        QTest::keyClick(form.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    // QTRY keeps processing events, which lets the watcher's polling see the menu; a plain
    // QCOMPARE here would run before it had the chance.
    QTRY_COMPARE(menus.count, 1);
    QCOMPARE(texts, MenuTexts);
    QCOMPARE(rowWithMenu, row);
    // The menu opens at the row it is for.
    const QRect rowOnScreen(form.StringGrid1->viewport()->mapToGlobal(
                                form.StringGrid1->visualRect(form.StringGrid1->model()->index(row - 1, 0)).topLeft()),
                            QSize(form.StringGrid1->viewport()->width(), 30));
    // The expected band is the row's top left mapped to the screen, the viewport's width across
    // and 30 pixels down, with 2 pixels of slack above and below; for row 3 that is the band of
    // model row 2.
    QVERIFY2(rowOnScreen.adjusted(0, -2, 0, 2).contains(menuAt),
             qPrintable(QStringLiteral("menu at %1,%2").arg(menuAt.x()).arg(menuAt.y())));
    // Nothing else opens after it.
    QTest::qWait(50);
    // Still one after 50 ms: a second menu or a dialog opened by a chosen entry would have been
    // counted too.
    QCOMPARE(menus.count, 1);
    // Escape closed the menu without running a command, so the register file is byte for byte as
    // written.
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
    QVERIFY(!form.Panels().Panel1->isVisible());
}

// A letter that two entries share only moves between them; each entry's
// own letter chooses it at once.
void PopupTest::everyEntryHasALetterOfItsOwn()
{
    StartedForm s;
    QHash<QKeySequence, QString> entryOfLetter;
    for (const QAction* action : s.form->PopupMenu1->actions()) {
        if (action->isSeparator())
            continue;
        // QKeySequence::mnemonic yields Alt plus the letter after "&", or an empty sequence when
        // the text has none, which the check below rejects.
        const QKeySequence letter = QKeySequence::mnemonic(action->text());
        QVERIFY2(!letter.isEmpty(), qPrintable(action->text()));
        QVERIFY2(!entryOfLetter.contains(letter),
                 qPrintable(action->text() + QStringLiteral(" shares its letter with ") + entryOfLetter.value(letter)));
        entryOfLetter.insert(letter, action->text());
    }
    // MenuTexts has 14 entries, 3 of them separators, so 11 entries with 11 distinct letters are
    // expected; a missing or extra entry changes the count.
    QCOMPARE(entryOfLetter.size(), MenuTexts.size() - MenuTexts.count(QString()));
}

void PopupTest::noMenuWhereThereIsNoVehicle_data()
{
    QTest::addColumn<QByteArray>("data");
    // Code 4 is used only with the header-only register below.
    QTest::addColumn<int>("where");  // 0 entry panel open, 1 info panel open, 2 beside the rows, 3 on the header
    QTest::newRow("entry panel open") << ThreeVehicles << 0;
    QTest::newRow("info panel open") << ThreeVehicles << 1;
    QTest::newRow("beside the rows") << ThreeVehicles << 2;
    QTest::newRow("on the header") << ThreeVehicles << 3;
    // A register of one line shows its header row as the only row.
    QTest::newRow("header row shown as a row") << QByteArray("1\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n") << 4;
}

void PopupTest::noMenuWhereThereIsNoVehicle()
{
    QFETCH(QByteArray, data);
    QFETCH(int, where);
    // A bare FormRig instead of StartedForm, so that the answer to the box can be queued before
    // the form is created and shown.
    FormRig rig;
    rig.WriteData(data);
    if (where == 4)
        rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));  // the due check cannot read the header
    // Against January 2013, in which no vehicle of ThreeVehicles is due, so only the header-only
    // register brings up a box.
    TForm1& form = rig.Create(YearMonth{2013, 1});
    rig.Show();
    // Any menu that does appear is closed at once and counted, and the count is what fails the
    // test.
    WhenShown<QMenu> menus([](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
    QWidget* viewport = form.StringGrid1->viewport();
    switch (where) {
    case 0:
        // BitBtn2 opens the entry panel, as the row name says.
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        break;
    case 1:
        // Clicking Image1 opens the info panel.
        QTest::mouseClick(form.Image1, Qt::LeftButton);
        break;
    default:
        break;
    }
    if (where == 2) {
        // 20 pixels in and 5 pixels above the viewport's bottom edge, below the three rows, where
        // no cell lies.
        RightClick(form, QPoint(20, viewport->height() - 5));
    } else if (where == 3) {
        QHeaderView* header = form.StringGrid1->horizontalHeader();
        // The event goes straight to the header's viewport, the widget a right click on the header
        // reaches.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 5), header->mapToGlobal(QPoint(20, 5)));
        QApplication::sendEvent(header->viewport(), &event);
    } else {
        // Keys still reach the grid beneath a panel.
        QTest::keyClick(form.StringGrid1, Qt::Key_F10, Qt::ShiftModifier);
        // With a panel open (codes 0 and 1), a right click on the first vehicle follows the key;
        // for the header-only register only the key is tried.
        if (where != 4)
            RightClick(form, CellCentre(form, 0));
    }
    QTest::qWait(50);
    QCOMPARE(menus.count, 0);
    // The only box allowed is the one queued for the header-only register.
    QCOMPARE(rig.boxes.Unexpected(), 0);
}

void PopupTest::editAndDeleteAreTheButtons()
{
    StartedForm s(ThreeVehicles);
    TForm1& form = *s.form;
    {
        // The braces end this watcher before the delete below, so its "B&earbeiten" choice cannot
        // be made on the later menu.
        WhenShown<QMenu> menus(Choose(QStringLiteral("B&earbeiten")));
        RightClick(form, CellCentre(form, 2));
        // Choosing the entry opens the entry panel filled from the clicked row; QTRY waits for the
        // click to be handled.
        QTRY_VERIFY(form.Panels().Panel1->isVisible());
    }
    QCOMPARE(form.Panels().Edit_Kennzeichen->text(), QStringLiteral("B-2"));
    QCOMPARE(form.Panels().Edit_Fahrzeug->text(), QStringLiteral("Zweiter"));
    // The stored "2028/11" is split into month and year fields.
    QCOMPARE(form.Panels().Edit_Monat->text(), QStringLiteral("11"));
    QCOMPARE(form.Panels().Edit_Jahr->text(), QStringLiteral("2028"));
    QCOMPARE(form.focusWidget(), form.Panels().BitBtn5);
    // The panel edits the existing row rather than adding one.
    QVERIFY(!wagenuhr::NewEntry);
    // The focused BitBtn5 ends the edit; the file read at the end still holds
    // "B-2,Zweiter,2028/11", so nothing was changed by it.
    QTest::mouseClick(form.Panels().BitBtn5, Qt::LeftButton);

    // The delete asks for confirmation, which is answered with "&Ja".
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    {
        WhenShown<QMenu> menus(Choose(QStringLiteral("&Löschen")));
        RightClick(form, CellCentre(form, 0));
        // RowCount includes the header row: four before the delete, three after.
        QTRY_COMPARE(form.StringGrid1->RowCount(), 3);
    }
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("Wollen Sie den Eintrag wirklich löschen?")});
    // The count line drops from 4 to 3, the A-1 line is gone and the other rows keep their order.
    QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                          "C-3,Dritter,2027/13\r\nB-2,Zweiter,2028/11\r\n"));
}

void PopupTest::inspectionDoneProposesTwoYearsOn_data()
{
    QTest::addColumn<int>("modelRow");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QByteArray>("savedLine");  // after the year is typed over with 2030
    // 2027/03 plus two years gives the proposal 2029/03; typing 2030 over the year saves 2030/03.
    QTest::newRow("2027/03") << 0 << "03" << "2029" << QByteArray("A-1,Erster,2030/03");
    // Model row 2 is B-2 in the window's order; the proposal is already 2030/11, so typing 2030
    // saves the same.
    QTest::newRow("2028/11") << 2 << "11" << "2030" << QByteArray("B-2,Zweiter,2030/11");
    // A date that is no calendar month is shown as it stands, and cannot be
    // saved so.
    QTest::newRow("2027/13") << 1 << "13" << "2027" << QByteArray();
}

void PopupTest::inspectionDoneProposesTwoYearsOn()
{
    QFETCH(int, modelRow);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QByteArray, savedLine);
    StartedForm s(ThreeVehicles);
    TForm1& form = *s.form;
    {
        WhenShown<QMenu> menus(Choose(QStringLiteral("&HU erledigt …")));
        // The model row decides the vehicle: 0 is A-1, 1 is C-3, 2 is B-2.
        RightClick(form, CellCentre(form, modelRow));
        QTRY_VERIFY(form.Panels().Panel1->isVisible());
    }
    QCOMPARE(form.Panels().Edit_Monat->text(), month);
    QCOMPARE(form.Panels().Edit_Jahr->text(), year);
    QVERIFY(!wagenuhr::NewEntry);
    // Focus lands on the year, the field the user is expected to correct.
    QCOMPARE(form.focusWidget(), form.Panels().Edit_Jahr);
    // The window has its activation back once the menu is gone.
    form.activateWindow();
    // The menu's closing left the window inactive; without the activation, keys typed below would
    // not reach the field.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The focus comes back with the activation, a moment after it.
    QTRY_COMPARE(QApplication::focusWidget(), form.Panels().Edit_Jahr);
    // Nothing changed yet.
    QCOMPARE(s.rig.ReadData(), ThreeVehicles);
    // The grid row is the model row plus one for the header, column 2 holds the date: for model
    // row 0 the cell reads "2027/03", and ",2027/03\r\n" must still be in the file.
    QVERIFY(ThreeVehicles.contains("," + QByteArrayView(form.StringGrid1->Cells(2, modelRow + 1)).toByteArray() + "\r\n"));
    // The user makes it 36 months instead, and saves.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2030"));
    // For the month 13 an error box is expected on saving, so its OK is queued before Alt+S.
    if (savedLine.isEmpty())
        s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    // Alt+S saves from the focused field as the user would, without clicking the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    if (savedLine.isEmpty()) {
        QCOMPARE(s.rig.boxes.SeenTexts(),
                 QStringList{QStringLiteral("Bitte einen Monat von 01 bis 12 und ein vierstelliges Jahr angeben!")});
        QCOMPARE(s.rig.ReadData(), ThreeVehicles);
        return;
    }
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QVERIFY(!form.Panels().Panel1->isVisible());
    // The saved line must stand between line ends, as a whole record and not as part of one.
    QVERIFY2(s.rig.ReadData().contains("\r\n" + savedLine + "\r\n"), s.rig.ReadData().constData());
}

// The data checks quoting, umlauts and a year 3001 that is left out of the calendar; the menu is
// opened from the keyboard here.
void PopupTest::calendarExportThroughTheFileDialog()
{
    // One due date beyond what calendars take: left out.
    StartedForm s("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
              "A-1,Erster,2027/03\r\n\"B \xC4rger\",\"Kombi; gro\xDF\",2028/11\r\nC-3,Dritter,3001/03\r\n");
    TForm1& form = *s.form;
    QString directory;
    QString typedName;
    bool nameFieldFocused = false;
    // The dialog is accepted only when the focus is in a line edit inside it; otherwise it is
    // rejected, and nameFieldFocused stays false, failing the check below.
    WhenShown<QFileDialog> dialogs([&](QFileDialog& dialog) {
        directory = dialog.directory().absolutePath();
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        nameFieldFocused = name && dialog.isAncestorOf(name);
        if (!nameFieldFocused) {
            dialog.reject();
            return;
        }
        typedName = name->text();
        // Enter saves under the suggested name.
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The notice after saving is answered with OK; its arrival ends the wait below.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    {
        WhenShown<QMenu> menus(Choose(QStringLiteral("Als &Kalender exportieren …")));
        // Shift+F10 on the grid opens the menu for the current row, the first vehicle.
        QTest::keyClick(form.StringGrid1, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_COMPARE(s.rig.boxes.Seen().size(), 1);
    }
    QCOMPARE(dialogs.count, 1);
    QCOMPARE(directory, QDir(home_.path()).absolutePath());
    QVERIFY(nameFieldFocused);
    // Return took this proposed name unchanged, so the file is looked for under it in home_.
    QCOMPARE(typedName, QStringLiteral("Fahrzeuge.ics"));
    const SeenBox& notice = s.rig.boxes.Seen().front();
    // Two of three vehicles get an event; C-3, due 3001/03, is the one left out.
    QCOMPARE(notice.text, QStringLiteral("Kalender gespeichert: 2 Termine, 1 Fahrzeug ausgelassen."));
    QCOMPARE(notice.title, QStringLiteral("Wagenuhr"));

    QFile file(QDir(home_.path()).filePath(QStringLiteral("Fahrzeuge.ics")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.startsWith(QStringLiteral("BEGIN:VCALENDAR\r\n")));
    QCOMPARE(text.count(QStringLiteral("BEGIN:VEVENT")), 2);
    QVERIFY(text.contains(QStringLiteral("SUMMARY:TÜV/HU fällig: A-1 (Erster)\r\n")));
    // The CSV quotes are gone, the semicolon is escaped with a backslash as iCalendar text
    // requires, and the file's "\xC4" and "\xDF" come out as Ä and ß in the UTF-8 calendar.
    QVERIFY(text.contains(QStringLiteral("SUMMARY:TÜV/HU fällig: B Ärger (Kombi\\; groß)\r\n")));
    // A due month becomes an all-day date on its first day: 2028/11 gives 20281101.
    QVERIFY(text.contains(QStringLiteral("DTSTART;VALUE=DATE:20281101\r\n")));
    // The register itself is untouched.
    QCOMPARE(s.rig.ReadData().left(4), QByteArray("4\r\n3"));
}

void PopupTest::failedCalendarExportShowsTheErrorBox()
{
    StartedForm s(ThreeVehicles);
    TForm1& form = *s.form;
    // The full path is typed, so the error text can be compared with it exactly.
    const QString target = QDir(home_.path()).filePath(QStringLiteral("gross.ics"));
    WhenShown<QFileDialog> dialogs([&](QFileDialog& dialog) {
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!name || !dialog.isAncestorOf(name)) {
            dialog.reject();
            return;
        }
        // Selecting first makes the typed path replace the proposed name instead of extending it.
        name->selectAll();
        QTest::keyClicks(name, target);
        QTest::keyClick(name, Qt::Key_Return);
    });
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    // Hidden files are listed too, so that a left-behind temporary file of either kind shows up in
    // the comparison.
    const QStringList before = QDir(home_.path()).entryList(QDir::Files | QDir::Hidden);
    {
        // Below the calendar's size.
        const wagenuhr::test::FileSizeLimit limit(100);
        // The menu is watched only inside the block that holds the size limit, so the export runs
        // while it applies.
        WhenShown<QMenu> menus(Choose(QStringLiteral("Als &Kalender exportieren …")));
        RightClick(form, CellCentre(form, 0));
        QTRY_COMPARE(s.rig.boxes.Seen().size(), 1);
    }
    QCOMPARE(dialogs.count, 1);
    // The error names the target path and ends with the system's reason.
    QCOMPARE(s.rig.boxes.SeenTexts(),
             QStringList{QStringLiteral("Datei \"%1\" kann nicht erstellt werden. File too large.").arg(target)});
    // The failure is shown with a critical icon, unlike the plain notice after a successful
    // export.
    QCOMPARE(s.rig.boxes.Seen().front().icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(target));
    // No temporary file is left behind.
    QCOMPARE(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden), before);
}

QTEST_MAIN(PopupTest)
#include "popup_test.moc"
