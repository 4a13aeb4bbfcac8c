// Race ability options: the levels the player may give each race ability of
// a custom race, read from "AbilityBonuses.xml".
//
// ReadAbilityBonuses appends one new AbilityOption per accepted element to
// the caller's list, which owns them. Main thread only.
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
