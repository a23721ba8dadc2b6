// The program's question, notice and error boxes, with German button texts.
#include "message_boxes.h"

#include "register/application.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace wagenuhr {

namespace {

// A function-local static gives one hook for the whole program. It stays empty until a
// BeforeBoxHook sets it.
std::function<void()>& BeforeBox()
{
    static std::function<void()> hook;
    return hook;
}

// A box owned by the application, not by a window, so that it is centred on
// the screen.
int Run(QMessageBox& box)
{
    // An empty std::function tests false, so without a hook nothing is called.
    if (const auto& hook = BeforeBox())
        hook();
    // Plain text shows a message containing "<" or "&" literally.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

void ShowOk(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QString::fromUtf8(ApplicationTitle), text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    Run(box);
}

}  // namespace

Answer AskYesNo(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    Run(box);
    // Any outcome other than a click on "&Ja" counts as No.
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

void ShowMessage(const QString& text)
{
    ShowOk(QMessageBox::NoIcon, text);
}

void ShowErrorBox(const QString& message)
{
    ShowOk(QMessageBox::Critical, ErrorBoxText(message));
}

QString ErrorBoxText(const QString& message)
{
    // "Datei fehlt" ends in 't', which is above '.', and becomes "Datei fehlt.". "Fertig!" and
    // "(x)" stay as they are. Empty text stays empty.
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

// The new hook replaces the current one, which is kept and restored by the destructor, so nested
// hooks unwind in reverse order.
BeforeBoxHook::BeforeBoxHook(std::function<void()> hook) : previous_(std::exchange(BeforeBox(), std::move(hook))) {}

BeforeBoxHook::~BeforeBoxHook()
{
    BeforeBox() = std::move(previous_);
}

}  // namespace wagenuhr
