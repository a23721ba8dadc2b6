// Two copies of the program on one folder, each in a process of its own: a
// save never overwrites the other copy's save without asking.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Default("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n");
const QString Question = QStringLiteral("Fahrzeuge.dat wurde seit dem Laden geändert. Trotzdem überschreiben?");

// One running copy, commanded line by line.
class Copy {
public:
    explicit Copy(const QString& dir)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(COPY_PROBE_PATH), {dir});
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

}  // namespace

class TwoCopiesTest : public QObject {
    Q_OBJECT
private slots:
    void eachCopyAsksBeforeOverwritingTheOthersSave();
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

QTEST_GUILESS_MAIN(TwoCopiesTest)
#include "two_copies_test.moc"
