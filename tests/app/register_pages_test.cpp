// The register's pages, written as a PDF and read back by pdfinfo and
// pdftotext as a viewer shows them: the parts of every page, the rows in
// order and whole on one page, the states in words, long cells cut with "…",
// the list of the vehicles due and overdue, a list without vehicles, and a
// PDF that cannot be written.
#include "pdf_text.h"

#include "../support/file_size_limit.h"

#include "app/ansi_text.h"
#include "app/register_pages.h"
#include "app/register_pdf.h"

#include "register/deadline_kinds.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QPageRanges>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using wagenuhr::PrintedVehicles;
using wagenuhr::RegisterPages;
using wagenuhr::VehicleTable;
using wagenuhr::YearMonth;

Q_DECLARE_METATYPE(wagenuhr::PrintedVehicles)

namespace {

const YearMonth March2027{2027, 3};
// A day and a month of one digit each: the date is written zero-filled.
const QDate PrintedOn(2027, 3, 5);

struct Vehicle {
    std::string plate;
    std::string description;
    std::string due;
};

VehicleTable TableOf(const std::vector<Vehicle>& vehicles)
{
    VehicleTable table;
    table.SetRowCount(static_cast<std::int32_t>(vehicles.size()) + 1);
    table.AssignRow(0, std::vector<std::string>{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        table.AssignRow(static_cast<std::int32_t>(i) + 1,
                        std::vector<std::string>{vehicles[i].plate, vehicles[i].description, vehicles[i].due});
    return table;
}

// Plates no one of which is part of another: "AB-X 1001", "AB-X 1002" …
std::string Plate(int i)
{
    return "AB-X " + std::to_string(1000 + i);
}

// `count` vehicles alike but for their plates, due in a later year.
std::vector<Vehicle> Kombis(int count)
{
    std::vector<Vehicle> vehicles;
    for (int i = 1; i <= count; ++i)
        vehicles.push_back({Plate(i), "Kombi", "2030/01"});
    return vehicles;
}

// The due dates of the five states against March 2027, with their words.
const std::vector<std::pair<std::string, QString>> DueAndWord{{"2027/02", QStringLiteral("überfällig")},
                                                              {"2027/03", QStringLiteral("fällig")},
                                                              {"2027/04", QStringLiteral("bald fällig")},
                                                              {"2031/09", QString()},
                                                              {"2027/1x", QString()}};

// The fields of a line as pdftotext lays them out: text apart by two blanks
// or more.
QStringList Fields(const QString& line)
{
    return line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
}

// The lines of the row that begins with `plate` on `page`: its own line and
// those below it up to the next row or the foot (continuation lines start
// with blanks, under the later columns).
QStringList RowLines(const QString& page, const QString& plate)
{
    const QStringList lines = page.split(QChar(u'\n'));
    QStringList row;
    for (const QString& line : lines) {
        if (row.isEmpty()) {
            if (line.startsWith(plate + QStringLiteral("  ")))
                row << line;
            continue;
        }
        if (line.trimmed().isEmpty() || !line.front().isSpace() || line.trimmed().startsWith(QStringLiteral("Seite ")))
            break;
        row << line;
    }
    return row;
}

// On which pages the row of `plate` begins.
QList<int> PagesWith(const QStringList& pages, const QString& plate)
{
    QList<int> found;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (!RowLines(pages[i], plate).isEmpty())
            found << static_cast<int>(i) + 1;
    }
    return found;
}

// A register with further kinds: `heads` after the TÜV/HU's, and each
// vehicle's cells from its plate on.
VehicleTable TableWithKinds(const std::vector<std::string>& heads, const std::vector<std::vector<std::string>>& rows)
{
    VehicleTable table;
    table.SetRowCount(static_cast<std::int32_t>(rows.size()) + 1);
    table.SetColCount(3 + static_cast<std::int32_t>(heads.size()));
    std::vector<std::string> head{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"};
    head.insert(head.end(), heads.begin(), heads.end());
    table.AssignRow(0, head);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table.SetCell(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r) + 1, rows[r][c]);
    }
    return table;
}

// The page's size as pdfinfo gives it: "595 x 842" for A4 portrait.
QString PageSize(const QString& path)
{
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size: +([0-9.]+ x [0-9.]+) pts")).match(PdfInfo(path));
    return size.captured(1);
}

const QString A4Portrait = QStringLiteral("595 x 842");
const QString A4Landscape = QStringLiteral("842 x 595");

}  // namespace

class RegisterPagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPageHasItsHeadAndFoot();
    void rowsInOrderEachOnOnePageWithItsState();
    void longCellIsWrappedOrCut_data();
    void longCellIsWrappedOrCut();
    void pageTooShortForARowCutsItsCells();
    void dueListHoldsTheDueAndOverdueInOrder();
    void listWithoutVehicles_data();
    void listWithoutVehicles();
    void onlyThePagesAskedFor();
    void printerPrintsTheRangeChosen_data();
    void printerPrintsTheRangeChosen();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void furtherKindsHaveColumnsAndTheirStatesNamed();
    void dueListTakesEveryDeadline();
    void landscapeWhereTheColumnsDoNotFit_data();
    void landscapeWhereTheColumnsDoNotFit();

private:
    QString Save(const VehicleTable& table, const QString& name = QStringLiteral("Fahrzeuge.pdf"),
                 PrintedVehicles which = PrintedVehicles::All);
    QTemporaryDir dir_;
    int written_ = 0;
    int vehiclesWritten_ = 0;
};

void RegisterPagesTest::initTestCase()
{
    QVERIFY(dir_.isValid());
}

QString RegisterPagesTest::Save(const VehicleTable& table, const QString& name, PrintedVehicles which)
{
    const QString path = dir_.filePath(name);
    const wagenuhr::RegisterPdf written =
        wagenuhr::SaveRegisterPdf(table, March2027, PrintedOn, QFile::encodeName(path).toStdString(), which);
    written_ = written.pages;
    vehiclesWritten_ = written.vehicles;
    return path;
}

