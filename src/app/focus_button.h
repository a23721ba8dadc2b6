// A push button that takes the keyboard focus before it acts, whether it is
// pressed with the mouse or by its Alt mnemonic. The field it takes the focus
// from is thereby left first, and its leave handler runs before the button's
// click handler. When leaving that field ends in an error box, the press is
// dropped: the button does not act on a field the user has yet to correct.
#pragma once

#include <QPushButton>

namespace wagenuhr {

class FocusButton : public QPushButton {
    Q_OBJECT
public:
    explicit FocusButton(const QString& text, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Takes the focus; false when an error box came up meanwhile.
    bool TakeFocus(Qt::FocusReason reason);
};

}  // namespace wagenuhr
