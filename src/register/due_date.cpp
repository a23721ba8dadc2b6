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

namespace {

// The value of a text of decimal digits only, as StrToInt reads it; nothing
// for any other text. The due check reads every row's date at each start,
// and almost all of them are plain digits.
std::optional<std::int32_t> PlainDigits(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::int32_t ReadNumber(std::string_view text)
{
    if (const auto value = PlainDigits(text))
        return *value;
    return StrToInt(text);
}

}  // namespace

YearMonth ReadDueDate(std::string_view text)
{
    // Nearly every due date has the shape "2015/11": four digits first, two
    // last, which read as their plain values.
    auto digit = [&](std::size_t i) { return static_cast<unsigned>(text[i] - '0'); };
    if (text.size() >= 6) {
        const std::size_t last = text.size() - 1;
        const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3), m0 = digit(last - 1), m1 = digit(last);
        if (y0 < 10 && y1 < 10 && y2 < 10 && y3 < 10 && m0 < 10 && m1 < 10)
            return YearMonth{static_cast<int>(((y0 * 10 + y1) * 10 + y2) * 10 + y3), static_cast<int>(m0 * 10 + m1)};
    }
    const std::int32_t year = ReadNumber(LeftStr(text, 4));
    const std::int32_t month = ReadNumber(RightStr(text, 2));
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

}  // namespace wagenuhr
