// The main window with its event handlers, and the program-wide variables.
//
// The controls keep their designer names. Which is which:
//
//   Label1            the title "Wagenuhr im Überblick"
//   LabelAnzahl       the count, "3 Fahrzeuge", or after the reminder "2 TÜV fällig!"
//   LabelUeberfaellig beside it, "1 Fahrzeug überfällig" on the overdue rows'
//                     colour; hidden while none is overdue
//   Image1            the info picture (a white i on a blue disc): opens Panel2
//   StringGrid1       the vehicles: plate, vehicle, due date ("2015/11")
//   BitBtn1           "&Anlegen": Panel1 for a new vehicle
//   BitBtn2           "B&earbeiten": Panel1 for the current vehicle (also a double click)
//   BitBtn3           "&Löschen": deletes the current vehicle
//   PopupMenu1        the grid's context menu: PopupBearbeiten, PopupLoeschen,
//                     PopupHUErledigt, PopupKalender, PopupTabelleExport
//                     ("Als &Tabelle exportieren …"), PopupTabelleImport
//                     ("Aus Tabelle &importieren …"), PopupFristen ("F&risten",
//                     with PopupFristHinzufuegen "&Frist hinzufügen …" and
//                     PopupFristEntfernen "Frist ent&fernen …"),
//                     PopupFristErledigt ("SP &erledigt …", on a further
//                     kind's cell), PopupDrucken ("&Drucken …",
//                     also Strg+P in the whole window), PopupDruckenFaellig
//                     ("&Fällige drucken …"), PopupPDF ("Als &PDF
//                     speichern …"), PopupPDFFaellig ("Fällige als PDF
//                     &speichern …")
//   Panel1            the entry panel, over the grid and the buttons:
//     Label2, Edit_Kennzeichen            "Kennzeichen:" and the plate
//     Label3, Edit_Fahrzeug               "Fahrzeug:" and the vehicle
//     Label4, Edit_Monat, Label6, Edit_Jahr
//                                         "Fälligkeit:", the month, "/", the year
//     Label5                              the hint "( 05/2014 )"
//     kindFields                          below them, for each further kind
//                                         of deadline, "SP:", the month, "/",
//                                         the year
//     BitBtn4, BitBtn5                    "&Speichern", "A&bbrechen"
//   Panel2            the info panel on the argument "auto"; a click anywhere
//                     but on CheckBox1 and CheckBox2 closes it:
//     Label7                              "Zur Info:"
//     Label8, Label9                      the text on the argument
//     Label11, Label12                    "Beispielaufruf:", "FRISTWART auto"
//     Label10                             "zum Schließen hier klicken"
//     Image2                              the emblem
//     Label13                             "Ihre Fahrzeugliste: " and where it is
//     CheckBox1                           "Bei jeder &Anmeldung auf fällige
//                                         Fahrzeuge prüfen": the autostart entry
//     CheckBox2                           "Täglich mit einer &Benachrichtigung
//                                         erinnern": the systemd user timer
#pragma once

#include "kind_fields.h"

#include "register/data_file.h"
#include "register/due_check.h"
#include "register/register_folder.h"
#include "register/register_start.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;

