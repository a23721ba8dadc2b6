// The display the window would go to, told before Qt starts.
#include "../support/xvfb_server.h"

#include "desktop/display_check.h"

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using wagenuhr::DisplayChoice;
using Kind = wagenuhr::DisplayChoice::Kind;

// Registers Kind with Qt's meta-type system so that it can be held in a QVariant.
Q_DECLARE_METATYPE(Kind)

class DisplayCheckTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs these private slots in order, and each one ending in _data supplies the rows for
    // the slot of the same name without the suffix.
    void choice_data();
    void choice();
    void whyNoWindow_data();
    void whyNoWindow();
    void waylandSocket();
    void waylandPlatformFolders();
    void xServerThatIsNotThereDoesNotAnswer_data();
    void xServerThatIsNotThereDoesNotAnswer();
    void xServerThatIsThereAnswers();
};

namespace {

// A Unix socket that listens at `path`, as a compositor's does; -1 where it
// cannot be made.
int Listen(const QString& path)
{
    // Zero-initialising the address leaves sun_path full of NULs, so any path shorter than the
    // field is terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    // A path that doesn't fit with its NUL is refused here, not truncated into another socket's
    // name.
    if (static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path)
        return -1;
    // The +1 copies the terminating NUL as well.
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // The socket is closed if either bind or listen fails, so -1 is the only failure result and no
    // descriptor leaks. A failed socket() already gives -1.
    if (fd >= 0 && (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// The choices as "Kind name" items joined by ", ".
QString Describe(const std::vector<DisplayChoice>& choices)
{
    QStringList items;
    for (const DisplayChoice& choice : choices) {
        const char* kind = choice.kind == Kind::None      ? "None"
                           : choice.kind == Kind::X11     ? "X11"
                           : choice.kind == Kind::Wayland ? "Wayland"
                                                          : "Other";
        // The trim keeps an unnamed choice as plain "None" instead of "None " with a trailing
        // blank.
        items << (QString::fromLatin1(kind) + u' ' + QString::fromStdString(choice.name)).trimmed();
    }
    return items.join(QStringLiteral(", "));
}

}  // namespace

// Each row is one command line and environment and the ordered choices expected from them. An
// empty string stands for an unset variable.
void DisplayCheckTest::choice_data()
{
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<QString>("platform");       // QT_QPA_PLATFORM
    QTest::addColumn<QString>("wayland");        // WAYLAND_DISPLAY
    QTest::addColumn<QString>("display");        // DISPLAY
    QTest::addColumn<QString>("session");        // XDG_SESSION_TYPE
    QTest::addColumn<QString>("choices");        // as Describe gives them

    const QStringList none;
    QTest::newRow("nothing set") << none << "" << "" << "" << "" << "None";
    QTest::newRow("auto, nothing set") << QStringList{"auto"} << "" << "" << "" << "" << "None";
    QTest::newRow("X server") << none << "" << "" << ":0" << "" << "X11 :0";
    QTest::newRow("X server over the network") << none << "" << "" << "localhost:10.0" << "x11" << "X11 localhost:10.0";
    // WAYLAND_DISPLAY alone still ends with None as the fallback after Wayland. Where DISPLAY is
    // set, X11 follows Wayland whatever XDG_SESSION_TYPE says.
    QTest::newRow("Wayland alone") << none << "" << "wayland-0" << "" << "" << "Wayland wayland-0, None";
    QTest::newRow("Wayland beside X") << none << "" << "wayland-1" << ":0" << "wayland" << "Wayland wayland-1, X11 :0";
    QTest::newRow("Wayland in an X session") << none << "" << "wayland-1" << ":0" << "x11" << "Wayland wayland-1, X11 :0";
    // With a Wayland session type but no WAYLAND_DISPLAY, the name wayland-0 is taken.
    QTest::newRow("Wayland session, its display not named") << none << "" << "" << ":0" << "wayland"
                                                            << "Wayland wayland-0, X11 :0";
    QTest::newRow("Wayland's socket by its path") << none << "" << "/run/w/wayland-9" << "" << ""
                                                  << "Wayland /run/w/wayland-9, None";
    // A platform that is neither Wayland nor X becomes a single Other choice, even where a Wayland
    // display is set.
    QTest::newRow("offscreen") << none << "offscreen" << "wayland-0" << "" << "wayland" << "Other offscreen";
    QTest::newRow("a list of platforms") << none << "wayland;xcb" << "" << ":0" << "" << "Wayland wayland-0, X11 :0";
    QTest::newRow("wayland-egl named") << none << "wayland-egl" << "w" << ":0" << "" << "Wayland w";
    // Naming xcb drops Wayland. Without DISPLAY nothing remains but None, and text after ':' in
    // the platform is ignored.
    QTest::newRow("xcb named, no DISPLAY") << none << "xcb" << "wayland-0" << "" << "" << "None";
    QTest::newRow("xcb named beside Wayland") << none << "xcb" << "wayland-0" << ":1" << "" << "X11 :1";
    QTest::newRow("xcb with its arguments") << none << "xcb:nograb" << "" << ":2" << "" << "X11 :2";
    // Options after the program name win over the variables: -platform or --platform over
    // QT_QPA_PLATFORM, and -display over DISPLAY. A word like "auto" that is no option is skipped.
    QTest::newRow("-platform") << QStringList{"auto", "-platform", "offscreen"} << "" << "" << "" << ""
                               << "Other offscreen";
    QTest::newRow("--platform over the variable") << QStringList{"--platform", "xcb"} << "offscreen" << "" << ":3" << ""
                                                  << "X11 :3";
    QTest::newRow("-display") << QStringList{"auto", "-display", ":4"} << "" << "" << "" << "" << "X11 :4";
    QTest::newRow("-display over the variable") << QStringList{"-display", ":5"} << "" << "" << ":0" << ""
                                                << "X11 :5";
    // An option at the end without its value is ignored. The word after -display is always taken
    // as its value, even when it looks like an option.
    QTest::newRow("-platform without its value") << QStringList{"-platform"} << "" << "" << "" << "" << "None";
    QTest::newRow("an option's value is no option") << QStringList{"-display", "-platform", "offscreen"} << "" << ""
                                                    << "" << "" << "X11 -platform";
}

void DisplayCheckTest::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(QString, session);
    QFETCH(QString, choices);

    // The program name comes first, as in a real argv. Every string is pushed before any pointer
    // is taken, because a later push_back could move the strings that argv points into.
    std::vector<std::string> texts{"FRISTWART"};
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<const char*> argv;
    for (const std::string& text : texts)
        argv.push_back(text.c_str());
    argv.push_back(nullptr);

    // The four environment values follow the order of the columns: platform, Wayland display, X
    // display, session type.
    QCOMPARE(Describe(wagenuhr::ChooseDisplays(
                 static_cast<int>(texts.size()), argv.data(),
                 {platform.toStdString(), wayland.toStdString(), display.toStdString(), session.toStdString()})),
             choices);
}

void DisplayCheckTest::whyNoWindow_data()
{
    // The displays that answer, and whether Qt's Wayland platform is
    // installed.
    QTest::addColumn<QString>("platform");
    // An empty expected text means a window can open. Otherwise it is the message the user would
    // see.
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("waylandAnswers");
    QTest::addColumn<bool>("xAnswers");
    QTest::addColumn<bool>("waylandPlatform");
    QTest::addColumn<QString>("why");

    const QString noPlatform = QStringLiteral("für den Wayland-Bildschirm \"w\" fehlt das Paket qt6-wayland");
    const QString waylandGone = QStringLiteral("der Wayland-Bildschirm \"w\" ist nicht erreichbar");
    // Without the Wayland platform, an X server that answers still gives a window, and a Wayland
    // display that doesn't answer falls back to X.
    QTest::newRow("Wayland") << "" << "w" << "" << true << false << true << "";
    QTest::newRow("Wayland without the package, no X")
        << "" << "w" << "" << true << false << false << noPlatform;
    QTest::newRow("Wayland without the package, X beside it") << "" << "w" << ":0" << true << true << false << "";
    QTest::newRow("Wayland without the package, X not answering")
        << "" << "w" << ":0" << true << false << false << noPlatform;
    QTest::newRow("Wayland not answering, no X") << "" << "w" << "" << false << false << true << waylandGone;
    QTest::newRow("Wayland not answering, X answers") << "" << "w" << ":0" << false << true << true << "";
    // An explicitly named platform gets no fallback. Its own display has to answer, and the
    // message names that display.
    QTest::newRow("wayland named, X would answer") << "wayland" << "w" << ":0" << false << true << true << waylandGone;
    QTest::newRow("xcb named, Wayland would answer")
        << "xcb" << "w" << ":0" << true << false << true << "der Bildschirm \":0\" ist nicht erreichbar";
    // Offscreen needs no display and no plugin, and it also helps when it comes second in a list.
    QTest::newRow("offscreen needs neither") << "offscreen" << "w" << "" << false << false << false << "";
    QTest::newRow("a list, its second answers") << "wayland;offscreen" << "w" << "" << false << false << true << "";
}

void DisplayCheckTest::whyNoWindow()
{
    QFETCH(QString, platform);
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(bool, waylandAnswers);
    QFETCH(bool, xAnswers);
    QFETCH(bool, waylandPlatform);
    QFETCH(QString, why);

    const char* argv[] = {"FRISTWART", nullptr};
    const auto choices = wagenuhr::ChooseDisplays(
        1, argv, {platform.toStdString(), wayland.toStdString(), display.toStdString(), std::string()});
    // The three callbacks are the X check, the Wayland check and the plugin check, in that order.
    // Each display check answers true only for the row's own name, so a probe of any other name
    // fails. The lambdas capture the row's values by reference and are used only within this
    // function.
    const wagenuhr::DisplayProbe probe{
        [&](const std::string& name) { return xAnswers && name == display.toStdString(); },
        [&](const std::string& name) { return waylandAnswers && name == wayland.toStdString(); },
        [&] { return waylandPlatform; },
    };
    QCOMPARE(QString::fromStdString(wagenuhr::WhyNoWindow(choices, probe)), why);
}

void DisplayCheckTest::waylandSocket()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const std::string folder = runtime.path().toStdString();
    // A bare name is looked up in the runtime folder. An absolute path is used as it is, even with
    // no folder, and a bare name with no folder never answers.
    QVERIFY(!wagenuhr::WaylandDisplayAnswers("wayland-7", folder));
    const int server = Listen(runtime.filePath(QStringLiteral("wayland-7")));
    QVERIFY(server >= 0);
    QVERIFY(wagenuhr::WaylandDisplayAnswers("wayland-7", folder));
    QVERIFY(wagenuhr::WaylandDisplayAnswers(folder + "/wayland-7", ""));
    QVERIFY(!wagenuhr::WaylandDisplayAnswers("wayland-7", ""));
    QVERIFY(!wagenuhr::WaylandDisplayAnswers("wayland-7", folder + "/elsewhere"));
    // A name too long for a socket address is reported as not answering.
    QVERIFY(!wagenuhr::WaylandDisplayAnswers(std::string(200, 'w'), folder));
    // The compositor gone, its socket left behind.
    close(server);
    QVERIFY(QFile::exists(runtime.filePath(QStringLiteral("wayland-7"))));
    // A socket file that nothing listens on doesn't count, so the check has to connect, not just
    // look for the file.
    QVERIFY(!wagenuhr::WaylandDisplayAnswers("wayland-7", folder));
}

void DisplayCheckTest::waylandPlatformFolders()
{
    QTemporaryDir a;
    QTemporaryDir b;
    QVERIFY(a.isValid() && b.isValid());
    const std::vector<std::string> folders{a.path().toStdString(), b.path().toStdString(), "/nonexistent/platforms"};
    QFile xcb(a.filePath(QStringLiteral("libqxcb.so")));
    QVERIFY(xcb.open(QIODevice::WriteOnly));
    // Only the exact file name counts: the X plugin doesn't, and neither does a file that merely
    // starts with the Wayland plugin's name. A folder that doesn't exist is passed over.
    QVERIFY(!wagenuhr::WaylandPlatformIn(folders));
    QFile near(b.filePath(QStringLiteral("libqwayland-generic.so.debug")));
    QVERIFY(near.open(QIODevice::WriteOnly));
    QVERIFY(!wagenuhr::WaylandPlatformIn(folders));
    QFile wayland(b.filePath(QStringLiteral("libqwayland-generic.so")));
    QVERIFY(wayland.open(QIODevice::WriteOnly));
    QVERIFY(wagenuhr::WaylandPlatformIn(folders));

    // Qt's own folder holds it wherever qt6-wayland is installed.
    const std::vector<std::string> real = wagenuhr::PlatformFolders();
    QVERIFY(!real.empty());
    // The last folder searched is the platforms folder under Qt's plugin path.
    QCOMPARE(QString::fromStdString(real.back()), QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
}

void DisplayCheckTest::xServerThatIsNotThereDoesNotAnswer_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no such name") << "kein-Bildschirm";
    // The second row relies on no X server running as display 65000.
    QTest::newRow("no server on the socket") << ":65000";
}

void DisplayCheckTest::xServerThatIsNotThereDoesNotAnswer()
{
    QFETCH(QString, name);
    QVERIFY(!wagenuhr::XServerAnswers(name.toStdString()));
}

void DisplayCheckTest::xServerThatIsThereAnswers()
{
    // StartXvfb gives the display's name, or an empty name when it fails.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess xvfb;
    const std::string name = StartXvfb(xvfb).toStdString();
    QVERIFY(!name.empty());
    QVERIFY(wagenuhr::XServerAnswers(name));
    xvfb.terminate();
    QVERIFY(xvfb.waitForFinished());
    // Once the server has exited, the same name no longer answers, so the answer comes from a live
    // server.
    QVERIFY(!wagenuhr::XServerAnswers(name));
}

// The main function makes no application object, so the checks run the way they would before the
// program creates one.
QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
