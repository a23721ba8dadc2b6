// The register as the window starts with it: the data file read (the default
// register written first where there is none) and its rows sorted by the due
// date.
#pragma once

#include "data_file.h"
#include "deadline_counts.h"
#include "due_date.h"
#include "vehicle_table.h"

#include <cstdint>
#include <exception>
#include <optional>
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

// What the window shows of the register at its start, counted for one
// month: each count as its function gives it for the table that the reading
// left, also after an error of the reading.
struct StartCounts {
    // CountDueVehicles: the count of the rows before the error, if it raised.
    int due = 0;
    std::exception_ptr dueError;
    DeadlineCounts deadlines;                 // CountDeadlines
    int overdueVehicles = 0;                  // CountOverdueVehicles
    int overdueRows = 0;                      // CountOverdueRows over `colCount` columns
    std::int32_t colCount = 0;                // all of the table's
};

// The counts of `table` for `today`, as FormShow and the overdue label
// make them.
StartCounts CountForStart(const VehicleTable& table, YearMonth today);

// ReadRegisterForWindow on a thread of its own, started at once: the program
// starts it before it builds its window, so that a long register is read,
// sorted and counted for `today` while the window is made.
class RegisterReadAhead {
public:
    RegisterReadAhead(std::string path, YearMonth today);
    // Waits for the thread.
    ~RegisterReadAhead();
    RegisterReadAhead(const RegisterReadAhead&) = delete;
    RegisterReadAhead& operator=(const RegisterReadAhead&) = delete;

    const std::string& Path() const { return path_; }
    YearMonth Today() const { return today_; }

    // Waits until the reading is done and hands over what it came to, as
    // ReadRegisterForWindow would have left it in `table` and `read`, and
    // its counts (CountForStart) in `counts`, nothing where they could not be
    // made; then raises what the reading raised. Only once.
    void Take(VehicleTable& table, DataFileContent& read, std::optional<StartCounts>& counts);

private:
    std::string path_;
    YearMonth today_;
    VehicleTable table_;
    DataFileContent read_;
    std::exception_ptr error_;
    std::optional<StartCounts> counts_;
    std::thread thread_;
};

}  // namespace wagenuhr
