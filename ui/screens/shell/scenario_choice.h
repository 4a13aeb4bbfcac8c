// What the galaxy setup screen and the scenario picker read of a chosen
// scenario, and of the remembered setup when no scenario is chosen: the
// four victory flags (culture, research, alliance, AI technology), the
// description, the technology rate, and the victory-condition text both
// screens show. Scenario files are outside input: every read is bounded and
// a missing key takes its default.
//
// Main thread (the preferences are the main thread's).
#pragma once

#include <string>

#include "platform/win_types.h"

constexpr int kChosenVictoryFlags = 4;
// The scenario's description is cut to this many bytes.
constexpr std::size_t kScenarioDescriptionBytes = 1000;

// [RULES] CulturalVictory, ResearchVictory, AllianceVictory and AITech,
// each 1 when missing.
void ReadScenarioVictoryFlags(const std::string& path, LONG flags[kChosenVictoryFlags]);
// The remembered flags: "GalaxySetup" CulturalVictory, TechVictory,
// AlliedVictory and AITechVictory, each 1 when missing.
void ReadPreferenceVictoryFlags(LONG flags[kChosenVictoryFlags]);
// [INFO] Description, every '|' a line break, at most
// kScenarioDescriptionBytes; fallback when the key is missing.
std::string ReadScenarioDescription(const std::string& path, const std::string& fallback);
// [UNIVERSE] TechRate (0 when missing).
LONG ReadScenarioTechRate(const std::string& path);

// The "GalaxyWnd" victory-condition text: the header and one description
// per victory kind that is on (research, culture, alliance); the military
// victory's description alone when none is.
std::string VictoryConditionText(bool research, bool cultural, bool alliance);

// A "GalaxyWnd" (or other table's) text, or the entry's name when the
// table has none.
std::string SetupText(const char* table, const char* entry);
