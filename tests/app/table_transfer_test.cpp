// The grid's table commands as a user gives them: "Als &Tabelle exportieren …"
// through the file dialog to the notice and the file; "Aus Tabelle
// &importieren …" through the file dialog and the question to the grid and
// the saved register, or to nothing at all.
#include "form_rig.h"
#include "menu_rig.h"

#include "app/vehicle_grid.h"
#include "register/workbook_import.h"
#include "register/xlsx_export.h"

#include "../support/file_size_limit.h"
#include "../support/qt_files.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>


using wagenuhr::TForm1;
using wagenuhr::YearMonth;
using wagenuhr::test::ReadFile;
using wagenuhr::test::WriteFile;

namespace {

// Nothing is due in January 2013: the window opens without a box.
const QByteArray TwoVehicles("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                             "A-1,Erster,2027/03\r\n\"B \xC4rger\",\"Kombi; gro\xDF\",2027/13\r\n");

// What the file dialog showed, and the answer it got.
struct DialogSeen {
    // Filled in from inside the dialog before it is answered: title, directory and mode are
    // recorded even when the dialog is rejected, but proposedName only once a focused name field
    // inside the dialog was found.
    QString title;
    QString directory;
    QString proposedName;
    // Overwritten by each dialog shown; the open-dialog test checks it turned into AcceptOpen.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
};

// Answers the file dialog: chooses the file type `filter` (by its place in
// the list) where one is given, types `path` into its name field (or keeps
// the proposed name when `path` is empty) and presses Enter; `cancel`
// closes it.
class FileDialogAnswer {
public:
    // With no arguments the answer keeps the proposed name and accepts. The callback captures
    // this, so `seen` is written into this object, which must stay in place while dialogs can
    // appear.
    explicit FileDialogAnswer(QString path = {}, bool cancel = false, int filter = -1)
        : dialogs_([this, path, cancel, filter](QFileDialog& dialog) {
              // The file type is switched before the name is read, so proposedName shows the name
              // the dialog offers for that type (index 1 gives "Fahrzeuge.xlsx"). activated is
              // emitted by hand because setCurrentIndex alone does not emit it, and activated is
              // the user-choice signal.
              if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && filter >= 0) {
                  types->setCurrentIndex(filter);
                  emit types->activated(filter);
              }
              seen.title = dialog.windowTitle();
              seen.directory = dialog.directory().absolutePath();
              seen.mode = dialog.acceptMode();
              // The dialog's name field is expected to hold keyboard focus; if focus is not a line
              // edit inside this dialog, the dialog is rejected rather than typing into some other
              // widget.
              auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
              if (cancel || !name || !dialog.isAncestorOf(name)) {
                  dialog.reject();
                  return;
              }
              seen.proposedName = name->text();
              // selectAll makes the typed path replace the proposed name instead of being inserted
              // into it.
              if (!path.isEmpty()) {
                  name->selectAll();
                  QTest::keyClicks(name, path);
              }
              // Return accepts the dialog with whatever the field now holds.
              QTest::keyClick(name, Qt::Key_Return);
          })
    {
    }
    // Tests compare this with 1 to prove exactly one dialog came up while this answer existed.
    int Count() const { return dialogs_.count; }
    DialogSeen seen;

private:
    WhenShown<QFileDialog> dialogs_;
};

// Chooses the menu entry on the first vehicle and waits for `boxes` boxes.
void Run(StartedForm& s, const QString& entry, int boxes)
{
    // The menu watcher must exist before the right click so it can pick the entry as the context
    // menu opens; it lives until Run returns.
    WhenShown<QMenu> menus(Choose(entry));
    RightClick(*s.form, CellCentre(*s.form, 0));
    // QTRY_COMPARE polls until the count matches or times out. The count covers every box seen
    // since the form started, so a second Run on the same form waits for 2.
    QTRY_COMPARE(s.rig.boxes.Seen().size(), boxes);
}

// Menu texts must match exactly, accelerator ampersand and trailing ellipsis included.
const QString Export = QStringLiteral("Als &Tabelle exportieren …");
const QString Calendar = QStringLiteral("Als &Kalender exportieren …");

