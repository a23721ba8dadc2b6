// The main window's controls, each at its designed place and size, not in a
// layout: they keep their places when the window is resized.
#include "Unit1.h"

#include "ansi_line_edit.h"
#include "ansi_text.h"
#include "clickable.h"
#include "focus_button.h"
#include "vehicle_grid.h"

#include "platform/folders.h"
#include "register/deadline_kinds.h"

#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace wagenuhr {

namespace {

// The window's width in the design, and the least width of a further kind's
// column: the TÜV/HU's.
constexpr int kDesignWidth = 440;
constexpr int kKindColumnWidth = 60;

// A sans-serif face at a character height in pixels.
QFont DesignFont(int pixelHeight, bool bold = false, bool underline = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// A picture of the resources, all PNG. Read as PNG without guessing, so
// that Qt's image reader does not load every image format plugin to ask it
// first, which costs the start several milliseconds.
QPixmap Picture(const char* path)
{
    QImageReader reader(QString::fromLatin1(path), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

template <class Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A label sized to its text, as labels are designed: the designed size, or
// wider when this system's face needs more room for the text.
void FitLabel(QLabel* label, const QFont& font)
{
    const QSize designed = label->size();
    label->setFont(font);
    label->setWordWrap(false);
    label->resize(std::max(designed.width(), label->sizeHint().width()), designed.height());
}

template <class Label>
Label* PlaceLabel(Label* label, const char* name, int left, int top, int width, int height, const QFont& font)
{
    Place(label, name, left, top, width, height);
    FitLabel(label, font);
    return label;
}

// While the info panel is shown, its check boxes answer Alt+A and Alt+B:
// the buttons "&Anlegen" and "A&bbrechen" beneath the panel give up their
// mnemonics meanwhile. Both at once would make the key ambiguous, and Qt
// hands an ambiguous key to each in turn.
class MnemonicBeneath : public QObject {
public:
    MnemonicBeneath(QWidget* panel, QAbstractButton* beneath) : QObject(panel), beneath_(beneath)
    {
        panel->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            beneath_->setShortcut(QKeySequence());
        else if (event->type() == QEvent::Hide)
            beneath_->setShortcut(QKeySequence::mnemonic(beneath_->text()));
        return false;
    }

private:
    QAbstractButton* beneath_;
};

// Keeps `above` over the panel: the panel, raised whenever it opens, would
// otherwise cover the part of `above` that reaches down into it.
class StaysAbove : public QObject {
public:
    StaysAbove(QWidget* panel, QWidget* above) : QObject(panel), above_(above) { panel->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show)
            above_->raise();
        return false;
    }

private:
    QWidget* above_;
};

}  // namespace

void TForm1::CreateControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("TÜV - Erinnerung der Fälligkeiten"));
    QIcon icon;
    icon.addPixmap(Picture(":/res/icon-16.png"));
    icon.addPixmap(Picture(":/res/icon-32.png"));
    setWindowIcon(icon);
    setFont(DesignFont(11));
    move(278, 124);
    resize(kDesignWidth, 334);

    // The title is measured last, below: the first text measured waits for
    // Qt's list of the installed fonts, made meanwhile on a thread of its
    // own (FontWarmUp), while the controls that measure nothing are made.
    Label1 = Place(new QLabel(QStringLiteral("Wagenuhr im Überblick"), this), "Label1", 10, 10, 236, 20);

    LabelAnzahl = Place(new QLabel(QStringLiteral("xx Fahrzeuge"), this), "LabelAnzahl", 340, 12, 81, 13);
    LabelAnzahl->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Its width follows its text (ShowOverdueCount); hidden while nothing is
    // overdue.
    LabelUeberfaellig = Place(new QLabel(this), "LabelUeberfaellig", 300, 26, 121, 13);
    LabelUeberfaellig->setAlignment(Qt::AlignCenter);
    LabelUeberfaellig->setContentsMargins(4, 0, 4, 0);
    LabelUeberfaellig->setAutoFillBackground(true);
    LabelUeberfaellig->hide();

    Image1 = Place(new QLabel(this), "Image1", 293, 9, 20, 20);
    Image1->setPixmap(Picture(":/res/info-20.png"));
    Image1->setToolTip(QStringLiteral("Kurzinfo zum Programm"));

