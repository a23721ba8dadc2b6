// "&Drucken …", "&Fällige drucken …", "Als &PDF speichern …" and "Fällige
// als PDF &speichern …" from the grid's context menu, as a user reaches
// them: the preview with the register's pages (also by Strg+P), the PDF
// through the file dialog and read back, and a PDF that cannot be written.
#include "form_rig.h"
#include "menu_rig.h"

#include "../support/file_size_limit.h"
#include "pdf_text.h"

#include "app/register_pages.h"
#include "app/register_pdf.h"
#include "app/vehicle_grid.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>

using wagenuhr::PrintedVehicles;
using wagenuhr::TForm1;
using wagenuhr::YearMonth;

// Lets PrintedVehicles serve as a QTest data column in previewShowsThePages_data.
Q_DECLARE_METATYPE(wagenuhr::PrintedVehicles)

namespace {

// Against January 2013: one overdue, one due (the window's notice comes up
// at the start), one due next month, one later.
const QByteArray FourVehicles("5\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                              "A-1,Erster,2012/11\r\nB-2,\"Zweiter, gro\xDF\",2013/01\r\n"
                              "C-3,Dritter,2013/02\r\nD-4,Vierter,2019/05\r\n");

// Starts a form whose register has something due: the notice that comes up on showing is answered,
// checked to be the only box, and the window is made active again so keys and clicks reach it.
// Tests built on it therefore count boxes from one.
struct Started {
    FormRig rig;
    TForm1* form = nullptr;
    explicit Started(const QByteArray& data)
    {
        rig.WriteData(data);
        // Queued before Create, since the due notice appears as soon as the window is shown.
        rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
        form = &rig.Create(YearMonth{2013, 1});
        rig.Show();
        QTRY_COMPARE(rig.boxes.Seen().size(), 1);
        QCOMPARE(rig.boxes.SeenTexts(), QStringList{QStringLiteral("TÜV ist fällig !")});
        // The notice box took the activation; without taking it back, keys sent later would go
        // nowhere.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
};

// Types `target` into the file dialog's name field, or takes the proposed
// name where it is empty, and saves; notes what the dialog proposed.
struct SaveAs {
    // Empty means the dialog's proposed name is kept.
    QString target;
    QString directory;
    QString proposed;
    void operator()(QFileDialog& dialog)
    {
        directory = dialog.directory().absolutePath();
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Rejecting leaves no file behind, so a dialog whose name field lacks the focus fails the
        // later checks rather than saving somewhere else.
        if (!name || !dialog.isAncestorOf(name)) {
            dialog.reject();
            return;
        }
        proposed = name->text();
        if (!target.isEmpty()) {
            // Selecting first makes the typed path replace the proposal.
            name->selectAll();
            QTest::keyClicks(name, target);
        }
        QTest::keyClick(name, Qt::Key_Return);
    }
};

// Builds a register of vehicles + 2 rows, header included: A-0 due 2013/01 and `vehicles` rows due
// 2020/05. Register(150) writes "152" as the count and 151 vehicle lines, of which only A-0 is
// due.
QByteArray Register(int vehicles)
{
    // A-0 is the single due vehicle, so the start notice appears, as Started requires.
    QByteArray data = QByteArray::number(vehicles + 2) + "\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nA-0,Erster,2013/01\r\n";
    for (int i = 1; i <= vehicles; ++i)
        data += "\"AB-X " + QByteArray::number(1000 + i) + "\",Kombi,2020/05\r\n";
    return data;
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pdfThroughTheFileDialog_data();
    void pdfThroughTheFileDialog();
    void failedPdfShowsTheErrorBox();
    void previewShowsThePages_data();
    void previewShowsThePages();

private:
    QTemporaryDir home_;
};

void PrintTest::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toLocal8Bit());
}

