// The workbook module's one exported function: the table of its readers and
// its writer.
#include "workbook_module.h"

#include "workbook_readers.h"
#include "xlsx_writer.h"

namespace {

constexpr wagenuhr::WorkbookModuleTable kTable{
    sizeof(wagenuhr::WorkbookModuleTable),
    wagenuhr::kWorkbookModuleVersion,
    &wagenuhr::ReadAnyWorkbook,
    &wagenuhr::WriteXlsxWorkbook,
};

}  // namespace

const wagenuhr::WorkbookModuleTable* wagenuhr_workbook_module()
{
    return &kTable;
}
