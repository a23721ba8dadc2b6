// Fuzzes the table import: any bytes, as a file a spreadsheet or another
// program might have written, read into a register that holds a few plates.
//
// The reader either refuses the file as a whole, with its own error, or
// gives rows and reasons that keep its promises:
//  - every row has a plate in the import's form (upper case, one blank
//    between its parts, none around it), found neither in the register nor
//    on an earlier row in that form, and a due date of the register's form
//    ("2027/03") with a month of 1 .. 12;
//  - the columns read are described, one line for each of plate, vehicle
//    and due date;
//  - no cell holds a line break, which the data file could not keep, or
//    another control character but Tab;
//  - every record left out is counted, and the first of them have reasons;
//  - the rows, exported and imported again into an empty register, come back
//    exactly as they were, without a reason.

#include "platform/blanks.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "register/csv_export.h"
#include "register/csv_import.h"
#include "register/vehicle_table.h"
#include "table_checks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

using wagenuhr::ImportedRow;
using wagenuhr::TableImport;
using wagenuhr::VehicleTable;
using wagenuhr::fuzz::Fail;
using wagenuhr::fuzz::Quoted;

VehicleTable Register(const std::vector<ImportedRow>& rows)
{
    VehicleTable table;
    table.SetRowCount(1);
    table.SetCell(0, 0, "Kennzeichen");
    table.SetCell(1, 0, "Fahrzeug");
    table.SetCell(2, 0, "T\xDCV/HU");
    wagenuhr::AppendImportedRows(table, rows);
    return table;
}

const VehicleTable& Existing()
{
    static const VehicleTable table =
        Register({{"AB-CD 123", "Auto Mustermann", "2015/11"}, {"A", "a", "2020/01"}, {"M-\xC4 5", "x", "2030/12"}});
    return table;
}

bool IsBlankByte(char c)
{
    return wagenuhr::IsBlank(wagenuhr::Cp1252ToUnicode(static_cast<unsigned char>(c)));
}

bool IsDueDate(std::string_view due)
{
    const auto digits = [&](std::size_t from, std::size_t n) {
        for (std::size_t i = from; i < from + n; ++i)
            if (due[i] < '0' || due[i] > '9')
                return false;
        return true;
    };
    if (due.size() != 7 || due[4] != '/' || !digits(0, 4) || !digits(5, 2) || due.substr(0, 4) == "0000")
        return false;
    const int month = (due[5] - '0') * 10 + (due[6] - '0');
    return month >= 1 && month <= 12;
}

void ExpectPromisesKept(const TableImport& import)
{
    if (import.rows.empty())
        Fail("an import without rows was not refused");
    if (import.reasons.size() != std::min<std::size_t>(static_cast<std::size_t>(import.leftOut),
                                                       wagenuhr::kMaxKeptReasons))
        Fail("reasons kept: " + std::to_string(import.reasons.size()) + " of " + std::to_string(import.leftOut));
    if (import.columns.size() != 3)
        Fail("columns described: " + std::to_string(import.columns.size()));
    std::unordered_set<std::string> plates;
    Existing().ForEachRun(1, [&](std::int32_t, std::int32_t, const wagenuhr::TableRow& row) {
        plates.emplace(row.Cell(0));
    });
    for (const ImportedRow& row : import.rows) {
        const std::string& plate = row[0];
        if (plate.empty() || IsBlankByte(plate.front()) || IsBlankByte(plate.back()))
            Fail("plate " + Quoted(plate) + " empty or with blanks around it");
        for (std::size_t i = 0; i < plate.size(); ++i) {
            if ((plate[i] >= 'a' && plate[i] <= 'z') || plate[i] == '\t' || plate[i] == '\xA0' ||
                (plate[i] == ' ' && plate[i + 1] == ' '))
                Fail("plate " + Quoted(plate) + " not in the import's form");
        }
        if (!plates.insert(plate).second)
            Fail("plate " + Quoted(plate) + " imported although it is there");
        if (!IsDueDate(row[2]))
            Fail("due date " + Quoted(row[2]) + " not of the register's form");
        for (const std::string& cell : row)
            for (const char c : cell) {
                const auto byte = static_cast<unsigned char>(c);
                if ((byte < 0x20 && c != '\t') || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
                    byte == 0x90 || byte == 0x9D)
                    Fail("cell " + Quoted(cell) + " holds a control character");
            }
    }
}

void ExpectRoundTrip(const TableImport& import)
{
    std::string bytes;
    wagenuhr::WriteTable(Register(import.rows), [&](std::string_view piece) { bytes.append(piece); });
    TableImport again;
    try {
        again = wagenuhr::ReadTableImport(bytes, Register({}), "export");
    } catch (const wagenuhr::ETableImportError& e) {
        Fail(std::string("the export of the rows is refused: ") + e.what() + "\nexport: " + Quoted(bytes));
    }
    if (again.rows != import.rows || again.leftOut != 0)
        Fail("the export of the rows reads back otherwise: " + Quoted(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TableImport import;
    try {
        import = wagenuhr::ReadTableImport(bytes, Existing(), "input");
    } catch (const wagenuhr::ETableImportError&) {
        return 0;
    }
    ExpectPromisesKept(import);
    // A record of the export is at most three times its cells' bytes
    // (Windows-1252 to UTF-8) and a few quotes; beyond the record limit the
    // export is not for reading back.
    if (size < wagenuhr::kMaxImportRecordBytes / 4)
        ExpectRoundTrip(import);
    return 0;
}
