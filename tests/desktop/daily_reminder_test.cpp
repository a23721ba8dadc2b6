// The daily check with a stand-in notification server on a private session
// bus (the test runs under dbus-run-session): what Notify receives, the
// record that keeps the same vehicles from being told twice, the click that
// starts the window's program with the activation token, and the built
// program's status and line where no notification can be shown.
#include "desktop/daily_reminder.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

const QByteArray Header("Kennzeichen,Fahrzeug,T\xDCV/HU\r\n");

QByteArray MonthText(QDate day)
{
    return QString::asprintf("%04d/%02d", day.year(), day.month()).toLatin1();
}

// A register of the given data rows.
QByteArray Register(const QList<QByteArray>& rows)
{
    return QByteArray::number(rows.size() + 1) + "\r\n3\r\n" + Header + rows.join("\r\n") + "\r\n";
}

// Two vehicles due this month, one overdue, one due next year.
QByteArray SomeDue()
{
    const QDate today = QDate::currentDate();
    return Register({"\"B-\xC4 2\",\"Kombi, gr\xFCn\"," + MonthText(today), "N-1,Bus," + MonthText(today.addYears(1)),
                     "\"AB-CD 123\",\"Auto Mustermann\",2015/11", "C-3,Lieferwagen," + MonthText(today)});
}

QByteArray NothingDue()
{
    return Register({"N-1,Bus," + MonthText(QDate::currentDate().addYears(1))});
}

bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    for (int waited = 0; !done(); waited += 20) {
        if (waited >= milliseconds)
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool ServerOnBus()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
}

