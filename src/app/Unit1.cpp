// The main window's event handlers: the buttons, the grid, its menu and the panels.
#include "Unit1.h"

#include "ansi_line_edit.h"
#include "ansi_text.h"
#include "clickable.h"
#include "due_fields.h"
#include "event_frame.h"
#include "file_dialogs.h"
#include "focus_button.h"
#include "kind_dialogs.h"
#include "message_boxes.h"
#include "register_pages.h"
#include "register_pdf.h"
#include "switch_box.h"
#include "table_transfer_texts.h"
#include "vehicle_grid.h"

#include "platform/integer.h"
#include "register/application.h"
#include "desktop/autostart_entry.h"
#include "register/calendar_export.h"
#include "register/csv_export.h"
#include "register/csv_import.h"
#include "register/xlsx_export.h"
#include "register/data_file.h"
#include "register/deadline_texts.h"
#include "register/login_count.h"
#include "desktop/reminder_timer.h"
#include "register/register_start.h"
#include "register/row_urgency.h"
#include "register/table_ops.h"
#include "desktop/user_manager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>
#include <initializer_list>

namespace wagenuhr {

TForm1* Form1 = nullptr;
std::string DataFile;
int DueCount = 0;
bool NewEntry = false;

namespace {

// The question at login where no vehicle is due this month but some are
// overdue.
QString OverdueQuestion(int overdue)
{
    return QStringLiteral("Die Hauptuntersuchung von %1 ist überfällig. Wagenuhr öffnen?")
        .arg(Counted(overdue, "Fahrzeug", "Fahrzeugen"));
}

// Whether the entry fields can take the current row's plate and vehicle
// whole; if not, says so, and the row is not opened: a field would cut the
// text, and "&Speichern" would then save what is left of it.
bool EntryFieldsHoldCurrentRow(TForm1& form)
{
    const std::int32_t r = form.StringGrid1->Row();
    const TForm1::PanelControls& p = form.Panels();
    if (p.Edit_Kennzeichen->Holds(form.StringGrid1->Cells(0, r)) && p.Edit_Fahrzeug->Holds(form.StringGrid1->Cells(1, r)))
        return true;
    ShowMessage(QStringLiteral("Der Eintrag ist zu lang zum Bearbeiten und bleibt unverändert."));
    return false;
}

// Runs `handler` of `form` in the window's frame for event handlers whenever
// `sender` sends `signal`. The handler's Sender is `handlerSender`, or else
// `sender` itself; the signal's arguments follow it.
template <class Sender, class Signal, class... Args>
void ConnectHandler(TForm1* form, Sender* sender, Signal signal, void (TForm1::*handler)(QObject*, Args...),
                    QObject* handlerSender = nullptr)
{
    QObject* const from = handlerSender ? handlerSender : sender;
    QObject::connect(sender, signal, form,
                     [form, from, handler](Args... args) { RunHandler([&] { (form->*handler)(from, args...); }); });
}

}  // namespace

void ShowVehicleCount()
{
    if (Form1) {
        Form1->LabelAnzahl->setText(FromAnsi(VehicleCountText(Form1->StringGrid1->Table())));
        Form1->ShowOverdueCount();
    }
}

TForm1::TForm1(RegisterFolder folder, YearMonth today, std::string firstArgument,
               std::unique_ptr<RegisterReadAhead> readAhead, QWidget* parent)
    : QWidget(parent),
      folder_(std::move(folder)),
      today_(today),
      firstArgument_(std::move(firstArgument)),
      readAhead_(std::move(readAhead))
{
    Form1 = this;
    CreateControls();
    CreatePopupMenu();
    StringGrid1->Model().SetToday(today_);
    ConnectHandlers();
    RunHandler([this] { FormCreate(this); });
    StringGrid1->SetRow(1);
    StringGrid1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1()
{
    // The controls' destruction moves the focus; this window no longer hears it.
    disconnect(qApp, nullptr, this, nullptr);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::ConnectHandlers()
{
    ConnectHandler(this, BitBtn1, &QPushButton::clicked, &TForm1::BitBtn1Click);
    ConnectHandler(this, BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);
    ConnectHandler(this, BitBtn3, &QPushButton::clicked, &TForm1::BitBtn3Click);
    ConnectHandler(this, ClickReporter::On(Image1), &ClickReporter::clicked, &TForm1::Image1Click, Image1);
    ConnectHandler(this, StringGrid1, &VehicleGrid::DblClick, &TForm1::StringGrid1DblClick);
    ConnectHandler(this, StringGrid1, &VehicleGrid::ContextPopup, &TForm1::StringGrid1ContextPopup);
    ConnectHandler(this, PopupBearbeiten, &QAction::triggered, &TForm1::BitBtn2Click, BitBtn2);
    ConnectHandler(this, PopupLoeschen, &QAction::triggered, &TForm1::BitBtn3Click, BitBtn3);
    ConnectHandler(this, PopupHUErledigt, &QAction::triggered, &TForm1::PopupHUErledigtClick);
    ConnectHandler(this, PopupKalender, &QAction::triggered, &TForm1::PopupKalenderClick);
    ConnectHandler(this, PopupFristErledigt, &QAction::triggered, &TForm1::PopupFristErledigtClick);
    ConnectHandler(this, PopupFristHinzufuegen, &QAction::triggered, &TForm1::PopupFristHinzufuegenClick);
    ConnectHandler(this, PopupFristEntfernen, &QAction::triggered, &TForm1::PopupFristEntfernenClick);
    ConnectHandler(this, PopupTabelleExport, &QAction::triggered, &TForm1::PopupTabelleExportClick);
    ConnectHandler(this, PopupTabelleImport, &QAction::triggered, &TForm1::PopupTabelleImportClick);
    ConnectHandler(this, PopupDrucken, &QAction::triggered, &TForm1::PopupDruckenClick);
    ConnectHandler(this, PopupDruckenFaellig, &QAction::triggered, &TForm1::PopupDruckenFaelligClick);
    ConnectHandler(this, PopupPDF, &QAction::triggered, &TForm1::PopupPDFClick);
    ConnectHandler(this, PopupPDFFaellig, &QAction::triggered, &TForm1::PopupPDFFaelligClick);
    connect(qApp, &QApplication::focusChanged, this, &TForm1::FocusChanged);
    connect(&StringGrid1->Model(), &QAbstractItemModel::columnsInserted, this, &TForm1::FitGridToKinds);
    connect(&StringGrid1->Model(), &QAbstractItemModel::columnsRemoved, this, &TForm1::FitGridToKinds);
}

void TForm1::ConnectPanelHandlers(const PanelControls& p)
{
    ConnectHandler(this, p.BitBtn4, &QPushButton::clicked, &TForm1::BitBtn4Click);
    ConnectHandler(this, p.BitBtn5, &QPushButton::clicked, &TForm1::BitBtn5Click);
    for (QWidget* part : std::initializer_list<QWidget*>{p.Panel2, p.Label7, p.Label8, p.Label9, p.Label11, p.Label12,
                                                          p.Label10, p.Image2, p.Label13})
        ConnectHandler(this, ClickReporter::On(part), &ClickReporter::clicked, &TForm1::Panel2Click, part);
    // Whether the switch went through or not, each box then shows what is on
    // disk. `toggled`, not `clicked`: the screen reader's toggle action calls
    // QAbstractButton::toggle(), which sends no click.
    ConnectHandler(this, p.CheckBox1, &QCheckBox::toggled, &TForm1::CheckBox1Click);
    connect(p.CheckBox1, &QCheckBox::toggled, this, &TForm1::ShowAutostartSwitch);
    ConnectHandler(this, p.CheckBox2, &QCheckBox::toggled, &TForm1::CheckBox2Click);
    connect(p.CheckBox2, &QCheckBox::toggled, this, &TForm1::ShowReminder);
}

bool TForm1::EntryPanelShown() const
{
    return panels_ && panels_->Panel1->isVisible();
}

bool TForm1::InfoPanelShown() const
{
    return panels_ && panels_->Panel2->isVisible();
}

void TForm1::CreatePopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupBearbeiten = PopupMenu1->addAction(QStringLiteral("B&earbeiten"));
    PopupLoeschen = PopupMenu1->addAction(QStringLiteral("&Löschen"));
    PopupHUErledigt = PopupMenu1->addAction(QStringLiteral("&HU erledigt …"));
    PopupKalender = PopupMenu1->addAction(QStringLiteral("Als &Kalender exportieren …"));
    PopupFristErledigt = new QAction(PopupMenu1);
    PopupMenu1->addSeparator();
    PopupFristen = PopupMenu1->addMenu(QStringLiteral("F&risten"));
    PopupFristen->setObjectName(QStringLiteral("PopupFristen"));
    PopupFristHinzufuegen = PopupFristen->addAction(QStringLiteral("&Frist hinzufügen …"));
    PopupFristEntfernen = PopupFristen->addAction(QStringLiteral("Frist ent&fernen …"));
    PopupMenu1->addSeparator();
    PopupTabelleExport = PopupMenu1->addAction(QStringLiteral("Als &Tabelle exportieren …"));
    PopupTabelleImport = PopupMenu1->addAction(QStringLiteral("Aus Tabelle &importieren …"));
    PopupMenu1->addSeparator();
    PopupDrucken = PopupMenu1->addAction(QStringLiteral("&Drucken …"));
    PopupDruckenFaellig = PopupMenu1->addAction(QStringLiteral("&Fällige drucken …"));
    PopupPDF = PopupMenu1->addAction(QStringLiteral("Als &PDF speichern …"));
    PopupPDFFaellig = PopupMenu1->addAction(QStringLiteral("Fällige als PDF &speichern …"));
    // Printing is also at hand in the whole window, by the desktop's key.
    PopupDrucken->setShortcut(QKeySequence::Print);
    addAction(PopupDrucken);
}

void TForm1::FocusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another control of this window leaves the field; the
    // window losing activation to a box or another program does not.
    if (!panels_ || !old || !now || now == old || now->window() != this)
        return;
    if (old == panels_->Edit_Monat) {
        RunHandler([this] { Edit_MonatExit(panels_->Edit_Monat); });
        return;
    }
    // A further kind's month is left as the TÜV/HU's is, but may stay empty:
    // the deadline does not apply.
    if (const KindFields* fields = KindRowOfMonthField(panels_->kindFields, old);
        fields && !fields->Edit_Monat->text().isEmpty()) {
        AnsiLineEdit* month = fields->Edit_Monat;
        RunHandler([month] { FormatMonthField(*month); });
    }
}

void TForm1::setVisible(bool visible)
{
    if (!visible || formShowDone_) {
        QWidget::setVisible(visible);
        return;
    }
    formShowDone_ = true;
    {
        // A box that FormShow brings up stands over the window.
        const BeforeBoxHook hook([this] {
            if (!closedByFormShow_ && !isVisible())
                QWidget::setVisible(true);
        });
        RunHandler([this] { FormShow(this); });
    }
    if (!closedByFormShow_)
        QWidget::setVisible(true);
}

void TForm1::CloseFromReminder()
{
    closedByFormShow_ = true;
    close();
}

void TForm1::FormCreate(QObject*)
{
    DataFile = folder_.DataFile();
    const std::unique_ptr<RegisterReadAhead> readAhead = std::move(readAhead_);
    folder_.RaiseIfNotMade();
    // Whatever the reading raises, the counts it made of the rows it left
    // stay for FormShow.
    StringGrid1->EditTable([&](VehicleTable& table) {
        if (readAhead && readAhead->Path() == DataFile && readAhead->Today() == today_)
            readAhead->Take(table, dataFileContent_, startCounts_);
        else
            ReadRegisterForWindow(table, DataFile, &dataFileContent_);
    });
    LabelAnzahl->setText(FromAnsi(VehicleCountText(StringGrid1->Table())));
    // The grid shows a bounded number of columns.
    if (startCounts_ && startCounts_->colCount == StringGrid1->Model().columnCount())
        ShowOverdueCount(startCounts_->overdueRows);
    else
        ShowOverdueCount();
}

void TForm1::FormShow(QObject*)
{
    // The counts of the register read ahead, where they were made; each
    // stands for its function over the table as it is now.
    const std::optional<StartCounts> counted = std::exchange(startCounts_, std::nullopt);
    if (counted) {
        DueCount = counted->due;
        if (counted->dueError)
            std::rethrow_exception(counted->dueError);
    } else {
        CountDueVehicles(StringGrid1->Table(), DueCount, today_);
    }
    // Where further deadlines are due or overdue, the texts name every kind.
    if (const DeadlineCounts counts = counted ? counted->deadlines : CountDeadlines(StringGrid1->Table(), today_);
        counts.FurtherDueOrOverdue()) {
        if (const std::string label = DueDeadlinesLabel(counts); !label.empty())
            LabelAnzahl->setText(QString::fromStdString(label));
        if (!IsAutostart(firstArgument_))
            ShowMessage(QString::fromStdString(DeadlinesText(counts)));
        else if (AskYesNo(QString::fromStdString(DeadlinesQuestion(counts)), QString::fromUtf8(DeadlinesCaption)) ==
                 Answer::No)
            CloseFromReminder();
        return;
    }
    if (DueCount > 0)
        LabelAnzahl->setText(QString::number(DueCount) + QStringLiteral(" TÜV fällig!"));
    if (IsAutostart(firstArgument_)) {
        if (DueCount > 0) {
            if (AskYesNo(QStringLiteral("TÜV ist fällig, Anwendung öffnen?"), QStringLiteral("!! TÜV Erinnerung !!")) ==
                Answer::No)
                CloseFromReminder();
        } else if (const int overdue =
                       counted ? counted->overdueVehicles : CountOverdueVehicles(StringGrid1->Table(), today_);
                   overdue > 0) {
            if (AskYesNo(OverdueQuestion(overdue), QStringLiteral("!! TÜV Erinnerung !!")) == Answer::No)
                CloseFromReminder();
        } else {
            CloseFromReminder();
        }
    } else if (DueCount > 0) {
        ShowMessage(QStringLiteral("TÜV ist fällig !"));
    }
}

void TForm1::BitBtn1Click(QObject*)
{
    PanelControls& p = Panels();
    NewEntry = true;
    appendedRow_.reset();
    p.Panel1->show();
    p.Edit_Kennzeichen->clear();
    p.Edit_Fahrzeug->clear();
    p.Edit_Monat->clear();
    p.Edit_Jahr->clear();
    FollowKinds();
    ClearKindFields(p.kindFields);
    p.Panel1->raise();
    p.Edit_Kennzeichen->setFocus(Qt::OtherFocusReason);
}

void TForm1::BitBtn2Click(QObject*)
{
    PanelControls& p = Panels();
    if (!EntryFieldsHoldCurrentRow(*this))
        return;
    NewEntry = false;
    appendedRow_.reset();
    p.Panel1->show();
    const std::int32_t r = StringGrid1->Row();
    p.Edit_Kennzeichen->setText(FromAnsi(StringGrid1->Cells(0, r)));
    p.Edit_Fahrzeug->setText(FromAnsi(StringGrid1->Cells(1, r)));
    p.Edit_Jahr->setText(FromAnsi(LeftStr(StringGrid1->Cells(2, r), 4)));
    p.Edit_Monat->setText(FromAnsi(RightStr(StringGrid1->Cells(2, r), 2)));
    FollowKinds();
    FillKindFields(p.kindFields, StringGrid1->Table(), r);
    p.Panel1->raise();
    p.BitBtn5->setFocus(Qt::OtherFocusReason);
}

void TForm1::StringGrid1DblClick(QObject*)
{
    BitBtn2Click(BitBtn2);
}

void TForm1::StringGrid1ContextPopup(QObject*, QPoint globalPos)
{
    // Over a panel the grid's rows are out of reach, and the header row is
    // no vehicle.
    if (EntryPanelShown() || InfoPanelShown() || StringGrid1->Row() < 1)
        return;
    ShowKindEntries(StringGrid1->Col());
    PopupMenu1->exec(globalPos);
}

void TForm1::ShowKindEntries(std::int32_t col)
{
    const VehicleTable& table = StringGrid1->Table();
    const std::int32_t kinds = std::max(table.ColCount() - FirstKindColumn, 0);
    PopupFristHinzufuegen->setEnabled(kinds < MostKinds);
    PopupFristEntfernen->setEnabled(kinds > 0);
    PopupMenu1->removeAction(PopupFristErledigt);
    // Only the kinds the entry panel holds can be done there.
    if (col < FirstKindColumn || col >= std::min(table.ColCount(), FirstKindColumn + MostKinds))
        return;
    const DeadlineKind kind = KindOfHeader(table.Cell(col, 0));
    PopupFristErledigt->setText(FromAnsi(kind.name).replace(u'&', QStringLiteral("&&")) + QStringLiteral(" &erledigt …"));
    PopupFristErledigt->setData(col);
    PopupFristErledigt->setEnabled(DeadlineMovedOn(table.Cell(col, StringGrid1->Row()), kind.months).has_value());
    PopupMenu1->insertAction(PopupKalender, PopupFristErledigt);
}

void TForm1::PopupFristErledigtClick(QObject*)
{
    const std::int32_t col = PopupFristErledigt->data().toInt();
    if (!EntryFieldsHoldCurrentRow(*this))
        return;
    BitBtn2Click(BitBtn2);
    PanelControls& p = Panels();
    for (const KindFields& fields : p.kindFields) {
        if (fields.col != col)
            continue;
        // As for the TÜV/HU: the fields only propose the next date.
        if (const std::optional<std::string> next =
                DeadlineMovedOn(StringGrid1->Cells(col, StringGrid1->Row()), fields.kind.months))
            ProposeKindDue(fields, *next);
        fields.Edit_Jahr->setFocus(Qt::OtherFocusReason);
        fields.Edit_Jahr->selectAll();
    }
}

void TForm1::PopupFristHinzufuegenClick(QObject*)
{
    if (StringGrid1->Table().ColCount() - FirstKindColumn >= MostKinds)
        return;
    const std::optional<DeadlineKind> kind = AskKindToAdd(this, StringGrid1->Table());
    if (!kind)
        return;
    ChangeKinds([&](VehicleTable& table) { AddKindColumn(table, *kind); });
}

void TForm1::PopupFristEntfernenClick(QObject*)
{
    const std::optional<std::int32_t> col = AskKindToRemove(this, StringGrid1->Table());
    if (!col)
        return;
    if (KindHoldsDates(StringGrid1->Table(), *col) &&
        AskYesNo(QStringLiteral("Die Frist „%1“ enthält noch Termine. Wirklich entfernen?")
                     .arg(FromAnsi(KindOfHeader(StringGrid1->Cells(*col, 0)).name)),
                 QStringLiteral("!! A C H T U N G !!")) == Answer::No)
        return;
    ChangeKinds([&](VehicleTable& table) { RemoveKindColumn(table, *col); });
}

void TForm1::ChangeKinds(const std::function<void(VehicleTable&)>& change)
{
    StringGrid1->EditTable(change);
    FollowKinds();
    ShowVehicleCount();
    SaveTable();
}

void TForm1::PopupHUErledigtClick(QObject*)
{
    if (!EntryFieldsHoldCurrentRow(*this))
        return;
    BitBtn2Click(BitBtn2);
    PanelControls& p = Panels();
    // The inspection passed: it falls due again two years on. The fields
    // only propose it; nothing changes until "&Speichern".
    if (const std::optional<YearMonth> due = TryReadCalendarDueDate(StringGrid1->Cells(2, StringGrid1->Row()))) {
        const YearMonth next = AddMonths(*due, 24);
        p.Edit_Monat->setText(TwoDigitMonth(next.month));
        p.Edit_Jahr->setText(FourDigitYear(next.year));
    }
    p.Edit_Jahr->setFocus(Qt::OtherFocusReason);
    p.Edit_Jahr->selectAll();
}

void TForm1::PopupKalenderClick(QObject*)
{
    const std::optional<std::string> path =
        AskFileToSave(this, QStringLiteral("Als Kalender exportieren"),
                      {QStringLiteral("iCalendar (*.ics)"), QStringLiteral("Alle Dateien (*)")}, QStringLiteral("ics"),
                      QStringLiteral("Fahrzeuge.ics"));
    if (!path)
        return;
    const CalendarExport written = ExportCalendar(StringGrid1->Table(), *path);
    ShowMessage(CalendarExportNotice(written));
}

void TForm1::PopupTabelleExportClick(QObject*)
{
    const std::optional<std::string> path =
        AskFileToSave(this, QStringLiteral("Als Tabelle exportieren"),
                      {QStringLiteral("Tabelle (*.csv)"), QStringLiteral("Arbeitsmappe (*.xlsx)"),
                       QStringLiteral("Alle Dateien (*)")},
                      QStringLiteral("csv"), QStringLiteral("Fahrzeuge.csv"));
    if (!path)
        return;
    const bool workbook = QString::fromStdString(*path).endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    ShowMessage(TableExportNotice(
        workbook ? ExportWorkbook(StringGrid1->Table(), *path) : ExportTable(StringGrid1->Table(), *path), *path));
}

void TForm1::PopupTabelleImportClick(QObject*)
{
    const std::optional<std::string> path = AskFileToOpen(
        this, QStringLiteral("Aus Tabelle importieren"),
        {QStringLiteral("Tabellen (*.csv *.txt *.tsv *.ods *.xlsx)"), QStringLiteral("Alle Dateien (*)")});
    if (!path)
        return;
    const TableImport import = ImportTableFile(*path, StringGrid1->Table());
    if (AskYesNo(TableImportQuestion(import, *path), QStringLiteral("Aus Tabelle importieren")) == Answer::No)
        return;
    StringGrid1->EditTable([&](VehicleTable& table) { AppendImport(table, import); });
    ShowVehicleCount();
    SaveTable();
}

void TForm1::PopupDruckenClick(QObject*)
{
    PreviewPages(PrintedVehicles::All);
}

void TForm1::PopupDruckenFaelligClick(QObject*)
{
    PreviewPages(PrintedVehicles::DueOrOverdue);
}

void TForm1::PreviewPages(PrintedVehicles which)
{
    const RegisterPages pages(StringGrid1->Table(), today_, QDate::currentDate(), which);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pages.PageLayout());
    printer.setDocName(pages.Title());
    // The preview's print button opens the print dialog, where the user
    // chooses the printer, the pages and the copies.
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(which == PrintedVehicles::All ? QStringLiteral("Drucken")
                                                         : QStringLiteral("Fällige drucken"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&pages](QPrinter* chosen) { PrintRegister(pages, *chosen); });
    preview.exec();
}

