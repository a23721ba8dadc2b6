// The calendar export, read back with libical and imported into a real
// calendar program (khal).
#include "register/calendar_export.h"

#include "platform/errors.h"
#include "register/data_file.h"

#include "../support/child_process.h"
#include "../support/temp_dir.h"
#include "table_util.h"
#include "../support/param_names.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>

namespace wagenuhr {
namespace {

// The test helpers: TempDir, MakeTable, ReadBytes, WriteBytes, ListDir.
using namespace test;

// 2023-11-14 22:13:20 UTC.
constexpr std::time_t kStamp = 1700000000;

// A fixed stamp makes DTSTAMP the same on every run; the event limit is the program's own unless a
// test passes a smaller one.
CalendarOptions FixedStamp(int maxEvents = kMaxCalendarEvents)
{
    CalendarOptions options;
    options.stamp = kStamp;
    options.maxEvents = maxEvents;
    return options;
}

// The header row every Register table starts with; the third column holds the TÜV/HU due date the
// export reads.
const std::vector<std::string> kHeader = {"Kennzeichen", "Fahrzeug", "T\xDCV/HU"};

VehicleTable Register(test::Rows rows)
{
    // MakeTable takes the header as its first row, so it is put in front of the data rows.
    rows.insert(rows.begin(), kHeader);
    return MakeTable(rows);
}

// isDate tells an all-day date from a date with time, so comparing Dates also checks that the
// export wrote DATE values.
struct Date {
    int year = 0, month = 0, day = 0;
    bool isDate = false;
    friend bool operator==(const Date&, const Date&) = default;
};

// Lets gtest print a Date in failure messages.
std::ostream& operator<<(std::ostream& out, const Date& d)
{
    return out << d.year << "-" << d.month << "-" << d.day << (d.isDate ? " (date)" : " (date-time)");
}

Date AllDay(int year, int month, int day)
{
    return Date{year, month, day, true};
}

// One event as libical reads it back.
struct Event {
    std::string uid;
    std::string summary;
    Date start, end;
    std::string stamp;
    int alarms = 0;
    std::string alarmAction;
    std::string alarmDescription;
    int alarmTriggerSeconds = 0;
    bool alarmTriggerIsRelative = false;
};

Date DateOf(icaltimetype t)
{
    return Date{t.year, t.month, t.day, t.is_date != 0};
}

// Frees a parsed calendar when its Component goes out of scope, also when an ASSERT leaves a test
// early.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

Component Parse(const std::string& text)
{
    // Null when libical cannot parse the text.
    return Component(icalparser_parse_string(text.c_str()));
}

std::string PropertyText(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    return p ? icalproperty_get_value_as_string(p) : "<none>";
}

// The events of a calendar text; fails the test when it is no VCALENDAR.
std::vector<Event> ReadEvents(const std::string& text)
{
    std::vector<Event> events;
    const Component calendar = Parse(text);
    // EXPECT rather than ASSERT, as gtest's ASSERT cannot be used in a function returning a value;
    // the empty result then makes the caller's size checks fail.
    EXPECT_NE(calendar, nullptr);
    if (!calendar)
        return events;
    EXPECT_EQ(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        Event event;
        // libical gives null for a missing UID or SUMMARY, and assigning null to a std::string is
        // undefined, so an empty string takes its place.
        event.uid = icalcomponent_get_uid(e) ? icalcomponent_get_uid(e) : "";
        event.summary = icalcomponent_get_summary(e) ? icalcomponent_get_summary(e) : "";
        event.start = DateOf(icalcomponent_get_dtstart(e));
        event.end = DateOf(icalcomponent_get_dtend(e));
        event.stamp = PropertyText(e, ICAL_DTSTAMP_PROPERTY);
        // Every alarm is counted; when there are several, the fields below keep the last one's
        // values.
        for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
            ++event.alarms;
            if (icalproperty* p = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY))
                event.alarmAction = icalproperty_enum_to_string(icalproperty_get_action(p));
            if (icalproperty* p = icalcomponent_get_first_property(a, ICAL_DESCRIPTION_PROPERTY))
                event.alarmDescription = icalproperty_get_description(p);
            if (icalproperty* p = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
                const icaltriggertype trigger = icalproperty_get_trigger(p);
                // A trigger with a null time is given as a duration from the event's start rather
                // than as a fixed time.
                event.alarmTriggerIsRelative = icaltime_is_null_time(trigger.time) != 0;
                // The duration comes as signed seconds, negative for before the start: fourteen
                // days before gives -1209600.
                event.alarmTriggerSeconds = icaldurationtype_as_int(trigger.duration);
            }
        }
        events.push_back(event);
    }
    return events;
}

std::vector<std::string> Uids(const std::vector<Event>& events)
{
    std::vector<std::string> uids;
    for (const Event& e : events)
        uids.push_back(e.uid);
    return uids;
}

// WriteCalendar hands its text out in pieces; they are collected into one string, and the counts
// it returns are stored in counts.
std::string Text(const VehicleTable& table, CalendarExport& counts, const CalendarOptions& options = FixedStamp())
{
    std::string text;
    counts = WriteCalendar(table, [&](std::string_view piece) { text.append(piece); }, options);
    return text;
}

