#include "due_check.h"

#include "data_file.h"
#include "platform/errors.h"

#include <algorithm>

namespace wagenuhr {

void CountDueVehicles(const VehicleTable& table, int& dueCount, YearMonth today)
{
    dueCount = 0;
    // Equal rows convert alike, so each run of them is checked once.
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        if (StateOfDueDate(ReadDueDate(row.Cell(2)), today) == DueState::DueThisMonth)
            dueCount += count;
    });
}

void CountDueVehicles(const VehicleTable& table, int& dueCount)
{
    CountDueVehicles(table, dueCount, LocalYearMonth());
}

std::optional<int> DueCountInFile(const std::string& path, YearMonth today)
{
    // Each row line in turn goes into one row of a table shaped like the
    // loaded one, so that its due date reads exactly as in that table. The
    // due date is column 2: values after it are dropped unread.
    class DueRows final : public DataFileContent {
    public:
        explicit DueRows(YearMonth today) : today_(today) {}
        std::int32_t TakeRowCount(std::int32_t rows, std::size_t) override
        {
            // As many rows as the loaded table would have; the one row here
            // keeps finding it cheap.
            VehicleTable shape;
            shape.SetRowCount(rows);
            row_.SetRowCount(1);
            return shape.RowCount();
        }
        void TakeColCount(std::int32_t cols) override { row_.SetColCount(std::min(cols, 3)); }
        void TakeRow(std::int32_t row, std::string_view line) override
        {
            if (row == 0)
                return;  // the header
            row_.SetCommaText(0, line);
            if (StateOfDueDate(ReadDueDate(row_.Cell(2, 0)), today_) == DueState::DueThisMonth)
                ++due_;
        }
        int Due() const { return due_; }

    private:
        YearMonth today_;
        VehicleTable row_;
        int due_ = 0;
    } content(today);
    try {
        if (!ReadDataFile(path, content))
            return std::nullopt;
        return content.Due();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace wagenuhr
