// The file dialogs of the export and import commands, on Qt's own dialog.
#include "file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace wagenuhr {

namespace {

void SetUp(QFileDialog& dialog, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
           const QStringList& filters)
{
    // Qt's own dialog looks and behaves alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setNameFilters(filters);
    dialog.setDirectory(QDir::home());
}

std::optional<std::string> Run(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace

std::optional<std::string> AskFileToSave(QWidget* parent, const QString& title, const QStringList& filters,
                                         const QString& suffix, const QString& fileName)
{
    QFileDialog dialog(parent, title);
    SetUp(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile, filters);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QDir::home().filePath(fileName));
    return Run(dialog);
}

std::optional<std::string> AskFileToOpen(QWidget* parent, const QString& title, const QStringList& filters)
{
    QFileDialog dialog(parent, title);
    SetUp(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filters);
    return Run(dialog);
}

}  // namespace wagenuhr
