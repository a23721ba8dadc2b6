// The texts of a due date's month and year fields in the entry panel.
#include "due_fields.h"

#include "ansi_line_edit.h"
#include "ansi_text.h"

#include "platform/integer.h"

#include <cstdio>

namespace wagenuhr {

QString TwoDigitMonth(std::int32_t month)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.*d", 2, month);
    return QString::fromLatin1(text);
}

QString FourDigitYear(int year)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", year);
    return QString::fromLatin1(text);
}

void FormatMonthField(AnsiLineEdit& month)
{
    month.setText(TwoDigitMonth(StrToInt(ToAnsi(month.text()))));
}

QString DueDateFaultMessage()
{
    return QStringLiteral("Bitte einen Monat von 01 bis 12 und ein vierstelliges Jahr angeben!");
}

}  // namespace wagenuhr
