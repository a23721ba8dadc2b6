// A click on any widget, a label, a picture or a panel: a press and a
// release of the left mouse button over it.
#pragma once

#include <QObject>

class QWidget;

namespace wagenuhr {

// Watches one widget as its event filter and reports its clicks. The
// widget's mouse presses and releases end here: they reach neither the
// widget nor its parent.
class ClickReporter : public QObject {
    Q_OBJECT
public:
    // The reporter of `widget`'s clicks, made where it has none yet; it
    // belongs to the widget.
    static ClickReporter* On(QWidget* widget);

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickReporter(QWidget* widget);

    QWidget* widget_;
    bool pressed_ = false;
};

}  // namespace wagenuhr
