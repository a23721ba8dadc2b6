// The grid's marking of due and overdue rows: the model's background and font
// for a fixed month, after every kind of change to the table, in the window
// the program builds, and as the grid draws it.
#include "form_rig.h"

#include "app/ansi_line_edit.h"
#include "app/focus_button.h"
#include "app/vehicle_grid.h"
#include "app/vehicle_table_model.h"

#include "platform/errors.h"
#include "register/due_check.h"
#include "register/table_ops.h"
#include "register/vehicle_table.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using wagenuhr::VehicleTable;
using wagenuhr::VehicleTableModel;
using wagenuhr::YearMonth;

namespace {

constexpr YearMonth November2014{2014, 11};

// How a row is marked: 'D' due this month, 'O' overdue, 'N' due next month,
// 'U' a further kind's date that cannot be read, each with its background,
// text colour, weight and slant under a light palette (or a dark one);
// '-' plain, '?' anything else.
char Marking(const QAbstractItemModel& model, int row, int col, bool dark = false)
{
    const QModelIndex cell = model.index(row, col);
    const QVariant background = cell.data(Qt::BackgroundRole);
    const QVariant text = cell.data(Qt::ForegroundRole);
    const QVariant font = cell.data(Qt::FontRole);
    const bool bold = font.isValid() && qvariant_cast<QFont>(font).bold();
    const bool italic = font.isValid() && qvariant_cast<QFont>(font).italic();
    if (!background.isValid())
        return bold || italic || text.isValid() ? '!' : '-';
    auto matches = [&](const VehicleTableModel::Mark& mark) {
        return qvariant_cast<QColor>(background) == mark.background && qvariant_cast<QColor>(text) == mark.text &&
               bold == mark.bold && italic == mark.italic;
    };
    for (const auto& [state, letter] : {std::pair{wagenuhr::DueState::DueThisMonth, 'D'},
                                        std::pair{wagenuhr::DueState::Overdue, 'O'},
                                        std::pair{wagenuhr::DueState::DueNextMonth, 'N'}}) {
        if (matches(*VehicleTableModel::MarkOf(state, dark)))
            return letter;
    }
    if (matches(VehicleTableModel::UnreadableMark(dark)))
        return 'U';
    return '?';
}

// The marking of each cell of a row, one character each.
QString RowMarkings(const QAbstractItemModel& model, int row, bool dark = false)
{
    QString marks;
    for (int col = 0; col < model.columnCount(); ++col)
        marks += QLatin1Char(Marking(model, row, col, dark));
    return marks;
}

// The relative luminance of a colour and the contrast of two, as the Web
// Content Accessibility Guidelines define them.
double Luminance(const QColor& colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A palette like KDE's Breeze Dark.
QPalette DarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
    palette.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
    palette.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    palette.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    return palette;
}

// The marking of every data row, one character each; a row whose cells are
// not all marked alike shows as '#'.
QString Markings(const QAbstractItemModel& model)
{
    QString marks;
    for (int row = 0; row < model.rowCount(); ++row) {
        char mark = Marking(model, row, 0);
        for (int col = 1; col < model.columnCount(); ++col) {
            if (Marking(model, row, col) != mark)
                mark = '#';
        }
        marks += QLatin1Char(mark);
    }
    return marks;
}

VehicleTable TableOf(const std::vector<std::string>& dueDates)
{
    VehicleTable table;
    table.SetRowCount(static_cast<std::int32_t>(dueDates.size()) + 1);
    table.AssignRow(0, std::vector<std::string>{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    for (std::size_t i = 0; i < dueDates.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        table.AssignRow(static_cast<std::int32_t>(i + 1), std::vector<std::string>{"K-" + n, "Wagen " + n, "x"});
        // Set on its own, so that an empty text stays empty.
        table.SetCell(2, static_cast<std::int32_t>(i + 1), dueDates[i]);
    }
    return table;
}

// Whether some dataChanged in `spy` covered the cell and named `role` (an
// empty role list names every role).
bool Announced(const QSignalSpy& spy, const QModelIndex& cell, int role)
{
    for (const QList<QVariant>& signal : spy) {
        const QModelIndex topLeft = signal.at(0).toModelIndex();
        const QModelIndex bottomRight = signal.at(1).toModelIndex();
        const auto roles = signal.at(2).value<QList<int>>();
        if (topLeft.row() <= cell.row() && cell.row() <= bottomRight.row() && topLeft.column() <= cell.column() &&
            cell.column() <= bottomRight.column() && (roles.isEmpty() || roles.contains(role)))
            return true;
    }
    return false;
}

// A register with two further kinds, SP and UVV, one vehicle to a row:
// each row holds its TÜV/HU, SP and UVV dates.
VehicleTable TableWithKinds(const std::vector<std::vector<std::string>>& dates)
{
    VehicleTable table;
    table.SetRowCount(static_cast<std::int32_t>(dates.size()) + 1);
    table.SetColCount(5);
    table.AssignRow(0, std::vector<std::string>{"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)", "UVV"});
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i + 1);
        table.SetCell(0, row, "K-" + std::to_string(i + 1));
        table.SetCell(1, row, "Lkw");
        for (std::size_t c = 0; c < dates[i].size(); ++c)
            table.SetCell(static_cast<std::int32_t>(c + 2), row, dates[i][c]);
    }
    return table;
}

// Of the pixels within `cell`, the one that stands out most from
// `background`: the core of a letter.
QColor TextColourIn(const QImage& picture, const QRect& cell, const QColor& background)
{
    QColor text = background;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (Contrast(pixel, background) > Contrast(text, background))
                text = pixel;
        }
    }
    return text;
}

