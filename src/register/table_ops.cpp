#include "table_ops.h"

#include "platform/collation.h"
#include "platform/cp1252.h"
#include "two_ways.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {
namespace {

constexpr std::size_t kInlineKeyBytes = 16;

// From this many rows on, the sort first tries the guided order, whose table
// of weights costs more than it spares on fewer rows.
constexpr std::size_t kGuideFrom = 64;

// From this many rows on, the guided order is trusted without its proof
// where the collation weighs every character the guide read alone: the
// proof of a few thousand rows costs more than finding those characters.
constexpr std::size_t kWeighAloneFrom = 2048;

// How many bytes of primary weights guide the sort, and the most that one
// character has.
constexpr std::size_t kGuideBytes = 16;
constexpr std::size_t kMostWeights = std::size(Collator::Weights{}.primary);

// A row's place in the sort: the first 16 bytes of its sort key as two
// big-endian numbers (zero after the key's end), so that comparing them
// compares those bytes as strcmp() would.
struct SortEntry {
    std::uint64_t head;
    std::uint64_t tail;
    std::size_t offset;  // of the whole key in the key buffer
    std::size_t run;     // index of the row's run
};

// Eight bytes as one big-endian number: numbers compare as the bytes do.
std::uint64_t BigEndian8(const unsigned char* bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = value << 8 | bytes[i];
    return value;
}

SortEntry MakeSortEntry(const char* keys, std::size_t offset, std::size_t run)
{
    unsigned char bytes[kInlineKeyBytes] = {};
    const char* key = keys + offset;
    for (std::size_t i = 0; i < kInlineKeyBytes && key[i] != '\0'; ++i)
        bytes[i] = static_cast<unsigned char>(key[i]);
    return SortEntry{BigEndian8(bytes), BigEndian8(bytes + 8), offset, run};
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where a text is alike to `shape` but for ASCII digits at the same places,
// as due-date texts are ("2015/11"), and `shape` holds no more than 19
// digits: the text's digits read as one number, which orders such texts as
// their bytes do. Nothing otherwise.
std::optional<std::uint64_t> DigitValue(std::string_view text, std::string_view shape)
{
    if (text.size() != shape.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i]) && IsDigit(shape[i]))
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        else if (text[i] != shape[i])
            return std::nullopt;
    }
    return value;
}

// A key spelled in UTF-16 for the collation, in a buffer kept from key to
// key.
class KeySpeller {
public:
    KeySpeller()
    {
        for (unsigned byte = 0; byte < 256; ++byte)
            units_[byte] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
    }
    template <class KeyPieces>
    std::u16string_view Spell(KeyPieces& keyPieces, std::size_t place, std::u16string& into) const
    {
        into.clear();
        keyPieces(place, [&](std::string_view piece) {
            const std::size_t at = into.size();
            into.resize(at + piece.size());
            const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
            for (std::size_t k = 0; k < piece.size(); ++k)
                into[at + k] = units_[bytes[k]];
        });
        return into;
    }

private:
    char16_t units_[256];
};

