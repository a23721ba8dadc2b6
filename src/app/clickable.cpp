// A click on any widget, told by an event filter.
#include "clickable.h"

#include <QMouseEvent>
#include <QWidget>

namespace wagenuhr {

ClickReporter* ClickReporter::On(QWidget* widget)
{
    if (auto* reporter = widget->findChild<ClickReporter*>(QString(), Qt::FindDirectChildrenOnly))
        return reporter;
    return new ClickReporter(widget);
}

ClickReporter::ClickReporter(QWidget* widget) : QObject(widget), widget_(widget)
{
    widget->installEventFilter(this);
}

bool ClickReporter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_)
        return false;
    switch (event->type()) {
    // The second press of a double click is a press like any other.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressed_ = mouse->button() == Qt::LeftButton;
        mouse->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click =
            pressed_ && mouse->button() == Qt::LeftButton && widget_->rect().contains(mouse->position().toPoint());
        pressed_ = false;
        mouse->accept();
        if (click)
            emit clicked();
        return true;
    }
    default:
        return false;
    }
}

}  // namespace wagenuhr