// The rows of a test that runs under a light and under a dark palette.
void AddPaletteRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

using TableChange = std::function<void(VehicleTable&, VehicleTableModel&)>;

}  // namespace

Q_DECLARE_METATYPE(TableChange)

class HighlightTest : public QObject {
    Q_OBJECT
private slots:
    void rowIsMarkedByItsDueDate_data();
    void rowIsMarkedByItsDueDate();
    void headerRowIsNeverMarked();
    void withoutTodayEveryRowIsPlain();
    void markingFollowsTheTable_data();
    void markingFollowsTheTable();
    void windowMarksWithItsDateAcrossItsCommands();
    void gridDrawsMarksAndTheCurrentRowAboveThem_data();
    void gridDrawsMarksAndTheCurrentRowAboveThem();
    void currentRowKeepsItsMarkInSight_data();
    void currentRowKeepsItsMarkInSight();
    void furtherCellShowsItsOwnState_data();
    void furtherCellShowsItsOwnState();
    void rowIsMarkedByItsMostUrgentDeadline_data();
    void rowIsMarkedByItsMostUrgentDeadline();
    void changedFurtherDeadlineRemarksItsRow();
    void unreadableMarkReadsInBothPalettes_data();
    void unreadableMarkReadsInBothPalettes();
    void gridDrawsEachDeadlineInItsOwnMark_data();
    void gridDrawsEachDeadlineInItsOwnMark();
    void overdueCountTakesEveryDeadline();
};

void HighlightTest::rowIsMarkedByItsDueDate_data()
{
    QTest::addColumn<QByteArray>("due");
    QTest::addColumn<char>("marking");
    // Whether the due check fails on the text.
    QTest::addColumn<bool>("unreadable");

    QTest::newRow("this month") << QByteArray("2014/11") << 'D' << false;
    QTest::newRow("last month") << QByteArray("2014/10") << 'O' << false;
    QTest::newRow("last year, later month") << QByteArray("2013/12") << 'O' << false;
    QTest::newRow("month zero") << QByteArray("2014/00") << 'O' << false;
    QTest::newRow("next month") << QByteArray("2014/12") << 'N' << false;
    QTest::newRow("two months on") << QByteArray("2015/01") << '-' << false;
    QTest::newRow("same month next year") << QByteArray("2015/11") << '-' << false;
    QTest::newRow("next year, earlier month") << QByteArray("2015/10") << '-' << false;
    // Only the first four and the last two characters are read.
    QTest::newRow("other separator") << QByteArray("2014-11") << 'D' << false;
    QTest::newRow("hexadecimal month") << QByteArray("2014/$B") << 'D' << false;
    QTest::newRow("leading blank cuts the year") << QByteArray(" 2014/11") << 'O' << false;
    QTest::newRow("month text 3x") << QByteArray("2014/3x") << '-' << true;
    QTest::newRow("empty") << QByteArray("") << '-' << true;
    QTest::newRow("one blank") << QByteArray(" ") << '-' << true;
    QTest::newRow("two-digit year") << QByteArray("15/11") << '-' << true;
    QTest::newRow("one-digit month") << QByteArray("2014/5") << '-' << true;
}

