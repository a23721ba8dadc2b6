// Start-up: the data file is found or created, loaded and sorted, and the
// reminder runs when the window is first shown.
#include "form_rig.h"

#include "app/focus_button.h"
#include "app/vehicle_grid.h"

#include "platform/syserror.h"
#include "register/register_folder.h"

#include "../support/scoped_env.h"
#include "../support/temp_dir.h"

#include <QHeaderView>
#include <QLabel>
#include <QTest>

using wagenuhr::TForm1;
using wagenuhr::YearMonth;

// Registers the answer type with Qt's meta-type system, which QTest::addColumn and QFETCH need for
// the "answer" columns of reminder_data and reminderNamesFurtherKinds_data.
Q_DECLARE_METATYPE(BoxAnswerer::Answer)

namespace {

// Counts the show events a widget receives.
class ShowCounter : public QObject {
public:
    // Stays 0 when a window that must not open never got even a brief show event.
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false lets every event go on to the widget, so the counter only watches.
        return false;
    }
};

// In 2015/11 the two vehicles of that month are due and X-1 (2014/03) is overdue; by 2016/01 all
// three are overdue. The reminder rows rely on these counts.
const QByteArray TwoDueIn201511(
    "4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
    "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
    "X-1,Bus,2014/03\r\n"
    "Y-2,Moped,2015/11\r\n");

// Each start runs with the window reading the register itself and with the
// register read ahead on a thread of its own, as the program does whenever
// it opens its window: the two must come to the same.
void ReadAheadOrNot()
{
    // Each test that uses these rows fetches "readAhead" and passes it on when it builds the
    // window, so every case runs once per way of reading.
    QTest::addColumn<bool>("readAhead");
    QTest::newRow("read by the window") << false;
    QTest::newRow("read ahead") << true;
}

}  // namespace

// QTEST_MAIN runs each private slot in turn; a slot ending in _data supplies the rows for the slot
// of the same name.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesTheDefaultFile_data();
    void firstStartCreatesTheDefaultFile();
    void vehiclesAreShownSortedAndTheFileKeepsItsOrder_data();
    void vehiclesAreShownSortedAndTheFileKeepsItsOrder();
    void reminder_data();
    void reminder();
    void reminderNamesFurtherKinds_data();
    void reminderNamesFurtherKinds();
    void autostartWithAnUnreadableDueDateShowsTheErrorAndOpens();
    void countFailureInTheFileSkipsSortAndCount_data();
    void countFailureInTheFileSkipsSortAndCount();
    void fileThatCannotBeCreated_data();
    void fileThatCannotBeCreated();
    void packagedFirstStartMakesTheFolderAndTheRegister_data();
    void packagedFirstStartMakesTheFolderAndTheRegister();
    void packagedFolderThatCannotBeMade_data();
    void packagedFolderThatCannotBeMade();
    void readAheadOfAnotherFileIsNotTaken();
    void readAheadForAnotherMonthIsNotTaken();
};

void StartupTest::firstStartCreatesTheDefaultFile_data()
{
    ReadAheadOrNot();
}

void StartupTest::firstStartCreatesTheDefaultFile()
{
    QFETCH(bool, readAhead);
    // No data file is written before the window is built, so the default register must come from
    // the window itself.
    FormRig rig;
    TForm1& form = rig.Create({2013, 1}, "", readAhead);
    QCOMPARE(rig.ReadData(), DefaultDataFile);
    QCOMPARE(wagenuhr::DataFile, rig.Dir() + "Fahrzeuge.dat");
    QCOMPARE(form.StringGrid1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("TÜV/HU"));
    QCOMPARE(RowText(form, 1), QStringLiteral("AB-CD 123|Auto Mustermann|2015/11"));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("1 Fahrzeug"));
    rig.Show();
    // The default vehicle is due in 2015/11, so a start in 2013/01 brings up no box.
    QCOMPARE(rig.boxes.Seen().size(), 0);
    QCOMPARE(form.StringGrid1->Row(), 1);
    QVERIFY(form.StringGrid1->hasFocus());
    // Grid row 1 is the first vehicle, while model row 0 is the same line: the grid counts the
    // header as row 0 and the model does not.
    QVERIFY(form.StringGrid1->selectionModel()->isRowSelected(0, {}));
}

