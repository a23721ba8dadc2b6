// The data file "Fahrzeuge.dat": the register between runs.
//
// Windows-1252 text, every line ended by CR LF: the row count, the column
// count, then the comma text of every row, the header first. A reader ignores
// lines beyond the rows announced.
#pragma once

#include "vehicle_table.h"

#include "platform/sha256.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wagenuhr {

// The data file's name; it stands in the program's folder.
inline constexpr char DataFileName[] = "Fahrzeuge.dat";

// The data file's content as this copy of the program last read or wrote
// it, to tell whether someone else (another copy of the program, a restored
// backup, an editor) changed the file meanwhile. The whole content counts,
// through its SHA-256: size and modification time miss quick changes.
struct DataFileStamp {
    enum class State {
        Missing,     // no file at the path
        Unreadable,  // a file that could not be read
        Read,        // a file whose content has `digest`
    };
    State state = State::Missing;
    Sha256Digest digest{};

    friend bool operator==(const DataFileStamp&, const DataFileStamp&) = default;
};

// The stamp of what the file at `path` holds now.
DataFileStamp StampOfDataFile(const std::string& path);

// Writes the register with its header and the example vehicle
// ("AB-CD 123", "Auto Mustermann", "2015/11") to `path`.
void CreateDefaultDataFile(const std::string& path);
// The same, only when there is no file at `path`.
void CreateDefaultDataFileIfMissing(const std::string& path);

// Writes the whole table to `path`, replacing the file only once the new
// content is complete on disk. Raises EFCreateError when it cannot. After a
// successful save, `written` (when given) is the stamp of the new file.
void SaveGridToFile(const VehicleTable& table, const std::string& path, DataFileStamp* written = nullptr);

// Reads the file at `path` into the table; does nothing when there is no
// file. Raises EFOpenError when it cannot be read, EStringListError when a
// line is missing (the rows before it stay set), EConvertError when a count
// is no integer. `read` (when given) becomes the stamp of what was read, as
// soon as the file was read: also when its content then fails to load.
void LoadGridFromFile(VehicleTable& table, const std::string& path, DataFileStamp* read = nullptr);

// What the reading of the data file hands on, in the file's order: the row
// count of line 1, the column count of line 2, then the line of every row.
class DataFileContent {
public:
    // Line 1's count, and how many row lines follow line 2; returns the row
    // count the table takes from it, the number of rows to be read.
    virtual std::int32_t TakeRowCount(std::int32_t rows, std::size_t rowLines) = 0;
    virtual void TakeColCount(std::int32_t cols) = 0;
    // The line of row `row`, for row 0 (the header) up to the row count less
    // one.
    virtual void TakeRow(std::int32_t row, std::string_view line) = 0;
    // The lines of rows 0, 1, ... all at once, as many as the file holds up
    // to the row count: by default each goes to TakeRow in turn. The views
    // are valid only during the call.
    virtual void TakeRows(std::span<const std::string_view> lines);

protected:
    ~DataFileContent() = default;
};

// The one reading of the data file, behind LoadGridFromFile and the quick
// count at login: reads the file at `path` and hands its content to
// `content`; false when there is no file. Raises the errors of
// LoadGridFromFile at the same points: after a missing or unreadable line,
// nothing further is handed on. `read` as for LoadGridFromFile.
bool ReadDataFile(const std::string& path, DataFileContent& content, DataFileStamp* read = nullptr);

}  // namespace wagenuhr
