/*
 * Seeds a new object's ability tag table from the registered names, skipping indexes without one.
 */
#include "data/game_definitions.h"

#include "data/tech.h"
#include "platform/safeguards.h"

CGameDefinitions::CGameDefinitions() {
  for (int i = 0; i < RegisteredAbilityTagCount(); ++i)
    if (const char* name = GetAbilityTagName(i)) m_AbilityTags[name] = i;
}

CGameDefinitions::~CGameDefinitions() = default;