void StartupTest::vehiclesAreShownSortedAndTheFileKeepsItsOrder_data()
{
    ReadAheadOrNot();
}

void StartupTest::vehiclesAreShownSortedAndTheFileKeepsItsOrder()
{
    QFETCH(bool, readAhead);
    // Due dates run 2015/03, 2014/11, 2014/02 from top to bottom, the reverse of the order the
    // grid must show.
    const QByteArray unsorted("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                              "A,Erster,2015/03\r\nB,Zweiter,2014/11\r\nC,Dritter,2014/02\r\n");
    FormRig rig;
    rig.WriteData(unsorted);
    TForm1& form = rig.Create({2013, 1}, "", readAhead);
    QCOMPARE(RowText(form, 1), QStringLiteral("C|Dritter|2014/02"));
    QCOMPARE(RowText(form, 2), QStringLiteral("B|Zweiter|2014/11"));
    QCOMPARE(RowText(form, 3), QStringLiteral("A|Erster|2015/03"));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("3 Fahrzeuge"));
    rig.Show();
    // Sorting changes only the grid; the file keeps its bytes even after the window is shown.
    QCOMPARE(rig.ReadData(), unsorted);
}

void StartupTest::reminder_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("argument");
    // A default-constructed Answer is null: no box is queued and none may come up.
    QTest::addColumn<BoxAnswerer::Answer>("answer");  // null: no box expected
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("windowOpens");
    QTest::addColumn<QString>("label");
    // A non-empty value is both the label's text and the sign that the label must be visible.
    QTest::addColumn<QString>("overdueLabel");  // "" while it is hidden

    const QString question = QStringLiteral("TÜV ist fällig, Anwendung öffnen?");
    const QString notice = QStringLiteral("TÜV ist fällig !");
    const QString oneOverdue = QStringLiteral("Die Hauptuntersuchung von 1 Fahrzeug ist überfällig. Wagenuhr öffnen?");
    const QString threeOverdue =
        QStringLiteral("Die Hauptuntersuchung von 3 Fahrzeugen ist überfällig. Wagenuhr öffnen?");
    const BoxAnswerer::Answer none;
    const BoxAnswerer::Answer ok = BoxAnswerer::Click(QStringLiteral("OK"));
    const BoxAnswerer::Answer yes = BoxAnswerer::Click(QStringLiteral("&Ja"));
    const BoxAnswerer::Answer no = BoxAnswerer::Click(QStringLiteral("&Nein"));
    // The default register, with one vehicle due in 2015/11.
    const QByteArray one = DefaultDataFile;

    QTest::newRow("normal, nothing due") << one << 2013 << 1 << "" << none << "" << true << "1 Fahrzeug" << "";
    // In 2015/12 the 2015/11 vehicle is overdue, not due: no box at a normal start, only the
    // overdue label.
    QTest::newRow("normal, overdue is not due")
        << one << 2015 << 12 << "" << none << "" << true << "1 Fahrzeug" << "1 überfällig";
    // 2016/11 has the due month but a later year, so it still counts as overdue, not due.
    QTest::newRow("normal, a year later is not due")
        << one << 2016 << 11 << "" << none << "" << true << "1 Fahrzeug" << "1 überfällig";
    QTest::newRow("normal, due") << one << 2015 << 11 << "" << ok << notice << true << "1 TÜV fällig!" << "";
    QTest::newRow("normal, two due, one overdue")
        << TwoDueIn201511 << 2015 << 11 << "" << ok << notice << true << "2 TÜV fällig!" << "1 überfällig";
    QTest::newRow("normal, three overdue")
        << TwoDueIn201511 << 2016 << 1 << "" << none << "" << true << "3 Fahrzeuge" << "3 überfällig";
    // "/auto" and "auto2" are not the login argument; the casings of "auto" used below (auto,
    // AUTO, Auto) are.
    QTest::newRow("/auto is normal") << one << 2015 << 11 << "/auto" << ok << notice << true << "1 TÜV fällig!" << "";
    QTest::newRow("auto2 is normal") << one << 2015 << 11 << "auto2" << ok << notice << true << "1 TÜV fällig!" << "";
    // At login with nothing due, no box comes up and the window stays closed.
    QTest::newRow("auto, nothing due") << one << 2013 << 1 << "auto" << none << "" << false << "1 Fahrzeug" << "";
    QTest::newRow("auto, due, Nein")
        << one << 2015 << 11 << "auto" << no << question << false << "1 TÜV fällig!" << "";
    QTest::newRow("auto, due, Ja") << one << 2015 << 11 << "auto" << yes << question << true << "1 TÜV fällig!" << "";
    // Return takes the default button, which is "&Nein", so the window stays closed.
    QTest::newRow("AUTO, due, Enter takes the default Nein")
        << one << 2015 << 11 << "AUTO" << BoxAnswerer::Key(Qt::Key_Return) << question << false << "1 TÜV fällig!"
        << "";
    // Where something is due this month, the question is the same whatever
    // is overdue besides.
    QTest::newRow("Auto, two due, one overdue, Alt+J")
        << TwoDueIn201511 << 2015 << 11 << "Auto" << BoxAnswerer::Key(Qt::Key_J, Qt::AltModifier) << question << true
        << "2 TÜV fällig!" << "1 überfällig";
    // With nothing due but something overdue, the login question names the overdue count instead.
    QTest::newRow("auto, one overdue, Nein")
        << one << 2015 << 12 << "auto" << no << oneOverdue << false << "1 Fahrzeug" << "1 überfällig";
    QTest::newRow("auto, three overdue, Ja")
        << TwoDueIn201511 << 2016 << 1 << "auto" << yes << threeOverdue << true << "3 Fahrzeuge" << "3 überfällig";
    QTest::newRow("auto, overdue, Enter takes the default Nein")
        << one << 2020 << 5 << "auto" << BoxAnswerer::Key(Qt::Key_Return) << oneOverdue << false << "1 Fahrzeug"
        << "1 überfällig";
}

