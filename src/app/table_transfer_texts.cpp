// The German texts of the table export and import.
#include "table_transfer_texts.h"

#include "ansi_text.h"

#include "register/deadline_kinds.h"

#include <QFile>
#include <QStringList>

namespace wagenuhr {

namespace {

// Decodes the path from the file system's encoding and sets it in German low-high quotes, as in
// „liste.csv“.
QString Quoted(const std::string& path)
{
    return QStringLiteral("„%1“").arg(QFile::decodeName(QByteArray::fromStdString(path)));
}

// "1 Fahrzeug wurde", "3 Fahrzeuge wurden".
QString VehiclesWere(std::int64_t count)
{
    // Only a count of exactly 1 takes the singular; 0 reads "0 Fahrzeuge wurden".
    return count == 1 ? QStringLiteral("1 Fahrzeug wurde") : QStringLiteral("%1 Fahrzeuge wurden").arg(count);
}

}  // namespace

QString Counted(std::int64_t count, const char* one, const char* many)
{
    // A count of 1 takes `one`; every other count, 0 and negatives included, takes `many`, and
    // both nouns are read as UTF-8.
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

QString CalendarExportNotice(const CalendarExport& written)
{
    // Vehicles are named where their TÜV/HU was left out, or where nothing
    // was, as always.
    QString left = written.skipped > 0 || written.skippedDeadlines == 0 ? Counted(written.skipped, "Fahrzeug", "Fahrzeuge")
                                                                        : QString();
    // The joining "und" goes in only where the vehicle count was written first.
    if (written.skippedDeadlines > 0)
        left += (left.isEmpty() ? QString() : QStringLiteral(" und ")) +
                Counted(written.skippedDeadlines, "weitere Frist", "weitere Fristen");
    // Worked: 5 events, 0 vehicles and 2 deadlines skipped leave `left` empty at first, giving
    // "Kalender gespeichert: 5 Termine, 2 weitere Fristen ausgelassen."; with nothing skipped it
    // reads "0 Fahrzeuge ausgelassen."
    return QStringLiteral("Kalender gespeichert: %1, %2 ausgelassen.")
        .arg(Counted(written.events, "Termin", "Termine"), left);
}

QString TableExportNotice(const TableExport& written, const std::string& path)
{
    QString text = QStringLiteral("%1 nach %2 exportiert.").arg(VehiclesWere(written.vehicles), Quoted(path));
    // The sentence on skipped vehicles follows only where some were left out, naming
    // kMaxExportRows as the table's limit.
    if (written.skipped > 0)
        text += QStringLiteral(" %1 ausgelassen: eine Tabelle nimmt höchstens %2 auf.")
                    .arg(VehiclesWere(written.skipped))
                    .arg(kMaxExportRows);
    return text;
}

QString TableImportQuestion(const TableImport& import, const std::string& path)
{
    // The count is the number of rows to add; 1 picks the singular sentence, and every other
    // count, 0 included, the plural one.
    const auto count = static_cast<std::int64_t>(import.rows.size());
    QString text = count == 1 ? QStringLiteral("1 Fahrzeug aus %1 wird der Liste hinzugefügt.").arg(Quoted(path))
                              : QStringLiteral("%1 Fahrzeuge aus %2 werden der Liste hinzugefügt.").arg(count).arg(Quoted(path));
    if (!import.columns.empty()) {
        text += QStringLiteral("\n\nGelesen aus den Spalten:");
        for (const std::string& column : import.columns)
            text += QStringLiteral("\n") + QString::fromStdString(column);
    }
    if (!import.kinds.empty()) {
        QStringList kinds;
        // Each further kind is named as the register has it, with " (neu)" where the import adds
        // it.
        for (const ImportedKind& kind : import.kinds)
            kinds << FromAnsi(kind.kind.name) + (kind.added ? QStringLiteral(" (neu)") : QString());
        text += QStringLiteral("\nWeitere Fristen: ") + kinds.join(QStringLiteral(", "));
    }
    if (!import.kindsNoRoom.empty()) {
        QStringList kinds;
        // Kinds without room are named as the file spells them, after the limit MostKinds.
        for (const std::string& kind : import.kindsNoRoom)
            kinds << QString::fromStdString(kind);
        text += QStringLiteral("\nNicht gelesen (höchstens %1 Fristen): ").arg(MostKinds) + kinds.join(QStringLiteral(", "));
    }
    if (import.leftOut > 0) {
        text += import.leftOut == 1 ? QStringLiteral("\n\n1 Zeile wird ausgelassen:\n")
                                    : QStringLiteral("\n\n%1 Zeilen werden ausgelassen:\n").arg(import.leftOut);
        // The reasons follow as ReasonLines writes them, below the count of lines left out.
        text += QString::fromStdString(ReasonLines(import));
    }
    if (import.blanked > 0) {
        text += import.blanked == 1 ? QStringLiteral("\n\n1 Frist bleibt leer:\n")
                                    : QStringLiteral("\n\n%1 Fristen bleiben leer:\n").arg(import.blanked);
        text += QString::fromStdString(BlankedDateLines(import));
    }
    // Every text ends with the question, after whichever of the sections above apply.
    text += QStringLiteral("\n\nHinzufügen und speichern?");
    return text;
}

}  // namespace wagenuhr
