#include "data_file.h"

#include "comma_text.h"
#include "platform/errors.h"
#include "platform/integer.h"
#include "platform/textfile.h"

#include <algorithm>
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

DataFileStamp StampOfContent(std::string_view content)
{
    return DataFileStamp{DataFileStamp::State::Read, Sha256::Of(content)};
}

// Passes the lines on to the file and hashes them on the way.
class HashingWriter {
public:
    explicit HashingWriter(const std::string& path) : file_(path) { pending_.reserve(kChunk); }
    void Write(std::string_view bytes)
    {
        if (pending_.size() + bytes.size() > kChunk)
            Pass();
        if (bytes.size() > kChunk) {
            hash_.Update(bytes);
            file_.Write(bytes);
            return;
        }
        pending_.append(bytes);
    }
    void Write(char byte)
    {
        if (pending_.size() >= kChunk)
            Pass();
        pending_ += byte;
    }
    void EndLine() { Write(std::string_view("\r\n")); }
    void WriteLine(std::string_view line)
    {
        Write(line);
        EndLine();
    }
    DataFileStamp Commit()
    {
        Pass();
        written_ = DataFileStamp{DataFileStamp::State::Read, hash_.Finish()};
        file_.Commit();
        return written_;
    }
    // The stamp of everything written, once Commit has begun.
    const DataFileStamp& Written() const { return written_; }

private:
    // The bytes go on in chunks, so that the hash sees whole blocks rather
    // than the single quotes and commas of a comma text.
    static constexpr std::size_t kChunk = 1 << 14;

    void Pass()
    {
        hash_.Update(pending_);
        file_.Write(pending_);
        pending_.clear();
    }

    LineFileWriter file_;
    Sha256 hash_;
    std::string pending_;
    DataFileStamp written_;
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
            WriteCommaText(colCount, [&](std::int32_t k) { return row.Cell(k); }, out);
            out.EndLine();
        }
    });
    DataFileStamp stamp;
    try {
        stamp = out.Commit();
    } catch (const EFCreateError&) {
        // A save can fail after the new content is in place (the folder
        // could not be flushed): then the file is this save's all the same.
        if (written && StampOfDataFile(path) == out.Written())
            *written = out.Written();
        throw;
    }
    if (written)
        *written = stamp;
}

bool ReadDataFile(const std::string& path, DataFileContent& content, DataFileStamp* read)
{
    if (!FileExists(path))
        return false;
    const TextLines file = ReadTextLines(path);
    if (read)
        *read = StampOfContent(file.text);
    const auto& lines = file.lines;
    auto line = [&](std::size_t index) {
        if (index >= lines.size())
            throw EStringListError::IndexOutOfBounds(static_cast<long long>(index));
        return lines[index];
    };
    const std::size_t rowLines = lines.size() > 2 ? lines.size() - 2 : 0;
    const std::int32_t rows = content.TakeRowCount(StrToInt(line(0)), rowLines);
    content.TakeColCount(StrToInt(line(1)));
    // The rows that have their line are handed on; the first that has none
    // is the error.
    const std::size_t present = std::min(static_cast<std::size_t>(std::max(rows, 0)), rowLines);
    if (present > 0)
        content.TakeRows(std::span<const std::string_view>(lines).subspan(2, present));
    if (present < static_cast<std::size_t>(std::max(rows, 0)))
        throw EStringListError::IndexOutOfBounds(static_cast<long long>(present + 2));
    return true;
}

void DataFileContent::TakeRows(std::span<const std::string_view> lines)
{
    for (std::size_t r = 0; r < lines.size(); ++r)
        TakeRow(static_cast<std::int32_t>(r), lines[r]);
}

void LoadGridFromFile(VehicleTable& table, const std::string& path, DataFileStamp* read)
{
    // Each row line becomes a row of its own.
    class IntoTable final : public DataFileContent {
    public:
        explicit IntoTable(VehicleTable& table) : table_(table) {}
        std::int32_t TakeRowCount(std::int32_t rows, std::size_t rowLines) override
        {
            table_.SetRowCount(rows);
            // The lines tell how many rows there can be, whatever count the
            // file claims.
            table_.Reserve(std::min(static_cast<std::size_t>(table_.RowCount()), rowLines) + 1);
            return table_.RowCount();
        }
        void TakeColCount(std::int32_t cols) override { table_.SetColCount(cols); }
        void TakeRow(std::int32_t row, std::string_view line) override { table_.SetCommaText(row, line); }

    private:
        VehicleTable& table_;
    } content(table);
    ReadDataFile(path, content, read);
}

}  // namespace wagenuhr
