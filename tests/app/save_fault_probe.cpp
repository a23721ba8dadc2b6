// One save in the main window, by a process that first puts a restriction on
// itself; prints what the window showed as one JSON object on stdout.
//
//   save_fault_probe DIR RESTRICTION [--replace-by-directory]
//
// RESTRICTION is "none", "user:UID:GID" (gives up root for that user and
// group for good) or "fsize:BYTES" (a file size limit, with SIGXFSZ ignored
// so that a write beyond it fails with EFBIG instead of ending the process).
// The window is built on DIR with the month 2013/01, shown, and sent a new
// vehicle B-XY 9, Kombi, 7, 2015 through "&Anlegen", the keyboard and
// "&Speichern". With --replace-by-directory the data file is replaced by an
// empty directory of its name once the window is up. The question whether to
// overwrite a file changed meanwhile is answered "&Ja", every other box with
// Return.
//
// Exit status: 0 when the window was driven to the end, 2 for bad
// arguments, 3 when the restriction could not be set, 4 when the window did
// not come up as expected.
#include "box_answerer.h"
#include "form_rig.h"

#include "app/ansi_line_edit.h"
#include "app/focus_button.h"
#include "app/vehicle_grid.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool DropToUser(uid_t uid, gid_t gid)
{
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
        return false;
    // Root is gone for good only when it cannot be taken back.
    if (setuid(0) == 0 || getuid() != uid || geteuid() != uid || getgid() != gid)
        return false;
    // Giving up root makes the process undumpable, which shuts the leak
    // checker of the sanitized build out of its own /proc entries.
    prctl(PR_SET_DUMPABLE, 1);
    return true;
}

bool LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool Restrict(const std::string& restriction)
{
    if (restriction == "none")
        return true;
    unsigned long uid = 0;
    unsigned long gid = 0;
    if (std::sscanf(restriction.c_str(), "user:%lu:%lu", &uid, &gid) == 2)
        return DropToUser(static_cast<uid_t>(uid), static_cast<gid_t>(gid));
    unsigned long long bytes = 0;
    if (std::sscanf(restriction.c_str(), "fsize:%llu", &bytes) == 1)
        return LimitFileSize(static_cast<rlim_t>(bytes));
    return false;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "save_fault_probe: %s\n", what);
    return 4;
}

void Type(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void Tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3 || (argc == 4 && std::string(argv[3]) != "--replace-by-directory") || argc > 4) {
        std::fprintf(stderr, "usage: save_fault_probe DIR none|user:UID:GID|fsize:BYTES [--replace-by-directory]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool replaceByDirectory = argc == 4;
    if (!Restrict(argv[2])) {
        std::perror("save_fault_probe: restriction");
        return 3;
    }

    QApplication application(argc, argv);
    BoxAnswerer boxes;
    for (int i = 0; i < 8; ++i) {
        boxes.Then([](QMessageBox& box) {
            const bool question = box.icon() == QMessageBox::Question;
            QTest::keyClick(&box, question ? Qt::Key_J : Qt::Key_Return, question ? Qt::AltModifier : Qt::NoModifier);
        });
    }

    wagenuhr::TForm1 form(dir + "/", wagenuhr::YearMonth{2013, 1}, "");
    boxes.SetMainWindow(&form);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return Fail("the window did not become active");

    if (replaceByDirectory) {
        const std::filesystem::path data = dir + "/Fahrzeuge.dat";
        std::error_code error;
        std::filesystem::remove(data, error);
        if (error || !std::filesystem::create_directory(data, error))
            return Fail("the data file could not be replaced by a directory");
    }

    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    if (QApplication::focusWidget() != form.Panels().Edit_Kennzeichen)
        return Fail("\"&Anlegen\" did not put the focus on the plate");
    Type(QStringLiteral("B-XY 9"));
    Tab();
    Type(QStringLiteral("Kombi"));
    Tab();
    Type(QStringLiteral("7"));
    Tab();
    Type(QStringLiteral("2015"));
    QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);

    QJsonArray seen;
    for (const SeenBox& box : boxes.Seen()) {
        seen.append(QJsonObject{{QStringLiteral("title"), box.title},
                                {QStringLiteral("text"), box.text},
                                {QStringLiteral("icon"), static_cast<int>(box.icon)}});
    }
    const QJsonObject report{
        {QStringLiteral("uid"), static_cast<qint64>(getuid())},
        {QStringLiteral("boxes"), seen},
        {QStringLiteral("unanswered"), boxes.Unexpected()},
        {QStringLiteral("entryPanelOpen"), form.Panels().Panel1->isVisible()},
        {QStringLiteral("lastRow"), RowText(form, form.StringGrid1->RowCount() - 1)},
    };
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
