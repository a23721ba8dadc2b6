// The notification sent to org.freedesktop.Notifications, and its answer.
#include "notification.h"

#include "register/application.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QStringList>
#include <QVariantMap>

namespace wagenuhr {
namespace {

// Service name, object path and interface of the notification server; the constructor matches its
// signals by all three.
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The urgency hint's levels are bytes: 0 low, 1 normal, 2 critical.
constexpr uchar NormalUrgency = 1;
// An expiry of 0: the notification stays until the user acts on it.
constexpr int NeverExpires = 0;

// Every call to the server is built here and sent with bus_.call, which waits for the reply.
QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

// The body as a server that reads the body's markup shows it as written.
QString EscapedMarkup(QString text)
{
    // The ampersand goes first; replaced later, it would turn the "&lt;" and "&gt;" just written
    // into "&amp;lt;" and "&amp;gt;".
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

QString ServerError(const QDBusMessage& reply)
{
    return QStringLiteral("der Benachrichtigungsdienst meldet einen Fehler: ") + reply.errorMessage();
}

}  // namespace

DesktopNotification::DesktopNotification(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus)
{
    // Without a bus nothing is watched or subscribed; WhyNotShown says why.
    if (!bus_.isConnected())
        return;
    // A server that leaves the bus takes its notifications with it.
    server_ = new QDBusServiceWatcher(Service, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
    // Gone goes through Answer, so it counts only where no answer came before.
    connect(server_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { Answer({NotificationAnswer::Kind::Gone, {}}); });
    // libdbus tells of a bus that went away by this signal on the local path.
    bus_.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), this, SLOT(OnBusDisconnected()));
    // Subscribed before any Show; each handler drops signals whose id is not the one held in id_.
    bus_.connect(Service, Path, Interface, QStringLiteral("ActivationToken"), this,
                 SLOT(OnActivationToken(uint, QString)));
    bus_.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(OnActionInvoked(uint, QString)));
    bus_.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(OnNotificationClosed(uint, uint)));
}

QString DesktopNotification::WhyNotShown() const
{
    if (!bus_.isConnected()) {
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (address.isEmpty())
            return QStringLiteral("kein Sitzungsbus: DBUS_SESSION_BUS_ADDRESS ist nicht gesetzt");
        return QStringLiteral("der Sitzungsbus \"%1\" ist nicht erreichbar").arg(address);
    }
    const QDBusConnectionInterface* names = bus_.interface();
    // A running server, or one the bus can start on the first call, counts as present; a failed
    // query gives false or an empty list.
    if (names->isServiceRegistered(Service).value())
        return {};
    if (names->activatableServiceNames().value().contains(Service))
        return {};
    return QStringLiteral("kein Benachrichtigungsdienst auf dem Sitzungsbus");
}

QString DesktopNotification::Show(const QString& summary, const QString& body, bool offerOpen)
{
    const QDBusReply<QStringList> capabilities = bus_.call(Call(QStringLiteral("GetCapabilities")));
    // The body is escaped only for a server that reads markup; a failed GetCapabilities counts as
    // plain text.
    const bool markup = capabilities.isValid() && capabilities.value().contains(QStringLiteral("body-markup"));

    QDBusMessage notify = Call(QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QString::fromLatin1(ApplicationId)},
        {QStringLiteral("urgency"), QVariant::fromValue(NormalUrgency)},
    };
    const QStringList actions =
        offerOpen ? QStringList{QStringLiteral("default"), QStringLiteral("Öffnen")} : QStringList{};
    // Notify's arguments in order: application name, the id to replace (0 asks for a new
    // notification, so a second Show replaces the first), icon, summary, body, actions, hints,
    // expiry. "default" is the action a click on the notification takes.
    notify << QString::fromUtf8(ApplicationTitle) << id_.value_or(0) << QString::fromLatin1(ApplicationId) << summary
           << (markup ? EscapedMarkup(body) : body) << actions << hints << NeverExpires;
    const QDBusMessage reply = bus_.call(notify);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return ServerError(reply);
    const QList<QVariant> values = reply.arguments();
    // The reply must be exactly one uint; on any failure id_ keeps its earlier value.
    if (values.size() != 1 || values.front().metaType() != QMetaType::fromType<uint>())
        return QStringLiteral("der Benachrichtigungsdienst gibt keine Nummer der Benachrichtigung zurück");
    id_ = values.front().toUInt();
    return {};
}

// Clearing id_ makes the next Show open a new notification and makes signals for the old id count
// for nothing.
void DesktopNotification::Close()
{
    if (!id_)
        return;
    QDBusMessage close = Call(QStringLiteral("CloseNotification"));
    close << *id_;
    bus_.call(close);
    id_.reset();
}

// Runs a nested event loop until Answer or StopWaiting quits it; with an answer already there, or
// nothing shown, it returns at once. Stopped without an answer, it gives a default-constructed
// NotificationAnswer.
NotificationAnswer DesktopNotification::Wait()
{
    if (!answer_ && id_) {
        QEventLoop loop;
        waiting_ = &loop;
        loop.exec();
        waiting_ = nullptr;
    }
    return answer_.value_or(NotificationAnswer{});
}

void DesktopNotification::StopWaiting()
{
    if (waiting_)
        waiting_->quit();
}

void DesktopNotification::OnBusDisconnected()
{
    Answer({NotificationAnswer::Kind::Gone, {}});
}

// Kept only for this notification, and handed on with the Clicked answer.
void DesktopNotification::OnActivationToken(uint id, const QString& token)
{
    // The server sends it just before the action it belongs to.
    if (id_ == id)
        token_ = token;
}

// Only the "default" action, the click, counts.
void DesktopNotification::OnActionInvoked(uint id, const QString& action)
{
    if (id_ == id && action == QStringLiteral("default"))
        Answer({NotificationAnswer::Kind::Clicked, token_});
}

// The close reason is ignored: every close of this notification is Closed.
void DesktopNotification::OnNotificationClosed(uint id, uint)
{
    if (id_ == id)
        Answer({NotificationAnswer::Kind::Closed, {}});
}

// The first answer wins and stays; a later Wait returns it without waiting.
void DesktopNotification::Answer(NotificationAnswer answer)
{
    if (answer_)
        return;
    answer_ = std::move(answer);
    if (waiting_)
        waiting_->quit();
}

}  // namespace wagenuhr