// An order of the keys by a guide to the collation, to be proven by
// ProveOrder. The guide: first `groups[i]` (the due dates as numbers, where
// the sort column holds due dates: the collation orders digits by value),
// then the first 16 bytes of the primary weights of the characters of the
// key from character `restFrom` on (past the due date and its "@"), then
// the collation itself where those are equal. `keyPieces(i, sink)` passes
// the pieces of key i to `sink` in order. `guiding` becomes the set of the
// characters the guide read: those of the due dates and of the weights, and
// of each key the one character after its weights.
template <class KeyPieces>
std::vector<std::size_t> OrderByGuide(const std::vector<std::uint64_t>& groups, std::size_t restFrom,
                                      KeyPieces&& keyPieces, const Collator& collator, std::bitset<256>& guiding)
{
    const std::size_t count = groups.size();
    const std::vector<Collator::Weights>& weights = collator.PrimaryWeights();
    const KeySpeller speller;

    // The first 16 bytes of each key's primary weights past the due date,
    // packed into two numbers: they settle nearly every comparison within a
    // due month, the plate's first characters being in them. Every
    // character's weights are copied as eight, of which only its count are
    // kept. The keys themselves are spelled for the collation only where it
    // is asked, from the rows' cells: a buffer of all keys in UTF-16 would
    // be twice the register's size, written only to be read once or twice.
    struct Entry {
        std::uint64_t group;
        std::uint64_t head;
        std::uint64_t tail;
        std::size_t place;
    };
    // Where the due dates span a few thousand numbers at most, the entries
    // are made straight into the places of their groups, the rows of each
    // group in their order, and only each group is sorted, a few hundred
    // entries instead of all of them. `ends[g]` is where group g ends;
    // each half of a large table writes its entries of a group after those
    // of the half before.
    const auto [lowest, highest] = std::minmax_element(groups.begin(), groups.end());
    const std::uint64_t base = *lowest;
    const std::uint64_t span = *highest - base;
    const bool byGroups = span < std::max<std::uint64_t>(4 * std::uint64_t{count}, 1 << 16);
    const std::size_t middle = count < kTwoWaysFrom ? count : count / 2;
    std::vector<std::uint32_t> ends;
    std::vector<std::uint32_t> cursors[2];
    if (byGroups) {
        const auto groupCount = static_cast<std::size_t>(span) + 1;
        cursors[0].assign(groupCount, 0);
        cursors[1].assign(groupCount, 0);
        for (std::size_t p = 0; p < count; ++p)
            ++cursors[p < middle ? 0 : 1][static_cast<std::size_t>(groups[p] - base)];
        ends.resize(groupCount);
        std::uint32_t at = 0;
        for (std::size_t g = 0; g < groupCount; ++g) {
            const std::uint32_t firstHalf = cursors[0][g];
            const std::uint32_t secondHalf = cursors[1][g];
            cursors[0][g] = at;
            cursors[1][g] = at + firstHalf;
            at += firstHalf + secondHalf;
            ends[g] = at;
        }
    }
    std::vector<Entry> entries(count);
    // One flag per character, set by a plain store: cheaper per character
    // than a bit of a set.
    std::uint8_t readHalves[2][256] = {};
    InOneOrTwo(count, kTwoWaysFrom, [&](std::size_t from, std::size_t to) {
        std::vector<std::uint32_t>& cursor = cursors[from == 0 ? 0 : 1];
        std::uint8_t* read = readHalves[from == 0 ? 0 : 1];
        for (std::size_t p = from; p < to; ++p) {
            // Room for all weights of the last character past the 16 bytes.
            std::uint8_t primary[kGuideBytes + kMostWeights] = {};
            std::size_t filled = 0;
            // Characters to pass over before the weights start.
            std::size_t skip = restFrom;
            bool past = false;  // the character after the weights is read
            keyPieces(p, [&](std::string_view piece) {
                if (past)
                    return;
                const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
                const std::size_t size = piece.size();
                std::size_t k = 0;
                for (const std::size_t skipped = std::min(skip, size); k < skipped; ++k)
                    read[bytes[k]] = 1;
                skip -= k;
                for (; k < size; ++k) {
                    read[bytes[k]] = 1;
                    if (filled >= kGuideBytes) {
                        past = true;
                        return;
                    }
                    const Collator::Weights& w = weights[bytes[k]];
                    std::memcpy(primary + filled, w.primary, sizeof w.primary);
                    filled += w.count;
                }
            });
            // Bytes past the weights are zero, below every weight.
            std::fill(primary + std::min(filled, kGuideBytes), primary + kGuideBytes, std::uint8_t{0});
            const std::size_t at = byGroups ? cursor[static_cast<std::size_t>(groups[p] - base)]++ : p;
            entries[at] = Entry{groups[p], BigEndian8(primary), BigEndian8(primary + 8), p};
        }
    });
    guiding.reset();
    for (unsigned c = 0; c < 256; ++c)
        guiding[c] = (readHalves[0][c] | readHalves[1][c]) != 0;
    // The second half of a large table compares with a collator of its own.
    const std::unique_ptr<Collator> secondCollator = count >= kTwoWaysFrom ? collator.Clone() : nullptr;
    auto lessBy = [&](const Collator& by) {
        return [&keyPieces, &speller, &by, a16 = std::u16string(), b16 = std::u16string()](
                   const Entry& a, const Entry& b) mutable {
            if (a.group != b.group)
                return a.group < b.group;
            if (a.head != b.head)
                return a.head < b.head;
            if (a.tail != b.tail)
                return a.tail < b.tail;
            const std::u16string_view ka = speller.Spell(keyPieces, a.place, a16);
            const std::u16string_view kb = speller.Spell(keyPieces, b.place, b16);
            // Keys alike to the character are equal to the collation as well.
            return ka != kb && by.CompareUtf16(ka, kb) < 0;
        };
    };
    if (byGroups) {
        // A large table's groups are sorted in two halves at once, split
        // between groups.
        const std::size_t groupCount = ends.size();
        auto sortGroups = [&](std::size_t firstGroup, std::size_t endGroup) {
            auto less = lessBy(firstGroup == 0 ? collator : *secondCollator);
            for (std::size_t g = firstGroup; g < endGroup; ++g) {
                const std::size_t from = g == 0 ? 0 : ends[g - 1];
                const std::size_t to = ends[g];
                if (to - from > 1)
                    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(from),
                              entries.begin() + static_cast<std::ptrdiff_t>(to), less);
            }
        };
        if (count < kTwoWaysFrom) {
            sortGroups(0, groupCount);
        } else {
            // The first half ends with the group that holds the middle entry.
            const auto middleGroup = static_cast<std::size_t>(
                std::lower_bound(ends.begin(), ends.end(), count / 2) - ends.begin());
            InTwoHalves(std::min(middleGroup + 1, groupCount), groupCount, sortGroups);
        }
    } else {
        std::sort(entries.begin(), entries.end(), lessBy(collator));
    }

    std::vector<std::size_t> order(count);
    for (std::size_t e = 0; e < count; ++e)
        order[e] = entries[e].place;
    return order;
}