std::string Text(const VehicleTable& table)
{
    CalendarExport counts;
    return Text(table, counts);
}

TEST(CalendarExport, EveryReadableRowBecomesAnAllDayEventWithAReminder)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.ics");
    // The expected summaries below show the cells' bytes above 0x7F coming back as UTF-8
    // characters.
    const VehicleTable table = Register({
        {"AB-CD 123", "Auto Mustermann", "2015/11"},
        {"M-\xDC 1", "K\xE4" "fer \x80 gro\xDF", "2027/12"},
        {"ZZ 9", "Letzter", "3000/12"},
    });
    // ExportCalendar writes the calendar to path and returns the same counts as WriteCalendar.
    const CalendarExport counts = ExportCalendar(table, path, FixedStamp());
    EXPECT_EQ(counts.events, 3);
    EXPECT_EQ(counts.skipped, 0);
    EXPECT_EQ(counts.beyondLimit, 0);

    const std::string text = ReadBytes(path);
    const Component calendar = Parse(text);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(PropertyText(calendar.get(), ICAL_VERSION_PROPERTY), "2.0");
    // Only the PRODID's presence is checked, not its text.
    EXPECT_NE(PropertyText(calendar.get(), ICAL_PRODID_PROPERTY), "<none>");

    const std::vector<Event> events = ReadEvents(text);
    ASSERT_EQ(events.size(), 3u);
    const struct {
        std::string summary;
        Date start, end;
    } expected[] = {
        {"TÜV/HU fällig: AB-CD 123 (Auto Mustermann)", AllDay(2015, 11, 1), AllDay(2015, 11, 2)},
        {"TÜV/HU fällig: M-Ü 1 (Käfer € groß)", AllDay(2027, 12, 1), AllDay(2027, 12, 2)},
        {"TÜV/HU fällig: ZZ 9 (Letzter)", AllDay(3000, 12, 1), AllDay(3000, 12, 2)},
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const Event& e = events[i];
        EXPECT_EQ(e.summary, expected[i].summary);
        EXPECT_EQ(e.start, expected[i].start);
        EXPECT_EQ(e.end, expected[i].end);
        EXPECT_EQ(e.stamp, "20231114T221320Z");
        EXPECT_EQ(e.alarms, 1);
        EXPECT_EQ(e.alarmAction, "DISPLAY");
        EXPECT_EQ(e.alarmDescription, expected[i].summary);
        EXPECT_TRUE(e.alarmTriggerIsRelative);
        // The reminder comes 14 days before the event's start.
        EXPECT_EQ(e.alarmTriggerSeconds, -14 * 24 * 60 * 60);
        // Only the domain part of the UID is checked here; the whole UID is pinned in
        // UidOfAPlateIsPinned.
        EXPECT_NE(e.uid.find("@wagenuhr"), std::string::npos);
    }
    const std::vector<std::string> uids = Uids(events);
    // A set of all UIDs is as large as the list only when no two UIDs are equal.
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
}

TEST(CalendarExport, AnEmptyRegisterIsAnEmptyCalendar)
{
    CalendarExport counts;
    // A register that holds only the header row.
    const std::string text = Text(MakeTable({kHeader}), counts);
    EXPECT_EQ(counts.events, 0);
    EXPECT_EQ(counts.skipped, 0);
    const Component calendar = Parse(text);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
    // The calendar holds no components at all: no events and no time zone either.
    EXPECT_EQ(icalcomponent_count_components(calendar.get(), ICAL_ANY_COMPONENT), 0);
}

// The events are written one by one; what comes out must be exactly what
// libical makes of the whole calendar.
TEST(CalendarExport, TextIsWhatLibicalWritesForTheWholeCalendar)
{
    const std::string text = Text(Register({
        {"A", "eins", "2020/01"},
        {"B", "zwei", "2021/02"},
    }));
    const Component calendar = Parse(text);
    ASSERT_NE(calendar, nullptr);
    // icalcomponent_as_ical_string_r gives a buffer the caller owns; it is freed with
    // icalmemory_free_buffer after the comparison.
    char* again = icalcomponent_as_ical_string_r(calendar.get());
    // Equal only when the export's escaping, folding, line ends and order of properties match
    // libical's own output byte for byte.
    EXPECT_EQ(text, again);
    icalmemory_free_buffer(again);
}

