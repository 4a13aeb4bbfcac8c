/*
 * Reads a scenario's rules and texts from its profile file, or the remembered flags from the
 * preferences, and composes the victory text from string table entries. Each file reader opens the
 * path anew and keeps no state between calls.
 */
#include "ui/screens/shell/scenario_choice.h"

#include "core/ini_file.h"
#include "core/string_table.h"
#include "data/profile_reader.h"
#include "platform/safeguards.h"

namespace {

// Both key tables share one index order: culture, research, alliance, AI technology. Only the
// spelling differs, as index 1 is "ResearchVictory" here and "TechVictory" in the preferences.
// Reordering one table alone would swap rules.
constexpr const char* kRuleKeys[kChosenVictoryFlags] = {"CulturalVictory", "ResearchVictory",
                                                        "AllianceVictory", "AITech"};
constexpr const char* kPreferenceKeys[kChosenVictoryFlags] = {"CulturalVictory", "TechVictory",
                                                              "AlliedVictory", "AITechVictory"};

}  // namespace

void ReadScenarioVictoryFlags(const std::string& path, LONG flags[kChosenVictoryFlags]) {
  const ProfileReader file(path);
  for (int i = 0; i < kChosenVictoryFlags; ++i) flags[i] = file.GetInt("RULES", kRuleKeys[i], 1);
}

void ReadPreferenceVictoryFlags(LONG flags[kChosenVictoryFlags]) {
  for (int i = 0; i < kChosenVictoryFlags; ++i)
    flags[i] = GetPreferenceInt("GalaxySetup", kPreferenceKeys[i], 1);
}

std::string ReadScenarioDescription(const std::string& path, const std::string& fallback) {
  const ProfileReader file(path);
  if (!file.HasKey("INFO", "Description")) return fallback;
  // The extra byte leaves room for the terminator. A key that is present but empty gives an empty
  // text, not the fallback.
  std::string text = file.GetText("INFO", "Description", "", kScenarioDescriptionBytes + 1);
  for (char& c : text)
    if (c == '|') c = '\n';
  return text;
}

LONG ReadScenarioTechRate(const std::string& path) {
  return ProfileReader(path).GetInt("UNIVERSE", "TechRate", 0);
}

std::string SetupText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry, 0, 1) : nullptr;
  return text != nullptr ? text : entry;
}

std::string VictoryConditionText(bool research, bool cultural, bool alliance) {
  // The parts are joined without separators, so any spacing must come from the table texts
  // themselves.
  if (!research && !cultural && !alliance) return SetupText("GalaxyWnd", "MilitaryVictoryDescription");
  std::string text = SetupText("GalaxyWnd", "VictoryConditionDescriptionHeader");
  if (research) text += SetupText("GalaxyWnd", "ResearchVictoryDescription");
  if (cultural) text += SetupText("GalaxyWnd", "CulturalVictoryDescription");
  if (alliance) text += SetupText("GalaxyWnd", "AllianceVictoryDescription");
  return text;
}
