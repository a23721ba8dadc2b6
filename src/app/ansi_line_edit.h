// A single-line entry field for register text. It refuses, as they are typed
// or pasted, the characters Windows-1252 cannot hold and the line breaks and
// NUL that would cut a line of the data file, so what is saved is what the
// user sees.
//
// It takes texts up to the largest length a line edit takes, far above the
// 32,767 characters a line edit holds by default, so that a cell opened and
// saved unchanged keeps all its characters. A cell is opened in it only up
// to EditableLength characters (see Holds).
#pragma once

#include <QLineEdit>
#include <QValidator>

#include <cstddef>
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

    // The longest text the field is given to edit. A line edit lays out its
    // whole text again for every key and every repaint, so opening a text and
    // each key typed into it take time, and memory, in proportion to its
    // length: up to this length opening and every key take a moment and the
    // field stays usable, while at a few times the length each of them takes
    // seconds.
    static constexpr std::size_t EditableLength = std::size_t{1} << 20;

    // Whether the field can take the Windows-1252 text `bytes` whole and
    // edit it at typing speed: not above its maximum length nor above
    // EditableLength.
    bool Holds(std::string_view bytes) const;
};

}  // namespace wagenuhr
