// The data file "Fahrzeuge.dat": the register between runs.
//
// Windows-1252 text, every line ended by CR LF: the row count, the column
// count, then the comma text of every row, the header first. A reader ignores
// lines beyond the rows announced.
#pragma once

#include "vehicle_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// The data file's name; it stands in the program's folder.
inline constexpr char DataFileName[] = "Fahrzeuge.dat";

// The data file's content as this copy of the program last read or wrote
// it, to tell whether someone else (another copy of the program, a restored
// backup, an editor) changed the file meanwhile. The whole content is kept
// and compared: size and modification time miss quick changes.
struct DataFileContent {
    enum class State {
        Missing,     // no file at the path
        Unreadable,  // a file that could not be read
        Read,        // a file that holds `content`
    };
    State state = State::Missing;
    std::string content;

    friend bool operator==(const DataFileContent&, const DataFileContent&) = default;
};

// What the file at `path` holds now.
DataFileContent ReadDataFileContent(const std::string& path);

// Writes the register with its header and the example vehicle
// ("AB-CD 123", "Auto Mustermann", "2015/11") to `path`.
void CreateDefaultDataFile(const std::string& path);
// The same, only when there is no file at `path`.
void CreateDefaultDataFileIfMissing(const std::string& path);

// Writes the whole table to `path`, replacing the file only once the new
// content is complete on disk. Raises EFCreateError when it cannot. After a
// successful save, `written` (when given) is the new file's content.
void SaveGridToFile(const VehicleTable& table, const std::string& path, DataFileContent* written = nullptr);

// Reads the file at `path` into the table; does nothing when there is no
// file. Raises EFOpenError when it cannot be read, EStringListError when a
// line is missing (the rows before it stay set), EConvertError when a count
// is no integer. `read` (when given) becomes the content that was read,
// also when its content then fails to load.
void LoadGridFromFile(VehicleTable& table, const std::string& path, DataFileContent* read = nullptr);

// Line `index` (from 0) of a data file's lines; raises EStringListError
// naming the index where the file has no such line.
std::string_view LineOfFile(const std::vector<std::string_view>& lines, std::size_t index);

}  // namespace wagenuhr