// A register with the further kinds SP and UVV; M-2's SP cannot be read.
const QByteArray WithKinds("3\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n"
                           "\"B-SP 1\",Lkw,2027/03,2027/01,\" \"\r\nM-2,Bus,2027/04,13/2027,2027/05\r\n");
// Unlike the other entries, this one opens the dialog in open mode and asks a question before
// changing anything.
const QString Import = QStringLiteral("Aus Tabelle &importieren …");

}  // namespace

// Each slot starts its own form on a fixed register. home_ is used as HOME, so dialogs start there
// and exported files land there; files stay for later slots, hence every slot uses its own file
// names.
class TableTransferTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportThroughTheFileDialog();
    void exportAsWorkbookByItsFileType();
    void failedExportShowsTheErrorBoxAndLeavesNoFile();
    void importAsksFirst_data();
    void importAsksFirst();
    void refusedImportShowsTheErrorBox();
    void importAfterTheFileChangedAsksBeforeOverwriting();
    void cancelledDialogsDoNothing();
    void kindsGoOutToTheCalendarAndTheTable();
    void importReadsAndAddsKinds();

private:
    // Path of a file directly inside the temporary home.
    QString Home(const QString& name) const { return QDir(home_.path()).filePath(name); }
    QTemporaryDir home_;
};

void TableTransferTest::initTestCase()
{
    QVERIFY(home_.isValid());
    // Set once, before any form starts, so every dialog's starting directory is the temporary home
    // the tests compare with seen.directory.
    qputenv("HOME", home_.path().toLocal8Bit());
}

void TableTransferTest::exportThroughTheFileDialog()
{
    StartedForm s(TwoVehicles);
    FileDialogAnswer dialog;
    // Queued before Run so the notice after a successful export is clicked away.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    Run(s, Export, 1);
    QCOMPARE(dialog.Count(), 1);
    QCOMPARE(dialog.seen.title, QStringLiteral("Als Tabelle exportieren"));
    QCOMPARE(dialog.seen.directory, QDir(home_.path()).absolutePath());
    QCOMPARE(dialog.seen.proposedName, QStringLiteral("Fahrzeuge.csv"));
    const SeenBox& notice = s.rig.boxes.Seen().front();
    QCOMPARE(notice.text, QStringLiteral("2 Fahrzeuge wurden nach „%1“ exportiert.").arg(Home("Fahrzeuge.csv")));
    QCOMPARE(notice.title, QStringLiteral("Wagenuhr"));
    // Separators turn from commas into semicolons, and only the field containing a semicolon is
    // quoted. The readable due date 2027/03 is written as 03/2027, while the unreadable 2027/13
    // goes out as stored.
    QCOMPARE(ReadFile(Home("Fahrzeuge.csv")), QByteArray("\xEF\xBB\xBFKennzeichen;Fahrzeug;T\xC3\x9CV/HU\r\n"
                                                         "A-1;Erster;03/2027\r\n"
                                                         "B \xC3\x84rger;\"Kombi; gro\xC3\x9F\";2027/13\r\n"));
    // Exporting leaves the saved register byte for byte as it was.
    QCOMPARE(s.rig.ReadData(), TwoVehicles);
}

void TableTransferTest::exportAsWorkbookByItsFileType()
{
    StartedForm s(TwoVehicles);
    // Empty path keeps the proposed name; filter 1 picks the second file type, which turns the
    // proposed name into the .xlsx one.
    FileDialogAnswer dialog({}, false, 1);
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    Run(s, Export, 1);
    QCOMPARE(dialog.seen.proposedName, QStringLiteral("Fahrzeuge.xlsx"));
    const QString path = Home(QStringLiteral("Fahrzeuge.xlsx"));
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("2 Fahrzeuge wurden nach „%1“ exportiert.").arg(path)});
    const QByteArray bytes = ReadFile(path);
    // Read back with the library's own reader: three rows are the header plus two vehicles, and
    // the due date 2027/03 comes out as the cell text 2027-03-01.
    const wagenuhr::TableCells cells = wagenuhr::ReadWorkbook(bytes.toStdString(), "Fahrzeuge.xlsx");
    QCOMPARE(cells.rows.size(), std::size_t{3});
    QCOMPARE(cells.rows[1], (std::vector<std::string>{"A-1", "Erster", "2027-03-01"}));
}

