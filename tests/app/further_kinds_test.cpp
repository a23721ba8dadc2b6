// The further kinds of deadline in the window: added and removed from the
// grid's context menu, entered in the entry panel, moved on when done, and a
// register of three columns as it was.
#include "form_rig.h"
#include "menu_rig.h"

#include "app/ansi_line_edit.h"
#include "app/ansi_text.h"
#include "app/focus_button.h"
#include "app/vehicle_grid.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using wagenuhr::TForm1;

namespace {

// Nothing is due in January 2013. The header's bytes are Windows-1252.
const QByteArray Header("Kennzeichen,Fahrzeug,T\xDCV/HU");
// The first line counts the rows with the header (two vehicles give 3) and the second counts the
// columns; after a vehicle is added the same register starts "4\r\n5\r\n", and kindRemoved reads
// the second line back as the grid's column count.
const QByteArray TwoVehicles("3\r\n3\r\n" + Header + "\r\nA-1,Erster,2027/03\r\nB-2,Zweiter,2028/11\r\n");
// The same with the safety check and the accident-prevention check, the
// first vehicle with a safety check and no accident-prevention check, the
// second with both.
const QByteArray WithSpAndUvv("3\r\n5\r\n" + Header + ",\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n"
                              "A-1,Erster,2027/03,2026/12,\" \"\r\nB-2,Zweiter,2028/11,2027/02,2027/08\r\n");

// A register of two vehicles with `kinds` kinds of the user's own, "K1" to
// "Kn", the first vehicle with a due month in each.
QByteArray WithOwnKinds(int kinds)
{
    // The three fixed columns come first; each kind adds one quoted header field and one cell.
    QByteArray header = Header;
    QByteArray row = "A-1,Erster,2027/03";
    for (int i = 1; i <= kinds; ++i) {
        header += ",\"K" + QByteArray::number(i) + " (12 Monate)\"";
        row += ",2027/05";
    }
    // For kinds = 2 the header gains ,"K1 (12 Monate)","K2 (12 Monate)", the row gains ",2027/05"
    // twice, and the column line becomes 5. The row line stays "2": the header and the single
    // vehicle row written here.
    return "2\r\n" + QByteArray::number(3 + kinds) + "\r\n" + header + "\r\n" + row + "\r\n";
}

// Acts on the dialog of the kinds (a modal dialog that is no box) with the
// first of `steps`, and with the next each time a box over it has come and
// gone.
class DialogSteps : public QObject {
public:
    using Step = std::function<void(QDialog&)>;
    // The steps run from a 5 ms poll of the active modal widget rather than from a signal, so that
    // they can act on dialogs the program opens inside its own event loops.
    explicit DialogSteps(QList<Step> steps) : steps_(std::move(steps))
    {
        // The filter is application-wide so that it also sees the Show event of every message box
        // the program creates, whatever its parent.
        qApp->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // QMessageBox is itself a QDialog, so boxes must be skipped here; they are answered by
            // the rig's BoxAnswerer instead.
            if (!dialog || qobject_cast<QMessageBox*>(dialog))
                return;
            // Key clicks go to the active window, so the poll first activates the dialog and acts
            // on a later tick.
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                return;
            }
            // acted_ keeps a step from running twice on one showing of the dialog. Once every step
            // is taken, the poll does nothing further.
            if (acted_ || taken >= steps_.size())
                return;
            acted_ = true;
            // The post-increment is done before the step runs, so taken already counts a step that
            // blocks in a box's event loop, for example after a refused Return.
            steps_[taken++](*dialog);
        });
        timer_.start(5);
    }
    // Public so that the tests can wait on it with QTRY_COMPARE.
    qsizetype taken = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A box shown over the dialog re-arms the poll, and the next step runs once the box has
        // gone and the dialog is active again. Returning false lets every event through unchanged.
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            acted_ = false;
        return false;
    }

private:
    QList<Step> steps_;
    QTimer timer_;
    bool acted_ = false;
};

QComboBox* KindBox(QDialog& dialog)
{
    // Returns null where the dialog has no child of that name; the callers dereference the result
    // without a check.
    return dialog.findChild<QComboBox*>(QStringLiteral("Kind"));
}

QStringList ItemsOf(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// The user's own kind: the last entry of the list, then its name and
// interval typed, and Return.
DialogSteps::Step OwnKind(const QString& name, int months)
{
    // End selects the last entry, the own kind. The Alt chords are the keys a user would press for
    // the name and interval fields, while the typed text is sent to the fields themselves.
    return [name, months](QDialog& dialog) {
        QComboBox* box = KindBox(dialog);
        QTest::keyClick(box, Qt::Key_End);
        auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("KindName"));
        auto* monthsField = dialog.findChild<QSpinBox*>(QStringLiteral("KindMonths"));
        QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
        QTest::keyClicks(nameField, name);
        QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);
        // Ctrl+A selects the spin box's current value, so the typed number replaces it instead of
        // being appended to it.
        QTest::keyClick(monthsField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(monthsField, QString::number(months));
        // Return submits the dialog; with a refused name a box comes up and the dialog stays open.
        QTest::keyClick(monthsField, Qt::Key_Return);
    };
}

