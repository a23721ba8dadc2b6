// The daily check with a stand-in notification server on a private session
// bus (the test runs under dbus-run-session): what Notify receives, the
// record that keeps the same vehicles from being told twice, the wait that
// lasts as long as the notification is shown and looks again when the day
// changes, the click that starts the window's program with the activation
// token, and the built program's status and line where no notification can
// be shown.
#include "desktop/daily_reminder.h"

#include "../support/qt_files.h"
#include "../support/scoped_env.h"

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
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace std::chrono_literals;
using wagenuhr::test::ReadFile;
using wagenuhr::test::WriteFile;

namespace {

// The heading row of every register built here. Register follows it with a column count of 3, so
// it names three columns, and the data rows have three fields each.
const QByteArray Header("Kennzeichen,Fahrzeug,T\xDCV/HU\r\n");

// Formats a date as the register's due field, year then month, zero-padded: year 2030, month 5
// gives "2030/05". Only year and month are kept, so any day of a month gives the same text.
QByteArray MonthText(QDate day)
{
    // All digits and a slash, so converting to Latin-1 loses nothing.
    return QString::asprintf("%04d/%02d", day.year(), day.month()).toLatin1();
}

// A register of the given data rows.
QByteArray Register(const QList<QByteArray>& rows)
{
    // The first line counts the rows with the heading included, and the second gives the column
    // count, 3. One data row gives "2\r\n3\r\n", then the heading, the row and a closing CRLF.
    // programSendsTheNotificationOnceADay relies on this exact prefix when it raises the count by
    // hand.
    return QByteArray::number(rows.size() + 1) + "\r\n3\r\n" + Header + rows.join("\r\n") + "\r\n";
}

// Two vehicles due this month, one overdue, one due next year.
QByteArray SomeDue()
{
    // Due fields are built from today's date, so "this month" and "next year" stay true whenever
    // the test runs. Only the 2015/11 row is fixed, and it is always overdue.
    const QDate today = QDate::currentDate();
    // The quoted vehicle field holds a comma, so a reader that splits at every comma would get the
    // columns wrong. The expected body lists the two rows due this month in register order, then
    // the overdue one. The row due next year appears nowhere.
    return Register({"\"B-\xC4 2\",\"Kombi, gr\xFCn\"," + MonthText(today), "N-1,Bus," + MonthText(today.addYears(1)),
                     "\"AB-CD 123\",\"Auto Mustermann\",2015/11", "C-3,Lieferwagen," + MonthText(today)});
}

// One vehicle due next year: the check finds nothing to tell.
QByteArray NothingDue()
{
    // Built from the current date, like SomeDue, so it never falls due during a run.
    return Register({"N-1,Bus," + MonthText(QDate::currentDate().addYears(1))});
}

// Polls `done` every 20 ms and gives up after `milliseconds`. `done` is tested before any wait, so
// a condition that already holds costs nothing.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    // `waited` counts only the sleeps, not the time `done` itself takes, so the real limit can be
    // somewhat longer.
    for (int waited = 0; !done(); waited += 20) {
        if (waited >= milliseconds)
            return false;
        // qWait runs the event loop while it waits, so D-Bus messages and QProcess output keep
        // being handled during the poll.
        QTest::qWait(20);
    }
    return true;
}

// True while some process owns the notification service's well-known name on the session bus.
// StandIn uses it to know the server is up, and later that it has gone.
bool ServerOnBus()
{
    // Under dbus-run-session this is the private bus, so a name found here belongs to this test
    // run.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
}

// The stand-in server, for as long as the object lives.
class StandIn {
public:
    // The log path always goes first; the remaining arguments choose how the server answers
    // ("click", "close", "none", and so on).
    StandIn(const QString& log, const QStringList& arguments)
    {
        // STAND_IN_PATH is a string macro set when the test is built.
        process_.start(QStringLiteral(STAND_IN_PATH), QStringList{log} + arguments);
        // Ready needs both the "bereit" line and the name on the bus. The && chain stops at the
        // first failure, so a server that prints nothing within 10 s is never checked on the bus.
        ready_ = process_.waitForReadyRead(10000) && process_.readLine() == "bereit\n" && ServerOnBus();
    }
    // Ends the server and then waits until its name has left the bus, so the next test finds the
    // name free. programEndsWithoutANotification asserts that no server is on the bus.
    ~StandIn()
    {
        process_.terminate();
        // Gives the process 5 s to leave after SIGTERM before it is killed outright.
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
        // A server that never came up leaves no name behind, so this returns at once.
        WaitFor([] { return !ServerOnBus(); });
    }
    // The object owns a running process, so it cannot be copied. programEndsWithoutANotification
    // therefore builds it in place with emplace.
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // False means every expectation that follows is void; each test checks it with QVERIFY before
    // it goes on.
    bool Ready() const { return ready_; }
    // Sends SIGTERM without waiting, so it can be called from inside the reminder's clock
    // callback. The destructor still does the waiting and the bus check.
    void Stop() { process_.terminate(); }

private:
    // The server process, started in the constructor and ended in the destructor.
    QProcess process_;
    // Set once, in the constructor.
    bool ready_ = false;
};

// The calls of `method` the stand-in logged.
QList<QJsonObject> Calls(const QString& log, const QString& method)
{
    // The log holds one JSON object per line, each with a "call" field naming the D-Bus method.
    QFile file(log);
    QList<QJsonObject> calls;
    // No log file means the server never logged a call, which reads as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    while (!file.atEnd()) {
        // A line that is not a JSON object yields an empty object, whose "call" matches no method,
        // so it is skipped.
        const QJsonObject call = QJsonDocument::fromJson(file.readLine()).object();
        // Only the named method is kept, so Notify and CloseNotification can be counted apart.
        if (call[QStringLiteral("call")].toString() == method)
            calls << call;
    }
    // Calls are kept in log order, so index 0 is the first one the server received.
    return calls;
}

// Every assertion on what was shown goes through this helper.
QList<QJsonObject> NotifyCalls(const QString& log)
{
    // Notify is the Desktop Notifications method that shows or replaces a notification.
    return Calls(log, QStringLiteral("Notify"));
}

// A clock whose day stays the same, and that looks often.
wagenuhr::ReminderClock SameDay(wagenuhr::CalendarDay day = wagenuhr::LocalDay())
{
    // A ReminderClock is two callables: the day to judge the register by, and how long to wait
    // before looking again. Fixing the day means only a click, a close or the server leaving can
    // end the wait. The default argument is evaluated at each call, so it is the local day when
    // the clock is made.
    return {[day] { return day; }, [] { return 50ms; }};
}

