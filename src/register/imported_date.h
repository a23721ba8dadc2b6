// Due dates in a table's cell, in the forms users type and spreadsheets save
// them, read into the register's form "2027/03".
//
// Read are, with "/", "." or "-" between the numbers and blanks around them
// allowed ("03 / 2027"):
//  - month and year: "03/2027", "3.2027", "03-2027", "2027-03", "2027/03",
//    "06.27";
//  - a day: "15.03.2027", "15.03.27", "2027-03-15", "2027/03/15", and with
//    "/" or "-" the day and month in either order where one of them is more
//    than 12 ("3/15/2027", "15/03/2027"); "03/04/2027" stays ambiguous and is
//    refused, as the 3rd of April or the 4th of March;
//  - month names and their abbreviations, German and English, with or without
//    a dot, in any case: "März 2027", "Mrz. 2027", "Jul 27", "Mar-27",
//    "15. März 2027", "15-Mar-2027", "March 15, 2027";
//  - where the caller allows it, a spreadsheet's day number (days since
//    1899-12-30, "46446" or "46446.5" with the time of day) that falls
//    within 50 years of today.
// A year of two digits is the year nearest to today's, within 50 years
// either way, as spreadsheets read a due date: an inspection month is never
// a century away.
#pragma once

#include "due_date.h"

#include <string>
#include <string_view>

namespace wagenuhr {

// Whether a plain number is read as a spreadsheet's day number: only in the
// column of the due date, where a date cell may have been saved as a number.
enum class DayNumbers { Read, NotRead };

struct ImportedDate {
    // The register's text, "2027/03"; empty when the text is no date.
    std::string due;
    // Why a text that has a date's shape is not read, in German, e.g.
    // "Tag und Monat nicht eindeutig (3. April oder 4. März)"; empty else.
    std::string doubt;
};

// Reads the due date in a cell (UTF-8); `today` places a two-digit year and
// a day number.
ImportedDate ReadImportedDate(std::string_view text, YearMonth today, DayNumbers dayNumbers = DayNumbers::Read);

// The forms read, for a message: "03/2027, 15.03.2027, …".
std::string_view ImportedDateForms();

}  // namespace wagenuhr
