// A PDF's pages and text as poppler's pdfinfo and pdftotext read them.
#include "pdf_text.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// Returns the program's standard output as UTF-8, or an empty string if it runs past 60 seconds,
// crashes or exits nonzero.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString PdfInfo(const QString& path)
{
    return Run(QStringLiteral("pdfinfo"), {path});
}

int PdfPageCount(const QString& path)
{
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(PdfInfo(path));
    // Gives -1 when pdfinfo fails or prints no Pages line.
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

QStringList PdfPageTexts(const QString& path)
{
    // pdftotext ends every page with a form feed.
    QStringList pages = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QChar(u'\f'));
    // The last form feed leaves a blank trailing piece, so dropping it makes one entry per page.
    // If pdftotext fails, the single empty piece is dropped too, giving an empty list.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
