// The loader of the workbook module, and the reading and writing of
// workbooks through it.
#include "workbook_module.h"

#include "csv_import.h"
#include "workbook_import.h"
#include "xlsx_export.h"

#include "platform/errors.h"
#include "platform/folders.h"

#include <dlfcn.h>

namespace wagenuhr {

namespace {

using Entry = decltype(&wagenuhr_workbook_module);

// The reason dlopen or dlsym gave last.
std::string LastDlError()
{
    // dlerror gives null when no error has been recorded since its last call, so the fallback text
    // stands in for a reason the loader did not give.
    const char* error = dlerror();
    return error ? error : "unbekannter Fehler";
}

// The module at `path`, or null with the reason in `error`.
const WorkbookModuleTable* LoadOne(const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol at once, so an unresolved one fails the load here rather than
    // at the first call into the module. RTLD_LOCAL keeps the module's symbols out of later
    // lookups.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = LastDlError();
        return nullptr;
    }
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, kWorkbookModuleEntry));
    if (!entry) {
        error = LastDlError();
        dlclose(handle);
        return nullptr;
    }
    const WorkbookModuleTable* table = entry();
    // A table shorter than this build's struct, or of another version, is refused before any of
    // its function pointers is read.
    if (!table || table->size < sizeof(WorkbookModuleTable) || table->version != kWorkbookModuleVersion) {
        error = path + ": die Fassung des Moduls passt nicht zu diesem Programm";
        dlclose(handle);
        return nullptr;
    }
    // On success the handle is never closed, because the table and the functions it points to live
    // inside the module.
    return table;
}

// "das Modul „wagenuhr-workbooks.so“ fehlt (why)."
std::string Missing(const LoadedWorkbookModule& module)
{
    return std::string("das Modul „") + kWorkbookModuleFile + "“ fehlt (" + module.error + ").";
}

}  // namespace

LoadedWorkbookModule LoadWorkbookModule(const std::vector<std::string>& paths)
{
    LoadedWorkbookModule loaded;
    // The first path that loads wins and clears the reasons gathered so far. Each failed path
    // appends its reason, so two failures give "reason1; reason2".
    for (const std::string& path : paths) {
        std::string error;
        if (const WorkbookModuleTable* table = LoadOne(path, error)) {
            loaded.table = table;
            loaded.error.clear();
            return loaded;
        }
        if (!loaded.error.empty())
            loaded.error += "; ";
        loaded.error += error;
    }
    // With no path to try, the loop leaves the error empty, so it gets a reason here.
    if (paths.empty())
        loaded.error = "kein Ort, an dem es gesucht wird";
    return loaded;
}

std::vector<std::string> WorkbookModulePaths()
{
#ifdef WAGENUHR_PACKAGED
    return {std::string(WAGENUHR_MODULE_DIR "/") + kWorkbookModuleFile};
#else
    std::vector<std::string> paths;
    const std::string program = ExecutablePath();
    // Where the program's path holds no slash, only the build's path is tried.
    if (const std::size_t slash = program.rfind('/'); slash != std::string::npos)
        paths.push_back(program.substr(0, slash + 1) + kWorkbookModuleFile);
    paths.emplace_back(WAGENUHR_BUILD_MODULE_PATH);
    return paths;
#endif
}

const LoadedWorkbookModule& ProgramWorkbookModule()
{
    // A function-local static is initialised once, even when several threads call at first
    // together. A failed load is kept as well and is never retried.
    static const LoadedWorkbookModule module = LoadWorkbookModule(WorkbookModulePaths());
    return module;
}

TableCells ReadWorkbookWith(const LoadedWorkbookModule& module, std::string_view bytes, std::string_view name)
{
    // A failed load leaves the table null, so this is checked before every call through it.
    if (!module.table)
        throw ETableImportError("Tabellen im Format xlsx/ods können nicht gelesen werden: " + Missing(module));
    return module.table->readWorkbook(bytes, name);
}

TableExport ExportWorkbookWith(const LoadedWorkbookModule& module, const VehicleTable& table, const std::string& path,
                               std::int64_t maxRows)
{
    if (!module.table)
        throw EFCreateError("Tabellen im Format xlsx können nicht geschrieben werden: " + Missing(module));
    return module.table->exportWorkbook(table, path, maxRows);
}

TableCells ReadWorkbook(std::string_view bytes, std::string_view name)
{
    return ReadWorkbookWith(ProgramWorkbookModule(), bytes, name);
}

TableExport ExportWorkbook(const VehicleTable& table, const std::string& path, std::int64_t maxRows)
{
    return ExportWorkbookWith(ProgramWorkbookModule(), table, path, maxRows);
}

}  // namespace wagenuhr
