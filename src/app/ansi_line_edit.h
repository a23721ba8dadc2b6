// A single-line entry field for register text. It refuses, as they are typed
// or pasted, the characters Windows-1252 cannot hold and the line breaks and
// NUL that would cut a line of the data file, so what is saved is what the
// user sees.
//
// It holds texts up to the largest length a line edit takes, far above the
// 32,767 characters a line edit holds by default, so that a cell opened and
// saved unchanged keeps all its characters.
#pragma once

#include <QLineEdit>
#include <QValidator>

#include <string_view>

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

    // Whether the field can take the Windows-1252 text `bytes` whole.
    bool Holds(std::string_view bytes) const;
};

}  // namespace wagenuhr
