// The window as designed: caption, places and sizes, fonts, the grid's
// settings, pictures, accessible names, and the error box's text.
#include "form_rig.h"

#include "app/message_boxes.h"
#include "app/vehicle_grid.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using wagenuhr::TForm1;

// Each slot builds its own FormRig, so every check starts from a freshly made window on a
// temporary program directory, and nothing one slot does carries over to the next.
class DesignTest : public QObject {
    Q_OBJECT
private slots:
    void window();
    void controls_data();
    void controls();
    void controlsKeepTheirPlacesWhenTheWindowIsResized();
    void infoPanelsControlsLieApartWithinIt();
    void infoLineNamesTheRegisterWithTheHomeAsTilde_data();
    void infoLineNamesTheRegisterWithTheHomeAsTilde();
    void texts();
    void grid();
    void headerRowIsDrawnInLightBlue();
    void pictures();
    void entryFieldsAreNamedByTheirLabels_data();
    void entryFieldsAreNamedByTheirLabels();
    void tabOrder();
    void errorBoxText_data();
    void errorBoxText();
};

void DesignTest::window()
{
    FormRig rig;
    TForm1& form = rig.Create();
    rig.Show();
    QCOMPARE(form.windowTitle(), QStringLiteral("TÜV - Erinnerung der Fälligkeiten"));
    // No display name is set, so the platform appends nothing to the caption.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    // Position and size are the designed values; the resize test below depends on the window
    // starting at exactly 440 by 334.
    QCOMPARE(form.pos(), QPoint(278, 124));
    QCOMPARE(form.size(), QSize(440, 334));
    // If the minimum and maximum sizes were equal, the window could not be resized at all.
    QVERIFY(form.minimumSize() != form.maximumSize());
    // 11 pixels is the base face, the size the controls table expects of the buttons, pictures and
    // panels.
    QCOMPARE(form.font().pixelSize(), 11);
    // Both panels lie over the grid when they are open, so at start both must be hidden for the
    // grid and the three buttons to be seen.
    QVERIFY(!form.Panels().Panel1->isVisible());
    QVERIFY(!form.Panels().Panel2->isVisible());
}

// One row per designed control: its object name, the parent it must sit in directly, its designed
// rectangle in that parent's coordinates, and its font's pixel size, boldness and underline.
void DesignTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    struct Row {
        const char* name;
        const char* parent;
        QRect rect;
        int px;
        bool bold;
        bool underline;
    };
    // The rectangles are relative to the parent. For example, Label2 at (25, 40) lies inside
    // Panel1, not the window, while Panel1 at (15, 35) covers the grid at (15, 40).
    const Row rows[] = {
        {"Label1", "Form1", {10, 10, 236, 20}, 16, true, false},
        {"LabelAnzahl", "Form1", {340, 12, 81, 13}, 11, false, false},
        {"Image1", "Form1", {293, 9, 20, 20}, 11, false, false},
        {"StringGrid1", "Form1", {15, 40, 406, 231}, 13, false, false},
        {"BitBtn1", "Form1", {60, 283, 75, 25}, 11, false, false},
        {"BitBtn2", "Form1", {180, 283, 75, 25}, 11, false, false},
        {"BitBtn3", "Form1", {300, 283, 75, 25}, 11, false, false},
        {"Panel1", "Form1", {15, 35, 411, 281}, 11, false, false},
        {"Label2", "Panel1", {25, 40, 79, 16}, 13, false, false},
        {"Label3", "Panel1", {25, 80, 59, 16}, 13, false, false},
        {"Label4", "Panel1", {25, 120, 57, 16}, 13, false, false},
        {"Edit_Kennzeichen", "Panel1", {115, 40, 91, 24}, 13, false, false},
        {"Edit_Fahrzeug", "Panel1", {115, 80, 226, 24}, 13, false, false},
        {"Edit_Monat", "Panel1", {115, 120, 31, 24}, 13, false, false},
        {"Label6", "Panel1", {150, 120, 4, 20}, 16, false, false},
        {"Edit_Jahr", "Panel1", {160, 120, 46, 24}, 13, false, false},
        {"Label5", "Panel1", {215, 125, 53, 13}, 11, false, false},
        {"BitBtn4", "Panel1", {85, 200, 101, 36}, 13, true, false},
        {"BitBtn5", "Panel1", {240, 200, 101, 36}, 13, true, false},
        {"Panel2", "Form1", {10, 35, 416, 286}, 11, false, false},
        {"Label7", "Panel2", {25, 52, 70, 20}, 16, true, true},
        {"Label8", "Panel2", {35, 87, 332, 16}, 13, false, false},
        {"Label9", "Panel2", {34, 107, 293, 16}, 13, false, false},
        {"Label11", "Panel2", {34, 135, 84, 16}, 13, false, true},
        {"Label12", "Panel2", {34, 155, 118, 16}, 13, false, false},
        {"Label10", "Panel2", {240, 192, 157, 16}, 13, false, false},
        {"Image2", "Panel2", {377, 251, 32, 32}, 11, false, false},
        {"Label13", "Panel2", {34, 220, 372, 16}, 13, false, false},
    };
    // The object name is also the row tag, so a failure names the control.
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.name << row.parent << row.rect << row.px << row.bold << row.underline;
}

void DesignTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, designed);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    FormRig rig;
    TForm1& form = rig.Create();
    // The control is found by name anywhere under the form, and its parent is checked separately
    // on the next lines.
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // With a layout on the parent, the places would be computed rather than designed, and the
    // rectangle comparisons would be meaningless.
    QCOMPARE(widget->parentWidget()->layout(), nullptr);
    const auto* label = qobject_cast<QLabel*>(widget);
    // A text label may grow only to the right. Its place and height stay fixed, and its width must
    // be at least the designed width and at least what its text needs. Example: Label1 is designed
    // 236 wide; if the bold 16-pixel title needs 250, a width of 250 passes and 240 fails.
    // LabelAnzahl is right-aligned, and picture labels show no text, so both keep their exact
    // rectangles.
    if (label && label->pixmap().isNull() && name != QLatin1String("LabelAnzahl")) {
        // A label may be wider than designed where this system's face needs it.
        QCOMPARE(widget->pos(), designed.topLeft());
        QCOMPARE(widget->height(), designed.height());
        QVERIFY(widget->width() >= designed.width());
        QVERIFY(widget->width() >= label->sizeHint().width());
    } else {
        QCOMPARE(widget->geometry(), designed);
    }
    // Example: Label7 must be 16 pixels, bold and underlined; Label11 is underlined but not bold.
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().underline(), underline);
}

void DesignTest::controlsKeepTheirPlacesWhenTheWindowIsResized()
{
    FormRig rig;
    TForm1& form = rig.Create();
    rig.Show();
    // The geometries are stored in the order findChildren returned them, and the same list is
    // walked afterwards, so index i always pairs a widget with its own earlier rectangle.
    QList<QRect> before;
    const QList<QWidget*> widgets = form.findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        before << widget->geometry();
    form.resize(800, 600);
    // A shown top-level window's resize goes through the window system and may land later, so the
    // size is polled rather than read once.
    QTRY_COMPARE(form.size(), QSize(800, 600));
    for (qsizetype i = 0; i < widgets.size(); ++i)
        QCOMPARE(widgets[i]->geometry(), before[i]);
    form.resize(300, 200);
    QTRY_COMPARE(form.size(), QSize(300, 200));
    // At 300 by 200 the grid's designed right edge, 15 + 406 = 421, lies outside the window; the
    // grid keeps its rectangle and is cut off instead of shrinking.
    QCOMPARE(form.StringGrid1->geometry(), QRect(15, 40, 406, 231));
}

