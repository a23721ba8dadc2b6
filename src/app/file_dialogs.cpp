// The file dialogs of the export and import commands, on Qt's own dialog.
#include "file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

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
    // A filter of one kind of file ("Arbeitsmappe (*.xlsx)") chosen gives
    // the name its suffix, and the suffix added to a name without one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        static const QRegularExpression pattern(QStringLiteral("^[^(]*\\(\\*\\.(\\w+)\\)$"));
        const QRegularExpressionMatch match = pattern.match(filter);
        if (!match.hasMatch())
            return;
        const QString chosen = match.captured(1);
        dialog.setDefaultSuffix(chosen);
        const QStringList names = dialog.selectedFiles();
        if (!names.isEmpty())
            dialog.selectFile(QFileInfo(names.constFirst()).completeBaseName() + QLatin1Char('.') + chosen);
    });
    return Run(dialog);
}

std::optional<std::string> AskFileToOpen(QWidget* parent, const QString& title, const QStringList& filters)
{
    QFileDialog dialog(parent, title);
    SetUp(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filters);
    return Run(dialog);
}

}  // namespace wagenuhr
