// The figures the statistics pages list of one empire (the foreign
// relations screen's statistics page and the civilization manager's stats
// page): each row a label entry of the page's string table and its text.
//
// Every figure is one the empire stores, or one of its queries that stores
// nothing: a page shown changes no game state. The pages look the labels
// up in their own tables and keep their own extra rows.
//
// Threads: main thread, under the game-state lock.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

class classCivilization;

struct EmpireFigure {
  const char* entry;  // the label's entry in the page's table
  std::string value;  // empty for a heading
  DWORD key;          // the row's place in the full table, shown or not
};

// Income and expenses: both headings always, a figure only above 0, money
// as "%ld %s" with perTurn (the page's "BCPerTurn" text). The labels are
// entries of "CivManagerStatsWnd".
std::vector<EmpireFigure> EmpireEconomyFigures(classCivilization& civ, const char* perTurn);
// The ten ship figures of the turn's recount, the upkeep "%lu %s".
std::vector<EmpireFigure> EmpireMilitaryFigures(classCivilization& civ, const char* perTurn);
// Population, approval ("NotApplicable" of "Common" without people),
// colonies, government (the entry of governmentTable), party (the text the
// page shows on the "PoliticalParty" row) and the leading party.
std::vector<EmpireFigure> EmpireSocietyFigures(const classCivilization& civ, const char* governmentTable,
                                               const std::string& party);
// The research figure and the technology being researched with its time
// left; both empty without one.
std::vector<EmpireFigure> EmpireResearchFigures(classCivilization& civ);
