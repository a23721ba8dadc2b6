// A desktop notification through the freedesktop Desktop Notifications
// interface (org.freedesktop.Notifications on the session bus), and the
// user's answer to it: a click on it, which the server reports as its
// "default" action, or its closing.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QEventLoop;

namespace wagenuhr {

// What became of a notification.
struct NotificationAnswer {
    enum class Kind {
        Clicked,   // the "default" action: open the window
        Closed,    // closed by the user, or expired
        NoAnswer,  // neither within the time waited
    };
    Kind kind = Kind::NoAnswer;
    // With Clicked: the activation token the server sent for the click (on
    // Wayland an XDG activation token, on X11 a startup id); "" without one.
    QString activationToken;
};

class DesktopNotification : public QObject {
    Q_OBJECT
public:
    // Listens on `bus` for the server's answers from the start, so that none
    // is missed.
    explicit DesktopNotification(const QDBusConnection& bus, QObject* parent = nullptr);

    // Why a notification cannot be shown, for a line that ends "...
    // gezeigt werden (<why>)": no session bus, or no server that owns the
    // interface's name or that the bus can start. "" where one can be.
    QString WhyNotShown() const;

    // Sends the notification: the program's name, icon and menu entry, the
    // summary, the body (escaped where the server reads markup) and the
    // "default" action "Öffnen". Returns "" or, where the server refuses it,
    // why (as for WhyNotShown).
    QString Show(const QString& summary, const QString& body);

    // Waits for the user's answer to the notification shown, at most `limit`.
    NotificationAnswer WaitForAnswer(std::chrono::milliseconds limit);

private slots:
    void OnActivationToken(uint id, const QString& token);
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

private:
    void Answer(NotificationAnswer answer);

    QDBusConnection bus_;
    std::optional<uint> id_;
    QString token_;
    std::optional<NotificationAnswer> answer_;
    QEventLoop* waiting_ = nullptr;
};

}  // namespace wagenuhr
