// The quick answer at login: only a clean register with nothing due lets the
// program end before its window is built; everything else goes the full way.
#include "login_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every case is judged against this month. In these cases, only a vehicle due in exactly December
// 2026 counts as due.
const wagenuhr::YearMonth kDecember2026{2026, 12};

// A missing register is created with these bytes: one header and one vehicle, both counted in the
// leading 2.
const QByteArray kDefaultFile =
    "2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n";

// rows goes into the row-count line as given and counts the header, while the column count is
// always 3. Passing more rows than lines gives a file that announces rows it lacks.
QByteArray Register(const QByteArray& dataLines, int rows)
{
    return QByteArray::number(rows) + "\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n" + dataLines;
}

// Returns an empty array when the path cannot be opened for reading.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class LoginCheckTest : public QObject {
    Q_OBJECT
private slots:
    // Only the four letters count as the autostart argument, in any mix of case. A slash, a
    // trailing blank, an extra digit or the umlaut byte make the argument something else.
    void autostartArgument_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<bool>("autostart");
        QTest::newRow("auto") << QByteArray("auto") << true;
        QTest::newRow("AUTO") << QByteArray("AUTO") << true;
        QTest::newRow("Auto") << QByteArray("Auto") << true;
        QTest::newRow("aUtO") << QByteArray("aUtO") << true;
        QTest::newRow("/auto") << QByteArray("/auto") << false;
        QTest::newRow("auto2") << QByteArray("auto2") << false;
        QTest::newRow("none") << QByteArray("") << false;
        QTest::newRow("auto with blank") << QByteArray("auto ") << false;
        QTest::newRow("umlaut") << QByteArray("\xC4UTO") << false;
    }
    void autostartArgument()
    {
        QFETCH(QByteArray, argument);
        QFETCH(bool, autostart);
        QCOMPARE(wagenuhr::IsAutostart(argument.toStdString()), autostart);
    }

    void nothingDue_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::addColumn<bool>("nothingDue");
        QTest::newRow("missing file, default has nothing due") << QByteArray() << true;
        // There are four rows: the header plus vehicles due in November 2026, December 2027 and
        // December 2025. None is due in the reference month.
        QTest::newRow("others months only")
            << Register("A,a,2026/11\r\nB,b,2027/12\r\nC,c,2025/12\r\n", 4) << true;
        // 2026/12 falls in the reference month.
        QTest::newRow("one due") << Register("A,a,2026/11\r\nB,b,2026/12\r\n", 3) << false;
        // A one-digit month makes the date unreadable, and that counts against ending early.
        QTest::newRow("due date unreadable") << Register("A,a,2026/1\r\n", 2) << false;
        QTest::newRow("unreadable after a due one") << Register("A,a,2026/12\r\nB,b,x\r\n", 3) << false;
        QTest::newRow("row count no integer") << QByteArray("zwei\r\n3\r\n") << false;
        // Five rows are announced, but only two are present.
        QTest::newRow("rows missing") << Register("A,a,2026/11\r\n", 5) << false;
        // This array is empty but not null, so a zero-byte file is written. QByteArray() in the
        // first case is null and means no file.
        QTest::newRow("empty file") << QByteArray("\0", 0) << false;
    }
    void nothingDue()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, nothingDue);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
        // isNull is used rather than isEmpty, so that the empty-file case still writes a file.
        const bool missing = content.isNull();
        if (!missing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(wagenuhr::NothingDueAtLogin(path.toStdString(), kDecember2026), nothingDue);
        // The register is only read; a missing one is created as the window
        // would create it.
        QCOMPARE(ReadAll(path), missing ? kDefaultFile : content);
    }

    void directoryInTheWayIsLeftToTheWindow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
        // A directory sits where the register file belongs. The check answers false, and
        // afterwards the listing, hidden entries included, shows nothing beside that directory.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Fahrzeuge.dat")));
        QCOMPARE(wagenuhr::NothingDueAtLogin(path.toStdString(), kDecember2026), false);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Fahrzeuge.dat")});
    }
};

QTEST_GUILESS_MAIN(LoginCheckTest)
#include "login_check_test.moc"
