// The daily check: what it tells, its notification, its wait across days
// and the window a click starts.
#include "daily_reminder.h"

#include "display_check.h"
#include "notification.h"

#include "register/application.h"
#include "register/register_folder.h"
#include "register/reminder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <malloc.h>
#include <memory>

namespace wagenuhr {
namespace {

// What a look at the register finds to tell.
struct Tidings {
    // Nothing due or overdue, or no register: no notification.
    bool nothing = false;
    std::string summary;  // UTF-8, as the body
    std::vector<std::string> body;
    std::vector<std::string> keys;
    int status = 0;
    // The line for the journal; "" for none.
    std::string line;
};

Tidings Look(const DailyReminderSetup& setup, CalendarDay today)
{
    const ReminderCheck check = CheckForReminder(setup.dataFile, today.Month());
    if (!check.error.empty())
        return {false,
                "Die Fahrzeugliste kann nicht gelesen werden",
                {"Datei: " + setup.dataFile, "Grund: " + check.error},
                UnreadableRegisterKeys(check.error, today),
                1,
                "Wagenuhr: Fehler beim Prüfen der Fälligkeiten: " + check.error};
    if (check.missing)
        return {true, {}, {}, {}, 0, "Wagenuhr: Die Datei " + setup.dataFile + " gibt es nicht; es ist nichts fällig."};
    if (check.NothingToTell())
        return {true, {}, {}, {}, 0, {}};
    return {false, ReminderSummary(check.DueThisMonth(), check.Overdue(), check.namesKinds),
            ReminderBodyLines(check.vehicles, check.namesKinds), ReminderKeys(check.vehicles, today.Month()), 0, {}};
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::string NotShownLine(const std::string& summary, const QString& why)
{
    return "Wagenuhr: " + summary + "; es kann aber keine Benachrichtigung gezeigt werden (" + why.toStdString() +
           ").";
}

void ToStandardError(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Why the window `program` would start cannot be shown, as the window's own
// check would find it: it gets this process's environment and no argument.
std::string WhyNoWindowFor(const QString& program)
{
    const std::string name = program.toStdString();
    const char* const argv[] = {name.c_str(), nullptr};
    return WhyNoWindow(1, argv);
}

// Starts the window's program as a process of its own, which outlives this
// one (the service unit that runs the reminder stops only the reminder's own
// process when it ends). The activation token lets a Wayland compositor (XDG_ACTIVATION_TOKEN)
// or an X11 window manager (DESKTOP_STARTUP_ID) bring the window to the
// front; a token this process was started with is not passed on.
QString StartWindow(const QString& program, const QString& token)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    if (!token.isEmpty()) {
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), token);
    }
    QProcess process;
    process.setProgram(program);
    process.setProcessEnvironment(environment);
    // The window reads nothing from this process's input and writes nothing
    // for its output. Its standard error stays this process's, the journal's
    // stream under the service, so that a window that fails to start says
    // why there. Whoever reads it (a terminal, a pipe) may be gone while the
    // window is open: a write to a closed pipe must give an error, not end
    // the window, and so the program ignores SIGPIPE (FRISTWART.cpp).
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    if (process.startDetached())
        return {};
    return process.errorString();
}

class Reminder {
public:
    Reminder(const DailyReminderSetup& setup, DesktopNotification& notification)
        : setup_(setup), notification_(notification)
    {
    }

    // Shows `tidings` found on `day`, or replaces what is shown with them,
    // and records them. Returns "" or why they cannot be shown.
    QString Tell(const Tidings& tidings, CalendarDay day)
    {
        std::string body = Joined(tidings.body);
        const std::string whyNoWindow = WhyNoWindowFor(setup_.windowProgram);
        if (!whyNoWindow.empty()) {
            body += "\nZum Öffnen: Wagenuhr im Anwendungsmenü starten.";
            Say("Wagenuhr: Die Benachrichtigung bietet kein Öffnen an, denn das Fenster kann nicht gezeigt werden (" +
                whyNoWindow + ").");
        }
        if (const QString why = notification_.Show(QString::fromStdString(tidings.summary),
                                                   QString::fromStdString(body), whyNoWindow.empty());
            !why.isEmpty())
            return why;
        try {
            WriteReminderRecord(setup_.recordPath, ReminderRecord{day, tidings.keys});
        } catch (const std::exception& error) {
            // Told all the same; the next check tells once more.
            Say(std::string("Wagenuhr: Was erinnert wurde, kann nicht festgehalten werden: ") + error.what());
        }
        return {};
    }