void RegisterPagesTest::everyPageHasItsHeadAndFoot()
{
    std::vector<Vehicle> vehicles;
    for (int i = 1; i <= 150; ++i)
        vehicles.push_back({Plate(i), "Kombi " + std::to_string(i), "2030/01"});
    const QString path = Save(TableOf(vehicles));
    const int pages = PdfPageCount(path);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QCOMPARE(written_, pages);
    QVERIFY(PdfInfo(path).contains(QStringLiteral("(A4)")));
    QVERIFY(PdfInfo(path).contains(QStringLiteral("Title:           Wagenuhr – Fahrzeugliste")));
    const QStringList texts = PdfPageTexts(path);
    QCOMPARE(texts.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = texts[page - 1].split(QChar(u'\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 3);
        QCOMPARE(Fields(lines[0]), (QStringList{QStringLiteral("Wagenuhr – Fahrzeugliste"), QStringLiteral("Stand: 05.03.2027")}));
        QCOMPARE(Fields(lines[1]), (QStringList{QStringLiteral("Kennzeichen"), QStringLiteral("Fahrzeug"),
                                                QStringLiteral("TÜV/HU"), QStringLiteral("Status")}));
        QCOMPARE(lines.back().trimmed(), QStringLiteral("Seite %1 von %2").arg(page).arg(pages));
    }
}

void RegisterPagesTest::rowsInOrderEachOnOnePageWithItsState()
{
    std::vector<Vehicle> vehicles;
    for (int i = 1; i <= 200; ++i) {
        const auto& due = DueAndWord[static_cast<std::size_t>(i) % DueAndWord.size()].first;
        vehicles.push_back({Plate(i), "Fahrzeug Nr. " + std::to_string(i) + " M\xFCller", due});
    }
    const QStringList pages = PdfPageTexts(Save(TableOf(vehicles)));
    QVERIFY(pages.size() >= 4);
    int lastPage = 1;
    qsizetype lastAt = -1;
    for (int i = 1; i <= 200; ++i) {
        const QString plate = QString::fromStdString(Plate(i));
        const QList<int> found = PagesWith(pages, plate);
        QCOMPARE(found.size(), 1);
        const QStringList row = RowLines(pages[found[0] - 1], plate);
        QCOMPARE(row.size(), 1);
        const auto& [due, word] = DueAndWord[static_cast<std::size_t>(i) % DueAndWord.size()];
        QStringList expected{plate, QStringLiteral("Fahrzeug Nr. %1 Müller").arg(i), QString::fromStdString(due)};
        if (!word.isEmpty())
            expected << word;
        QCOMPARE(Fields(row[0]), expected);
        // In the table's order.
        const qsizetype at = pages[found[0] - 1].indexOf(row[0]);
        QVERIFY(found[0] > lastPage || (found[0] == lastPage && at > lastAt));
        lastPage = found[0];
        lastAt = at;
    }
}

void RegisterPagesTest::longCellIsWrappedOrCut_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("shown");  // what the row's lines show of it, joined by blanks
    QTest::addColumn<bool>("cut");
    QByteArray words;
    while (words.size() < 3000)
        words += "Kombi mit Anh\xE4ngerkupplung ";
    QByteArray huge;
    while (huge.size() < (2 << 20))
        huge += "Gr\xFCn 7 ";
    const QByteArray twoLines("Kleinbus mit Hochdach, Standheizung und Anh\xE4ngerkupplung");
    QTest::newRow("description on two lines") << 1 << twoLines << wagenuhr::FromAnsi(twoLines.toStdString()) << false;
    QTest::newRow("description of 3,000 characters") << 1 << words + "ENDE" << QStringLiteral("Kombi mit Anhängerkupplung")
                                                     << true;
    QTest::newRow("description of 2 MB") << 1 << huge + "ENDE" << QStringLiteral("Grün 7 Grün") << true;
    QTest::newRow("description without a blank") << 1 << QByteArray(500, 'W') + "ENDE" << QStringLiteral("WWWW") << true;
    QTest::newRow("plate of 300 characters") << 0 << QByteArray(300, 'K') + "ENDE" << QStringLiteral("KKKK") << true;
}

// Every row has the long cell, so that rows of several lines meet the ends
// of the pages.
void RegisterPagesTest::longCellIsWrappedOrCut()
{
    QFETCH(int, col);
    QFETCH(QByteArray, cell);
    QFETCH(QString, shown);
    QFETCH(bool, cut);
    std::vector<Vehicle> vehicles;
    for (int i = 1; i <= 60; ++i) {
        Vehicle v{Plate(i), "Kombi", "2027/02"};
        (col == 0 ? v.plate : v.description) = cell.toStdString();
        // The row is found by the plate's column; a long plate keeps its
        // number in the description.
        if (col == 0)
            v.description = Plate(i);
        vehicles.push_back(v);
    }
    const QStringList pages = PdfPageTexts(Save(TableOf(vehicles)));
    QVERIFY(pages.size() >= 2);
    const QString text = pages.join(QChar(u'\n'));
    QCOMPARE(text.contains(QStringLiteral("ENDE")), false);
    QCOMPARE(text.count(QStringLiteral("überfällig")), 60);
    int rowsSeen = 0;
    for (const QString& page : pages) {
        const QStringList lines = page.split(QChar(u'\n'), Qt::SkipEmptyParts);
        // Each row carries its state on its first line; the lines below it
        // up to the next row or the foot are its own.
        for (qsizetype l = 0; l < lines.size(); ++l) {
            if (!lines[l].endsWith(QStringLiteral("überfällig")))
                continue;
            ++rowsSeen;
            QStringList row{lines[l]};
            for (qsizetype m = l + 1; m < lines.size() && !lines[m].endsWith(QStringLiteral("überfällig")) &&
                                      !lines[m].trimmed().startsWith(QStringLiteral("Seite "));
                 ++m)
                row << lines[m];
            QVERIFY2(row.size() <= RegisterPages::MaxCellLines, qPrintable(row.join(u'\n')));
            const QString joined = row.join(QChar(u' ')).simplified();
            QVERIFY2(joined.contains(shown.simplified().left(20)), qPrintable(joined));
            QCOMPARE(joined.contains(QChar(u'…')), cut);
            if (cut) {
                QCOMPARE(row.size(), RegisterPages::MaxCellLines);
            } else {
                for (const QString& word : shown.split(QChar(u' ')))
                    QVERIFY2(joined.contains(word), qPrintable(word));
                QCOMPARE(row.size(), 2);
            }
        }
    }
    QCOMPARE(rowsSeen, 60);
}

// A printer's page with room for fewer lines than a row of long cells has:
// the cells are cut to the room, and each row is still whole on its page.
void RegisterPagesTest::pageTooShortForARowCutsItsCells()
{
    std::vector<Vehicle> vehicles;
    QByteArray words;
    while (words.size() < 600)
        words += "Kombi mit Anh\xE4ngerkupplung ";
    for (int i = 1; i <= 12; ++i)
        vehicles.push_back({Plate(i), words.toStdString(), "2027/02"});
    const VehicleTable table = TableOf(vehicles);
    const RegisterPages pages(table, March2027, PrintedOn);
    const QString path = dir_.filePath(QStringLiteral("kurz.pdf"));
    int painted = 0;
    {
        QPdfWriter pdf(path);
        // Room for the heads, two lines and the foot.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(190, 38), QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(3, 3, 3, 3), QPageLayout::Millimeter));
        QCOMPARE(pdf.pageLayout().fullRect(QPageLayout::Millimeter).height(), 38);
        painted = pages.Paint(pdf);
    }
    const QStringList texts = PdfPageTexts(path);
    QCOMPARE(texts.size(), painted);
    QVERIFY(painted >= 6);
    for (int i = 1; i <= 12; ++i) {
        const QString plate = QString::fromStdString(Plate(i));
        const QList<int> found = PagesWith(texts, plate);
        QCOMPARE(found.size(), 1);
        const QStringList row = RowLines(texts[found[0] - 1], plate);
        QVERIFY2(row.size() < RegisterPages::MaxCellLines, qPrintable(row.join(u'\n')));
        QVERIFY(row.join(QChar(u' ')).contains(QChar(u'…')));
        QVERIFY2(row[0].contains(QStringLiteral("2027/02")), qPrintable(texts[found[0] - 1]));
    }
}

// Against March 2027 the list of the due takes the vehicles of March 2027
// and before; the month after, March of a later year and a date that is none
// stay off it. Each plate's number tells its due date.
void RegisterPagesTest::dueListHoldsTheDueAndOverdueInOrder()
{
    const std::vector<std::pair<std::string, bool>> dueAndListed{
        {"2026/12", true}, {"2027/02", true},  {"2027/03", true}, {"2027/04", false},
        {"2028/03", false}, {"2027/1x", false}, {"1999/01", true}};
    std::vector<Vehicle> vehicles;
    QStringList listed;
    QStringList left;
    for (int i = 1; i <= 280; ++i) {
        const auto& [due, onList] = dueAndListed[static_cast<std::size_t>(i) % dueAndListed.size()];
        vehicles.push_back({Plate(i), "Kombi " + std::to_string(i), due});
        (onList ? listed : left) << QString::fromStdString(Plate(i));
    }
    // Equal rows, read as one run: all of them on the list, or none.
    for (const char* due : {"2027/01", "2027/01", "2027/01", "2030/01", "2030/01"})
        vehicles.push_back({"Z-Z 1", "Gleich", due});
    const QString path = Save(TableOf(vehicles), QStringLiteral("faellig.pdf"), PrintedVehicles::DueOrOverdue);
    QCOMPARE(vehiclesWritten_, listed.size() + 3);
    QVERIFY(PdfInfo(path).contains(QStringLiteral("Title:           Wagenuhr – Fällige und überfällige Fahrzeuge")));
    const QStringList pages = PdfPageTexts(path);
    QCOMPARE(pages.size(), written_);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QStringList lines = pages[page].split(QChar(u'\n'), Qt::SkipEmptyParts);
        QCOMPARE(Fields(lines[0]), (QStringList{QStringLiteral("Wagenuhr – Fällige und überfällige Fahrzeuge"),
                                                QStringLiteral("Stand: 05.03.2027")}));
        QCOMPARE(Fields(lines[1]).value(0), QStringLiteral("Kennzeichen"));
        QCOMPARE(lines.back().trimmed(), QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages.size()));
    }
    int lastPage = 1;
    qsizetype lastAt = -1;
    for (const QString& plate : listed) {
        const QList<int> found = PagesWith(pages, plate);
        QCOMPARE(found.size(), 1);
        const QString row = RowLines(pages[found[0] - 1], plate).value(0);
        QVERIFY2(row.endsWith(QStringLiteral("fällig")), qPrintable(row));
        // In the grid's order.
        const qsizetype at = pages[found[0] - 1].indexOf(row);
        QVERIFY(found[0] > lastPage || (found[0] == lastPage && at > lastAt));
        lastPage = found[0];
        lastAt = at;
    }
    for (const QString& plate : left)
        QVERIFY2(PagesWith(pages, plate).isEmpty(), qPrintable(plate));
    const QString text = pages.join(QChar(u'\n'));
    QCOMPARE(text.count(QStringLiteral("Z-Z 1")), 3);
    QVERIFY(!text.contains(QStringLiteral("2030/01")));
}

