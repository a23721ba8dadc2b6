// The data file "Fahrzeuge.dat" read into the table and written from it.
#include "data_file.h"

#include "comma_text.h"
#include "platform/errors.h"
#include "platform/integer.h"
#include "platform/safe_save.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace wagenuhr {

void CreateDefaultDataFile(const std::string& path)
{
    VehicleTable table;
    table.AssignRow(0, std::vector<std::string>{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    table.AssignRow(1, std::vector<std::string>{"AB-CD 123", "Auto Mustermann", "2015/11"});
    SaveGridToFile(table, path);
}

void CreateDefaultDataFileIfMissing(const std::string& path)
{
    if (!FileExists(path))
        CreateDefaultDataFile(path);
}

namespace {

// Passes the bytes on to the file and keeps them, as the content that was
// written.
class KeepingWriter {
public:
    explicit KeepingWriter(const std::string& path) : file_(path) {}
    void Write(std::string_view bytes)
    {
        file_.Write(bytes);
        kept_.append(bytes);
    }
    void Write(char byte)
    {
        file_.Write(byte);
        kept_ += byte;
    }
    void EndLine() { Write(std::string_view("\r\n")); }
    void WriteLine(std::string_view line)
    {
        Write(line);
        EndLine();
    }
    // Puts the file in place. `written` becomes the content that was
    // written before that, so that it is there also where that fails.
    void Commit(DataFileContent& written)
    {
        written = DataFileContent{DataFileContent::State::Read, std::move(kept_)};
        file_.Commit();
    }

private:
    FileReplacement file_;
    std::string kept_;
};

}  // namespace

DataFileContent ReadDataFileContent(const std::string& path)
{
    if (!FileExists(path))
        return {};
    try {
        return DataFileContent{DataFileContent::State::Read, ReadTextLines(path).text};
    } catch (const EFOpenError&) {
        return DataFileContent{DataFileContent::State::Unreadable, {}};
    }
}

void SaveGridToFile(const VehicleTable& table, const std::string& path, DataFileContent* written)
{
    KeepingWriter out(path);
    out.WriteLine(std::to_string(table.RowCount()));
    out.WriteLine(std::to_string(table.ColCount()));
    const std::int32_t colCount = table.ColCount();
    table.ForEachRun(0, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        for (std::int32_t i = 0; i < count; ++i) {
            WriteCommaText(colCount, [&](std::int32_t k) { return row.Cell(k); }, out);
            out.EndLine();
        }
    });
    DataFileContent content;
    try {
        out.Commit(content);
    } catch (const EFCreateError&) {
        // A save can fail after the new content is in place (the folder
        // could not be flushed): then the file is this save's all the same.
        if (written && ReadDataFileContent(path) == content)
            *written = std::move(content);
        throw;
    }
    if (written)
        *written = std::move(content);
}

std::string_view LineOfFile(const std::vector<std::string_view>& lines, std::size_t index)
{
    if (index >= lines.size())
        throw EStringListError::IndexOutOfBounds(static_cast<long long>(index));
    return lines[index];
}

void LoadGridFromFile(VehicleTable& table, const std::string& path, DataFileContent* read)
{
    if (!FileExists(path))
        return;
    TextLines file = ReadTextLines(path);
    const auto& lines = file.lines;
    auto line = [&](std::size_t index) { return LineOfFile(lines, index); };
    // `read` takes the bytes read, without a copy, once the rows are read
    // from them; also where they fail to load.
    auto keepContent = [&] {
        if (read)
            *read = DataFileContent{DataFileContent::State::Read, std::move(file.text)};
    };
    try {
        table.SetRowCount(StrToInt(line(0)));
        table.SetColCount(StrToInt(line(1)));
        // The lines tell how many rows there can be, whatever count the file
        // claims; the first row without its line is the error.
        const std::size_t rowLines = lines.size() > 2 ? lines.size() - 2 : 0;
        table.Reserve(std::min(static_cast<std::size_t>(table.RowCount()), rowLines) + 1);
        for (std::int32_t r = 0; r < table.RowCount(); ++r)
            table.SetCommaText(r, line(static_cast<std::size_t>(r) + 2));
    } catch (...) {
        keepContent();
        throw;
    }
    keepContent();
}

}  // namespace wagenuhr
