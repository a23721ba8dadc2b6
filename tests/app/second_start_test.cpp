// A second start of the built program while a window of its register is
// open, each start a process on a private session bus.
#include "../support/xvfb_server.h"

#include "desktop/single_window.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Nothing due this month and nothing overdue: at login the program ends at once.
const QByteArray NothingDue("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",9999/11\r\n");

// A register with a vehicle due this month: at login the window asks.
QByteArray OneDue()
{
    const QDate today = QDate::currentDate();
    return "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nF-1,Kombi," +
           QString::asprintf("%04d/%02d", today.year(), today.month()).toLatin1() + "\r\n";
}

// A copy of the program in a folder of its own, with its register.
class Copy {
public:
    // A copy's folder holds the program and the daily check's own program
    // beside it, unless `withCheck` is false.
    explicit Copy(const QByteArray& data = NothingDue, bool withCheck = true)
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QFile::copy(QStringLiteral(FRISTWART_PATH), Program()));
        if (withCheck)
            QVERIFY(QFile::copy(QStringLiteral(DAILY_CHECK_PATH), dir_.filePath(QStringLiteral("wagenuhr-erinnern"))));
        QFile file(dir_.filePath(QStringLiteral("Fahrzeuge.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(data), data.size());
    }

    QString Program() const { return dir_.filePath(QStringLiteral("FRISTWART")); }
    QString Folder() const { return dir_.path(); }
    QString BusName() const
    {
        return wagenuhr::WindowBusName(false, dir_.filePath(QStringLiteral("Fahrzeuge.dat")).toStdString());
    }

    // Starts the program with `argument` ("" for none) and `extra` in its
    // environment.
    std::unique_ptr<QProcess> Start(const QString& argument = {}, const QProcessEnvironment& extra = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(extra);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(Program(), argument.isEmpty() ? QStringList() : QStringList{argument});
        return process;
    }

private:
    QTemporaryDir dir_;
};

// Whether `name` gets an owner on the session bus within a while.
bool NameHeld(const QString& name)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (int i = 0; i < 200; ++i) {
        if (bus->isServiceRegistered(name))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// Ends a process that is still running.
void End(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

QProcessEnvironment Variables(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : pairs)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return environment;
}

}  // namespace

Q_DECLARE_METATYPE(QProcessEnvironment)

// The name's holder in this process, standing in for the open window: it
// keeps what it was asked.
class StandInWindow : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // Holds `busName` for as long as the object lives.
    explicit StandInWindow(QString busName) : busName_(std::move(busName))
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        held_ = bus.registerObject(wagenuhr::WindowObjectPath(busName_), this, QDBusConnection::ExportScriptableSlots) &&
                bus.registerService(busName_);
    }
    ~StandInWindow() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(busName_);
        bus.unregisterObject(wagenuhr::WindowObjectPath(busName_));
    }
    bool Held() const { return held_; }

    QList<QVariantMap> asked;
public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData) { asked.append(platformData); }

private:
    QString busName_;
    bool held_ = false;
};

class SecondStartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartRaisesTheFirst_data();
    void secondStartRaisesTheFirst();
    void secondStartHandsOnItsToken_data();
    void secondStartHandsOnItsToken();
    void loginWithNothingDueAsksNobody();
    void secondStartSaysNothingOfItsRegister_data();
    void secondStartSaysNothingOfItsRegister();
    void twoStartsAtOnceLeaveOneWindow();
    void twoRegistersKeepTwoWindows();
    void withoutASessionBusEachStartOpensAWindow();
    void onX11TheLaunchEnds();
    void notificationsOpenRaisesTheWindow();
    void theWaitingCheckMapsNoWindow_data();
    void theWaitingCheckMapsNoWindow();
};

void SecondStartTest::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (the test runs under dbus-run-session)");
}

void SecondStartTest::secondStartRaisesTheFirst_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("first");   // the first start's argument
    QTest::addColumn<QString>("second");  // the second start's
    QTest::newRow("normal mode twice") << NothingDue << "" << "";
    QTest::newRow("login while the window is open") << OneDue() << "" << "auto";
    QTest::newRow("menu entry while the login asks") << OneDue() << "auto" << "";
}

void SecondStartTest::secondStartRaisesTheFirst()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, first);
    QFETCH(QString, second);
    Copy copy(data);
    const std::unique_ptr<QProcess> window = copy.Start(first);
    QVERIFY(NameHeld(copy.BusName()));

    const std::unique_ptr<QProcess> again =
        copy.Start(second, Variables({{"XDG_ACTIVATION_TOKEN", "abc"}, {"DESKTOP_STARTUP_ID", "id_TIME7"}}));
    QVERIFY(again->waitForFinished(20000));
    QCOMPARE(again->exitStatus(), QProcess::NormalExit);
    QCOMPARE(again->exitCode(), 0);
    QCOMPARE(window->state(), QProcess::Running);
    End(*window);
}