void TForm1::PopupPDFClick(QObject*)
{
    SavePagesAsPdf(PrintedVehicles::All);
}

void TForm1::PopupPDFFaelligClick(QObject*)
{
    SavePagesAsPdf(PrintedVehicles::DueOrOverdue);
}

void TForm1::SavePagesAsPdf(PrintedVehicles which)
{
    const bool all = which == PrintedVehicles::All;
    const std::optional<std::string> path =
        AskFileToSave(this, all ? QStringLiteral("Als PDF speichern") : QStringLiteral("Fällige als PDF speichern"),
                      {QStringLiteral("PDF-Dokument (*.pdf)"), QStringLiteral("Alle Dateien (*)")}, QStringLiteral("pdf"),
                      all ? QStringLiteral("Fahrzeuge.pdf") : QStringLiteral("Fällige Fahrzeuge.pdf"));
    if (!path)
        return;
    const RegisterPdf written = SaveRegisterPdf(StringGrid1->Table(), today_, QDate::currentDate(), *path, which);
    ShowMessage(QStringLiteral("PDF gespeichert: %1 auf %2.")
                    .arg(Counted(written.vehicles, "Fahrzeug", "Fahrzeuge"))
                    .arg(Counted(written.pages, "Seite", "Seiten")));
}

void TForm1::BitBtn3Click(QObject*)
{
    // The entry panel lies over the grid, and its fields belong to the
    // current row: "&Löschen" reaches through only by its mnemonic, and
    // deleting would move another vehicle under the fields, which the next
    // "&Speichern" would then overwrite.
    if (EntryPanelShown())
        return;
    if (AskYesNo(QStringLiteral("Wollen Sie den Eintrag wirklich löschen?"), QStringLiteral("!! A C H T U N G !!")) ==
        Answer::Yes) {
        const std::int32_t row = StringGrid1->Row();
        const std::int32_t rowsBefore = StringGrid1->RowCount();
        StringGrid1->EditTable([row](VehicleTable& table) { DeleteGridRow(table, row); });
        // The last vehicle stays, and then there is nothing to save.
        if (StringGrid1->RowCount() == rowsBefore)
            return;
        // A deletion is kept at once: closing the window must not bring the
        // vehicle back at the next start.
        ShowVehicleCount();
        SaveTable();
    }
}

