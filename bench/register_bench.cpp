// Time per vehicle of the start-up path (load, sort by due date, due check)
// and of saving, on generated registers of 1,000 to 100,000 vehicles.
// Each result carries "per_vehicle" (seconds per vehicle), which should stay
// about the same across the sizes.
//
// The collation follows LC_ALL / LC_COLLATE / LANG like the program does, so
// run it under the locale you want to measure (e.g. LC_ALL=de_DE.UTF-8).

#include "register_gen.h"

#include "register/data_file.h"
#include "register/due_check.h"
#include "register/table_ops.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

namespace {

using wagenuhr::VehicleTable;

// One temporary folder for the whole run, removed at exit.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wagenuhr-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

TempDir& Temp()
{
    static TempDir dir;
    return dir;
}

// The data file of `vehicles` generated vehicles, written once per size.
const std::string& RegisterFile(std::int32_t vehicles)
{
    static std::map<std::int32_t, std::string> files;
    auto it = files.find(vehicles);
    if (it == files.end()) {
        std::string path = (Temp().Path() / ("Fahrzeuge-" + std::to_string(vehicles) + ".dat")).string();
        wagenuhr::WriteGeneratedRegister(vehicles, path);
        it = files.emplace(vehicles, std::move(path)).first;
    }
    return it->second;
}

// The table of that file as loaded, kept for the benchmarks that start from
// a table.
const VehicleTable& LoadedRegister(std::int32_t vehicles)
{
    static std::map<std::int32_t, std::unique_ptr<VehicleTable>> tables;
    auto& table = tables[vehicles];
    if (!table) {
        table = std::make_unique<VehicleTable>();
        wagenuhr::LoadGridFromFile(*table, RegisterFile(vehicles));
        if (table->RowCount() != vehicles + 1)
            std::abort();
    }
    return *table;
}

// The same table sorted by due date, as the program holds it after start-up
// (the due check and every save see the rows in this order).
const VehicleTable& SortedRegister(std::int32_t vehicles)
{
    static std::map<std::int32_t, std::unique_ptr<VehicleTable>> tables;
    auto& table = tables[vehicles];
    if (!table) {
        table = std::make_unique<VehicleTable>(LoadedRegister(vehicles));
        wagenuhr::SortGridRows(*table, 2);
    }
    return *table;
}

// Frees a table outside the measured time. malloc_trim() also merges the
// freed blocks now, which glibc would otherwise do inside the next large
// allocation, i.e. in the next measured load.
void FreeUntimed(benchmark::State& state, std::unique_ptr<VehicleTable>& table)
{
    state.PauseTiming();
    table.reset();
    ::malloc_trim(0);
    state.ResumeTiming();
}

std::int32_t Vehicles(const benchmark::State& state)
{
    return static_cast<std::int32_t>(state.range(0));
}

void ReportPerVehicle(benchmark::State& state)
{
    const auto n = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_vehicle"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadGridFromFile(benchmark::State& state)
{
    const std::string& path = RegisterFile(Vehicles(state));
    for (auto _ : state) {
        // A fresh table, as at start-up; freeing it is not part of loading.
        auto table = std::make_unique<VehicleTable>();
        wagenuhr::LoadGridFromFile(*table, path);
        benchmark::DoNotOptimize(table->RowCount());
        FreeUntimed(state, table);
    }
    ReportPerVehicle(state);
}

void BM_SortGridRows(benchmark::State& state)
{
    const VehicleTable& loaded = LoadedRegister(Vehicles(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<VehicleTable>(loaded);
        state.ResumeTiming();
        wagenuhr::SortGridRows(*table, 2);
        benchmark::DoNotOptimize(table->Cell(2, 1).data());
        FreeUntimed(state, table);
    }
    ReportPerVehicle(state);
}

void BM_CountDueVehicles(benchmark::State& state)
{
    const VehicleTable& table = SortedRegister(Vehicles(state));
    int dueCount = 0;
    for (auto _ : state) {
        wagenuhr::CountDueVehicles(table, dueCount, wagenuhr::YearMonth{2015, 11});
        benchmark::DoNotOptimize(dueCount);
    }
    // A register spread over 36 years has about one vehicle in 432 due in
    // any given month; none at all would mean the check read nothing.
    if (dueCount == 0 && Vehicles(state) >= 100000)
        state.SkipWithError("no vehicle due in 2015/11");
    ReportPerVehicle(state);
}

// The window counts the overdue vehicles for its label at every start.
void BM_CountOverdueVehicles(benchmark::State& state)
{
    const VehicleTable& table = SortedRegister(Vehicles(state));
    int overdue = 0;
    for (auto _ : state) {
        overdue = wagenuhr::CountOverdueVehicles(table, wagenuhr::YearMonth{2015, 11});
        benchmark::DoNotOptimize(overdue);
    }
    if (overdue == 0)
        state.SkipWithError("no vehicle overdue in 2015/11");
    ReportPerVehicle(state);
}

void BM_SaveGridToFile(benchmark::State& state)
{
    const VehicleTable& table = SortedRegister(Vehicles(state));
    const std::string path = (Temp().Path() / ("Gespeichert-" + std::to_string(Vehicles(state)) + ".dat")).string();
    for (auto _ : state)
        wagenuhr::SaveGridToFile(table, path);
    ReportPerVehicle(state);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LoadGridFromFile)->Apply(Sizes);
BENCHMARK(BM_SortGridRows)->Apply(Sizes);
BENCHMARK(BM_CountDueVehicles)->Apply(Sizes);
BENCHMARK(BM_CountOverdueVehicles)->Apply(Sizes);
BENCHMARK(BM_SaveGridToFile)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
