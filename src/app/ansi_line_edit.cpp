#include "ansi_line_edit.h"

#include "ansi_text.h"

namespace wagenuhr {

QValidator::State AnsiTextValidator::validate(QString& input, int&) const
{
    for (const QChar c : input) {
        if (c == QChar(u'\0') || c == QChar(u'\r') || c == QChar(u'\n'))
            return Invalid;
    }
    return FitsAnsi(input) ? Acceptable : Invalid;
}

AnsiLineEdit::AnsiLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new AnsiTextValidator(this));
}

}  // namespace wagenuhr
