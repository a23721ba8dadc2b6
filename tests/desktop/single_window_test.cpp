// The window's name on the session bus and what its holder does when a
// second start asks for the window, in this process.
#include "../app/form_rig.h"

#include "desktop/single_window.h"
#include "desktop/x11_startup.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>

namespace {

// A bus name as D-Bus allows it: elements of letters,
// digits and "_", none beginning with a digit, at most 255 characters.
bool ValidBusName(const QString& name)
{
    // The pattern needs at least two dot-separated elements, each starting with a letter or "_",
    // so "2024" alone or "x.2024" fails. The regex has no length bound, so the 255 limit is
    // checked on its own.
    static const QRegularExpression element(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
    return name.size() <= 255 && element.match(name).hasMatch();
}

// The tests pass this path to WindowBusName. Two data files built here differ only in their folder
// part, so any difference in the names comes from the folder.
std::string DataFileIn(const QString& folder)
{
    return (folder + QStringLiteral("/Fahrzeuge.dat")).toStdString();
}

}  // namespace

class SingleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void packagedProgramUsesItsId();
    void copiesOfOneFolderShareTheName_data();
    void copiesOfOneFolderShareTheName();
    void copiesInTwoFoldersHaveTwoNames();
    void nameOfACopyIsPinned();
    void objectPathFollowsTheName();
    void bringsTheWindowToTheFront_data();
    void bringsTheWindowToTheFront();
    void bringsTheBoxOverTheWindowToTheFront();
    void closedWindowIsNotBroughtForward();
    void startPlatformDataFromTheEnvironment();
    void holderAnswersActivateOverTheBus();
    void startupIdOnX11_data();
    void startupIdOnX11();
};

// Runs after every test function. It clears both start variables so that a token set by
// BringToFront or by startPlatformDataFromTheEnvironment cannot reach a later test, such as the
// empty-token comparison in closedWindowIsNotBroughtForward.
void SingleWindowTest::cleanup()
{
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
}

void SingleWindowTest::packagedProgramUsesItsId()
{
    // With true as the first argument, the data path does not matter: two different users' paths
    // give the same fixed name.
    QCOMPARE(wagenuhr::WindowBusName(true, "/home/a/.local/share/Wagenuhr/Fahrzeuge.dat"),
             QStringLiteral("de.wagenuhr.Wagenuhr"));
    QCOMPARE(wagenuhr::WindowBusName(true, "/home/b/.local/share/Wagenuhr/Fahrzeuge.dat"),
             QStringLiteral("de.wagenuhr.Wagenuhr"));
}

void SingleWindowTest::copiesOfOneFolderShareTheName_data()
{
    // The folder's name, and how a second start reaches it: through a
    // symbolic link, or a path with "." and "..".
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("way");
    // Blanks, quotes, a backslash or a leading digit in the folder name test that the name stays a
    // valid bus name. A folder like "2024" could not serve as a bus name element.
    QTest::newRow("plain, link") << "Liste" << "link";
    QTest::newRow("plain, dots") << "Liste" << "dots";
    QTest::newRow("blanks and umlauts, link") << "Meine Fahrzeuge äöü" << "link";
    QTest::newRow("quotes and a backslash, dots") << "a'b\"c\\d$e%f" << "dots";
    QTest::newRow("a leading digit, link") << "2024" << "link";
}

void SingleWindowTest::copiesOfOneFolderShareTheName()
{
    QFETCH(QString, folder);
    QFETCH(QString, way);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(folder));
    const QString real = dir.filePath(folder);
    QString other;
    // "link" makes a symbolic link next to the real folder. Otherwise the second path goes into
    // "sub" and back out through "./../", so "sub" is created for that path to exist on disk.
    if (way == QStringLiteral("link")) {
        other = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(real, other));
    } else {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        other = dir.path() + QStringLiteral("/sub/./../") + folder;
    }

    // The name must be valid, start with the id plus ".r", and not contain the folder text in any
    // case. It must also equal the name from the other path, so it follows the folder on disk, not
    // the path as written.
    const QString name = wagenuhr::WindowBusName(false, DataFileIn(real));
    QVERIFY2(ValidBusName(name), qPrintable(name));
    QVERIFY(name.startsWith(QStringLiteral("de.wagenuhr.Wagenuhr.r")));
    QVERIFY(!name.contains(folder, Qt::CaseInsensitive));
    QCOMPARE(wagenuhr::WindowBusName(false, DataFileIn(other)), name);
}