    StringGrid1 = Place(new VehicleGrid(DesignFont(13), this), "StringGrid1", 15, 40, 406, 231);
    StringGrid1->SetColWidths({82, 239, 60});

    BitBtn1 = Place(new FocusButton(QStringLiteral("&Anlegen"), this), "BitBtn1", 60, 283, 75, 25);
    BitBtn2 = Place(new FocusButton(QStringLiteral("B&earbeiten"), this), "BitBtn2", 180, 283, 75, 25);
    BitBtn3 = Place(new FocusButton(QStringLiteral("&Löschen"), this), "BitBtn3", 300, 283, 75, 25);

    setTabOrder(StringGrid1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    FitLabel(Label1, DesignFont(16, true));
}

TForm1::PanelControls& TForm1::Panels()
{
    if (panels_)
        return *panels_;
    PanelControls& p = panels_.emplace();
    CreateEntryPanel(p);
    CreateInfoPanel(p);
    ConnectPanelHandlers(p);

    setTabOrder(BitBtn3, p.Edit_Kennzeichen);
    setTabOrder(p.Edit_Kennzeichen, p.Edit_Fahrzeug);
    setTabOrder(p.Edit_Fahrzeug, p.Edit_Monat);
    setTabOrder(p.Edit_Monat, p.Edit_Jahr);
    setTabOrder(p.Edit_Jahr, p.BitBtn4);
    setTabOrder(p.BitBtn4, p.BitBtn5);
    FollowKinds();
    return p;
}

void TForm1::FitGridToKinds()
{
    // The design's grid holds the plate, the vehicle and the TÜV/HU; each
    // further kind widens the grid and the window by its column, as far as
    // the screen allows, so that every deadline is in sight. The controls at
    // the right edge move with it.
    const int kinds = std::clamp(StringGrid1->Model().columnCount() - FirstKindColumn, 0, MostKinds);
    const QFontMetrics metrics(StringGrid1->horizontalHeader()->font());
    int wider = 0;
    for (int col = FirstKindColumn; col < FirstKindColumn + kinds; ++col) {
        const QString head = StringGrid1->Model().headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        const int columnWidth = std::max(kKindColumnWidth, metrics.horizontalAdvance(head) + 12);
        StringGrid1->setColumnWidth(col, columnWidth);
        wider += columnWidth;
    }
    if (const QScreen* shown = screen())
        wider = std::clamp(shown->availableGeometry().width() - 40 - kDesignWidth, 0, wider);
    const int by = wider - gridWidened_;
    if (by == 0)
        return;
    gridWidened_ = wider;
    StringGrid1->resize(StringGrid1->width() + by, StringGrid1->height());
    // The panels lie over the whole grid.
    if (panels_) {
        for (QFrame* panel : {panels_->Panel1, panels_->Panel2})
            panel->resize(panel->width() + by, panel->height());
    }
    for (QWidget* right : std::initializer_list<QWidget*>{LabelAnzahl, LabelUeberfaellig, Image1})
        right->move(right->x() + by, right->y());
    resize(width() + by, height());
}

void TForm1::FollowKinds()
{
    PanelControls& p = Panels();
    if (!KindRowsFollow(p.kindFields, StringGrid1->Table()))
        CreateKindRows(p);
}

void TForm1::CreateKindRows(PanelControls& p)
{
    // The rows are made anew only while the panel is closed, so no field of
    // them has the focus.
    std::vector<KindFields> old = std::move(p.kindFields);
    p.kindFields.clear();
    for (const KindFields& fields : old) {
        delete fields.label;
        delete fields.Edit_Monat;
        delete fields.slash;
        delete fields.Edit_Jahr;
    }

    const QFont entryFont = DesignFont(13);
    constexpr int kRowTop = 120;     // the TÜV/HU's row
    constexpr int kRowStep = 32;     // from one kind's row to the next
    constexpr int kLabelWidth = 86;  // up to the fields
    const std::vector<DeadlineKind> kinds = KindsInReach(StringGrid1->Table());
    QWidget* before = p.Edit_Jahr;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        KindFields fields;
        fields.kind = kinds[i];
        fields.col = FirstKindColumn + static_cast<std::int32_t>(i);
        const int top = kRowTop + kRowStep * static_cast<int>(i + 1);
        const QString name = FromAnsi(fields.kind.name);
        auto edit = [&](const char* objectName, int left, int width, const QString& accessibleName) {
            AnsiLineEdit* created = Place(new AnsiLineEdit(p.Panel1), objectName, left, top, width, 24);
            created->setFont(entryFont);
            created->setAccessibleName(accessibleName);
            created->setAccessibleDescription(p.Label5->text());
            created->show();
            return created;
        };
        // A long name is shortened on the label; the fields' names hold it whole.
        const QString shown = QFontMetrics(entryFont).elidedText(name + u':', Qt::ElideMiddle, kLabelWidth);
        fields.label = Place(new QLabel(QString(shown).replace(u'&', QStringLiteral("&&")), p.Panel1), "LabelFrist", 25,
                             top, kLabelWidth, 16);
        fields.label->setFont(entryFont);
        fields.label->setToolTip(name);
        fields.Edit_Monat = edit("Edit_FristMonat", 115, 31, name + QStringLiteral(" Monat"));
        fields.slash = PlaceLabel(new QLabel(QStringLiteral("/"), p.Panel1), "LabelFristStrich", 150, top, 4, 20, DesignFont(16));
        fields.Edit_Jahr = edit("Edit_FristJahr", 160, 46, name + QStringLiteral(" Jahr"));
        fields.label->setBuddy(fields.Edit_Monat);
        fields.slash->setBuddy(fields.Edit_Jahr);
        fields.label->show();
        fields.slash->show();
        setTabOrder(before, fields.Edit_Monat);
        setTabOrder(fields.Edit_Monat, fields.Edit_Jahr);
        before = fields.Edit_Jahr;
        p.kindFields.push_back(fields);
    }
    setTabOrder(before, p.BitBtn4);
    setTabOrder(p.BitBtn4, p.BitBtn5);