// The check boxes and the line that names the register fit in beside the
// designed controls, with this system's faces.
void DesignTest::infoPanelsControlsLieApartWithinIt()
{
    FormRig rig;
    TForm1& form = rig.Create();
    // The two check boxes with their designed top-left corners and full captions; the & marks each
    // one's Alt letter.
    const struct {
        QCheckBox* box;
        QPoint at;
        QString text;
    } boxes[] = {
        {form.Panels().CheckBox1, {34, 240}, QStringLiteral("Bei jeder &Anmeldung auf fällige Fahrzeuge prüfen")},
        {form.Panels().CheckBox2, {34, 262}, QStringLiteral("Täglich mit einer &Benachrichtigung erinnern")},
    };
    // Each box must sit directly in Panel2, 20 pixels high, with a 13-pixel face and at least as
    // wide as its caption needs.
    for (const auto& b : boxes) {
        QCOMPARE(b.box->parentWidget(), form.Panels().Panel2);
        QCOMPARE(b.box->pos(), b.at);
        QCOMPARE(b.box->height(), 20);
        QCOMPARE(b.box->font().pixelSize(), 13);
        QVERIFY(b.box->width() >= b.box->sizeHint().width());
        QCOMPARE(b.box->text(), b.text);
    }
    // Only direct children are counted. The 10 are the 8 controls the controls table puts in
    // Panel2 plus the 2 check boxes.
    const QList<QWidget*> controls = form.Panels().Panel2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 10);
    // Where a control draws: a label its text, the others their whole place.
    auto drawn = [](const QWidget* control) {
        const auto* label = qobject_cast<const QLabel*>(control);
        // A label stretched wider than its text is counted only over the text's extent, so its
        // empty right part may run under a neighbour without being reported.
        return label && label->pixmap().isNull() ? QRect(control->pos(), label->sizeHint().boundedTo(control->size()))
                                                 : control->geometry();
    };
    // Every control must lie wholly inside the panel, and with k starting at i + 1 each pair is
    // checked once: 10 controls give 45 pairs.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QVERIFY2(form.Panels().Panel2->rect().contains(controls[i]->geometry()), qPrintable(controls[i]->objectName()));
        for (qsizetype k = i + 1; k < controls.size(); ++k)
            QVERIFY2(!drawn(controls[i]).intersects(drawn(controls[k])),
                     qPrintable(controls[i]->objectName() + QStringLiteral(" over ") + controls[k]->objectName()));
    }
}

// underHome is the program directory relative to a temporary home; shown is the full line, with
// that home written as ~.
void DesignTest::infoLineNamesTheRegisterWithTheHomeAsTilde_data()
{
    QTest::addColumn<QString>("underHome");
    QTest::addColumn<QString>("shown");
    QTest::newRow("packaged") << ".local/share/Wagenuhr/"
                              << "Ihre Fahrzeugliste: ~/.local/share/Wagenuhr/Fahrzeuge.dat";
    QTest::newRow("a copy in a folder of its own") << "Programme/Wagenuhr/"
                                                   << "Ihre Fahrzeugliste: ~/Programme/Wagenuhr/Fahrzeuge.dat";
    // This path is long enough that, with most faces, the line cannot fit Label13's 372 pixels,
    // which takes the elided branch below.
    QTest::newRow("too long for the panel")
        << "Programme/ein/sehr/langer/Weg/zum/Programm/und/seiner/Liste/"
        << "Ihre Fahrzeugliste: ~/Programme/ein/sehr/langer/Weg/zum/Programm/und/seiner/Liste/Fahrzeuge.dat";
}

