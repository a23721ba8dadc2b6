// The daily reminder's record: its keys, when to tell again, and its file.
#include "reminder_record.h"

#include "platform/errors.h"
#include "platform/hash.h"
#include "platform/safe_save.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string_view>
#include <system_error>

namespace wagenuhr {
namespace {

// The record's first line: what the file is, and the version of its layout.
constexpr std::string_view RecordHeader = "Wagenuhr-Erinnerung 1";
constexpr std::size_t KeyLength = 16;

// The hash of the texts, each ended by a NUL, as KeyLength hex digits.
std::string Hash(std::initializer_list<std::string_view> texts)
{
    Fnv1a64 hash;
    for (const std::string_view text : texts)
        hash.Add(text).AddNul();
    return hash.Hex();
}

bool IsKey(std::string_view text)
{
    return text.size() == KeyLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The number the digits of `text` write, all of them; nothing for a text
// with anything else in it, a sign among them. The parts of a day are four
// digits at the most.
std::optional<int> Number(std::string_view text)
{
    unsigned value = 0;
    const char* const end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return static_cast<int>(value);
}

std::chrono::year_month_day DateOf(CalendarDay day)
{
    return std::chrono::year(day.year) / day.month / day.day;
}

// A day of the calendar written "2026-12-17"; nothing for any other text.
std::optional<CalendarDay> ReadDay(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const std::optional<int> year = Number(text.substr(0, 4)), month = Number(text.substr(5, 2)),
                             day = Number(text.substr(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    const CalendarDay read{*year, *month, *day};
    if (!DateOf(read).ok())
        return std::nullopt;
    return read;
}

std::string DayText(CalendarDay day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

}  // namespace

long long CalendarDay::DayNumber() const
{
    return std::chrono::sys_days(DateOf(*this)).time_since_epoch().count();
}

CalendarDay LocalDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return CalendarDay{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::vector<std::string> ReminderKeys(const std::vector<DueVehicle>& vehicles, YearMonth month)
{
    char monthText[32];
    std::snprintf(monthText, sizeof monthText, "%d/%d", month.year, month.month);
    std::vector<std::string> keys;
    keys.reserve(vehicles.size());
    // A TÜV/HU's key is the one it always was, so that a record kept before
    // the further kinds came tells the same TÜV/HU set as told.
    for (const DueVehicle& v : vehicles)
        keys.push_back(v.kind.empty() ? Hash({monthText, v.plate, v.dueText})
                                      : Hash({monthText, v.plate, v.dueText, v.kind}));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> UnreadableRegisterKeys(const std::string& error, CalendarDay day)
{
    return {Hash({"nicht lesbar", DayText(day), error})};
}

bool ShouldTell(const std::optional<ReminderRecord>& record, const std::vector<std::string>& keys, CalendarDay today)
{
    if (!record)
        return true;
    const long long daysSince = today.DayNumber() - record->told.DayNumber();
    if (daysSince < 0 || daysSince >= RemindAgainAfterDays)
        return true;
    // Both lists are sorted; a key told twice covers two such vehicles.
    return !std::includes(record->keys.begin(), record->keys.end(), keys.begin(), keys.end());
}

std::string ReminderRecordPath(const std::string& dataFile, const Environment& env)
{
    return XdgBaseFolder("XDG_STATE_HOME", ".local/state", env) + "/Wagenuhr/Erinnerung-" + Hash({dataFile});
}

std::optional<ReminderRecord> ReadReminderRecord(const std::string& path)
{
    try {
        if (!FileExists(path))
            return std::nullopt;
        const TextLines file = ReadTextLines(path);
        const auto& lines = file.lines;
        if (lines.size() < 2 || lines[0] != RecordHeader)
            return std::nullopt;
        const std::optional<CalendarDay> told = ReadDay(lines[1]);
        if (!told)
            return std::nullopt;
        ReminderRecord record{*told, {}};
        for (std::size_t i = 2; i < lines.size(); ++i) {
            if (!IsKey(lines[i]))
                return std::nullopt;
            record.keys.emplace_back(lines[i]);
        }
        std::sort(record.keys.begin(), record.keys.end());
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void WriteReminderRecord(const std::string& path, const ReminderRecord& record)
{
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (const int error = MakeFolders(folder, 0700))
        throw EFCreateError::CannotCreate(path, error);
    std::vector<std::string> lines{std::string(RecordHeader), DayText(record.told)};
    lines.insert(lines.end(), record.keys.begin(), record.keys.end());
    WriteTextLines(path, lines);
}

}  // namespace wagenuhr
