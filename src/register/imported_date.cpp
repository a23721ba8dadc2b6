// Due dates in a table's cell, in the forms users type and spreadsheets save.
#include "imported_date.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace wagenuhr {

namespace {

using namespace std::chrono;

// A spreadsheet's day number counts the days since this day (the day before
// 1900-01-01, as Lotus 1-2-3 counted a 29 February 1900 that never was).
constexpr sys_days kDayZero = sys_days(1899y / 12 / 30);
// A two-digit year, or a day number, is read within so many years of today.
constexpr int kYearsAround = 50;

// A text's parts: runs of digits and runs of letters, and what stands
// between them.
struct Part {
    std::string text;  // letters lower case
    bool number = false;
};

struct Shape {
    std::vector<Part> parts;
    // seps[i] stands between parts[i] and parts[i + 1]: '/', '.', '-', ','
    // or ' ' where only blanks stand; a dot after a word is its
    // abbreviation's and counts as a blank.
    std::vector<char> seps;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// The length of a blank at `i`: space, Tab, or a no-break space (UTF-8).
std::size_t BlankAt(std::string_view text, std::size_t i)
{
    if (text[i] == ' ' || text[i] == '\t')
        return 1;
    return text.substr(i, 2) == "\xC2\xA0" ? 2 : 0;
}

std::optional<Shape> ShapeOf(std::string_view text)
{
    Shape shape;
    std::size_t i = 0;
    while (i < text.size() && BlankAt(text, i) > 0)
        i += BlankAt(text, i);
    while (i < text.size()) {
        Part part;
        if (IsDigit(text[i])) {
            part.number = true;
            while (i < text.size() && IsDigit(text[i]))
                part.text += text[i++];
        } else if (IsLetter(text[i]) && text.substr(i, 2) != "\xC2\xA0") {
            while (i < text.size() && IsLetter(text[i]) && text.substr(i, 2) != "\xC2\xA0") {
                const char c = text[i++];
                part.text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
            // "Ä", "Ö", "Ü" as "ä", "ö", "ü".
            for (std::size_t at = 0; (at = part.text.find('\xC3', at)) != std::string::npos && at + 1 < part.text.size(); ++at) {
                char& second = part.text[at + 1];
                if (second == '\x84' || second == '\x96' || second == '\x9C')
                    second = static_cast<char>(second + 0x20);
            }
        } else {
            return std::nullopt;
        }
        const bool word = !part.number;
        shape.parts.push_back(std::move(part));
        char sep = 0;
        while (i < text.size()) {
            if (const std::size_t blank = BlankAt(text, i)) {
                i += blank;
                if (sep == 0)
                    sep = ' ';
            } else if (text[i] == '/' || text[i] == '.' || text[i] == '-' || text[i] == ',') {
                const char c = word && text[i] == '.' ? ' ' : text[i];
                if (sep != 0 && sep != ' ' && c != ' ')
                    return std::nullopt;
                if (c != ' ' || sep == 0)
                    sep = c;
                ++i;
            } else {
                break;
            }
        }
        if (i < text.size())
            shape.seps.push_back(sep);
        else if (sep != 0 && sep != ' ')
            return std::nullopt;
    }
    if (shape.parts.empty())
        return std::nullopt;
    return shape;
}

int Number(const std::string& digits)
{
    return std::atoi(digits.substr(0, 9).c_str());
}

// The month a word names, 1 .. 12; 0 where it names none. A word of three
// letters or more that begins a month's name is that month ("Sept", "Mär").
int MonthOfWord(const std::string& word)
{
    struct Name {
        std::string_view text;
        int month;
    };
    static constexpr std::array<Name, 24> kNames{{
        {"januar", 1},   {"january", 1},  {"j\xC3\xA4nner", 1}, {"februar", 2},  {"february", 2},  {"m\xC3\xA4rz", 3},
        {"maerz", 3},    {"march", 3},    {"april", 4},         {"mai", 5},      {"may", 5},       {"juni", 6},
        {"june", 6},     {"juli", 7},     {"july", 7},          {"august", 8},   {"september", 9}, {"oktober", 10},
        {"october", 10}, {"november", 11}, {"dezember", 12},    {"december", 12}, {"mrz", 3},      {"j\xC3\xA4n", 1},
    }};
    const std::size_t letters = word.size() - static_cast<std::size_t>(std::count(word.begin(), word.end(), '\xC3'));
    if (letters < 3)
        return 0;
    for (const Name& name : kNames) {
        if (name.text.starts_with(word))
            return name.month;
    }
    return 0;
}

// The year of a part of two or four digits; a two-digit year the one nearest
// to today's. Nothing for other lengths and the year 0.
std::optional<int> YearOf(const Part& part, YearMonth today)
{
    if (!part.number)
        return std::nullopt;
    if (part.text.size() == 4) {
        const int year = Number(part.text);
        return year > 0 ? std::optional<int>(year) : std::nullopt;
    }
    if (part.text.size() != 2)
        return std::nullopt;
    int best = today.year / 100 * 100 + Number(part.text) - 100;
    for (int year = best + 100; year <= best + 200; year += 100) {
        if (std::abs(year - today.year) <= std::abs(best - today.year))
            best = year;
    }
    return best;
}

std::optional<int> SmallNumber(const Part& part)
{
    if (!part.number || part.text.size() > 2)
        return std::nullopt;
    return Number(part.text);
}

std::string Due(int year, int month)
{
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return {};
    char due[16];
    std::snprintf(due, sizeof due, "%04d/%02d", year, month);
    return due;
}

std::string DueOfDay(int year, int month, int day)
{
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    return date.ok() ? Due(year, month) : std::string();
}

std::string_view GermanMonth(int month)
{
    static constexpr std::array<std::string_view, 12> kMonths{
        "Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"};
    return kMonths[static_cast<std::size_t>(month - 1)];
}

// A spreadsheet's day number, with or without the time of day.
ImportedDate DayNumberDate(const Shape& shape, YearMonth today)
{
    const std::string& whole = shape.parts[0].text;
    if (whole.size() < 5 || whole.size() > 6 || whole[0] == '0')
        return {};
    if (shape.parts.size() == 2 && (!shape.parts[1].number || (shape.seps[0] != '.' && shape.seps[0] != ',')))
        return {};
    const year_month_day date{kDayZero + days(Number(whole))};
    const int year = static_cast<int>(date.year());
    if (std::abs(year - today.year) > kYearsAround)
        return {{}, "als Tageszahl kein Datum innerhalb von 50 Jahren"};
    return {Due(year, static_cast<int>(static_cast<unsigned>(date.month()))), {}};
}

// Three numbers with "/" or "-": the day and the month in either order.
ImportedDate DayAndMonthEitherWay(int a, int b, int year)
{
    if (a == b || (a > 12 && b <= 12))
        return {DueOfDay(year, b, a), {}};
    if (b > 12 && a <= 12)
        return {DueOfDay(year, a, b), {}};
    if (a > 12 || a < 1 || b < 1)
        return {};
    return {{},
            "Tag und Monat nicht zu unterscheiden (" + std::to_string(a) + ". " + std::string(GermanMonth(b)) + " oder " +
                std::to_string(b) + ". " + std::string(GermanMonth(a)) + ")"};
}

ImportedDate ReadShape(const Shape& shape, YearMonth today, DayNumbers dayNumbers)
{
    const std::vector<Part>& p = shape.parts;
    const auto sep = [&](std::size_t i) { return shape.seps[i]; };
    const auto isNumber = [&](std::size_t i) { return p[i].number; };
    if (isNumber(0) && p[0].text.size() >= 5 && p.size() <= 2)
        return dayNumbers == DayNumbers::Read ? DayNumberDate(shape, today) : ImportedDate{};

    if (p.size() == 2 && isNumber(0) && isNumber(1)) {
        const char s = sep(0);
        if (p[0].text.size() == 4 && (s == '/' || s == '-'))  // 2027-03, 2027/03
            return {SmallNumber(p[1]) ? Due(Number(p[0].text), *SmallNumber(p[1])) : std::string(), {}};
        const std::optional<int> year = YearOf(p[1], today);
        if (SmallNumber(p[0]) && year && (s == '/' || s == '.' || s == '-'))  // 03/2027, 06.27
            return {Due(*year, *SmallNumber(p[0])), {}};
        return {};
    }
    if (p.size() == 2 && !isNumber(0) && YearOf(p[1], today) && sep(0) != ',')  // März 2027, Mar-27
        return {Due(*YearOf(p[1], today), MonthOfWord(p[0].text)), {}};
    if (p.size() != 3 || !isNumber(2) || !YearOf(p[2], today))
        return {};

    const int year = *YearOf(p[2], today);
    if (!isNumber(1) && SmallNumber(p[0]) && sep(1) != ',')  // 15. März 2027, 15-Mar-2027
        return {DueOfDay(year, MonthOfWord(p[1].text), *SmallNumber(p[0])), {}};
    if (!isNumber(0) && SmallNumber(p[1]) && (sep(1) == ',' || sep(1) == ' ') && sep(0) == ' ')  // March 15, 2027
        return {DueOfDay(year, MonthOfWord(p[0].text), *SmallNumber(p[1])), {}};
    if (!isNumber(0) || !isNumber(1) || sep(0) != sep(1))
        return {};
    const char s = sep(0);
    if (p[0].text.size() == 4 && (s == '-' || s == '/') && SmallNumber(p[1]) && p[2].text.size() <= 2)  // 2027-03-15
        return {DueOfDay(Number(p[0].text), *SmallNumber(p[1]), Number(p[2].text)), {}};
    if (!SmallNumber(p[0]) || !SmallNumber(p[1]))
        return {};
    if (s == '.')  // 15.03.2027, 15.03.27
        return {DueOfDay(year, *SmallNumber(p[1]), *SmallNumber(p[0])), {}};
    if (s == '/' || s == '-')  // 3/15/2027, 15/03/2027
        return DayAndMonthEitherWay(*SmallNumber(p[0]), *SmallNumber(p[1]), year);
    return {};
}

}  // namespace

ImportedDate ReadImportedDate(std::string_view text, YearMonth today, DayNumbers dayNumbers)
{
    const std::optional<Shape> shape = ShapeOf(text);
    if (!shape)
        return {};
    return ReadShape(*shape, today, dayNumbers);
}

std::string_view ImportedDateForms()
{
    return "03/2027, 03.27, 15.03.2027, 15.03.27, 2027-03-15, 3/15/2027, M\xC3\xA4rz 2027, Mar-27 und Tageszahlen "
           "wie 46446";
}

}  // namespace wagenuhr