// The info panel says where the register is, so that the user knows what to
// back up; a click on the line closes the panel like its other labels.
void DesignTest::infoLineNamesTheRegisterWithTheHomeAsTilde()
{
    QFETCH(QString, underHome);
    QFETCH(QString, shown);
    // A temporary directory serves as HOME, so the tilde replacement can be checked without
    // depending on the real home.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    QVERIFY(QDir(home.path()).mkpath(underHome));
    FormRig rig;
    // The form is built directly rather than through rig.Create, because its program directory
    // must lie under the temporary home instead of the rig's own directory.
    TForm1 form((home.path() + u'/' + underHome).toStdString(), {2013, 1}, "");
    rig.boxes.SetMainWindow(&form);
    // The info panel is made here, while HOME still points at the temporary directory, so its line
    // is worked out against that home.
    form.Panels();
    // HOME is put back before any comparison, because a failing QCOMPARE returns from the slot and
    // would otherwise leave it changed for later tests.
    qputenv("HOME", oldHome);
    // The tooltip always carries the whole line, even when the label itself has to shorten it.
    QCOMPARE(form.Panels().Label13->toolTip(), shown);
    const QString text = form.Panels().Label13->text();
    // 372 is Label13's designed width. Text that fits is shown unchanged; longer text must keep
    // its start and end and carry an ellipsis, U+2026, somewhere between them.
    if (form.Panels().Label13->fontMetrics().horizontalAdvance(shown) <= 372) {
        QCOMPARE(text, shown);
    } else {
        // The middle gives way; start and end stay.
        QVERIFY2(text.contains(QChar(0x2026)) && text.endsWith(QStringLiteral("Liste/Fahrzeuge.dat")), qPrintable(text));
        QVERIFY(text.startsWith(QStringLiteral("Ihre Fahrzeugliste: ~/")));
    }
    // Unlike the other text labels, this one never grows past its design; it shortens its text
    // instead.
    QVERIFY(form.Panels().Label13->width() <= 372);
    // No message box may appear while the line is worked out.
    QCOMPARE(rig.boxes.Seen().size(), 0);
}