void HighlightTest::rowIsMarkedByItsDueDate()
{
    QFETCH(QByteArray, due);
    QFETCH(char, marking);
    QFETCH(bool, unreadable);
    // The row between two plain ones, so that a marking that leaks to the
    // neighbours shows.
    VehicleTable table = TableOf({"2016/01", due.toStdString(), "2016/02"});
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetToday(November2014);
    QCOMPARE(Markings(model), QStringLiteral("-%1-").arg(QLatin1Char(marking)));
    QCOMPARE(model.index(1, 2).data().toString(), QString::fromLatin1(due));

    // The due check reads the text alike: it counts what is marked due and
    // fails on what is drawn plainly for want of a date.
    const VehicleTable alone = TableOf({due.toStdString()});
    int dueCount = -1;
    bool failed = false;
    try {
        wagenuhr::CountDueVehicles(alone, dueCount, November2014);
    } catch (const wagenuhr::EConvertError&) {
        failed = true;
    }
    QCOMPARE(failed, unreadable);
    if (!unreadable)
        QCOMPARE(dueCount, marking == 'D' ? 1 : 0);
}

void HighlightTest::headerRowIsNeverMarked()
{
    VehicleTable table = TableOf({"2014/11"});
    table.SetCell(2, 0, "2014/11");
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetToday(November2014);
    QCOMPARE(Markings(model), QStringLiteral("D"));
    for (const int role : {Qt::BackgroundRole, Qt::FontRole})
        QVERIFY(!model.headerData(2, Qt::Horizontal, role).isValid());

    // A table of one row has no header: the row is model row 0, but it is
    // still the header row and stays plain.
    table.SetRowCount(1);
    model.Sync();
    QVERIFY(!model.HasHeaderRow());
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("2014/11"));
    QCOMPARE(Markings(model), QStringLiteral("-"));
}

