// The info panel's check box "Bei jeder &Anmeldung auf fällige Fahrzeuge
// prüfen": it shows whether the autostart entry is on, read anew each time
// the panel opens, and writes or removes the entry when the user clicks it;
// nothing else ever writes one.
//
// The autostart folder is one of each test's own ($XDG_CONFIG_HOME). The test
// gives up root at its start: root passes every permission, and a folder
// without write permission must refuse as it does for a user.
#include "form_rig.h"


#include "platform/desktop_entry.h"
#include "platform/folders.h"
#include "platform/syserror.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using wagenuhr::TForm1;

namespace {

enum class Way { Click, Mnemonic, Space };

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

const QByteArray kOwnEntry("[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=/opt/W/FRISTWART auto\n"
                           "X-Wagenuhr-Entry=true\n");

}  // namespace

Q_DECLARE_METATYPE(Way)

class AutostartSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switchesTheEntryOnAndOff_data();
    void switchesTheEntryOnAndOff();
    void entryRemovedByTheUserStaysRemoved();
    void entryTurnedOffIsShownOff_data();
    void entryTurnedOffIsShownOff();
    void usersOwnEntryIsTurnedOffNotRemoved();
    void failureShowsTheBoxAndTheRealState_data();
    void failureShowsTheBoxAndTheRealState();

private:
    // The window, shown, with its info panel open.
    TForm1& OpenPanel(FormRig& rig);
    void Press(TForm1& form, Way way);
    QString Entry() const { return autostart_ + QStringLiteral("/de.wagenuhr.Wagenuhr.desktop"); }

    std::unique_ptr<QTemporaryDir> config_;
    QString autostart_;
};

void AutostartSwitchTest::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_->path()));
    autostart_ = config_->filePath(QStringLiteral("autostart"));
}

void AutostartSwitchTest::cleanup()
{
    SetMode(autostart_, 0755);
    qunsetenv("XDG_CONFIG_HOME");
    config_.reset();
}

TForm1& AutostartSwitchTest::OpenPanel(FormRig& rig)
{
    TForm1& form = rig.Create();
    rig.Show();
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    return form;
}

void AutostartSwitchTest::Press(TForm1& form, Way way)
{
    const bool before = form.Panels().CheckBox1->isChecked();
    switch (way) {
    case Way::Click: QTest::mouseClick(form.Panels().CheckBox1, Qt::LeftButton); break;
    case Way::Mnemonic: QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier); break;
    case Way::Space:
        form.Panels().CheckBox1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.Panels().CheckBox1, Qt::Key_Space);
        break;
    }
    // The mnemonic's click comes a moment later, as the box is animated.
    QTRY_COMPARE(form.Panels().CheckBox1->isChecked(), !before);
}

void AutostartSwitchTest::switchesTheEntryOnAndOff_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("click") << Way::Click;
    QTest::newRow("Alt+A") << Way::Mnemonic;
    QTest::newRow("Space") << Way::Space;
}

void AutostartSwitchTest::switchesTheEntryOnAndOff()
{
    QFETCH(Way, way);
    FormRig rig;
    TForm1& form = OpenPanel(rig);
    QVERIFY(form.Panels().Panel2->isVisible());
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    QVERIFY(!QFile::exists(autostart_));

    Press(form, way);
    QVERIFY(form.Panels().CheckBox1->isChecked());
    // The entry starts this very program with "auto".
    const QByteArray entry = ReadFile(Entry());
    const std::string program = wagenuhr::ExecutablePath();
    QVERIFY2(entry.contains("\nExec=" + wagenuhr::EscapedValue(wagenuhr::ExecArgument(program)) + " auto\n"),
             entry.constData());
    QVERIFY(entry.contains("\nX-Wagenuhr-Entry=true\n"));
    QCOMPARE(QDir(autostart_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("de.wagenuhr.Wagenuhr.desktop")});
    // The panel stays open, and Alt+A did not reach "&Anlegen" beneath it.
    QVERIFY(form.Panels().Panel2->isVisible());
    QVERIFY(!form.Panels().Panel1->isVisible());

    Press(form, way);
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    QVERIFY(!QFile::exists(Entry()));
    QVERIFY(form.Panels().Panel2->isVisible());
    QCOMPARE(rig.boxes.Seen().size(), 0);

    // Once the panel is closed, Alt+A is "&Anlegen" again.
    QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(form.Panels().Panel1->isVisible());
    QVERIFY(!QFile::exists(Entry()));
}

