// Two copies of the program, each in a process of its own: on one folder, a
// save never overwrites the other copy's save without asking; in two
// folders of one user, each has the switches of its own in the info panel.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Default("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n");
const QString Question = QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?");

// One running copy, commanded line by line.
class Copy {
public:
    // The program `program` on the register in `dir`, with the further
    // variables `variables`.
    explicit Copy(const QString& dir, const QString& program = QStringLiteral(COPY_PROBE_PATH),
                  const QProcessEnvironment& variables = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(variables);
        for (const QString& name : variables.keys())
            if (variables.value(name).isEmpty())
                environment.remove(name);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, {dir});
    }
    ~Copy()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // The next line the copy prints, without its line break.
    QString ReadLine()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(30000))
                return QStringLiteral("<no answer>");
        }
        return QString::fromUtf8(process_.readLine()).chopped(1);
    }

    // Sends one command and returns the copy's report of it.
    QString Do(const QByteArray& command)
    {
        process_.write(command + "\n");
        return ReadLine();
    }

    // Ends the copy as the user would, by closing it; its exit status.
    int Close()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

private:
    QProcess process_;
};

QString Report(const QString& boxes, bool panelOpen)
{
    return QStringLiteral("boxes=%1;panel=%2").arg(boxes).arg(panelOpen ? 1 : 0);
}

// What the info panel's two check boxes show, no box brought up.
QString Switches(bool login, bool daily)
{
    return QStringLiteral("boxes=;login=%1;daily=%2").arg(login ? 1 : 0).arg(daily ? 1 : 0);
}

// Every file under `folder` with its bytes, and every link with its target.
QStringList Files(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString line = info.filePath() + QStringLiteral(": ");
        if (info.isSymLink()) {
            line += QStringLiteral("-> ") + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile file(info.filePath());
            line += file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unread>");
        }
        files << line;
    }
    files.sort();
    return files;
}

}  // namespace

class TwoCopiesTest : public QObject {
    Q_OBJECT
private slots:
    void eachCopyAsksBeforeOverwritingTheOthersSave();
    void copiesInTwoFoldersHaveSwitchesEach();
};

void TwoCopiesTest::eachCopyAsksBeforeOverwritingTheOthersSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    auto contents = [&] {
        QFile file(data);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    };

    Copy first(dir.path());
    QCOMPARE(first.ReadLine(), QStringLiteral("ready"));
    Copy second(dir.path());
    QCOMPARE(second.ReadLine(), QStringLiteral("ready"));
    QCOMPARE(contents(), Default);

    // The second copy saves first: nothing changed since it read the file.
    QCOMPARE(second.Do("add B-1 nein"), Report({}, false));
    const QByteArray secondsSave = "3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                   "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\nB-1,Wagen,2016/07\r\n";
    QCOMPARE(contents(), secondsSave);

    // The first copy's save would drop B-1: it asks, and "Nein" writes nothing.
    QCOMPARE(first.Do("add A-1 nein"), Report(Question, true));
    QCOMPARE(contents(), secondsSave);
    // "Ja" overwrites; the next save of the same copy asks nothing.
    QCOMPARE(first.Do("save ja"), Report(Question, false));
    const QByteArray firstsSave = "3\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                  "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\nA-1,Wagen,2016/07\r\n";
    QCOMPARE(contents(), firstsSave);
    QCOMPARE(first.Do("add A-2 nein"), Report({}, false));
    const QByteArray firstsSecondSave = "4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                        "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\nA-1,Wagen,2016/07\r\n"
                                        "A-2,Wagen,2016/07\r\n";
    QCOMPARE(contents(), firstsSecondSave);

    // Now the second copy is behind: its deletion asks too.
    QCOMPARE(second.Do("delete nein"),
             Report(QStringLiteral("Wollen Sie den Eintrag wirklich löschen?|") + Question, false));
    QCOMPARE(contents(), firstsSecondSave);

    QCOMPARE(first.Close(), 0);
    QCOMPARE(second.Close(), 0);
}

// Two copies of the program in two folders, one user: the second shows its
// own switches, not the first's; switched on, it leaves the first's
// autostart entry and reminder as they were, and both show on; switched off
// again, the first's are still there.
void TwoCopiesTest::copiesInTwoFoldersHaveSwitchesEach()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("runtime"))));
    // The user's folders are the test's own, and no service manager is
    // found to tell.
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    variables.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString());
    QStringList programs;
    for (const char* name : {"erste", "zweite"}) {
        const QString folder = dir.filePath(QString::fromLatin1(name));
        QVERIFY(QDir().mkpath(folder));
        programs << folder + QStringLiteral("/FRISTWART");
        QVERIFY(QFile::copy(QStringLiteral(COPY_PROBE_PATH), programs.back()));
    }

    Copy first{QFileInfo(programs[0]).path(), programs[0], variables};
    QCOMPARE(first.ReadLine(), QStringLiteral("ready"));
    QCOMPARE(first.Do("login"), Switches(true, false));
    QCOMPARE(first.Do("daily"), Switches(true, true));
    const QStringList firsts = Files(config);
    QVERIFY2(firsts.join(u'\n').contains(programs[0]), qPrintable(firsts.join(u'\n')));

    Copy second{QFileInfo(programs[1]).path(), programs[1], variables};
    QCOMPARE(second.ReadLine(), QStringLiteral("ready"));
    QCOMPARE(second.Do("switches"), Switches(false, false));
    QCOMPARE(second.Do("login"), Switches(true, false));
    QCOMPARE(second.Do("daily"), Switches(true, true));
    const QStringList both = Files(config);
    for (const QString& file : firsts)
        QVERIFY2(both.contains(file), qPrintable(file));
    QVERIFY(both.size() > firsts.size());
    QCOMPARE(first.Do("switches"), Switches(true, true));

    QCOMPARE(second.Do("login"), Switches(false, true));
    QCOMPARE(second.Do("daily"), Switches(false, false));
    QCOMPARE(first.Do("switches"), Switches(true, true));
    QCOMPARE(Files(config), firsts);
    QCOMPARE(first.Close(), 0);
    QCOMPARE(second.Close(), 0);
}

QTEST_GUILESS_MAIN(TwoCopiesTest)
#include "two_copies_test.moc"
