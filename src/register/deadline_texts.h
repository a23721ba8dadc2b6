// What the window says at its start where further deadlines are due this
// month or overdue: the kinds named with their vehicles, in UTF-8.
//
// Where only the TÜV/HU is concerned, the window says what it always said;
// these texts are for a register whose further kinds have something to tell.
#pragma once

#include "deadline_counts.h"

#include <string>

namespace wagenuhr {

// The name of the TÜV/HU where a text names it beside further kinds.
inline constexpr char TuevKindName[] = "TÜV/HU";

// The caption of the question at login.
inline constexpr char DeadlinesCaption[] = "!! Fristen-Erinnerung !!";

// The kinds with deadlines due this month, then those overdue, each in the
// order of the columns, the TÜV/HU first, a kind with none left out:
// "Diesen Monat fällig: TÜV/HU bei 2 Fahrzeugen, SP bei 1 Fahrzeug.
// Überfällig: UVV bei 1 Fahrzeug." "" where nothing is due or overdue.
std::string DeadlinesText(const DeadlineCounts& counts);

// The question at login: the text above, then "Wagenuhr öffnen?".
std::string DeadlinesQuestion(const DeadlineCounts& counts);

// The count label's text for the deadlines due this month: "3 Fristen
// fällig!", "1 Frist fällig!"; "2 TÜV fällig!" where only the TÜV/HU's are
// due this month; "" where none is.
std::string DueDeadlinesLabel(const DeadlineCounts& counts);

}  // namespace wagenuhr
