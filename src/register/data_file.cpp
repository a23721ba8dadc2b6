#include "data_file.h"

#include "comma_text.h"

#include <algorithm>
#include "platform/errors.h"
#include "platform/integer.h"
#include "platform/textfile.h"

namespace wagenuhr {

void CreateDefaultDataFile(const std::string& path)
{
    VehicleTable table;
    table.AssignRow(0, std::vector<std::string>{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    table.AssignRow(1, std::vector<std::string>{"AB-CD 123", "Auto Mustermann", "2015/11"});
    SaveGridToFile(table, path);
}

namespace {

DataFileStamp StampOfContent(std::string_view content)
{
    return DataFileStamp{DataFileStamp::State::Read, Sha256::Of(content)};
}

// Passes the lines on to the file and hashes them on the way.
class HashingWriter {
public:
    explicit HashingWriter(const std::string& path) : file_(path) {}
    void Write(std::string_view bytes)
    {
        hash_.Update(bytes);
        file_.Write(bytes);
    }
    void Write(char byte) { Write(std::string_view(&byte, 1)); }
    void EndLine() { Write(std::string_view("\r\n")); }
    void WriteLine(std::string_view line)
    {
        Write(line);
        EndLine();
    }
    DataFileStamp Commit()
    {
        file_.Commit();
        return DataFileStamp{DataFileStamp::State::Read, hash_.Finish()};
    }

private:
    LineFileWriter file_;
    Sha256 hash_;
};

}  // namespace

DataFileStamp StampOfDataFile(const std::string& path)
{
    if (!FileExists(path))
        return {};
    try {
        return StampOfContent(ReadTextLines(path).text);
    } catch (const EFOpenError&) {
        return DataFileStamp{DataFileStamp::State::Unreadable, {}};
    }
}

void SaveGridToFile(const VehicleTable& table, const std::string& path, DataFileStamp* written)
{
    HashingWriter out(path);
    out.WriteLine(std::to_string(table.RowCount()));
    out.WriteLine(std::to_string(table.ColCount()));
    const std::int32_t colCount = table.ColCount();
    table.ForEachRun(0, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        for (std::int32_t i = 0; i < count; ++i) {
            WriteCommaText(colCount, [&](std::int32_t k) -> const std::string& { return row.Cell(k); }, out);
            out.EndLine();
        }
    });
    const DataFileStamp stamp = out.Commit();
    if (written)
        *written = stamp;
}

void LoadGridFromFile(VehicleTable& table, const std::string& path, DataFileStamp* read)
{
    if (!FileExists(path))
        return;
    const TextLines file = ReadTextLines(path);
    if (read)
        *read = StampOfContent(file.text);
    const auto& lines = file.lines;
    auto line = [&](std::size_t index) {
        if (index >= lines.size())
            throw EStringListError::IndexOutOfBounds(static_cast<long long>(index));
        return lines[index];
    };
    table.SetRowCount(StrToInt(line(0)));
    table.SetColCount(StrToInt(line(1)));
    // Each row line becomes a row of its own; the lines tell how many there
    // can be, whatever count the file claims.
    table.Reserve(std::min(static_cast<std::size_t>(table.RowCount()), lines.size() - 2) + 1);
    for (std::int32_t r = 0; r < table.RowCount(); ++r)
        table.SetCommaText(r, line(static_cast<std::size_t>(r) + 2));
}

}  // namespace wagenuhr