void HighlightTest::withoutTodayEveryRowIsPlain()
{
    // Today's month by the clock: a model that took the clock on its own
    // would mark this row.
    const YearMonth now = wagenuhr::LocalYearMonth();
    const std::string text = QString::asprintf("%04d/%02d", now.year, now.month).toStdString();
    VehicleTable table = TableOf({text, "1999/01"});
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(Markings(model), QStringLiteral("--"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.SetToday(now);
    QCOMPARE(Markings(model), QStringLiteral("DO"));
    QVERIFY(Announced(changed, model.index(0, 0), Qt::BackgroundRole));
    QVERIFY(Announced(changed, model.index(1, 2), Qt::FontRole));
}

void HighlightTest::markingFollowsTheTable_data()
{
    QTest::addColumn<TableChange>("change");
    QTest::addColumn<QString>("after");

    // The window's commands make these changes: "&Speichern" of a new
    // vehicle grows the table and then sets the three cells.
    QTest::newRow("new vehicle due") << TableChange([](VehicleTable& table, VehicleTableModel& model) {
        const std::int32_t r = table.RowCount();
        table.SetRowCount(r + 1);
        model.Sync();
        model.SetCell(0, r, "D-4");
        model.SetCell(1, r, "Vierter");
        model.SetCell(2, r, "2014/11");
    }) << QStringLiteral("ODO-D");
    QTest::newRow("changed to due") << TableChange([](VehicleTable&, VehicleTableModel& model) {
        model.SetCell(2, 4, "2014/11");
    }) << QStringLiteral("ODOD");
    QTest::newRow("due changed to later") << TableChange([](VehicleTable&, VehicleTableModel& model) {
        model.SetCell(2, 2, "2015/11");
    }) << QStringLiteral("O-O-");
    QTest::newRow("due changed to unreadable") << TableChange([](VehicleTable&, VehicleTableModel& model) {
        model.SetCell(2, 2, "2014/1x");
    }) << QStringLiteral("O-O-");
    QTest::newRow("description changed") << TableChange([](VehicleTable&, VehicleTableModel& model) {
        model.SetCell(1, 2, "2014/11");
    }) << QStringLiteral("ODO-");
    QTest::newRow("due row deleted") << TableChange([](VehicleTable& table, VehicleTableModel& model) {
        wagenuhr::DeleteGridRow(table, 2);
        model.Sync();
    }) << QStringLiteral("OO-");
    QTest::newRow("sorted") << TableChange([](VehicleTable& table, VehicleTableModel& model) {
        wagenuhr::SortGridRows(table, 2);
        model.Sync();
    }) << QStringLiteral("OOD-");
}

void HighlightTest::markingFollowsTheTable()
{
    QFETCH(TableChange, change);
    QFETCH(QString, after);
    VehicleTable table = TableOf({"2014/10", "2014/11", "2014/09", "2015/03"});
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetToday(November2014);
    const QString before = Markings(model);
    QCOMPARE(before, QStringLiteral("ODO-"));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    change(table, model);
    QCOMPARE(Markings(model), after);

    // Every cell whose marking changed was announced to the views with the
    // roles that draw it, or is a row they were told is new.
    for (int row = 0; row < model.rowCount(); ++row) {
        const bool isNew = row >= before.size() && !inserted.isEmpty();
        if (isNew || (row < before.size() && before[row] == after[row]))
            continue;
        for (int col = 0; col < model.columnCount(); ++col) {
            const QModelIndex cell = model.index(row, col);
            QVERIFY2(Announced(changed, cell, Qt::BackgroundRole) && Announced(changed, cell, Qt::FontRole),
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(col)));
        }
    }
    // A new row's cells were written after it was inserted; its marking
    // comes with its due date.
    if (model.rowCount() > before.size()) {
        const int row = model.rowCount() - 1;
        for (int col = 0; col < model.columnCount(); ++col)
            QVERIFY(Announced(changed, model.index(row, col), Qt::BackgroundRole));
    }
}

void HighlightTest::windowMarksWithItsDateAcrossItsCommands()
{
    FormRig rig;
    rig.WriteData("4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                  "A-1,Erster,2014/12\r\nB-2,Zweiter,2014/10\r\nC-3,Dritter,2014/11\r\n");
    wagenuhr::TForm1& form = rig.Create(November2014);
    const QAbstractItemModel& model = *form.StringGrid1->model();
    // Loaded and sorted by due date; the label beside the count names the
    // overdue rows.
    QCOMPARE(Markings(model), QStringLiteral("ODN"));
    QCOMPARE(form.LabelUeberfaellig->text(), QStringLiteral("1 überfällig"));
    QVERIFY(form.LabelUeberfaellig->isVisibleTo(&form));
    QCOMPARE(form.LabelUeberfaellig->palette().color(QPalette::Window),
             VehicleTableModel::MarkOf(wagenuhr::DueState::Overdue, false)->background);

    // A new vehicle due this month, through the entry panel.
    form.BitBtn1Click(form.BitBtn1);
    form.Panels().Edit_Kennzeichen->setText(QStringLiteral("D-4"));
    form.Panels().Edit_Fahrzeug->setText(QStringLiteral("Vierter"));
    form.Panels().Edit_Monat->setText(QStringLiteral("11"));
    form.Panels().Edit_Jahr->setText(QStringLiteral("2014"));
    form.BitBtn4Click(form.Panels().BitBtn4);
    QCOMPARE(RowText(form, 4), QStringLiteral("D-4|Vierter|2014/11"));
    QCOMPARE(Markings(model), QStringLiteral("ODND"));

    // The overdue vehicle put off to next year.
    form.StringGrid1->SetRow(1);
    form.BitBtn2Click(form.BitBtn2);
    form.Panels().Edit_Jahr->setText(QStringLiteral("2015"));
    form.BitBtn4Click(form.Panels().BitBtn4);
    QCOMPARE(RowText(form, 1), QStringLiteral("B-2|Zweiter|2015/10"));
    QCOMPARE(Markings(model), QStringLiteral("-DND"));
    QVERIFY(!form.LabelUeberfaellig->isVisibleTo(&form));


    // The first vehicle due this month deleted.
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    form.StringGrid1->SetRow(2);
    form.BitBtn3Click(form.BitBtn3);
    QCOMPARE(rig.boxes.Unexpected(), 0);
    QCOMPARE(RowText(form, 2), QStringLiteral("A-1|Erster|2014/12"));
    QCOMPARE(Markings(model), QStringLiteral("-ND"));

    // A vehicle put back a year is overdue, and deleted is no more.
    form.StringGrid1->SetRow(1);
    form.BitBtn2Click(form.BitBtn2);
    form.Panels().Edit_Jahr->setText(QStringLiteral("2013"));
    form.BitBtn4Click(form.Panels().BitBtn4);
    QCOMPARE(Markings(model), QStringLiteral("OND"));
    QCOMPARE(form.LabelUeberfaellig->text(), QStringLiteral("1 überfällig"));
    QVERIFY(form.LabelUeberfaellig->isVisibleTo(&form));
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja")));
    form.BitBtn3Click(form.BitBtn3);
    QCOMPARE(Markings(model), QStringLiteral("ND"));
    QVERIFY(!form.LabelUeberfaellig->isVisibleTo(&form));
}

void HighlightTest::gridDrawsMarksAndTheCurrentRowAboveThem_data()
{
    AddPaletteRows();
}

void HighlightTest::gridDrawsMarksAndTheCurrentRowAboveThem()
{
    QFETCH(bool, dark);
    wagenuhr::VehicleGrid grid;
    if (dark)
        grid.setPalette(DarkPalette());
    // Rows: current (overdue beneath), overdue, due, due next month, later.
    grid.EditTable([](VehicleTable& table) {
        table = TableOf({"2014/10", "2014/10", "2014/11", "2014/12", "2015/01"});
        for (std::int32_t row = 1; row < table.RowCount(); ++row)
            table.SetCell(1, row, "Wagen Wagen Wagen");
    });
    grid.Model().SetToday(November2014);
    grid.SetColWidths({82, 239, 60});
    grid.resize(406, 231);
    grid.SetRow(1);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    const QImage picture = grid.viewport()->grab().toImage();
    // A point of the description cell right of its text.
    auto colourOfRow = [&](const QImage& image, int modelRow) {
        const QRect cell = grid.visualRect(grid.model()->index(modelRow, 1));
        return image.pixelColor(cell.right() - 4, cell.center().y());
    };
    // Of the description cell's pixels, the one that stands out most from
    // the cell's background: the core of a letter.
    auto textOfRow = [&](int modelRow) {
        const QRect cell = grid.visualRect(grid.model()->index(modelRow, 1)).adjusted(1, 1, -1, -1);
        return TextColourIn(picture, cell, colourOfRow(picture, modelRow));
    };
    const QPalette palette = grid.palette();
    const QColor current = colourOfRow(picture, 0);
    QVERIFY2(current == palette.color(QPalette::Active, QPalette::Highlight) ||
                 current == palette.color(QPalette::Inactive, QPalette::Highlight),
             qPrintable(current.name()));
    const wagenuhr::DueState states[] = {wagenuhr::DueState::Overdue, wagenuhr::DueState::DueThisMonth,
                                         wagenuhr::DueState::DueNextMonth};
    for (int row = 1; row <= 3; ++row) {
        const auto mark = VehicleTableModel::MarkOf(states[row - 1], dark);
        QCOMPARE(colourOfRow(picture, row).name(), mark->background.name());
        const double contrast = Contrast(textOfRow(row), colourOfRow(picture, row));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("row %1: contrast %2 : 1").arg(row).arg(contrast)));
    }
    QCOMPARE(colourOfRow(picture, 4).name(), palette.color(QPalette::Base).name());
    QVERIFY(Contrast(textOfRow(4), colourOfRow(picture, 4)) >= 4.5);

    // The current row moved onto the due row is drawn as the current row.
    grid.SetRow(3);
    const QImage moved = grid.viewport()->grab().toImage();
    QCOMPARE(colourOfRow(moved, 2).name(), current.name());
}