namespace wagenuhr {

class AnsiLineEdit;
class FocusButton;
class VehicleGrid;
enum class PrintedVehicles;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `folder` holds the data file (a folder that could not be made is
    // reported by FormCreate); `today` is the month the reminder checks;
    // `firstArgument` is the program's first command-line argument ("" when
    // there is none). Runs FormCreate, which takes the register from
    // `readAhead` when that reads the window's data file, and reads it
    // itself otherwise.
    TForm1(RegisterFolder folder, YearMonth today, std::string firstArgument,
           std::unique_ptr<RegisterReadAhead> readAhead = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The first show runs FormShow before the window appears; when FormShow
    // closes the window, it never appears at all.
    void setVisible(bool visible) override;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void BitBtn2Click(QObject* Sender);
    void BitBtn3Click(QObject* Sender);
    void BitBtn4Click(QObject* Sender);
    void BitBtn5Click(QObject* Sender);
    void Image1Click(QObject* Sender);
    void Panel2Click(QObject* Sender);
    // "Bei jeder &Anmeldung auf fällige Fahrzeuge prüfen" toggled: writes or
    // removes the autostart entry as the box now says.
    void CheckBox1Click(QObject* Sender);
    // "Täglich mit einer &Benachrichtigung erinnern" toggled: enables or
    // disables the daily reminder's timer as the box now says.
    void CheckBox2Click(QObject* Sender);
    void Edit_MonatExit(QObject* Sender);
    void StringGrid1DblClick(QObject* Sender);
    // The grid's context menu for the current row, at `globalPos`.
    void StringGrid1ContextPopup(QObject* Sender, QPoint globalPos);
    // "&HU erledigt …": the entry panel for the current row with its due
    // date 24 months on, to be saved as usual.
    void PopupHUErledigtClick(QObject* Sender);
    // "SP &erledigt …" on a further kind's cell: the entry panel for the
    // current row with that kind's due date moved on by its interval, to be
    // saved as usual.
    void PopupFristErledigtClick(QObject* Sender);
    // "&Frist hinzufügen …": a kind chosen in a dialog becomes a column of
    // its own, saved as "&Speichern" saves.
    void PopupFristHinzufuegenClick(QObject* Sender);
    // "Frist ent&fernen …": a kind chosen in a dialog is removed with its
    // column, after a question where it still holds dates, and the register
    // saved.
    void PopupFristEntfernenClick(QObject* Sender);
    // "Als &Kalender exportieren …": the due dates as a calendar file.
    void PopupKalenderClick(QObject* Sender);
    // "Als &Tabelle exportieren …": the register as a table for spreadsheets.
    void PopupTabelleExportClick(QObject* Sender);
    // "Aus Tabelle &importieren …": the vehicles of a spreadsheet's table
    // added, once the user has seen what comes and what is left out, and
    // saved as "&Speichern" saves.
    void PopupTabelleImportClick(QObject* Sender);
    // "&Drucken …": the register's pages in the print preview, printed from
    // there.
    void PopupDruckenClick(QObject* Sender);
    // "&Fällige drucken …": the same for the vehicles due this month and
    // overdue.
    void PopupDruckenFaelligClick(QObject* Sender);
    // "Als &PDF speichern …": the register's pages as a PDF file.
    void PopupPDFClick(QObject* Sender);
    // "Fällige als PDF &speichern …": the pages of the vehicles due this
    // month and overdue as a PDF file.
    void PopupPDFFaelligClick(QObject* Sender);

    // LabelUeberfaellig shows how many vehicles are overdue, or hides.
    void ShowOverdueCount();
    // The same with the count made already.
    void ShowOverdueCount(int overdue);

    QLabel* Label1;
    QLabel* LabelAnzahl;
    QLabel* LabelUeberfaellig;
    QLabel* Image1;
    VehicleGrid* StringGrid1;
    FocusButton* BitBtn1;
    FocusButton* BitBtn2;
    FocusButton* BitBtn3;

    // The controls of the entry panel Panel1 and the info panel Panel2.
    // Both panels are made, hidden, by the first call of Panels(), so that a
    // start which opens neither spends nothing on them.
    struct PanelControls {
        QFrame* Panel1;
        QLabel* Label2;
        QLabel* Label3;
        QLabel* Label4;
        AnsiLineEdit* Edit_Kennzeichen;
        AnsiLineEdit* Edit_Fahrzeug;
        AnsiLineEdit* Edit_Monat;
        QLabel* Label6;
        AnsiLineEdit* Edit_Jahr;
        QLabel* Label5;
        FocusButton* BitBtn4;
        FocusButton* BitBtn5;
        // One row for each further kind, in the columns' order.
        std::vector<KindFields> kindFields;
        // The window's height as the rows grew it (0 where they did not),
        // and its height before.
        int grownHeight = 0;
        int heightBeforeGrowth = 0;

        QFrame* Panel2;
        QLabel* Label7;
        QLabel* Label8;
        QLabel* Label9;
        QLabel* Label11;
        QLabel* Label12;
        QLabel* Label10;
        QLabel* Image2;
        // Where the register is: "Ihre Fahrzeugliste: " and the data file's path.
        QLabel* Label13;
        // The autostart switch: on while the autostart entry is.
        QCheckBox* CheckBox1;
        // The daily reminder: on while its timer is enabled.
        QCheckBox* CheckBox2;
    };
    // The panels' controls, made first where they are not yet.
    PanelControls& Panels();

    // The grid's context menu: "B&earbeiten", "&Löschen", "&HU erledigt …",
    // on a further kind's cell "SP &erledigt …", "Als &Kalender
    // exportieren …", "F&risten" with "&Frist hinzufügen …" and "Frist
    // ent&fernen …", "Als &Tabelle exportieren …",
    // "Aus Tabelle &importieren …", "&Drucken …", "&Fällige drucken …",
    // "Als &PDF speichern …", "Fällige als PDF &speichern …".
    QMenu* PopupMenu1;
    QAction* PopupBearbeiten;
    QAction* PopupLoeschen;
    QAction* PopupHUErledigt;
    QAction* PopupKalender;
    QAction* PopupTabelleExport;
    QAction* PopupTabelleImport;
    QMenu* PopupFristen;
    QAction* PopupFristHinzufuegen;
    QAction* PopupFristEntfernen;
    // Put into the menu where it opens on a further kind's cell.
    QAction* PopupFristErledigt;
    QAction* PopupDrucken;
    QAction* PopupDruckenFaellig;
    QAction* PopupPDF;
    QAction* PopupPDFFaellig;

private:
    void CreateControls();
    void CreateEntryPanel(PanelControls& panels);
    void CreateInfoPanel(PanelControls& panels);
    void CreatePopupMenu();
    void ConnectHandlers();
    void ConnectPanelHandlers(const PanelControls& panels);
    // The entry panel's rows of further kinds made anew where they are not
    // those of the table's columns; the panel and the window grow to hold
    // them, the buttons below them.
    void FollowKinds();
    // The grid and the window as wide as the further kinds' columns need.
    void FitGridToKinds();
    void CreateKindRows(PanelControls& panels);
    // Changes the table's kinds, the entry panel's rows with them, and
    // saves as "&Speichern" does.
    void ChangeKinds(const std::function<void(VehicleTable&)>& change);
    // The kinds' entries of the menu as the cell in column `col` of the
    // current row asks for them.
    void ShowKindEntries(std::int32_t col);
    // Whether the entry panel, or the info panel, is made and shown.
    bool EntryPanelShown() const;
    bool InfoPanelShown() const;
    void FocusChanged(QWidget* old, QWidget* now);
    // The check box shows whether the autostart entry is on.
    void ShowAutostartSwitch();
    // The check box shows whether the daily reminder's timer is enabled.
    void ShowReminder();
    // Saves the whole table to DataFile, as "&Speichern" does. When the file
    // is no longer what this window last read or wrote (another copy of the
    // program saved, a backup was put back, the file is gone), the user is
    // asked first; false when the answer is not to overwrite it, and then
    // nothing is written.
    bool SaveTable();
    // The reminder at start-up ends the program: closes the main window, and
    // keeps it from being shown where it is not yet.
    void CloseFromReminder();
    // The pages of the vehicles `which` names: in the print preview, or
    // saved as a PDF file where the user chooses.
    void PreviewPages(PrintedVehicles which);
    void SavePagesAsPdf(PrintedVehicles which);

    RegisterFolder folder_;
    YearMonth today_;
    std::string firstArgument_;
    std::unique_ptr<RegisterReadAhead> readAhead_;
    // What the register read ahead counted of the table that FormCreate
    // took, until FormShow uses it.
    std::optional<StartCounts> startCounts_;
    std::optional<PanelControls> panels_;
    bool formShowDone_ = false;
    // How much FitGridToKinds widened the grid and the window.
    int gridWidened_ = 0;
    bool closedByFormShow_ = false;
    // The data file as this window last read or wrote it.
    DataFileContent dataFileContent_;
    // The row that "&Speichern" appended for the new vehicle while its save
    // did not go through (an error, or the user kept a changed file): the
    // entry panel is still open on it, and saving again fills it anew
    // instead of appending the vehicle a second time.
    std::optional<std::int32_t> appendedRow_;
};

// The main window.
extern TForm1* Form1;
// Full path of the data file: the register's folder followed by
// "Fahrzeuge.dat".
extern std::string DataFile;
// Number of vehicles due in the current month.
extern int DueCount;
// Mode of the entry panel: true adds a new row, false changes the current one.
extern bool NewEntry;

// Shows the number of vehicles in the main window's count label, and beside
// it how many of them are overdue.
void ShowVehicleCount();

}  // namespace wagenuhr