// Cells with the characters iCalendar escapes, long enough to be folded,
// and control characters a TEXT value may not hold.
TEST(CalendarExport, TextIsEscapedAndFoldedIntoShortLines)
{
    // Twelve copies of eleven bytes, seven of which become two-byte UTF-8 characters and three of
    // which gain an escaping backslash, make a value far longer than one 75-octet line.
    std::string longVehicle;
    for (int i = 0; i < 12; ++i)
        longVehicle += "\xC4\xD6\xDC\xE4\xF6\xFC\xDF,;\\\"";
    const VehicleTable table = Register({
        {"K;,\\\"\xDC", longVehicle, "2027/03"},
        {"Tab\tNUL", std::string("a\x01" "b\x7F" "c\0d", 7), "2027/04"},
        {"C:\\n", "a\\,b\\;c\\\\", "2027/05"},
    });
    const std::string text = Text(table);

    // Every line ends with CR LF and holds at most 75 octets; a folded line
    // never starts inside a UTF-8 character.
    std::size_t start = 0;
    std::size_t lines = 0;
    bool folded = false;
    while (start < text.size()) {
        // Each line is cut at its CR LF, so a text that does not end in CR LF fails at its last
        // line.
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "unterminated last line";
        const std::string line = text.substr(start, end - start);
        // 75 octets, not counting the CR LF, is the line limit iCalendar sets.
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            // A tab may stay; any other byte below 0x20, or 0x7F, fails the test.
            EXPECT_FALSE((byte < 0x20 && byte != '\t') || byte == 0x7F) << "control character in " << line;
        }
        // A line that starts with a blank continues the one before; its second byte must not be a
        // UTF-8 continuation byte, whose top two bits are 10, or the fold would have split a
        // character.
        if (!line.empty() && line[0] == ' ') {
            folded = true;
            ASSERT_GT(line.size(), 1u);
            EXPECT_NE(static_cast<unsigned char>(line[1]) & 0xC0, 0x80) << "fold inside a character: " << line;
        }
        start = end + 2;
        ++lines;
    }
    // The long description must have been folded at least once, or the fold checks above tested
    // nothing.
    EXPECT_TRUE(folded);
    EXPECT_GT(lines, 0u);

    std::string expectedVehicle;
    for (int i = 0; i < 12; ++i)
        expectedVehicle += "ÄÖÜäöüß,;\\\"";
    const std::vector<Event> events = ReadEvents(text);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].summary, "TÜV/HU fällig: K;,\\\"Ü (" + expectedVehicle + ")");
    EXPECT_EQ(events[1].summary, "TÜV/HU fällig: Tab NUL (a b c d)");
    EXPECT_EQ(events[2].summary, "TÜV/HU fällig: C:\\n (a\\,b\\;c\\\\)");
    // The escaped form in the file itself.
    EXPECT_NE(text.find("K\\;\\,\\\\\"Ü"), std::string::npos);
}

// A due-date cell, whether its row should become an event, and the year and month that event
// should then have.
struct DueDateCase {
    std::string text;
    bool exported;
    int year = 0, month = 0;
};

// Prints the cell text as the test parameter, so a failure shows which case it was.
void PrintTo(const DueDateCase& c, std::ostream* out)
{
    *out << "\"" << c.text << "\"";
}

class CalendarDueDate : public ::testing::TestWithParam<DueDateCase> {};

TEST_P(CalendarDueDate, OnlyCalendarMonthsAreExported)
{
    const DueDateCase& c = GetParam();
    CalendarExport counts;
    // The test row sits between two good rows, so a skipped row must not take its neighbours'
    // events with it.
    const std::string text = Text(Register({
                                      {"VORHER", "gut", "2020/05"},
                                      {"X", "Probe", c.text},
                                      {"NACHHER", "gut", "2020/06"},
                                  }),
                                  counts);
    const std::vector<Event> events = ReadEvents(text);
    // A row that is not exported counts as skipped and is absent from the calendar.
    EXPECT_EQ(counts.events, c.exported ? 3 : 2);
    EXPECT_EQ(counts.skipped, c.exported ? 0 : 1);
    EXPECT_EQ(counts.beyondLimit, 0);
    ASSERT_EQ(events.size(), static_cast<std::size_t>(counts.events));
    EXPECT_EQ(events.front().summary, "TÜV/HU fällig: VORHER (gut)");
    EXPECT_EQ(events.back().summary, "TÜV/HU fällig: NACHHER (gut)");
    if (c.exported) {
        EXPECT_EQ(events[1].summary, "TÜV/HU fällig: X (Probe)");
        EXPECT_EQ(events[1].start, AllDay(c.year, c.month, 1));
        EXPECT_EQ(events[1].end, AllDay(c.year, c.month, 2));
    }
}

// Years 0001 to 3000 with months 01 to 12 are exported; month 13 or 00, year 0000 or negative,
// letters in the year or month, years past 3000, and blank or empty cells are skipped.
INSTANTIATE_TEST_SUITE_P(Texts, CalendarDueDate,
                         ::testing::Values(DueDateCase{"2015/11", true, 2015, 11},
                                           DueDateCase{"0001/01", true, 1, 1},
                                           DueDateCase{"3000/12", true, 3000, 12},
                                           // Read as the due check reads it: the first
                                           // four and the last two characters.
                                           DueDateCase{"2015-xx-03", true, 2015, 3},
                                           DueDateCase{"2015/13", false},
                                           DueDateCase{"2015/00", false},
                                           DueDateCase{"0000/05", false},
                                           DueDateCase{"-001/05", false},
                                           DueDateCase{"abcd/05", false},
                                           DueDateCase{"2015/?1", false},
                                           // Beyond the years libical takes.
                                           DueDateCase{"3001/01", false},
                                           DueDateCase{"9999/12", false},
                                           DueDateCase{" ", false},
                                           DueDateCase{"", false}),
                         [](const testing::TestParamInfo<DueDateCase>& p) {
                             return wagenuhr::test::TextName(p.param.text);
                         });