void StartupTest::reminder()
{
    QFETCH(QByteArray, data);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, argument);
    QFETCH(BoxAnswerer::Answer, answer);
    QFETCH(QString, boxText);
    QFETCH(bool, windowOpens);
    QFETCH(QString, label);
    QFETCH(QString, overdueLabel);

    FormRig rig;
    rig.WriteData(data);
    // A box is queued only for rows that expect one; any other box shows up in Unexpected().
    if (answer)
        rig.boxes.Then(answer);
    TForm1& form = rig.Create(YearMonth{year, month}, argument.toStdString());
    // The filter goes on before Show so that any show event, however brief, is counted.
    ShowCounter counter;
    form.installEventFilter(&counter);
    rig.Show();

    QCOMPARE(rig.boxes.SeenTexts(), answer ? QStringList{boxText} : QStringList{});
    QCOMPARE(rig.boxes.Unexpected(), 0);
    QCOMPARE(form.isVisible(), windowOpens);
    QCOMPARE(form.LabelAnzahl->text(), label);
    // isVisibleTo(&form) judges the label against the form, so it holds even when the form itself
    // stays hidden after a "&Nein".
    QCOMPARE(form.LabelUeberfaellig->isVisibleTo(&form), !overdueLabel.isEmpty());
    if (!overdueLabel.isEmpty()) {
        QCOMPARE(form.LabelUeberfaellig->text(), overdueLabel);
        // Beside the count, whole, and clear of the grid.
        const QRect overdue = form.LabelUeberfaellig->geometry();
        // Right-aligned with the count label, below it, above the grid, at least as wide as its
        // size hint and clear of Image1.
        QCOMPARE(overdue.right(), form.LabelAnzahl->geometry().right());
        QVERIFY(overdue.top() > form.LabelAnzahl->geometry().top());
        QVERIFY(overdue.bottom() < form.StringGrid1->geometry().top());
        QVERIFY(overdue.width() >= form.LabelUeberfaellig->sizeHint().width());
        QVERIFY(!overdue.intersects(form.Image1->geometry()));
        // Neither panel, when it opens over the grid, covers any of it.
        if (windowOpens) {
            // Opens each panel in turn and checks that both bottom corners of the label still
            // belong to it; hiding both panels afterwards lets the next round start with neither
            // open.
            for (const bool info : {false, true}) {
                if (info)
                    form.Image1Click(form.Image1);
                else
                    form.BitBtn2Click(form.BitBtn2);
                QCOMPARE(form.childAt(overdue.bottomLeft()), form.LabelUeberfaellig);
                QCOMPARE(form.childAt(overdue.bottomRight()), form.LabelUeberfaellig);
                form.Panels().Panel1->hide();
                form.Panels().Panel2->hide();
            }
        }
    }
    if (answer) {
        const SeenBox& box = rig.boxes.Seen().front();
        // Checked for every expected box, notice and question alike.
        QVERIFY2(box.mainWindowVisible, "the box comes up over the window");
        if (boxText == QStringLiteral("TÜV ist fällig !")) {
            QCOMPARE(box.title, QStringLiteral("Wagenuhr"));
            QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            // The notice's centre may lie at most 2 pixels (Manhattan length) off the screen's
            // centre.
            QVERIFY2(box.offCentre.manhattanLength() <= 2, "the notice is centred on the screen");
        } else {
            QCOMPARE(box.title, QStringLiteral("!! TÜV Erinnerung !!"));
            QCOMPARE(box.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
            // Return answers "&Nein" because it is the default button, as the Return row above
            // shows.
            QCOMPARE(box.defaultButton, QStringLiteral("&Nein"));
            QCOMPARE(box.icon, QMessageBox::Question);
        }
    } else if (!windowOpens) {
        // A window that neither asked nor opened must not have been shown even for a moment.
        QCOMPARE(counter.shows, 0);
    }
}