// The entries of the menu "F&risten", and the one with `text` chosen where
// it is there and enabled (the menu is closed otherwise).
struct KindsMenu {
    // The same handler sees two menus in turn: first the grid's own menu, then the submenu named
    // PopupFristen.
    explicit KindsMenu(const QString& text)
        : menus([this, text](QMenu& menu) {
              if (menu.objectName() != QStringLiteral("PopupFristen")) {
                  topTexts = TextsOf(menu);
                  // The submenu's own letter opens it.
                  QTest::keyClick(&menu, Qt::Key_R);
                  return;
              }
              for (QAction* action : menu.actions())
                  enabled.insert(action->text(), action->isEnabled());
              // value() gives false for a text the menu lacks, so an empty or absent text only
              // records the entries and closes the menus.
              if (enabled.value(text)) {
                  Choose(text)(menu);
                  return;
              }
              // The grid's menu closes with it.
              menu.close();
              // Closing the submenu alone would leave the grid's menu open over the window.
              if (auto* top = qobject_cast<QMenu*>(menu.parentWidget()))
                  top->close();
          })
    {
    }
    QStringList topTexts;
    QHash<QString, bool> enabled;
    // count tells how many menus have been shown so far.
    WhenShown<QMenu> menus;
};

// Opens the grid's menu on the first vehicle, and in it "F&risten".
void OpenKindsMenu(TForm1& form, KindsMenu& kinds)
{
    RightClick(form, CellCentre(form, 0));
    // Two menus, the grid's and "F&risten", must have appeared before the test goes on.
    QTRY_COMPARE(kinds.menus.count, 2);
}

// The cell of the grid in table column `col` of `modelRow`, scrolled into
// view.
QPoint CellOf(TForm1& form, int col, int modelRow)
{
    const QModelIndex index = form.StringGrid1->model()->index(modelRow, col);
    // Without the scroll, a column beyond the viewport would give a point outside the visible
    // grid, and the click would miss the cell.
    form.StringGrid1->scrollTo(index);
    return form.StringGrid1->visualRect(index).center();
}

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // An empty name where the widget has no accessible interface.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The window on WithSpAndUvv with the entry panel open on the first vehicle.
struct EntryOpen {
    // The members are built before this body runs, so uvv already refers to the panel's second
    // row; the panels exist at once because the rig makes them.
    EntryOpen() { QTest::mouseClick(form.BitBtn2, Qt::LeftButton); }
    StartedForm s{WithSpAndUvv};
    // s is declared first and so is built first; form and uvv depend on it.
    TForm1& form = *s.form;
    // at() throws unless there are at least two kinds; WithSpAndUvv has exactly two, and UVV is
    // the second.
    const wagenuhr::KindFields& uvv = form.Panels().kindFields.at(1);
};

QWidget* Focused()
{
    return QApplication::focusWidget();
}

}  // namespace

// Each private slot is a test; a slot named with _data supplies the rows its namesake runs once
// for.
class FurtherKindsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void usualAndOwnKindAdded();
    void refusedName_data();
    void refusedName();
    void entriesFollowTheNumberOfKinds_data();
    void entriesFollowTheNumberOfKinds();
    void kindRemoved_data();
    void kindRemoved();
    void entryPanelRoundTrip();
    void kindMonthLeftAsTheTuevMonth_data();
    void kindMonthLeftAsTheTuevMonth();
    void faultyKindFieldsAreRefused_data();
    void faultyKindFieldsAreRefused();
    void kindDoneMovesItOn_data();
    void kindDoneMovesItOn();
    void kindAddedAndRemovedLeavesTheRegisterAsItWas();
    void everyKindInSight_data();
    void everyKindInSight();

private:
    // Lives for the whole run, so HOME stays valid until the last test.
    QTemporaryDir home_;
};

void FurtherKindsTest::initTestCase()
{
    QVERIFY(home_.isValid());
    // Anything the program keeps under the user's home goes to this temporary directory instead.
    qputenv("HOME", home_.path().toLocal8Bit());
}

