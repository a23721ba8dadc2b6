// The built program, started as a process.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray DefaultRegister("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                                 "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n");

// A register with `due` vehicles due this month, `overdue` due last year,
// and one due next year.
QByteArray RegisterWithDue(int due, int overdue = 0)
{
    const QDate today = QDate::currentDate();
    auto month = [&](int yearsOn) {
        return QString::asprintf("%04d/%02d", today.year() + yearsOn, today.month()).toLatin1();
    };
    QByteArray rows = "N-1,Bus," + month(1) + "\r\n";
    for (int i = 0; i < due; ++i)
        rows += "F-" + QByteArray::number(i) + ",Kombi," + month(0) + "\r\n";
    for (int i = 0; i < overdue; ++i)
        rows += "U-" + QByteArray::number(i) + ",Moped," + month(-1) + "\r\n";
    return QByteArray::number(due + overdue + 2) + "\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n" + rows;
}

// A register with an SP column: `dueSp` vehicles whose SP is due this
// month, every other deadline next year or blank.
QByteArray RegisterWithSpDue(int dueSp)
{
    const QDate today = QDate::currentDate();
    const QByteArray now = QString::asprintf("%04d/%02d", today.year(), today.month()).toLatin1();
    const QByteArray later = QString::asprintf("%04d/%02d", today.year() + 1, today.month()).toLatin1();
    QByteArray rows = "N-1,Bus," + later + ",\" \"\r\n";
    for (int i = 0; i < dueSp; ++i)
        rows += "L-" + QByteArray::number(i) + ",Lkw," + later + "," + now + "\r\n";
    return QByteArray::number(dueSp + 2) + "\r\n4\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\"\r\n" + rows;
}

// What the program is given to show its window on.
enum class Display {
    Offscreen,    // Qt's offscreen platform
    None,         // no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM
    Unreachable,  // a DISPLAY that names no X server
    WaylandGone,  // a WAYLAND_DISPLAY that names no compositor, no DISPLAY
};

}  // namespace

Q_DECLARE_METATYPE(Display)

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void endsWithoutItsWindow_data();
    void endsWithoutItsWindow();
};

