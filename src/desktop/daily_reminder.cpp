// The daily check: the register read, the record kept and the notification sent.
#include "daily_reminder.h"

#include "notification.h"

#include "register/application.h"
#include "register/register_folder.h"
#include "register/reminder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>

#include <exception>
#include <memory>

namespace wagenuhr {
namespace {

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
    // The window keeps none of this process's standard files: whoever reads
    // them (a terminal, the journal's stream, a pipe) may be gone while the
    // window is open, and a write to a closed pipe would end the window.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached())
        return {};
    return process.errorString();
}

}  // namespace

DailyReminderSetup ThisProgramsReminder()
{
    // The folder is only named, not made: the check writes no register.
    const std::string dataFile = RegisterFolderPath(PackagedBuild()) + DataFileName;
    return {dataFile, LocalDay(), ReminderRecordPath(dataFile), QString::fromStdString(ExecutablePath())};
}

DailyReminderResult RunDailyReminder(const DailyReminderSetup& setup, int& argc, char** argv)
{
    const ReminderCheck check = CheckForReminder(setup.dataFile, setup.today.Month());
    if (!check.error.empty())
        return {1, "Wagenuhr: Fehler beim Prüfen der Fälligkeiten: " + check.error};
    if (check.missing)
        return {0, "Wagenuhr: Die Datei " + setup.dataFile + " gibt es nicht; es ist nichts fällig."};
    if (check.NothingToTell())
        return {};
    const std::vector<std::string> keys = ReminderKeys(check.vehicles, setup.today.Month());
    if (!ShouldTell(ReadReminderRecord(setup.recordPath), keys, setup.today))
        return {};

    // Only now does Qt start: no display, only the session bus.
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);

    const std::string summary = ReminderSummary(check.DueThisMonth(), check.Overdue());
    DesktopNotification notification(QDBusConnection::sessionBus());
    if (const QString why = notification.WhyNotShown(); !why.isEmpty())
        return {1, NotShownLine(summary, why)};
    if (const QString why = notification.Show(QString::fromStdString(summary),
                                              QString::fromStdString(Joined(ReminderBodyLines(check.vehicles))));
        !why.isEmpty())
        return {1, NotShownLine(summary, why)};

    DailyReminderResult result;
    try {
        WriteReminderRecord(setup.recordPath, ReminderRecord{setup.today, keys});
    } catch (const std::exception& error) {
        // Told all the same; the next check tells once more.
        result.line = std::string("Wagenuhr: Was erinnert wurde, kann nicht festgehalten werden: ") + error.what();
    }

    const NotificationAnswer answer = notification.WaitForAnswer(setup.answerWait);
    if (answer.kind == NotificationAnswer::Kind::Clicked) {
        if (const QString why = StartWindow(setup.windowProgram, answer.activationToken); !why.isEmpty())
            return {1, "Wagenuhr: Das Fenster kann nicht geöffnet werden (" + setup.windowProgram.toStdString() +
                           ": " + why.toStdString() + ")."};
    }
    return result;
}

}  // namespace wagenuhr