// December 2026: two TÜV/HU and one SP due, one UVV overdue, a bad date
// besides.
const QByteArray KindsDueIn202612(
    "5\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n"
    "A-1,Pkw,2026/12,\" \",2027/06\r\n"
    "\"B-SP 1\",Lkw,2027/05,2026/12,\" \"\r\n"
    "C-2,Bus,2027/03,2027/01,2026/10\r\n"
    "D-3,Lkw,2026/12,Mai,\" \"\r\n");

// Only C-2, whose UVV of 2026/10 is overdue in 2026/12; its TÜV/HU and SP come later, so the count
// label stays "1 Fahrzeug".
const QByteArray UvvOverdueIn202612(
    "2\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n"
    "C-2,Bus,2027/03,2027/01,2026/10\r\n");

// Only A-1's TÜV/HU falls in 2026/12 (its SP is 2027/01 and B-2 has nothing due), so the texts are
// those of a TÜV-only register.
const QByteArray TuevDueIn202612(
    "3\r\n4\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\"\r\n"
    "A-1,Pkw,2026/12,2027/01\r\n"
    "B-2,Bus,2027/12,\" \"\r\n");

void StartupTest::reminderNamesFurtherKinds_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<BoxAnswerer::Answer>("answer");  // null: no box expected
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("windowOpens");
    QTest::addColumn<QString>("label");

    // Due kinds come before the overdue ones, each with its vehicle count and the singular or
    // plural form that count takes.
    const QString list = QStringLiteral(
        "Diesen Monat fällig: TÜV/HU bei 2 Fahrzeugen, SP bei 1 Fahrzeug. Überfällig: UVV bei 1 Fahrzeug.");
    const QString question = list + QStringLiteral(" Wagenuhr öffnen?");
    const QString fristen = QStringLiteral("!! Fristen-Erinnerung !!");
    const QString uvv = QStringLiteral("Überfällig: UVV bei 1 Fahrzeug. Wagenuhr öffnen?");
    const BoxAnswerer::Answer none;
    const BoxAnswerer::Answer ok = BoxAnswerer::Click(QStringLiteral("OK"));
    const BoxAnswerer::Answer yes = BoxAnswerer::Click(QStringLiteral("&Ja"));
    const BoxAnswerer::Answer no = BoxAnswerer::Click(QStringLiteral("&Nein"));

    QTest::newRow("auto, kinds, Nein ends the program")
        << KindsDueIn202612 << "auto" << no << question << fristen << false << "3 Fristen fällig!";
    QTest::newRow("auto, kinds, Enter takes the default Nein")
        << KindsDueIn202612 << "Auto" << BoxAnswerer::Key(Qt::Key_Return) << question << fristen << false
        << "3 Fristen fällig!";
    QTest::newRow("auto, kinds, Ja") << KindsDueIn202612 << "auto" << yes << question << fristen << true
                                     << "3 Fristen fällig!";
    QTest::newRow("normal, kinds, the list without the question")
        << KindsDueIn202612 << "" << ok << list << "Wagenuhr" << true << "3 Fristen fällig!";
    QTest::newRow("auto, only a UVV overdue, Nein")
        << UvvOverdueIn202612 << "auto" << no << uvv << fristen << false << "1 Fahrzeug";
    QTest::newRow("normal, only a UVV overdue")
        << UvvOverdueIn202612 << "" << ok << QStringLiteral("Überfällig: UVV bei 1 Fahrzeug.") << "Wagenuhr" << true
        << "1 Fahrzeug";
    // Where only the TÜV/HU is concerned, everything is as it always was.
    QTest::newRow("auto, kinds register, only the TÜV/HU due")
        << TuevDueIn202612 << "auto" << no << QStringLiteral("TÜV ist fällig, Anwendung öffnen?")
        << QStringLiteral("!! TÜV Erinnerung !!") << false << "1 TÜV fällig!";
    QTest::newRow("normal, kinds register, only the TÜV/HU due")
        << TuevDueIn202612 << "" << ok << QStringLiteral("TÜV ist fällig !") << "Wagenuhr" << true
        << "1 TÜV fällig!";
    // Moving the UVV to 2027/10 leaves nothing due and nothing overdue, so a login shows no box
    // and opens no window.
    QTest::newRow("auto, kinds register, nothing due")
        << QByteArray(UvvOverdueIn202612).replace("2026/10", "2027/10") << "auto" << none << "" << "" << false
        << "1 Fahrzeug";
}

