// A test's files read and written whole, through QFile.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace wagenuhr::test {

// The file's bytes; "<no file>" where it cannot be read, which a comparison
// then shows.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Replaces the file's bytes; the test fails where it cannot.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace wagenuhr::test