// The stand-in server, for as long as the object lives.
class StandIn {
public:
    StandIn(const QString& log, const QStringList& arguments)
    {
        process_.start(QStringLiteral(STAND_IN_PATH), QStringList{log} + arguments);
        ready_ = process_.waitForReadyRead(10000) && process_.readLine() == "bereit\n" && ServerOnBus();
    }
    ~StandIn()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
        WaitFor([] { return !ServerOnBus(); });
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool Ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

// The Notify calls the stand-in logged.
QList<QJsonObject> NotifyCalls(const QString& log)
{
    QFile file(log);
    QList<QJsonObject> calls;
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    while (!file.atEnd())
        calls << QJsonDocument::fromJson(file.readLine()).object();
    return calls;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window program that writes its environment to "<its path>.env" and ends.
QString EnvironmentWriter(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("fenster"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\nenv > \"$0.env.tmp\" && mv \"$0.env.tmp\" \"$0.env\"\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The variables of an environment written by `env`.
QMap<QString, QString> Variables(const QByteArray& text)
{
    QMap<QString, QString> variables;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            variables.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return variables;
}

enum class Bus {
    StandIn,      // the private bus with the stand-in server on it
    NoServer,     // the private bus, no server
    Unreachable,  // an address where no bus listens
    Unset,        // no address, nothing in the runtime folder
};

struct Run {
    int status = -1;
    QString line;
};

}  // namespace

Q_DECLARE_METATYPE(Bus)

class DailyReminderTest : public QObject {
    Q_OBJECT
private slots:
    void clickStartsTheWindowWithTheToken_data();
    void clickStartsTheWindowWithTheToken();
    void closedOrUnansweredStartsNothing_data();
    void closedOrUnansweredStartsNothing();
    void bodyIsEscapedForAServerThatReadsMarkup_data();
    void bodyIsEscapedForAServerThatReadsMarkup();
    void recordThatCannotBeWrittenIsSaid();
    void windowThatCannotBeStartedIsSaid();

    void programSendsTheNotificationOnceADay();
    void programEndsWithoutANotification_data();
    void programEndsWithoutANotification();
    void programClickOpensItsWindowWithTheToken();

private:
    // Runs the check in this process against the stand-in's answer.
    wagenuhr::DailyReminderResult RunHere(const QTemporaryDir& dir, const QString& program,
                                          std::chrono::milliseconds wait = 20s);
    // Runs a copy of the built program, with its register next to it.
    Run RunProgram(const QTemporaryDir& dir, Bus bus, const QProcessEnvironment& extra = {});
};

wagenuhr::DailyReminderResult DailyReminderTest::RunHere(const QTemporaryDir& dir, const QString& program,
                                                         std::chrono::milliseconds wait)
{
    wagenuhr::DailyReminderSetup setup{dir.filePath(QStringLiteral("Fahrzeuge.dat")).toStdString(),
                                       wagenuhr::LocalDay(),
                                       dir.filePath(QStringLiteral("state/Wagenuhr/Erinnerung")).toStdString(),
                                       program, wait};
    int argc = 1;
    char name[] = "daily_reminder_test";
    char* argv[] = {name, nullptr};
    return wagenuhr::RunDailyReminder(setup, argc, argv);
}

void DailyReminderTest::clickStartsTheWindowWithTheToken_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("token");  // "" for none

    QTest::newRow("with a token") << "click" << "token-123";
    QTest::newRow("without a token") << "click-without-token" << "";
}

void DailyReminderTest::clickStartsTheWindowWithTheToken()
{
    QFETCH(QString, answer);
    QFETCH(QString, token);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    const QString program = EnvironmentWriter(dir);
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // A token this process was started with is no token for the new window.
    qputenv("XDG_ACTIVATION_TOKEN", "alt");
    qputenv("DESKTOP_STARTUP_ID", "alt");
    const StandIn server(log, {answer, token});
    QVERIFY(server.Ready());

    const wagenuhr::DailyReminderResult result = RunHere(dir, program);
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    QCOMPARE(result.status, 0);
    QCOMPARE(QString::fromStdString(result.line), QString());
    QCOMPARE(NotifyCalls(log).size(), 1);
    QVERIFY(WaitFor([&] { return QFile::exists(program + QStringLiteral(".env")); }));
    const QMap<QString, QString> variables = Variables(ReadFile(program + QStringLiteral(".env")));
    QCOMPARE(variables.value(QStringLiteral("XDG_ACTIVATION_TOKEN")), token);
    QCOMPARE(variables.value(QStringLiteral("DESKTOP_STARTUP_ID")), token);
    QCOMPARE(variables.contains(QStringLiteral("XDG_ACTIVATION_TOKEN")), !token.isEmpty());
}

void DailyReminderTest::closedOrUnansweredStartsNothing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("closed, after a click on another notification") << "close";
    QTest::newRow("no answer within the wait") << "none";
}

void DailyReminderTest::closedOrUnansweredStartsNothing()
{
    QFETCH(QString, answer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    const QString program = EnvironmentWriter(dir);
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    const StandIn server(log, {answer});
    QVERIFY(server.Ready());

    const wagenuhr::DailyReminderResult result = RunHere(dir, program, 300ms);
    QCOMPARE(result.status, 0);
    QCOMPARE(QString::fromStdString(result.line), QString());
    QCOMPARE(NotifyCalls(log).size(), 1);
    // Told, so recorded, whatever the answer.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("state/Wagenuhr/Erinnerung"))));
    // A program started would have written its file by now.
    QTest::qWait(500);
    QVERIFY(!QFile::exists(program + QStringLiteral(".env")));
}

void DailyReminderTest::bodyIsEscapedForAServerThatReadsMarkup_data()
{
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("body");
    QTest::newRow("markup") << true << QStringLiteral("&lt;A&amp;B&gt; (Bus): fällig 11/2015, überfällig");
    QTest::newRow("plain text") << false << QStringLiteral("<A&B> (Bus): fällig 11/2015, überfällig");
}

void DailyReminderTest::bodyIsEscapedForAServerThatReadsMarkup()
{
    QFETCH(bool, markup);
    QFETCH(QString, body);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), Register({"<A&B>,Bus,2015/11"}));
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    QStringList arguments{QStringLiteral("close")};
    if (markup)
        arguments << QStringLiteral("--markup");
    const StandIn server(log, arguments);
    QVERIFY(server.Ready());

    QCOMPARE(RunHere(dir, EnvironmentWriter(dir)).status, 0);
    const QList<QJsonObject> calls = NotifyCalls(log);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0][QStringLiteral("body")].toString(), body);
    QCOMPARE(calls[0][QStringLiteral("summary")].toString(), QStringLiteral("1 Fahrzeug ist überfällig"));
}

void DailyReminderTest::recordThatCannotBeWrittenIsSaid()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    WriteFile(dir.filePath(QStringLiteral("state")), "a file in the way");
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    const StandIn server(log, {QStringLiteral("close")});
    QVERIFY(server.Ready());

    const wagenuhr::DailyReminderResult result = RunHere(dir, EnvironmentWriter(dir));
    QCOMPARE(result.status, 0);
    const QString line = QString::fromStdString(result.line);
    QVERIFY2(line.startsWith(QStringLiteral("Wagenuhr: Was erinnert wurde, kann nicht festgehalten werden: ")) &&
                 line.contains(dir.filePath(QStringLiteral("state/Wagenuhr/Erinnerung"))),
             qPrintable(line));
    QCOMPARE(NotifyCalls(log).size(), 1);
}