void SingleWindowTest::copiesInTwoFoldersHaveTwoNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("a"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    // Two sibling folders must give two names. Neither may equal the packaged name, so an
    // unpackaged copy cannot take the packaged program's name.
    const QString a = wagenuhr::WindowBusName(false, DataFileIn(dir.filePath(QStringLiteral("a"))));
    const QString b = wagenuhr::WindowBusName(false, DataFileIn(dir.filePath(QStringLiteral("b"))));
    QVERIFY(ValidBusName(a) && ValidBusName(b));
    QVERIFY(a != b);
    QVERIFY(a != QStringLiteral("de.wagenuhr.Wagenuhr"));
}

// A copy started by an earlier version must find the window under the same
// name.
void SingleWindowTest::nameOfACopyIsPinned()
{
    // The folder does not exist. The expected string fixes the name derived from this exact path,
    // so any change in how names are derived breaks this comparison.
    QCOMPARE(wagenuhr::WindowBusName(false, "/nicht-da/Wagenuhr/Fahrzeuge.dat"),
             QStringLiteral("de.wagenuhr.Wagenuhr.r60f5cc16f9f52243"));
}

void SingleWindowTest::objectPathFollowsTheName()
{
    // Each dot becomes a slash and a leading slash is added. For example,
    // "de.wagenuhr.Wagenuhr.r00ff" becomes "/de/wagenuhr/Wagenuhr/r00ff".
    QCOMPARE(wagenuhr::WindowObjectPath(QStringLiteral("de.wagenuhr.Wagenuhr")), QStringLiteral("/de/wagenuhr/Wagenuhr"));
    QCOMPARE(wagenuhr::WindowObjectPath(QStringLiteral("de.wagenuhr.Wagenuhr.r00ff")),
             QStringLiteral("/de/wagenuhr/Wagenuhr/r00ff"));
}

void SingleWindowTest::bringsTheWindowToTheFront_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("token");     // in the platform data; "" for none
    QTest::addColumn<QString>("tokenSet");  // XDG_ACTIVATION_TOKEN for Qt afterwards

    // Only the Wayland rows that carry a token expect XDG_ACTIVATION_TOKEN afterwards. On X11 and
    // offscreen, a token is passed in but never put into the environment.
    QTest::newRow("Wayland, the token handed to Qt") << false << "wayland" << "abc" << "abc";
    QTest::newRow("Wayland, minimised") << true << "wayland" << "abc" << "abc";
    QTest::newRow("Wayland without a token") << false << "wayland" << "" << "";
    QTest::newRow("X11, no token for Qt") << true << "xcb" << "abc" << "";
    QTest::newRow("offscreen") << false << "offscreen" << "abc" << "";
}

void SingleWindowTest::bringsTheWindowToTheFront()
{
    QFETCH(bool, minimised);
    QFETCH(QString, platform);
    QFETCH(QString, token);
    QFETCH(QString, tokenSet);

    FormRig rig;
    rig.WriteData(DefaultDataFile);
    wagenuhr::TForm1& form = rig.Create();
    rig.Show();
    // Activating another dialog first makes the form start inactive. The final wait then shows
    // that BringToFront itself made the form active.
    QDialog other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    if (minimised)
        form.setWindowState(Qt::WindowMinimized);

    QVariantMap data;
    if (!token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    // For a shown form, BringToFront returns true, clears the minimised state and sets the
    // environment token as the row expects.
    QVERIFY(wagenuhr::BringToFront(&form, data, platform));
    QVERIFY(!(form.windowState() & Qt::WindowMinimized));
    QCOMPARE(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), tokenSet);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

void SingleWindowTest::bringsTheBoxOverTheWindowToTheFront()
{
    FormRig rig;
    rig.WriteData(DefaultDataFile);
    wagenuhr::TForm1& form = rig.Create();
    rig.Show();
    // An application-modal box sits over the form, so asking for the form must activate the box
    // instead.
    QDialog box(&form);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QDialog other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QVERIFY(wagenuhr::BringToFront(&form, {}, QStringLiteral("offscreen")));
    QVERIFY(QTest::qWaitForWindowActive(&box));
}

void SingleWindowTest::closedWindowIsNotBroughtForward()
{
    FormRig rig;
    rig.WriteData(DefaultDataFile);
    wagenuhr::TForm1& form = rig.Create();
    // Before Show, after close, and for a null window, BringToFront returns false. None of these
    // refused calls sets the token, even when the data holds one.
    QVERIFY(!wagenuhr::BringToFront(&form, {}, QStringLiteral("wayland")));
    rig.Show();
    form.close();
    QVariantMap data{{QStringLiteral("activation-token"), QStringLiteral("abc")}};
    QVERIFY(!wagenuhr::BringToFront(&form, data, QStringLiteral("wayland")));
    QVERIFY(!wagenuhr::BringToFront(nullptr, data, QStringLiteral("wayland")));
    QCOMPARE(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), QString());
}

