// A desktop notification through the freedesktop Desktop Notifications
// interface (org.freedesktop.Notifications on the session bus), and the
// user's answer to it: a click on it, which the server reports as its
// "default" action, or its closing.
//
// The notification stays until the user acts on it (an expiry of 0); one
// object shows at most one notification, which a later Show replaces.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class QDBusServiceWatcher;
class QEventLoop;

namespace wagenuhr {

// What became of a notification.
struct NotificationAnswer {
    enum class Kind {
        Clicked,   // the "default" action: open the window
        Closed,    // closed, by the user or the server
        Gone,      // the server left the bus, or the bus went away, and the notification with it
        NoAnswer,  // none yet: the wait was ended by StopWaiting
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

    // Sends the notification, or replaces the one shown: the program's name,
    // icon and menu entry, the summary, the body (escaped where the server
    // reads markup) and, with `offerOpen`, the "default" action "Öffnen".
    // Returns "" or, where the server refuses it, why (as for WhyNotShown).
    QString Show(const QString& summary, const QString& body, bool offerOpen);

    // Takes the notification shown off the screen.
    void Close();

    // Waits for the user's answer to the notification shown, for as long as
    // it is shown, or until StopWaiting.
    NotificationAnswer Wait();

    // Ends the current Wait, if any, without an answer.
    void StopWaiting();

private slots:
    void OnActivationToken(uint id, const QString& token);
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);
    void OnBusDisconnected();

private:
    void Answer(NotificationAnswer answer);

    QDBusConnection bus_;
    QDBusServiceWatcher* server_ = nullptr;
    std::optional<uint> id_;
    QString token_;
    std::optional<NotificationAnswer> answer_;
    QEventLoop* waiting_ = nullptr;
};

}  // namespace wagenuhr