void RegisterPagesTest::listWithoutVehicles_data()
{
    QTest::addColumn<QByteArray>("dues");  // the vehicles' due dates, apart by blanks
    QTest::addColumn<PrintedVehicles>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("notice");
    const QString all = QStringLiteral("Wagenuhr – Fahrzeugliste");
    const QString due = QStringLiteral("Wagenuhr – Fällige und überfällige Fahrzeuge");
    const QString none = QStringLiteral("Kein Fahrzeug ist diesen Monat fällig oder überfällig.");
    QTest::newRow("empty register") << QByteArray() << PrintedVehicles::All << all
                                    << QStringLiteral("Die Fahrzeugliste enthält keine Fahrzeuge.");
    QTest::newRow("empty register, due only") << QByteArray() << PrintedVehicles::DueOrOverdue << due << none;
    QTest::newRow("nothing due") << QByteArray("2027/04 2028/03 2027/1x") << PrintedVehicles::DueOrOverdue << due
                                 << none;
}

// One page that says so, under the list's heads, instead of an empty page.
void RegisterPagesTest::listWithoutVehicles()
{
    QFETCH(QByteArray, dues);
    QFETCH(PrintedVehicles, which);
    QFETCH(QString, title);
    QFETCH(QString, notice);
    std::vector<Vehicle> vehicles;
    for (const QByteArray& due : dues.split(' '))
        if (!due.isEmpty())
            vehicles.push_back({Plate(static_cast<int>(vehicles.size()) + 1), "Kombi", due.toStdString()});
    const QString path = Save(TableOf(vehicles), QStringLiteral("leer.pdf"), which);
    QCOMPARE(vehiclesWritten_, 0);
    QCOMPARE(written_, 1);
    QCOMPARE(PdfPageCount(path), 1);
    const QStringList lines = PdfPageTexts(path).value(0).split(QChar(u'\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(Fields(lines[0]).value(0), title);
    QCOMPARE(Fields(lines[1]).value(0), QStringLiteral("Kennzeichen"));
    QCOMPARE(lines[2].trimmed(), notice);
    QCOMPARE(lines[3].trimmed(), QStringLiteral("Seite 1 von 1"));
}

// A printer's page range: only those pages, numbered within the whole.
void RegisterPagesTest::onlyThePagesAskedFor()
{
    const std::vector<Vehicle> vehicles = Kombis(150);
    const VehicleTable table = TableOf(vehicles);
    const RegisterPages pages(table, March2027, PrintedOn);
    const QString path = dir_.filePath(QStringLiteral("seite2.pdf"));
    int count = 0;
    int total = 0;
    {
        QPdfWriter pdf(path);
        pdf.setPageLayout(wagenuhr::RegisterPageLayout());
        count = pages.PageCount(pdf);
        QPageRanges ranges;
        ranges.addPage(2);
        total = pages.Paint(pdf, ranges);
    }
    QVERIFY(count >= 3);
    QCOMPARE(total, count);
    const QStringList texts = PdfPageTexts(path);
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts[0].contains(QStringLiteral("Seite 2 von %1").arg(count)));
    QVERIFY(texts[0].contains(QStringLiteral("Kennzeichen")));
    QVERIFY(!texts[0].contains(QString::fromStdString(Plate(1) + "  ")));
}

void RegisterPagesTest::printerPrintsTheRangeChosen_data()
{
    QTest::addColumn<bool>("range");  // the user chose pages 2 to 3 in the print dialog
    QTest::newRow("all pages") << false;
    QTest::newRow("pages 2 to 3") << true;
}

// A printer as the print dialog leaves it: printing to a PDF file, as Qt
// does where no printer is installed.
void RegisterPagesTest::printerPrintsTheRangeChosen()
{
    QFETCH(bool, range);
    const std::vector<Vehicle> vehicles = Kombis(150);
    const VehicleTable table = TableOf(vehicles);
    const RegisterPages pages(table, March2027, PrintedOn);
    const QString path = dir_.filePath(QStringLiteral("gedruckt.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(wagenuhr::RegisterPageLayout());
    // The range stays set while the dialog's choice is all pages.
    printer.setFromTo(2, 3);
    printer.setPrintRange(range ? QPrinter::PageRange : QPrinter::AllPages);
    const int total = wagenuhr::PrintRegister(pages, printer);
    QVERIFY(total >= 4);
    const QStringList texts = PdfPageTexts(path);
    const QList<int> printed = range ? QList<int>{2, 3} : [total] {
        QList<int> all;
        for (int page = 1; page <= total; ++page)
            all << page;
        return all;
    }();
    QCOMPARE(texts.size(), printed.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        QVERIFY(texts[i].contains(QStringLiteral("Seite %1 von %2").arg(printed[i]).arg(total)));
}

void RegisterPagesTest::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file too large") << QStringLiteral("alt.pdf") << QStringLiteral("File too large");
    QTest::newRow("no such folder") << QStringLiteral("fehlt/neu.pdf") << QStringLiteral("No such file or directory");
}

void RegisterPagesTest::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(name);
    const bool old = !name.contains(QChar(u'/'));
    if (old) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("alt");
    }
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    const std::vector<Vehicle> vehicles = Kombis(300);
    QString message;
    try {
        // Below the PDF's size.
        const wagenuhr::test::FileSizeLimit limit(20000);
        Save(TableOf(vehicles), name);
    } catch (const wagenuhr::EFCreateError& e) {
        message = QString::fromUtf8(e.what());
    }
    QCOMPARE(message, QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(path, reason));
    if (old) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("alt"));
    }
    // No temporary file is left behind.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// Against March 2027, with SP, UVV and Tacho: each kind's column under its
