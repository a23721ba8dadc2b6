// The program's modal boxes: the question, the notice and the error box.
// All carry German button texts whatever the system's language, and show
// their text as plain text.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace wagenuhr {

enum class Answer { Yes, No };

// A question with the buttons "&Ja" and "&Nein", the question icon and
// "&Nein" as the default button.
Answer AskYesNo(const QString& text, const QString& caption);

// A notice with one "OK" button, captioned with the application title and
// centred on the screen.
void ShowMessage(const QString& text);

// The error box: the message with its full stop, the critical icon, one
// "OK" button, captioned with the application title.
void ShowErrorBox(const QString& message);

// The error box's text: the message, with a full stop appended when the code
// of its last character is above that of ".".
QString ErrorBoxText(const QString& message);

// Called before any of these boxes comes up; the main window uses it to be
// on screen beneath a box that comes up while it is being shown.
class BeforeBoxHook {
public:
    explicit BeforeBoxHook(std::function<void()> hook);
    ~BeforeBoxHook();
    BeforeBoxHook(const BeforeBoxHook&) = delete;
    BeforeBoxHook& operator=(const BeforeBoxHook&) = delete;

private:
    std::function<void()> previous_;
};

}  // namespace wagenuhr