void TForm1::Edit_MonatExit(QObject*)
{
    FormatMonthField(*Panels().Edit_Monat);
}

void TForm1::BitBtn4Click(QObject*)
{
    PanelControls& p = Panels();
    if (p.Edit_Kennzeichen->text().isEmpty() || p.Edit_Fahrzeug->text().isEmpty() || p.Edit_Monat->text().isEmpty() ||
        p.Edit_Jahr->text().isEmpty()) {
        ShowMessage(QStringLiteral("Bitte alle Felder ausfüllen!"));
        return;
    }
    // A date the due check could not read would end every later reminder in
    // an error; a month beyond 12 would never fall due.
    const DueDateFault fault = FaultOfDueDate(ToAnsi(p.Edit_Jahr->text()), ToAnsi(p.Edit_Monat->text()));
    if (fault != DueDateFault::None) {
        ShowMessage(DueDateFaultMessage());
        (fault == DueDateFault::Month ? p.Edit_Monat : p.Edit_Jahr)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<std::vector<std::string>> kindCells = KindCellsOfFields(p.kindFields);
    if (!kindCells)
        return;
    std::int32_t r;
    if (NewEntry && appendedRow_) {
        r = *appendedRow_;
    } else if (NewEntry) {
        r = StringGrid1->RowCount();
        StringGrid1->SetRowCount(std::int64_t{r} + 1);
        appendedRow_ = r;
    } else {
        r = StringGrid1->Row();
    }
    StringGrid1->SetCells(0, r, ToAnsi(p.Edit_Kennzeichen->text()));
    StringGrid1->SetCells(1, r, ToAnsi(p.Edit_Fahrzeug->text()));
    StringGrid1->SetCells(2, r, DueDateText(ToAnsi(p.Edit_Jahr->text()), ToAnsi(p.Edit_Monat->text())));
    for (std::size_t i = 0; i < p.kindFields.size(); ++i) {
        if (p.kindFields[i].col < StringGrid1->Table().ColCount())
            StringGrid1->SetCells(p.kindFields[i].col, r, (*kindCells)[i]);
    }
    ShowVehicleCount();
    if (!SaveTable())
        return;
    appendedRow_.reset();
    p.Panel1->hide();
}

bool TForm1::SaveTable()
{
    if (ReadDataFileContent(DataFile) != dataFileContent_ &&
        AskYesNo(QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?"),
                 QStringLiteral("!! A C H T U N G !!")) == Answer::No)
        return false;
    SaveGridToFile(StringGrid1->Table(), DataFile, &dataFileContent_);
    return true;
}

void TForm1::BitBtn5Click(QObject*)
{
    Panels().Panel1->hide();
}

void TForm1::Image1Click(QObject*)
{
    PanelControls& p = Panels();
    // The desktop's own start-up settings, or systemctl, may have changed
    // the entry or the timer since.
    ShowAutostartSwitch();
    ShowReminder();
    p.Panel2->show();
    p.Panel2->raise();
}

void TForm1::Panel2Click(QObject*)
{
    Panels().Panel2->hide();
}

void TForm1::ShowOverdueCount()
{
    // The rows the grid marks overdue, by their most urgent deadline.
    ShowOverdueCount(CountOverdueRows(StringGrid1->Table(), StringGrid1->Model().columnCount(), today_));
}

void TForm1::ShowOverdueCount(int overdue)
{
    LabelUeberfaellig->setVisible(overdue > 0);
    if (overdue == 0)
        return;
    // On the overdue rows' colour, so that it reads as their legend.
    const auto mark = VehicleTableModel::MarkOf(DueState::Overdue, StringGrid1->Model().DarkPalette());
    QPalette palette = LabelUeberfaellig->palette();
    palette.setColor(QPalette::Window, mark->background);
    palette.setColor(QPalette::WindowText, mark->text);
    LabelUeberfaellig->setPalette(palette);
    LabelUeberfaellig->setText(QStringLiteral("%1 überfällig").arg(overdue));
    // As wide as its text, its right edge where it was designed.
    const QRect designed = LabelUeberfaellig->geometry();
    const int width = LabelUeberfaellig->sizeHint().width();
    LabelUeberfaellig->setGeometry(designed.right() + 1 - width, designed.top(), width, designed.height());
}

void TForm1::ShowAutostartSwitch()
{
    ShowSwitchState(Panels().CheckBox1, AutostartSwitchIsOn(AutostartFolder(), ThisProgram()));
}

void TForm1::ShowReminder()
{
    ShowSwitchState(Panels().CheckBox2, ReminderIsOn(UserUnitFolder(), ThisProgram()));
}

void TForm1::CheckBox1Click(QObject*)
{
    if (Panels().CheckBox1->isChecked())
        SwitchAutostartOn(AutostartFolder(), ThisProgram());
    else
        SwitchAutostartOff(AutostartFolder(), ThisProgram());
}

void TForm1::CheckBox2Click(QObject*)
{
    const bool on = Panels().CheckBox2->isChecked();
    const ProgramCopy self = ThisProgram();
    const std::vector<std::string> earlier =
        on ? SwitchReminderOn(UserUnitFolder(), self) : SwitchReminderOff(UserUnitFolder(), self);
    TellUserManager(ReminderTimerName(self), on, earlier);
}

}  // namespace wagenuhr
