// Due dates read from their text, and where they stand against today.
#include "due_date.h"

#include "platform/integer.h"

#include <ctime>
#include <optional>

namespace wagenuhr {

YearMonth LocalYearMonth()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return YearMonth{local.tm_year + 1900, local.tm_mon + 1};
}

YearMonth AddMonths(YearMonth from, int months)
{
    const long long index = static_cast<long long>(from.year) * 12 + (from.month - 1) + months;
    long long year = index / 12;
    long long month = index % 12;
    if (month < 0) {
        month += 12;
        --year;
    }
    return YearMonth{static_cast<int>(year), static_cast<int>(month) + 1};
}

std::string_view LeftStr(std::string_view text, std::size_t n)
{
    return text.substr(0, n);
}

std::string_view RightStr(std::string_view text, std::size_t n)
{
    return text.size() <= n ? text : text.substr(text.size() - n);
}

YearMonth ReadDueDate(std::string_view text)
{
    // The year is read first: where both texts are no integers, its error is
    // the one raised.
    const std::int32_t year = StrToInt(LeftStr(text, 4));
    const std::int32_t month = StrToInt(RightStr(text, 2));
    return YearMonth{year, month};
}

std::optional<YearMonth> TryReadDueDate(std::string_view text)
{
    const std::optional<std::int32_t> year = TryStrToInt(LeftStr(text, 4));
    const std::optional<std::int32_t> month = TryStrToInt(RightStr(text, 2));
    if (!year || !month)
        return std::nullopt;
    return YearMonth{*year, *month};
}

std::optional<YearMonth> TryReadCalendarDueDate(std::string_view text)
{
    const std::optional<YearMonth> due = TryReadDueDate(text);
    if (!due || due->month < 1 || due->month > 12)
        return std::nullopt;
    return due;
}

std::optional<YearMonth> OwnDueDate(std::string_view dueText)
{
    // Read here digit by digit: every further deadline of every row is read
    // this way at each start.
    if (dueText.size() != 7 || dueText[4] != '/')
        return std::nullopt;
    int digits[6];
    for (std::size_t i = 0, k = 0; i < 7; ++i) {
        if (i == 4)
            continue;
        if (dueText[i] < '0' || dueText[i] > '9')
            return std::nullopt;
        digits[k++] = dueText[i] - '0';
    }
    const YearMonth due{((digits[0] * 10 + digits[1]) * 10 + digits[2]) * 10 + digits[3], digits[4] * 10 + digits[5]};
    if (due.year < 1 || due.month < 1 || due.month > 12)
        return std::nullopt;
    return due;
}

std::string DueDateText(std::string_view year, std::string_view month)
{
    std::string text;
    text.reserve(year.size() + 1 + month.size());
    text.append(year);
    text += '/';
    text.append(month);
    return text;
}

namespace {

bool AllDigits(std::string_view text)
{
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

}  // namespace

DueDateFault FaultOfDueDate(std::string_view year, std::string_view month)
{
    const bool monthShaped = month.size() == 2 && AllDigits(month);
    const bool yearShaped = year.size() == 4 && AllDigits(year);
    // Only with both fields in shape are the first four and the last two
    // characters of the text exactly the year and the month; a year out of
    // shape is read as "0000" so that the month can still be judged.
    if (monthShaped) {
        if (!TryReadCalendarDueDate(DueDateText(yearShaped ? year : "0000", month)))
            return DueDateFault::Month;
    } else {
        return DueDateFault::Month;
    }
    return yearShaped ? DueDateFault::None : DueDateFault::Year;
}

DueState StateOfDueDate(YearMonth due, YearMonth today)
{
    if (due == today)
        return DueState::DueThisMonth;
    if (due.year < today.year || (due.year == today.year && due.month < today.month))
        return DueState::Overdue;
    if (due == AddMonths(today, 1))
        return DueState::DueNextMonth;
    return DueState::Later;
}

DueState StateOfDueText(std::string_view text, YearMonth today)
{
    const std::optional<YearMonth> due = TryReadDueDate(text);
    return due ? StateOfDueDate(*due, today) : DueState::Unreadable;
}

bool DueNowOrOverdue(DueState state)
{
    return state == DueState::DueThisMonth || state == DueState::Overdue;
}

}  // namespace wagenuhr
