// The info panel's check boxes "Bei jeder &Anmeldung auf fällige Fahrzeuge
// prüfen" and "Täglich mit einer &Benachrichtigung erinnern": each shows
// whether the autostart entry, or the daily reminder's timer, is on, read
// anew each time the panel opens, and switches it whenever the user toggles
// the box, in any of the ways there are; nothing else ever switches them.
//
// The configuration folder is one of each test's own ($XDG_CONFIG_HOME), and
// so is the runtime folder, without a session bus, so that systemctl finds
// no service manager to tell. The test gives up root at its start: root
// passes every permission, and a folder without write permission must
// refuse as it does for a user.
#include "form_rig.h"

#include "app/focus_button.h"

#include "desktop/copy_name.h"
#include "desktop/desktop_entry.h"
#include "platform/folders.h"
#include "platform/syserror.h"

#include "../support/qt_files.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
using wagenuhr::test::ReadFile;
using wagenuhr::test::WriteFile;

namespace {

enum class Way { Click, Mnemonic, Space, AccessibleToggle, AccessiblePress };

// Which of the two check boxes.
enum class Switch { Autostart, Reminder };

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// This program's Exec, as its entry has it.
QByteArray OwnExec()
{
    return QByteArray::fromStdString(
        wagenuhr::EscapedValue(wagenuhr::ExecArgument(wagenuhr::ExecutablePath())) + " auto");
}

// An entry the program wrote that starts this program.
QByteArray OwnEntry()
{
    return "[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=" + OwnExec() + "\nX-Wagenuhr-Entry=true\n";
}

// The names of this copy's files carry the hash of its path.
QString Tag()
{
    return u'-' + QString::fromStdString(wagenuhr::PathHash(wagenuhr::ExecutablePath()));
}

}  // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Switch)

class AutostartSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switchesTheEntryOnAndOff_data();
    void switchesTheEntryOnAndOff();
    void switchesTheReminderOnAndOff_data();
    void switchesTheReminderOnAndOff();
    void reminderSwitchedElsewhereIsShown();
    void altBIsTheBoxsOverTheEntryPanel();
    void entryRemovedByTheUserStaysRemoved();
    void entryTurnedOffIsShownOff_data();
    void entryTurnedOffIsShownOff();
    void usersOwnEntryIsTurnedOffNotRemoved();
    void earlierEntryIsThisCopysWhereItStartsIt();
    void failureShowsTheBoxAndTheRealState_data();
    void failureShowsTheBoxAndTheRealState();

private:
    // The window, shown, with its info panel open.
    TForm1& OpenPanel(FormRig& rig);
    void Press(TForm1& form, Way way, Switch which = Switch::Autostart);
    QString Entry() const { return autostart_ + QStringLiteral("/de.wagenuhr.Wagenuhr") + Tag() + QStringLiteral(".desktop"); }
    QString Link() const
    {
        return units_ + QStringLiteral("/timers.target.wants/de.wagenuhr.Wagenuhr-erinnern") + Tag() +
               QStringLiteral(".timer");
    }
    QString Unit(const char* suffix) const
    {
        return units_ + QStringLiteral("/de.wagenuhr.Wagenuhr-erinnern") + Tag() + u'.' + QLatin1String(suffix);
    }

    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QString autostart_;
    QString units_;
};

void AutostartSwitchTest::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_->path()));
    autostart_ = config_->filePath(QStringLiteral("autostart"));
    units_ = config_->filePath(QStringLiteral("systemd/user"));
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void AutostartSwitchTest::cleanup()
{
    for (const QString& folder : {autostart_, units_, units_ + QStringLiteral("/timers.target.wants")})
        SetMode(folder, 0755);
    qunsetenv("XDG_CONFIG_HOME");
    config_.reset();
    runtime_.reset();
}

TForm1& AutostartSwitchTest::OpenPanel(FormRig& rig)
{
    TForm1& form = rig.Create();
    rig.Show();
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    return form;
}

void AutostartSwitchTest::Press(TForm1& form, Way way, Switch which)
{
    QCheckBox* box = which == Switch::Autostart ? form.Panels().CheckBox1 : form.Panels().CheckBox2;
    const bool before = box->isChecked();
    // What a screen reader asks for through the box's accessible interface.
    // Qt offers a check box's toggle action by name; a press asked for all
    // the same clicks the box.
    auto act = [box](const QString& action) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible && accessible->actionInterface());
        if (action == QAccessibleActionInterface::toggleAction())
            QVERIFY(accessible->actionInterface()->actionNames().contains(action));
        accessible->actionInterface()->doAction(action);
    };
    switch (way) {
    case Way::Click: QTest::mouseClick(box, Qt::LeftButton); break;
    case Way::Mnemonic:
        QTest::keyClick(&form, which == Switch::Autostart ? Qt::Key_A : Qt::Key_B, Qt::AltModifier);
        break;
    case Way::Space:
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Space);
        break;
    case Way::AccessibleToggle: act(QAccessibleActionInterface::toggleAction()); break;
    case Way::AccessiblePress: act(QAccessibleActionInterface::pressAction()); break;
    }
    // The mnemonic's click comes a moment later, as the box is animated.
    QTRY_COMPARE(box->isChecked(), !before);
}

