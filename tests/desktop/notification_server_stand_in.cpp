// A stand-in notification server for the tests of the daily check: owns
// org.freedesktop.Notifications on the session bus, writes every Notify it
// receives as one JSON line to a log file and answers each as told.
//
//   notification_server_stand_in LOG ANSWER [TOKEN] [--markup]
//
// ANSWER: "click" (the activation token TOKEN, then the "default" action),
// "click-without-token", "late-click" (the "default" action TOKEN
// milliseconds after the notification came), "close" (closed by the user)
// or "none". Before its answer it sends the same kinds of signal for another
// notification, which the client must ignore. A Notify that names the
// notification it replaces keeps that one's number. CloseNotification is
// logged too, as {"call": "CloseNotification", "id": …}. With --markup it
// reads the body's markup. It writes "bereit" to standard output once it
// owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

class StandInServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    StandInServer(QString log, QString answer, QString token, bool markup)
        : log_(std::move(log)), answer_(std::move(answer)), token_(std::move(token)), markup_(markup)
    {
    }

public slots:
    QStringList GetCapabilities()
    {
        QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
        if (markup_)
            capabilities << QStringLiteral("body-markup");
        return capabilities;
    }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        QJsonObject hintValues;
        QJsonObject hintTypes;
        for (auto it = hints.begin(); it != hints.end(); ++it) {
            const QVariant& value = it.value();
            hintValues[it.key()] = value.metaType() == QMetaType::fromType<QString>()
                                       ? QJsonValue(value.toString())
                                       : QJsonValue(value.toLongLong());
            hintTypes[it.key()] = QString::fromLatin1(it.value().metaType().name());
        }
        const uint id = replacesId != 0 && replacesId <= lastId_ ? replacesId : ++lastId_;
        const QJsonObject call{
            {QStringLiteral("call"), QStringLiteral("Notify")},
            {QStringLiteral("id"), static_cast<qint64>(id)},
            {QStringLiteral("app_name"), appName},
            {QStringLiteral("replaces_id"), static_cast<qint64>(replacesId)},
            {QStringLiteral("app_icon"), appIcon},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("body"), body},
            {QStringLiteral("actions"), QJsonArray::fromStringList(actions)},
            {QStringLiteral("hints"), hintValues},
            {QStringLiteral("hint_types"), hintTypes},
            {QStringLiteral("expire_timeout"), expireTimeout},
        };
        Log(call);
        // The answer comes after the reply, as from a user.
        QTimer::singleShot(0, this, [this, id] { Answer(id); });
        return id;
    }

    void CloseNotification(uint id)
    {
        Log({{QStringLiteral("call"), QStringLiteral("CloseNotification")},
             {QStringLiteral("id"), static_cast<qint64>(id)}});
        emit NotificationClosed(id, 3);
    }

signals:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& actionKey);
    void ActivationToken(uint id, const QString& activationToken);

private:
    void Log(const QJsonObject& call)
    {
        QFile file(log_);
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
    }

    void Answer(uint id)
    {
        const uint other = id + 100;
        if (answer_ == QStringLiteral("click")) {
            emit ActivationToken(id, token_);
            emit ActivationToken(other, QStringLiteral("fremd"));
            emit ActionInvoked(id, QStringLiteral("default"));
        } else if (answer_ == QStringLiteral("late-click")) {
            QTimer::singleShot(token_.toInt(), this, [this, id] { emit ActionInvoked(id, QStringLiteral("default")); });
        } else if (answer_ == QStringLiteral("click-without-token")) {
            emit ActionInvoked(id, QStringLiteral("default"));
        } else if (answer_ == QStringLiteral("close")) {
            emit ActivationToken(other, QStringLiteral("fremd"));
            emit ActionInvoked(other, QStringLiteral("default"));
            emit NotificationClosed(id, 2);
        }
    }

    QString log_;
    QString answer_;
    QString token_;
    bool markup_;
    uint lastId_ = 6;
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool markup = arguments.removeAll(QStringLiteral("--markup")) > 0;
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: notification_server_stand_in LOG ANSWER [TOKEN] [--markup]\n");
        return 2;
    }
    StandInServer server(arguments[1], arguments[2], arguments.value(3), markup);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification_server_stand_in: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("bereit\n");
    std::fflush(stdout);
    return application.exec();
}

#include "notification_server_stand_in.moc"
