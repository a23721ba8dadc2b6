// The register written as an .xlsx workbook with libxlsxwriter.
#include "xlsx_writer.h"

#include "deadline_kinds.h"

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/safe_save.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace wagenuhr {

namespace {

// The longest text a cell of a spreadsheet holds.
constexpr std::size_t kMaxCellBytes = 32767;
// The columns' widths, in characters: plate, vehicle, and the due months of
// the TÜV/HU and the further kinds.
constexpr double kWidths[] = {16, 36};
constexpr double kMonthWidth = 10;

// A private folder of the temporary files, removed with them.
class TempFolder {
public:
    explicit TempFolder(const std::string& path)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/wagenuhr-xlsx-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw EFCreateError::CannotCreate(path, errno);
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A register cell as a workbook's text: UTF-8, cut at a character's start
// within the cell's bound.
std::string CellText(std::string_view cp1252)
{
    std::string text = Cp1252ToUtf8(cp1252);
    if (text.size() > kMaxCellBytes) {
        std::size_t end = kMaxCellBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
    }
    return text;
}

class Sheet {
public:
    Sheet(const std::string& file, const std::string& tempFolder, const std::string& path, std::int32_t columns)
        : path_(path)
    {
        lxw_workbook_options options{};
        // Each row goes to the file as it is written, in a temporary file of
        // the private folder, instead of the whole sheet in memory.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tempFolder.c_str());
        workbook_ = workbook_new_opt(file.c_str(), &options);
        if (workbook_ == nullptr)
            throw EFCreateError::CannotCreate(path_, EIO);
        sheet_ = workbook_add_worksheet(workbook_, "Fahrzeuge");
        month_ = workbook_add_format(workbook_);
        if (sheet_ == nullptr || month_ == nullptr)
            Fail();
        // The slash escaped: shown as it stands, not as the locale's date
        // separator ("03.2027" in German).
        format_set_num_format(month_, "MM\\/YYYY");
        for (std::int32_t c = 0; c < columns; ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            Check(worksheet_set_column(sheet_, column, column, c < TuevColumn ? kWidths[c] : kMonthWidth,
                                       c < TuevColumn ? nullptr : month_));
        }
    }
    ~Sheet()
    {
        if (workbook_ != nullptr)
            workbook_close(workbook_);
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    void Text(lxw_row_t row, lxw_col_t column, std::string_view cp1252)
    {
        Check(worksheet_write_string(sheet_, row, column, CellText(cp1252).c_str(), nullptr));
    }
    void Month(lxw_row_t row, lxw_col_t column, const YearMonth& due)
    {
        lxw_datetime first{due.year, due.month, 1, 0, 0, 0.0};
        Check(worksheet_write_datetime(sheet_, row, column, &first, month_));
    }
    void Close()
    {
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
        Check(workbook_close(workbook));
    }

private:
    void Check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            Fail();
    }
    [[noreturn]] void Fail() { throw EFCreateError::CannotCreate(path_, EIO); }

    std::string path_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* month_ = nullptr;
};

}  // namespace

TableExport WriteXlsxWorkbook(const VehicleTable& table, const std::string& path, std::int64_t maxRows)
{
    const TempFolder folder(path);
    const std::string file = folder.Path() + "/Fahrzeuge.xlsx";
    TableExport counts;
    {
        const std::int32_t columns = std::max(table.ColCount(), FirstKindColumn);
        Sheet sheet(file, folder.Path(), path, columns);
        // The header row as the CSV's: its "TÜV/HU" is no date, a further
        // kind's cell its name.
        for (std::int32_t c = 0; c < columns; ++c)
            sheet.Text(0, static_cast<lxw_col_t>(c), ExportedCell(table.Row(0).Cell(c), c, true));
        const std::int64_t limit = std::clamp<std::int64_t>(maxRows, 0, LXW_ROW_MAX - 1);
        lxw_row_t row = 1;
        table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& cells) {
            const std::int64_t written = std::min<std::int64_t>(count, limit - counts.vehicles);
            for (std::int64_t i = 0; i < written; ++i, ++row) {
                for (std::int32_t c = 0; c < columns; ++c) {
                    const std::string_view cell = cells.Cell(c);
                    const std::optional<YearMonth> due = c >= TuevColumn ? OwnDueDate(cell) : std::nullopt;
                    if (due)
                        sheet.Month(row, static_cast<lxw_col_t>(c), *due);
                    else if (c <= TuevColumn || StateOfDeadlineCell(cell, YearMonth{}))
                        sheet.Text(row, static_cast<lxw_col_t>(c), cell);
                }
            }
            counts.vehicles += std::max<std::int64_t>(written, 0);
            counts.skipped += count - std::max<std::int64_t>(written, 0);
        });
        sheet.Close();
    }

    // The workbook's bytes go in place as the register's do.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw EFCreateError::CannotCreate(path, EIO);
    FileReplacement out(path);
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        out.Write(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
    if (in.bad())
        throw EFCreateError::CannotCreate(path, EIO);
    out.Commit();
    return counts;
}

}  // namespace wagenuhr