TEST(CalendarExport, UidsStayTheSameFromExportToExport)
{
    // Three rows share one plate and two of them are equal in every cell, so only their place
    // among the rows of that plate tells them apart.
    const test::Rows rows = {
        {"AB-CD 123", "Auto Mustermann", "2015/11"},
        {"M-\xDC 1", "eins", "2027/03"},
        {"M-\xDC 1", "zwei", "2027/03"},
        {"M-\xDC 1", "eins", "2027/03"},
        {"HH-X 7", "drei", "2030/01"},
    };
    const std::vector<Event> first = ReadEvents(Text(Register(rows)));
    CalendarOptions later = FixedStamp();
    // 400 days later, so DTSTAMP differs while the UIDs must not.
    later.stamp = kStamp + 86400 * 400;
    CalendarExport counts;
    const std::vector<Event> second = ReadEvents(Text(Register(rows), counts, later));
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(Uids(first), Uids(second));
    EXPECT_NE(first[0].stamp, second[0].stamp);

    // Equal plates, even equal rows, give different UIDs.
    const std::vector<std::string> uids = Uids(first);
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());

    // The UID belongs to the plate and its place among the rows with that
    // plate: a changed due date or description, or a row of another plate
    // put before it, keeps it; so a calendar that imports the file again
    // updates the event.
    test::Rows changed = rows;
    // The first row of plate "M-Ü 1" gets a new description and due date, and a row of a new plate
    // goes in front of all; the old rows' UIDs must then follow the new row's unchanged and in
    // order.
    changed[1] = {"M-\xDC 1", "eins, neu lackiert", "2029/03"};
    changed.insert(changed.begin(), {"NEU 1", "davor", "2024/01"});
    const std::vector<Event> third = ReadEvents(Text(Register(changed)));
    ASSERT_EQ(third.size(), 6u);
    std::vector<std::string> withoutNew = Uids(third);
    withoutNew.erase(withoutNew.begin());
    EXPECT_EQ(withoutNew, uids);
    // third[2] is the changed row, now behind the new one and the AB-CD row, its event moved to
    // March 2029.
    EXPECT_EQ(third[2].start, AllDay(2029, 3, 1));
}

// A UID once given must never change between versions of the program, or a
// calendar that imports the file again doubles every event. Pinned here:
// FNV-1a of "AB-CD 123", NUL, "0".
TEST(CalendarExport, UidOfAPlateIsPinned)
{
    // CalendarUid takes the plate and its zero-based place among the rows with that plate; the
    // export must give the same text.
    EXPECT_EQ(CalendarUid("AB-CD 123", 0), "07d3d187041701e2@wagenuhr");
    const std::vector<Event> events = ReadEvents(Text(Register({{"AB-CD 123", "Auto Mustermann", "2015/11"}})));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].uid, "07d3d187041701e2@wagenuhr");
}

// A register with further kinds after the TÜV/HU.
const std::vector<std::string> kKindsHeader = {"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "SP (6 Monate)",
                                               "Feuerl\xF6scher (24 Monate)"};

// Like Register, with kKindsHeader unless another header is given; each further header cell names
// a kind with its interval in parentheses, and the expected summaries show only the kind's name.
VehicleTable KindsRegister(test::Rows rows, std::vector<std::string> header = kKindsHeader)
{
    rows.insert(rows.begin(), std::move(header));
    return MakeTable(rows);
}

std::vector<std::string> Summaries(const std::vector<Event>& events)
{
    std::vector<std::string> summaries;
    for (const Event& e : events)
        summaries.push_back(e.summary);
    return summaries;
}

// Each filled further cell is an event of its own, named by its kind; a
// blank one is none, an unreadable one is left out and counted; the TÜV/HU's
// event stays exactly as in a register without kinds.
TEST(CalendarExport, EachFurtherDeadlineIsAnEventNamedByItsKind)
{
    // Six readable cells give six events; the unreadable TÜV/HU cell 2027/13 counts in skipped,
    // while the unreadable further cells 13/2027, 3001/01 and 2027/00 count in skippedDeadlines,
    // and blank or empty further cells count nowhere; M-X 2 keeps its further events although its
    // TÜV/HU is skipped.
    const VehicleTable table = KindsRegister({
        {"B-SP 1", "Lkw", "2027/03", "2026/12", " "},
        {"M-X 2", "Bus", "2027/13", "2027/01", "2028/02"},
        {"K-Y 3", "Kombi", "2026/05", "", "13/2027"},
        {"Z 4", "Alt", "2026/06", "3001/01", "2027/00"},
    });
    CalendarExport counts;
    const std::vector<Event> events = ReadEvents(Text(table, counts));
    // Events come in row order, and within a row the TÜV/HU's first, then the kinds in column
    // order.
    EXPECT_EQ(Summaries(events), (std::vector<std::string>{
                                     "TÜV/HU fällig: B-SP 1 (Lkw)",
                                     "SP fällig: B-SP 1 (Lkw)",
                                     "SP fällig: M-X 2 (Bus)",
                                     "Feuerlöscher fällig: M-X 2 (Bus)",
                                     "TÜV/HU fällig: K-Y 3 (Kombi)",
                                     "TÜV/HU fällig: Z 4 (Alt)",
                                 }));
    EXPECT_EQ(counts.events, 6);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(counts.beyondLimit, 0);
    EXPECT_EQ(counts.skippedDeadlines, 3);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1].start, AllDay(2026, 12, 1));
    EXPECT_EQ(events[1].end, AllDay(2026, 12, 2));
    EXPECT_EQ(events[1].alarmDescription, "SP fällig: B-SP 1 (Lkw)");
    EXPECT_EQ(events[1].alarmTriggerSeconds, -14 * 24 * 60 * 60);
    EXPECT_EQ(events[3].start, AllDay(2028, 2, 1));

    // The TÜV/HU keeps the UID it has without kinds; each kind has its own.
    EXPECT_EQ(events[0].uid, CalendarUid("B-SP 1", 0));
    EXPECT_EQ(events[0].uid, ReadEvents(Text(Register({{"B-SP 1", "Lkw", "2027/03"}})))[0].uid);
    // The kind's name is a third argument to CalendarUid, without its interval.
    EXPECT_EQ(events[1].uid, CalendarUid("B-SP 1", 0, "SP"));
    EXPECT_EQ(events[3].uid, CalendarUid("M-X 2", 0, "Feuerl\xF6scher"));
    const std::vector<std::string> uids = Uids(events);
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
}