// Standard error of this process, and so of the processes it starts, goes to
// a file for as long as the object lives.
class StandardErrorToFile {
public:
    // Redirects file descriptor 2 itself, not only the C stream, so child processes started
    // meanwhile inherit the file as their standard error.
    explicit StandardErrorToFile(const QString& path)
    {
        // Flushed first so text already buffered still reaches the old standard error.
        std::fflush(stderr);
        // Keeps the original descriptor, to be put back by the destructor.
        old_ = ::dup(STDERR_FILENO);
        // O_CLOEXEC applies only to this temporary descriptor. The copy dup2 makes on descriptor 2
        // does not carry the flag, so it survives exec in the window's program.
        const int file = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    // Puts the original standard error back and closes the saved copy. Processes already started
    // keep writing to the file.
    ~StandardErrorToFile()
    {
        // Flushed before the swap back, so text written during the redirect ends up in the file.
        std::fflush(stderr);
        ::dup2(old_, STDERR_FILENO);
        ::close(old_);
    }
    // One saved descriptor per redirect; a copy would restore and close it twice.
    StandardErrorToFile(const StandardErrorToFile&) = delete;
    StandardErrorToFile& operator=(const StandardErrorToFile&) = delete;

private:
    // -1 until the constructor stores the saved descriptor.
    int old_ = -1;
};

// A window program that writes `line` to standard error and ends with 1.
QString FailingWindow(const QTemporaryDir& dir, const QByteArray& line)
{
    // The script is named "kaputt" inside the test's folder.
    const QString path = dir.filePath(QStringLiteral("kaputt"));
    QFile file(path);
    // An empty path comes back on failure; the test then takes the "program missing" route.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // `line` goes inside single quotes in the script, so it must hold no single quote itself. The
    // line used by windowThatCannotBeStartedIsSaid holds none.
    file.write("#!/bin/sh\necho '" + line + "' >&2\nexit 1\n");
    // Only the owner can run it, which is enough for this process and its children.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The path stands for the window's program that the check would start on a click.
    return path;
}

// A window program that writes its environment to "<its path>.env" and ends.
QString EnvironmentWriter(const QTemporaryDir& dir)
{
    // The script's own path is "fenster", so its output lands in "fenster.env".
    const QString path = dir.filePath(QStringLiteral("fenster"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // env writes to a temporary name first and mv renames it. The ".env" file therefore appears
    // only once it is complete, and tests that poll for it never read half of it.
    file.write("#!/bin/sh\nenv > \"$0.env.tmp\" && mv \"$0.env.tmp\" \"$0.env\"\n");
    // Owner-only permissions, as in FailingWindow.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An empty path comes back if the file could not be opened.
    return path;
}

// The variables of an environment written by `env`.
QMap<QString, QString> Variables(const QByteArray& text)
{
    // Parses env output into a name-to-value map.
    QMap<QString, QString> variables;
    for (const QByteArray& line : text.split('\n')) {
        // The name ends at the first '=', so a value may itself contain '='. For "A=b=c", the name
        // is "A" and the value "b=c".
        const qsizetype equals = line.indexOf('=');
        // A line with no '=', or starting with one, is skipped. This covers the empty text after
        // the final newline.
        if (equals > 0)
            variables.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    // A later line with the same name replaces the earlier one.
    return variables;
}

// Chooses the bus environment RunProgram gives the built program. StandIn and NoServer keep the
// inherited private-bus address. Unreachable and Unset replace it.
enum class Bus {
    StandIn,      // the private bus with the stand-in server on it
    NoServer,     // the private bus, no server
    Unreachable,  // an address where no bus listens
    Unset,        // no address, nothing in the runtime folder
};

// The outcome of one run of the built program.
struct Run {
    // -1 means the program did not end normally within 60 s; -2 means it wrote to standard output.
    int status = -1;
    // Everything the program wrote to standard error, newlines included.
    QString line;
};

}  // namespace

// Lets QtTest hold Bus in a data column and read it back with QFETCH.
Q_DECLARE_METATYPE(Bus)

class DailyReminderTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs each `_data` slot with the test slot of the same name, and runs that test once
    // per row the `_data` slot adds.
    void clickStartsTheWindowWithTheToken_data();
    void clickStartsTheWindowWithTheToken();
    void answerDecidesWhetherTheWindowOpens_data();
    void answerDecidesWhetherTheWindowOpens();
    void dayChangeLooksAgainAndReplacesTheNotification();
    void serverThatLeavesEndsTheWait();
    void withoutADisplayNoOpenIsOffered_data();
    void withoutADisplayNoOpenIsOffered();
    void bodyIsEscapedForAServerThatReadsMarkup_data();
    void bodyIsEscapedForAServerThatReadsMarkup();
    void recordThatCannotBeWrittenIsSaid();
    void windowThatCannotBeStartedIsSaid_data();
    void windowThatCannotBeStartedIsSaid();

    // The tests from here on start a copy of the built program through RunProgram. The ones above
    // call RunDailyReminder in this process.
    void programSendsTheNotificationOnceADay();
    void programNamesEachDeadlinesKind();
    void programEndsWithoutANotification_data();
    void programEndsWithoutANotification();
    void programTellsOfARegisterItCannotRead_data();
    void programTellsOfARegisterItCannotRead();
    void programClickOpensItsWindowWithTheToken();

private:
    // Runs the check in this process against the stand-in's answer; the
    // lines it says while it runs go to `lines`.
    wagenuhr::DailyReminderResult RunHere(const QTemporaryDir& dir, const QString& program,
                                          const wagenuhr::ReminderClock& clock = SameDay(),
                                          QStringList* lines = nullptr);
    // Runs a copy of the built program, with its register next to it.
    Run RunProgram(const QTemporaryDir& dir, Bus bus, const QProcessEnvironment& extra = {});
};

// The record goes under dir/state, so every run starts with no record unless a test runs twice in
// the same folder.
wagenuhr::DailyReminderResult DailyReminderTest::RunHere(const QTemporaryDir& dir, const QString& program,
                                                         const wagenuhr::ReminderClock& clock, QStringList* lines)
{
    // The setup holds the register path, the record path, the program to start for the window, the
    // clock and a sink for lines. The record path is the same one the tests later read or check
    // for.
    wagenuhr::DailyReminderSetup setup{dir.filePath(QStringLiteral("Fahrzeuge.dat")).toStdString(),
                                       dir.filePath(QStringLiteral("state/Wagenuhr/Erinnerung")).toStdString(),
                                       program, clock, [lines](const std::string& line) {
                                           // With no list given, the lines are dropped.
                                           if (lines)
                                               *lines << QString::fromStdString(line);
                                       }};
    // A one-entry argument vector ending in null, as main receives it. `name` is a writable array
    // because argv elements are `char*`.
    int argc = 1;
    char name[] = "daily_reminder_test";
    char* argv[] = {name, nullptr};
    return wagenuhr::RunDailyReminder(setup, argc, argv);
}

// Each row gives the server its answer and the token it hands over with a click.
void DailyReminderTest::clickStartsTheWindowWithTheToken_data()
{
    // Passed to StandIn as its first answer argument.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("token");  // "" for none

    // A click that comes with token "token-123".
    QTest::newRow("with a token") << "click" << "token-123";
    // A click without a token, which must leave both token variables unset in the window.
    QTest::newRow("without a token") << "click-without-token" << "";
}

// Old values are set in this process's environment so the test can tell a passed-on token from an
// inherited one.
void DailyReminderTest::clickStartsTheWindowWithTheToken()
{
    // The server's answer for this row.
    QFETCH(QString, answer);
    // The token the window should receive.
    QFETCH(QString, token);
    // The register, the window script and the log all live in this folder.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Vehicles due, so a notification is shown.
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    // Clicking starts this script, which reveals the window's environment.
    const QString program = EnvironmentWriter(dir);
    // The server writes its log here.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // A token this process was started with is no token for the new window.
    qputenv("XDG_ACTIVATION_TOKEN", "alt");
    qputenv("DESKTOP_STARTUP_ID", "alt");
    // The server receives the answer first, then the token. An empty token is still passed as an
    // argument.
    const StandIn server(log, {answer, token});
    // Without the server nothing below means anything.
    QVERIFY(server.Ready());

    // Runs with SameDay's fixed day, so only the click ends the wait.
    const wagenuhr::DailyReminderResult result = RunHere(dir, program);
    // Removed before the checks, so a failing QCOMPARE cannot leave them set for later tests.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    // A successful click ends the check with 0.
    QCOMPARE(result.status, 0);
    // A run that succeeds reports no line.
    QCOMPARE(QString::fromStdString(result.line), QString());
    // Exactly one Notify call is made.
    QCOMPARE(NotifyCalls(log).size(), 1);
    // The window starts asynchronously, so the test waits for its environment file.
    QVERIFY(WaitFor([&] { return QFile::exists(program + QStringLiteral(".env")); }));
    const QMap<QString, QString> variables = Variables(ReadFile(program + QStringLiteral(".env")));
    // value() returns an empty string for a missing variable, so with no token this only shows
    // that "alt" was not kept.
    QCOMPARE(variables.value(QStringLiteral("XDG_ACTIVATION_TOKEN")), token);
    // DESKTOP_STARTUP_ID carries the same token.
    QCOMPARE(variables.value(QStringLiteral("DESKTOP_STARTUP_ID")), token);
    // Tells absence apart from an empty value. With no token, XDG_ACTIVATION_TOKEN must be missing
    // altogether.
    QCOMPARE(variables.contains(QStringLiteral("XDG_ACTIVATION_TOKEN")), !token.isEmpty());
}

// Rows say whether the server's answer should lead to the window's program being started.
void DailyReminderTest::answerDecidesWhetherTheWindowOpens_data()
{
    // Passed to StandIn unchanged.
    QTest::addColumn<QStringList>("answer");
    // Whether the window's program is expected to start.
    QTest::addColumn<bool>("opens");

    // "close" must not start the window.
    QTest::newRow("closed, after a click on another notification") << QStringList{QStringLiteral("close")} << false;
    // "late-click" with its argument 1500 clicks only after a delay, long after the Notify.
    QTest::newRow("clicked long after it came")
        << QStringList{QStringLiteral("late-click"), QStringLiteral("1500")} << true;
}

// The clock counts how often the check looks at the day, to show that the wait outlives many
// looks.
void DailyReminderTest::answerDecidesWhetherTheWindowOpens()
{
    // The server's answer for this row.
    QFETCH(QStringList, answer);
    // Whether a window is expected.
    QFETCH(bool, opens);
    // Holds the register, the window script and the log.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Vehicles due, so a notification is shown.
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    // This script writes its environment when started.
    const QString program = EnvironmentWriter(dir);
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // The server, answering as the row says.
    const StandIn server(log, answer);
    // The server must be up before the check runs.
    QVERIFY(server.Ready());

    // Incremented by each call to the day function.
    int looks = 0;
    // The same day is returned at every look.
    const wagenuhr::CalendarDay today = wagenuhr::LocalDay();
    // The same day at every look, every 50 ms, so the day never changes and ends nothing.
    const wagenuhr::ReminderClock clock{[&] {
                                            ++looks;
                                            return today;
                                        },
                                        [] { return 50ms; }};
    // The run waits until the server's answer ends it.
    const wagenuhr::DailyReminderResult result = RunHere(dir, program, clock);
    // Neither answer is an error.
    QCOMPARE(result.status, 0);
    // No line is reported.
    QCOMPARE(QString::fromStdString(result.line), QString());
    // The notification is sent once, whatever comes back.
    QCOMPARE(NotifyCalls(log).size(), 1);
    // Told, so recorded, whatever the answer.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("state/Wagenuhr/Erinnerung"))));
    // Only the late click should lead to a window.
    if (opens) {
        // The click came after many looks at the day: no timer ends the wait.
        QVERIFY2(looks > 5, qPrintable(QString::number(looks)));
        // The started window writes its environment file.
        QVERIFY(WaitFor([&] { return QFile::exists(program + QStringLiteral(".env")); }));
    } else {
        // A program started would have written its file by now.
        QTest::qWait(500);
        // No window after a close.
        QVERIFY(!QFile::exists(program + QStringLiteral(".env")));
    }
}

// The server answers "none", so the run ends only when the day function leads to a day with
// nothing due.
void DailyReminderTest::dayChangeLooksAgainAndReplacesTheNotification()
{
    // The register and the log live here.
    QTemporaryDir dir;
    // The test cannot go on without the folder.
    QVERIFY(dir.isValid());
    // The register path, written again during the run.
    const QString data = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    // One bus with a May 2030 deadline, judged against the fixed days below rather than today.
    WriteFile(data, Register({"A-1,Bus,2030/05"}));
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // "none": the server never answers, so the day alone drives the run.
    const StandIn server(log, {QStringLiteral("none")});
    // The server must be up first.
    QVERIFY(server.Ready());

    // The day at the start and at each look after it.
    const QList<wagenuhr::CalendarDay> days{
        {2030, 5, 10},  // told: due this month
        {2030, 5, 10},  // the same day
        {2030, 5, 11},  // the same vehicle, told yesterday: nothing new
        {2030, 5, 17},  // a week later: told again
        {2030, 6, 1},   // a new month: overdue now, told
        {2030, 6, 2},   // the vehicle has passed its inspection: nothing due
    };
    // Indexes `days`; after the run it holds how many times the day was asked.
    int looks = 0;
    // Each call returns the next day in the list. days.value falls back to the last day should the
    // list run out.
    const wagenuhr::ReminderClock clock{[&] {
                                            // `looks` is read before it is incremented, so the
                                            // first call returns the first day.
                                            const wagenuhr::CalendarDay day = days.value(looks, days.back());
                                            // True on the sixth call, the one returning
                                            // 2030-06-02. The register is rewritten before that
                                            // day is returned, so the check made on that day
                                            // already sees 2032/05 and nothing due.
                                            if (looks++ == days.size() - 1)
                                                WriteFile(data, Register({"A-1,Bus,2032/05"}));
                                            return day;
                                        },
                                        [] { return 50ms; }};
    // Collects lines the check says while it runs.
    QStringList lines;
    // The window script is only there to satisfy the setup; no click ever comes.
    const wagenuhr::DailyReminderResult result = RunHere(dir, EnvironmentWriter(dir), clock, &lines);
    // A run that ends because nothing is due ends with 0.
    QCOMPARE(result.status, 0);
    // No line on success.
    QCOMPARE(QString::fromStdString(result.line), QString());
    // Nothing went wrong along the way, so nothing was said.
    QCOMPARE(lines, QStringList());
    // Six calls for six days: after the day with nothing due, the check stops looking.
    QCOMPARE(looks, days.size());

    // Expected Notify calls: 10 May, 17 May and 1 June. 10 May twice and 11 May add nothing new.
    const QList<QJsonObject> calls = NotifyCalls(log);
    // Three calls means the repeats were suppressed as the days list says.
    QCOMPARE(calls.size(), 3);
    // The id the server assigned to the first notification; later calls must reuse it.
    const qint64 id = calls[0][QStringLiteral("id")].toInteger();
    // 0 asks the server for a new notification.
    QCOMPARE(calls[0][QStringLiteral("replaces_id")].toInteger(), 0);
    // One vehicle, due in the current month.
    QCOMPARE(calls[0][QStringLiteral("summary")].toString(), QStringLiteral("1 Fahrzeug ist diesen Monat fällig"));
    // Sent with the first id, so it replaces the shown notification rather than adding a second.
    QCOMPARE(calls[1][QStringLiteral("replaces_id")].toInteger(), id);
    // A week later the same vehicle is told again with the same summary.
    QCOMPARE(calls[1][QStringLiteral("summary")].toString(), QStringLiteral("1 Fahrzeug ist diesen Monat fällig"));
    // The new month's notice also replaces the first one.
    QCOMPARE(calls[2][QStringLiteral("replaces_id")].toInteger(), id);
    // In June, the May deadline is past.
    QCOMPARE(calls[2][QStringLiteral("summary")].toString(), QStringLiteral("1 Fahrzeug ist überfällig"));
    // The body gives the plate, the vehicle, the due month as MM/YYYY, and the overdue mark.
    QCOMPARE(calls[2][QStringLiteral("body")].toString(), QStringLiteral("A-1 (Bus): fällig 05/2030, überfällig"));
    // Nothing due any more: the notification is taken away.
    const QList<QJsonObject> closed = Calls(log, QStringLiteral("CloseNotification"));
    // Exactly one close, on the day nothing was due.
    QCOMPARE(closed.size(), 1);
    // The close names the one id in use.
    QCOMPARE(closed[0][QStringLiteral("id")].toInteger(), id);
    // The record keeps the last day something was told, in the same file the setup named.
    const std::optional<wagenuhr::ReminderRecord> record =
        wagenuhr::ReadReminderRecord(dir.filePath(QStringLiteral("state/Wagenuhr/Erinnerung")).toStdString());
    // The record must exist and be readable.
    QVERIFY(record);
    // The last day told is 1 June. 2 June told nothing, so it does not move the record.
    QVERIFY(record->told == (wagenuhr::CalendarDay{2030, 6, 1}));
}

// `server` is not const, because the clock calls Stop on it.
void DailyReminderTest::serverThatLeavesEndsTheWait()
{
    // The register and the log live here.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The register path, rewritten if the wait fails to end.
    const QString data = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    // Vehicles due, so a notification is shown and the wait begins.
    WriteFile(data, SomeDue());
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // "none": the server never answers.
    StandIn server(log, {QStringLiteral("none")});
    // The server must be up first.
    QVERIFY(server.Ready());

    // The server leaves at the first look; should the wait not end, a day
    // with nothing due ends it much later.
    constexpr int Enough = 200;
    // Counts calls to the day function.
    int looks = 0;
    // The day returned until the limit.
    const wagenuhr::CalendarDay today = wagenuhr::LocalDay();
    // The second call to the day function stops the server.
    const wagenuhr::ReminderClock clock{[&] {
                                            if (++looks == 2)
                                                server.Stop();
                                            // Below the limit the day stays the same, so only the
                                            // server leaving can end the run.
                                            if (looks < Enough)
                                                return today;
                                            // At the limit, NothingDue gives the check a register
                                            // with nothing due.
                                            WriteFile(data, NothingDue());
                                            // Picks another day of the same month, 2 if today is
                                            // the 1st and otherwise 1, so it always differs from
                                            // today.
                                            return wagenuhr::CalendarDay{today.year, today.month, today.day == 1 ? 2 : 1};
                                        },
                                        [] { return 20ms; }};
    // The window script is never started here.
    const wagenuhr::DailyReminderResult result = RunHere(dir, EnvironmentWriter(dir), clock);
    // The run ended before the clock's fallback.
    QVERIFY2(looks < Enough, qPrintable(QString::number(looks)));
    // Losing the server is no error.
    QCOMPARE(result.status, 0);
    // The check says the service has left the session bus and the notification went with it.
    QCOMPARE(QString::fromStdString(result.line),
             QStringLiteral("Wagenuhr: Der Benachrichtigungsdienst ist nicht mehr auf dem Sitzungsbus; die "
                            "Benachrichtigung ist mit ihm fort."));
}

// Rows set the environment the window would get; that decides whether "Öffnen" is offered.
void DailyReminderTest::withoutADisplayNoOpenIsOffered_data()
{
    // QT_QPA_PLATFORM for the run.
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM
    // DISPLAY for the run.
    QTest::addColumn<QString>("display");   // DISPLAY
    // Empty when "Öffnen" should be offered; otherwise the expected reason text.
    QTest::addColumn<QString>("why");       // "": "Öffnen" is offered

    // No platform and no DISPLAY: no window can be shown.
    QTest::newRow("no display") << "" << "" << "kein Bildschirm: DISPLAY ist nicht gesetzt";
    // The xcb platform with a display no X server answers.
    QTest::newRow("an X server that does not answer")
        << "xcb" << ":4711" << "der Bildschirm \":4711\" ist nicht erreichbar";
    // The offscreen platform needs no display, so "Öffnen" is offered.
    QTest::newRow("a platform left to Qt") << "offscreen" << "" << "";
}

// Uses an overdue register and a server answering "close", so each run ends after one
// notification.
void DailyReminderTest::withoutADisplayNoOpenIsOffered()
{
    // The platform for this row.
    QFETCH(QString, platform);
    // The display for this row.
    QFETCH(QString, display);
    // The expected reason, or empty.
    QFETCH(QString, why);
    // The register, the script and the log live here.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One overdue vehicle.
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), Register({"A-1,Bus,2015/11"}));
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // The server closes the notification.
    const StandIn server(log, {QStringLiteral("close")});
    // The server must be up first.
    QVERIFY(server.Ready());