void FurtherKindsTest::usualAndOwnKindAdded()
{
    StartedForm s(TwoVehicles);
    TForm1& form = *s.form;
    QStringList offered;
    {
        // Return takes the first kind offered.
        DialogSteps steps({[&](QDialog& dialog) {
            offered = ItemsOf(*KindBox(dialog));
            QTest::keyClick(KindBox(dialog), Qt::Key_Return);
        }});
        KindsMenu kinds(QStringLiteral("&Frist hinzufügen …"));
        OpenKindsMenu(form, kinds);
        QTRY_COMPARE(steps.taken, 1);
        // The test waits for the dialog to close before leaving the scope, so the register has
        // been written when it is read.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(offered, (QStringList{QStringLiteral("SP (alle 6 Monate)"), QStringLiteral("UVV (alle 12 Monate)"),
                                   QStringLiteral("Tacho (alle 24 Monate)"), QStringLiteral("Feuerlöscher (alle 24 Monate)"),
                                   QStringLiteral("Eigene Frist …")}));
    // Adding a kind raises the column line from 3 to 4 and gives every vehicle a blank cell; the
    // row line stays 3.
    QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n4\r\n" + Header + ",\"SP (6 Monate)\"\r\n"
                                          "A-1,Erster,2027/03,\" \"\r\nB-2,Zweiter,2028/11,\" \"\r\n"));
    QCOMPARE(form.StringGrid1->model()->columnCount(), 4);

    {
        DialogSteps steps({[&](QDialog& dialog) {
                               offered = ItemsOf(*KindBox(dialog));
                               OwnKind(QStringLiteral("Leasing"), 3)(dialog);
                           }});
        KindsMenu kinds(QStringLiteral("&Frist hinzufügen …"));
        OpenKindsMenu(form, kinds);
        QTRY_COMPARE(steps.taken, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    // The kind of the register is offered no more.
    QCOMPARE(offered.first(), QStringLiteral("UVV (alle 12 Monate)"));
    QCOMPARE(offered.size(), 4);
    QCOMPARE(s.rig.ReadData(), QByteArray("3\r\n5\r\n" + Header + ",\"SP (6 Monate)\",\"Leasing (3 Monate)\"\r\n"
                                          "A-1,Erster,2027/03,\" \",\" \"\r\nB-2,Zweiter,2028/11,\" \",\" \"\r\n"));
    QCOMPARE(form.StringGrid1->model()->columnCount(), 5);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
}

void FurtherKindsTest::refusedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // empty: the kind is added
    // Names are trimmed before they are checked, so blanks alone count as empty and " sp " is
    // reported as "sp".
    QTest::newRow("empty") << QString() << QStringLiteral("Bitte einen Namen für die Frist angeben!");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Bitte einen Namen für die Frist angeben!");
    // The check against existing kinds ignores case, and the fixed TÜV/HU column counts as a kind
    // too.
    QTest::newRow("taken, other case") << QStringLiteral(" sp ") << QStringLiteral("Die Frist „sp“ gibt es schon.");
    QTest::newRow("the TÜV/HU") << QStringLiteral("TÜV/HU") << QStringLiteral("Die Frist „TÜV/HU“ gibt es schon.");
    // 31 characters is refused and 30 is accepted, so the limit is inclusive at 30.
    QTest::newRow("31 characters") << QString(31, u'L')
                                   << QStringLiteral("Der Name ist zu lang (höchstens 30 Zeichen).");
    QTest::newRow("30 characters") << QString(30, u'L') << QString();
}

void FurtherKindsTest::refusedName()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // One vehicle with SP, so the grid has four columns before and after a refusal.
    const QByteArray data("2\r\n4\r\n" + Header + ",\"SP (6 Monate)\"\r\nA-1,Erster,2027/03,2027/01\r\n");
    StartedForm s(data);
    TForm1& form = *s.form;
    bool stillOpen = false;
    bool nameFocused = false;
    // OK is queued only where a box is expected, so any other box shows up in Unexpected().
    if (!message.isEmpty())
        s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    {
        // The second step runs only after the refusal box has come and gone; an accepted name
        // closes the dialog after the first, so taken stays 1.
        DialogSteps steps({OwnKind(name, 12), [&](QDialog& dialog) {
                               stillOpen = dialog.isVisible();
                               // A refusal keeps the dialog open with the focus back on the name
                               // field; Escape then cancels it.
                               nameFocused = Focused() == dialog.findChild<QLineEdit*>(QStringLiteral("KindName"));
                               QTest::keyClick(&dialog, Qt::Key_Escape);
                           }});
        KindsMenu kinds(QStringLiteral("&Frist hinzufügen …"));
        OpenKindsMenu(form, kinds);
        QTRY_COMPARE(steps.taken, message.isEmpty() ? 1 : 2);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
    if (message.isEmpty()) {
        QCOMPARE(s.rig.boxes.Seen().size(), 0);
        // The saved header names the kind with its 30 characters and the 12 months typed.
        QVERIFY(s.rig.ReadData().contains(",\"" + QByteArray(30, 'L') + " (12 Monate)\"\r\n"));
        return;
    }
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{message});
    QVERIFY(stillOpen);
    QVERIFY(nameFocused);
    QCOMPARE(s.rig.ReadData(), data);
    QCOMPARE(form.StringGrid1->model()->columnCount(), 4);
}

void FurtherKindsTest::entriesFollowTheNumberOfKinds_data()
{
    // add and remove tell whether each command of "F&risten" is enabled for that many kinds.
    QTest::addColumn<int>("kinds");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("remove");
    QTest::newRow("none") << 0 << true << false;
    QTest::newRow("one") << 1 << true << true;
    QTest::newRow("eleven") << 11 << true << true;
    QTest::newRow("twelve, the most") << 12 << false << true;
    // A file may bring more; the window deals with the first twelve.
    QTest::newRow("thirteen from a file") << 13 << false << true;
}

