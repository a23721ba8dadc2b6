// Registers of made-up vehicles: plates, descriptions, due dates and further deadlines drawn by a repeatable random generator.
#include "register_gen.h"

#include "register/data_file.h"
#include "register/deadline_kinds.h"

#include <array>
#include <cstdio>
#include <random>
#include <string_view>

namespace wagenuhr {
namespace {

// Windows-1252: \xC4 Ä, \xD6 Ö, \xDC Ü, \xE4 ä, \xF6 ö, \xFC ü, \xDF ß.
constexpr std::array<std::string_view, 24> kDistricts{
    "A",  "B",   "D",   "HH",  "M",   "K",  "F",   "S",    "MÜ", "TÜ", "LÖ", "GÖ",
    "KÖT", "DÜW", "BÜS", "FÜS", "NÖ", "SÜW", "HÖS", "AB",  "WÜ", "BOR", "OS", "ZW"};
constexpr std::array<std::string_view, 14> kMakes{
    "VW",   "Opel",  "BMW",     "Mercedes", "Audi", "Ford",  "Škoda",
    "Seat", "Fiat",  "Renault", "Citroën",  "Porsche", "Trabant", "Wartburg"};
constexpr std::array<std::string_view, 16> kModels{
    "Käfer",  "Golf",    "Kadett",   "Passat", "Corsa", "Transporter", "Kombi",     "Cabrio",
    "Großraumlimousine", "Anhänger", "Kübelwagen", "Pritsche", "Kleinbus", "Geländewagen", "Coupé", "Wohnmobil"};
constexpr std::array<std::string_view, 16> kOwners{
    "Müller",  "Schröder", "Weiß",    "Groß",   "Bäcker", "Schäfer", "Köhler", "Krüger",
    "Jäger",   "Böhm",     "Mustermann", "Öztürk", "Schulz", "Fuß",    "Hübner", "Löwe"};

// The arrays above are written in UTF-8 for legibility; the register holds
// Windows-1252, so the few non-ASCII letters are translated once.
std::string ToCp1252(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3 && i + 1 < utf8.size()) {
            // U+00C0..U+00FF: second byte 0x80..0xBF maps to 0xC0..0xFF.
            out += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40);
        } else if (c == 0xC5 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xA0) {
            out += '\x8A';  // Š
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

template <std::size_t N>
std::array<std::string, N> Translated(const std::array<std::string_view, N>& words)
{
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = ToCp1252(words[i]);
    return out;
}

}  // namespace

VehicleTable GenerateRegister(std::int32_t vehicles, std::uint32_t start)
{
    static const auto districts = Translated(kDistricts);
    static const auto makes = Translated(kMakes);
    static const auto models = Translated(kModels);
    static const auto owners = Translated(kOwners);

    std::mt19937 rng(start);
    auto pick = [&](const auto& words) -> const std::string& {
        return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng)];
    };
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> letters(1, 2);
    std::uniform_int_distribution<int> number(1, 9999);
    std::uniform_int_distribution<int> year(2000, 2035);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> builtIn(1960, 2024);

    VehicleTable table;
    table.SetRowCount(vehicles + 1);
    table.SetColCount(3);
    table.AssignRow(0, std::array<std::string, 3>{"Kennzeichen", "Fahrzeug", "T\xDCV/HU"});
    std::array<std::string, 3> row;
    char due[16];
    for (std::int32_t r = 1; r <= vehicles; ++r) {
        row[0] = pick(districts);
        row[0] += '-';
        for (int n = letters(rng); n > 0; --n)
            row[0] += static_cast<char>(letter(rng));
        row[0] += ' ';
        row[0] += std::to_string(number(rng));

        row[1] = pick(makes);
        row[1] += ' ';
        row[1] += pick(models);
        row[1] += ' ';
        row[1] += pick(owners);
        // Some descriptions carry a build year, a few a comma or quotes, so
        // that every kind of quoting in the file is exercised.
        switch (r % 16) {
        case 3: row[1] += " Bj. " + std::to_string(builtIn(rng)); break;
        case 7: row[1] += ", Zweitwagen"; break;
        case 11: row[1] += " \"Oldtimer\""; break;
        default: break;
        }

        std::snprintf(due, sizeof due, "%04d/%02d", year(rng), month(rng));
        row[2] = due;
        table.AssignRow(r, row);
    }
    return table;
}

namespace {

// The kind of further column `index` (0 on): the usual kinds first, then
// firms' own, a year apart.
DeadlineKind GeneratedKind(int index)
{
    const auto usual = UsualKinds();
    if (static_cast<std::size_t>(index) < usual.size())
        return usual[static_cast<std::size_t>(index)];
    return {"Frist " + std::to_string(index + 1), 12};
}

std::string DueText(YearMonth month)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d", month.year, month.month);
    return text;
}

// A TÜV/HU cell of GenerateRegister moved as `mix` says.
void MoveTuev(VehicleTable& table, std::int32_t row, DueMix mix, YearMonth today)
{
    if (mix == DueMix::AroundToday)
        return;
    const std::string_view cell = table.Cell(TuevColumn, row);
    YearMonth due{std::stoi(std::string(cell.substr(0, 4))), std::stoi(std::string(cell.substr(5, 2)))};
    if (due == today)
        due = AddMonths(today, -1);
    if (mix == DueMix::NoneDue)
        due.year = today.year + 1;
    table.SetCell(TuevColumn, row, DueText(due));
}

}  // namespace

VehicleTable GenerateRegister(std::int32_t vehicles, int kinds, DueMix mix, YearMonth today, std::uint32_t start)
{
    VehicleTable table = GenerateRegister(vehicles, start);
    for (int k = 0; k < kinds; ++k)
        AddKindColumn(table, GeneratedKind(k));
    // A generator of its own, so that the plates, descriptions and TÜV/HU
    // months are those of the register without kinds.
    std::mt19937 rng(start ^ 0x5EEDu);
    std::uniform_int_distribution<int> blank(0, 29);    // 0 .. 9 of 30 blank
    std::uniform_int_distribution<int> around(-3, 32);  // months from today
    std::uniform_int_distribution<int> later(1, 36);
    for (std::int32_t r = 1; r <= vehicles; ++r) {
        MoveTuev(table, r, mix, today);
        for (int k = 0; k < kinds; ++k) {
            const std::int32_t col = FirstKindColumn + k;
            if (const int b = blank(rng); b < 10) {
                table.SetCell(col, r, b == 0 ? "" : " ");
                continue;
            }
            int months = mix == DueMix::NoneDue ? later(rng) : around(rng);
            if (months == 0 && mix == DueMix::NoneThisMonth)
                months = -1;
            table.SetCell(col, r, DueText(AddMonths(today, months)));
        }
    }
    return table;
}

void WriteGeneratedRegister(std::int32_t vehicles, const std::string& path, std::uint32_t start)
{
    SaveGridToFile(GenerateRegister(vehicles, start), path);
}

}  // namespace wagenuhr