void AutostartSwitchTest::switchesTheEntryOnAndOff_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("click") << Way::Click;
    QTest::newRow("Alt+A") << Way::Mnemonic;
    QTest::newRow("Space") << Way::Space;
    QTest::newRow("screen reader's toggle") << Way::AccessibleToggle;
    QTest::newRow("screen reader's press") << Way::AccessiblePress;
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
    QCOMPARE(QFileInfo(Entry()).fileName(),
             QStringLiteral("de.wagenuhr.Wagenuhr-%1.desktop")
                 .arg(QString::fromStdString(wagenuhr::PathHash(wagenuhr::ExecutablePath()))));
    QVERIFY(entry.contains("\nX-Wagenuhr-Entry=true\n"));
    QCOMPARE(QDir(autostart_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(Entry()).fileName()});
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

void AutostartSwitchTest::switchesTheReminderOnAndOff_data()
{
    switchesTheEntryOnAndOff_data();
}

// This copy writes its own units, which run it by its path, and links its
// timer; switched off, all of it goes. No service manager runs: that is no
// error.
void AutostartSwitchTest::switchesTheReminderOnAndOff()
{
    QFETCH(Way, way);
    FormRig rig;
    TForm1& form = OpenPanel(rig);
    QVERIFY(!form.Panels().CheckBox2->isChecked());
    QVERIFY(!QFile::exists(config_->filePath(QStringLiteral("systemd"))));

    Press(form, way, Switch::Reminder);
    QVERIFY(form.Panels().CheckBox2->isChecked());
    QCOMPARE(QFile::symLinkTarget(Link()), Unit("timer"));
    const QByteArray service = ReadFile(Unit("service"));
    QVERIFY2(service.contains("\nExecStart=" + QFile::encodeName(QString::fromStdString(wagenuhr::ExecutablePath())) +
                              " erinnern\n"),
             service.constData());
    QVERIFY(ReadFile(Unit("timer")).contains("\nOnCalendar=*-*-* 09:00\n"));
    // The other box and the panel stay as they were; Alt+B did not reach
    // "A&bbrechen" beneath.
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    QVERIFY(!QFile::exists(autostart_));
    QVERIFY(form.Panels().Panel2->isVisible());
    QVERIFY(!form.Panels().Panel1->isVisible());

    Press(form, way, Switch::Reminder);
    QVERIFY(!form.Panels().CheckBox2->isChecked());
    QVERIFY(!QFileInfo(Link()).isSymLink() && !QFileInfo::exists(Link()));
    QCOMPARE(QDir(units_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("timers.target.wants")});
    QCOMPARE(rig.boxes.Seen().size(), 0);
}

// `systemctl --user enable` or `disable` meanwhile: the box shows it when
// the panel opens next, and opening it writes nothing.
void AutostartSwitchTest::reminderSwitchedElsewhereIsShown()
{
    FormRig rig;
    TForm1& form = OpenPanel(rig);
    QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
    QVERIFY(QDir().mkpath(units_ + QStringLiteral("/timers.target.wants")));
    QVERIFY(QFile::link(Unit("timer"), Link()));
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QVERIFY(form.Panels().CheckBox2->isChecked());
    QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
    QVERIFY(QFile::remove(Link()));
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QVERIFY(!form.Panels().CheckBox2->isChecked());
    QCOMPARE(QDir(units_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("timers.target.wants")});
    QCOMPARE(rig.boxes.Seen().size(), 0);
}

// The info panel opened over the entry panel: Alt+B is the box's while the
// info panel is shown, and "A&bbrechen"'s again once it is closed.
void AutostartSwitchTest::altBIsTheBoxsOverTheEntryPanel()
{
    FormRig rig;
    TForm1& form = rig.Create();
    rig.Show();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QVERIFY(form.Panels().Panel1->isVisible());
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QVERIFY(form.Panels().Panel2->isVisible());
    Press(form, Way::Mnemonic, Switch::Reminder);
    QVERIFY(QFileInfo(Link()).isSymLink());
    QVERIFY(form.Panels().Panel1->isVisible());

    QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(!form.Panels().Panel1->isVisible());
    QVERIFY(form.Panels().CheckBox2->isChecked());
    QVERIFY(QFileInfo(Link()).isSymLink());
    QCOMPARE(rig.boxes.Seen().size(), 0);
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
    QTest::newRow("Hidden=true") << OwnEntry() + "Hidden=true\n";
    QTest::newRow("X-GNOME-Autostart-enabled=false") << OwnEntry() + "X-GNOME-Autostart-enabled=false\n";
}

