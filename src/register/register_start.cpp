// The register read and sorted for the window's start, ahead on a thread.
#include "register_start.h"

#include "due_check.h"
#include "row_urgency.h"
#include "table_ops.h"

#include "platform/heap_reserve.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace wagenuhr {

void ReadRegisterForWindow(VehicleTable& table, const std::string& path, DataFileContent* read)
{
    CreateDefaultDataFileIfMissing(path);
    LoadGridFromFile(table, path, read);
    SortGridRows(table, 2);
}

StartCounts CountForStart(const VehicleTable& table, YearMonth today)
{
    StartCounts counts;
    try {
        CountDueVehicles(table, counts.due, today);
    } catch (...) {
        counts.dueError = std::current_exception();
    }
    counts.deadlines = CountDeadlines(table, today);
    counts.overdueVehicles = CountOverdueVehicles(table, today);
    counts.colCount = table.ColCount();
    counts.overdueRows = CountOverdueRows(table, counts.colCount, today);
    return counts;
}

RegisterReadAhead::RegisterReadAhead(std::string path, YearMonth today) : path_(std::move(path)), today_(today)
{
    thread_ = std::thread([this] {
        // What the rows of the register will take on the heap, a few times
        // the bytes of its file.
        std::error_code error;
        if (const std::uintmax_t bytes = std::filesystem::file_size(path_, error); !error)
            ReserveHeap(static_cast<std::size_t>(std::min<std::uintmax_t>(bytes, SIZE_MAX / 8) * 8));
        try {
            ReadRegisterForWindow(table_, path_, &read_);
        } catch (...) {
            error_ = std::current_exception();
        }
        // The counts walk every row; here they are off the window's way.
        // They count the rows that the reading left, also after its error,
        // as the window would; where they cannot be made, the window counts.
        try {
            counts_ = CountForStart(table_, today_);
        } catch (...) {
            counts_.reset();
        }
    });
}

RegisterReadAhead::~RegisterReadAhead()
{
    if (thread_.joinable())
        thread_.join();
}

void RegisterReadAhead::Take(VehicleTable& table, DataFileContent& read, std::optional<StartCounts>& counts)
{
    if (thread_.joinable())
        thread_.join();
    table = std::move(table_);
    read = std::move(read_);
    counts = std::exchange(counts_, std::nullopt);
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace wagenuhr
