// A launch on X11 that ends in a window open already.
//
// A launcher gives the program it starts a startup id (DESKTOP_STARTUP_ID,
// "…_TIME<timestamp>"), shows a busy cursor until a window says it belongs
// to that launch, and its window manager lets a window take the focus only
// for a user action newer than the focused window's. Qt's X11 platform does
// both for the windows it shows; a window shown before the launch needs them
// done here.
#pragma once

#include <QString>

class QWidget;

namespace wagenuhr {

// The timestamp at the end of `startupId` ("…_TIME1234"); 0 without one.
unsigned StartupTime(const QString& startupId);

// The startup notification's "remove" message for `startupId`, with the
// nul that ends it, as the launcher reads it.
QByteArray StartupRemoveMessage(const QString& startupId);

// On Qt's X11 platform: marks `window` as the window of the launch
// `startupId`, asks the window manager to activate it with the launch's
// timestamp, and ends the launcher's startup notification. Does nothing on
// other platforms, or for an empty id.
void ActivateForStartup(QWidget* window, const QString& startupId);

}  // namespace wagenuhr