// name, the dates as they stand, the state naming the kinds in it.
void RegisterPagesTest::furtherKindsHaveColumnsAndTheirStatesNamed()
{
    struct Row {
        std::vector<std::string> cells;  // plate, vehicle, TÜV/HU, SP, UVV, Tacho
        QString state;
    };
    const std::vector<Row> rows{
        {{"B-SP 1", "Lkw", "2028/01", "2027/02", "2026/11", "2029/01"}, QStringLiteral("überfällig: SP, UVV")},
        {{"B-SP 2", "Bus", "2027/03", "2027/03", " ", ""}, QStringLiteral("fällig: TÜV/HU, SP")},
        {{"B-SP 3", "Kombi", "2027/02", "2027/03", "2027/04", " "}, QStringLiteral("überfällig")},
        {{"B-SP 4", "Transporter", "2028/05", " ", "2027/04", "2027/04"}, QStringLiteral("bald fällig: UVV, Tacho")},
        {{"B-SP 5", "Kleinwagen", "2028/05", "bald", " ", "2030/01"}, QStringLiteral("nicht lesbar: SP")},
        {{"B-SP 6", "Anh\xE4nger", "2027/1x", "2027/1x", " ", " "}, QStringLiteral("nicht lesbar: SP")},
        {{"B-SP 7", "Pkw", "2029/05", " ", "2030/01", " "}, QString()},
    };
    std::vector<std::vector<std::string>> cells;
    for (const Row& row : rows)
        cells.push_back(row.cells);
    const QString path = Save(TableWithKinds({"SP (6 Monate)", "UVV (12 Monate)", "Tacho"}, cells));
    QCOMPARE(written_, 1);
    QCOMPARE(vehiclesWritten_, 7);
    const QStringList lines = PdfPageTexts(path).value(0).split(QChar(u'\n'), Qt::SkipEmptyParts);
    QCOMPARE(Fields(lines.value(1)),
             (QStringList{QStringLiteral("Kennzeichen"), QStringLiteral("Fahrzeug"), QStringLiteral("TÜV/HU"),
                          QStringLiteral("SP"), QStringLiteral("UVV"), QStringLiteral("Tacho"), QStringLiteral("Status")}));
    const QString page = PdfPageTexts(path).value(0);
    for (const Row& row : rows) {
        const QString plate = QString::fromStdString(row.cells[0]);
        const QStringList found = RowLines(page, plate);
        QCOMPARE(found.size(), 1);
        QStringList expected;
        for (const std::string& cell : row.cells) {
            if (!QByteArray::fromStdString(cell).trimmed().isEmpty())
                expected << wagenuhr::FromAnsi(cell);
        }
        if (!row.state.isEmpty())
            expected << row.state;
        QCOMPARE(Fields(found[0]), expected);
    }
    // The file's header cells are not shown whole.
    QVERIFY(!page.contains(QStringLiteral("Monate")));
}

