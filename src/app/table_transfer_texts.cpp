// The German texts of the table export and import.
#include "table_transfer_texts.h"

#include <QFile>

namespace wagenuhr {

namespace {

QString Quoted(const std::string& path)
{
    return QStringLiteral("„%1“").arg(QFile::decodeName(QByteArray::fromStdString(path)));
}

// "1 Fahrzeug wurde", "3 Fahrzeuge wurden".
QString VehiclesWere(std::int64_t count)
{
    return count == 1 ? QStringLiteral("1 Fahrzeug wurde") : QStringLiteral("%1 Fahrzeuge wurden").arg(count);
}

}  // namespace

QString TableExportNotice(const TableExport& written, const std::string& path)
{
    QString text = QStringLiteral("%1 nach %2 exportiert.").arg(VehiclesWere(written.vehicles), Quoted(path));
    if (written.skipped > 0)
        text += QStringLiteral(" %1 ausgelassen: eine Tabelle nimmt höchstens %2 auf.")
                    .arg(VehiclesWere(written.skipped))
                    .arg(kMaxExportRows);
    return text;
}

QString TableImportQuestion(const TableImport& import, const std::string& path)
{
    const auto count = static_cast<std::int64_t>(import.rows.size());
    QString text = count == 1 ? QStringLiteral("1 Fahrzeug aus %1 wird der Liste hinzugefügt.").arg(Quoted(path))
                              : QStringLiteral("%1 Fahrzeuge aus %2 werden der Liste hinzugefügt.").arg(count).arg(Quoted(path));
    if (!import.columns.empty()) {
        text += QStringLiteral("\n\nGelesen aus den Spalten:");
        for (const std::string& column : import.columns)
            text += QStringLiteral("\n") + QString::fromStdString(column);
    }
    if (import.leftOut > 0) {
        text += import.leftOut == 1 ? QStringLiteral("\n\n1 Zeile wird ausgelassen:\n")
                                    : QStringLiteral("\n\n%1 Zeilen werden ausgelassen:\n").arg(import.leftOut);
        text += QString::fromStdString(ReasonLines(import));
    }
    text += QStringLiteral("\n\nHinzufügen und speichern?");
    return text;
}

}  // namespace wagenuhr