void FurtherKindsTest::entriesFollowTheNumberOfKinds()
{
    QFETCH(int, kinds);
    QFETCH(bool, add);
    QFETCH(bool, remove);
    StartedForm s(WithOwnKinds(kinds));
    // An empty text chooses nothing, so the menus are only read and then closed.
    KindsMenu menu(QString{});
    OpenKindsMenu(*s.form, menu);
    // The default is the opposite of the expected value, so a missing entry fails the check
    // instead of passing it.
    QCOMPARE(menu.enabled.value(QStringLiteral("&Frist hinzufügen …"), !add), add);
    QCOMPARE(menu.enabled.value(QStringLiteral("Frist ent&fernen …"), !remove), remove);
    // The entry panel holds at most twelve kinds, whatever the file brings.
    QCOMPARE(s.form->Panels().kindFields.size(), static_cast<std::size_t>(std::min(kinds, 12)));
    // "… erledigt" on the last kind's dated cell: only for a kind the panel
    // holds, for the panel is where it is done.
    if (kinds > 0) {
        // The kinds start at table column 3, after the three fixed ones: with 4 kinds the last is
        // column 6.
        const int last = 3 + kinds - 1;
        QStringList texts;
        // Only the grid's menu, recognised by its TÜV/HU entry, is recorded; every menu is closed
        // with Escape.
        WhenShown<QMenu> menus([&](QMenu& shown) {
            if (TextsOf(shown).contains(QStringLiteral("&HU erledigt …")))
                texts = TextsOf(shown);
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        s.form->StringGrid1->scrollTo(s.form->StringGrid1->model()->index(0, last));
        // Shift+F10 opens the context menu for the current cell, so the current index must be set
        // first.
        s.form->StringGrid1->setCurrentIndex(s.form->StringGrid1->model()->index(0, last));
        QTest::keyClick(s.form->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(!texts.isEmpty());
        const QString done = QStringLiteral("K%1 &erledigt …").arg(kinds);
        // With 13 kinds the thirteenth column has no panel row, so "K13 &erledigt …" is missing.
        QCOMPARE(texts.contains(done), kinds <= 12);
    }
    // With all twelve, no dialog opens, even where the command is reached.
    if (!add) {
        DialogSteps steps({[](QDialog& dialog) { dialog.reject(); }});
        // The slot is called directly, getting past the disabled entry; the wait gives a dialog
        // time to appear, and none may.
        s.form->PopupFristHinzufuegenClick(s.form->PopupFristHinzufuegen);
        QTest::qWait(50);
        QCOMPARE(steps.taken, 0);
        QCOMPARE(s.rig.ReadData(), WithOwnKinds(kinds));
    }
}

void FurtherKindsTest::kindRemoved_data()
{
    // 0 picks the first kind with Home; any other value picks the last with End.
    QTest::addColumn<int>("choice");     // the kind in the dialog's list
    // "\x1b" stands for answering the box with Escape, not clicking a button.
    QTest::addColumn<QString>("answer");  // to the question; empty where none comes
    QTest::addColumn<QByteArray>("saved");
    const QByteArray noUvv("3\r\n4\r\n" + Header + ",\"SP (6 Monate)\"\r\nA-1,Erster,2027/03,2026/12\r\n"
                           "B-2,Zweiter,2028/11,2027/02\r\n");
    const QByteArray noSp("3\r\n4\r\n" + Header + ",\"UVV (12 Monate)\"\r\nA-1,Erster,2027/03,\" \"\r\n"
                          "B-2,Zweiter,2028/11,2027/08\r\n");
    QTest::newRow("with dates, Ja") << 0 << QStringLiteral("&Ja") << noSp;
    QTest::newRow("with dates, Nein") << 0 << QStringLiteral("&Nein") << WithSpAndUvv;
    // Escape on the question keeps the kind, just as "&Nein" does.
    QTest::newRow("with dates, Escape") << 1 << QString(u'\x1b') << WithSpAndUvv;
    QTest::newRow("without dates") << 1 << QString() << noUvv;
    // A cell that is empty, not a blank, holds no date either.
    QTest::newRow("empty cells") << -1 << QString() << noUvv;
}

void FurtherKindsTest::kindRemoved()
{
    QFETCH(int, choice);
    QFETCH(QString, answer);
    QFETCH(QByteArray, saved);
    QByteArray data = WithSpAndUvv;
    // Without a question, the register's UVV column holds only blanks for choice 1, or empty cells
    // for -1.
    if (answer.isEmpty())
        data = choice == 1 ? QByteArray("3\r\n5\r\n" + Header + ",\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n"
                                        "A-1,Erster,2027/03,2026/12,\" \"\r\nB-2,Zweiter,2028/11,2027/02,\" \"\r\n")
                           : QByteArray("3\r\n5\r\n" + Header + ",\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n"
                                        "A-1,Erster,2027/03,2026/12,\r\nB-2,Zweiter,2028/11,2027/02,\r\n");
    StartedForm s(data);
    TForm1& form = *s.form;
    QStringList listed;
    // Escape is sent as a key; any other non-empty answer is clicked as a button by its text.
    if (answer == QString(u'\x1b'))
        s.rig.boxes.Then(BoxAnswerer::Key(Qt::Key_Escape));
    else if (!answer.isEmpty())
        s.rig.boxes.Then(BoxAnswerer::Click(answer));
    {
        DialogSteps steps({[&](QDialog& dialog) {
            QComboBox* box = KindBox(dialog);
            listed = ItemsOf(*box);
            // Home selects SP and End selects UVV; Return then confirms the dialog.
            QTest::keyClick(box, choice == 0 ? Qt::Key_Home : Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Return);
        }});
        KindsMenu kinds(QStringLiteral("Frist ent&fernen …"));
        OpenKindsMenu(form, kinds);
        QTRY_COMPARE(steps.taken, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(listed, (QStringList{QStringLiteral("SP (alle 6 Monate)"), QStringLiteral("UVV (alle 12 Monate)")}));
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
    if (answer.isEmpty()) {
        QCOMPARE(s.rig.boxes.Seen().size(), 0);
    } else {
        QCOMPARE(s.rig.boxes.Seen().size(), 1);
        const SeenBox& box = s.rig.boxes.Seen().front();
        // The question names the kind that still holds dates.
        QCOMPARE(box.text, QStringLiteral("Die Frist „%1“ enthält noch Termine. Wirklich entfernen?")
                               .arg(choice == 0 ? QStringLiteral("SP") : QStringLiteral("UVV")));
        QCOMPARE(box.title, QStringLiteral("!! A C H T U N G !!"));
        // "&Nein" is the default, so a bare Return keeps the kind.
        QCOMPARE(box.defaultButton, QStringLiteral("&Nein"));
    }
    QCOMPARE(s.rig.ReadData(), saved);
    // The second line of the saved register gives the column count: "4" after a removal, "5" where
    // nothing was removed.
    QCOMPARE(form.StringGrid1->model()->columnCount(), saved.split('\n').at(1).trimmed().toInt());
    // The entry panel has a row for each kind left.
    QCOMPARE(form.Panels().kindFields.size(), static_cast<std::size_t>(form.StringGrid1->model()->columnCount() - 3));
}

void FurtherKindsTest::entryPanelRoundTrip()
{
    StartedForm s(WithSpAndUvv);
    TForm1& form = *s.form;
    const TForm1::PanelControls& p = form.Panels();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QVERIFY(p.Panel1->isVisible());
    QCOMPARE(p.kindFields.size(), std::size_t{2});
    const wagenuhr::KindFields& sp = p.kindFields[0];
    const wagenuhr::KindFields& uvv = p.kindFields[1];
    // Each field is named for its kind, as the TÜV/HU's are for theirs, and
    // its label leads to it.
    QCOMPARE(AccessibleName(p.Edit_Monat), QStringLiteral("Fälligkeit Monat"));
    QCOMPARE(AccessibleName(sp.Edit_Monat), QStringLiteral("SP Monat"));
    QCOMPARE(AccessibleName(sp.Edit_Jahr), QStringLiteral("SP Jahr"));
    QCOMPARE(AccessibleName(uvv.Edit_Monat), QStringLiteral("UVV Monat"));
    QCOMPARE(AccessibleName(uvv.Edit_Jahr), QStringLiteral("UVV Jahr"));
    QCOMPARE(sp.label->text(), QStringLiteral("SP:"));
    // The label's buddy lets its mnemonic move the focus to the month field; the slash leads in
    // the same way to the year field.
    QCOMPARE(sp.label->buddy(), sp.Edit_Monat);
    QCOMPARE(uvv.slash->buddy(), uvv.Edit_Jahr);
    // The first vehicle's safety check, and no accident-prevention check.
    QCOMPARE(sp.Edit_Monat->text(), QStringLiteral("12"));
    QCOMPARE(sp.Edit_Jahr->text(), QStringLiteral("2026"));
    QCOMPARE(uvv.Edit_Monat->text(), QString());
    QCOMPARE(uvv.Edit_Jahr->text(), QString());
    // Every row on the panel, the buttons below the last, the panel in the
    // window.
    QVERIFY(p.BitBtn4->y() > uvv.Edit_Jahr->geometry().bottom());
    QVERIFY(uvv.Edit_Jahr->geometry().bottom() > sp.Edit_Jahr->geometry().bottom());
    QVERIFY(p.Panel1->rect().contains(p.BitBtn5->geometry()));
    QVERIFY(form.rect().contains(p.Panel1->geometry()));

    // The tab order runs through the kinds' rows in order.
    p.Edit_Jahr->setFocus(Qt::TabFocusReason);
    QList<QWidget*> order;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        order << Focused();
    }
    QCOMPARE(order, (QList<QWidget*>{sp.Edit_Monat, sp.Edit_Jahr, uvv.Edit_Monat, uvv.Edit_Jahr, p.BitBtn4}));

    uvv.Edit_Monat->setFocus(Qt::TabFocusReason);
    // Typing "5" and leaving the field pads it to "05".
    QTest::keyClicks(Focused(), QStringLiteral("5"));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    QCOMPARE(uvv.Edit_Monat->text(), QStringLiteral("05"));
    // The Tab has moved the focus to the UVV year field, so the typed year goes there; Alt+S then
    // saves and hides the panel.
    QTest::keyClicks(Focused(), QStringLiteral("2027"));
    QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    QVERIFY(!p.Panel1->isVisible());
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    // Only the first vehicle's UVV cell changes, from a blank to 2027/05.
    QVERIFY2(s.rig.ReadData().contains("\r\nA-1,Erster,2027/03,2026/12,2027/05\r\n"), s.rig.ReadData().constData());

    // "&Anlegen" empties every field; a kind left empty does not apply.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    for (const wagenuhr::KindFields& fields : p.kindFields) {
        QCOMPARE(fields.Edit_Monat->text(), QString());
        QCOMPARE(fields.Edit_Jahr->text(), QString());
    }
    QTest::keyClicks(p.Edit_Kennzeichen, QStringLiteral("C-3"));
    QTest::keyClicks(p.Edit_Fahrzeug, QStringLiteral("Dritter"));
    QTest::keyClicks(p.Edit_Monat, QStringLiteral("01"));
    QTest::keyClicks(p.Edit_Jahr, QStringLiteral("2029"));
    QTest::keyClicks(sp.Edit_Monat, QStringLiteral("07"));
    QTest::keyClicks(sp.Edit_Jahr, QStringLiteral("2027"));
    QTest::keyClick(Focused(), Qt::Key_S, Qt::AltModifier);
    QVERIFY(!p.Panel1->isVisible());
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    // The new vehicle raises the row line from 3 to 4, while the column line stays 5.
    QVERIFY2(s.rig.ReadData().startsWith("4\r\n5\r\n"), s.rig.ReadData().constData());
    // The UVV left empty is saved as a quoted blank, just like a kind with no date.
    QVERIFY2(s.rig.ReadData().contains("\r\nC-3,Dritter,2029/01,2027/07,\" \"\r\n"), s.rig.ReadData().constData());
}

void FurtherKindsTest::kindMonthLeftAsTheTuevMonth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // once the field is left
    QTest::addColumn<QString>("error");  // the box that comes up, if any
    QTest::newRow("5") << "5" << "05" << QString();
    // A typed month is normalised to two digits: "5" becomes "05" and "012" becomes "12".
    QTest::newRow("012") << "012" << "12" << QString();
    // A month that is not a number brings a critical box and stays in the field as typed.
    QTest::newRow("x") << "x" << "x" << QStringLiteral("'x' ist kein gültiger Integerwert.");
    // Unlike the TÜV/HU's, a kind's month may stay empty.
    QTest::newRow("empty") << "" << "" << QString();
}

void FurtherKindsTest::kindMonthLeftAsTheTuevMonth()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    EntryOpen e;
    auto& [s, form, uvv] = e;
    QTest::mouseClick(uvv.Edit_Monat, Qt::LeftButton);
    QTest::keyClicks(uvv.Edit_Monat, typed);
    // The box comes up as the field is left, so its answer must be queued before the Tab.
    if (!error.isEmpty())
        s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    if (!error.isEmpty()) {
        QTRY_COMPARE(s.rig.boxes.SeenTexts(), QStringList{error});
        QCOMPARE(s.rig.boxes.Seen().front().icon, QMessageBox::Critical);
    }
    // The short wait lets a late second box arrive and be counted.
    QTest::qWait(20);
    QCOMPARE(s.rig.boxes.Seen().size(), error.isEmpty() ? 0 : 1);
    QCOMPARE(uvv.Edit_Monat->text(), shown);
    // Leaving a field checks it but does not save anything.
    QCOMPARE(s.rig.ReadData(), WithSpAndUvv);
}

void FurtherKindsTest::faultyKindFieldsAreRefused_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("focused");  // the field at fault, by its name
    // Month and year must both be given or both be left empty; the focus goes to the field that is
    // missing or wrong.
    QTest::newRow("month only") << "05" << "" << "UVV Jahr";
    QTest::newRow("year only") << "" << "2027" << "UVV Monat";
    QTest::newRow("month 13") << "13" << "2027" << "UVV Monat";
    QTest::newRow("month 00") << "00" << "2027" << "UVV Monat";
    QTest::newRow("two-digit year") << "05" << "27" << "UVV Jahr";
    QTest::newRow("year with a letter") << "05" << "2O27" << "UVV Jahr";
}

