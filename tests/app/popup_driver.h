// Driving the grid's context menu and the dialogs its commands open, as a
// user does: watching for them, choosing an entry, clicking the right button.
#pragma once

#include "app/Unit1.h"
#include "app/vehicle_grid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Watches for a popup menu or a modal dialog of type T and hands each one,
// once, to `act`.
template <class T>
class WhenShown : public QObject {
public:
    explicit WhenShown(std::function<void(T&)> act) : act_(std::move(act))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* shown = QApplication::activePopupWidget();
            if (!shown)
                shown = QApplication::activeModalWidget();
            auto* widget = qobject_cast<T*>(shown);
            if (!widget || !widget->isVisible() || widget == last_)
                return;
            // Keys reach a dialog only once it is the active window.
            if (!QApplication::activePopupWidget() && !widget->isActiveWindow()) {
                widget->activateWindow();
                return;
            }
            last_ = widget;
            ++count;
            act_(*widget);
        });
        timer_.start(5);
    }
    int count = 0;

private:
    std::function<void(T&)> act_;
    QTimer timer_;
    QPointer<T> last_;
};

inline QStringList TextsOf(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

// Clicks the menu's entry with this text.
inline std::function<void(QMenu&)> Choose(const QString& text, QStringList* seen = nullptr)
{
    return [text, seen](QMenu& menu) {
        if (seen)
            *seen = TextsOf(menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                return;
            }
        }
        menu.close();
    };
}

inline QPoint CellCentre(wagenuhr::TForm1& form, int modelRow)
{
    return form.StringGrid1->visualRect(form.StringGrid1->model()->index(modelRow, 1)).center();
}

// A right click as the window system delivers it: a press, and the menu
// event at the same place.
inline void RightClick(wagenuhr::TForm1& form, QPoint at)
{
    QWidget* viewport = form.StringGrid1->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
}


