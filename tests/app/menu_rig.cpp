// The grid's context menu and its dialogs reached as a user reaches them.
#include "menu_rig.h"

#include "app/vehicle_grid.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QTest>

QStringList TextsOf(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

// The menu's texts are recorded before any click. If no entry matches, the menu is closed instead,
// so its event loop still ends.
std::function<void(QMenu&)> Choose(const QString& text, QStringList* seen)
{
    return [text, seen](QMenu& menu) {
        if (seen)
            *seen = TextsOf(menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                // The entry is clicked at the centre of its rectangle, in the menu's own
                // coordinates.
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                return;
            }
        }
        menu.close();
    };
}

QPoint CellCentre(wagenuhr::TForm1& form, int modelRow)
{
    // Column 1 is used, and modelRow is a model row, which leaves out the header row.
    return form.StringGrid1->visualRect(form.StringGrid1->model()->index(modelRow, 1)).center();
}

void RightClick(wagenuhr::TForm1& form, QPoint at)
{
    QWidget* viewport = form.StringGrid1->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    // After the press and release, the menu event is sent directly, with the viewport point and
    // its global position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
}