void PrintTest::pdfThroughTheFileDialog_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");  // the name the file dialog proposes
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("notice");
    // Between columns " +" lets pdftotext's layout spacing be any number of blanks.
    QTest::addColumn<QString>("rows");  // the rows as a pattern, in the window's order (by due date)
    // All four vehicles fit on one page, each with its state against January 2013, the last with
    // none.
    QTest::newRow("all vehicles") << QStringLiteral("Als &PDF speichern …") << QStringLiteral("Fahrzeuge.pdf")
                                  << QStringLiteral("Wagenuhr – Fahrzeugliste")
                                  << QStringLiteral("PDF gespeichert: 4 Fahrzeuge auf 1 Seite.")
                                  << QStringLiteral("A-1 +Erster +2012/11 +überfällig\n"
                                                    "B-2 +Zweiter, groß +2013/01 +fällig\n"
                                                    "C-3 +Dritter +2013/02 +bald fällig\n"
                                                    "D-4 +Vierter +2019/05\n");
    // Only A-1, overdue, and B-2, due this month, qualify; C-3, due next month, is left out.
    QTest::newRow("due and overdue") << QStringLiteral("Fällige als PDF &speichern …")
                                     << QStringLiteral("Fällige Fahrzeuge.pdf")
                                     << QStringLiteral("Wagenuhr – Fällige und überfällige Fahrzeuge")
                                     << QStringLiteral("PDF gespeichert: 2 Fahrzeuge auf 1 Seite.")
                                     << QStringLiteral("A-1 +Erster +2012/11 +überfällig\n"
                                                       "B-2 +Zweiter, groß +2013/01 +fällig\n");
}

void PrintTest::pdfThroughTheFileDialog()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, notice);
    QFETCH(QString, rows);
    Started s(FourVehicles);
    TForm1& form = *s.form;
    SaveAs answer;
    // std::ref keeps the handler writing into this answer; a copy held inside the std::function
    // would leave answer's fields empty.
    WhenShown<QFileDialog> dialogs(std::ref(answer));
    // Answers the notice that follows a successful save.
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    // Taking the date before and after lets the "Stand:" check accept either day if the run
    // crosses midnight.
    const QDate before = QDate::currentDate();
    {
        WhenShown<QMenu> menus(Choose(entry));
        RightClick(form, CellCentre(form, 2));
        // Two boxes: the due notice at the start and the notice after saving.
        QTRY_COMPARE(s.rig.boxes.Seen().size(), 2);
    }
    const QDate after = QDate::currentDate();
    QCOMPARE(dialogs.count, 1);
    QCOMPARE(answer.directory, QDir(home_.path()).absolutePath());
    QCOMPARE(answer.proposed, name);
    // The last box is the save notice; the first was the due notice.
    const SeenBox& box = s.rig.boxes.Seen().back();
    QCOMPARE(box.text, notice);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(s.rig.boxes.Unexpected(), 0);

    // Return kept the proposed name, so the PDF is in home_ under it.
    const QString path = QDir(home_.path()).filePath(name);
    QCOMPARE(PdfPageCount(path), 1);
    // The run of blanks matches how pdfinfo aligns its "Title:" line.
    QVERIFY(PdfInfo(path).contains(QStringLiteral("Title:           ") + title));
    const QString page = PdfPageTexts(path).value(0);
    // The title opens the page, followed by at least two blanks, as the layout puts more text on
    // that line.
    QVERIFY2(page.startsWith(title + QStringLiteral("  ")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("Stand: ") + before.toString(QStringLiteral("dd.MM.yyyy"))) ||
            page.contains(QStringLiteral("Stand: ") + after.toString(QStringLiteral("dd.MM.yyyy"))));
    // The rows below the heads, all of them and nothing else, with their
    // states against the window's month.
    const QRegularExpression listed(QStringLiteral("Status\n") + rows + QStringLiteral("\\s*Seite 1 von 1"));
    // "Status\n" ends the column heads, so the rows must follow them directly, in order, with only
    // blanks before "Seite 1 von 1".
    QVERIFY2(listed.match(page).hasMatch(), qPrintable(page));
    // The register itself is untouched.
    QCOMPARE(s.rig.ReadData(), FourVehicles);
}

