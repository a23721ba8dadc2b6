// Answers the modal boxes that come up while a test drives the window, and
// records what each box showed.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool mainWindowVisible = false;  // the main window was on screen beneath it
    QPoint offCentre;                // from the middle of the screen to the box's middle
};

class BoxAnswerer : public QObject {
public:
    using Answer = std::function<void(QMessageBox&)>;

    // Presses the button with this text with the mouse.
    static Answer Click(const QString& buttonText);
    // Types a key (Return, Escape, Alt+letter) into the box.
    static Answer Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // `mainWindow` is the window whose visibility is noted for each box.
    explicit BoxAnswerer(QWidget* mainWindow = nullptr);

    // The answer for the next box; boxes without an answer are closed with
    // Escape and counted as unexpected.
    BoxAnswerer& Then(Answer answer);
    // Forgets the answers that no box has taken yet.
    void ClearAnswers() { answers_.clear(); }
    void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    const QList<SeenBox>& Seen() const { return seen_; }
    QStringList SeenTexts() const;
    int Unexpected() const { return unexpected_; }

private:
    void Poll();

    QWidget* mainWindow_;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
    QList<Answer> answers_;
    QList<SeenBox> seen_;
    int unexpected_ = 0;
};
