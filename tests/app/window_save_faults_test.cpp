// A save from the window that cannot finish: the error box names the file
// and the system's reason, the entry panel stays open, and the register on
// disk is the one from before, with no half-written file left beside it.
//
// Each case runs the window in a probe process (save_fault_probe) that
// first puts the restriction on itself: another user's rights or a file
// size limit must not touch this process.
#include "form_rig.h"

#include "platform/syserror.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The probe's user when the test runs as root: nobody.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

enum class Setup {
    Writable,             // nothing in the way: the probe's own flow saves
    ReadOnly,             // folder and file without write permission for the probe's user
    OtherUsersFolder,     // folder and file of root, the probe runs as another user
    SizeLimit,            // the file size limit is below the new file's size
    DirectoryAfterStart,  // the file is replaced by a directory while the window is open
    DirectoryFromStart,   // the name is a directory already when the window starts
};

bool RunningAsRoot()
{
    return geteuid() == 0;
}

QString OtherUser()
{
    return QStringLiteral("user:%1:%2").arg(kOtherUser).arg(kOtherGroup);
}

QStringList Listing(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The file's bytes, or what stands at the path instead.
QByteArray Contents(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return "<directory with " + QByteArray::number(Listing(path).size()) + " entries>";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<no file>";
    return file.readAll();
}

bool SetOwner(const QString& path, uid_t uid, gid_t gid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The message the error box shows for a file that cannot be created.
QString CreateErrorText(const QString& path, int errnum)
{
    const QString reason = QString::fromStdString(wagenuhr::SysErrorMessage(errnum));
    return QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(path, reason);
}

}  // namespace

Q_DECLARE_METATYPE(Setup)

class WindowSaveFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void failedSaveKeepsTheRegister_data();
    void failedSaveKeepsTheRegister();
};

void WindowSaveFaultsTest::failedSaveKeepsTheRegister_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("errnum");  // 0: the save goes through
    QTest::addColumn<QStringList>("startBoxes");

    QTest::newRow("nothing in the way") << Setup::Writable << 0 << QStringList{};
    QTest::newRow("folder and file read-only") << Setup::ReadOnly << EACCES << QStringList{};
    QTest::newRow("folder and file of another user") << Setup::OtherUsersFolder << EACCES << QStringList{};
    QTest::newRow("file size limit") << Setup::SizeLimit << EFBIG << QStringList{};
    QTest::newRow("file replaced by a directory") << Setup::DirectoryAfterStart << EISDIR << QStringList{};
    // Start-up cannot create the file either, and the reminder then finds
    // the empty due date of the design-time table.
    QTest::newRow("name taken by a directory from the start")
        << Setup::DirectoryFromStart << EISDIR
        << QStringList{QStringLiteral("<create error>"), QStringLiteral("'' ist kein gültiger Integerwert.")};
}