void DailyReminderTest::windowThatCannotBeStartedIsSaid()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    const StandIn server(dir.filePath(QStringLiteral("notify.log")), {QStringLiteral("click"), QStringLiteral("t")});
    QVERIFY(server.Ready());

    const QString missing = dir.filePath(QStringLiteral("kein-Programm"));
    const wagenuhr::DailyReminderResult result = RunHere(dir, missing);
    QCOMPARE(result.status, 1);
    const QString line = QString::fromStdString(result.line);
    QVERIFY2(line.startsWith(QStringLiteral("Wagenuhr: Das Fenster kann nicht geöffnet werden (") + missing + ": "),
             qPrintable(line));
}

Run DailyReminderTest::RunProgram(const QTemporaryDir& dir, Bus bus, const QProcessEnvironment& extra)
{
    const QString program = dir.filePath(QStringLiteral("FRISTWART"));
    if (!QFile::exists(program))
        QFile::copy(QStringLiteral(FRISTWART_PATH), program);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_ACTIVATION_TOKEN"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    if (bus == Bus::Unreachable) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("kein-bus")));
    } else if (bus == Bus::Unset) {
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    }
    for (const QString& name : extra.keys())
        environment.insert(name, extra.value(name));

    QProcess process;
    process.setWorkingDirectory(QDir::tempPath());
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("erinnern")});
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.line = QString::fromUtf8(process.readAllStandardError());
    if (!process.readAllStandardOutput().isEmpty())
        run.status = -2;
    return run;
}

void DailyReminderTest::programSendsTheNotificationOnceADay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    WriteFile(data, SomeDue());
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    const StandIn server(log, {QStringLiteral("close")});
    QVERIFY(server.Ready());

    const Run first = RunProgram(dir, Bus::StandIn);
    QCOMPARE(first.status, 0);
    QCOMPARE(first.line, QString());
    QList<QJsonObject> calls = NotifyCalls(log);
    QCOMPARE(calls.size(), 1);
    const QJsonObject call = calls[0];
    QCOMPARE(call[QStringLiteral("app_name")].toString(), QStringLiteral("Wagenuhr"));
    QCOMPARE(call[QStringLiteral("replaces_id")].toInt(), 0);
    QCOMPARE(call[QStringLiteral("app_icon")].toString(), QStringLiteral("de.wagenuhr.Wagenuhr"));
    QCOMPARE(call[QStringLiteral("summary")].toString(),
             QStringLiteral("2 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig"));
    const QString month = QDate::currentDate().toString(QStringLiteral("MM/yyyy"));
    QCOMPARE(call[QStringLiteral("body")].toString(),
             QStringLiteral("B-Ä 2 (Kombi, grün): fällig %1\n"
                            "C-3 (Lieferwagen): fällig %1\n"
                            "AB-CD 123 (Auto Mustermann): fällig 11/2015, überfällig")
                 .arg(month));
    QCOMPARE(call[QStringLiteral("actions")].toArray(), QJsonArray({QStringLiteral("default"), QStringLiteral("Öffnen")}));
    QCOMPARE(call[QStringLiteral("hints")].toObject(),
             QJsonObject({{QStringLiteral("desktop-entry"), QStringLiteral("de.wagenuhr.Wagenuhr")},
                          {QStringLiteral("urgency"), 1}}));
    QCOMPARE(call[QStringLiteral("hint_types")].toObject()[QStringLiteral("urgency")].toString(),
             QStringLiteral("uchar"));
    QCOMPARE(call[QStringLiteral("expire_timeout")].toInt(), -1);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("state/Wagenuhr"))).entryList(QDir::Files).size(), 1);

    // The same vehicles again the same day: nothing is sent.
    const Run second = RunProgram(dir, Bus::StandIn);
    QCOMPARE(second.status, 0);
    QCOMPARE(second.line, QString());
    QCOMPARE(NotifyCalls(log).size(), 1);

    // A vehicle newly due is told at once.
    QByteArray more = SomeDue();
    more.replace("5\r\n3\r\n", "6\r\n3\r\n");
    more += "D-4,Anh\xE4nger," + MonthText(QDate::currentDate()) + "\r\n";
    WriteFile(data, more);
    const Run third = RunProgram(dir, Bus::StandIn);
    QCOMPARE(third.status, 0);
    calls = NotifyCalls(log);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[1][QStringLiteral("summary")].toString(),
             QStringLiteral("3 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig"));
    QCOMPARE(ReadFile(data), more);
}