// A kind's UID belongs to the vehicle and the kind's name: another interval,
// another place of its column or a new kind beside it keeps it, so that a
// calendar importing the next export updates the event.
TEST(CalendarExport, AKindsUidStaysWhenItsIntervalOrColumnChanges)
{
    const std::vector<Event> first = ReadEvents(Text(KindsRegister({
        {"B-SP 1", "Lkw", "2027/03", "2026/12", "2028/01"},
        {"B-SP 1", "Lkw", "2027/03", "2026/12", "2028/01"},
    })));
    // The later register puts SP behind Feuerlöscher, changes both intervals (Feuerlöscher now has
    // none), adds a UVV column and changes dates; the first row gains a UVV event and the second's
    // blank UVV cell gives none, so 7 events against 6.
    const std::vector<Event> later = ReadEvents(Text(KindsRegister(
        {
            {"B-SP 1", "Lkw", "2027/03", "2027/01", "2027/06", "2028/01"},
            {"B-SP 1", "Lkw", "2027/03", "2026/12", " ", "2028/01"},
        },
        {"Kennzeichen", "Fahrzeug", "T\xDCV/HU", "Feuerl\xF6scher", "UVV (12 Monate)", "SP (3 Monate)"})));
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(later.size(), 7u);
    const auto uidOf = [](const std::vector<Event>& events, const std::string& summary, std::size_t nth) {
        std::size_t seen = 0;
        for (const Event& e : events) {
            if (e.summary == summary && seen++ == nth)
                return e.uid;
        }
        return std::string("<none>");
    };
    for (const std::string summary : {"TÜV/HU fällig: B-SP 1 (Lkw)", "SP fällig: B-SP 1 (Lkw)",
                                      "Feuerlöscher fällig: B-SP 1 (Lkw)"}) {
        for (std::size_t nth = 0; nth < 2; ++nth) {
            SCOPED_TRACE(summary + " " + std::to_string(nth));
            EXPECT_NE(uidOf(first, summary, nth), "<none>");
            EXPECT_EQ(uidOf(first, summary, nth), uidOf(later, summary, nth));
        }
    }
    // Equal rows give different UIDs for each kind too.
    EXPECT_NE(uidOf(first, "SP fällig: B-SP 1 (Lkw)", 0), uidOf(first, "SP fällig: B-SP 1 (Lkw)", 1));
}

// Pinned as the TÜV/HU's: FNV-1a of "AB-CD 123", NUL, "0", NUL, "SP".
TEST(CalendarExport, UidOfAKindIsPinned)
{
    EXPECT_EQ(CalendarUid("AB-CD 123", 0, "SP"), "ee6bd808cb0e460d@wagenuhr");
}

