// The built program, started as a process.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void autostartInAnEmptyDirectoryEndsAndLeavesTheDefaultFile();
};

void ProgramTest::autostartInAnEmptyDirectoryEndsAndLeavesTheDefaultFile()
{
    // The register lives next to the program, so the program is copied into
    // the empty directory; it is started from elsewhere.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(dir.isValid() && elsewhere.isValid());
    const QString program = dir.filePath(QStringLiteral("FRISTWART"));
    QVERIFY(QFile::copy(QStringLiteral(FRISTWART_PATH), program));

    QProcess process;
    process.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("auto")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QFile file(dir.filePath(QStringLiteral("Fahrzeuge.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                        "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"));
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("Fahrzeuge.dat"))));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