// An entry turned off is shown off; switched on, the program writes its
// entry anew.
void AutostartSwitchTest::entryTurnedOffIsShownOff()
{
    QFETCH(QByteArray, entry);
    QVERIFY(QDir().mkpath(autostart_));
    WriteFile(Entry(), OwnEntry());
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

// An earlier version named a copy's entry by the id alone: where it starts
// this program, the box shows it on, and switched on the copy's own entry
// takes its place; one that starts another copy stays as it is.
void AutostartSwitchTest::earlierEntryIsThisCopysWhereItStartsIt()
{
    QVERIFY(QDir().mkpath(autostart_));
    const QString earlier = autostart_ + QStringLiteral("/de.wagenuhr.Wagenuhr.desktop");
    WriteFile(earlier, OwnEntry());
    FormRig rig;
    TForm1& form = OpenPanel(rig);
    QVERIFY(form.Panels().CheckBox1->isChecked());
    Press(form, Way::Click);
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    QVERIFY(!QFile::exists(earlier));

    const QByteArray others("[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=/opt/W/FRISTWART auto\n"
                            "X-Wagenuhr-Entry=true\n");
    WriteFile(earlier, others);
    QTest::mouseClick(form.Panels().Label7, Qt::LeftButton);
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    QVERIFY(!form.Panels().CheckBox1->isChecked());
    Press(form, Way::Click);
    QVERIFY(form.Panels().CheckBox1->isChecked());
    QCOMPARE(ReadFile(earlier), others);
    QVERIFY(ReadFile(Entry()).contains("\nExec=" + OwnExec() + "\n"));
    QCOMPARE(rig.boxes.Seen().size(), 0);
}

void AutostartSwitchTest::failureShowsTheBoxAndTheRealState_data()
{
    QTest::addColumn<Switch>("which");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("failure");
    QTest::newRow("autostart switched on") << Switch::Autostart << false << QStringLiteral("kann nicht erstellt werden.");
    QTest::newRow("autostart switched off") << Switch::Autostart << true << QStringLiteral("kann nicht gelöscht werden.");
    QTest::newRow("reminder switched on") << Switch::Reminder << false << QStringLiteral("kann nicht erstellt werden.");
    QTest::newRow("reminder switched off") << Switch::Reminder << true << QStringLiteral("kann nicht gelöscht werden.");
}

// In a folder without write permission the switch fails: the error box
// names the file and the system's reason, and the check box shows what the
// folder holds.
void AutostartSwitchTest::failureShowsTheBoxAndTheRealState()
{
    QFETCH(Switch, which);
    QFETCH(bool, on);
    QFETCH(QString, failure);
    QVERIFY(geteuid() != 0);
    QString folder;
    QString file;
    if (which == Switch::Autostart) {
        QVERIFY(QDir().mkpath(autostart_));
        if (on)
            WriteFile(Entry(), OwnEntry());
        folder = autostart_;
        file = Entry();
    } else {
        folder = units_ + QStringLiteral("/timers.target.wants");
        QVERIFY(QDir().mkpath(folder));
        if (on)
            QVERIFY(QFile::link(Unit("timer"), Link()));
        else
            folder = units_;
        file = on ? Link() : Unit("service");
    }
    QVERIFY(SetMode(folder, 0555));
    FormRig rig;
    rig.boxes.Then(BoxAnswerer::Click(QStringLiteral("OK")));
    TForm1& form = OpenPanel(rig);
    QCheckBox* box = which == Switch::Autostart ? form.Panels().CheckBox1 : form.Panels().CheckBox2;
    QCOMPARE(box->isChecked(), on);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_COMPARE(rig.boxes.Seen().size(), 1);
    const SeenBox& seen = rig.boxes.Seen().front();
    QCOMPARE(seen.text, QStringLiteral("Datei \"%1\" %2 %3.")
                            .arg(file, failure, QString::fromStdString(wagenuhr::SysErrorMessage(EACCES))));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(box->isChecked(), on);
    QVERIFY(form.Panels().Panel2->isVisible());
    QCOMPARE(QFileInfo(file).isSymLink() || QFileInfo::exists(file), on);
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
