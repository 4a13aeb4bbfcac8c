/*
 * Rebuilds a game set-up from the stored preferences, filling gaps with defaults.
 * ReadRememberedGameSetup settles the galaxy values first, then the player's slot and race name,
 * and then the opponents, because both ways of choosing opponents skip the player's slot and one
 * also compares names with it. Opponents come from the stored entries when NumOpponents is above
 * zero, otherwise from the race definitions in slot order. Stored race names can lead to a file in
 * the user data folder through LoadUserRacesFile.
 */
#include "shell/new_game_setup.h"

#include <string>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/race_config.h"
#include "galaxy/game_setup.h"
#include "galaxy/save_slots.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// The custom race's slot, and the slots a default opponent comes from.
constexpr int kCustomRaceSlot = GameSetupRecord::NUM_RACES - 1;
constexpr int kMaxDefaultOpponents = 5;
// Keeps a remembered size below the custom-map sizes, in step with CustomMap being cleared.
constexpr LONG kMaxRandomGalaxySize = GameSetupRecord::FIRST_CUSTOM_MAP_SIZE - 1;
// The upper bound for both an opponent's intelligence and DifficultyIndex.
constexpr LONG kMaxIntelligence = 11;

// The set-up names a slot's race by the race definitions' key, which the
// empire creation looks up ("Name"; the display name when a record has none).
std::string RaceKey(const RaceConfig& config) {
  const char* name = config.GetString("Name", "");
  if (name != nullptr && *name != '\0') return name;
  const char* display = config.GetString("DisplayName", "");
  return display != nullptr ? display : "";
}

int Int(const char* section, const char* key, int fallback) {
  return GetPreferenceInt(section, key, fallback);
}

// Gives an empty string while there are no preferences, which callers treat as no stored name.
std::string Text(const char* section, const std::string& key) {
  std::string out;
  if (g_pPreferences != nullptr) g_pPreferences->GetString(out, section, key, "");
  return out;
}

// Returns the nearest bound and logs when the value is outside low..high, both bounds being
// allowed. With 0..11, a stored 15 becomes 11 and -2 becomes 0.
LONG Clamped(const char* key, int value, LONG low, LONG high) {
  if (value >= low && value <= high) return value;
  const LONG kept = value < low ? low : high;
  DebugMessage("Remembered setup: %s %d is outside %ld..%ld; %ld is used", key, value, static_cast<long>(low),
               static_cast<long>(high), static_cast<long>(kept));
  return kept;
}

// Walks slots and stored entries side by side. With PlayerRace 0 and two wanted, entry 0 goes to
// slot 1 and entry 1 to slot 2. A named entry that is rejected still uses up its slot and its
// number, so fewer than wanted may take part.
void ReadOpponentsFromPrefs(GameSetupRecord& setup, int wanted) {
  // The reference stays good through the loop because the player's slot is skipped and its name is
  // not written; the caller must have set it already.
  const std::string& player = setup.RaceName[setup.PlayerRace];
  int entry = 0;
  int accepted = 0;
  for (int slot = 0; slot < GameSetupRecord::NUM_RACES && entry < wanted && accepted < wanted; ++slot) {
    if (slot == setup.PlayerRace) continue;
    const std::string name = Text("OpponentSetup", plat::Format("Race%dName", entry));
    setup.RaceEnabled[slot] = 0;
    if (name.empty()) {
      // The same entry is read again for the next slot.
      setup.RaceIntelligence[slot] = 3;
      setup.RaceRelations[slot] = 0;
      continue;
    }
    // The order matters: the player's own race is refused first, then the loaded definitions are
    // asked, and a file is read just when they lack the name. The second lookup is needed because
    // a file that loads need not define this race.
    const bool known =
        name != player &&
        (FindRaceConfig(name.c_str()) != nullptr ||
         (LoadUserRacesFile(name, ".customracexml") && FindRaceConfig(name.c_str()) != nullptr));
    if (known) {
      setup.RaceEnabled[slot] = 1;
      setup.RaceName[slot] = name;
      setup.RaceIntelligence[slot] =
          Clamped("Intelligence", Int("OpponentSetup", plat::Format("Race%dIntelligence", entry).c_str(), 2),
                  0, kMaxIntelligence);
      setup.RaceRelations[slot] = Int("OpponentSetup", plat::Format("Race%dRelations", entry).c_str(), 0);
      ++accepted;
    } else {
      setup.RaceName[slot].clear();
    }
    ++entry;
  }
}

// Enables up to five defined races, in slot order and below the custom slot. Ignored or unnamed
// definitions do not count: with PlayerRace 0 and slot 2 ignored, slots 1, 3, 4, 5 and 6 are taken
// if they are usable. Skipped slots are left untouched, so the caller has to disable them
// beforehand.
void ChooseDefaultOpponents(GameSetupRecord& setup) {
  int accepted = 0;
  for (int slot = 0; slot < kCustomRaceSlot && accepted < kMaxDefaultOpponents; ++slot) {
    if (slot == setup.PlayerRace) continue;
    const RaceConfig* config = GetRaceConfig(slot);
    // A missing definition ends the search, not just this slot.
    if (config == nullptr) break;
    if (config->GetInt("Ignore", 0) != 0) continue;
    const char* display = config->GetString("DisplayName", "");
    if (display == nullptr || *display == '\0') continue;
    setup.RaceEnabled[slot] = 1;
    setup.RaceName[slot] = RaceKey(*config);
    setup.RaceIntelligence[slot] = 3;
    setup.RaceRelations[slot] = 0;
    ++accepted;
  }
}

}  // namespace

