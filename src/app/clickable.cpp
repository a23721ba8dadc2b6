#include "clickable.h"

#include <QMouseEvent>

namespace wagenuhr {

namespace {

void Press(QMouseEvent& event, bool& pressed)
{
    pressed = event.button() == Qt::LeftButton;
    event.accept();
}

// True when the release ends a click on the widget.
bool Release(QWidget& widget, QMouseEvent& event, bool& pressed)
{
    const bool click = pressed && event.button() == Qt::LeftButton && widget.rect().contains(event.position().toPoint());
    pressed = false;
    event.accept();
    return click;
}

}  // namespace

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    Press(*event, pressed_);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (Release(*this, *event, pressed_))
        emit clicked();
}

void ClickablePanel::mousePressEvent(QMouseEvent* event)
{
    Press(*event, pressed_);
}

void ClickablePanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (Release(*this, *event, pressed_))
        emit clicked();
}

}  // namespace wagenuhr
