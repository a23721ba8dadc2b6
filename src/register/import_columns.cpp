// Which columns of a table the import reads, chosen by their header.
#include "import_columns.h"

#include "imported_date.h"
#include "text_decoding.h"

#include <algorithm>
#include <array>
#include <optional>

namespace wagenuhr {

namespace {

// What a header names. Other is a column known to be none of the three
// (a number, the owner, the last inspection, another deadline).
enum class Kind { Plate, Vehicle, VehiclePart, Due, Other, Unknown };

struct Named {
    Kind kind = Kind::Unknown;
    // Among due dates: 2 for the next one named as such, 1 for a plain
    // "TÜV/HU"; among vehicle parts the order they are joined in.
    int rank = 0;
};

// A header's words as they are compared: lower case, letters and digits
// only, "ä", "ö", "ü" as "a", "o", "u" whether written as umlaut or as "ae",
// "oe", "ue", and "ß" as "ss".
std::vector<std::string> HeaderWords(std::string_view field)
{
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < field.size();) {
        const char32_t c = NextUtf8(field, i);
        std::string& word = words.back();
        if (c >= 'A' && c <= 'Z')
            word += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            word += static_cast<char>(c);
        else if (c == U'ä' || c == U'Ä')
            word += 'a';
        else if (c == U'ö' || c == U'Ö')
            word += 'o';
        else if (c == U'ü' || c == U'Ü')
            word += 'u';
        else if (c == U'ß')
            word += "ss";
        else if (!word.empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    for (std::string& word : words) {
        std::string plain;
        for (std::size_t i = 0; i < word.size(); ++i) {
            plain += word[i];
            if ((word[i] == 'a' || word[i] == 'o' || word[i] == 'u') && i + 1 < word.size() && word[i + 1] == 'e')
                ++i;
        }
        word = plain;
    }
    return words;
}

bool Contains(std::string_view word, std::string_view part)
{
    return word.find(part) != std::string_view::npos;
}

using Words = std::vector<std::string>;

bool Any(const Words& words, auto test)
{
    return std::any_of(words.begin(), words.end(), test);
}

bool HasWord(const Words& words, std::initializer_list<std::string_view> list)
{
    return Any(words, [&](const std::string& w) { return std::find(list.begin(), list.end(), w) != list.end(); });
}

bool HasPart(const Words& words, std::initializer_list<std::string_view> list)
{
    return Any(words, [&](const std::string& w) {
        return std::any_of(list.begin(), list.end(), [&](std::string_view part) { return Contains(w, part); });
    });
}

// The order of the questions matters: "Fahrzeugkennzeichen" is the plate,
// "Fahrzeughalter" the owner, "SP fällig" another deadline, "Letzte HU" the
// last inspection, "Hubraum" no HU.
Named NameOfHeader(std::string_view field)
{
    const Words w = HeaderWords(field);
    if (w.empty())
        return {};
    std::string joined;
    for (const std::string& word : w)
        joined += word;
    if (HasWord(w, {"fin", "vin"}) || HasPart(w, {"fahrgestell", "identnummer", "identnr", "ident"}))
        return {Kind::Other};
    if (HasPart(w, {"kennzeichen", "nummernschild"}) || HasWord(w, {"kennz", "kfz"}))
        return {Kind::Plate};
    if (HasWord(w, {"nr", "no", "nummer", "id", "lfd", "pos"}))
        return {Kind::Other};
    if (HasPart(w, {"halter", "firma", "besitzer", "eigentumer", "kunde"}))
        return {Kind::Other};
    if (HasWord(w, {"sp", "uvv", "asu", "gsp", "gap", "bkf"}) ||
        HasPart(w, {"tacho", "fahrtenschreiber", "sicherheitsprufung", "uvvprufung", "bremsen", "gasprufung",
                    "inspektion", "service", "wartung", "leasing", "versicherung", "fuhrerschein", "olwechsel"}))
        return {Kind::Other};
    if (HasPart(w, {"letzte", "zuletzt", "durchgefuhrt", "erledigt", "vorige", "bisherige"}))
        return {Kind::Other};
    const bool inspection = Contains(joined, "tuv") || HasWord(w, {"hu"}) || joined.ends_with("hu") ||
                            Contains(joined, "hutermin") || Any(w, [](const std::string& x) { return x.starts_with("huau"); }) ||
                            Contains(joined, "hauptuntersuchung");
    if (HasPart(w, {"nachste", "fallig"}) || HasWord(w, {"bis"}) || (inspection && HasPart(w, {"termin", "neu"})))
        return {Kind::Due, 2};
    if (inspection)
        return {Kind::Due, 1};
    if (HasPart(w, {"fahrzeug", "bezeichnung", "beschreibung"}))
        return {Kind::Vehicle};
    if (HasWord(w, {"marke", "hersteller", "fabrikat"}))
        return {Kind::VehiclePart, 0};
    if (HasWord(w, {"modell", "model"}))
        return {Kind::VehiclePart, 1};
    if (HasWord(w, {"typ", "type", "ausfuhrung"}))
        return {Kind::VehiclePart, 2};
    return {};
}

// Whether a record is a header: two cells or more, naming the plate, or two
// of the three.
bool IsHeader(const std::vector<Named>& named, std::size_t filled)
{
    if (filled < 2)
        return false;
    std::array<bool, 3> found{};
    for (const Named& n : named) {
        if (n.kind == Kind::Plate)
            return true;
        if (n.kind == Kind::Vehicle || n.kind == Kind::VehiclePart)
            found[1] = true;
        if (n.kind == Kind::Due)
            found[2] = true;
    }
    return found[1] && found[2];
}

std::string HeaderQuoted(const std::string& cell)
{
    std::string_view text = cell;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::size_t i = 0;
    for (int chars = 0; i < text.size() && chars < 30; ++chars)
        NextUtf8(text, i);
    const std::string shown = i < text.size() ? std::string(text.substr(0, i)) + "\xE2\x80\xA6" : std::string(text);
    return "\xE2\x80\x9E" + shown + "\xE2\x80\x9C";
}

std::string Described(std::string_view target, const std::vector<std::size_t>& columns,
                      const std::vector<std::string>* header)
{
    std::string text = std::string(target) + " \xE2\x86\x90 ";
    if (columns.empty())
        return text + "(keine Spalte)";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += " + ";
        const std::size_t c = columns[i];
        text += header && c < header->size() && !IsBlankCell((*header)[c]) ? HeaderQuoted((*header)[c])
                                                                           : "Spalte " + std::to_string(c + 1);
    }
    return text;
}

ImportColumns ColumnsOfHeader(const std::vector<Named>& named)
{
    ImportColumns columns;
    std::optional<std::size_t> plate, vehicle, due;
    int dueRank = 0;
    std::vector<std::pair<int, std::size_t>> parts;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const Named& n = named[i];
        if (n.kind == Kind::Plate && !plate)
            plate = i;
        else if (n.kind == Kind::Vehicle && !vehicle)
            vehicle = i;
        else if (n.kind == Kind::VehiclePart)
            parts.emplace_back(n.rank, i);
        else if (n.kind == Kind::Due && n.rank > dueRank) {
            due = i;
            dueRank = n.rank;
        }
    }
    // A column the header does not name keeps its place among the first
    // three, where no named column stands.
    const auto unnamed = [&](std::size_t place) -> std::optional<std::size_t> {
        if (place < named.size() && named[place].kind == Kind::Unknown)
            return place;
        return std::nullopt;
    };
    if (!plate)
        plate = unnamed(0);
    if (!vehicle && parts.empty())
        vehicle = unnamed(1);
    if (!due)
        due = unnamed(2);
    if (plate)
        columns.plate = {*plate};
    if (vehicle) {
        columns.vehicle = {*vehicle};
    } else {
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& part : parts)
            columns.vehicle.push_back(part.second);
    }
    if (due)
        columns.due = {*due};
    return columns;
}

}  // namespace

