#include "data/ability_options.h"

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "core/data_checksum.h"
#include "data/xml_file.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

bool InLevelRange(const AbilityOption& o, int index) {
  return index >= 0 && index < o.m_LevelCount && index < static_cast<int>(o.m_Levels.size());
}

// One element of an ability, by name, in the reader's order of tests.
void ApplyValue(AbilityOption& option, AbilityLevel& pending, const char* name, const char* text) {
  if (std::strcmp(name, "AbilityIndex") == 0) {
    option.m_AbilityIndex = static_cast<LONG>(std::atol(text));
  } else if (std::strcmp(name, "AvailableOptions") == 0) {
    option.m_LevelCount = static_cast<LONG>(std::atol(text));
    option.m_Levels.clear();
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
    if (element.attribute("NoParse") || !element.attribute("Name")) continue;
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