void FurtherKindsTest::faultyKindFieldsAreRefused()
{
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, focused);
    EntryOpen e;
    auto& [s, form, uvv] = e;
    QTest::keyClicks(uvv.Edit_Monat, month);
    QTest::keyClicks(uvv.Edit_Jahr, year);
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    // Saving checks the kind's fields, shows a single message for every fault, and keeps the panel
    // open.
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    QTRY_COMPARE(s.rig.boxes.SeenTexts(),
                 QStringList{QStringLiteral("Bitte einen Monat von 01 bis 12 und ein vierstelliges Jahr angeben!")});
    QCOMPARE(AccessibleName(form.focusWidget()), focused);
    QVERIFY(form.Panels().Panel1->isVisible());
    QCOMPARE(s.rig.ReadData(), WithSpAndUvv);
    // RowText counts the header as row 0, so row 1 is the first vehicle, unchanged; its empty UVV
    // cell still shows as a blank.
    QCOMPARE(RowText(form, 1), QStringLiteral("A-1|Erster|2027/03|2026/12| "));
}

void FurtherKindsTest::kindDoneMovesItOn_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("byKey");  // Shift+F10 on the current cell, else a right click
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("month");  // proposed; empty where the entry is disabled
    QTest::addColumn<QString>("year");
    // The proposal is the cell's month plus the kind's interval: 2026/12 plus 6 months gives
    // 2027/06.
    QTest::newRow("SP, 6 months") << WithSpAndUvv << 3 << false << "SP &erledigt …" << "06" << "2027";
    QTest::newRow("SP by key") << WithSpAndUvv << 3 << true << "SP &erledigt …" << "06" << "2027";
    // With an interval of 1 month, 2026/12 moves on to 2027/01, across the year.
    QTest::newRow("own kind, 1 month")
        << QByteArray("2\r\n4\r\n" + Header + ",\"Leasing (1 Monat)\"\r\nA-1,Erster,2027/03,2026/12\r\n") << 3 << false
        << "Leasing &erledigt …" << "01" << "2027";
    // A blank cell, or one with month 13, gives no date to move on from, so the entry is disabled.
    QTest::newRow("blank cell") << WithSpAndUvv << 4 << false << "UVV &erledigt …" << QString() << QString();
    QTest::newRow("unreadable cell")
        << QByteArray("2\r\n4\r\n" + Header + ",\"SP (6 Monate)\"\r\nA-1,Erster,2027/03,2026/13\r\n") << 3 << false
        << "SP &erledigt …" << QString() << QString();
}