    // Collects lines said during the run.
    QStringList lines;
    {
        // The window would get this process's environment.
        const wagenuhr::test::ScopedEnv qpa("QT_QPA_PLATFORM", platform.toUtf8().constData());
        const wagenuhr::test::ScopedEnv x11("DISPLAY", display.toUtf8().constData());
        // Cleared so that no Wayland session can offer a display and only the row's two variables
        // decide.
        const wagenuhr::test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        // Cleared for the same reason as WAYLAND_DISPLAY.
        const wagenuhr::test::ScopedEnv session("XDG_SESSION_TYPE", "");
        // Runs the check inside the scoped environment.
        QCOMPARE(RunHere(dir, EnvironmentWriter(dir), SameDay(), &lines).status, 0);
    }
    // Read after the environment is restored.
    const QList<QJsonObject> calls = NotifyCalls(log);
    // One notification either way.
    QCOMPARE(calls.size(), 1);
    // The body line that every case starts with.
    const QString vehicle = QStringLiteral("A-1 (Bus): fällig 11/2015, überfällig");
    // With a display, the notification offers "Öffnen".
    if (why.isEmpty()) {
        // "default" is the action a click on the notification triggers; "Öffnen" is its label.
        QCOMPARE(calls[0][QStringLiteral("actions")].toArray(),
                 QJsonArray({QStringLiteral("default"), QStringLiteral("Öffnen")}));
        // With a display, the body holds the vehicle alone.
        QCOMPARE(calls[0][QStringLiteral("body")].toString(), vehicle);
        // No display problem, so nothing is said.
        QCOMPARE(lines, QStringList());
    } else {
        // No actions when no window can be shown.
        QCOMPARE(calls[0][QStringLiteral("actions")].toArray(), QJsonArray());
        // Instead, the body ends with a hint on how to open the program from the menu.
        QCOMPARE(calls[0][QStringLiteral("body")].toString(),
                 vehicle + QStringLiteral("\nZum Öffnen: Wagenuhr im Anwendungsmenü starten."));
        // The line quotes the row's reason in its parentheses.
        QCOMPARE(lines, QStringList{QStringLiteral("Wagenuhr: Die Benachrichtigung bietet kein Öffnen an, denn das "
                                                   "Fenster kann nicht gezeigt werden (%1).")
                                        .arg(why)});
    }
}

