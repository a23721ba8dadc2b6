// The texts of a due date's month and year fields in the entry panel.
#pragma once

#include <QString>

#include <cstdint>

namespace wagenuhr {

class AnsiLineEdit;

// The month as the format "%.*d" with precision 2 writes it.
QString TwoDigitMonth(std::int32_t month);

// A year as four digits, zero-filled on the left.
QString FourDigitYear(int year);

// What leaving a month field does: its text becomes the month as two digits
// ("5" becomes "05"); a text that is no integer raises the conversion error
// and stays as it is.
void FormatMonthField(AnsiLineEdit& month);

// What "&Speichern" says of a due date whose month or year is out of shape.
QString DueDateFaultMessage();

}  // namespace wagenuhr
