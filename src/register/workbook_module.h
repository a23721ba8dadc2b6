// The workbook module "wagenuhr-workbooks.so": the readers of .ods and .xlsx
// and the .xlsx writer, with libzip, expat and libxlsxwriter and the
// libraries those bring, in a module of their own that the program loads the
// first time a workbook is read or written, not at every start. Here are the
// table of functions the module hands out and the loader that finds it.
#pragma once

#include "csv_export.h"
#include "table_cells.h"
#include "vehicle_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr {

// The module's file name, in each folder where it is looked for.
inline constexpr char kWorkbookModuleFile[] = "wagenuhr-workbooks.so";
// The one function the module exports.
inline constexpr char kWorkbookModuleEntry[] = "wagenuhr_workbook_module";
// Goes up whenever the table or what its functions take changes.
inline constexpr std::uint32_t kWorkbookModuleVersion = 1;

// The module's functions. The table opens with its size and version, so that
// a module of another build is refused instead of called.
struct WorkbookModuleTable {
    std::uint32_t size;
    std::uint32_t version;
    TableCells (*readWorkbook)(std::string_view bytes, std::string_view name);
    TableExport (*exportWorkbook)(const VehicleTable& table, const std::string& path, std::int64_t maxRows);
};

// A module as it was loaded, or why it was not.
struct LoadedWorkbookModule {
    const WorkbookModuleTable* table = nullptr;
    // Why no module was loaded: each path tried with the reason, "; "
    // between them (UTF-8).
    std::string error;
};

// Loads the first of the modules at `paths` (absolute) that opens and hands
// out a table of this version. A module loaded stays loaded: the errors it
// raises and the objects it made may outlive any call.
LoadedWorkbookModule LoadWorkbookModule(const std::vector<std::string>& paths);

// Where this build looks for the module, in order. The package looks only in
// its own library folder; a build from source looks next to the running
// program, then where the build made the module. Never a relative path, the
// current folder or a path from the environment.
std::vector<std::string> WorkbookModulePaths();

// The program's module, loaded from WorkbookModulePaths on the first call,
// once for all threads.
const LoadedWorkbookModule& ProgramWorkbookModule();

// ReadWorkbook and ExportWorkbook through `module`. Where it was not loaded,
// the reading raises ETableImportError and the writing EFCreateError, each
// saying that the module is missing and why.
TableCells ReadWorkbookWith(const LoadedWorkbookModule& module, std::string_view bytes, std::string_view name);
TableExport ExportWorkbookWith(const LoadedWorkbookModule& module, const VehicleTable& table, const std::string& path,
                               std::int64_t maxRows);

}  // namespace wagenuhr

// The module's entry: its table, which lives as long as the module.
extern "C" __attribute__((visibility("default"))) const wagenuhr::WorkbookModuleTable* wagenuhr_workbook_module();