// Rows say whether the server announces markup support, and the body expected in each case.
void DailyReminderTest::bodyIsEscapedForAServerThatReadsMarkup_data()
{
    // Whether the server is told to announce markup support.
    QTest::addColumn<bool>("markup");
    // The expected Notify body.
    QTest::addColumn<QString>("body");
    // "<", "&" and ">" in the plate become entities when the server reads markup.
    QTest::newRow("markup") << true << QStringLiteral("&lt;A&amp;B&gt; (Bus): fällig 11/2015, überfällig");
    // Without markup support the plate is sent as it stands.
    QTest::newRow("plain text") << false << QStringLiteral("<A&B> (Bus): fällig 11/2015, überfällig");
}

// Only the body is escaped; the summary holds no register text, so it is the same in both cases.
void DailyReminderTest::bodyIsEscapedForAServerThatReadsMarkup()
{
    // Whether markup is in play.
    QFETCH(bool, markup);
    // The expected body.
    QFETCH(QString, body);
    // The register and the log live here.
    QTemporaryDir dir;
    // The test cannot go on without the folder.
    QVERIFY(dir.isValid());
    // A plate made of markup characters, overdue.
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), Register({"<A&B>,Bus,2015/11"}));
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // The server closes the notification.
    QStringList arguments{QStringLiteral("close")};
    // "--markup" makes the server announce markup support, which decides the escaping.
    if (markup)
        arguments << QStringLiteral("--markup");
    // The server, with or without markup.
    const StandIn server(log, arguments);
    // The server must be up first.
    QVERIFY(server.Ready());

    // A close ends the run with 0.
    QCOMPARE(RunHere(dir, EnvironmentWriter(dir)).status, 0);
    // The one Notify call to inspect.
    const QList<QJsonObject> calls = NotifyCalls(log);
    // Exactly one notification.
    QCOMPARE(calls.size(), 1);
    // The body matches the row's escaping.
    QCOMPARE(calls[0][QStringLiteral("body")].toString(), body);
    // One overdue vehicle.
    QCOMPARE(calls[0][QStringLiteral("summary")].toString(), QStringLiteral("1 Fahrzeug ist überfällig"));
}

