// The register as the window starts with it: the data file read (the default
// register written first where there is none) and its rows sorted by the due
// date.
#pragma once

#include "data_file.h"
#include "vehicle_table.h"

#include <exception>
#include <string>
#include <thread>

namespace wagenuhr {

// Reads the register at `path` into `table` as the window's start does:
// writes the default register where there is no file, reads the file (`read`,
// when given, becoming its content as LoadGridFromFile says), then sorts the
// rows by their due dates in the user's collation. Raises what writing or
// reading raises; the sort then does not run, and the table holds the rows
// read before the error.
void ReadRegisterForWindow(VehicleTable& table, const std::string& path, DataFileContent* read);

// ReadRegisterForWindow on a thread of its own, started at once: the program
// starts it before it builds its window, so that a long register is read
// and sorted while the window is made.
class RegisterReadAhead {
public:
    explicit RegisterReadAhead(std::string path);
    // Waits for the thread.
    ~RegisterReadAhead();
    RegisterReadAhead(const RegisterReadAhead&) = delete;
    RegisterReadAhead& operator=(const RegisterReadAhead&) = delete;

    const std::string& Path() const { return path_; }

    // Waits until the reading is done and hands over what it came to, as
    // ReadRegisterForWindow would have left it in `table` and `read`; then
    // raises what the reading raised. Only once.
    void Take(VehicleTable& table, DataFileContent& read);

private:
    std::string path_;
    VehicleTable table_;
    DataFileContent read_;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace wagenuhr
