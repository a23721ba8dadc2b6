#include "single_window.h"

#include "copy_name.h"
#include "x11_startup.h"

#include "register/application.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>

#include <filesystem>
#include <system_error>

namespace wagenuhr {

namespace {

const QString Interface = QStringLiteral("org.freedesktop.Application");
const QString TokenKey = QStringLiteral("activation-token");
const QString StartupIdKey = QStringLiteral("desktop-startup-id");

// A caller waits this long for the window's holder to answer before it
// opens a window of its own.
constexpr int AnswerTimeoutMs = 10000;
// How often a start tries the name again when its holder had no window to
// show: it was closing, and its name is about to be free.
constexpr int Attempts = 3;

}  // namespace

QString WindowBusName(bool packaged, const std::string& dataFile)
{
    const QString id = QString::fromLatin1(ApplicationId);
    if (packaged)
        return id;
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(dataFile, error);
    if (error)
        path = std::filesystem::absolute(dataFile, error);
    // An element of a bus name must not begin with a digit.
    return id + QStringLiteral(".r") + QString::fromStdString(PathHash(path.string()));
}

QString WindowObjectPath(const QString& busName)
{
    return u'/' + QString(busName).replace(u'.', u'/');
}

QVariantMap StartPlatformData()
{
    QVariantMap data;
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty())
        data.insert(TokenKey, token);
    const QString startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (!startupId.isEmpty())
        data.insert(StartupIdKey, startupId);
    return data;
}

bool BringToFront(QWidget* window, const QVariantMap& platformData, const QString& platform)
{
    QWidget* box = QApplication::activeModalWidget();
    const bool windowShown = window && window->isVisible();
    if (!windowShown && !box)
        return false;
    if (windowShown)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    // The box stands over the window and takes the keys: it is the one that
    // comes forward, with the window under it.
    QWidget* front = box ? box : window;
    if (box && windowShown)
        window->raise();
    front->raise();

    // Qt's Wayland platform hands the token in XDG_ACTIVATION_TOKEN to the
    // compositor at the next activation, and takes it out of the environment
    // when it does.
    const QString token = platformData.value(TokenKey).toString();
    if (platform.startsWith(QStringLiteral("wayland")) && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    front->activateWindow();
    // On X11 the launch's startup id does the same.
    if (platform == QStringLiteral("xcb"))
        ActivateForStartup(front, platformData.value(StartupIdKey).toString());
    return true;
}

WindowOnBus::WindowOnBus(QString busName, QObject* parent) : QObject(parent), busName_(std::move(busName)) {}

WindowOnBus::Claim WindowOnBus::Take(const QVariantMap& platformData)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::Alone;
    // The object answers before the name is taken, so that a start that
    // sees the name can always reach it.
    const QString path = WindowObjectPath(busName_);
    if (!bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return Claim::Alone;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (bus.registerService(busName_))
            return Claim::Held;
        QDBusMessage call = QDBusMessage::createMethodCall(busName_, path, Interface, QStringLiteral("Activate"));
        call << platformData;
        const QDBusMessage reply = bus.call(call, QDBus::Block, AnswerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return Claim::Raised;
        // A holder that does not answer in time is not asked again.
        if (reply.errorName() == QDBusError::errorString(QDBusError::NoReply) ||
            reply.errorName() == QDBusError::errorString(QDBusError::Timeout))
            break;
        QThread::msleep(100);
    }
    bus.unregisterObject(path);
    return Claim::Alone;
}

void WindowOnBus::SetWindow(QWidget* window)
{
    window_ = window;
}

void WindowOnBus::Activate(const QVariantMap& platformData)
{
    if (!BringToFront(window_, platformData, QGuiApplication::platformName()) && calledFromDBus())
        sendErrorReply(QDBusError::Failed, QStringLiteral("Das Fenster ist geschlossen."));
}

}  // namespace wagenuhr