// A plain file named "state" stands where the record's folder must go, so the record cannot be
// written.
void DailyReminderTest::recordThatCannotBeWrittenIsSaid()
{
    // Holds the register, the blocking file and the log.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Vehicles due, so a notification is shown.
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    // A file, not a folder, at "state".
    WriteFile(dir.filePath(QStringLiteral("state")), "a file in the way");
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // The server closes the notification.
    const StandIn server(log, {QStringLiteral("close")});
    // The server must be up first.
    QVERIFY(server.Ready());

    // Collects lines said during the run.
    QStringList lines;
    // Runs with the fixed day.
    const wagenuhr::DailyReminderResult result = RunHere(dir, EnvironmentWriter(dir), SameDay(), &lines);
    // The notification still went out, so the run counts as a success and ends with 0.
    QCOMPARE(result.status, 0);
    // No final line; the problem is reported only through the line sink.
    QCOMPARE(QString::fromStdString(result.line), QString());
    // One line, about the record.
    QCOMPARE(lines.size(), 1);
    const QString line = lines.value(0);
    // The line names the record's path, and the system's reason follows the colon.
    QVERIFY2(line.startsWith(QStringLiteral("Wagenuhr: Was erinnert wurde, kann nicht festgehalten werden: ")) &&
                 line.contains(dir.filePath(QStringLiteral("state/Wagenuhr/Erinnerung"))),
             qPrintable(line));
    // The record failure does not stop the notification.
    QCOMPARE(NotifyCalls(log).size(), 1);
}

// Both rows click the notification; they differ in whether the window's program exists.
void DailyReminderTest::windowThatCannotBeStartedIsSaid_data()
{
    // Whether the window's program file exists.
    QTest::addColumn<bool>("there");  // whether the window's program is there
    // A path with no file behind it.
    QTest::newRow("no such program") << false;
    // A script that writes a line and exits with 1.
    QTest::newRow("a program that fails at its start") << true;
}

// When the program exists, its failure shows only in its own output. When it is missing, the check
// itself fails.
void DailyReminderTest::windowThatCannotBeStartedIsSaid()
{
    // Whether the program exists.
    QFETCH(bool, there);
    // The register, the script and the error file live here.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Vehicles due, so a click can come.
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    // The server clicks with token "t".
    const StandIn server(dir.filePath(QStringLiteral("notify.log")), {QStringLiteral("click"), QStringLiteral("t")});
    // The server must be up first.
    QVERIFY(server.Ready());

    // The text the failing script writes, searched for later in the error file.
    const QByteArray why("Wagenuhr: Das Fenster kann nicht gezeigt werden (zur Probe).");
    // An existing failing script, or a path that names nothing.
    const QString program = there ? FailingWindow(dir, why) : dir.filePath(QStringLiteral("kein-Programm"));
    // Standard error is captured in this file.
    const QString errors = dir.filePath(QStringLiteral("stderr"));
    // Declared before RunHere, so the window started during the run inherits the file as its
    // standard error. It stays redirected through the WaitFor below.
    const StandardErrorToFile toFile(errors);
    // Runs the check; a click starts the program.
    const wagenuhr::DailyReminderResult result = RunHere(dir, program);
    // When the program exists, it starts, and its failure shows in the error file.
    if (there) {
        // Started, the window says why it fails on this process's standard
        // error, the journal's stream under the service.
        QCOMPARE(result.status, 0);
        // The script runs on its own, so the test waits for its line to appear in the file.
        QVERIFY(WaitFor([&] { return ReadFile(errors).contains(why); }));
        return;
    }
    // A program that cannot be started at all fails the check with 1.
    QCOMPARE(result.status, 1);
    // The reported line.
    const QString line = QString::fromStdString(result.line);
    // The line names the program's path; the system's reason follows after ": ".
    QVERIFY2(line.startsWith(QStringLiteral("Wagenuhr: Das Fenster kann nicht geöffnet werden (") + program + ": "),
             qPrintable(line));
}