    void Say(const std::string& line) const
    {
        if (line.empty())
            return;
        if (setup_.say)
            setup_.say(line);
        else
            ToStandardError(line);
    }

    // Waits for the user's answer to the notification told on `day` with
    // `status`, looking at the register again whenever the day has changed.
    DailyReminderResult WaitForTheUser(CalendarDay day, int status)
    {
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, &notification_, &DesktopNotification::StopWaiting);
        for (;;) {
            // The register read for the look is freed; the heap gives its
            // free pages back to the system, as the wait may last days.
            malloc_trim(0);
            look.start(setup_.clock.untilNextLook());
            const NotificationAnswer answer = notification_.Wait();
            switch (answer.kind) {
            case NotificationAnswer::Kind::Clicked:
                if (const QString why = StartWindow(setup_.windowProgram, answer.activationToken); !why.isEmpty())
                    return {1, "Wagenuhr: Das Fenster kann nicht geöffnet werden (" +
                                   setup_.windowProgram.toStdString() + ": " + why.toStdString() + ")."};
                return {status, {}};
            case NotificationAnswer::Kind::Closed:
                return {status, {}};
            case NotificationAnswer::Kind::Gone:
                return {status, "Wagenuhr: Der Benachrichtigungsdienst ist nicht mehr auf dem Sitzungsbus; die "
                                "Benachrichtigung ist mit ihm fort."};
            case NotificationAnswer::Kind::NoAnswer:
                break;
            }
            const CalendarDay today = setup_.clock.today();
            if (today == day)
                continue;
            day = today;
            const Tidings tidings = Look(setup_, day);
            Say(tidings.line);
            if (tidings.nothing) {
                notification_.Close();
                return {tidings.status, {}};
            }
            status = tidings.status;
            if (!ShouldTell(ReadReminderRecord(setup_.recordPath), tidings.keys, day))
                continue;
            if (const QString why = Tell(tidings, day); !why.isEmpty())
                return {1, NotShownLine(tidings.summary, why)};
        }
    }

private:
    const DailyReminderSetup& setup_;
    DesktopNotification& notification_;
};

}  // namespace

ReminderClock LocalClock()
{
    return {LocalDay, [] {
                const QDateTime now = QDateTime::currentDateTime();
                const QDateTime afterMidnight(now.date().addDays(1), QTime(0, 1));
                const std::chrono::milliseconds untilThen{std::max<qint64>(now.msecsTo(afterMidnight), 1000)};
                return std::min<std::chrono::milliseconds>(untilThen, std::chrono::hours(1));
            }};
}

DailyReminderSetup ThisProgramsReminder()
{
    // The folder is only named, not made: the check writes no register.
    const std::string dataFile = RegisterFolderPath(PackagedBuild()) + DataFileName;
    return {dataFile, ReminderRecordPath(dataFile), QString::fromStdString(ExecutablePath()), LocalClock(), {}};
}

DailyReminderResult RunDailyReminder(const DailyReminderSetup& setup, int& argc, char** argv)
{
    const CalendarDay day = setup.clock.today();
    const Tidings tidings = Look(setup, day);
    if (tidings.nothing || !ShouldTell(ReadReminderRecord(setup.recordPath), tidings.keys, day))
        return {tidings.status, tidings.line};

    // Only now does Qt start: no display, only the session bus.
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);

    DesktopNotification notification(QDBusConnection::sessionBus());
    Reminder reminder(setup, notification);
    reminder.Say(tidings.line);
    if (const QString why = notification.WhyNotShown(); !why.isEmpty())
        return {1, NotShownLine(tidings.summary, why)};
    if (const QString why = reminder.Tell(tidings, day); !why.isEmpty())
        return {1, NotShownLine(tidings.summary, why)};
    return reminder.WaitForTheUser(day, tidings.status);
}

}  // namespace wagenuhr