void SecondStartTest::secondStartHandsOnItsToken_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QProcessEnvironment>("environment");
    QTest::addColumn<QVariantMap>("expected");
    const QString token = QStringLiteral("activation-token");
    const QString startupId = QStringLiteral("desktop-startup-id");
    QTest::newRow("Wayland token") << "" << Variables({{"XDG_ACTIVATION_TOKEN", "abc"}})
                                   << QVariantMap{{token, QStringLiteral("abc")}};
    QTest::newRow("X11 startup id") << "" << Variables({{"DESKTOP_STARTUP_ID", "launcher-1_TIME99"}})
                                    << QVariantMap{{startupId, QStringLiteral("launcher-1_TIME99")}};
    QTest::newRow("both, at login") << "auto"
                                    << Variables({{"XDG_ACTIVATION_TOKEN", "t"}, {"DESKTOP_STARTUP_ID", "s"}})
                                    << QVariantMap{{token, QStringLiteral("t")}, {startupId, QStringLiteral("s")}};
    QTest::newRow("neither") << "" << QProcessEnvironment() << QVariantMap();
}

void SecondStartTest::secondStartHandsOnItsToken()
{
    QFETCH(QString, argument);
    QFETCH(QProcessEnvironment, environment);
    QFETCH(QVariantMap, expected);
    Copy copy(OneDue());
    StandInWindow window(copy.BusName());
    QVERIFY(window.Held());

    const std::unique_ptr<QProcess> start = copy.Start(argument, environment);
    // This process answers the call while it waits.
    QSignalSpy finished(start.get(), &QProcess::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(start->exitCode(), 0);
    QCOMPARE(window.asked, QList<QVariantMap>{expected});

}

void SecondStartTest::secondStartSaysNothingOfItsRegister_data()
{
    QTest::addColumn<QByteArray>("data");
    // The window's reading would show its error, and at a normal start the
    // vehicle due this month.
    QTest::newRow("a register that cannot be read") << QByteArray("zwei\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n");
    QTest::newRow("a vehicle due this month") << OneDue();
}

void SecondStartTest::secondStartSaysNothingOfItsRegister()
{
    // The open window has said it all: a second start only raises it, with
    // no box of its own that would keep it from ending.
    QFETCH(QByteArray, data);
    Copy copy(data);
    StandInWindow window(copy.BusName());
    QVERIFY(window.Held());

    const std::unique_ptr<QProcess> start = copy.Start();
    QSignalSpy finished(start.get(), &QProcess::finished);
    QVERIFY2(finished.wait(15000), "the second start did not end");
    QCOMPARE(start->exitCode(), 0);
    QCOMPARE(window.asked.size(), 1);
    End(*start);
}

void SecondStartTest::loginWithNothingDueAsksNobody()
{
    Copy copy(NothingDue);
    StandInWindow window(copy.BusName());
    QVERIFY(window.Held());

    const std::unique_ptr<QProcess> start = copy.Start(QStringLiteral("auto"));
    QSignalSpy finished(start.get(), &QProcess::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(start->exitCode(), 0);
    QVERIFY(window.asked.isEmpty());

}

void SecondStartTest::twoStartsAtOnceLeaveOneWindow()
{
    Copy copy;
    const std::unique_ptr<QProcess> a = copy.Start();
    const std::unique_ptr<QProcess> b = copy.Start();
    QVERIFY(NameHeld(copy.BusName()));
    // One of them asks the other and ends; the other keeps its window.
    QTRY_VERIFY_WITH_TIMEOUT(a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning, 20000);
    QProcess& ended = a->state() == QProcess::NotRunning ? *a : *b;
    QProcess& open = &ended == a.get() ? *b : *a;
    QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended.exitCode(), 0);
    QCOMPARE(open.state(), QProcess::Running);
    End(open);
}

void SecondStartTest::twoRegistersKeepTwoWindows()
{
    Copy one;
    Copy other;
    QVERIFY(one.BusName() != other.BusName());
    const std::unique_ptr<QProcess> first = one.Start();
    QVERIFY(NameHeld(one.BusName()));
    const std::unique_ptr<QProcess> second = other.Start();
    QVERIFY(NameHeld(other.BusName()));
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(second->state(), QProcess::Running);
    End(*first);
    End(*second);
}

void SecondStartTest::withoutASessionBusEachStartOpensAWindow()
{
    Copy copy;
    const QProcessEnvironment noBus =
        Variables({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wagenuhr-bus"}});
    const std::unique_ptr<QProcess> first = copy.Start({}, noBus);
    QVERIFY(first->waitForStarted());
    const std::unique_ptr<QProcess> second = copy.Start({}, noBus);
    QVERIFY(second->waitForStarted());
    // A start that found the first one would end at once; this one keeps
    // its window open.
    QVERIFY(!second->waitForFinished(3000));
    QCOMPARE(first->state(), QProcess::Running);
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(copy.BusName()));
    End(*first);
    End(*second);
}

namespace {

// The name of the atom `atom` on `connection`.
QByteArray AtomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
    if (!reply)
        return {};
    const QByteArray name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

}  // namespace

void SecondStartTest::onX11TheLaunchEnds()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess xvfb;
    const QString display = StartXvfb(xvfb);
    QVERIFY(!display.isEmpty());

    // This process listens on the root window, where the messages to the
    // window manager and to the launcher go; there is no window manager.
    xcb_connection_t* x = xcb_connect(display.toLatin1().constData(), nullptr);
    QVERIFY(!xcb_connection_has_error(x));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    Copy copy;
    QProcessEnvironment onX = Variables({{"QT_QPA_PLATFORM", "xcb"}});
    onX.insert(QStringLiteral("DISPLAY"), display);
    const std::unique_ptr<QProcess> window = copy.Start({}, onX);
    QVERIFY(NameHeld(copy.BusName()));
    onX.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("menu-7 Wagenuhr_TIME4711"));
    const std::unique_ptr<QProcess> again = copy.Start({}, onX);
    QVERIFY(again->waitForFinished(20000));
    QCOMPARE(again->exitCode(), 0);

    // What the first sent: the activation at the launch's time, and the
    // launch's end, in pieces.
    QList<std::uint32_t> activations;
    QByteArray startupInfo;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    const QByteArray type = AtomName(x, message->type);
                    if (type == "_NET_ACTIVE_WINDOW" && message->data.data32[0] == 1)
                        activations << message->data.data32[1];
                    else if (type == "_NET_STARTUP_INFO_BEGIN" || type == "_NET_STARTUP_INFO")
                        startupInfo.append(reinterpret_cast<const char*>(message->data.data8), 20);
                }
                std::free(event);
            }
            return startupInfo.contains('\0');
        }(),
        10000);
    QCOMPARE(activations, QList<std::uint32_t>{4711});
    QCOMPARE(startupInfo.left(startupInfo.indexOf('\0')), QByteArray("remove: ID=\"menu-7 Wagenuhr_TIME4711\""));
    QCOMPARE(window->state(), QProcess::Running);
    End(*window);
    xcb_disconnect(x);
    xvfb.terminate();
    xvfb.waitForFinished();
}

