// Which columns of an imported table are further deadlines.
#include "import_kinds.h"

#include "text_decoding.h"

#include "platform/blanks.h"
#include "platform/cp1252.h"

#include <algorithm>

namespace wagenuhr {

namespace {

// A header cell as the register's text, as every imported cell is taken: a
// line break becomes a blank, for the data file keeps one line per row;
// nothing where a character cannot be held or is a control character.
std::optional<std::string> Cp1252Of(std::string_view utf8)
{
    char32_t bad = 0;
    return RegisterText(utf8, bad);
}

}  // namespace

std::optional<ImportedKind> KindOfImportHeader(std::string_view utf8, const VehicleTable& table)
{
    const std::optional<std::string> header = Cp1252Of(utf8);
    if (!header)
        return std::nullopt;
    const std::string_view trimmed = Trimmed(*header);
    const DeadlineKind named = KindOfHeader(trimmed);
    if (named.name.empty())
        return std::nullopt;
    ImportedKind found;
    if (const std::optional<std::int32_t> column = KindColumn(table, named.name)) {
        found.kind = KindOfHeader(table.Cell(*column, 0));
        return found;
    }
    // The name stands alone where KindOfHeader found no interval after it.
    const bool interval = named.name != trimmed;
    if (!interval && !UsualKind(named.name))
        return std::nullopt;
    if (FaultOfKindName(table, named.name) != KindNameFault::None)
        return std::nullopt;
    found.kind = named;
    // A usual kind keeps its own spelling: "uvv" is the "UVV".
    if (const std::optional<DeadlineKind> usual = UsualKind(named.name))
        found.kind.name = usual->name;
    found.added = true;
    return found;
}

std::vector<ImportedKind> ChooseImportKinds(const std::vector<std::string>& header, const VehicleTable& table,
                                            const std::vector<bool>& candidate, std::vector<std::string>& noRoom)
{
    // The register's kinds and those chosen so far, as a header row.
    VehicleTable chosen;
    chosen.SetColCount(table.ColCount());
    chosen.SetRowCount(1);
    for (std::int32_t c = 0; c < table.ColCount(); ++c)
        chosen.SetCell(c, 0, table.Cell(c, 0));
    std::vector<std::int32_t> read;

    std::vector<ImportedKind> kinds;
    for (std::size_t c = 0; c < header.size() && c < candidate.size(); ++c) {
        if (!candidate[c])
            continue;
        std::optional<ImportedKind> kind = KindOfImportHeader(header[c], chosen);
        if (!kind)
            continue;
        std::optional<std::int32_t> at = KindColumn(chosen, kind->kind.name);
        if (at && std::find(read.begin(), read.end(), *at) != read.end())
            continue;
        if (!at) {
            if (FurtherKinds(chosen).size() >= static_cast<std::size_t>(MostKinds)) {
                noRoom.push_back(Cp1252ToUtf8(kind->kind.name));
                continue;
            }
            AddKindColumn(chosen, kind->kind);
            at = chosen.ColCount() - 1;
        }
        read.push_back(*at);
        kind->column = c;
        kinds.push_back(std::move(*kind));
    }
    return kinds;
}

}  // namespace wagenuhr
