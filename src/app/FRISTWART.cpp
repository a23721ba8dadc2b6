// The program's entry: with "erinnern" the daily check alone; at login, the
// quick check whether there is anything to show; then names the
// application, brings the register's window to the front where one is open
// already, or creates the main window and runs the message loop until the
// window is closed.
#include "Unit1.h"
#include "desktop/daily_reminder.h"
#include "desktop/display_check.h"
#include "font_warm_up.h"
#include "message_boxes.h"
#include "qt_translations.h"
#include "desktop/single_window.h"

#include "register/application.h"
#include "desktop/autostart_entry.h"
#include "desktop/daily_check_program.h"
#include "register/data_file.h"
#include "register/login_count.h"
#include "register/register_folder.h"
#include "register/reminder.h"
#include "platform/heap_reserve.h"

#include <QApplication>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// About what Qt's start and the window's controls allocate on the heap.
constexpr std::size_t kWindowHeapBytes = std::size_t{2} << 20;

// The line that says why the program ends without its window: what the
// window would have shown at login, or only that it cannot be shown.
std::string NoWindowLine(const std::optional<wagenuhr::LoginCount>& login, const std::string& why)
{
    std::string line = "Wagenuhr: ";
    if (login && !login->error.empty())
        line += "Fehler beim Prüfen der Fälligkeiten: " + login->error + "; es kann aber kein Fenster";
    else if (const wagenuhr::DeadlineCounts counts = login ? login->Counts() : wagenuhr::DeadlineCounts{};
             counts.FurtherDueOrOverdue())
        line += wagenuhr::ReminderSummary(counts.DueThisMonth(), counts.Overdue(), true) + "; es kann aber kein Fenster";
    else if (login)
        line += wagenuhr::ReminderSummary(login->due, login->overdue) + "; es kann aber kein Fenster";
    else
        line += "Das Fenster kann nicht";
    return line + " gezeigt werden (" + why + ").";
}

}  // namespace

int main(int argc, char* argv[])
{
    // The window that a click on the daily reminder starts keeps the
    // reminder's standard error, whose reader may be gone while the window is
    // open: a write there must fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The first argument as the process received it, before Qt takes its own
    // options out of the list.
    const std::string firstArgument = argc > 1 ? argv[1] : "";
    // The daily check shows no window and writes no register.
    if (wagenuhr::IsDailyReminder(firstArgument)) {
        wagenuhr::BecomeDailyCheck(wagenuhr::DailyCheckProgram(wagenuhr::PackagedBuild()),
                                   wagenuhr::ProgramForAutostart(wagenuhr::PackagedBuild()));
        const wagenuhr::DailyReminderResult reminder =
            wagenuhr::RunDailyReminder(wagenuhr::ThisProgramsReminder(), argc, argv);
        if (!reminder.line.empty())
            std::fprintf(stderr, "%s\n", reminder.line.c_str());
        return reminder.status;
    }
    // Next to the program, or in the user's data folder for the packaged
    // program, made there at the first start.
    const wagenuhr::RegisterFolder folder = wagenuhr::FindRegisterFolder(wagenuhr::PackagedBuild());
    const std::string dataFile = folder.DataFile();
    const wagenuhr::YearMonth today = wagenuhr::LocalYearMonth();

    // At login the register decides first whether there is a window at all.
    // With nothing due or overdue the program ends here, before Qt starts:
    // it needs no display, and loads nothing it would not use.
    std::optional<wagenuhr::LoginCount> login;
    if (wagenuhr::IsAutostart(firstArgument)) {
        login = wagenuhr::CountDueAtLogin(dataFile, today);
        if (login->NothingToTell())
            return EXIT_SUCCESS;
    }

    // The launcher's token for the window, before Qt takes it out of the
    // environment.
    const QVariantMap platformData = wagenuhr::StartPlatformData();

    const std::string whyNoWindow = wagenuhr::WhyNoWindow(argc, argv);
    if (!whyNoWindow.empty()) {
        std::fprintf(stderr, "%s\n", NoWindowLine(login, whyNoWindow).c_str());
        return EXIT_FAILURE;
    }

    // The window opens: the register's reading and sorting start now, on a
    // thread of their own, and run while Qt starts and the window's controls
    // are made; so does the loading of the fonts the controls will measure
    // their texts with.
    auto readAhead = std::make_unique<wagenuhr::RegisterReadAhead>(dataFile, today);
    // What Qt and the window's controls take on this thread's heap before
    // the window shows, made resident at once.
    wagenuhr::ReserveHeap(kWindowHeapBytes);
    wagenuhr::FontWarmUp fonts;

    QApplication application(argc, argv);
    // Qt's own dialogs and key names speak the user's language too.
    wagenuhr::InstallQtTranslations(application);
    // The name only: a display name would be appended to the window's caption.
    QApplication::setApplicationName(QString::fromUtf8(wagenuhr::ApplicationTitle));
    // The menu entry the desktop shows the window under (its icon on Wayland).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(wagenuhr::ApplicationId));

    // A window of this register that is open already comes to the front
    // instead of a second one; at login too, where it shows what is due.
    wagenuhr::WindowOnBus bus(wagenuhr::WindowBusName(wagenuhr::PackagedBuild(), dataFile));
    if (bus.Take(platformData) == wagenuhr::WindowOnBus::Claim::Raised) {
        fonts.Wait();
        return EXIT_SUCCESS;
    }

    fonts.ListFonts();
    wagenuhr::TForm1 form(folder, today, firstArgument, std::move(readAhead));
    bus.SetWindow(&form);
    // The window's controls have measured their texts: the list is made.
    fonts.Wait();
    form.show();
    if (!form.isVisible())
        return EXIT_SUCCESS;  // at login, the answer was not to open the window
    return application.exec();
}