void StartupTest::reminderNamesFurtherKinds()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, argument);
    QFETCH(BoxAnswerer::Answer, answer);
    QFETCH(QString, boxText);
    QFETCH(QString, caption);
    QFETCH(bool, windowOpens);
    QFETCH(QString, label);

    FormRig rig;
    rig.WriteData(data);
    if (answer)
        rig.boxes.Then(answer);
    // Every row runs in 2026/12, the month the three registers are built around.
    TForm1& form = rig.Create(YearMonth{2026, 12}, argument.toStdString());
    rig.Show();

    // D-3's SP "Mai" is not a date, yet no error box comes up beside the reminder.
    QCOMPARE(rig.boxes.SeenTexts(), answer ? QStringList{boxText} : QStringList{});
    QCOMPARE(rig.boxes.Unexpected(), 0);
    QCOMPARE(form.isVisible(), windowOpens);
    QCOMPARE(form.LabelAnzahl->text(), label);
    if (answer) {
        const SeenBox& box = rig.boxes.Seen().front();
        QVERIFY2(box.mainWindowVisible, "the box comes up over the window");
        QCOMPARE(box.title, caption);
        // An empty argument is a normal start with an OK box; every other row here uses a casing
        // of "auto" and so gets the question.
        if (argument.isEmpty()) {
            QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        } else {
            QCOMPARE(box.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
            QCOMPARE(box.defaultButton, QStringLiteral("&Nein"));
            QCOMPARE(box.icon, QMessageBox::Question);
        }
    }
}

void StartupTest::autostartWithAnUnreadableDueDateShowsTheErrorAndOpens()
{
    FormRig rig;
    // The vehicle line has only two fields, which leaves its due-date cell empty.
    rig.WriteData("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nA,B\r\n");
    // The single OK answers the error box; even under "auto" the window then opens.
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    TForm1& form = rig.Create(YearMonth{2015, 11}, "auto");
    rig.Show();
    // The sort has stored the empty cell as a blank.
    QCOMPARE(rig.boxes.SeenTexts(), QStringList{QStringLiteral("' ' ist kein gültiger Integerwert.")});
    const SeenBox& box = rig.boxes.Seen().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Wagenuhr"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(box.mainWindowVisible);
    QVERIFY(form.isVisible());
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("1 Fahrzeug"));
}

void StartupTest::countFailureInTheFileSkipsSortAndCount_data()
{
    ReadAheadOrNot();
}

