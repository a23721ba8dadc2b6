// The program's entry: names the application, creates the main window and
// runs the message loop until the window is closed.
#include "Unit1.h"
#include "font_warm_up.h"
#include "message_boxes.h"

#include "register/data_file.h"
#include "register/login_check.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

int main(int argc, char* argv[])
{
    // The first argument as the process received it, before Qt takes its own
    // options out of the list.
    const std::string firstArgument = argc > 1 ? argv[1] : "";
    // Next to the program, or in the user's data folder for the packaged
    // program, made there at the first start.
    const wagenuhr::RegisterFolder folder = wagenuhr::FindRegisterFolder(wagenuhr::PackagedBuild());

    // In normal mode the window opens whatever the register holds: its
    // reading and sorting start now, on a thread of their own, and run while
    // Qt starts and the window's controls are made; so does the loading of the
    // fonts the controls will measure their texts with. At login the quick
    // count decides first whether there is a window at all.
    std::unique_ptr<wagenuhr::RegisterReadAhead> readAhead;
    std::optional<wagenuhr::FontWarmUp> fonts;
    if (!wagenuhr::IsAutostart(firstArgument)) {
        readAhead = std::make_unique<wagenuhr::RegisterReadAhead>(folder.DataFile());
        // A register of tens of thousands of vehicles takes longer to read
        // and sort than Qt takes to start: the window then waits for it, and
        // a thread loading the font configuration beside it would only slow
        // it down. (On two cores, 100,000 vehicles, some 4.7 MB, came up 1 to
        // 3 ms later with it, 10,000 vehicles 2.6 ms sooner.)
        constexpr std::uintmax_t kLongRegisterBytes = 2 << 20;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(folder.DataFile(), error);
        if (error || size < kLongRegisterBytes)
            fonts.emplace();
    }

    QApplication application(argc, argv);
    // The name only: a display name would be appended to the window's caption.
    QApplication::setApplicationName(QString::fromUtf8(wagenuhr::ApplicationTitle));

    const wagenuhr::YearMonth today = wagenuhr::LocalYearMonth();
    if (wagenuhr::IsAutostart(firstArgument) && wagenuhr::NothingDueAtLogin(folder.DataFile(), today)) {
        // Nothing to show and nothing left to write: the program ends here.
        // Tearing the application object down would load the system's whole
        // font configuration only to release it again, which costs the login
        // more than all the rest of this start.
        std::fflush(nullptr);
        std::_Exit(0);
    }

    if (fonts)
        fonts->ListFonts();
    wagenuhr::TForm1 form(folder, today, firstArgument, std::move(readAhead));
    // The window's controls have measured their texts: the list is made.
    fonts.reset();
    form.show();
    if (!form.isVisible())
        return 0;  // the reminder found nothing to open the window for
    return application.exec();
}
