// The built program on a Wayland compositor without an X server: Weston,
// headless, in a runtime folder of the test's own.
#include "desktop/single_window.h"

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <memory>

namespace {

// Weston is started with this socket name, so it appears in the runtime folder and each program
// start gets it as WAYLAND_DISPLAY; the expected error text in withoutQtsWaylandPlatform names it
// too.
const QString Socket = QStringLiteral("wagenuhr-test");

}  // namespace

// initTestCase starts one headless Weston that every case shares, and cleanupTestCase stops it; a
// case that starts the program takes its environment from Session() and its own copy from
// MakeCopy.
class WaylandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowComesUpAndIsRaised();
    void withoutQtsWaylandPlatform();

private:
    // The program copied into a folder of its own, with an empty register.
    bool MakeCopy(QTemporaryDir& dir);
    // The environment of a Wayland session with no X server.
    QProcessEnvironment Session() const;

    // The XDG_RUNTIME_DIR of Weston and of every program start, so the socket Weston makes here is
    // the one the program looks for.
    QTemporaryDir runtime_;
    QProcess weston_;
};

void WaylandTest::initTestCase()
{
    // If Weston cannot be found, the QSKIP in initTestCase skips every case of the class.
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty())
        QSKIP("weston is not installed");
    QVERIFY(runtime_.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // The caller's display variables are dropped so the compositor gets only the runtime folder
    // set here.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    weston_.setProcessEnvironment(environment);
    // Merged channels let the readAll() in the failure message below show whatever Weston wrote
    // before it exited.
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    weston_.start(weston, {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + Socket,
                           QStringLiteral("--no-config"), QStringLiteral("--idle-time=0")});
    QVERIFY(weston_.waitForStarted());
    // The compositor is up once its socket is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime_.filePath(Socket)) || weston_.state() == QProcess::NotRunning,
                             20000);
    // The wait above also ends when Weston exits early; it then counts as a failure, with Weston's
    // output as the message.
    QVERIFY2(weston_.state() == QProcess::Running, weston_.readAll().constData());
}

void WaylandTest::cleanupTestCase()
{
    if (weston_.state() != QProcess::NotRunning) {
        // A polite stop first; Weston is killed only if it has not ended within 10 s.
        weston_.terminate();
        if (!weston_.waitForFinished(10000))
            weston_.kill();
    }
}

bool WaylandTest::MakeCopy(QTemporaryDir& dir)
{
    // False if the folder is unusable or the copy fails; no register is written, so the program
    // starts on an empty one and creates Fahrzeuge.dat itself.
    return dir.isValid() && QFile::copy(QStringLiteral(FRISTWART_PATH), dir.filePath(QStringLiteral("FRISTWART")));
}

QProcessEnvironment WaylandTest::Session() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No X display to fall back to, no platform forced on Qt, and no activation token inherited
    // from the caller; the second start in windowComesUpAndIsRaised adds its own token.
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH", "XDG_ACTIVATION_TOKEN"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), Socket);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    return environment;
}

void WaylandTest::windowComesUpAndIsRaised()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (the test runs under dbus-run-session)");
    QTemporaryDir dir;
    QVERIFY(MakeCopy(dir));
    // The bus name the running window holds is derived from the register path in the copy's
    // folder, so the test can wait for it.
    const QString name = wagenuhr::WindowBusName(false, dir.filePath(QStringLiteral("Fahrzeuge.dat")).toStdString());

    QProcess window;
    window.setProcessEnvironment(Session());
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(dir.filePath(QStringLiteral("FRISTWART")), {});
    // Waits up to 20 s for the window to hold its bus name; an early exit also ends the wait and
    // then fails the comparison below.
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(name) || window.state() == QProcess::NotRunning,
                             20000);
    QCOMPARE(window.state(), QProcess::Running);

    // A second start finds the window shown (its holder answers only for a
    // window on the screen or a box over it) and hands on its token.
    QProcessEnvironment second = Session();
    second.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("abc"));
    QProcess again;
    again.setProcessEnvironment(second);
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(dir.filePath(QStringLiteral("FRISTWART")), {});
    // The second start must end by itself with code 0, and the first window must still be running
    // afterwards.
    QVERIFY(again.waitForFinished(20000));
    QCOMPARE(again.exitCode(), 0);
    QCOMPARE(window.state(), QProcess::Running);

    window.terminate();
    QVERIFY(window.waitForFinished(10000));
    // The register file exists only because the first start created it.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Fahrzeuge.dat"))));
}

void WaylandTest::withoutQtsWaylandPlatform()
{
    // Qt's platforms out of sight: an empty folder mounted over them in a
    // mount namespace of the child's own.
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    // A throwaway run of `true` tests whether an unprivileged user and mount namespace can be made
    // at all.
    if (unshare.isEmpty() || QProcess::execute(unshare, {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        QSKIP("no mount namespace can be made here");
    QTemporaryDir dir;
    QTemporaryDir empty;
    QVERIFY(MakeCopy(dir) && empty.isValid());

    QProcess start;
    start.setProcessEnvironment(Session());
    // "sh" fills $0, so $1 is the empty folder, $2 Qt's platforms folder and $3 the program; exec
    // makes the program's exit code the one start reports.
    start.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$3\""), QStringLiteral("sh"),
                          empty.path(), QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"),
                          dir.filePath(QStringLiteral("FRISTWART"))});
    QVERIFY(start.waitForFinished(20000));
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(start.readAllStandardError()),
             QStringLiteral("Wagenuhr: Das Fenster kann nicht gezeigt werden (für den Wayland-Bildschirm "
                            "\"wagenuhr-test\" fehlt das Paket qt6-wayland).\n"));
    QCOMPARE(start.exitCode(), 1);
    // The program gives up before it writes a register.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Fahrzeuge.dat"))));
}

QTEST_GUILESS_MAIN(WaylandTest)
#include "wayland_test.moc"
