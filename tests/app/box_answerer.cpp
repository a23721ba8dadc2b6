// Answers the modal boxes of a test, one answer after the other.
#include "box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// The answer looks for a button whose text matches exactly, mnemonic ampersand included (for
// example "&Ja", not "Ja").
BoxAnswerer::Answer BoxAnswerer::Click(const QString& buttonText)
{
    return [buttonText](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == buttonText) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // With no match the running test is marked failed, and the box is rejected so its modal
        // loop ends.
        QTest::qFail(qPrintable(QStringLiteral("no button %1 in the box").arg(buttonText)), __FILE__, __LINE__);
        box.reject();
    };
}

BoxAnswerer::Answer BoxAnswerer::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return [key, modifiers](QMessageBox& box) { QTest::keyClick(&box, key, modifiers); };
}

BoxAnswerer::BoxAnswerer(QWidget* mainWindow) : mainWindow_(mainWindow)
{
    connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
    // The 5 ms poll still fires while a box runs its own modal event loop, so the box is answered
    // from inside that loop.
    timer_.start(5);
}

BoxAnswerer& BoxAnswerer::Then(Answer answer)
{
    answers_.append(std::move(answer));
    return *this;
}

QStringList BoxAnswerer::SeenTexts() const
{
    QStringList texts;
    for (const SeenBox& box : seen_)
        texts << box.text;
    return texts;
}

void BoxAnswerer::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // answered_ is a QPointer, so it turns null once the answered box is deleted.
    if (!box || !box->isVisible() || box == answered_)
        return;
    if (!box->isActiveWindow()) {
        // Keys reach the box only once it is the active window.
        box->activateWindow();
        return;
    }
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->text();
    seen.mainWindowVisible = mainWindow_ && mainWindow_->isVisible();
    // Example: a box centred at (700, 420) on a screen area centred at (640, 400) gives (60, 20).
    seen.offCentre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
    seen_.append(seen);
    // A mnemonic presses its button a moment later; the box is not seen twice.
    answered_ = box;
    if (answers_.isEmpty()) {
        ++unexpected_;
        // Escape closes the box, so a test that queued too few answers goes on instead of hanging.
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    // Answers are used in the order Then queued them, one per box.
    answers_.takeFirst()(*box);
}
