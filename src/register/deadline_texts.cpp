// The window's texts at its start for deadlines of every kind.
#include "deadline_texts.h"

#include "reminder.h"

#include "platform/cp1252.h"

#include <string_view>

namespace wagenuhr {

namespace {

std::string AtVehicles(std::string_view kind, int count)
{
    return std::string(kind) + " bei " + GroupedCount(count) + (count == 1 ? " Fahrzeug" : " Fahrzeugen");
}

// "Diesen Monat fällig: TÜV/HU bei 2 Fahrzeugen, SP bei 1 Fahrzeug." for the
// counts that `of` picks; "" where all of them are 0.
template <class Pick>
std::string Sentence(const char* opening, const DeadlineCounts& counts, Pick of)
{
    std::string parts;
    const auto add = [&](std::string_view kind, int count) {
        if (count > 0)
            parts += (parts.empty() ? "" : ", ") + AtVehicles(kind, count);
    };
    add(TuevKindName, of(counts.tuev));
    for (const KindCount& kind : counts.further)
        add(Cp1252ToUtf8(kind.name), of(kind));
    return parts.empty() ? "" : std::string(opening) + parts + ".";
}

}  // namespace

std::string DeadlinesText(const DeadlineCounts& counts)
{
    const std::string due = Sentence("Diesen Monat fällig: ", counts, [](const auto& c) { return c.due; });
    const std::string overdue = Sentence("Überfällig: ", counts, [](const auto& c) { return c.overdue; });
    return due + (due.empty() || overdue.empty() ? "" : " ") + overdue;
}

std::string DeadlinesQuestion(const DeadlineCounts& counts)
{
    return DeadlinesText(counts) + " Wagenuhr öffnen?";
}

std::string DueDeadlinesLabel(const DeadlineCounts& counts)
{
    const int due = counts.DueThisMonth();
    if (due == 0)
        return "";
    if (due == counts.tuev.due)
        return std::to_string(due) + " TÜV fällig!";
    return std::to_string(due) + (due == 1 ? " Frist fällig!" : " Fristen fällig!");
}

}  // namespace wagenuhr
