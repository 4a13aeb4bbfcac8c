/*
 * Reads ability options from XML and keeps them in the game definitions, one slot per ability.
 * ReadAbilityBonuses parses a file into a list of records, and ReadAbilityBonusElements walks each
 * ability element and feeds its values to ApplyValue. LoadAbilityBonuses empties the slots, then
 * applies the base file, the overlay's texts and the mod's records in that order, since each pass
 * builds on the one before. The lookups by ability and bonus search these slots, and a change
 * count tells readers when the table was emptied or rebuilt.
 */
#include "data/ability_options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "core/data_checksum.h"
#include "core/debug_log.h"
#include "data/game_definitions.h"
#include "data/xml_file.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

bool InLevelRange(const AbilityOption& o, int index) {
  // Both limits matter because the declared count comes from the file: with 5 declared and 3 read,
  // index 3 is refused; with 2 declared and 3 read, index 2 is refused.
  return index >= 0 && index < o.m_LevelCount && index < static_cast<int>(o.m_Levels.size());
}

// One element of an ability, by name, in the reader's order of tests.
void ApplyValue(AbilityOption& option, AbilityLevel& pending, const char* name, const char* text) {
  // The order of the tests matters. BonusUnits must be matched before the search for "Bonus", or
  // the units would be read as a level's number. A name that holds both "Text" and "Bonus" counts
  // as text.
  if (std::strcmp(name, "AbilityIndex") == 0) {
    option.m_AbilityIndex = static_cast<LONG>(std::atol(text));
  } else if (std::strcmp(name, "AvailableOptions") == 0) {
    option.m_LevelCount = static_cast<LONG>(std::atol(text));
    // Levels read so far are dropped, so this element has to come before the levels it counts.
    option.m_Levels.clear();
    // The limit only bounds the memory reserved on the file's word; a larger count still loads,
    // and the vector grows as needed.
    if (option.m_LevelCount > 0 && option.m_LevelCount < 1000)
      option.m_Levels.reserve(static_cast<size_t>(option.m_LevelCount));
  } else if (std::strcmp(name, "BonusUnits") == 0) {
    option.m_BonusUnits = text;
  } else if (std::strstr(name, "Text")) {
    pending.text = text;
  } else if (std::strstr(name, "Bonus")) {
    pending.bonus = static_cast<LONG>(std::atol(text));
  } else if (std::strstr(name, "Cost")) {
    pending.cost = static_cast<LONG>(std::atol(text));
    // Cost closes a level, so its text and bonus must come first. Text, then Bonus 10, then Cost 3
    // push one level with 10 and 3; a last level without a Cost is never stored.
    option.m_Levels.push_back(pending);
    pending = AbilityLevel();
  }
}

}  // namespace

LONG AbilityOption::GetLevelCost(int index) const {
  return InLevelRange(*this, index) ? m_Levels[static_cast<size_t>(index)].cost : 0;
}

LONG AbilityOption::GetLevelBonus(int index) const {
  return InLevelRange(*this, index) ? m_Levels[static_cast<size_t>(index)].bonus : 0;
}

const AbilityLevel* AbilityOption::GetLevel(int index) const {
  return InLevelRange(*this, index) ? &m_Levels[static_cast<size_t>(index)] : nullptr;
}

// Levels are matched by position. Bonus and cost stay as they are, but an empty text in other also
// replaces the one here.
void AbilityOption::CopyLevelTexts(const AbilityOption& other) {
  for (int i = 0; i < other.m_LevelCount && i < static_cast<int>(other.m_Levels.size()); ++i) {
    if (i < m_LevelCount && i < static_cast<int>(m_Levels.size())) {
      m_Levels[static_cast<size_t>(i)].text = other.m_Levels[static_cast<size_t>(i)].text;
    }
  }
}

void ReadAbilityBonusElements(const pugi::xml_node& root, AbilityOptionList& list) {
  for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element) continue;
    // The mere presence of NoParse skips the element, whatever its value.
    if (element.attribute("NoParse") || !element.attribute("Name")) continue;
    // The record joins the list before its values are known. One that never gets an AbilityIndex
    // keeps -1, and StoreInSlots leaves it out.
    list.push_back(std::make_unique<AbilityOption>());
    AbilityOption* option = list.back().get();
    option->m_Name = element.attribute("Name").value();
    AbilityLevel pending;
    pugi::xml_node node = element.first_child();
    while (node && node != element) {
      if (node.type() == pugi::node_element) {
        pugi::xml_node first = node.first_child();
        if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
          ApplyValue(*option, pending, node.name(), first.value());
        }
      }
      // Walks depth first without recursion: down to the first child if there is one, otherwise up
      // until a node has a next sibling. Stopping at element keeps the walk from running on into
      // the next ability.
      if (node.first_child()) {
        node = node.first_child();
      } else {
        while (node != element && !node.next_sibling()) node = node.parent();
        if (node != element) node = node.next_sibling();
      }
    }
  }
}