    // The buttons stay below the rows, and the panel and the window grow to
    // hold them.
    const int grown = kRowStep * static_cast<int>(kinds.size());
    p.BitBtn4->move(85, 200 + grown);
    p.BitBtn5->move(240, 200 + grown);
    p.Panel1->resize(411 + gridWidened_, 281 + grown);
    // The window grown for earlier rows goes back to its height before them.
    const int needed = p.Panel1->geometry().bottom() + 1 + 18;
    const int base = p.grownHeight != 0 && height() == p.grownHeight ? p.heightBeforeGrowth : height();
    const int target = std::max(base, needed);
    p.heightBeforeGrowth = base;
    p.grownHeight = target > base ? target : 0;
    if (target != height())
        resize(width(), target);
}

void TForm1::CreateEntryPanel(PanelControls& p)
{
    p.Panel1 = Place(new QFrame(this), "Panel1", 15, 35, 411, 281);
    p.Panel1->setFrameShape(QFrame::NoFrame);
    p.Panel1->setAutoFillBackground(true);
    p.Panel1->hide();

    const QFont entryFont = DesignFont(13);
    auto label = [&](const char* name, const QString& text, int left, int top, int width, int height,
                     const QFont& font) { return PlaceLabel(new QLabel(text, p.Panel1), name, left, top, width, height, font); };
    auto edit = [&](const char* name, int left, int top, int width, const QString& accessibleName) {
        AnsiLineEdit* created = Place(new AnsiLineEdit(p.Panel1), name, left, top, width, 24);
        created->setFont(entryFont);
        created->setAccessibleName(accessibleName);
        return created;
    };
    p.Label2 = label("Label2", QStringLiteral("Kennzeichen:"), 25, 40, 79, 16, entryFont);
    p.Label3 = label("Label3", QStringLiteral("Fahrzeug:"), 25, 80, 59, 16, entryFont);
    p.Label4 = label("Label4", QStringLiteral("Fälligkeit:"), 25, 120, 57, 16, entryFont);
    p.Edit_Kennzeichen = edit("Edit_Kennzeichen", 115, 40, 91, QStringLiteral("Kennzeichen"));
    p.Edit_Fahrzeug = edit("Edit_Fahrzeug", 115, 80, 226, QStringLiteral("Fahrzeug"));
    p.Edit_Monat = edit("Edit_Monat", 115, 120, 31, QStringLiteral("Fälligkeit Monat"));
    p.Label6 = label("Label6", QStringLiteral("/"), 150, 120, 4, 20, DesignFont(16));
    p.Edit_Jahr = edit("Edit_Jahr", 160, 120, 46, QStringLiteral("Fälligkeit Jahr"));
    p.Label5 = label("Label5", QStringLiteral("( 05/2014 )"), 215, 125, 53, 13, DesignFont(11));
    p.Label2->setBuddy(p.Edit_Kennzeichen);
    p.Label3->setBuddy(p.Edit_Fahrzeug);
    p.Label4->setBuddy(p.Edit_Monat);
    p.Label6->setBuddy(p.Edit_Jahr);
    p.Edit_Monat->setAccessibleDescription(p.Label5->text());
    p.Edit_Jahr->setAccessibleDescription(p.Label5->text());

    p.BitBtn4 = Place(new FocusButton(QStringLiteral("&Speichern"), p.Panel1), "BitBtn4", 85, 200, 101, 36);
    p.BitBtn5 = Place(new FocusButton(QStringLiteral("A&bbrechen"), p.Panel1), "BitBtn5", 240, 200, 101, 36);
    p.BitBtn4->setFont(DesignFont(13, true));
    p.BitBtn5->setFont(DesignFont(13, true));
    new StaysAbove(p.Panel1, LabelUeberfaellig);
}