void DailyReminderTest::programEndsWithoutANotification_data()
{
    QTest::addColumn<QByteArray>("data");  // empty: no register
    QTest::addColumn<Bus>("bus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");  // "%1" stands for the register's path

    const QString counts = QStringLiteral("Wagenuhr: 2 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig; "
                                          "es kann aber keine Benachrichtigung gezeigt werden (%1).\n");
    QTest::newRow("nothing due, server there") << NothingDue() << Bus::StandIn << 0 << "";
    // With nothing due the bus is not asked at all.
    QTest::newRow("nothing due, no session bus") << NothingDue() << Bus::Unreachable << 0 << "";
    QTest::newRow("no register, not created")
        << QByteArray() << Bus::StandIn << 0 << "Wagenuhr: Die Datei %1 gibt es nicht; es ist nichts fällig.\n";
    QTest::newRow("register unreadable")
        << QByteArray("zwei\r\n3\r\n") << Bus::StandIn << 1
        << "Wagenuhr: Fehler beim Prüfen der Fälligkeiten: 'zwei' ist kein gültiger Integerwert\n";
    QTest::newRow("due date unreadable")
        << Register({"A,a,2015/11", "B,b,20x5/11"}) << Bus::Unreachable << 1
        << "Wagenuhr: Fehler beim Prüfen der Fälligkeiten: '20x5' ist kein gültiger Integerwert\n";
    QTest::newRow("no notification server")
        << SomeDue() << Bus::NoServer << 1 << counts.arg(QStringLiteral("kein Benachrichtigungsdienst auf dem Sitzungsbus"));
    QTest::newRow("session bus unreachable")
        << SomeDue() << Bus::Unreachable << 1
        << counts.arg(QStringLiteral("der Sitzungsbus \"unix:path=%2\" ist nicht erreichbar"));
    QTest::newRow("no session bus")
        << SomeDue() << Bus::Unset << 1
        << counts.arg(QStringLiteral("kein Sitzungsbus: DBUS_SESSION_BUS_ADDRESS ist nicht gesetzt"));
}

void DailyReminderTest::programEndsWithoutANotification()
{
    QFETCH(QByteArray, data);
    QFETCH(Bus, bus);
    QFETCH(int, status);
    QFETCH(QString, line);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    if (!data.isEmpty())
        WriteFile(dataPath, data);
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    std::optional<StandIn> server;
    if (bus == Bus::StandIn) {
        server.emplace(log, QStringList{QStringLiteral("close")});
        QVERIFY(server->Ready());
    } else {
        QVERIFY(!ServerOnBus());
    }

    const Run run = RunProgram(dir, bus);
    QCOMPARE(run.status, status);
    QCOMPARE(run.line, line.contains(QStringLiteral("%2")) ? line.arg(dir.filePath(QStringLiteral("kein-bus")))
                       : line.contains(QStringLiteral("%1")) ? line.arg(dataPath)
                                                             : line);
    QCOMPARE(NotifyCalls(log).size(), 0);
    // Nothing told, nothing recorded; the register as it was.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("state"))));
    if (data.isEmpty())
        QVERIFY(!QFile::exists(dataPath));
    else
        QCOMPARE(ReadFile(dataPath), data);
}

void DailyReminderTest::programClickOpensItsWindowWithTheToken()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    const StandIn server(dir.filePath(QStringLiteral("notify.log")), {QStringLiteral("click"), QStringLiteral("tok-9")});
    QVERIFY(server.Ready());

    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run run = RunProgram(dir, Bus::StandIn, offscreen);
    QCOMPARE(run.status, 0);
    // The check says nothing on standard error, and neither does the window
    // it started: that keeps none of the check's standard files, which are
    // closed once the check has ended.
    QCOMPARE(run.line, QString());

    // The window's process is the program's copy, started without an
    // argument; it runs until it is ended here. A process of the copy with
    // the argument is the check itself, or a fork of it not yet turned into
    // the window: it is not the window. The wait only ends a hang: a loaded
    // machine may take seconds to start the copy.
    const std::filesystem::path program = std::filesystem::canonical(dir.filePath(QStringLiteral("FRISTWART")).toStdString());
    pid_t window = 0;
    QVERIFY(WaitFor(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                std::error_code error;
                if (std::filesystem::read_symlink(entry.path() / "exe", error) != program || error)
                    continue;
                if (ReadFile(QString::fromStdString((entry.path() / "cmdline").string())).count('\0') != 1)
                    continue;
                window = static_cast<pid_t>(std::stol(entry.path().filename().string()));
                return true;
            }
            return false;
        },
        60000));
    const QString proc = QStringLiteral("/proc/%1/").arg(window);
    const QByteArray environment = ReadFile(proc + QStringLiteral("environ"));
    ::kill(window, SIGKILL);
    QVERIFY(environment.split('\0').contains("XDG_ACTIVATION_TOKEN=tok-9"));
    QVERIFY(environment.split('\0').contains("DESKTOP_STARTUP_ID=tok-9"));
}

QTEST_GUILESS_MAIN(DailyReminderTest)
#include "daily_reminder_test.moc"