void HighlightTest::currentRowKeepsItsMarkInSight_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("due");
    for (const bool dark : {false, true}) {
        const char* palette = dark ? "dark palette" : "light palette";
        QTest::addRow("%s, overdue", palette) << dark << QByteArray("2014/10");
        QTest::addRow("%s, due", palette) << dark << QByteArray("2014/11");
        QTest::addRow("%s, due next month", palette) << dark << QByteArray("2014/12");
        QTest::addRow("%s, later", palette) << dark << QByteArray("2015/06");
    }
}

// The current row is drawn in the selection colour, and a marked one keeps
// its mark's colour in a band above and below it, in every column wherever
// the user dragged it.
void HighlightTest::currentRowKeepsItsMarkInSight()
{
    QFETCH(bool, dark);
    QFETCH(QByteArray, due);
    wagenuhr::VehicleGrid grid;
    if (dark)
        grid.setPalette(DarkPalette());
    grid.EditTable([&](VehicleTable& table) { table = TableOf({"2015/06", due.toStdString(), "2015/06"}); });
    grid.Model().SetToday(November2014);
    grid.SetColWidths({82, 239, 60});
    grid.resize(406, 231);
    grid.horizontalHeader()->moveSection(0, 2);
    grid.SetRow(2);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    const QImage picture = grid.viewport()->grab().toImage();
    const auto mark = VehicleTableModel::MarkOf(wagenuhr::StateOfDueText(due.toStdString(), November2014), dark);
    const QPalette palette = grid.palette();
    auto isSelectionColour = [&](const QColor& colour) {
        return colour == palette.color(QPalette::Active, QPalette::Highlight) ||
               colour == palette.color(QPalette::Inactive, QPalette::Highlight);
    };
    for (int col = 0; col < grid.model()->columnCount(); ++col) {
        // Right of the cell's text, clear of the grid lines.
        const QRect cell = grid.visualRect(grid.model()->index(1, col));
        const int x = cell.right() - 3;
        const QString where = QStringLiteral("column %1").arg(col);
        // The current cell also has the style's focus frame inside it.
        const bool current = col == grid.currentIndex().column();
        const QColor middle = picture.pixelColor(x, cell.center().y());
        QVERIFY2(current || isSelectionColour(middle), qPrintable(where + u' ' + middle.name()));
        if (mark)
            QVERIFY2(middle != mark->background, qPrintable(where));
        for (const int y : {cell.top() + 1, cell.bottom() - 1}) {
            const QColor edge = picture.pixelColor(x, y);
            if (mark)
                QVERIFY2(edge == mark->background, qPrintable(where + u' ' + edge.name()));
            else
                QVERIFY2(current || isSelectionColour(edge), qPrintable(where + u' ' + edge.name()));
        }
    }
    // The rows around it keep their own look.
    const QRect below = grid.visualRect(grid.model()->index(2, 1));
    QCOMPARE(picture.pixelColor(below.right() - 3, below.top() + 1).name(), palette.color(QPalette::Base).name());
}

