// The register on paper: the pages that "&Drucken …" and "&Fällige
// drucken …" print, their preview shows and "Als &PDF speichern …" and
// "Fällige als PDF &speichern …" write, all painted by Paint.
//
// The pages list either every vehicle or only those due this month and
// overdue (DueNowOrOverdue). Every page carries the list's title, "Wagenuhr –
// Fahrzeugliste" or "Wagenuhr – Fällige und überfällige Fahrzeuge", with the
// date of the printout ("Stand: 17.12.2026"), the column heads Kennzeichen,
// Fahrzeug, TÜV/HU and Status, and at its foot "Seite N von M". Below the
// heads the vehicles follow in the grid's order, each row with the state of
// its due date in words ("überfällig", "fällig", "bald fällig"), so that the
// marks survive black-and-white paper.
//
// Where the register has further kinds of deadline, each has a column of its
// own after the TÜV/HU's, headed by the kind's name (at most MostKinds of
// them), its dates as the TÜV/HU's are shown; a row's state is then its most
// urgent deadline's, and where further kinds are in that state, it names
// them: "überfällig: SP, UVV", "fällig: TÜV/HU, SP", and "nicht lesbar: SP"
// for a kind's cell that holds no due month. The list of the vehicles due
// takes every vehicle with any deadline due this month or overdue. Where
// the columns do not fit a portrait page, the pages are landscape
// (PageLayout), and where they do not fit that either, the text is smaller.
//
// A list without vehicles is one page
// that says so below the heads. The text is black; the lines and the shade
// of the heads are light and carry nothing the words do not.
//
// A cell wraps at word boundaries (within a word where it has to) onto at
// most MaxCellLines lines; what does not fit is cut, and the cut is shown by
// "…". A row is never split across pages. On a page too short for a row of
// MaxCellLines lines the cells are cut to the lines the page has room for.
//
// The pages take the rows the grid shows: at most VehicleTableModel::RowLimit
// vehicles, each cell read up to ShownLength characters, far more than
// MaxCellLines lines of a column hold.
#pragma once

#include "register/due_date.h"
#include "register/vehicle_table.h"

#include <QDate>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>
#include <QStringList>

#include <cstdint>

class QPagedPaintDevice;
class QPrinter;

namespace wagenuhr {

// Which of the register's vehicles the pages list.
enum class PrintedVehicles {
    All,           // every vehicle
    DueOrOverdue,  // those due in today's month or before it
};

class RegisterPages {
public:
    static constexpr int MaxCellLines = 3;

    // The pages of `table`'s vehicles (rows 1 and up) that `which` names,
    // their states against `today`, printed on `printedOn`. The table must
    // outlive this object and stay unchanged while it paints.
    RegisterPages(const VehicleTable& table, YearMonth today, QDate printedOn,
                  PrintedVehicles which = PrintedVehicles::All);

    // Lays the rows out on `device`'s pages (a first pass that only counts
    // them), then paints every page, or those in `ranges` where it names any
    // (page numbers from 1). Returns the number of pages of the whole
    // printout.
    int Paint(QPagedPaintDevice& device, const QPageRanges& ranges = {}) const;

    // The number of pages on `device`, without painting.
    int PageCount(QPagedPaintDevice& device) const;

    // How many vehicles the pages list.
    std::int32_t Vehicles() const { return vehicles_; }

    // The title of every page and of the document.
    QString Title() const;

    // The page the pages are laid out for: RegisterPageLayout(), turned to
    // landscape where the further kinds' columns do not fit its width.
    QPageLayout PageLayout() const;

private:
    const VehicleTable& table_;
    YearMonth today_;
    QDate printedOn_;
    PrintedVehicles which_;
    std::int32_t lastRow_;  // one past the last row the grid shows
    std::int32_t vehicles_ = 0;
    QStringList heads_;  // the columns' heads, the state's last
    bool fitsPortrait_ = true;
};

// Paints the pages on `printer`, only those of its page range where the
// user chose one in the print dialog; returns the number of pages.
int PrintRegister(const RegisterPages& pages, QPrinter& printer);

// The page the printout is laid out for unless the user chooses another: A4
// portrait with margins of 15 mm.
QPageLayout RegisterPageLayout();

// The state column's word for a due date in `state`; empty for a date further
// off and for one that is no date.
QString StateWord(DueState state);

// The title of the list of `which`: "Wagenuhr – Fahrzeugliste" for every
// vehicle, "Wagenuhr – Fällige und überfällige Fahrzeuge" for those due.
QString RegisterPagesTitle(PrintedVehicles which = PrintedVehicles::All);

}  // namespace wagenuhr
