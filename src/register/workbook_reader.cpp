// Which workbook the bytes are, and its reader.
#include "workbook_readers.h"

#include "workbook_parts.h"

namespace wagenuhr {

namespace {

// The most bytes of the parts that say which format an archive is.
constexpr std::int64_t kMaxListBytes = std::int64_t{1} << 20;

constexpr std::string_view kOdsType = "application/vnd.oasis.opendocument.spreadsheet";

// Whether [Content_Types].xml names a workbook's main part (.xlsx, .xlsm,
// .xltx).
bool NamesWorkbook(std::string_view types)
{
    return types.find("application/vnd.openxmlformats-officedocument.spreadsheetml.") != std::string_view::npos ||
           types.find("application/vnd.ms-excel.") != std::string_view::npos;
}

}  // namespace

TableCells ReadAnyWorkbook(std::string_view bytes, std::string_view name)
{
    if (IsOldExcelFile(bytes))
        RefuseWorkbook(name, "ist im alten Excel-Format (.xls) gespeichert, das nicht gelesen wird. Bitte in Excel "
                             "oder LibreOffice als Arbeitsmappe (.xlsx) oder als CSV speichern und diese Datei "
                             "importieren.");
    WorkbookZip zip(bytes, name);
    // An OpenDocument file names its type in the entry "mimetype"; an Office
    // Open XML package lists its parts' types in [Content_Types].xml.
    if (zip.Has("mimetype")) {
        const std::string type = zip.ReadAll("mimetype", kMaxListBytes);
        if (type.starts_with(kOdsType))
            return ReadOdsWorkbook(bytes, name);
    } else if (zip.Has("[Content_Types].xml") && NamesWorkbook(zip.ReadAll("[Content_Types].xml", kMaxListBytes))) {
        return ReadXlsxWorkbook(bytes, name);
    }
    RefuseWorkbook(name, "ist ein Archiv, aber keine Tabelle im Format .ods oder .xlsx.");
}

}  // namespace wagenuhr
