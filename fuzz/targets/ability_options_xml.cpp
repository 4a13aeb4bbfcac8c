// Ability options of a custom race ("AbilityBonuses.xml"): the input is one
// file.
#include <pugixml.hpp>

#include "data/ability_options.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(ability_options_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  AbilityOptionList options;
  ReadAbilityBonusElements(doc.child("AbilityBonuses"), options);
  for (const std::unique_ptr<AbilityOption>& option : options)
    for (int i = -1; i <= option->GetLevelCount(); ++i) option->GetLevelCost(i);
}

QV_FUZZ_SEED_FILES(ability_options_xml, "gamedata/Data/English/AbilityBonuses.xml");
