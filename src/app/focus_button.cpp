// The push button that takes the keyboard focus before it acts.
#include "focus_button.h"

#include "event_frame.h"

#include <QMouseEvent>
#include <QShortcutEvent>

namespace wagenuhr {

FocusButton::FocusButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // Tab still reaches the button; a click takes the focus in mousePressEvent.
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(false);
}

bool FocusButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        if (TakeFocus(Qt::ShortcutFocusReason))
            click();
        return true;
    }
    return QPushButton::event(event);
}

void FocusButton::mousePressEvent(QMouseEvent* event)
{
    if (!TakeFocus(Qt::MouseFocusReason)) {
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

bool FocusButton::TakeFocus(Qt::FocusReason reason)
{
    const int errorsBefore = ErrorBoxesShown();
    setFocus(reason);
    return ErrorBoxesShown() == errorsBefore;
}

}  // namespace wagenuhr