void FurtherKindsTest::kindDoneMovesItOn()
{
    QFETCH(QByteArray, data);
    QFETCH(int, col);
    QFETCH(bool, byKey);
    QFETCH(QString, entry);
    QFETCH(QString, month);
    QFETCH(QString, year);
    StartedForm s(data);
    TForm1& form = *s.form;
    QStringList texts;
    bool enabled = false;
    {
        // The handler records whether the entry is enabled, chooses it if it is, and otherwise
        // closes the menu.
        WhenShown<QMenu> menus([&](QMenu& menu) {
            texts = TextsOf(menu);
            for (const QAction* action : menu.actions())
                enabled = enabled || (action->text() == entry && action->isEnabled());
            if (enabled)
                Choose(entry)(menu);
            else
                QTest::keyClick(&menu, Qt::Key_Escape);
        });
        // CellOf scrolls the column into view for both ways of opening the menu; the point is used
        // only for the right click.
        const QPoint at = CellOf(form, col, 0);
        if (byKey) {
            form.StringGrid1->setCurrentIndex(form.StringGrid1->model()->index(0, col));
            QTest::keyClick(form.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        } else {
            RightClick(form, at);
        }
        // Only the grid's menu appears; the entry sits directly in it, not in a submenu.
        QTRY_COMPARE(menus.count, 1);
    }
    // Beside the TÜV/HU's.
    QCOMPARE(texts.indexOf(entry), texts.indexOf(QStringLiteral("&HU erledigt …")) + 1);
    QCOMPARE(enabled, !month.isEmpty());
    if (month.isEmpty()) {
        QTest::qWait(20);
        QVERIFY(!form.Panels().Panel1->isVisible());
        return;
    }
    QTRY_VERIFY(form.Panels().Panel1->isVisible());
    // The table column maps to the panel's kind rows: column 3 is kind 0.
    const wagenuhr::KindFields& fields = form.Panels().kindFields[static_cast<std::size_t>(col - 3)];
    QCOMPARE(fields.Edit_Monat->text(), month);
    QCOMPARE(fields.Edit_Jahr->text(), year);
    // The focus lands on the year field, the part most likely to need a change.
    QCOMPARE(form.focusWidget(), fields.Edit_Jahr);
    // Nothing changed before "&Speichern".
    QCOMPARE(s.rig.ReadData(), data);
    // The panel's save button is clicked only once the window is active again.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    // Cells counts the header as row 0, unlike the model, so row 1 is the first vehicle; FromAnsi
    // converts the cell's text for the comparison.
    QCOMPARE(wagenuhr::FromAnsi(form.StringGrid1->Cells(col, 1)), year + u'/' + month);
    // The saved register holds the new month, for example ",2027/06".
    QVERIFY(s.rig.ReadData().contains(("," + year + u'/' + month).toLatin1()));
    // The TÜV/HU stays as it was.
    QCOMPARE(wagenuhr::FromAnsi(form.StringGrid1->Cells(2, 1)), QStringLiteral("2027/03"));
}

// The sizes and positions taken here must all return once the kind is added and removed again.
void FurtherKindsTest::kindAddedAndRemovedLeavesTheRegisterAsItWas()
{
    StartedForm s(TwoVehicles);
    TForm1& form = *s.form;
    const TForm1::PanelControls& p = form.Panels();
    const QSize window = form.size();
    const QRect panel = p.Panel1->geometry();
    const QRect save = p.BitBtn4->geometry();
    const QRect cancel = p.BitBtn5->geometry();
    for (const QString& text : {QStringLiteral("&Frist hinzufügen …"), QStringLiteral("Frist ent&fernen …")}) {
        // Return takes the first entry: SP when adding, and the only kind listed when removing.
        DialogSteps steps({[](QDialog& dialog) { QTest::keyClick(KindBox(dialog), Qt::Key_Return); }});
        KindsMenu kinds(text);
        OpenKindsMenu(form, kinds);
        QTRY_COMPARE(steps.taken, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Only the add command's text starts with '&', so this branch runs in the first round
        // alone.
        if (text.startsWith(u'&')) {
            // The panel grew for the kind's row, and the window with it.
            QCOMPARE(p.kindFields.size(), std::size_t{1});
            QVERIFY(form.height() > window.height());
            QVERIFY(form.rect().contains(p.Panel1->geometry()));
            // The grid and the window widened for the kind's column.
            QVERIFY(form.width() > window.width());
            const QHeaderView* head = form.StringGrid1->horizontalHeader();
            // The new column 3 must end within the viewport, visible without scrolling.
            QVERIFY(head->sectionViewportPosition(3) + head->sectionSize(3) <= form.StringGrid1->viewport()->width());
        }
    }
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QCOMPARE(s.rig.ReadData(), TwoVehicles);
    QVERIFY(p.kindFields.empty());
    QCOMPARE(form.size(), window);
    QCOMPARE(p.Panel1->geometry(), panel);
    QCOMPARE(p.BitBtn4->geometry(), save);
    QCOMPARE(p.BitBtn5->geometry(), cancel);
    // findChildren also finds hidden widgets, so a count of four shows that the kind's two fields
    // were destroyed and not only hidden.
    QCOMPARE(p.Panel1->findChildren<QLineEdit*>().size(), 4);
    // The tab order is the TÜV/HU's again.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    p.Edit_Jahr->setFocus(Qt::TabFocusReason);
    // After the kind's rows are gone, Tab from the TÜV/HU year field leads straight to the save
    // button.
    QTest::keyClick(p.Edit_Jahr, Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), p.BitBtn4);
}

void FurtherKindsTest::everyKindInSight_data()
{
    QTest::addColumn<int>("kinds");
    QTest::newRow("one") << 1;
    QTest::newRow("four") << 4;
    QTest::newRow("twelve, as far as the screen allows") << 12;
}

void FurtherKindsTest::everyKindInSight()
{
    QFETCH(int, kinds);
    StartedForm s(WithOwnKinds(kinds));
    TForm1& form = *s.form;
    const QRect grid = form.StringGrid1->geometry();
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY(form.width() <= screen.width());
    const QHeaderView* head = form.StringGrid1->horizontalHeader();
    const int last = 3 + kinds - 1;
    // A rough fit test in pixels: 4 kinds need 680 to be at most the screen width less 40, while
    // 12 kinds need 1160. Only where this holds must the last column lie wholly in the viewport.
    const bool allFit = 440 + 60 * kinds <= screen.width() - 40;
    if (allFit)
        QVERIFY(head->sectionViewportPosition(last) + head->sectionSize(last) <= form.StringGrid1->viewport()->width());
    // The count keeps its place at the grid's right edge, the picture beside
    // it, and the panels lie over the whole grid.
    QCOMPARE(form.LabelAnzahl->geometry().right(), grid.right());
    // The picture keeps a fixed distance to the grid's right edge, whatever the width of the
    // window.
    QCOMPARE(form.Image1->geometry().right(), grid.right() - 108);  // as in the design
    const TForm1::PanelControls& p = form.Panels();
    // Both panels reach at least to the grid's right edge as the window widens, so they cover the
    // whole grid.
    QVERIFY(p.Panel1->geometry().right() >= grid.right());
    QVERIFY(p.Panel2->geometry().right() >= grid.right());
    QVERIFY(form.rect().contains(p.Panel1->geometry()));
}

// QTEST_MAIN creates the QApplication and runs every slot; the class is declared in this source,
// so its moc output is included below.
QTEST_MAIN(FurtherKindsTest)
#include "further_kinds_test.moc"