// The list of the vehicles due takes any deadline due this month or overdue;
// the TÜV/HU's rules stay as they are for the TÜV/HU.
void RegisterPagesTest::dueListTakesEveryDeadline()
{
    const VehicleTable table =
        TableWithKinds({"SP (6 Monate)", "UVV"}, {{"A-1", "nur SP f\xE4llig", "2028/01", "2027/03", " "},
                                                  {"B-2", "nur UVV \xFC" "berf\xE4llig", "2028/01", " ", "2026/01"},
                                                  {"C-3", "SP bald", "2028/01", "2027/04", " "},
                                                  {"D-4", "SP nicht lesbar", "2028/01", "2027-03", "2031/01"},
                                                  {"E-5", "T\xDCV f\xE4llig", "2027/03", " ", " "},
                                                  {"F-6", "nichts", "2029/01", "", "2029/01"}});
    const QString path = Save(table, QStringLiteral("faellig-kinds.pdf"), PrintedVehicles::DueOrOverdue);
    QCOMPARE(vehiclesWritten_, 3);
    const QString page = PdfPageTexts(path).value(0);
    auto stateOf = [&](const QString& plate) {
        const QStringList fields = Fields(RowLines(page, plate).value(0));
        return fields.value(fields.size() - 1);
    };
    QCOMPARE(stateOf(QStringLiteral("A-1")), QStringLiteral("fällig: SP"));
    QCOMPARE(stateOf(QStringLiteral("B-2")), QStringLiteral("überfällig: UVV"));
    QCOMPARE(stateOf(QStringLiteral("E-5")), QStringLiteral("fällig"));
    for (const QString& plate : {QStringLiteral("C-3"), QStringLiteral("D-4"), QStringLiteral("F-6")})
        QVERIFY2(RowLines(page, plate).isEmpty(), qPrintable(plate));
    // As many on the list as the count says.
    const RegisterPages pages(table, March2027, PrintedOn, PrintedVehicles::DueOrOverdue);
    QCOMPARE(pages.Vehicles(), 3);
}

