// The display the window would go to, told before Qt starts.
#include "app/display_check.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <string>
#include <vector>

using wagenuhr::DisplayChoice;
using Kind = wagenuhr::DisplayChoice::Kind;

// This lets Kind be used as a data column and read with QFETCH.
Q_DECLARE_METATYPE(Kind)

class DisplayCheckTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void xServerThatIsNotThereDoesNotAnswer_data();
    void xServerThatIsNotThereDoesNotAnswer();
    void xServerThatIsThereAnswers();
};

// The three environment values are passed to ChooseDisplay explicitly rather than read from the
// process, and an empty value stands for an unset variable. The expected name is empty wherever no
// display or platform is named.
void DisplayCheckTest::choice_data()
{
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<QString>("platform");       // QT_QPA_PLATFORM
    QTest::addColumn<QString>("wayland");        // WAYLAND_DISPLAY
    QTest::addColumn<QString>("display");        // DISPLAY
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");

    const QStringList none;
    QTest::newRow("nothing set") << none << "" << "" << "" << Kind::None << "";
    QTest::newRow("auto, nothing set") << QStringList{"auto"} << "" << "" << "" << Kind::None << "";
    QTest::newRow("X server") << none << "" << "" << ":0" << Kind::X11 << ":0";
    QTest::newRow("X server over the network") << none << "" << "" << "localhost:10.0" << Kind::X11 << "localhost:10.0";
    // With WAYLAND_DISPLAY set, Wayland wins over DISPLAY, and no name is reported.
    QTest::newRow("Wayland") << none << "" << "wayland-0" << "" << Kind::Other << "";
    QTest::newRow("Wayland beside X") << none << "" << "wayland-0" << ":0" << Kind::Other << "";
    QTest::newRow("offscreen") << none << "offscreen" << "" << "" << Kind::Other << "offscreen";
    QTest::newRow("a list of platforms") << none << "wayland;xcb" << "" << "" << Kind::Other << "wayland;xcb";
    // Naming xcb without DISPLAY gives None, even though Wayland is available.
    QTest::newRow("xcb named, no DISPLAY") << none << "xcb" << "wayland-0" << "" << Kind::None << "";
    QTest::newRow("xcb named beside Wayland") << none << "xcb" << "wayland-0" << ":1" << Kind::X11 << ":1";
    // Only the part of the platform before ':' selects xcb; the display name still comes from
    // DISPLAY.
    QTest::newRow("xcb with its arguments") << none << "xcb:nograb" << "" << ":2" << Kind::X11 << ":2";
    QTest::newRow("-platform") << QStringList{"auto", "-platform", "offscreen"} << "" << "" << "" << Kind::Other
                               << "offscreen";
    // A --platform argument overrides QT_QPA_PLATFORM, and a -display argument overrides DISPLAY,
    // as in the next rows.
    QTest::newRow("--platform over the variable") << QStringList{"--platform", "xcb"} << "offscreen" << "" << ":3"
                                                  << Kind::X11 << ":3";
    QTest::newRow("-display") << QStringList{"auto", "-display", ":4"} << "" << "" << "" << Kind::X11 << ":4";
    QTest::newRow("-display over the variable") << QStringList{"-display", ":5"} << "" << "" << ":0" << Kind::X11
                                                << ":5";
    QTest::newRow("-platform without its value") << QStringList{"-platform"} << "" << "" << "" << Kind::None << "";
    // The word after -display is taken as its value even though it looks like an option.
    QTest::newRow("an option's value is no option") << QStringList{"-display", "-platform", "offscreen"} << "" << ""
                                                    << "" << Kind::X11 << "-platform";
}

void DisplayCheckTest::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(Kind, kind);
    QFETCH(QString, name);

    // The arguments are built as main receives them: the program's name first, then the arguments,
    // ending in a null pointer. texts owns the strings, and it is not changed after the c_str
    // pointers are taken, so the pointers stay valid.
    std::vector<std::string> texts{"FRISTWART"};
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<const char*> argv;
    for (const std::string& text : texts)
        argv.push_back(text.c_str());
    argv.push_back(nullptr);

    // argc counts the texts and excludes the closing null pointer.
    const DisplayChoice choice = wagenuhr::ChooseDisplay(
        static_cast<int>(texts.size()), argv.data(),
        {platform.toStdString(), wayland.toStdString(), display.toStdString()});
    QCOMPARE(choice.kind, kind);
    QCOMPARE(QString::fromStdString(choice.name), name);
}

void DisplayCheckTest::xServerThatIsNotThereDoesNotAnswer_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no such name") << "kein-Bildschirm";
    // Display number 65000 has no server, so its socket cannot be reached.
    QTest::newRow("no server on the socket") << ":65000";
}

void DisplayCheckTest::xServerThatIsNotThereDoesNotAnswer()
{
    QFETCH(QString, name);
    QVERIFY(!wagenuhr::XServerAnswers(name.toStdString()));
}

void DisplayCheckTest::xServerThatIsThereAnswers()
{
    // The test is skipped, not failed, where Xvfb is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    // Xvfb picks a free display and writes its number once it accepts
    // clients.
    QProcess xvfb;
    // -displayfd 1 has Xvfb write its display number to standard output, and -nolisten tcp keeps
    // it off the network.
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    QVERIFY(xvfb.waitForStarted());
    // The empty loop waits until a whole line has arrived. waitForReadyRead returns false after 30
    // seconds without data, or when the process ends, which stops the loop; the QVERIFY below then
    // reports the missing line.
    while (!xvfb.canReadLine() && xvfb.waitForReadyRead(30000)) {
    }
    QVERIFY(xvfb.canReadLine());
    // For example, the line "99\n" gives the name ":99".
    const std::string name = ":" + xvfb.readLine().trimmed().toStdString();
    QVERIFY(wagenuhr::XServerAnswers(name));
    xvfb.terminate();
    QVERIFY(xvfb.waitForFinished());
    // Once the server has finished, the same name must no longer answer.
    QVERIFY(!wagenuhr::XServerAnswers(name));
}

// No QApplication is made, because the display is chosen before Qt starts.
QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