void SecondStartTest::notificationsOpenRaisesTheWindow()
{
    // The daily check's notification, clicked with the server's token: the
    // window it starts finds the open one and hands the token on.
    Copy copy(OneDue());
    StandInWindow window(copy.BusName());
    QVERIFY(window.Held());
    QTemporaryDir state;
    QVERIFY(state.isValid());
    QProcess server;
    server.start(QStringLiteral(STAND_IN_PATH),
                 {state.filePath(QStringLiteral("notify.log")), QStringLiteral("click"), QStringLiteral("tok-9")});
    QVERIFY(server.waitForReadyRead(10000));
    QCOMPARE(server.readLine(), QByteArray("bereit\n"));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    const std::unique_ptr<QProcess> check = copy.Start(QStringLiteral("erinnern"), environment);
    QSignalSpy finished(check.get(), &QProcess::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(check->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(window.asked.size(), 1, 20000);
    const QVariantMap expected{{QStringLiteral("activation-token"), QStringLiteral("tok-9")},
                               {QStringLiteral("desktop-startup-id"), QStringLiteral("tok-9")}};
    QCOMPARE(window.asked.first(), expected);

    End(server);
}

void SecondStartTest::theWaitingCheckMapsNoWindow_data()
{
    QTest::addColumn<bool>("withCheck");
    QTest::addColumn<QString>("program");  // the waiting process's program
    QTest::addColumn<bool>("widgets");     // whether it maps Qt Widgets
    QTest::newRow("the check's own program") << true << QStringLiteral("wagenuhr-erinnern") << false;
    QTest::newRow("without it, the program itself") << false << QStringLiteral("FRISTWART") << true;
}

void SecondStartTest::theWaitingCheckMapsNoWindow()
{
    // `FRISTWART erinnern` becomes the check's own program where a copy has
    // it, so that the check waiting for a click holds none of the window's
    // libraries; without it, the program checks itself.
    QFETCH(bool, withCheck);
    QFETCH(QString, program);
    QFETCH(bool, widgets);
    Copy copy(OneDue(), withCheck);
    QTemporaryDir state;
    QVERIFY(state.isValid());
    const QString log = state.filePath(QStringLiteral("notify.log"));
    QProcess server;
    server.start(QStringLiteral(STAND_IN_PATH), {log, QStringLiteral("none")});
    QVERIFY(server.waitForReadyRead(10000));
    QCOMPARE(server.readLine(), QByteArray("bereit\n"));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    const std::unique_ptr<QProcess> check = copy.Start(QStringLiteral("erinnern"), environment);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(log).size() > 0, 20000);
    QCOMPARE(check->state(), QProcess::Running);
    const QString proc = QStringLiteral("/proc/%1/").arg(check->processId());
    QCOMPARE(QFileInfo(proc + QStringLiteral("exe")).symLinkTarget(), QDir(copy.Folder()).filePath(program));
    QFile maps(proc + QStringLiteral("maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QCOMPARE(maps.readAll().contains("libQt6Widgets"), widgets);

    End(*check);
    End(server);
}

QTEST_GUILESS_MAIN(SecondStartTest)
#include "second_start_test.moc"