// The copy sits in `dir` beside Fahrzeuge.dat, and is named FRISTWART.
Run DailyReminderTest::RunProgram(const QTemporaryDir& dir, Bus bus, const QProcessEnvironment& extra)
{
    // The copy's path.
    const QString program = dir.filePath(QStringLiteral("FRISTWART"));
    // Copied only once per folder, so tests that run the program twice in one folder reuse the
    // same copy.
    if (!QFile::exists(program))
        QFile::copy(QStringLiteral(FRISTWART_PATH), program);
    // Starts from this process's environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Display variables and any activation token are removed, so the program sees no display
    // unless `extra` supplies QT_QPA_PLATFORM.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_ACTIVATION_TOKEN"})
        environment.remove(QString::fromLatin1(name));
    // The record goes to dir/state/Wagenuhr. The tests check that folder, and that no state
    // appears when nothing was told.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    // A socket path inside `dir` that nothing listens on. The "%2" placeholder in the expected
    // lines is this path.
    if (bus == Bus::Unreachable) {
        // The address points at that unused socket.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("kein-bus")));
    } else if (bus == Bus::Unset) {
        // No address at all.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // The runtime folder is `dir`, which holds no bus socket, so the bus cannot be found that
        // way either.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    }
    // Applied last, so `extra` overrides anything set above.
    for (const QString& name : extra.keys())
        environment.insert(name, extra.value(name));

    // One process per run.
    QProcess process;
    // The system's temp folder is the working folder, not `dir`.
    process.setWorkingDirectory(QDir::tempPath());
    // The environment built above.
    process.setProcessEnvironment(environment);
    // The argument "erinnern" selects the check. The window the check starts later has no
    // argument; programClickOpensItsWindowWithTheToken tells the two apart by that.
    process.start(program, {QStringLiteral("erinnern")});
    // Starts at status -1.
    Run run;
    // A timeout or a crash leaves status -1 and the line empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    // The program's exit code.
    run.status = process.exitCode();
    // All of standard error, read once the process has ended.
    run.line = QString::fromUtf8(process.readAllStandardError());
    // Any standard output turns the status into -2, so expected statuses fail when the program
    // prints there.
    if (!process.readAllStandardOutput().isEmpty())
        run.status = -2;
    // The filled-in result.
    return run;
}

// The program runs three times in one folder and shares its record between runs.
void DailyReminderTest::programSendsTheNotificationOnceADay()
{
    // The folder holds the register, the log and the record.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The register path.
    const QString data = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    // Two vehicles due, one overdue.
    WriteFile(data, SomeDue());
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // The server closes each notification.
    const StandIn server(log, {QStringLiteral("close")});
    // The server must be up first.
    QVERIFY(server.Ready());
    // The offscreen platform gives the program a display, so "Öffnen" is offered.
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The first run sends the notification.
    const Run first = RunProgram(dir, Bus::StandIn, offscreen);
    // A close ends it with 0.
    QCOMPARE(first.status, 0);
    // Nothing is said.
    QCOMPARE(first.line, QString());
    // Read again after the third run.
    QList<QJsonObject> calls = NotifyCalls(log);
    // One notification.
    QCOMPARE(calls.size(), 1);
    // The one call checked field by field below.
    const QJsonObject call = calls[0];
    // The application name the server shows.
    QCOMPARE(call[QStringLiteral("app_name")].toString(), QStringLiteral("Wagenuhr"));
    // A new notification, not a replacement.
    QCOMPARE(call[QStringLiteral("replaces_id")].toInt(), 0);
    // The icon is the desktop id.
    QCOMPARE(call[QStringLiteral("app_icon")].toString(), QStringLiteral("de.wagenuhr.Wagenuhr"));
    // Two vehicles due this month, one overdue.
    QCOMPARE(call[QStringLiteral("summary")].toString(),
             QStringLiteral("2 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig"));
    // The current month as MM/YYYY, matching the body.
    const QString month = QDate::currentDate().toString(QStringLiteral("MM/yyyy"));
    // Vehicles due this month come first, in register order, then the overdue one.
    QCOMPARE(call[QStringLiteral("body")].toString(),
             QStringLiteral("B-Ä 2 (Kombi, grün): fällig %1\n"
                            "C-3 (Lieferwagen): fällig %1\n"
                            "AB-CD 123 (Auto Mustermann): fällig 11/2015, überfällig")
                 .arg(month));
    // "Öffnen" is offered because a display is set.
    QCOMPARE(call[QStringLiteral("actions")].toArray(), QJsonArray({QStringLiteral("default"), QStringLiteral("Öffnen")}));
    // The hints carry the desktop entry and urgency 1.
    QCOMPARE(call[QStringLiteral("hints")].toObject(),
             QJsonObject({{QStringLiteral("desktop-entry"), QStringLiteral("de.wagenuhr.Wagenuhr")},
                          {QStringLiteral("urgency"), 1}}));
    // Urgency goes over D-Bus as a byte, which the server logs as "uchar".
    QCOMPARE(call[QStringLiteral("hint_types")].toObject()[QStringLiteral("urgency")].toString(),
             QStringLiteral("uchar"));
    // It stays until the user acts on it.
    QCOMPARE(call[QStringLiteral("expire_timeout")].toInt(), 0);
    // Exactly one file, the record, under the state folder.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("state/Wagenuhr"))).entryList(QDir::Files).size(), 1);

    // The same vehicles again the same day: nothing is sent.
    const Run second = RunProgram(dir, Bus::StandIn, offscreen);
    // The second run ends with 0.
    QCOMPARE(second.status, 0);
    // It says nothing.
    QCOMPARE(second.line, QString());
    // Still one Notify in total.
    QCOMPARE(NotifyCalls(log).size(), 1);

    // A vehicle newly due is told at once.
    QByteArray more = SomeDue();
    // With four data rows, Register's prefix is "5\r\n3\r\n". Raising the count to 6 makes room
    // for the appended row.
    more.replace("5\r\n3\r\n", "6\r\n3\r\n");
    // A further vehicle due this month.
    more += "D-4,Anh\xE4nger," + MonthText(QDate::currentDate()) + "\r\n";
    // The register grows by one vehicle.
    WriteFile(data, more);
    // The third run, with a new vehicle due.
    const Run third = RunProgram(dir, Bus::StandIn, offscreen);
    // A close ends it with 0.
    QCOMPARE(third.status, 0);
    // Read again to see the new call.
    calls = NotifyCalls(log);
    // A second notification, told at once.
    QCOMPARE(calls.size(), 2);
    // The count now covers three vehicles.
    QCOMPARE(calls[1][QStringLiteral("summary")].toString(),
             QStringLiteral("3 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig"));
    // The program only reads the register; it never rewrites it.
    QCOMPARE(ReadFile(data), more);
}

// A register with further kinds of deadline: each line names the vehicle
// and the kind, the summary counts deadlines, and a further deadline newly
// due is told the same day.
void DailyReminderTest::programNamesEachDeadlinesKind()
{
    // The folder holds the register, the log and the record.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The register path.
    const QString data = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    // Deadlines are built from today's date.
    const QDate today = QDate::currentDate();
    // Four rows with the heading, five columns. The two extra column headings carry a
    // parenthesised note after their short name.
    const QByteArray header = "4\r\n5\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\"\r\n";
    // The due month one year on, never due in this test.
    const QByteArray later = MonthText(today.addYears(1));
    // A quoted blank field means the vehicle has no deadline of that kind. B-SP 1's second
    // deadline is due this month. The fixed 2015/11 deadline of the second row is overdue.
    const QByteArray rows = "\"B-SP 1\",Lkw," + later + "," + MonthText(today) + ",\" \"\r\n" +
                            "\"AB-CD 123\",\"Auto Mustermann\",2015/11,\" \"," + later + "\r\n";
    // The bus's three deadlines all fall next year.
    WriteFile(data, header + rows + "N-1,Bus," + later + "," + later + "," + later + "\r\n");
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // The server closes each notification.
    const StandIn server(log, {QStringLiteral("close")});
    // The server must be up first.
    QVERIFY(server.Ready());
    // The offscreen platform, as before.
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The first run.
    QCOMPARE(RunProgram(dir, Bus::StandIn, offscreen).status, 0);
    // Read again after the second run.
    QList<QJsonObject> calls = NotifyCalls(log);
    // One notification.
    QCOMPARE(calls.size(), 1);
    // The current month, as in the body.
    const QString month = today.toString(QStringLiteral("MM/yyyy"));
    // With more than one kind of deadline, the summary counts deadlines ("Frist") instead of
    // vehicles.
    QCOMPARE(calls[0][QStringLiteral("summary")].toString(),
             QStringLiteral("1 Frist ist diesen Monat fällig, 1 ist überfällig"));
    // Each line names the kind by the column heading without its parenthesised part: "SP (6
    // Monate)" gives "SP".
    QCOMPARE(calls[0][QStringLiteral("body")].toString(),
             QStringLiteral("B-SP 1 (Lkw): SP fällig %1\n"
                            "AB-CD 123 (Auto Mustermann): TÜV/HU fällig 11/2015, überfällig")
                 .arg(month));

    // The UVV of the bus falls due: told at once, though the TÜV/HU's are
    // the same.
    WriteFile(data, header + rows + "N-1,Bus," + later + "," + later + "," + MonthText(today) + "\r\n");
    // The second run sees the new deadline.
    const Run second = RunProgram(dir, Bus::StandIn, offscreen);
    // A close ends it with 0.
    QCOMPARE(second.status, 0);
    // Read again to see the new call.
    calls = NotifyCalls(log);
    // Told the same day, because a deadline newly due counts as new even when the vehicle's other
    // deadlines stay the same.
    QCOMPARE(calls.size(), 2);
    // Two deadlines due this month now.
    QCOMPARE(calls[1][QStringLiteral("summary")].toString(),
             QStringLiteral("2 Fristen sind diesen Monat fällig, 1 ist überfällig"));
    // The bus's line names only the deadline that is due.
    QCOMPARE(calls[1][QStringLiteral("body")].toString(),
             QStringLiteral("B-SP 1 (Lkw): SP fällig %1\n"
                            "N-1 (Bus): UVV fällig %1\n"
                            "AB-CD 123 (Auto Mustermann): TÜV/HU fällig 11/2015, überfällig")
                 .arg(month));

    // Told, the same deadlines are not told again that day.
    QCOMPARE(RunProgram(dir, Bus::StandIn, offscreen).status, 0);
    // Still two notifications.
    QCOMPARE(NotifyCalls(log).size(), 2);
}

// Each row ends the program without a notification, with an expected status and standard error
// text.
void DailyReminderTest::programEndsWithoutANotification_data()
{
    // The register's bytes, or empty for no register at all.
    QTest::addColumn<QByteArray>("data");  // empty: no register
    // Which bus environment the run gets.
    QTest::addColumn<Bus>("bus");
    // The expected exit code.
    QTest::addColumn<int>("status");
    // "%2" stands for the unreachable socket path of Bus::Unreachable.
    QTest::addColumn<QString>("line");  // "%1" stands for the register's path

    // `counts` keeps its "%1" for each row's reason, filled in with .arg below.
    const QString counts = QStringLiteral("Wagenuhr: 2 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig; "
                                          "es kann aber keine Benachrichtigung gezeigt werden (%1).\n");
    // Nothing due: status 0, nothing said.
    QTest::newRow("nothing due, server there") << NothingDue() << Bus::StandIn << 0 << "";
    // With nothing due the bus is not asked at all.
    QTest::newRow("nothing due, no session bus") << NothingDue() << Bus::Unreachable << 0 << "";
    // A missing register means nothing is due. The line names its path, and the program does not
    // create it.
    QTest::newRow("no register, not created")
        << QByteArray() << Bus::StandIn << 0 << "Wagenuhr: Die Datei %1 gibt es nicht; es ist nichts fällig.\n";
    // Unreadable register, no bus: both the parse error and the reason no notification can be
    // shown are reported, and the run ends with 1.
    QTest::newRow("register unreadable, no session bus")
        << QByteArray("zwei\r\n3\r\n") << Bus::Unreachable << 1
        << "Wagenuhr: Fehler beim Prüfen der Fälligkeiten: 'zwei' ist kein gültiger Integerwert\n"
           "Wagenuhr: Die Fahrzeugliste kann nicht gelesen werden; es kann aber keine Benachrichtigung gezeigt "
           "werden (der Sitzungsbus \"unix:path=%2\" ist nicht erreichbar).\n";
    // The private bus with no notification server on it.
    QTest::newRow("no notification server")
        << SomeDue() << Bus::NoServer << 1 << counts.arg(QStringLiteral("kein Benachrichtigungsdienst auf dem Sitzungsbus"));
    // The bus address names a socket nothing listens on.
    QTest::newRow("session bus unreachable")
        << SomeDue() << Bus::Unreachable << 1
        << counts.arg(QStringLiteral("der Sitzungsbus \"unix:path=%2\" ist nicht erreichbar"));
    // No bus address, and no socket in the runtime folder.
    QTest::newRow("no session bus")
        << SomeDue() << Bus::Unset << 1
        << counts.arg(QStringLiteral("kein Sitzungsbus: DBUS_SESSION_BUS_ADDRESS ist nicht gesetzt"));
}

// No run may send a notification or leave a record.
void DailyReminderTest::programEndsWithoutANotification()
{
    // The register's bytes, or empty.
    QFETCH(QByteArray, data);
    // The bus environment.
    QFETCH(Bus, bus);
    // The expected exit code.
    QFETCH(int, status);
    // The expected line, with placeholders.
    QFETCH(QString, line);
    // The folder for the register, the log and the copy.
    QTemporaryDir dir;
    // The test cannot go on without the folder.
    QVERIFY(dir.isValid());
    // The register path; "%1" in the expected lines.
    const QString dataPath = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    // Empty data means no register file is written at all.
    if (!data.isEmpty())
        WriteFile(dataPath, data);
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // Filled only for Bus::StandIn. StandIn can be neither copied nor moved, so it is built in
    // place.
    std::optional<StandIn> server;
    // The server runs only for this bus.
    if (bus == Bus::StandIn) {
        // The server closes each notification.
        server.emplace(log, QStringList{QStringLiteral("close")});
        // The server must be up first.
        QVERIFY(server->Ready());
    } else {
        // Every other case relies on the name being absent; for NoServer, the private bus must
        // really be without a server.
        QVERIFY(!ServerOnBus());
    }

    // The run in the row's environment.
    const Run run = RunProgram(dir, bus);
    // The expected exit code.
    QCOMPARE(run.status, status);
    // QString::arg fills the lowest-numbered marker left. Lines holding "%2" no longer hold "%1",
    // because counts.arg already used it up or it was never there, so the single arg fills "%2".
    QCOMPARE(run.line, line.contains(QStringLiteral("%2")) ? line.arg(dir.filePath(QStringLiteral("kein-bus")))
                       : line.contains(QStringLiteral("%1")) ? line.arg(dataPath)
                                                             : line);
    // No Notify reached the server.
    QCOMPARE(NotifyCalls(log).size(), 0);
    // Nothing told, nothing recorded; the register as it was.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("state"))));
    // The register stays exactly as the test left it.
    if (data.isEmpty())
        QVERIFY(!QFile::exists(dataPath));
    else
        QCOMPARE(ReadFile(dataPath), data);
}

// Three kinds of broken register, each with the reason the program gives.
void DailyReminderTest::programTellsOfARegisterItCannotRead_data()
{
    // The register's bytes.
    QTest::addColumn<QByteArray>("data");
    // The reason the program gives.
    QTest::addColumn<QString>("reason");

    // The row count is a word, not a number.
    QTest::newRow("a count that is no number") << QByteArray("zwei\r\n3\r\n") << "'zwei' ist kein gültiger Integerwert";
    // The first line claims five rows, but only the heading and one row follow.
    QTest::newRow("a row count above its rows")
        << QByteArray("5\r\n3\r\n" + Header + "A,a,2015/11\r\n") << "Listenindex überschreitet das Maximum (4)";
    // The second row's year is not a number.
    QTest::newRow("a due date that is no date")
        << Register({"A,a,2015/11", "B,b,20x5/11"}) << "'20x5' ist kein gültiger Integerwert";
}

// A broken register is told by a notification once a day, and by the line on every run.
void DailyReminderTest::programTellsOfARegisterItCannotRead()
{
    // The broken register's bytes.
    QFETCH(QByteArray, data);
    // The expected reason.
    QFETCH(QString, reason);
    // The folder holds the register, the log, the copy and the record.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The register path, also named in the notification.
    const QString dataPath = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    // The broken register.
    WriteFile(dataPath, data);
    // The server's log.
    const QString log = dir.filePath(QStringLiteral("notify.log"));
    // The server closes each notification.
    const StandIn server(log, {QStringLiteral("close")});
    // The server must be up first.
    QVERIFY(server.Ready());
    // The offscreen platform gives the program a display.
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The line the program writes on every run.
    const QString line = QStringLiteral("Wagenuhr: Fehler beim Prüfen der Fälligkeiten: %1\n").arg(reason);

    // The first run tells of the broken register.
    const Run first = RunProgram(dir, Bus::StandIn, offscreen);
    // A register that cannot be read ends the run with 1.
    QCOMPARE(first.status, 1);
    // The line.
    QCOMPARE(first.line, line);
    // The Notify calls so far.
    QList<QJsonObject> calls = NotifyCalls(log);
    // One notification.
    QCOMPARE(calls.size(), 1);
    // The summary says the register cannot be read.
    QCOMPARE(calls[0][QStringLiteral("summary")].toString(), QStringLiteral("Die Fahrzeugliste kann nicht gelesen werden"));
    // The body gives the file's path and the reason on separate lines.
    QCOMPARE(calls[0][QStringLiteral("body")].toString(),
             QStringLiteral("Datei: %1\nGrund: %2").arg(dataPath, reason));
    // "Öffnen" is offered, as with deadlines.
    QCOMPARE(calls[0][QStringLiteral("actions")].toArray(),
             QJsonArray({QStringLiteral("default"), QStringLiteral("Öffnen")}));

    // Told once a day: the same day, only the line.
    const Run second = RunProgram(dir, Bus::StandIn, offscreen);
    // Still status 1.
    QCOMPARE(second.status, 1);
    // The line is repeated.
    QCOMPARE(second.line, line);
    // No second notification that day.
    QCOMPARE(NotifyCalls(log).size(), 1);
    // The register as it was, and nothing beside it but the program, the log
    // and the record's folder.
    QCOMPARE(ReadFile(dataPath), data);
    // Lists every entry in the folder except . and ..
    QStringList entries = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    // Sorted, so the comparison does not depend on directory order.
    entries.sort();
    // Only the copy, the register, the log and the record's folder: the program writes nothing
    // else beside the register.
    QCOMPARE(entries, QStringList({QStringLiteral("FRISTWART"), QStringLiteral("Fahrzeuge.dat"),
                                   QStringLiteral("notify.log"), QStringLiteral("state")}));
}

// Runs the real program to the click, then finds the window process it started and checks its
// signal mask and environment.
void DailyReminderTest::programClickOpensItsWindowWithTheToken()
{
    // The folder holds the register, the log and the copy.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Vehicles due, so a notification is shown and can be clicked.
    WriteFile(dir.filePath(QStringLiteral("Fahrzeuge.dat")), SomeDue());
    // The server clicks with token "tok-9".
    const StandIn server(dir.filePath(QStringLiteral("notify.log")), {QStringLiteral("click"), QStringLiteral("tok-9")});
    // The server must be up first.
    QVERIFY(server.Ready());

    // The offscreen platform gives the program a display, so "Öffnen" is offered and a window can
    // start.
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The check starts the window and ends.
    const Run run = RunProgram(dir, Bus::StandIn, offscreen);
    // The click succeeds, so the check ends with 0.
    QCOMPARE(run.status, 0);
    // The check says nothing on standard error. The window it started keeps
    // that standard error; what it writes there (Qt's warnings on the
    // offscreen platform) is the window's own.
    for (const QString& line : run.line.split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(!line.startsWith(QStringLiteral("Wagenuhr:")), qPrintable(line));

    // The window's process is the program's copy, started without an
    // argument; it runs until it is ended here. A process of the copy with
    // the argument is the check itself, or a fork of it not yet turned into
    // the window: it is not the window. The wait only ends a hang: a loaded
    // machine may take seconds to start the copy.
    const std::filesystem::path program = std::filesystem::canonical(dir.filePath(QStringLiteral("FRISTWART")).toStdString());
    // The window's pid once found.
    pid_t window = 0;
    // Searches the processes for the window.
    QVERIFY(WaitFor(
        [&] {
            // Processes come and go during the scan.
            for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                // Set when a link cannot be read.
                std::error_code error;
                // An unreadable link (another user's process, one that has ended, or an entry that
                // is no process) sets `error` and is skipped.
                if (std::filesystem::read_symlink(entry.path() / "exe", error) != program || error)
                    continue;
                // cmdline ends each argument with a NUL, so a single NUL means argv[0] alone: the
                // window. The check, started with "erinnern", has two.
                if (ReadFile(QString::fromStdString((entry.path() / "cmdline").string())).count('\0') != 1)
                    continue;
                // The directory name of a matching entry is the pid.
                window = static_cast<pid_t>(std::stol(entry.path().filename().string()));
                // The window is found.
                return true;
            }
            // Not found yet; polling continues.
            return false;
        },
        60000));
    // /proc/<pid>/ for the window.
    const QString proc = QStringLiteral("/proc/%1/").arg(window);
    // Read before the kill below, while the process still exists.
    const QByteArray environment = ReadFile(proc + QStringLiteral("environ"));
    // A write to the check's standard error once its reader is gone gives
    // the window an error, not its end: it ignores SIGPIPE from the start of
    // its main function on, which may come a moment after it was found.
    const bool ignoresSigpipe = WaitFor(
        [&] {
            // The window's status text.
            const QByteArray status = ReadFile(proc + QStringLiteral("status"));
            // The SigIgn line gives the ignored signals as a hex mask.
            const qsizetype ignored = status.indexOf("SigIgn:\t");
            // The mask starts after the 8 characters of "SigIgn:\t" and spans 16 hex digits.
            // Signal n is bit n-1, so SIGPIPE, 13 on Linux, is bit 12, mask 0x1000.
            return ignored >= 0 && (status.mid(ignored + 8, 16).toULongLong(nullptr, 16) & (1ULL << (SIGPIPE - 1)));
        },
        60000);
    ::kill(window, SIGKILL);
    // The window ignores SIGPIPE.
    QVERIFY(ignoresSigpipe);
    // The environment holds NUL-separated NAME=value entries; the click's token must be among
    // them.
    QVERIFY(environment.split('\0').contains("XDG_ACTIVATION_TOKEN=tok-9"));
    // DESKTOP_STARTUP_ID carries the same token.
    QVERIFY(environment.split('\0').contains("DESKTOP_STARTUP_ID=tok-9"));
}

// Runs the test slots under a QCoreApplication without a GUI. That is enough for the D-Bus
// connection, QProcess and the event loop that qWait drives.
QTEST_GUILESS_MAIN(DailyReminderTest)
#include "daily_reminder_test.moc"