void TableTransferTest::failedExportShowsTheErrorBoxAndLeavesNoFile()
{
    StartedForm s(TwoVehicles);
    const QString target = Home(QStringLiteral("gross.csv"));
    FileDialogAnswer dialog(target);
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    // Hidden files are listed too, so anything temporary left behind by the failed write would
    // also show up.
    const QStringList before = QDir(home_.path()).entryList(QDir::Files | QDir::Hidden);
    {
        // Below the table's size.
        const wagenuhr::test::FileSizeLimit limit(40);
        // Run stays inside the block so the 40-byte limit covers only the export and is lifted
        // before the checks.
        Run(s, Export, 1);
    }
    QCOMPARE(s.rig.boxes.SeenTexts(),
             QStringList{QStringLiteral("Datei \"%1\" kann nicht erstellt werden. File too large.").arg(target)});
    QCOMPARE(s.rig.boxes.Seen().front().icon, QMessageBox::Critical);
    // The target must not exist even partly written.
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden), before);
}

void TableTransferTest::importAsksFirst_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("saved");  // the register afterwards
    QTest::addColumn<QStringList>("grid");   // the grid's rows afterwards

    // With the header as row 1: row 2 is added, row 3 repeats the existing A-1, row 4 has no plate
    // and row 5 has month 13. That gives one addition and three skipped rows in the question.
    const QByteArray spreadsheet("Kennzeichen;Fahrzeug;HU\r\nC-3;Dritter;05/2028\r\nA-1;doppelt;01/2030\r\n"
                                 ";ohne;01/2030\r\nD-4;Vierter;2028-13\r\n");
    // %1 is filled with the file path in the test itself. The list of readable formats appears
    // because a due date failed; the workbook row, which only has a duplicate, lacks it.
    const QString question = QStringLiteral(
        "1 Fahrzeug aus „%1“ wird der Liste hinzugefügt.\n\n"
        "Gelesen aus den Spalten:\nKennzeichen ← „Kennzeichen“\nFahrzeug ← „Fahrzeug“\nTÜV/HU ← „HU“\n\n"
        "3 Zeilen werden ausgelassen:\n"
        "Zeile 3: A-1 steht schon in der Liste\nZeile 4: kein Kennzeichen\n"
        "Zeile 5: Fälligkeit „2028-13“ nicht lesbar\n"
        "Lesbar sind Fälligkeiten wie 03/2027, 03.27, 15.03.2027, 15.03.27, 2027-03-15, 3/15/2027, März 2027, "
        "Mar-27 und Tageszahlen wie 46446.\n\nHinzufügen und speichern?");
    // Grid rows as RowText gives them: plate, vehicle and due date joined by bars.
    const QStringList before{QStringLiteral("A-1|Erster|2027/03"), QStringLiteral("B Ärger|Kombi; groß|2027/13")};
    // In the saved register the first line counts rows including the header (3 becomes 4) and the
    // second counts columns; 05/2028 is stored as 2028/05.
    QTest::newRow("yes appends and saves")
        << spreadsheet << QStringLiteral("&Ja") << question
        << QByteArray("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nA-1,Erster,2027/03\r\n"
                      "\"B \xC4rger\",\"Kombi; gro\xDF\",2027/13\r\nC-3,Dritter,2028/05\r\n")
        << (before + QStringList{QStringLiteral("C-3|Dritter|2028/05")});
    QTest::newRow("no changes nothing") << spreadsheet << QStringLiteral("&Nein") << question << TwoVehicles << before;
    // An empty answer presses Return, which takes the default button "&Nein", so nothing changes.
    QTest::newRow("Enter is no") << spreadsheet << QString() << question << TwoVehicles << before;

    // A workbook, told by its bytes whatever its name.
    QTemporaryDir scratch;
    // Named .xlsx here, but its bytes are later written to Liste.csv, so the import must recognise
    // a workbook by content.
    const QString workbook = QDir(scratch.path()).filePath(QStringLiteral("Liste.xlsx"));
    wagenuhr::VehicleTable exported;
    exported.SetRowCount(3);
    const char* cells[3][3] = {{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}, {"C-3", "Dritter", "2028/05"},
                               {"A-1", "doppelt", "2030/01"}};
    // SetCell takes the column before the row, so the table is transposed from cells[r][c].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            exported.SetCell(c, r, cells[r][c]);
    // The bytes are read into the row below before scratch is removed at the end of this function.
    wagenuhr::ExportWorkbook(exported, workbook.toStdString());
    QTest::newRow("a workbook")
        << ReadFile(workbook) << QStringLiteral("&Ja")
        << QStringLiteral("1 Fahrzeug aus „%1“ wird der Liste hinzugefügt.\n\n"
                          "Gelesen aus den Spalten:\nKennzeichen ← „Kennzeichen“\nFahrzeug ← „Fahrzeug“\nTÜV/HU ← „TÜV/HU“\n\n"
                          "1 Zeile wird ausgelassen:\nZeile 3: A-1 steht schon in der Liste\n\nHinzufügen und speichern?")
        << QByteArray("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nA-1,Erster,2027/03\r\n"
                      "\"B \xC4rger\",\"Kombi; gro\xDF\",2027/13\r\nC-3,Dritter,2028/05\r\n")
        << (before + QStringList{QStringLiteral("C-3|Dritter|2028/05")});

    // The first X comes in; the eleven after it are there by then.
    QByteArray many("Kennzeichen;Fahrzeug;HU\r\nE-5;F\xFCnfter;5.2029\r\nF-6;Sechster;15.06.2029\r\n");
    for (int line = 4; line < 16; ++line)
        many += "X;x;06/2029\r\n";
    QString manyQuestion = QStringLiteral("3 Fahrzeuge aus „%1“ werden der Liste hinzugefügt.\n\n"
                                          "Gelesen aus den Spalten:\nKennzeichen ← „Kennzeichen“\n"
                                          "Fahrzeug ← „Fahrzeug“\nTÜV/HU ← „HU“\n\n"
                                          "11 Zeilen werden ausgelassen:\n");
    for (int line = 5; line < 15; ++line)
        manyQuestion += QStringLiteral("Zeile %1: wie Zeile 4\n").arg(line);
    manyQuestion += QStringLiteral("und 1 weitere\n\nHinzufügen und speichern?");
    // 5.2029 is read as 2029/05 and 15.06.2029 as 2029/06, so three vehicles are added after the
    // two existing ones.
    QTest::newRow("the first ten left out and how many more")
        << many << QStringLiteral("&Ja") << manyQuestion
        << QByteArray("6\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nA-1,Erster,2027/03\r\n"
                      "\"B \xC4rger\",\"Kombi; gro\xDF\",2027/13\r\nE-5,F\xFCnfter,2029/05\r\n"
                      "F-6,Sechster,2029/06\r\nX,x,2029/06\r\n")
        << (before + QStringList{QStringLiteral("E-5|Fünfter|2029/05"), QStringLiteral("F-6|Sechster|2029/06"),
                                 QStringLiteral("X|x|2029/06")});
}

