// The register read and sorted for the window's start, ahead on a thread.
#include "register_start.h"

#include "table_ops.h"

#include <utility>

namespace wagenuhr {

void ReadRegisterForWindow(VehicleTable& table, const std::string& path, DataFileContent* read)
{
    CreateDefaultDataFileIfMissing(path);
    LoadGridFromFile(table, path, read);
    SortGridRows(table, 2);
}

RegisterReadAhead::RegisterReadAhead(std::string path) : path_(std::move(path))
{
    thread_ = std::thread([this] {
        try {
            ReadRegisterForWindow(table_, path_, &read_);
        } catch (...) {
            error_ = std::current_exception();
        }
    });
}

RegisterReadAhead::~RegisterReadAhead()
{
    if (thread_.joinable())
        thread_.join();
}

void RegisterReadAhead::Take(VehicleTable& table, DataFileContent& read)
{
    if (thread_.joinable())
        thread_.join();
    table = std::move(table_);
    read = std::move(read_);
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace wagenuhr