int ReadAbilityBonuses(AbilityOptionList& list, const char* path, std::string& checksumText, bool hash) {
  pugi::xml_document doc;
  if (!ParseDataFile(path, doc)) return 0;
  // The checksum covers the raw bytes, read a second time, not the parsed tree. A file that fails
  // to parse has already returned and adds nothing.
  if (hash) {
    std::vector<unsigned char> bytes;
    if (plat::ReadWholeFile(path, bytes)) {
      std::string text;
      ComputeDataChecksum(text, bytes.data(), bytes.size());
      checksumText += text;
    }
  }
  ReadAbilityBonusElements(doc.child("AbilityBonuses"), list);
  return 0;
}

namespace {

// Compare it for difference, not for order, since an unsigned count wraps to 0.
unsigned g_abilityBonusesChanges = 0;

// Moves each record of list into the slot of its ability index; one
// without a slot is left out and logged.
void StoreInSlots(AbilityOptionList& list, std::unique_ptr<AbilityOption> (&slots)[NUM_ABILITIES]) {
  // Stored records are moved out and leave null pointers in list, so the list must not be read
  // afterwards. A repeated index frees the earlier record.
  for (std::unique_ptr<AbilityOption>& option : list) {
    const LONG index = option->m_AbilityIndex;
    if (index >= 0 && index < NUM_ABILITIES)
      slots[index] = std::move(option);
    else
      DebugError("Ability option %s has AbilityIndex %d, no ability of 0..%d; left out",
                 option->m_Name.c_str(), static_cast<int>(index), NUM_ABILITIES - 1);
  }
}

}  // namespace

void LoadAbilityBonuses(const std::string& overlayFolder, const std::string& baseFolder, bool overlay,
                        const std::string& modFolder, std::string& checksumText, bool hash) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (defs == nullptr) return;
  ++g_abilityBonusesChanges;
  // Frees the old records, so pointers obtained from GetAbilityBonusOption do not survive a
  // reload.
  for (std::unique_ptr<AbilityOption>& slot : defs->m_AbilityBonuses) slot.reset();

  std::string unused;
  AbilityOptionList base;
  const std::string basePath = baseFolder + "AbilityBonuses.xml";
  if (plat::FileExists(basePath)) ReadAbilityBonuses(base, basePath.c_str(), checksumText, hash);
  StoreInSlots(base, defs->m_AbilityBonuses);

  const std::string overlayPath = overlayFolder + "AbilityBonuses.xml";
  if (overlay && plat::FileExists(overlayPath)) {
    AbilityOptionList texts;
    ReadAbilityBonuses(texts, overlayPath.c_str(), unused, false);
    for (const std::unique_ptr<AbilityOption>& option : texts) {
      const LONG index = option->m_AbilityIndex;
      if (index >= 0 && index < NUM_ABILITIES && defs->m_AbilityBonuses[index])
        defs->m_AbilityBonuses[index]->CopyLevelTexts(*option);
    }
  }

  const std::string modPath = modFolder + "/Data/AbilityBonuses.xml";
  // Runs after the overlay so that a mod's record replaces the whole slot, texts included. Without
  // the empty test, an empty modFolder would look for "/Data/AbilityBonuses.xml" at the root.
  if (!modFolder.empty() && plat::FileExists(modPath)) {
    AbilityOptionList mod;
    ReadAbilityBonuses(mod, modPath.c_str(), unused, false);
    StoreInSlots(mod, defs->m_AbilityBonuses);
  }
}

const AbilityOption* GetAbilityBonusOption(int ability) {
  const CGameDefinitions* defs = GetGameDefinitions();
  if (defs == nullptr || ability < 0 || ability >= NUM_ABILITIES) return nullptr;
  return defs->m_AbilityBonuses[ability].get();
}

int GetAbilityOptionCount(const AbilityOption* option) {
  if (option == nullptr || option->m_LevelCount <= 0) return 0;
  return std::min(option->GetLevelCount(), static_cast<int>(option->m_LevelCount));
}

namespace {

// The first option of the ability with that bonus, -1 when none has it.
int FindBonusOption(int ability, LONG bonus) {
  // The record may be null here; its count is then 0 and the loop never touches it.
  const AbilityOption* option = GetAbilityBonusOption(ability);
  for (int i = 0; i < GetAbilityOptionCount(option); ++i)
    if (option->GetLevelBonus(i) == bonus) return i;
  return -1;
}

}  // namespace

bool IsValidAbilityBonus(int ability, LONG bonus) {
  return bonus == 0 || FindBonusOption(ability, bonus) >= 0;
}

LONG GetAbilityBonusCost(int ability, LONG bonus) {
  if (bonus == 0) return 0;
  const int index = FindBonusOption(ability, bonus);
  return index >= 0 ? GetAbilityBonusOption(ability)->GetLevelCost(index) : -1;
}

void FreeAbilityBonuses() {
  CGameDefinitions* defs = GetGameDefinitions();
  if (defs == nullptr) return;
  ++g_abilityBonusesChanges;
  for (std::unique_ptr<AbilityOption>& slot : defs->m_AbilityBonuses) slot.reset();
}

unsigned GetAbilityBonusesChangeCount() { return g_abilityBonusesChanges; }
