// Race ability options: the levels the player may give each race ability of
// a custom race, read from "AbilityBonuses.xml".
//
// ReadAbilityBonuses appends one new AbilityOption per accepted element to
// the caller's list, which owns them. LoadAbilityBonuses fills the game
// definitions' table (game_definitions.h), one option record per ability,
// which the race set-up and its checks read. Main thread only.
// Callers index levels below both the declared count and the levels read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace pugi {
class xml_node;
}

struct AbilityLevel {
  std::string text;
  LONG bonus = 0;
  LONG cost = 0;
};

class AbilityOption {
 public:
  // Levels read (not the declared count).
  int GetLevelCount() const { return static_cast<int>(m_Levels.size()); }
  // 0 / null when index is not below the declared count.
  LONG GetLevelCost(int index) const;
  LONG GetLevelBonus(int index) const;
  const AbilityLevel* GetLevel(int index) const;
  // Takes other's level texts for the levels both declare (language pass).
  void CopyLevelTexts(const AbilityOption& other);

  std::string m_Name;
  LONG m_AbilityIndex = -1;
  LONG m_LevelCount = 0;
  std::string m_BonusUnits;
  std::vector<AbilityLevel> m_Levels;
};

using AbilityOptionList = std::vector<std::unique_ptr<AbilityOption>>;

// Walks the children of an "AbilityBonuses" element, appending the records.
void ReadAbilityBonusElements(const pugi::xml_node& root, AbilityOptionList& list);
// Parses the file (a game path) and reads it; with hash set, adds the file's
// checksum text to checksumText. Returns 0.
int ReadAbilityBonuses(AbilityOptionList& list, const char* path, std::string& checksumText, bool hash);

// Rebuilds the game definitions' ability table (nothing without a galaxy):
// every record of baseFolder's "AbilityBonuses.xml" takes the slot of its
// AbilityIndex (a later one the same slot; one outside 0..35 has none);
// with overlay, the records of overlayFolder's file give their level texts
// to the records in their slots; then the records of modFolder's
// "/Data/AbilityBonuses.xml" (when modFolder is given and the file is there)
// replace theirs. With hash the base file's checksum text is added to
// checksumText.
void LoadAbilityBonuses(const std::string& overlayFolder, const std::string& baseFolder, bool overlay,
                        const std::string& modFolder, std::string& checksumText, bool hash);
// The options of an ability; null outside 0..35 or without options.
const AbilityOption* GetAbilityBonusOption(int ability);
// The options of an ability that may be chosen: below both the declared
// count and the levels read; 0 without a record.
int GetAbilityOptionCount(const AbilityOption* option);
// True for bonus 0, or when the ability's record offers that bonus; false
// when the ability has no record or lies outside 0..35.
bool IsValidAbilityBonus(int ability, LONG bonus);
// 0 for bonus 0 (whatever the slot holds); the cost of the first option
// with that bonus; -1 when the ability has no record, lies outside 0..35 or
// offers no such bonus.
LONG GetAbilityBonusCost(int ability, LONG bonus);
// Empties the table (at shutdown).
void FreeAbilityBonuses();
// Moves on at every rebuild or emptying of the table. The table never calls
// the screens that show its options: they compare this with the count they
// built from and rebuild at their next refresh.
unsigned GetAbilityBonusesChangeCount();