void PrintTest::failedPdfShowsTheErrorBox()
{
    Started s(FourVehicles);
    TForm1& form = *s.form;
    const QString target = QDir(home_.path()).filePath(QStringLiteral("gross.pdf"));
    SaveAs answer;
    // A set target makes SaveAs type the full path instead of taking the proposal.
    answer.target = target;
    WhenShown<QFileDialog> dialogs(std::ref(answer));
    s.rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    const QStringList before = QDir(home_.path()).entryList(QDir::Files | QDir::Hidden);
    {
        // Below the PDF's size.
        const wagenuhr::test::FileSizeLimit limit(1000);
        WhenShown<QMenu> menus(Choose(QStringLiteral("Als &PDF speichern …")));
        RightClick(form, CellCentre(form, 0));
        // Two boxes: the due notice at the start and the error.
        QTRY_COMPARE(s.rig.boxes.Seen().size(), 2);
    }
    QCOMPARE(dialogs.count, 1);
    QCOMPARE(s.rig.boxes.Seen().back().text,
             QStringLiteral("Datei \"%1\" kann nicht erstellt werden. File too large.").arg(target));
    QCOMPARE(s.rig.boxes.Seen().back().icon, QMessageBox::Critical);
    // The failed save removes or never creates the file under the target name.
    QVERIFY(!QFile::exists(target));
    // No temporary file is left behind.
    QCOMPARE(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden), before);
}

void PrintTest::previewShowsThePages_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<PrintedVehicles>("which");
    QTest::addColumn<QString>("title");
    // The title is the preview dialog's window title for that entry.
    QTest::newRow("menu") << false << QStringLiteral("&Drucken …") << PrintedVehicles::All << QStringLiteral("Drucken");
    // Strg+P takes no menu entry and prints all vehicles, as the menu's "&Drucken …" does.
    QTest::newRow("Strg+P") << true << QString() << PrintedVehicles::All << QStringLiteral("Drucken");
    QTest::newRow("due only") << false << QStringLiteral("&Fällige drucken …") << PrintedVehicles::DueOrOverdue
                              << QStringLiteral("Fällige drucken");
}

// The preview paints the same pages as the PDF: as many, and the user closes
// it without printing.
void PrintTest::previewShowsThePages()
{
    QFETCH(bool, byKey);
    QFETCH(QString, entry);
    QFETCH(PrintedVehicles, which);
    QFETCH(QString, title);
    // 150 vehicles beyond A-0 fill several pages, while the due list holds only A-0.
    const QByteArray data = Register(150);
    Started s(data);
    TForm1& form = *s.form;
    const QString path = home_.filePath(QStringLiteral("vergleich.pdf"));
    // The comparison PDF is written directly from the grid's table, not through the menu, and only
    // its page count is used; encodeName gives the path in the file system's encoding.
    const int pages = wagenuhr::SaveRegisterPdf(form.StringGrid1->Table(), YearMonth{2013, 1}, QDate::currentDate(),
                                                QFile::encodeName(path).toStdString(), which)
                          .pages;
    // The one vehicle due fills a page; all of them fill several.
    QVERIFY(which == PrintedVehicles::All ? pages >= 3 : pages == 1);
    // Stays -1 when the dialog holds no QPrintPreviewWidget, so the comparison below fails instead
    // of passing by chance.
    int shown = -1;
    QString shownTitle;
    // The handler reads the title and page count, then closes the preview with Escape, so nothing
    // is printed.
    WhenShown<QPrintPreviewDialog> previews([&](QPrintPreviewDialog& preview) {
        shownTitle = preview.windowTitle();
        if (auto* widget = preview.findChild<QPrintPreviewWidget*>())
            shown = widget->pageCount();
        QTest::keyClick(&preview, Qt::Key_Escape);
    });
    if (byKey) {
        // Sent through the window handle, as a key from the keyboard arrives, so the window's
        // shortcut sees it.
        QTest::keyClick(form.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    } else {
        WhenShown<QMenu> menus(Choose(entry));
        RightClick(form, CellCentre(form, 1));
        // The wait keeps the menu watcher alive until the menu has been handled; leaving the block
        // earlier would destroy it first.
        QTRY_COMPARE(menus.count, 1);
    }
    QTRY_COMPARE(previews.count, 1);
    // The preview is gone and no other modal dialog has taken its place.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shownTitle, title);
    // Preview and PDF paint the same number of pages.
    QCOMPARE(shown, pages);
    // Only the due notice from the start was shown; the preview raised no box.
    QCOMPARE(s.rig.boxes.Seen().size(), 1);
    QCOMPARE(s.rig.ReadData(), data);
}

QTEST_MAIN(PrintTest)
#include "print_test.moc"