void TableTransferTest::importAsksFirst()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, saved);
    QFETCH(QStringList, grid);
    StartedForm s(TwoVehicles);
    const QString path = Home(QStringLiteral("Liste.csv"));
    // Every case writes to Liste.csv, whatever the bytes are.
    WriteFile(path, file);
    FileDialogAnswer dialog(path);
    s.rig.boxes.Then(answer.isEmpty() ? BoxAnswerer::Key(Qt::Key_Return) : BoxAnswerer::Click(answer));
    Run(s, Import, 1);
    QCOMPARE(dialog.Count(), 1);
    QCOMPARE(dialog.seen.title, QStringLiteral("Aus Tabelle importieren"));
    QCOMPARE(dialog.seen.mode, QFileDialog::AcceptOpen);
    QCOMPARE(dialog.seen.directory, QDir(home_.path()).absolutePath());
    const SeenBox& box = s.rig.boxes.Seen().front();
    // The path is put into the expected question only here, since the data function does not know
    // it.
    QCOMPARE(box.text, question.arg(path));
    QCOMPARE(box.title, QStringLiteral("Aus Tabelle importieren"));
    QCOMPARE(box.icon, QMessageBox::Question);
    // "&Nein" is the default, so an Enter press refuses the import.
    QCOMPARE(box.defaultButton, QStringLiteral("&Nein"));
    QCOMPARE(s.rig.ReadData(), saved);
    QStringList rows;
    // Row 0 is the header, so rows start at 1.
    for (int r = 1; r < s.form->StringGrid1->RowCount(); ++r)
        rows << RowText(*s.form, r);
    QCOMPARE(rows, grid);
    QCOMPARE(s.form->LabelAnzahl->text(), QStringLiteral("%1 Fahrzeuge").arg(grid.size()));
    // No box beyond the question appeared, neither a notice nor an error.
    QCOMPARE(s.rig.boxes.Unexpected(), 0);
}