// The limit counts every event: the run's last row written gets only the
// events that still fit, the TÜV/HU's first.
TEST(CalendarExport, TheLimitCountsTheFurtherDeadlinesEvents)
{
    VehicleTable table = KindsRegister({{"A", "B", "2027/03", "2027/04", "2027/05"}});
    // 2000000001 rows are the header and 2000000000 data rows; the run put back makes all data
    // rows copies of the one vehicle row taken from the first run.
    table.SetRowCount(2'000'000'001);
    std::vector<RowRun> runs = table.TakeRuns(1);
    ASSERT_FALSE(runs.empty());
    TableRow row = runs.front().row;
    runs = {RowRun{2'000'000'000, row}};
    table.PutRuns(std::move(runs));

    CalendarExport counts;
    // Each row gives three events, so a limit of 7 gives rows 0 and 1 all of theirs (six) and row
    // 2 only its TÜV/HU event; 2000000000 - 3 rows are left out.
    const std::vector<Event> events = ReadEvents(Text(table, counts, FixedStamp(7)));
    EXPECT_EQ(counts.events, 7);
    EXPECT_EQ(counts.skipped, 2'000'000'000 - 3);
    EXPECT_EQ(counts.beyondLimit, 2'000'000'000 - 3);
    // Rows 0 and 1 wrote both further deadlines and every other row none of its two: 2 *
    // 2000000000 - 4, a number too large for 32 bits.
    EXPECT_EQ(counts.skippedDeadlines, std::int64_t{2} * 2'000'000'000 - 4);
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[6].uid, CalendarUid("A", 2));
    // events[6] is row 2's TÜV/HU event and events[5] the Feuerlöscher event of row 1, the last
    // one that fitted in full.
    EXPECT_EQ(events[5].uid, CalendarUid("A", 1, "Feuerl\xF6scher"));
}

// A run of equal rows stands for many rows at no cost; the export stops at
// its limit and counts what it left out.
TEST(CalendarExport, ARunOfTwoBillionRowsStopsAtTheLimit)
{
    VehicleTable table = Register({{"A", "B", "2027/03"}});
    table.SetRowCount(2'000'000'001);
    std::vector<RowRun> runs = table.TakeRuns(1);
    ASSERT_FALSE(runs.empty());
    TableRow row = runs.front().row;
    runs = {RowRun{2'000'000'000, row}};
    table.PutRuns(std::move(runs));

    CalendarExport counts;
    // With a limit of 4 the first four rows are written and the other 2000000000 - 4 counted as
    // skipped and as beyond the limit.
    const std::string text = Text(table, counts, FixedStamp(4));
    EXPECT_EQ(counts.events, 4);
    EXPECT_EQ(counts.skipped, 2'000'000'000 - 4);
    EXPECT_EQ(counts.beyondLimit, 2'000'000'000 - 4);
    const std::vector<Event> events = ReadEvents(text);
    ASSERT_EQ(events.size(), 4u);
    const std::vector<std::string> uids = Uids(events);
    // Four copies of one row, told apart only by place, give four different UIDs.
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 4u);
    EXPECT_EQ(uids[3], CalendarUid("A", 3));
}

// A 30-byte data file that announces two billion rows: the rows it does not
// hold are empty and have no due date.
TEST(CalendarExport, AFileAnnouncingTwoBillionRowsGivesASmallCalendar)
{
    TempDir dir;
    // The first two lines announce 2147483647 rows, the largest 32-bit int, and 3 columns; only a
    // header and one vehicle row follow.
    WriteBytes(dir.File("Fahrzeuge.dat"), "2147483647\r\n3\r\nK,F,T\r\nA,B,2027/03\r\n");
    VehicleTable table;
    // The load throws, since the file holds far fewer rows than it announces, yet the table keeps
    // the announced row count.
    EXPECT_THROW(LoadGridFromFile(table, dir.File("Fahrzeuge.dat")), EStringListError);
    ASSERT_EQ(table.RowCount(), 2147483647);

    const CalendarExport counts = ExportCalendar(table, dir.File("out.ics"), FixedStamp());
    EXPECT_EQ(counts.events, 1);
    // All but the header and the one filled row are skipped, 2147483647 - 2; they lack a due date,
    // so none counts as beyond the limit.
    EXPECT_EQ(counts.skipped, 2147483647 - 2);
    EXPECT_EQ(counts.beyondLimit, 0);
    // Under 2000 bytes shows that the empty rows add nothing to the file.
    EXPECT_LT(std::filesystem::file_size(dir.File("out.ics")), 2000u);
    EXPECT_EQ(ReadEvents(ReadBytes(dir.File("out.ics"))).size(), 1u);
}

TEST(CalendarExport, ReplacesAnExistingFileWithTheCalendar)
{
    TempDir dir;
    const std::string path = dir.File("Fahrzeuge.ics");
    // The old content is longer than the new calendar, so a file only overwritten in place would
    // keep its tail and fail the comparison.
    WriteBytes(path, "alter Inhalt, viel l\xE4nger als der neue Kalender wohl sein wird ...");
    const VehicleTable table = Register({{"A", "B", "2027/03"}});
    ExportCalendar(table, path, FixedStamp());
    EXPECT_EQ(ReadBytes(path), Text(table));
    // Nothing else is left in the directory beside the calendar.
    EXPECT_EQ(ListDir(dir.Path()), "Fahrzeuge.ics\n");
}

// A case name and a function that prepares the directory and returns the path to write to.
struct WriteFailureCase {
    const char* name;
    std::string (*prepare)(const TempDir&);
};

class CalendarWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

// A failed export reports exactly what a failed save of the register to the
// same path reports, and leaves nothing behind.
TEST_P(CalendarWriteFailure, RaisesTheSavesError)
{
    TempDir dir;
    // The listing taken before both attempts, so whatever either attempt leaves behind shows up at
    // the end.
    const std::string path = GetParam().prepare(dir);
    const std::string before = ListDir(dir.Path());
    const VehicleTable table = Register({{"A", "B", "2027/03"}});

    std::string saveMessage;
    try {
        // The register's own save to the same path gives the message the export must match.
        SaveGridToFile(table, path);
        FAIL() << "the save did not fail";
    } catch (const EFCreateError& e) {
        saveMessage = e.what();
    }
    // The message must name the path, so the failure is one about this file.
    ASSERT_NE(saveMessage.find(path), std::string::npos);

    try {
        ExportCalendar(table, path, FixedStamp());
        FAIL() << "the export did not fail";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), saveMessage);
    }
    EXPECT_EQ(ListDir(dir.Path()), before);
}

// Two paths that cannot be created: one names an existing directory, the other lies in a folder
// that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Paths, CalendarWriteFailure,
    ::testing::Values(WriteFailureCase{"Directory",
                                       [](const TempDir& dir) {
                                           std::filesystem::create_directory(dir.File("Fahrzeuge.ics"));
                                           return dir.File("Fahrzeuge.ics");
                                       }},
                      WriteFailureCase{"MissingFolder",
                                       [](const TempDir& dir) { return dir.File("fehlt/Fahrzeuge.ics"); }}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& param) { return std::string(param.param.name); });

// --- khal, a real calendar program ------------------------------------------

bool OnPath(const std::string& program)
{
    // Looks for an executable named program in each PATH entry in turn; empty entries are skipped,
    // and an unset PATH finds nothing.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Each test gets its own directory holding the khal configuration, calendar and database, so runs
// never touch each other or the user's own khal setup.
class Khal : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp skips the whole test.
    void SetUp() override
    {
        // CI installs khal (tools/install-deps.sh).
        if (!OnPath("khal"))
            GTEST_SKIP() << "khal is not installed";
        // khal keeps the calendar as a directory of files; StoredEvents counts them.
        std::filesystem::create_directory(dir_.File("calendar"));
        // UTC and fixed year-month-day formats make the listed dates independent of the machine's
        // locale and time zone; the sqlite cache is kept in the test directory as well.
        std::ofstream(config_) << "[calendars]\n"
                                  "[[wagenuhr]]\n"
                                  "path = " << dir_.File("calendar") << "\n"
                                  "type = calendar\n"
                                  "[locale]\n"
                                  "timeformat = %H:%M\n"
                                  "dateformat = %Y-%m-%d\n"
                                  "longdateformat = %Y-%m-%d\n"
                                  "datetimeformat = %Y-%m-%d %H:%M\n"
                                  "longdatetimeformat = %Y-%m-%d %H:%M\n"
                                  "local_timezone = UTC\n"
                                  "default_timezone = UTC\n"
                                  "[sqlite]\n"
                                  "path = " << dir_.File("khal.db") << "\n";
    }

    // Runs khal with the test's configuration and returns what it printed;
    // fails the test when it does not end with status 0.
    std::string Run(std::vector<std::string> args)
    {
        // After this insert, args[3] is khal's subcommand, used in the failure message.
        args.insert(args.begin(), {"khal", "-c", config_});
        const std::string out = dir_.File("khal.out");
        const std::string err = dir_.File("khal.err");
        const int status = test::RunInChild([&] {
            // In the child, standard output and standard error go to files, so the parent can read
            // them after khal ends.
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // 126 and 127 are the shell's statuses for a command that could not be run and one not
            // found; execvp returns only when it fails.
            if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
                return 126;
            ::setenv("LANG", "C.UTF-8", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::setenv("TZ", "UTC", 1);
            ::setenv("HOME", dir_.Path().c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", dir_.File("data").c_str(), 1);
            // The variables set above point khal's home and XDG folders into the test directory
            // and fix its language and zone; argv points into args' own strings and ends with the
            // null pointer execvp requires.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            return 127;
        });
        // On failure the message names the subcommand and shows khal's error output.
        EXPECT_EQ(status, 0) << "khal " << args[3] << ": " << ReadBytes(err);
        return ReadBytes(out);
    }

    // --batch imports without asking questions, so khal never waits for input.
    void Import(const std::string& file) { Run({"import", "--batch", file}); }

    // The calendar's events as "title|first day|last day|uid", by date.
    std::vector<std::string> List()
    {
        // Lists every event from 2020-01-01 over the next 4000 days, past all dates the tests use;
        // the empty day format drops the day headings, and the blank lines it leaves are skipped
        // below.
        const std::string out =
            Run({"list", "--format", "{title}|{start}|{end}|{uid}", "--day-format", "", "2020-01-01", "4000d"});
        std::vector<std::string> lines;
        std::stringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    // Counting the stored files shows whether a second import replaced events or added new ones.
    std::size_t StoredEvents() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.File("calendar")))
            ++n;
        return n;
    }

    TempDir dir_;
    // dir_ is declared before config_, so it is constructed before config_'s initialiser uses it.
    std::string config_ = dir_.File("khal.conf");
};

// khal (through python-icalendar 4) misreads a backslash written just
// before a comma or semicolon (the file's \\\, comes back as ","), which libical
// reads right (TextIsEscapedAndFoldedIntoShortLines); the cells here keep
// their backslashes elsewhere.
TEST_F(Khal, ImportsTheEventsAndUpdatesThemOnTheNextImport)
{
    // A long description with a comma and a semicolon to escape, long enough to be folded.
    std::string longVehicle = "Stra\xDF" "enkreuzer, lang;";
    for (int i = 0; i < 8; ++i)
        longVehicle += " \xC4\xD6\xDC\xE4\xF6\xFC\xDF";
    // Both "M-Ü 1" rows share a plate, getting places 0 and 1; the last row's month 13 makes it
    // skipped.
    test::Rows rows = {
        {"M-\xDC 1", "K\xE4" "fer, gro\xDF; \"alt\" \\ Ende \x80", "2027/03"},
        {"B-\xC4;,\"\\7", longVehicle, "2026/11"},
        {"M-\xDC 1", "zweiter", "2028/01"},
        {"X 1", "kaputt", "2027/13"},
    };
    const std::string file = dir_.File("Fahrzeuge.ics");
    const CalendarExport counts = ExportCalendar(Register(rows), file, FixedStamp());
    EXPECT_EQ(counts.events, 3);
    EXPECT_EQ(counts.skipped, 1);
    Import(file);

    std::string expectedVehicle = "Straßenkreuzer, lang;";
    for (int i = 0; i < 8; ++i)
        expectedVehicle += " ÄÖÜäöüß";
    const std::string first = CalendarUid("M-\xDC 1", 0);
    const std::string second = CalendarUid("M-\xDC 1", 1);
    const std::string other = CalendarUid("B-\xC4;,\"\\7", 0);
    // khal shows an all-day event's last day, the day before DTEND.
    EXPECT_EQ(List(), (std::vector<std::string>{
                          "TÜV/HU fällig: B-Ä;,\"\\7 (" + expectedVehicle + ")|2026-11-01|2026-11-01|" + other,
                          "TÜV/HU fällig: M-Ü 1 (Käfer, groß; \"alt\" \\ Ende €)|2027-03-01|2027-03-01|" + first,
                          "TÜV/HU fällig: M-Ü 1 (zweiter)|2028-01-01|2028-01-01|" + second,
                      }));
    // One stored event for each exported row.
    EXPECT_EQ(StoredEvents(), 3u);

    // The inspection was done: the next export moves the event, and the
    // import updates it instead of adding a second one.
    rows[0][2] = "2029/03";
    // The list is sorted by date, so the moved event now comes last.
    ExportCalendar(Register(rows), file, FixedStamp());
    Import(file);
    EXPECT_EQ(List(), (std::vector<std::string>{
                          "TÜV/HU fällig: B-Ä;,\"\\7 (" + expectedVehicle + ")|2026-11-01|2026-11-01|" + other,
                          "TÜV/HU fällig: M-Ü 1 (zweiter)|2028-01-01|2028-01-01|" + second,
                          "TÜV/HU fällig: M-Ü 1 (Käfer, groß; \"alt\" \\ Ende €)|2029-03-01|2029-03-01|" + first,
                      }));
    // Still three: the import replaced the event with the same UID instead of adding one.
    EXPECT_EQ(StoredEvents(), 3u);
}

// A register with further kinds: each deadline is an event of khal's, and the
// next export after a deadline is done moves that one event.
TEST_F(Khal, ImportsEachDeadlineAndUpdatesItOnTheNextImport)
{
    // B-SP 1 gives TÜV/HU and SP events and its blank Feuerlöscher cell none; the second row's
    // month 13 drops its TÜV/HU but keeps its SP and Feuerlöscher events: four in all.
    test::Rows rows = {
        {"B-SP 1", "Lkw", "2027/03", "2026/12", " "},
        {"M-\xDC 1", "Bus", "2027/13", "2027/01", "2028/02"},
    };
    const std::string file = dir_.File("Fahrzeuge.ics");
    ExportCalendar(KindsRegister(rows), file, FixedStamp());
    Import(file);
    const std::string tuev = CalendarUid("B-SP 1", 0);
    const std::string sp = CalendarUid("B-SP 1", 0, "SP");
    const std::string busSp = CalendarUid("M-\xDC 1", 0, "SP");
    const std::string busFire = CalendarUid("M-\xDC 1", 0, "Feuerl\xF6scher");
    EXPECT_EQ(List(), (std::vector<std::string>{
                          "SP fällig: B-SP 1 (Lkw)|2026-12-01|2026-12-01|" + sp,
                          "SP fällig: M-Ü 1 (Bus)|2027-01-01|2027-01-01|" + busSp,
                          "TÜV/HU fällig: B-SP 1 (Lkw)|2027-03-01|2027-03-01|" + tuev,
                          "Feuerlöscher fällig: M-Ü 1 (Bus)|2028-02-01|2028-02-01|" + busFire,
                      }));
    EXPECT_EQ(StoredEvents(), 4u);

    // rows[0][3] is the SP cell of B-SP 1; only that one event should move.
    rows[0][3] = "2027/06";
    ExportCalendar(KindsRegister(rows), file, FixedStamp());
    Import(file);
    EXPECT_EQ(List(), (std::vector<std::string>{
                          "SP fällig: M-Ü 1 (Bus)|2027-01-01|2027-01-01|" + busSp,
                          "TÜV/HU fällig: B-SP 1 (Lkw)|2027-03-01|2027-03-01|" + tuev,
                          "SP fällig: B-SP 1 (Lkw)|2027-06-01|2027-06-01|" + sp,
                          "Feuerlöscher fällig: M-Ü 1 (Bus)|2028-02-01|2028-02-01|" + busFire,
                      }));
    EXPECT_EQ(StoredEvents(), 4u);
}

}  // namespace
}  // namespace wagenuhr