// The proof of an order: the collation must not put any key before the one
// it follows, which makes the whole list ordered as the collation orders it.
// `keyPieces(k, sink)` passes the pieces of the key in place k to `sink`;
// `fetchCells(k)` asks the processor to fetch the cells they are read from.
// `visit(k)` is called for each place once its key has been compared, while
// its row is at hand (for a large table, from two threads at once, each for
// its own places). False where a key is out of place.
template <class KeyPieces, class FetchCells, class Visit>
bool ProveOrder(std::size_t count, KeyPieces&& keyPieces, FetchCells&& fetchCells, Visit&& visit,
                const Collator& collator)
{
    const KeySpeller speller;
    // The second half of a large table compares with a collator of its own.
    const std::unique_ptr<Collator> secondCollator = count >= kTwoWaysFrom ? collator.Clone() : nullptr;
    std::atomic<bool> disordered{false};
    InOneOrTwo(count, kTwoWaysFrom, [&](std::size_t from, std::size_t to) {
        const Collator& by = from == 0 ? collator : *secondCollator;
        // The rows lie in order, their cells all over the table: the cells
        // of each row are fetched a few keys before they are spelled.
        constexpr std::size_t ahead = 8;
        std::u16string spelled[2];
        std::u16string_view before;
        if (from > 0)
            before = speller.Spell(keyPieces, from - 1, spelled[(from - 1) & 1]);
        for (std::size_t k = from; k < to; ++k) {
            if (k + ahead < count)
                fetchCells(k + ahead);
            const std::u16string_view key = speller.Spell(keyPieces, k, spelled[k & 1]);
            if (k > 0 && by.CompareUtf16(before, key) > 0) {
                disordered = true;
                return;
            }
            before = key;
            visit(k);
            if ((k & 1023) == 0 && disordered)
                return;
        }
    });
    return !disordered;
}

// The order of the keys by their ICU sort keys. The sort moves small entries
// that carry the first bytes of their key, so most comparisons are settled
// without reaching into the key buffer.
template <class KeyText>
std::vector<std::size_t> OrderBySortKeys(std::size_t count, KeyText&& keyText, const Collator& collator)
{
    std::string keys;
    std::vector<std::size_t> offsets;
    offsets.reserve(count);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text.clear();
        keyText(i, text);
        offsets.push_back(keys.size());
        collator.AppendSortKey(text, keys);
    }
    std::vector<SortEntry> entries(count);
    const char* base = keys.data();
    for (std::size_t i = 0; i < count; ++i)
        entries[i] = MakeSortEntry(base, offsets[i], i);
    std::sort(entries.begin(), entries.end(), [base](const SortEntry& a, const SortEntry& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.tail != b.tail)
            return a.tail < b.tail;
        // A zero among the first bytes means both keys ended there, alike.
        if ((a.tail & 0xFF) == 0)
            return false;
        return std::strcmp(base + a.offset + kInlineKeyBytes, base + b.offset + kInlineKeyBytes) < 0;
    });
    std::vector<std::size_t> order;
    order.reserve(count);
    for (const SortEntry& entry : entries)
        order.push_back(entry.run);
    return order;
}

}  // namespace