void SingleWindowTest::startPlatformDataFromTheEnvironment()
{
    // With neither variable set, because cleanup unset them, the map is empty. Each set variable
    // adds one key: "token-1" appears under "activation-token" and "id_TIME42" under
    // "desktop-startup-id".
    QCOMPARE(wagenuhr::StartPlatformData(), QVariantMap());
    qputenv("XDG_ACTIVATION_TOKEN", "token-1");
    qputenv("DESKTOP_STARTUP_ID", "id_TIME42");
    const QVariantMap expected{{QStringLiteral("activation-token"), QStringLiteral("token-1")},
                               {QStringLiteral("desktop-startup-id"), QStringLiteral("id_TIME42")}};
    QCOMPARE(wagenuhr::StartPlatformData(), expected);
}

void SingleWindowTest::holderAnswersActivateOverTheBus()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (the test runs under dbus-run-session)");
    FormRig rig;
    rig.WriteData(DefaultDataFile);
    wagenuhr::TForm1& form = rig.Create();
    const QString name = wagenuhr::WindowBusName(false, rig.Dir() + "Fahrzeuge.dat");
    wagenuhr::WindowOnBus bus(name);
    // The first Take, with empty data, returns Held and registers the name on the session bus.
    // SetWindow then gives the holder the form it will bring forward.
    QCOMPARE(bus.Take({}), wagenuhr::WindowOnBus::Claim::Held);
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(name));
    bus.SetWindow(&form);

    // A second start, on a connection of its own.
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    QVERIFY(second.isConnected());
    // Sends Activate on org.freedesktop.Application at the path derived from the name, from a
    // separate connection, so the call goes over the bus. The holder answers in this same process,
    // so asyncCall lets the QTRY_VERIFY loops below run the event loop while it does.
    const auto activate = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(name, wagenuhr::WindowObjectPath(name),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Activate"));
        call << QVariantMap{{QStringLiteral("activation-token"), QStringLiteral("abc")}};
        return second.asyncCall(call);
    };

    // The window not shown yet: an error, and the caller opens its own.
    QDBusPendingCall early = activate();
    // While the form is not yet shown, the holder answers with an error.
    QTRY_VERIFY(early.isFinished());
    QVERIFY(early.isError());

    rig.Show();
    form.setWindowState(Qt::WindowMinimized);
    // Once the form is shown, the call succeeds and the form is no longer minimised.
    QDBusPendingCall call = activate();
    QTRY_VERIFY(call.isFinished());
    QVERIFY2(!call.isError(), qPrintable(call.error().message()));
    QVERIFY(!(form.windowState() & Qt::WindowMinimized));

    form.close();
    // After close, Activate fails again, just as BringToFront refuses a closed window.
    QDBusPendingCall late = activate();
    QTRY_VERIFY(late.isFinished());
    QVERIFY(late.isError());
    // Drops the named connection so that "second" does not stay open after this test.
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

void SingleWindowTest::startupIdOnX11_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<uint>("time");
    QTest::addColumn<QByteArray>("message");  // without its closing nul
    // The time is the digits after the last "_TIME", and 0 when there is no "_TIME" or the rest is
    // not a number. The message is "remove: ID=" plus the id, which is quoted with backslash
    // escapes once it holds a blank, a quote or a backslash.
    QTest::newRow("a launcher's id") << "gnome-shell-42-host-FRISTWART-1_TIME123456" << 123456u
                                     << QByteArray("remove: ID=gnome-shell-42-host-FRISTWART-1_TIME123456");
    QTest::newRow("the last _TIME counts") << "a_TIME1_TIME2" << 2u << QByteArray("remove: ID=a_TIME1_TIME2");
    QTest::newRow("no time") << "launch-7" << 0u << QByteArray("remove: ID=launch-7");
    QTest::newRow("a time that is no number") << "x_TIMEabc" << 0u << QByteArray("remove: ID=x_TIMEabc");
    QTest::newRow("blanks, quotes and a backslash are quoted")
        << "a b\"c\\d_TIME9" << 9u << QByteArray("remove: ID=\"a b\\\"c\\\\d_TIME9\"");
}

void SingleWindowTest::startupIdOnX11()
{
    QFETCH(QString, id);
    QFETCH(uint, time);
    QFETCH(QByteArray, message);
    QCOMPARE(wagenuhr::StartupTime(id), time);
    // A nul is appended before comparing, so StartupRemoveMessage returns the message with its
    // closing nul.
    QCOMPARE(wagenuhr::StartupRemoveMessage(id), message + '\0');
}

QTEST_MAIN(SingleWindowTest)
#include "single_window_test.moc"