void ProgramTest::endsWithoutItsWindow_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("data");  // empty: no register yet
    QTest::addColumn<Display>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");         // on standard error; "" for none
    QTest::addColumn<QByteArray>("dataAfter");  // empty: still no register

    const QString noDisplay = QStringLiteral("kein Bildschirm: DISPLAY ist nicht gesetzt");
    const QString unreachable = QStringLiteral("der Bildschirm \"kein-Bildschirm\" ist nicht erreichbar");
    const QString cannot = QStringLiteral("; es kann aber kein Fenster gezeigt werden (%1).");
    const QByteArray notANumber("zwei\r\n3\r\n");

    // With nothing due or overdue the login needs no display at all.
    QTest::newRow("auto, nothing due, offscreen")
        << "auto" << RegisterWithDue(0) << Display::Offscreen << 0 << "" << RegisterWithDue(0);
    QTest::newRow("auto, nothing due, no display")
        << "auto" << RegisterWithDue(0) << Display::None << 0 << "" << RegisterWithDue(0);
    QTest::newRow("AUTO, nothing due, X server unreachable")
        << "AUTO" << RegisterWithDue(0) << Display::Unreachable << 0 << "" << RegisterWithDue(0);
    // What the window would ask or show is said in a line instead. The
    // first start writes the default register, whose example vehicle is
    // long overdue.
    QTest::newRow("auto, first start, no display")
        << "auto" << QByteArray() << Display::None << 1
        << "Wagenuhr: 1 Fahrzeug ist überfällig" + cannot.arg(noDisplay) << DefaultRegister;
    QTest::newRow("auto, three overdue, no display")
        << "auto" << RegisterWithDue(0, 3) << Display::None << 1
        << "Wagenuhr: 3 Fahrzeuge sind überfällig" + cannot.arg(noDisplay) << RegisterWithDue(0, 3);
    QTest::newRow("auto, two due, one overdue, X server unreachable")
        << "auto" << RegisterWithDue(2, 1) << Display::Unreachable << 1
        << "Wagenuhr: 2 Fahrzeuge sind diesen Monat fällig, 1 ist überfällig" + cannot.arg(unreachable)
        << RegisterWithDue(2, 1);
    QTest::newRow("auto, two due, no display")
        << "auto" << RegisterWithDue(2) << Display::None << 1
        << "Wagenuhr: 2 Fahrzeuge sind diesen Monat fällig" + cannot.arg(noDisplay) << RegisterWithDue(2);
    QTest::newRow("auto, one due, no display")
        << "auto" << RegisterWithDue(1) << Display::None << 1
        << "Wagenuhr: 1 Fahrzeug ist diesen Monat fällig" + cannot.arg(noDisplay) << RegisterWithDue(1);
    QTest::newRow("auto, one due, X server unreachable")
        << "auto" << RegisterWithDue(1) << Display::Unreachable << 1
        << "Wagenuhr: 1 Fahrzeug ist diesen Monat fällig" + cannot.arg(unreachable) << RegisterWithDue(1);
    // Further deadlines are seen at login too.
    QTest::newRow("auto, further kinds, nothing due, no display")
        << "auto" << RegisterWithSpDue(0) << Display::None << 0 << "" << RegisterWithSpDue(0);
    QTest::newRow("auto, only an SP due, no display")
        << "auto" << RegisterWithSpDue(1) << Display::None << 1
        << "Wagenuhr: 1 Frist ist diesen Monat fällig" + cannot.arg(noDisplay) << RegisterWithSpDue(1);
    QTest::newRow("auto, register unreadable, no display")
        << "auto" << notANumber << Display::None << 1
        << "Wagenuhr: Fehler beim Prüfen der Fälligkeiten: 'zwei' ist kein gültiger Integerwert" +
               cannot.arg(noDisplay)
        << notANumber;
    // Normal mode always opens the window: without a display it ends before
    // it touches the register.
    QTest::newRow("normal mode, no display")
        << "" << QByteArray() << Display::None << 1
        << "Wagenuhr: Das Fenster kann nicht gezeigt werden (" + noDisplay + ")." << QByteArray();
    QTest::newRow("normal mode, Wayland compositor unreachable")
        << "" << QByteArray() << Display::WaylandGone << 1
        << "Wagenuhr: Das Fenster kann nicht gezeigt werden (der Wayland-Bildschirm \"kein-wayland\" ist nicht "
           "erreichbar)."
        << QByteArray();
    QTest::newRow("auto, one due, Wayland compositor unreachable")
        << "auto" << RegisterWithDue(1) << Display::WaylandGone << 1
        << "Wagenuhr: 1 Fahrzeug ist diesen Monat fällig" +
               cannot.arg(QStringLiteral("der Wayland-Bildschirm \"kein-wayland\" ist nicht erreichbar"))
        << RegisterWithDue(1);
    QTest::newRow("normal mode, X server unreachable")
        << "/auto" << RegisterWithDue(1) << Display::Unreachable << 1
        << "Wagenuhr: Das Fenster kann nicht gezeigt werden (" + unreachable + ")." << RegisterWithDue(1);
}

void ProgramTest::endsWithoutItsWindow()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, data);
    QFETCH(Display, display);
    QFETCH(int, status);
    QFETCH(QString, line);
    QFETCH(QByteArray, dataAfter);

    // The register lives next to the program, so the program is copied into
    // the empty directory; it is started from elsewhere.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(dir.isValid() && elsewhere.isValid());
    const QString program = dir.filePath(QStringLiteral("FRISTWART"));
    QVERIFY(QFile::copy(QStringLiteral(FRISTWART_PATH), program));
    const QString dataPath = dir.filePath(QStringLiteral("Fahrzeuge.dat"));
    if (!data.isEmpty()) {
        QFile file(dataPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(data), data.size());
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    if (display == Display::Offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else if (display == Display::Unreachable)
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("kein-Bildschirm"));
    else if (display == Display::WaylandGone)
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kein-wayland"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), elsewhere.path());

    QProcess process;
    process.setWorkingDirectory(elsewhere.path());
    process.setProcessEnvironment(environment);
    process.start(program, argument.isEmpty() ? QStringList() : QStringList{argument});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), line.isEmpty() ? QString() : line + u'\n');

    if (dataAfter.isEmpty()) {
        QVERIFY(!QFile::exists(dataPath));
    } else {
        QFile file(dataPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), dataAfter);
    }
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("Fahrzeuge.dat"))));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
