// The entry field that takes only what Windows-1252 can hold.
#include "ansi_line_edit.h"

#include "ansi_text.h"

#include <algorithm>
#include <limits>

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
    setMaxLength(std::numeric_limits<int>::max());
}

bool AnsiLineEdit::Holds(std::string_view bytes) const
{
    // Every Windows-1252 character is one UTF-16 unit, as the field counts.
    return bytes.size() <= std::min(static_cast<std::size_t>(std::max(maxLength(), 0)), EditableLength);
}

}  // namespace wagenuhr