bool HoldsDate(const std::vector<std::string>& record, YearMonth today)
{
    return std::any_of(record.begin(), record.end(), [&](const std::string& cell) {
        return !ReadImportedDate(cell, today, DayNumbers::NotRead).due.empty();
    });
}

ImportColumns ChooseImportColumns(const TableCells& cells, YearMonth today, const VehicleTable* table)
{
    ImportColumns columns;
    std::size_t looked = 0;
    for (std::size_t r = 0; r < cells.rows.size() && looked < kHeaderSearchRecords; ++r) {
        const std::vector<std::string>& record = cells.rows[r];
        const auto filled = static_cast<std::size_t>(std::count_if(record.begin(), record.end(), [](const std::string& c) {
            return !IsBlankCell(c);
        }));
        if (filled == 0)
            continue;
        ++looked;
        // A record with a due date is a vehicle, whatever words its
        // description holds ("Fahrzeug des Chefs"); a title may hold one
        // too ("Stand;01.12.2026").
        if (HoldsDate(record, today))
            continue;
        std::vector<Named> named;
        for (const std::string& cell : record)
            named.push_back(NameOfHeader(cell));
        if (!IsHeader(named, filled))
            continue;
        std::vector<ImportedKind> kinds;
        std::vector<std::string> noRoom;
        if (table != nullptr) {
            // Only a column that names none of the three can be a kind's.
            std::vector<bool> candidate;
            for (const Named& n : named)
                candidate.push_back(n.kind == Kind::Other || n.kind == Kind::Unknown);
            kinds = ChooseImportKinds(record, *table, candidate, noRoom);
            for (std::size_t c = 0; c < record.size(); ++c) {
                if (candidate[c] && KindOfImportHeader(record[c], *table))
                    named[c].kind = Kind::Other;
            }
        }
        columns = ColumnsOfHeader(named);
        columns.kinds = std::move(kinds);
        columns.kindsNoRoom = std::move(noRoom);
        columns.header = true;
        columns.headerRecord = r;
        break;
    }
    if (!columns.header) {
        columns.plate = {0};
        columns.vehicle = {1};
        columns.due = {2};
    }
    const std::vector<std::string>* header = columns.header ? &cells.rows[columns.headerRecord] : nullptr;
    columns.described = {Described("Kennzeichen", columns.plate, header), Described("Fahrzeug", columns.vehicle, header),
                         Described("T\xC3\x9C" "V/HU", columns.due, header)};
    return columns;
}

}  // namespace wagenuhr
