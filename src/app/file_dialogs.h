// The file dialogs of the commands that write the register to a file of
// another program or read one: Qt's own dialog, in the user's home folder,
// with a proposed name.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

namespace wagenuhr {

// The file the user names for `title`, proposing `fileName` in the home
// folder; `filters` as QFileDialog takes them, the first one chosen. Saving
// adds `suffix` to a name without one; choosing a filter of one suffix
// makes it the name's. Nothing when the dialog is cancelled.
// The path comes in the file system's encoding.
std::optional<std::string> AskFileToSave(QWidget* parent, const QString& title, const QStringList& filters,
                                         const QString& suffix, const QString& fileName);
std::optional<std::string> AskFileToOpen(QWidget* parent, const QString& title, const QStringList& filters);

}  // namespace wagenuhr