// The user removes the entry (in the desktop's start-up settings, say): the
// open panel shows it when opened next, and no start puts it back.
void AutostartSwitchTest::entryRemovedByTheUserStaysRemoved()
{
    {
        FormRig rig;
        TForm1& form = OpenPanel(rig);
        Press(form, Way::Click);
        QVERIFY(QFile::exists(Entry()));
        QTest::mouseClick(form.Panels().Label10, Qt::LeftButton);
        QVERIFY(QFile::remove(Entry()));
        QTest::mouseClick(form.Image1, Qt::LeftButton);
        QVERIFY(!form.Panels().CheckBox1->isChecked());
        QVERIFY(!QFile::exists(Entry()));
    }
    // Restarts, in normal mode and at login, and the panel opened again.
    for (const char* argument : {"", "auto"}) {
        FormRig rig;
        rig.Create({2013, 1}, argument);
        rig.Show();
        QVERIFY(!QFile::exists(Entry()));
    }
    FormRig rig;
    TForm1& form = OpenPanel(rig);
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
    QCOMPARE(QDir(autostart_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void AutostartSwitchTest::entryTurnedOffIsShownOff_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("Hidden=true") << kOwnEntry + "Hidden=true\n";
    QTest::newRow("X-GNOME-Autostart-enabled=false") << kOwnEntry + "X-GNOME-Autostart-enabled=false\n";
}

// An entry turned off is shown off; switched on, the program writes its
// entry anew.
void AutostartSwitchTest::entryTurnedOffIsShownOff()
{
    QFETCH(QByteArray, entry);
    QVERIFY(QDir().mkpath(autostart_));
    WriteFile(Entry(), kOwnEntry);
    FormRig rig;
    TForm1& form = OpenPanel(rig);
    QVERIFY(form.Panels().CheckBox1->isChecked());
    // Turned off by the desktop while the window is open.
    QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
    WriteFile(Entry(), entry);
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    QCOMPARE(ReadFile(Entry()), entry);

    Press(form, Way::Click);
    QVERIFY(form.Panels().CheckBox1->isChecked());
    const QByteArray written = ReadFile(Entry());
    QVERIFY(!written.contains("Hidden") && written.contains("X-GNOME-Autostart-enabled=true"));
    QCOMPARE(rig.boxes.Seen().size(), 0);
}

void AutostartSwitchTest::usersOwnEntryIsTurnedOffNotRemoved()
{
    QVERIFY(QDir().mkpath(autostart_));
    const QByteArray users("[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=FRISTWART\nIcon=meins\n");
    WriteFile(Entry(), users);
    FormRig rig;
    TForm1& form = OpenPanel(rig);
    QVERIFY(form.Panels().CheckBox1->isChecked());
    Press(form, Way::Click);
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    QCOMPARE(ReadFile(Entry()),
             QByteArray("[Desktop Entry]\nHidden=true\nType=Application\nName=Wagenuhr\nExec=FRISTWART\nIcon=meins\n"));
    QCOMPARE(rig.boxes.Seen().size(), 0);
}

void AutostartSwitchTest::failureShowsTheBoxAndTheRealState_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("failure");
    QTest::newRow("switched on") << false << QStringLiteral("kann nicht erstellt werden.");
    QTest::newRow("switched off") << true << QStringLiteral("kann nicht gelöscht werden.");
}

// In an autostart folder without write permission the switch fails: the
// error box names the entry and the system's reason, and the check box
// shows what the folder holds.
void AutostartSwitchTest::failureShowsTheBoxAndTheRealState()
{
    QFETCH(bool, on);
    QFETCH(QString, failure);
    QVERIFY(geteuid() != 0);
    QVERIFY(QDir().mkpath(autostart_));
    if (on)
        WriteFile(Entry(), kOwnEntry);
    QVERIFY(SetMode(autostart_, 0555));
    FormRig rig;
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    TForm1& form = OpenPanel(rig);
    QCOMPARE(form.Panels().CheckBox1->isChecked(), on);
    QTest::mouseClick(form.Panels().CheckBox1, Qt::LeftButton);
    QTRY_COMPARE(rig.boxes.Seen().size(), 1);
    const SeenBox& box = rig.boxes.Seen().front();
    QCOMPARE(box.text, QStringLiteral("Datei \"%1\" %2 %3.")
                           .arg(Entry(), failure,
                                QString::fromStdString(wagenuhr::SysErrorMessage(EACCES))));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(form.Panels().CheckBox1->isChecked(), on);
    QVERIFY(form.Panels().Panel2->isVisible());
    QCOMPARE(QFile::exists(Entry()), on);
    QCOMPARE(rig.boxes.Unexpected(), 0);
}

int main(int argc, char* argv[])
{
    if (geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
            std::perror("giving up root");
            return 1;
        }
        // Giving up root makes the process undumpable, which shuts it out of
        // its own /proc entries: /proc/self/exe names the program.
        prctl(PR_SET_DUMPABLE, 1);
    }
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    AutostartSwitchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "autostart_switch_test.moc"