void DesignTest::texts()
{
    FormRig rig;
    TForm1& form = rig.Create();
    QCOMPARE(form.Panels().Label12->text(), QStringLiteral("FRISTWART auto"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Wagenuhr im Überblick"));
    // Only the horizontal bits are compared, so the vertical alignment may be anything.
    QCOMPARE(form.LabelAnzahl->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(form.Image1->toolTip(), QStringLiteral("Kurzinfo zum Programm"));
    // The buttons are looked up by object name, so this checks the names as well as the captions.
    // The & before a letter makes it the Alt shortcut, which tabOrder uses with Alt+A.
    const QStringList buttons = {form.findChild<QPushButton*>("BitBtn1")->text(),
                                 form.findChild<QPushButton*>("BitBtn2")->text(),
                                 form.findChild<QPushButton*>("BitBtn3")->text(),
                                 form.findChild<QPushButton*>("BitBtn4")->text(),
                                 form.findChild<QPushButton*>("BitBtn5")->text()};
    QCOMPARE(buttons, (QStringList{"&Anlegen", "B&earbeiten", "&Löschen", "&Speichern", "A&bbrechen"}));
}

void DesignTest::grid()
{
    FormRig rig;
    TForm1& form = rig.Create();
    wagenuhr::VehicleGrid& grid = *form.StringGrid1;
    // 82 + 239 + 60 = 381 pixels, which fits within the grid's 406-pixel width.
    QCOMPARE(grid.columnWidth(0), 82);
    QCOMPARE(grid.columnWidth(1), 239);
    QCOMPARE(grid.columnWidth(2), 60);
    QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The model itself refuses editing of cell (0, 0), not only the view through its edit
    // triggers.
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(grid.verticalHeader()->isHidden());
    // The user may reorder columns by dragging, and may resize at least the first column, which is
    // Interactive.
    QVERIFY(grid.horizontalHeader()->sectionsMovable());
    QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(grid.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(grid.horizontalHeader()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(grid.showGrid());
}

void DesignTest::headerRowIsDrawnInLightBlue()
{
    FormRig rig;
    TForm1& form = rig.Create();
    // The window is shown first, so the header is grabbed at its shown size and in its shown
    // style.
    rig.Show();
    const QImage header = form.StringGrid1->horizontalHeader()->grab().toImage();
    // Left of the header text, inside the first section.
    const QColor colour = header.pixelColor(1, header.height() / 2);
    // For example, #c8dcff passes (blue 255 is above both 200 and red 200, and red is above 150).
    // White fails because its blue is not above its red, and a dark blue fails because its red is
    // too low.
    QVERIFY2(colour.blue() > colour.red() && colour.blue() > 200 && colour.red() > 150,
             qPrintable(colour.name()));
}

void DesignTest::pictures()
{
    FormRig rig;
    TForm1& form = rig.Create();
    QCOMPARE(form.Image1->pixmap().size(), QSize(20, 20));
    QCOMPARE(form.Panels().Image2->pixmap().size(), QSize(32, 32));
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    // The window icon must offer both 16- and 32-pixel images.
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    // Image1's disc is dark blue, its corners transparent.
    const QImage info = form.Image1->pixmap().toImage();
    // Pixel (0, 0) is a corner and must be fully transparent; pixel (4, 10) lies on the disc.
    QCOMPARE(info.pixelColor(0, 0).alpha(), 0);
    const QColor disc = info.pixelColor(4, 10);
    QVERIFY2(disc.blue() > 90 && disc.red() < 40, qPrintable(disc.name()));
}

// Each entry field, the label whose buddy it is, and the name assistive tools must read for the
// field. The month and year fields carry the same leading word, so the two are told apart by their
// last word.
void DesignTest::entryFieldsAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("plate") << "Edit_Kennzeichen" << "Label2" << "Kennzeichen";
    QTest::newRow("vehicle") << "Edit_Fahrzeug" << "Label3" << "Fahrzeug";
    QTest::newRow("month") << "Edit_Monat" << "Label4" << "Fälligkeit Monat";
    QTest::newRow("year") << "Edit_Jahr" << "Label6" << "Fälligkeit Jahr";
}

void DesignTest::entryFieldsAreNamedByTheirLabels()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, accessibleName);
    FormRig rig;
    TForm1& form = rig.Create();
    auto* edit = form.findChild<QWidget*>(field);
    QCOMPARE(form.findChild<QLabel*>(label)->buddy(), edit);
    // queryAccessibleInterface can return null, which the next line turns into a failure instead
    // of a crash.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
}

void DesignTest::tabOrder()
{
    FormRig rig;
    rig.Create();
    rig.Show();
    QStringList visited;
    // After Show the grid has focus; four Tabs must visit the grid and the three buttons in this
    // order.
    for (int i = 0; i < 4; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, (QStringList{"StringGrid1", "BitBtn1", "BitBtn2", "BitBtn3"}));
    // The fifth stop is the grid again, so the window's chain is a closed loop of exactly these
    // four controls.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("StringGrid1"));
    // Alt+A is the shortcut of "&Anlegen" and opens the entry panel with the plate field focused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    visited.clear();
    for (int i = 0; i < 4; ++i) {
        visited << QApplication::focusWidget()->objectName();
        // Each field gets one character before Tab, so the order is checked as it runs while
        // fields hold text. After four Tabs, focus must rest on BitBtn4.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    visited << QApplication::focusWidget()->objectName();
    QCOMPARE(visited, (QStringList{"Edit_Kennzeichen", "Edit_Fahrzeug", "Edit_Monat", "Edit_Jahr", "BitBtn4"}));
}

// The rows expect a full stop after a message whose last character comes after '.' in character
// order, and no stop otherwise. For example, '/' (0x2F) comes after '.' (0x2E), so "a/" becomes
// "a/."; '-' (0x2D) comes before it, so "a-" stays as it is. The same holds for ')', '!', the
// quote and the blank.
void DesignTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "kein Integerwert" << "kein Integerwert.";
    QTest::newRow("digit") << "Fehler 5" << "Fehler 5.";
    // The message holds ö and ü inside it; they come back unchanged, and the stop follows the
    // final r.
    QTest::newRow("umlaut") << "geöffnet werden. Zugriff verweigert für" << "geöffnet werden. Zugriff verweigert für.";
    QTest::newRow("closing parenthesis") << "Maximum (2)" << "Maximum (2)";
    QTest::newRow("exclamation mark") << "fällig!" << "fällig!";
    QTest::newRow("quote") << "'x' sagt '" << "'x' sagt '";
    QTest::newRow("minus, below the stop") << "a-" << "a-";
    QTest::newRow("full stop") << "Ende." << "Ende.";
    QTest::newRow("slash, above the stop") << "a/" << "a/.";
    QTest::newRow("blank") << "a " << "a ";
    // An empty message stays empty rather than becoming a lone stop.
    QTest::newRow("empty") << "" << "";
}

void DesignTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(wagenuhr::ErrorBoxText(message), shown);
}

// QTEST_MAIN creates the QApplication that widgets need before any slot runs.
QTEST_MAIN(DesignTest)
#include "design_test.moc"