namespace {

// The runs in the sorted order: place k gets the run that stood at
// `order[k]`. They are moved into a buffer of their own in that order, the
// run needed a few places ahead fetched meanwhile, so that the moves out of
// order do not wait on memory one after another.
std::vector<RowRun> InOrder(std::vector<RowRun>& runs, const std::vector<std::size_t>& order)
{
    std::vector<RowRun> sorted;
    // Room for the header's run, which the table puts in front.
    sorted.reserve(runs.size() + 1);
    constexpr std::size_t ahead = 8;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + ahead < order.size())
            __builtin_prefetch(&runs[order[k + ahead]]);
        sorted.push_back(std::move(runs[order[k]]));
    }
    return sorted;
}

// Whether the guide read only characters the collation weighs alone
// (Collator::CharactersWeighedAlone): its order is then the collation's own,
// since wherever two keys' weights differ within the guide, the characters
// up to one past there are weighed as the guide has them. Asked only of a
// table long enough for the proof to cost more than the asking. No, where
// the answer could not be had.
bool GuideIsTheCollation(std::size_t count, const std::bitset<256>& guiding, const Collator& collator)
{
    if (count < kWeighAloneFrom)
        return false;
    try {
        return (guiding & ~collator.CharactersWeighedAlone()).none();
    } catch (const std::exception&) {
        return false;
    }
}

