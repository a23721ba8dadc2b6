// The workbook module: where it is looked for, what a missing or unusable
// module makes of a workbook's import and export, and that what the module
// raises reaches the program as the error types the program knows.
#include "register/workbook_module.h"

#include "register/csv_import.h"
#include "register/workbook_import.h"
#include "register/workbook_readers.h"
#include "register/xlsx_export.h"

#include "platform/errors.h"

#include "../support/temp_dir.h"
#include "table_util.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <functional>

namespace wagenuhr {
namespace {

using namespace test;

// The module of another build: its table is of another version.
const std::string kStaleModule = WAGENUHR_STALE_MODULE;

struct Unloadable {
    const char* name;
    // The module's path in the scratch folder; makes what stands there.
    std::function<std::string(const TempDir&)> place;
};

class UnloadableModule : public ::testing::TestWithParam<Unloadable> {};

TEST_P(UnloadableModule, FailsTheImportAndTheExportWithTheReason)
{
    TempDir dir;
    const std::string path = GetParam().place(dir);
    const LoadedWorkbookModule module = LoadWorkbookModule({path});
    ASSERT_EQ(module.table, nullptr);
    EXPECT_NE(module.error.find(path), std::string::npos) << module.error;

    const std::string missing = "das Modul \xE2\x80\x9Ewagenuhr-workbooks.so\xE2\x80\x9C fehlt (" + module.error + ").";
    try {
        ReadWorkbookWith(module, ReadBytes(std::string(WAGENUHR_TEST_DATA) + "/fuhrpark.xlsx"), "fuhrpark.xlsx");
        FAIL() << "read without the module";
    } catch (const ETableImportError& e) {
        EXPECT_EQ(e.what(), "Tabellen im Format xlsx/ods k\xC3\xB6nnen nicht gelesen werden: " + missing);
    }
    const std::string workbook = dir.File("Fahrzeuge.xlsx");
    try {
        ExportWorkbookWith(module, MakeTable({{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}, {"K 1", "Kran", "2027/03"}}),
                           workbook, kMaxExportRows);
        FAIL() << "written without the module";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.what(), "Tabellen im Format xlsx k\xC3\xB6nnen nicht geschrieben werden: " + missing);
    }
    EXPECT_FALSE(std::filesystem::exists(workbook));
}

INSTANTIATE_TEST_SUITE_P(
    Modules, UnloadableModule,
    ::testing::Values(Unloadable{"Missing", [](const TempDir& dir) { return dir.File("wagenuhr-workbooks.so"); }},
                      Unloadable{"NoSharedObject",
                                 [](const TempDir& dir) {
                                     const std::string path = dir.File("wagenuhr-workbooks.so");
                                     WriteBytes(path, "Kennzeichen;Fahrzeug;T\xDCV/HU\n");
                                     return path;
                                 }},
                      Unloadable{"OfAnotherVersion",
                                 [](const TempDir& dir) {
                                     const std::string path = dir.File("wagenuhr-workbooks.so");
                                     std::filesystem::copy_file(kStaleModule, path);
                                     return path;
                                 }}),
    [](const testing::TestParamInfo<Unloadable>& p) { return std::string(p.param.name); });

TEST(WorkbookModule, EachPathIsTriedInTurnAndEveryFailureSaid)
{
    TempDir dir;
    const std::string missing = dir.File("fehlt/wagenuhr-workbooks.so");
    const LoadedWorkbookModule none = LoadWorkbookModule({missing, kStaleModule});
    EXPECT_EQ(none.table, nullptr);
    EXPECT_NE(none.error.find(missing + ": "), std::string::npos) << none.error;
    EXPECT_NE(none.error.find("; " + kStaleModule + ": "), std::string::npos) << none.error;

    const LoadedWorkbookModule found = LoadWorkbookModule({missing, kStaleModule, WAGENUHR_BUILD_MODULE_PATH});
    ASSERT_NE(found.table, nullptr) << found.error;
    EXPECT_EQ(found.error, "");
    EXPECT_EQ(found.table->version, kWorkbookModuleVersion);
}

TEST(WorkbookModule, IsLookedForNextToTheProgramThenInTheBuild)
{
    const std::vector<std::string> paths = WorkbookModulePaths();
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(paths, (std::vector<std::string>{std::filesystem::path(program).replace_filename(kWorkbookModuleFile).string(),
                                               WAGENUHR_BUILD_MODULE_PATH}));
}

// The program's reading and writing call the module's own copy of the code,
// not the one this test has linked in: the errors the workbook tests expect
// come out of the module.
TEST(WorkbookModule, RaisesItsErrorsAsTheProgramsOwnTypes)
{
    const LoadedWorkbookModule& module = ProgramWorkbookModule();
    ASSERT_NE(module.table, nullptr) << module.error;
    EXPECT_NE(module.table->readWorkbook, &ReadAnyWorkbook);
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(module.table->readWorkbook), &info), 0);
    EXPECT_EQ(std::filesystem::path(info.dli_fname).filename(), kWorkbookModuleFile);

    // Caught by its own type and by the program's base type.
    EXPECT_THROW(ReadWorkbook(ReadBytes(std::string(WAGENUHR_TEST_DATA) + "/fuhrpark.xls"), "alt.xls"),
                 ETableImportError);
    EXPECT_THROW(ReadWorkbook(std::string(kZipMagic) + "kaputt", "kaputt.xlsx"), Exception);
    TempDir dir;
    EXPECT_THROW(ExportWorkbook(MakeTable({{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"}}), dir.File("fehlt/a.xlsx")),
                 EFCreateError);
}

}  // namespace
}  // namespace wagenuhr
