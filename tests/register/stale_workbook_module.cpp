// A workbook module of another build, for the loader's tests: its table is
// of a version this program does not call.
#include "register/workbook_module.h"

namespace {

constexpr wagenuhr::WorkbookModuleTable kTable{
    sizeof(wagenuhr::WorkbookModuleTable), wagenuhr::kWorkbookModuleVersion + 1, nullptr, nullptr};

}  // namespace

const wagenuhr::WorkbookModuleTable* wagenuhr_workbook_module()
{
    return &kTable;
}
