#include "due_check.h"

#include "data_file.h"
#include "platform/errors.h"
#include "two_ways.h"

#include <algorithm>
#include <exception>

namespace wagenuhr {

void CountDueVehicles(const VehicleTable& table, int& dueCount, YearMonth today)
{
    // Equal rows convert alike, so each run of them is checked once.
    auto countRows = [&](std::int32_t first, std::int32_t last, int& due) {
        table.ForEachRun(first, last, [&](std::int32_t, std::int32_t count, const TableRow& row) {
            if (StateOfDueDate(ReadDueDate(row.Cell(2)), today) == DueState::DueThisMonth)
                due += count;
        });
    };
    dueCount = 0;
    const auto rows = static_cast<std::size_t>(table.RowCount());
    if (rows < kTwoWaysFrom) {
        countRows(1, table.RowCount(), dueCount);
        return;
    }
    // A large table is checked in two halves at once; the count and the
    // error come out as from one pass: the first half's count up to its
    // first unreadable date, else with the second half's up to its own.
    struct Half {
        int due = 0;
        std::exception_ptr error;
    } halves[2];
    InTwoHalves(rows / 2, rows, [&](std::size_t from, std::size_t to) {
        Half& half = halves[from == 0 ? 0 : 1];
        try {
            countRows(static_cast<std::int32_t>(std::max<std::size_t>(from, 1)), static_cast<std::int32_t>(to), half.due);
        } catch (...) {
            half.error = std::current_exception();
        }
    });
    for (const Half& half : halves) {
        dueCount += half.due;
        if (half.error)
            std::rethrow_exception(half.error);
    }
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