void HighlightTest::furtherCellShowsItsOwnState_data()
{
    QTest::addColumn<QByteArray>("sp");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<char>("marking");
    QTest::addColumn<QString>("words");  // its tooltip and its description to screen readers
    for (const bool dark : {false, true}) {
        const char* palette = dark ? "dark palette" : "light palette";
        QTest::addRow("%s, overdue", palette) << QByteArray("2014/10") << dark << 'O' << QStringLiteral("SP überfällig");
        QTest::addRow("%s, overdue years ago", palette) << QByteArray("2009/12") << dark << 'O'
                                                        << QStringLiteral("SP überfällig");
        QTest::addRow("%s, this month", palette) << QByteArray("2014/11") << dark << 'D'
                                                 << QStringLiteral("SP diesen Monat fällig");
        QTest::addRow("%s, next month", palette) << QByteArray("2014/12") << dark << 'N'
                                                 << QStringLiteral("SP nächsten Monat fällig");
        QTest::addRow("%s, later", palette) << QByteArray("2015/01") << dark << '-' << QString();
        QTest::addRow("%s, blank", palette) << QByteArray(" ") << dark << '-' << QString();
        QTest::addRow("%s, empty", palette) << QByteArray("") << dark << '-' << QString();
        QTest::addRow("%s, month 13", palette) << QByteArray("2014/13") << dark << 'U'
                                               << QStringLiteral("SP: Datum nicht lesbar");
        // The TÜV/HU's due check would read this as November.
        QTest::addRow("%s, other separator", palette) << QByteArray("2014-11") << dark << 'U'
                                                      << QStringLiteral("SP: Datum nicht lesbar");
        QTest::addRow("%s, words", palette) << QByteArray("bald") << dark << 'U'
                                            << QStringLiteral("SP: Datum nicht lesbar");
    }
}

