// A single-line entry field for register text. It refuses, as they are typed
// or pasted, the characters Windows-1252 cannot hold and the line breaks and
// NUL that would cut a line of the data file, so what is saved is what the
// user sees.
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace wagenuhr {

class AnsiTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class AnsiLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AnsiLineEdit(QWidget* parent = nullptr);
};

}  // namespace wagenuhr
