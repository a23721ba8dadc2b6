// The notification sent to org.freedesktop.Notifications, and its answer.
#include "notification.h"

#include "register/application.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace wagenuhr {
namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The urgency hint's levels are bytes: 0 low, 1 normal, 2 critical.
constexpr uchar NormalUrgency = 1;
// An expiry of -1 leaves the time the notification stays to the server.
constexpr int ServerDefaultExpiry = -1;

QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

// The body as a server that reads the body's markup shows it as written.
QString EscapedMarkup(QString text)
{
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

QString ServerError(const QDBusMessage& reply)
{
    return QStringLiteral("der Benachrichtigungsdienst meldet einen Fehler: ") + reply.errorMessage();
}

}  // namespace

DesktopNotification::DesktopNotification(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus)
{
    if (!bus_.isConnected())
        return;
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
    if (names->isServiceRegistered(Service).value())
        return {};
    if (names->activatableServiceNames().value().contains(Service))
        return {};
    return QStringLiteral("kein Benachrichtigungsdienst auf dem Sitzungsbus");
}

QString DesktopNotification::Show(const QString& summary, const QString& body)
{
    const QDBusReply<QStringList> capabilities = bus_.call(Call(QStringLiteral("GetCapabilities")));
    const bool markup = capabilities.isValid() && capabilities.value().contains(QStringLiteral("body-markup"));

    QDBusMessage notify = Call(QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QString::fromLatin1(ApplicationId)},
        {QStringLiteral("urgency"), QVariant::fromValue(NormalUrgency)},
    };
    notify << QString::fromUtf8(ApplicationTitle) << uint{0} << QString::fromLatin1(ApplicationId) << summary
           << (markup ? EscapedMarkup(body) : body) << QStringList{QStringLiteral("default"), QStringLiteral("Öffnen")}
           << hints << ServerDefaultExpiry;
    const QDBusMessage reply = bus_.call(notify);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return ServerError(reply);
    const QList<QVariant> values = reply.arguments();
    if (values.size() != 1 || values.front().metaType() != QMetaType::fromType<uint>())
        return QStringLiteral("der Benachrichtigungsdienst gibt keine Nummer der Benachrichtigung zurück");
    id_ = values.front().toUInt();
    return {};
}

NotificationAnswer DesktopNotification::WaitForAnswer(std::chrono::milliseconds limit)
{
    if (!answer_ && id_) {
        QEventLoop loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        waiting_ = &loop;
        loop.exec();
        waiting_ = nullptr;
    }
    return answer_.value_or(NotificationAnswer{});
}

void DesktopNotification::OnActivationToken(uint id, const QString& token)
{
    // The server sends it just before the action it belongs to.
    if (id_ == id)
        token_ = token;
}

void DesktopNotification::OnActionInvoked(uint id, const QString& action)
{
    if (id_ == id && action == QStringLiteral("default"))
        Answer({NotificationAnswer::Kind::Clicked, token_});
}

void DesktopNotification::OnNotificationClosed(uint id, uint)
{
    if (id_ == id)
        Answer({NotificationAnswer::Kind::Closed, {}});
}

void DesktopNotification::Answer(NotificationAnswer answer)
{
    if (answer_)
        return;
    answer_ = std::move(answer);
    if (waiting_)
        waiting_->quit();
}

}  // namespace wagenuhr