// The SP cell in its own state, shown as it stands; the UVV's blank cell and
// the TÜV/HU's later date beside it stay plain, and say nothing.
void HighlightTest::furtherCellShowsItsOwnState()
{
    QFETCH(QByteArray, sp);
    QFETCH(bool, dark);
    QFETCH(char, marking);
    QFETCH(QString, words);
    VehicleTable table = TableWithKinds({{"2016/05", sp.toStdString(), " "}});
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetDarkPalette(dark);
    model.SetToday(November2014);
    const QModelIndex cell = model.index(0, 3);
    QCOMPARE(cell.data().toString(), QString::fromLatin1(sp));
    QCOMPARE(Marking(model, 0, 3, dark), marking);
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), words);
    QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), words);
    for (const int col : {2, 4}) {
        QCOMPARE(Marking(model, 0, col, dark), '-');
        QVERIFY(!model.index(0, col).data(Qt::ToolTipRole).isValid());
        QVERIFY(!model.index(0, col).data(Qt::AccessibleDescriptionRole).isValid());
    }
    // Plate and description follow the row's most urgent deadline; a date
    // that cannot be read marks its own cell only.
    const QString row = RowMarkings(model, 0, dark);
    const QChar rowMark = QLatin1Char(marking == 'U' ? '-' : marking);
    QCOMPARE(row.left(2), QString(2, rowMark));
}

void HighlightTest::rowIsMarkedByItsMostUrgentDeadline_data()
{
    QTest::addColumn<QByteArray>("dates");  // TÜV/HU, SP and UVV, apart by '|'
    QTest::addColumn<QString>("marks");     // plate, description, TÜV/HU, SP, UVV
    QTest::newRow("only SP overdue") << QByteArray("2015/06|2014/10| ") << QStringLiteral("OO-O-");
    QTest::newRow("overdue UVV over a due TÜV/HU") << QByteArray("2014/11|2015/01|2013/05") << QStringLiteral("OOD-O");
    QTest::newRow("due TÜV/HU over an unreadable SP") << QByteArray("2014/11|bald|2014/12")
                                                      << QStringLiteral("DDDUN");
    QTest::newRow("unreadable SP alone") << QByteArray("2015/06|14/11|") << QStringLiteral("---U-");
    QTest::newRow("due next month by SP and UVV") << QByteArray("2016/01|2014/12|2014/12")
                                                  << QStringLiteral("NN-NN");
    QTest::newRow("no further deadline applies") << QByteArray("2014/12| |") << QStringLiteral("NNN--");
    // The TÜV/HU's date that the due check cannot read stays plain, as
    // without further kinds.
    QTest::newRow("unreadable TÜV/HU") << QByteArray("2014/3x|2014/12| ") << QStringLiteral("NN-N-");
}

void HighlightTest::rowIsMarkedByItsMostUrgentDeadline()
{
    QFETCH(QByteArray, dates);
    QFETCH(QString, marks);
    std::vector<std::string> row;
    for (const QByteArray& date : dates.split('|'))
        row.push_back(date.toStdString());
    // A later vehicle above it, drawn plainly whatever this one's state.
    VehicleTable table = TableWithKinds({{"2016/01", " ", "2016/02"}, row});
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetToday(November2014);
    QCOMPARE(RowMarkings(model, 0), QStringLiteral("-----"));
    QCOMPARE(RowMarkings(model, 1), marks);
    model.SetDarkPalette(true);
    QCOMPARE(RowMarkings(model, 1, true), marks);
}