// The sort, with `collator()` giving the collation when rows are to be
// compared at all.
template <class GetCollator>
void SortRows(VehicleTable& table, std::int32_t col, GetCollator&& collator)
{
    if (table.RowCount() <= 1)
        return;
    const std::int32_t colCount = table.ColCount();
    std::vector<RowRun> runs = table.TakeRuns(1);

    // A row's key is its cell in the sort column, "@", then its line text.
    // Beyond the cells any row stores, and beyond the points where a row's
    // trailing cells change from " " to "", every row's line text goes on
    // alike; that common tail cannot change the order and is left out, so
    // the keys stay as short as the data even when the table claims two
    // billion columns.
    //
    // One pass over the rows, in two halves at once for a large table, finds
    // that tail and, where all texts in the sort column are due dates alike
    // in shape, their values.
    const std::size_t count = runs.size();
    std::vector<std::uint64_t> values(count, 0);
    const std::string_view shape = col < colCount ? std::string_view(runs.front().row.Cell(col)) : std::string_view();
    const bool shapeFits = std::count_if(shape.begin(), shape.end(), IsDigit) <= 19;
    std::atomic<bool> allDueDates{shapeFits};
    std::int32_t halvesSignificant[2] = {0, 0};
    InOneOrTwo(count, kTwoWaysFrom, [&](std::size_t from, std::size_t to) {
        std::int32_t significant = 0;
        bool dueDates = shapeFits;
        for (std::size_t i = from; i < to; ++i) {
            const TableRow& row = runs[i].row;
            significant = std::max(significant, row.CellCount());
            if (row.blankUntil < colCount)
                significant = std::max(significant, row.blankUntil);
            if (dueDates) {
                if (const std::optional<std::uint64_t> value = DigitValue(row.Cell(col), shape))
                    values[i] = *value;
                else
                    dueDates = false;
            }
        }
        halvesSignificant[from == 0 ? 0 : 1] = significant;
        if (!dueDates)
            allDueDates = false;
    });
    const std::int32_t significant = std::max(halvesSignificant[0], halvesSignificant[1]);
    const std::int32_t keyCells = std::min(colCount, significant + 1);

    auto keyPieces = [&](std::size_t i, auto&& sink) {
        const TableRow& row = runs[i].row;
        sink(col < colCount ? row.Cell(col) : std::string_view());
        sink(std::string_view("@"));
        for (std::int32_t k = 0; k < keyCells; ++k) {
            sink(std::string_view(row.Cell(k)));
            sink(std::string_view("\r\n"));
        }
    };
    auto keyText = [&](std::size_t i, std::string& text) {
        keyPieces(i, [&](std::string_view piece) { text.append(piece); });
    };
    // The collator is made once, and only where rows are to be compared.
    const Collator* collation = nullptr;
    auto collationOnce = [&]() -> const Collator& {
        if (collation == nullptr)
            collation = &collator();
        return *collation;
    };
    if (count >= kGuideFrom) {
        // Due dates group the keys, the guide's weights starting past them;
        // other texts, one group of whole keys.
        const std::size_t restFrom = allDueDates ? shape.size() + 1 : 0;
        if (!allDueDates)
            std::fill(values.begin(), values.end(), std::uint64_t{0});
        // The runs are put in the guide's order, which stands as it is where
        // the guide read only characters the collation weighs alone, and is
        // proven on them there otherwise: the proof then reads the runs in
        // the order they lie, and only their cells out of order. Whether a
        // row's cells are to be blanked is noted while they are at hand;
        // they are blanked only once the order stands, since the keys are
        // those of the cells as they were.
        std::bitset<256> guiding;
        runs = InOrder(runs, OrderByGuide(values, restFrom, keyPieces, collationOnce(), guiding));
        // Blanks the rows with empty cells, as `hasEmptyCell(k, to)` tells
        // for place k of the places up to `to` that one thread blanks, and
        // puts the rows back in their order.
        auto settle = [&](auto&& hasEmptyCell) {
            InOneOrTwo(count, kTwoWaysFrom, [&](std::size_t from, std::size_t to) {
                for (std::size_t k = from; k < to; ++k) {
                    if (hasEmptyCell(k, to))
                        runs[k].row.BlankEmptyCells(colCount);
                    else
                        runs[k].row.blankUntil = colCount;
                }
            });
            table.PutRuns(std::move(runs));
        };
        if (GuideIsTheCollation(count, guiding, collationOnce())) {
            // The rows lie in order, their cells all over the table: the
            // cells of each row are fetched a few places ahead, among the
            // rows of the same thread, which alone changes them.
            settle([&](std::size_t k, std::size_t to) {
                if (k + 8 < to)
                    runs[k + 8].row.Prefetch();
                return runs[k].row.HasEmptyCell();
            });
            return;
        }
        std::vector<char> withEmptyCell(count, 0);
        auto fetchCells = [&](std::size_t k) { runs[k].row.Prefetch(); };
        auto visit = [&](std::size_t k) { withEmptyCell[k] = runs[k].row.HasEmptyCell(); };
        if (ProveOrder(count, keyPieces, fetchCells, visit, collationOnce())) {
            settle([&](std::size_t k, std::size_t) { return withEmptyCell[k] != 0; });
            return;
        }
        // The guide was wrong somewhere: the sort keys decide.
    }
    const std::vector<std::size_t> order =
        count > 1 ? OrderBySortKeys(count, keyText, collationOnce()) : std::vector<std::size_t>{0};

    // The cells are blanked in the rows' own order, which is the order they
    // lie in memory; in the sorted order, every row's cells would be a wait
    // on memory. Only the runs themselves are then moved out of order.
    InOneOrTwo(count, kTwoWaysFrom, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            runs[i].row.BlankEmptyCells(colCount);
    });
    table.PutRuns(InOrder(runs, order));
}

}  // namespace

void SortGridRows(VehicleTable& table, std::int32_t col)
{
    // A register of one vehicle, the new one's, needs no collator at all.
    std::optional<Collator> collator;
    SortRows(table, col, [&]() -> const Collator& { return collator.emplace(); });
}

void SortGridRows(VehicleTable& table, std::int32_t col, const Collator& collator)
{
    SortRows(table, col, [&]() -> const Collator& { return collator; });
}

void DeleteGridRow(VehicleTable& table, std::int32_t row)
{
    if (table.RowCount() <= 2 || row < 1 || row >= table.RowCount())
        return;
    table.EraseRow(row);
}

std::string VehicleCountText(const VehicleTable& table)
{
    if (table.RowCount() == 2)
        return "1 Fahrzeug";
    return std::to_string(table.RowCount() - 1) + " Fahrzeuge";
}

}  // namespace wagenuhr