void WindowSaveFaultsTest::failedSaveKeepsTheRegister()
{
    QFETCH(Setup, setup);
    QFETCH(int, errnum);
    QFETCH(QStringList, startBoxes);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path();
    const QString dataPath = dir + QStringLiteral("/Fahrzeuge.dat");
    // The folder is given back to this process, whatever the case did to it,
    // so that it can be removed.
    struct GiveBack {
        QString dir;
        ~GiveBack()
        {
            if (RunningAsRoot())
                SetOwner(dir, 0, 0);
            SetMode(dir, 0700);
        }
    } giveBack{dir};

    if (setup == Setup::DirectoryFromStart) {
        QVERIFY(QDir().mkdir(dataPath));
    } else {
        QFile file(dataPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(DefaultDataFile), DefaultDataFile.size());
    }

    QString restriction = QStringLiteral("none");
    QStringList options;
    switch (setup) {
    case Setup::Writable:
    case Setup::DirectoryFromStart:
        break;
    case Setup::ReadOnly:
        // Root writes anywhere; the probe then runs as a user of its own,
        // who owns the folder and the file but may not write them.
        if (RunningAsRoot()) {
            QVERIFY(SetOwner(dir, kOtherUser, kOtherGroup));
            QVERIFY(SetOwner(dataPath, kOtherUser, kOtherGroup));
            restriction = OtherUser();
        }
        QVERIFY(SetMode(dataPath, 0444));
        QVERIFY(SetMode(dir, 0555));
        break;
    case Setup::OtherUsersFolder:
        if (!RunningAsRoot())
            QSKIP("Only root can hand the probe another user's identity");
        QVERIFY(SetMode(dataPath, 0644));
        QVERIFY(SetMode(dir, 0755));
        restriction = OtherUser();
        break;
    case Setup::SizeLimit:
        // The old register fits under the limit; the new one, a row longer,
        // does not.
        restriction = QStringLiteral("fsize:%1").arg(DefaultDataFile.size());
        break;
    case Setup::DirectoryAfterStart:
        options << QStringLiteral("--replace-by-directory");
        break;
    }

    const QByteArray before = Contents(dataPath);
    const QStringList listingBefore = Listing(dir);

    // Qt wants a runtime folder of the probe's own user.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    if (restriction.startsWith(QStringLiteral("user:")))
        QVERIFY(SetOwner(runtime.path(), kOtherUser, kOtherGroup));

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(SAVE_FAULT_PROBE_PATH), QStringList{dir, restriction} + options);
    QVERIFY(probe.waitForFinished(60000));
    const QByteArray err = probe.readAllStandardError();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2(probe.exitCode() == 0, err.constData());

    QJsonParseError parseError{};
    const QJsonObject report = QJsonDocument::fromJson(probe.readAllStandardOutput(), &parseError).object();
    QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(parseError.errorString()));
    const uid_t expectedUid = restriction.startsWith(QStringLiteral("user:")) ? kOtherUser : getuid();
    QCOMPARE(report.value(QStringLiteral("uid")).toInteger(), qint64{expectedUid});
    QCOMPARE(report.value(QStringLiteral("unanswered")).toInt(), 0);
    // Whether or not the save went through, the table holds the new vehicle.
    QCOMPARE(report.value(QStringLiteral("lastRow")).toString(), QStringLiteral("B-XY 9|Kombi|2015/07"));

    QStringList texts;
    for (const QJsonValue box : report.value(QStringLiteral("boxes")).toArray())
        texts << box.toObject().value(QStringLiteral("text")).toString();

    if (errnum == 0) {
        QCOMPARE(texts, QStringList{});
        QVERIFY(!report.value(QStringLiteral("entryPanelOpen")).toBool());
        QCOMPARE(Contents(dataPath), QByteArray("3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                                "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
                                                "\"B-XY 9\",Kombi,2015/07\r\n"));
        QCOMPARE(Listing(dir), listingBefore);
        return;
    }

    // The system's texts for these errors end in a letter, so the error box
    // appends its full stop. A directory in the register's place is no file
    // that a save replaces, and its text has its stop already.
    const QString createError = CreateErrorText(dataPath, errnum);
    QVERIFY2(createError.back().isLetter(), qPrintable(createError));
    const QString expectedText =
        errnum == EISDIR ? QStringLiteral("„%1“ ist keine gewöhnliche Datei und bleibt unverändert.").arg(dataPath)
                         : createError + u'.';
    QStringList expected;
    for (const QString& text : startBoxes)
        expected << (text == QStringLiteral("<create error>") ? expectedText : text);
    // A register that turned into a directory is no longer the file the
    // window read: the save asks before it tries.
    if (setup == Setup::DirectoryAfterStart)
        expected << QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?");
    expected << expectedText;
    QCOMPARE(texts, expected);
    const QJsonObject saveBox = report.value(QStringLiteral("boxes")).toArray().last().toObject();
    QCOMPARE(saveBox.value(QStringLiteral("title")).toString(), QStringLiteral("Wagenuhr"));
    QCOMPARE(saveBox.value(QStringLiteral("icon")).toInt(), static_cast<int>(QMessageBox::Critical));
    QVERIFY(report.value(QStringLiteral("entryPanelOpen")).toBool());

    // The probe itself put the directory there after start-up.
    QCOMPARE(Contents(dataPath),
             setup == Setup::DirectoryAfterStart ? QByteArray("<directory with 0 entries>") : before);
    QCOMPARE(Listing(dir), listingBefore);
}

QTEST_GUILESS_MAIN(WindowSaveFaultsTest)
#include "window_save_faults_test.moc"
