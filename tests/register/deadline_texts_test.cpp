// What the window says at its start where further deadlines are due or
// overdue: the kinds in their columns' order, each with its vehicles.
#include "register/deadline_texts.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

struct TextCase {
    const char* name;
    DeadlineCounts counts;
    std::string text;   // the message in normal mode
    std::string label;  // the count label; "" where it stays
};

class StartTexts : public testing::TestWithParam<TextCase> {};

TEST_P(StartTexts, NameEachKindWithItsVehicles)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(DeadlinesText(c.counts), c.text);
    EXPECT_EQ(DeadlinesQuestion(c.counts), c.text + " Wagenuhr \u00f6ffnen?");
    EXPECT_EQ(DueDeadlinesLabel(c.counts), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, StartTexts,
    testing::Values(
        TextCase{"BothDueAndOverdue",
                 {{2, 0}, {{"SP", 1, 0}, {"UVV", 0, 1}}},
                 "Diesen Monat f\u00e4llig: T\u00dcV/HU bei 2 Fahrzeugen, SP bei 1 Fahrzeug. "
                 "\u00dcberf\u00e4llig: UVV bei 1 Fahrzeug.",
                 "3 Fristen f\u00e4llig!"},
        TextCase{"OnlyFurtherDueOne", {{0, 0}, {{"SP", 1, 0}}}, "Diesen Monat f\u00e4llig: SP bei 1 Fahrzeug.",
                 "1 Frist f\u00e4llig!"},
        TextCase{"OnlyFurtherDueInColumnOrder",
                 {{0, 0}, {{"UVV", 2, 0}, {"SP", 0, 0}, {"Tacho", 3, 0}}},
                 "Diesen Monat f\u00e4llig: UVV bei 2 Fahrzeugen, Tacho bei 3 Fahrzeugen.", "5 Fristen f\u00e4llig!"},
        // Only the TÜV/HU due this month: the label as it always was.
        TextCase{"TuevDueFurtherOverdue",
                 {{1, 0}, {{"SP", 0, 2}}},
                 "Diesen Monat f\u00e4llig: T\u00dcV/HU bei 1 Fahrzeug. \u00dcberf\u00e4llig: SP bei 2 Fahrzeugen.",
                 "1 T\u00dcV f\u00e4llig!"},
        TextCase{"OverdueOnly",
                 {{0, 3}, {{"SP", 0, 1}, {"UVV", 0, 0}}},
                 "\u00dcberf\u00e4llig: T\u00dcV/HU bei 3 Fahrzeugen, SP bei 1 Fahrzeug.", ""},
        TextCase{"FurtherDueTuevOverdue",
                 {{0, 1}, {{"SP", 2, 0}}},
                 "Diesen Monat f\u00e4llig: SP bei 2 Fahrzeugen. \u00dcberf\u00e4llig: T\u00dcV/HU bei 1 Fahrzeug.",
                 "2 Fristen f\u00e4llig!"},
        // The register's names are Windows-1252; the window's texts UTF-8.
        TextCase{"NameInWindows1252", {{0, 0}, {{"Feuerl\xF6scher", 0, 1}}},
                 "\u00dcberf\u00e4llig: Feuerl\u00f6scher bei 1 Fahrzeug.", ""},
        TextCase{"ThousandsGrouped", {{0, 0}, {{"SP", 1500, 0}}}, "Diesen Monat f\u00e4llig: SP bei 1.500 Fahrzeugen.",
                 "1500 Fristen f\u00e4llig!"},
        TextCase{"Nothing", {{0, 0}, {{"SP", 0, 0}}}, "", ""}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wagenuhr
