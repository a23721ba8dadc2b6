// A PDF read back by poppler's tools, as a user's viewer would show it.
#pragma once

#include <QString>
#include <QStringList>

// What pdfinfo says of the file; empty when it cannot read it.
QString PdfInfo(const QString& path);

// The number of pages pdfinfo reports; -1 when it cannot read the file.
int PdfPageCount(const QString& path);

// The text of each page as pdftotext lays it out (-layout), one entry a page.
QStringList PdfPageTexts(const QString& path);
