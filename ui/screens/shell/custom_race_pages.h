// The custom race editor's own pages (overview, abilities, technologies,
// political party, personality) and what they share: the frame makes each
// page and calls its commit step directly, and each page keeps its single
// instance in its global (g_pSetupAbilitiesWnd and the others), cleared
// when it goes.
//
// Every page reads and writes the working race (g_pCustomRaceCiv) directly
// and never changes game state by being shown.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

class classCivilization;
class CustomListBox;
class Spinner;

// The super ability spinner's items: "Abilities"/"SuperAbility%lu" from 0
// up to the first missing key, then "CustomPersonalityWnd"/"NoSuperAbility"
// when that key exists; the last item stands for no super ability.
void FillSuperAbilitySpinner(Spinner& spinner);
// The super ability of a spinner filled above: its index, -1 for the last
// item.
LONG SuperAbilityOfSpinner(const Spinner& spinner);
// Selects the race's super ability, or the last item for -1.
void SelectSuperAbility(Spinner& spinner, LONG superAbility);

// One line "%s: %+ld" per ability whose adjustment plus race bonus is not
// 0, with "Abilities"/"Ability%lu" and the sum, in ability order; each line
// ends with ending.
std::string DescribeRaceAbilities(const classCivilization& race, const char* ending);

// A page's rows live longer than the lists that show them: a list that is
// still there lets go of its rows before the page deletes them. When the
// whole window tree goes, the lists (the page's children) are deleted
// first; the serial tells a live list from a deleted one.
void ReleaseRowsOfList(CustomListBox* list, std::uint64_t serial);
