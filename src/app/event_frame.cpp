// The frame of every event handler: an escaped error shown in the error box.
#include "event_frame.h"

#include "message_boxes.h"

#include <QString>

#include <exception>

namespace wagenuhr {

namespace {

int errorBoxesShown = 0;

void Report(const QString& message)
{
    ++errorBoxesShown;
    ShowErrorBox(message);
}

}  // namespace

bool RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        Report(QString::fromUtf8(error.what()));
    } catch (...) {
        Report(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

int ErrorBoxesShown()
{
    return errorBoxesShown;
}

}  // namespace wagenuhr
