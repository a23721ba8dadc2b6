// One window per register: a second start brings the open one to the front.
//
// The window that is open holds a name of its own on the session bus, one
// for each register, and answers there the desktop's interface for
// applications, org.freedesktop.Application. A start that finds the name
// taken calls Activate on its holder with its activation token and ends. Two
// starts at the same moment race for the name; the one that loses asks the
// winner. Without a session bus every start opens its window, as two copies
// of the program may, and the question about a changed file still guards
// every save.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtDBus/QDBusContext>

#include <string>

class QWidget;

namespace wagenuhr {

// The window's name on the session bus. The packaged program keeps one
// register for each user and is known by its application id; a copy in a
// folder of its own adds an element made from the canonical path of
// `dataFile`, so that copies in two folders keep a window each and two
// paths to one folder meet on one name.
QString WindowBusName(bool packaged, const std::string& dataFile);

// The object path the name's holder answers on: the name with its dots as
// slashes, as the desktop's interface for applications asks.
QString WindowObjectPath(const QString& busName);

// What a start hands to the window it brings to the front, taken from its
// environment as a launcher or a notification set it: "activation-token"
// (XDG_ACTIVATION_TOKEN, for a Wayland compositor) and "desktop-startup-id"
// (DESKTOP_STARTUP_ID, for an X11 window manager). Read it before the
// application object exists: Qt's X11 platform takes the startup id out of
// the environment.
QVariantMap StartPlatformData();

// Brings `window` to the front for a start that asked with `platformData`:
// out of the task bar where it is minimised, and raised and activated, or
// the box that stands over it where one is open. On the platform "wayland"
// the compositor raises it only for the start's activation token, which is
// handed to Qt for this one activation. False, doing nothing, where neither
// the window nor a box is shown (the window has been closed, or was never
// shown).
bool BringToFront(QWidget* window, const QVariantMap& platformData, const QString& platform);

// The register's name on the session bus, and the object that answers there.
class WindowOnBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit WindowOnBus(QString busName, QObject* parent = nullptr);

    enum class Claim {
        Held,    // this process holds the name: its window is the one
        Raised,  // another process holds it and brought its window to the front
        Alone,   // no session bus, or no answer: this process opens a window of its own
    };
    // Takes the name; where another process holds it, asks that one to bring
    // its window to the front with `platformData`. Needs the application
    // object.
    Claim Take(const QVariantMap& platformData);

    // The window the name stands for, once it is made.
    void SetWindow(QWidget* window);

public slots:
    // org.freedesktop.Application: a second start asks for the window.
    // Answers with an error where there is no window to bring to the front.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

private:
    QString busName_;
    QPointer<QWidget> window_;
};

}  // namespace wagenuhr