void TForm1::CreateInfoPanel(PanelControls& p)
{
    p.Panel2 = Place(new QFrame(this), "Panel2", 10, 35, 416 + gridWidened_, 286);
    p.Panel2->setFrameShape(QFrame::NoFrame);
    p.Panel2->setAutoFillBackground(true);
    p.Panel2->hide();

    auto label = [&](const char* name, const QString& text, int left, int top, int width, int height,
                     const QFont& font) {
        return PlaceLabel(new QLabel(text, p.Panel2), name, left, top, width, height, font);
    };
    const QFont infoFont = DesignFont(13);
    p.Label7 = label("Label7", QStringLiteral("Zur Info:"), 25, 52, 70, 20, DesignFont(16, true, true));
    p.Label8 = label("Label8", QStringLiteral("Für die Autostartfunktion (überprüfung auf TÜV Fälligkeit)"), 35, 87, 332, 16,
                   infoFont);
    p.Label9 = label("Label9", QStringLiteral("muß der Startparameter auto angegeben werden!"), 34, 107, 293, 16, infoFont);
    p.Label11 = label("Label11", QStringLiteral("Beispielaufruf:"), 34, 135, 84, 16, DesignFont(13, false, true));
    p.Label12 = label("Label12", QStringLiteral("FRISTWART auto"), 34, 155, 118, 16, infoFont);
    p.Label10 = label("Label10", QStringLiteral("zum Schließen hier klicken"), 240, 192, 157, 16, infoFont);
    p.Image2 = Place(new QLabel(p.Panel2), "Image2", 377, 251, 32, 32);
    p.Image2->setPixmap(Picture(":/res/emblem-32.png"));

    // What to back up: the data file, the home folder written as "~". A
    // path too long for the panel's width loses its middle; the label's
    // tooltip holds it whole.
    const QString path = QFile::decodeName(QByteArray::fromStdString(PathForDisplay(DataFile, HomeFolder())));
    const QString register_ = QStringLiteral("Ihre Fahrzeugliste: ") + path;
    constexpr int kRegisterWidth = 372;
    p.Label13 = label("Label13", QFontMetrics(infoFont).elidedText(register_, Qt::ElideMiddle, kRegisterWidth), 34, 220,
                    kRegisterWidth, 16, infoFont);
    p.Label13->setToolTip(register_);

    auto checkBox = [&](const char* name, const QString& text, int top) {
        auto* box = Place(new QCheckBox(text, p.Panel2), name, 34, top, 0, 20);
        box->setFont(infoFont);
        // Only the box and its text take a click; the panel around them closes.
        box->resize(box->sizeHint().width(), 20);
        return box;
    };
    p.CheckBox1 = checkBox("CheckBox1", QStringLiteral("Bei jeder &Anmeldung auf fällige Fahrzeuge prüfen"), 240);
    p.CheckBox2 = checkBox("CheckBox2", QStringLiteral("Täglich mit einer &Benachrichtigung erinnern"), 262);
    new MnemonicBeneath(p.Panel2, BitBtn1);
    new MnemonicBeneath(p.Panel2, p.BitBtn5);
    new StaysAbove(p.Panel2, LabelUeberfaellig);
}

}  // namespace wagenuhr
