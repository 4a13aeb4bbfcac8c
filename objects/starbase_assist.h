// The starbases that assist an object: those of a type whose range covers
// the object's tile and whose owner may help the object's owner. Ships
// (combat, repair, speed, trade) and colonies (production) ask the same
// question; this is the one place that answers it.
//
// Include from .cpp files only. Threads: as the ships and colonies.
#pragma once

#include "empire/civilization_relations.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/sector_mapper.h"
#include "objects/starbase.h"
#include "objects/starship.h"

// Calls visit(starbaseShip, record) for every starbase of the type, not
// removed, within its range of the object (its "StarbaseRange" plus
// STARBASE_BASE_RANGE tiles, straight-line), in the sector mapper's order.
// With ownersOnly, only starbases of owner count, and of its allies while
// the law of allied starbases is in force; without it the caller tests the
// owner. Nothing without an owner empire or a sector mapper.
template <typename Visit>
void ForEachAssistingStarbase(const QVObject& at, LONG owner, LONG type, bool ownersOnly, Visit visit) {
  classCivilization* civ = g_pGalaxy != nullptr && owner >= 0 && owner < NUM_CIV_SLOTS
                               ? g_pGalaxy->GetCivilization(static_cast<ULONG>(owner))
                               : nullptr;
  CSectorMapper* mapper = at.GetSectorMapper();
  if (civ == nullptr || mapper == nullptr) return;
  const bool alliesCount = g_pGalaxy->Senate().IsRZLawActive(classGalaxy::RZ_LAW_ALLIED_STARBASES);
  // Every colony asks this several times a turn: the object's tile once, and
  // the cheap tests before the distance.
  const LONG col = at.GetTileX();
  const LONG row = at.GetTileY();
  for (classStarShip* base : mapper->GetStarbaseList()) {
    classStarbase* record = base->GetStarbase();
    if (record == nullptr || base->IsRemoved() || record->m_lType != type) continue;
    if (ownersOnly && base->GetOwner() != owner &&
        !(alliesCount &&
          civ->Relations().GetRelation(base->GetOwner()) >= classCivilization::RELATION_ALLIED))
      continue;
    const DWORD distance = static_cast<DWORD>(base->TileDistanceTo(col, row, TILE_METRIC_EUCLID));
    const DWORD range = static_cast<DWORD>(record->m_Abilities[SB_RANGE] + STARBASE_BASE_RANGE);
    if (distance > range) continue;
    visit(*base, *record);
  }
}
