/*
 * Shows a Qt save dialog of its own rather than the platform's, offering the given filter plus all
 * files, proposing the name in the home folder with its suffix as the default, and returns the
 * first chosen path in the file system's encoding.
 */
#include "save_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace wagenuhr {

std::optional<std::string> AskSavePath(QWidget* parent, const QString& caption, const QString& filter,
                                       const QString& fileName)
{
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({filter, QStringLiteral("Alle Dateien (*)")});
    dialog.setDefaultSuffix(QFileInfo(fileName).suffix());
    dialog.setDirectory(QDir::home());
    dialog.selectFile(QDir::home().filePath(fileName));
    // An accepted dialog that returns no file counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace wagenuhr
