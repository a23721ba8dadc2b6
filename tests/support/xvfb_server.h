// An X server of a test's own: Xvfb on a free display.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts Xvfb in `xvfb` and returns its display (":N") once it accepts
// clients; "" where it does not come up. Xvfb picks the free display itself
// and writes its number when it is ready.
inline QString StartXvfb(QProcess& xvfb)
{
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    if (!xvfb.waitForStarted())
        return {};
    while (!xvfb.canReadLine() && xvfb.waitForReadyRead(30000)) {
    }
    if (!xvfb.canReadLine())
        return {};
    return u':' + QString::fromLatin1(xvfb.readLine().trimmed());
}
