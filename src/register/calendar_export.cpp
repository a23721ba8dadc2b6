// The calendar export: one all-day event per due date, written by libical.
#include "calendar_export.h"

#include "deadline_kinds.h"
#include "platform/cp1252.h"
#include "platform/hash.h"
#include "platform/safe_save.h"

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace wagenuhr {

namespace {

constexpr char kProdId[] = "-//Wagenuhr//Wagenuhr Fahrzeugliste//DE";
constexpr char kUidDomain[] = "@wagenuhr";
// Days before the first day of the due month at which the calendar reminds.
constexpr int kReminderDays = 14;

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical returns nothing only when it runs out of memory.
template <class T>
T* Made(T* made)
{
    if (made == nullptr)
        throw std::bad_alloc();
    return made;
}

Component NewComponent(icalcomponent_kind kind)
{
    return Component(Made(icalcomponent_new(kind)));
}

void Add(icalcomponent* component, icalproperty* property)
{
    icalcomponent_add_property(component, Made(property));
}

// The component as iCalendar text, escaped and folded by libical.
std::string AsText(icalcomponent* component)
{
    char* text = Made(icalcomponent_as_ical_string_r(component));
    std::string result(text);
    icalmemory_free_buffer(text);
    return result;
}

// A cell as the value of a TEXT property: UTF-8. Control characters, which
// such a value may not hold (and a NUL would cut short), become spaces.
std::string TextValue(std::string_view cell)
{
    std::string utf8 = Cp1252ToUtf8(cell);
    for (char& c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return utf8;
}

icaltimetype Date(int year, int month, int day)
{
    icaltimetype date = icaltime_null_date();
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

// The event of a row's deadline named `what` (UTF-8: "TÜV/HU", "SP") due in
// `due`, with an empty UID set in `uid`.
Component NewEvent(const TableRow& row, const std::string& what, YearMonth due, icaltimetype stamp, icalproperty*& uid)
{
    const std::string summary = what + " fällig: " + TextValue(row.Cell(0)) + " (" + TextValue(row.Cell(1)) + ")";
    Component event = NewComponent(ICAL_VEVENT_COMPONENT);
    uid = Made(icalproperty_new_uid(""));
    icalcomponent_add_property(event.get(), uid);
    Add(event.get(), icalproperty_new_dtstamp(stamp));
    // All day on the first of the month; the end date is the day after.
    Add(event.get(), icalproperty_new_dtstart(Date(due.year, due.month, 1)));
    Add(event.get(), icalproperty_new_dtend(Date(due.year, due.month, 2)));
    Add(event.get(), icalproperty_new_summary(summary.c_str()));
    Add(event.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));

    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    trigger.duration.is_neg = 1;
    trigger.duration.days = kReminderDays;
    Component alarm = NewComponent(ICAL_VALARM_COMPONENT);
    Add(alarm.get(), icalproperty_new_action(ICAL_ACTION_DISPLAY));
    Add(alarm.get(), icalproperty_new_description(summary.c_str()));
    Add(alarm.get(), icalproperty_new_trigger(trigger));
    icalcomponent_add_component(event.get(), alarm.release());
    return event;
}

// One event of a row, made once for every equal row of a run: only its UID
// changes from row to row.
struct RowEvent {
    Component event;
    icalproperty* uid = nullptr;
    std::optional<std::string> kindName;  // none for the TÜV/HU
};

}  // namespace

std::optional<YearMonth> CalendarMonthOfDueDate(std::string_view text)
{
    const std::optional<YearMonth> due = TryReadCalendarDueDate(text);
    if (!due || due->year < 1 || due->year > kLastCalendarYear)
        return std::nullopt;
    return due;
}

std::string CalendarUid(std::string_view plate, std::int64_t earlierSamePlate)
{
    return Fnv1a64().Add(plate).AddNul().Add(std::to_string(earlierSamePlate)).Hex() + kUidDomain;
}

std::string CalendarUid(std::string_view plate, std::int64_t earlierSamePlate, std::string_view kindName)
{
    return Fnv1a64().Add(plate).AddNul().Add(std::to_string(earlierSamePlate)).AddNul().Add(kindName).Hex() +
           kUidDomain;
}

std::optional<YearMonth> CalendarMonthOfDeadline(std::string_view cell)
{
    const std::optional<DueState> state = StateOfDeadlineCell(cell, YearMonth{});
    if (!state || *state == DueState::Unreadable)
        return std::nullopt;
    return CalendarMonthOfDueDate(cell);
}

CalendarExport WriteCalendar(const VehicleTable& table, const std::function<void(std::string_view)>& sink,
                             const CalendarOptions& options)
{
    const std::time_t now = options.stamp ? *options.stamp : std::time(nullptr);
    const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());

    Component calendar = NewComponent(ICAL_VCALENDAR_COMPONENT);
    Add(calendar.get(), icalproperty_new_prodid(kProdId));
    Add(calendar.get(), icalproperty_new_version("2.0"));
    // libical writes a component as its BEGIN line, its properties, its
    // sub-components and its END line. The events are written one by one
    // in place of the sub-components, so that a large register never stands
    // in memory as a whole.
    const std::string frame = AsText(calendar.get());
    const std::size_t endLine = frame.rfind("END:VCALENDAR");
    sink(std::string_view(frame).substr(0, endLine));

    CalendarExport counts;
    const int maxEvents = std::max(options.maxEvents, 0);
    // The kinds' names, once: as titles (UTF-8) and for the UIDs.
    std::vector<std::string> kindNames, kindTitles;
    for (const DeadlineKind& kind : FurtherKinds(table)) {
        kindNames.push_back(kind.name);
        kindTitles.push_back(TextValue(kind.name));
    }
    // Rows seen so far per plate, for the UIDs.
    std::unordered_map<std::string, std::int64_t> rowsWithPlate;
    table.ForEachRun(1, [&](std::int32_t, std::int32_t count, const TableRow& row) {
        std::int64_t& earlier = rowsWithPlate[std::string(row.Cell(0))];
        const std::int64_t first = earlier;
        earlier += count;

        // The row's events, made once for the run: equal rows give equal
        // events but for their UIDs.
        std::vector<RowEvent> events;
        const std::optional<YearMonth> due = CalendarMonthOfDueDate(row.Cell(TuevColumn));
        if (due) {
            RowEvent tuev;
            tuev.event = NewEvent(row, "TÜV/HU", *due, stamp, tuev.uid);
            events.push_back(std::move(tuev));
        }
        std::int64_t unreadable = 0;
        for (std::size_t k = 0; k < kindNames.size(); ++k) {
            const std::string_view cell = row.Cell(FirstKindColumn + static_cast<std::int32_t>(k));
            const std::optional<YearMonth> month = CalendarMonthOfDeadline(cell);
            if (!month) {
                if (StateOfDeadlineCell(cell, YearMonth{}))
                    ++unreadable;
                continue;
            }
            RowEvent further;
            further.event = NewEvent(row, kindTitles[k], *month, stamp, further.uid);
            further.kindName = kindNames[k];
            events.push_back(std::move(further));
        }

        // Whole rows while the limit leaves room for all their events, then
        // the first events of one more row.
        const auto perRow = static_cast<std::int64_t>(events.size());
        const std::int64_t room = maxEvents - counts.events;
        const std::int64_t wholeRows = perRow == 0 ? count : std::min<std::int64_t>(count, room / perRow);
        const std::int64_t lastRowEvents = wholeRows < count ? room - wholeRows * perRow : 0;
        for (std::int64_t i = 0; i < wholeRows + (lastRowEvents > 0 ? 1 : 0); ++i) {
            const std::int64_t written = i < wholeRows ? perRow : lastRowEvents;
            for (std::int64_t e = 0; e < written; ++e) {
                RowEvent& event = events[static_cast<std::size_t>(e)];
                const std::string uid = event.kindName ? CalendarUid(row.Cell(0), first + i, *event.kindName)
                                                       : CalendarUid(row.Cell(0), first + i);
                icalproperty_set_uid(event.uid, uid.c_str());
                sink(AsText(event.event.get()));
            }
        }
        const std::int64_t written = wholeRows * perRow + lastRowEvents;
        counts.events += static_cast<int>(written);
        // The TÜV/HU's event, where there is one, is a row's first.
        const std::int64_t rowsWithTuev = due ? wholeRows + (lastRowEvents > 0 ? 1 : 0) : 0;
        counts.skipped += static_cast<int>(count - rowsWithTuev);
        if (due)
            counts.beyondLimit += static_cast<int>(count - rowsWithTuev);
        const std::int64_t furtherReadable = (perRow - (due ? 1 : 0)) * count;
        const std::int64_t furtherWritten = written - rowsWithTuev;
        counts.skippedDeadlines += unreadable * count + furtherReadable - furtherWritten;
    });

    sink(std::string_view(frame).substr(endLine));
    return counts;
}

CalendarExport ExportCalendar(const VehicleTable& table, const std::string& path, const CalendarOptions& options)
{
    FileReplacement out(path);
    const CalendarExport counts = WriteCalendar(table, [&](std::string_view piece) { out.Write(piece); }, options);
    out.Commit();
    return counts;
}

}  // namespace wagenuhr