void TableTransferTest::refusedImportShowsTheErrorBox()
{
    StartedForm s(TwoVehicles);
    const QString path = Home(QStringLiteral("Bild.csv"));
    // The length is passed because the literal contains zero bytes, which would end it early when
    // read as a plain C string.
    WriteFile(path, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    FileDialogAnswer dialog(path);
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    Run(s, Import, 1);
    QCOMPARE(s.rig.boxes.SeenTexts(), QStringList{QStringLiteral("Die Datei „%1“ ist keine Textdatei.").arg(path)});
    QCOMPARE(s.rig.boxes.Seen().front().icon, QMessageBox::Critical);
    QCOMPARE(s.rig.ReadData(), TwoVehicles);
    // Header plus the two vehicles: the grid is untouched.
    QCOMPARE(s.form->StringGrid1->RowCount(), 3);
}

void TableTransferTest::importAfterTheFileChangedAsksBeforeOverwriting()
{
    StartedForm s(TwoVehicles);
    const QByteArray other("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nZ,anderswo,2030/01\r\n");
    // The register on disk now differs from what the form loaded, so saving would replace someone
    // else's change.
    s.rig.WriteData(other);
    const QString path = Home(QStringLiteral("Neu.csv"));
    // A single line with no header row is enough to be read as one vehicle.
    WriteFile(path, "C-3;Dritter;05/2028\n");
    FileDialogAnswer dialog(path);
    // The first answer accepts the import question; the second refuses the overwrite question that
    // follows.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja"))).Then(BoxAnswerer::Click(QStringLiteral("&Nein")));
    Run(s, Import, 2);
    QCOMPARE(s.rig.boxes.Seen().at(1).text,
             QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?"));
    // The refused overwrite keeps the other content on disk.
    QCOMPARE(s.rig.ReadData(), other);
}

void TableTransferTest::cancelledDialogsDoNothing()
{
    StartedForm s(TwoVehicles);
    const QStringList before = QDir(home_.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : {Export, Import}) {
        FileDialogAnswer dialog({}, true);
        {
            // The menu watcher lives only for this block, so it is gone before the next entry is
            // chosen.
            WhenShown<QMenu> menus(Choose(entry));
            RightClick(*s.form, CellCentre(*s.form, 0));
            // Waits for the dialog, which is answered by cancelling.
            QTRY_COMPARE(dialog.Count(), 1);
        }
        // Gives a cancelled command time to show a box or write a file, should it do either.
        QTest::qWait(50);
    }
    QCOMPARE(s.rig.boxes.Seen().size(), 0);
    QCOMPARE(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(s.rig.ReadData(), TwoVehicles);
}

void TableTransferTest::kindsGoOutToTheCalendarAndTheTable()
{
    // In WithKinds, B-SP 1 has a blank UVV and M-2's SP reads 13/2027.
    StartedForm s(WithKinds);
    // Files of their own: the dialog would ask before replacing another
    // test's.
    {
        FileDialogAnswer dialog(Home(QStringLiteral("Fristen.ics")));
        s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
        // The block ends this dialog answer before the one for the table export is created.
        Run(s, Calendar, 1);
    }
    QCOMPARE(s.rig.boxes.SeenTexts(),
             QStringList{QStringLiteral("Kalender gespeichert: 4 Termine, 1 weitere Frist ausgelassen.")});
    const QByteArray ics = ReadFile(Home(QStringLiteral("Fristen.ics")));
    QVERIFY(ics.contains("SUMMARY:SP fällig: B-SP 1 (Lkw)"));
    QVERIFY(ics.contains("SUMMARY:UVV fällig: M-2 (Bus)"));
    QVERIFY(!ics.contains("SP fällig: M-2"));

    FileDialogAnswer dialog(Home(QStringLiteral("Fristen.csv")));
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    // 2 counts the calendar notice as well as this one.
    Run(s, Export, 2);
    // Headers lose their interval in parentheses, the blank cell goes out empty and the unreadable
    // 13/2027 goes out as stored.
    QCOMPARE(ReadFile(Home(QStringLiteral("Fristen.csv"))),
             QByteArray("\xEF\xBB\xBFKennzeichen;Fahrzeug;T\xC3\x9CV/HU;SP;UVV\r\n"
                        "B-SP 1;Lkw;03/2027;01/2027;\r\n"
                        "M-2;Bus;04/2027;13/2027;05/2027\r\n"));
    QCOMPARE(s.rig.ReadData(), WithKinds);
}

void TableTransferTest::importReadsAndAddsKinds()
{
    StartedForm s(WithKinds);
    const QString path = Home(QStringLiteral("Kinds.csv"));
    // "uvv" must match the existing UVV kind, Tacho becomes a new kind and Notiz is ignored. D-4's
    // UVV, 14/2028, is unreadable; the vehicle is still added with that date left empty.
    WriteFile(path, "Kennzeichen;Fahrzeug;HU;uvv;Tacho;Notiz\r\nC-3;Dritter;05/2028;06/2028;2029-01;x\r\n"
                    "D-4;Vierter;06/2028;14/2028;;y\r\n");
    FileDialogAnswer dialog(path);
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    Run(s, Import, 1);
    QCOMPARE(s.rig.boxes.Seen().front().text,
             QStringLiteral("2 Fahrzeuge aus „%1“ werden der Liste hinzugefügt.\n\n"
                            "Gelesen aus den Spalten:\nKennzeichen ← „Kennzeichen“\nFahrzeug ← „Fahrzeug“\nTÜV/HU ← „HU“\n"
                            "Weitere Fristen: UVV, Tacho (neu)\n\n"
                            "1 Frist bleibt leer:\nZeile 3: UVV „14/2028“ nicht lesbar, bleibt leer\n"
                            "Lesbar sind Fälligkeiten wie 03/2027, 03.27, 15.03.2027, 15.03.27, 2027-03-15, 3/15/2027, "
                            "März 2027, Mar-27 und Tageszahlen wie 46446.\n\nHinzufügen und speichern?")
                 .arg(path));
    // Six columns now, and the new Tacho column gets a 24-month interval. Existing vehicles get a
    // blank Tacho, and 2029-01 is stored as 2029/01.
    QCOMPARE(s.rig.ReadData(),
             QByteArray("5\r\n6\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\","
                        "\"Tacho (24 Monate)\"\r\n"
                        "\"B-SP 1\",Lkw,2027/03,2027/01,\" \",\" \"\r\nM-2,Bus,2027/04,13/2027,2027/05,\" \"\r\n"
                        "C-3,Dritter,2028/05,\" \",2028/06,2029/01\r\nD-4,Vierter,2028/06,\" \",\" \",\" \"\r\n"));
    QCOMPARE(s.form->StringGrid1->RowCount(), 5);
    // The grid gains the new kind as a column, just like the register.
    QCOMPARE(s.form->StringGrid1->model()->columnCount(), 6);
}

QTEST_MAIN(TableTransferTest)
#include "table_transfer_test.moc"