void StartupTest::countFailureInTheFileSkipsSortAndCount()
{
    QFETCH(bool, readAhead);
    FormRig rig;
    // The count line is "zwei", not a number, so reading fails at once.
    rig.WriteData("zwei\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n");
    // Two OKs: one for the box raised while the window is built and one for the box raised when it
    // is shown.
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK"))).Then(BoxAnswerer::Click(QStringLiteral("OK")));
    TForm1& form = rig.Create(YearMonth{2015, 11}, "auto", readAhead);
    QCOMPARE(rig.boxes.SeenTexts(), QStringList{QStringLiteral("'zwei' ist kein gültiger Integerwert.")});
    // The count label keeps "xx Fahrzeuge" because counting is skipped.
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("xx Fahrzeuge"));
    // With sorting skipped, the grid keeps one empty vehicle row under the header, so the reminder
    // meets an empty cell and quotes '' rather than ' '.
    QCOMPARE(form.StringGrid1->Table().RowCount(), 2);
    QCOMPARE(RowText(form, 1), QStringLiteral("||"));
    rig.Show();
    QCOMPARE(rig.boxes.SeenTexts(), (QStringList{QStringLiteral("'zwei' ist kein gültiger Integerwert."),
                                                 QStringLiteral("'' ist kein gültiger Integerwert.")}));
    QVERIFY(form.isVisible());
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("xx Fahrzeuge"));
}

void StartupTest::fileThatCannotBeCreated_data()
{
    ReadAheadOrNot();
}

void StartupTest::fileThatCannotBeCreated()
{
    QFETCH(bool, readAhead);
    FormRig rig;
    // A program directory that does not exist: nothing can be created in it.
    const std::string missing = rig.Dir() + "fehlt/";
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    // Without a read-ahead the window reads the file itself; with one, the read-ahead points at
    // the same file and month.
    wagenuhr::TForm1 form(missing, YearMonth{2015, 11}, "",
                          readAhead ? std::make_unique<wagenuhr::RegisterReadAhead>(missing + "Fahrzeuge.dat", YearMonth{2015, 11})
                                    : nullptr);
    rig.boxes.SetMainWindow(&form);
    // The error box comes up while the window is being built, before SetMainWindow.
    QCOMPARE(rig.boxes.Seen().size(), 1);
    const QString text = rig.boxes.Seen().front().text;
    QVERIFY2(text.startsWith(QStringLiteral("Datei \"%1Fahrzeuge.dat\" kann nicht erstellt werden. ")
                                 .arg(QString::fromStdString(missing))),
             qPrintable(text));
    // The system's reason follows the path, and the text must end in exactly one period.
    QVERIFY2(text.endsWith(u'.') && !text.endsWith(QStringLiteral("..")), qPrintable(text));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("xx Fahrzeuge"));
}

void StartupTest::packagedFirstStartMakesTheFolderAndTheRegister_data()
{
    ReadAheadOrNot();
}

// The packaged program's first start makes the user's data folder, closed to
// others, and writes the default register there.
void StartupTest::packagedFirstStartMakesTheFolderAndTheRegister()
{
    QFETCH(bool, readAhead);
    FormRig rig;
    const std::string dataHome = rig.Dir() + "home/.local/share";
    // A packaged start with only XDG_DATA_HOME set; the register must land in a Wagenuhr folder
    // beneath it.
    const wagenuhr::RegisterFolder folder =
        wagenuhr::FindRegisterFolder(true, wagenuhr::test::EnvironmentOf({{"XDG_DATA_HOME", dataHome}}));
    wagenuhr::TForm1 form(folder, YearMonth{2015, 10}, "",
                          readAhead ? std::make_unique<wagenuhr::RegisterReadAhead>(folder.DataFile(), YearMonth{2015, 10})
                                    : nullptr);
    rig.boxes.SetMainWindow(&form);
    QCOMPARE(wagenuhr::DataFile, dataHome + "/Wagenuhr/Fahrzeuge.dat");
    QFile file(QString::fromStdString(wagenuhr::DataFile));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), DefaultDataFile);
    // Every folder the start had to make, "home" included, has no group or other permission bits.
    for (const char* made : {"home", "home/.local", "home/.local/share", "home/.local/share/Wagenuhr"})
        QCOMPARE(wagenuhr::test::ModeOf(rig.Dir() + made) & 077u, 0u);
    QCOMPARE(RowText(form, 1), QStringLiteral("AB-CD 123|Auto Mustermann|2015/11"));
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("1 Fahrzeug"));
    // The default vehicle is due in 2015/11, so 2015/10 brings up no box.
    QCOMPARE(rig.boxes.Seen().size(), 0);
}

