// The file dialog of the commands that write a file for the user.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace wagenuhr {

// Asks where to save, captioned `caption`, proposing `fileName` in the user's
// home folder with the name field focused, files of `filter` shown ("PDF-Dokument
// (*.pdf)", besides all files) and the suffix of `fileName` added to a name
// typed without one. The chosen path in the file system's encoding; nothing
// when the user cancels.
std::optional<std::string> AskSavePath(QWidget* parent, const QString& caption, const QString& filter,
                                       const QString& fileName);

}  // namespace wagenuhr