// A further kind's date set by the window's commands changes its row's mark:
// the views hear of every cell of the row.
void HighlightTest::changedFurtherDeadlineRemarksItsRow()
{
    VehicleTable table = TableWithKinds({{"2016/01", "2015/06", " "}, {"2016/01", "2015/06", " "}});
    VehicleTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetToday(November2014);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.SetCell(4, 2, "2014/09");
    QCOMPARE(RowMarkings(model, 1), QStringLiteral("OO--O"));
    QCOMPARE(RowMarkings(model, 0), QStringLiteral("-----"));
    for (int col = 0; col < model.columnCount(); ++col) {
        for (const int role : {int(Qt::BackgroundRole), int(Qt::FontRole), int(Qt::ToolTipRole)})
            QVERIFY2(Announced(changed, model.index(1, col), role), qPrintable(QStringLiteral("column %1").arg(col)));
    }
    QVERIFY(!Announced(changed, model.index(0, 0), Qt::BackgroundRole));
    // A kind renamed in its header: its cells' words name it anew.
    model.SetCell(4, 0, "BG-Pr\xFC" "fung (12 Monate)");
    QCOMPARE(model.index(1, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("BG-Prüfung überfällig"));
    QVERIFY(Announced(changed, model.index(1, 4), Qt::AccessibleDescriptionRole));
}

void HighlightTest::unreadableMarkReadsInBothPalettes_data()
{
    AddPaletteRows();
}

// Its text stands out from its background, and the mark is none of the
// others nor a cell's or a selection's colour of the palette.
void HighlightTest::unreadableMarkReadsInBothPalettes()
{
    QFETCH(bool, dark);
    const VehicleTableModel::Mark mark = VehicleTableModel::UnreadableMark(dark);
    QVERIFY2(Contrast(mark.text, mark.background) >= 4.5,
             qPrintable(QString::number(Contrast(mark.text, mark.background))));
    QVERIFY(mark.italic);
    const QPalette palette = dark ? DarkPalette() : QPalette();
    QCOMPARE(palette.color(QPalette::Base).lightness() < 128, dark);
    for (const QColor& other : {palette.color(QPalette::Base), palette.color(QPalette::AlternateBase),
                                palette.color(QPalette::Highlight)})
        QVERIFY2(other != mark.background, qPrintable(other.name()));
    for (const auto state :
         {wagenuhr::DueState::Overdue, wagenuhr::DueState::DueThisMonth, wagenuhr::DueState::DueNextMonth}) {
        const auto other = VehicleTableModel::MarkOf(state, dark);
        // Told apart at a glance: clearly another colour.
        QVERIFY(std::abs(other->background.hslHue() - mark.background.hslHue()) > 30);
    }
}

void HighlightTest::gridDrawsEachDeadlineInItsOwnMark_data()
{
    AddPaletteRows();
}

// As drawn: the plate by the row's most urgent deadline, each deadline's cell
// in its own colour, its text readable on it.
void HighlightTest::gridDrawsEachDeadlineInItsOwnMark()
{
    QFETCH(bool, dark);
    wagenuhr::VehicleGrid grid;
    if (dark)
        grid.setPalette(DarkPalette());
    grid.EditTable([](VehicleTable& table) {
        table = TableWithKinds({{"2016/01", " ", "2016/01"}, {"2014/12", "2014/10", "2014/1x"}});
    });
    grid.Model().SetToday(November2014);
    grid.SetColWidths({82, 120, 70, 70, 70});
    grid.resize(460, 140);
    grid.SetRow(1);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage picture = grid.viewport()->grab().toImage();
    auto colourOf = [&](int col) {
        const QRect cell = grid.visualRect(grid.model()->index(1, col));
        return picture.pixelColor(cell.right() - 3, cell.center().y());
    };
    auto textOf = [&](int col) {
        return TextColourIn(picture, grid.visualRect(grid.model()->index(1, col)).adjusted(1, 1, -1, -1),
                            colourOf(col));
    };
    const auto overdue = VehicleTableModel::MarkOf(wagenuhr::DueState::Overdue, dark);
    const auto next = VehicleTableModel::MarkOf(wagenuhr::DueState::DueNextMonth, dark);
    const VehicleTableModel::Mark unreadable = VehicleTableModel::UnreadableMark(dark);
    const QColor expected[] = {overdue->background, overdue->background, next->background, overdue->background,
                               unreadable.background};
    for (int col = 0; col < 5; ++col) {
        QCOMPARE(colourOf(col).name(), expected[col].name());
        const double contrast = Contrast(textOf(col), colourOf(col));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("column %1: contrast %2 : 1").arg(col).arg(contrast)));
    }
}

// "N überfällig" counts the vehicles overdue by any deadline, each once.
void HighlightTest::overdueCountTakesEveryDeadline()
{
    FormRig rig;
    rig.WriteData("5\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,SP (6 Monate),UVV (12 Monate)\r\n"
                  "A-1,Erster,2015/06,2014/10, \r\n"
                  "B-2,Zweiter,2014/10,2014/09,2014/01\r\n"
                  "C-3,Dritter,2015/02,2014/12,kaputt\r\n"
                  "D-4,Vierter,2016/02, ,2013/11\r\n");
    wagenuhr::TForm1& form = rig.Create(November2014);
    QCOMPARE(form.LabelUeberfaellig->text(), QStringLiteral("3 überfällig"));
    QVERIFY(form.LabelUeberfaellig->isVisibleTo(&form));
}

QTEST_MAIN(HighlightTest)
#include "highlight_test.moc"