void ReadRememberedGameSetup(GameSetupRecord& setup) {
  setup.CustomMap.clear();
  const char* galaxy = "GalaxySetup";
  setup.HabitablePlanets = Int(galaxy, "HabitablePlanets", 4);
  setup.GalaxySize = Clamped("GalaxySize", Int(galaxy, "GalaxySize", 2), 0, kMaxRandomGalaxySize);
  setup.StarDensity = Int(galaxy, "StarDensity", 0);
  setup.NumAnomalies = Int(galaxy, "NumAnomalies", 0);
  setup.NumAsteroids = Int(galaxy, "NumAsteroids", 0);
  setup.TechnologyRate = Int(galaxy, "TechnologyRate", 2);
  setup.NumResources = Int(galaxy, "NumResources", 3);
  setup.NumStars = Int(galaxy, "NumStars", 3);
  setup.NumPlanets = Int(galaxy, "NumPlanets", 4);
  setup.NumMinorRaces = Int(galaxy, "NumMinorRaces", 0);
  static const char* const kOptionKeys[GameSetupRecord::NUM_OPTIONS] = {
      "DisableTechTrading", "BlindExploration", "MegaEvents",
      "SuperAbilities",     "AllowSurrenders",  "ConqueredShipsSurvive"};
  // Runs parallel to kOptionKeys, and the shared index is also the place in Options:
  // BlindExploration at 1 defaults to 0, MegaEvents at 2 to 1. Reorder them together.
  static const int kOptionDefaults[GameSetupRecord::NUM_OPTIONS] = {0, 0, 1, 1, 1, 1};
  for (int i = 0; i < GameSetupRecord::NUM_OPTIONS; ++i)
    setup.Options[i] = Int(galaxy, kOptionKeys[i], kOptionDefaults[i]);
  static const char* const kVictoryKeys[] = {"CulturalVictory", "TechVictory", "AlliedVictory",
                                             "AITechVictory"};
  for (int i = 0; i < 4; ++i) setup.VictoryRules[i] = Int(galaxy, kVictoryKeys[i], 1);
  // Must be in range before the lines below use it as an index into RaceName and RaceEnabled.
  setup.PlayerRace = Clamped("PlayerRace", Int("RaceSetup", "PlayerRace", 0), 0, kCustomRaceSlot);
  setup.PoliticalParty = Int("RaceSetup", "PoliticalParty", 0);

  // A player in the custom slot is remembered under another section and key than one in an
  // ordinary slot.
  std::string player = setup.PlayerRace == kCustomRaceSlot ? Text("CustomRace", "LastRace")
                                                           : Text("RaceSetup", "PlayerEmpire");
  if (player.empty()) {
    if (const RaceConfig* config = GetGameRaceConfig(setup.PlayerRace)) player = RaceKey(*config);
  }
  setup.RaceName[setup.PlayerRace] = player;
  setup.RaceEnabled[setup.PlayerRace] = 1;
  // The result is not used: the player's slot stays enabled under this name whether or not a file
  // was read.
  LoadUserRacesFile(player, "");

  // Only the opponents chosen below take part: a slot the set-up enabled
  // earlier and no entry fills would name no race.
  for (int slot = 0; slot < GameSetupRecord::NUM_RACES; ++slot)
    if (slot != setup.PlayerRace) setup.RaceEnabled[slot] = 0;
  const int opponents = Int("OpponentSetup", "NumOpponents", 0);
  if (opponents > 0)
    ReadOpponentsFromPrefs(setup, opponents);
  else
    ChooseDefaultOpponents(setup);

  setup.Difficulty = Int("OpponentSetup", "Difficulty", 40);
  setup.DifficultyIndex =
      Clamped("DifficultyIndex", Int("OpponentSetup", "DifficultyIndex", 3), 0, kMaxIntelligence);
  // Has to follow the choice of opponents, since ReadOpponentsFromPrefs goes through the custom
  // slot as well and may have enabled it.
  if (setup.PlayerRace != kCustomRaceSlot) setup.RaceEnabled[kCustomRaceSlot] = 0;
}

// A races file of the user data folder named by a remembered race name: only
// a plain name (no separator, no "..") becomes a path.
bool LoadUserRacesFile(const std::string& name, const char* extension) {
  if (name.empty()) return false;
  // The name comes from the preferences and is joined to a path below, so a name that
  // PlainFileName would change is refused, not shortened.
  if (PlainFileName(name) != name) {
    DebugMessage("Remembered setup: the race name \"%s\" is not a plain file name; no file is read",
                 name.c_str());
    return false;
  }
  const std::string path = plat::UserDataFolder() + "/" + name + extension;
  return plat::FileExists(path) && LoadRacesFile(path.c_str(), -1);
}