void RegisterPagesTest::landscapeWhereTheColumnsDoNotFit_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("no further kind") << QStringList{} << false;
    QTest::newRow("SP") << QStringList{QStringLiteral("SP (6 Monate)")} << false;
    QTest::newRow("SP, UVV") << QStringList{QStringLiteral("SP (6 Monate)"), QStringLiteral("UVV (12 Monate)")}
                             << false;
    QTest::newRow("SP, UVV, Tacho") << QStringList{QStringLiteral("SP (6 Monate)"), QStringLiteral("UVV (12 Monate)"),
                                                   QStringLiteral("Tacho (24 Monate)")}
                                    << true;
    QStringList usual{QStringLiteral("SP"), QStringLiteral("UVV"), QStringLiteral("Tacho"),
                      QStringLiteral("Feuerl\xF6scher")};
    QTest::newRow("the four usual kinds and two of one's own")
        << (usual + QStringList{QStringLiteral("Leasing (1 Monat)"), QStringLiteral("Versicherung")}) << true;
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("Pr\xFC" "fung %1").arg(i);
    QTest::newRow("twelve kinds") << twelve << true;
}

// Each kind's column with its head and dates whole on the page, each row on
// its one line, portrait while they fit it.
void RegisterPagesTest::landscapeWhereTheColumnsDoNotFit()
{
    QFETCH(QStringList, kinds);
    QFETCH(bool, landscape);
    std::vector<std::string> heads;
    for (const QString& kind : kinds)
        heads.push_back(kind.toLatin1().toStdString());
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 3; ++i) {
        std::vector<std::string> row{Plate(i), "Kombi", "2027/02"};
        for (qsizetype k = 0; k < kinds.size(); ++k)
            row.push_back("2031/0" + std::to_string(1 + k % 9));
        rows.push_back(row);
    }
    const VehicleTable table = TableWithKinds(heads, rows);
    const RegisterPages pages(table, March2027, PrintedOn);
    QCOMPARE(pages.PageLayout().orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QCOMPARE(pages.PageLayout().pageSize().id(), QPageSize::A4);
    const QString path = Save(table, QStringLiteral("quer.pdf"));
    QCOMPARE(PageSize(path), landscape ? A4Landscape : A4Portrait);
    const QString page = PdfPageTexts(path).value(0);
    QStringList names{QStringLiteral("Kennzeichen"), QStringLiteral("Fahrzeug"), QStringLiteral("TÜV/HU")};
    for (const std::string& head : heads)
        names << wagenuhr::FromAnsi(wagenuhr::KindOfHeader(head).name);
    names << QStringLiteral("Status");
    QCOMPARE(Fields(page.split(QChar(u'\n'), Qt::SkipEmptyParts).value(1)), names);
    for (int i = 1; i <= 3; ++i) {
        const QStringList row = RowLines(page, QString::fromStdString(Plate(i)));
        QCOMPARE(row.size(), 1);
        QStringList expected;
        for (const std::string& cell : rows[static_cast<std::size_t>(i) - 1])
            expected << wagenuhr::FromAnsi(cell);
        QCOMPARE(Fields(row[0]).mid(0, expected.size()), expected);
        QVERIFY2(row[0].contains(QStringLiteral("überfällig")), qPrintable(row[0]));
    }
    QVERIFY(!page.contains(QChar(u'…')));
}

QTEST_MAIN(RegisterPagesTest)
#include "register_pages_test.moc"
