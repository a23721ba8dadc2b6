// Reaching the grid's context menu and the dialogs its commands open, as a
// user does: a right click, a click on an entry, a dialog taken when shown.
#pragma once

#include "app/Unit1.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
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

QStringList TextsOf(const QMenu& menu);

// Clicks the menu's entry with this text; `seen` gets the menu's texts.
std::function<void(QMenu&)> Choose(const QString& text, QStringList* seen = nullptr);

// The middle of the grid's cell in the vehicle column of `modelRow`.
QPoint CellCentre(wagenuhr::TForm1& form, int modelRow);

// A right click as the window system delivers it: a press, and the menu
// event at the same place.
void RightClick(wagenuhr::TForm1& form, QPoint at);