void StartupTest::packagedFolderThatCannotBeMade_data()
{
    ReadAheadOrNot();
}

// A data folder that cannot be made is reported as a data file that cannot
// be created, with the data file's path and the system's reason.
void StartupTest::packagedFolderThatCannotBeMade()
{
    QFETCH(bool, readAhead);
    FormRig rig;
    // HOME is a regular file, so making .local/share/Wagenuhr beneath it fails with ENOTDIR.
    wagenuhr::test::WriteBytes(rig.Dir() + "datei", "x");
    const wagenuhr::RegisterFolder folder = wagenuhr::FindRegisterFolder(
        true, wagenuhr::test::EnvironmentOf({{"HOME", rig.Dir() + "datei"}}));
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    wagenuhr::TForm1 form(folder, YearMonth{2015, 11}, "",
                          readAhead ? std::make_unique<wagenuhr::RegisterReadAhead>(folder.DataFile(), YearMonth{2015, 11})
                                    : nullptr);
    rig.boxes.SetMainWindow(&form);
    // The expected text is built from the data file's path beneath the file and the system's
    // message for ENOTDIR, followed by a period.
    QCOMPARE(rig.boxes.SeenTexts(),
             QStringList{QStringLiteral("Datei \"%1datei/.local/share/Wagenuhr/Fahrzeuge.dat\" kann nicht erstellt "
                                        "werden. %2.")
                             .arg(QString::fromStdString(rig.Dir()),
                                  QString::fromStdString(wagenuhr::SysErrorMessage(ENOTDIR)))});
    QCOMPARE(rig.boxes.Seen().front().icon, QMessageBox::Critical);
    // The count label keeps "xx Fahrzeuge" when the register could not be made.
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("xx Fahrzeuge"));
}

// A register read ahead from another folder than the window's is not the
// window's: the window reads its own file.
void StartupTest::readAheadOfAnotherFileIsNotTaken()
{
    FormRig other;
    // The other folder holds FREMD, which must not appear in this window.
    other.WriteData("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nFREMD,Anderes,2014/01\r\n");
    FormRig rig;
    wagenuhr::TForm1 form(rig.Dir(), YearMonth{2013, 1}, "",
                          std::make_unique<wagenuhr::RegisterReadAhead>(other.Dir() + "Fahrzeuge.dat", YearMonth{2013, 1}));
    QCOMPARE(RowText(form, 1), QStringLiteral("AB-CD 123|Auto Mustermann|2015/11"));
    // The window creates its own default register instead of using the other folder's read.
    QCOMPARE(rig.ReadData(), DefaultDataFile);
}

void StartupTest::readAheadForAnotherMonthIsNotTaken()
{
    // Read ahead in October, the window opening in November (the month
    // turned meanwhile): the vehicle due in November is reminded of.
    FormRig rig;
    // X-1 is due in 2015/11; a read for October finds nothing due, so only a fresh read for
    // November can raise the notice.
    rig.WriteData("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nX-1,Bus,2015/11\r\n");
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    wagenuhr::TForm1 form(rig.Dir(), YearMonth{2015, 11}, "",
                          std::make_unique<wagenuhr::RegisterReadAhead>(rig.Dir() + "Fahrzeuge.dat", YearMonth{2015, 10}));
    rig.boxes.SetMainWindow(&form);
    // Showing the window runs the reminder, whose notice the single queued OK answers.
    form.show();
    QCOMPARE(rig.boxes.SeenTexts(), QStringList{QStringLiteral("TÜV ist fällig !")});
    QCOMPARE(form.LabelAnzahl->text(), QStringLiteral("1 TÜV fällig!"));
}

// QTEST_MAIN builds the application object the widgets in these tests need.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
