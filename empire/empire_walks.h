// The walks the empire rules share: an empire's colonies, the live ships of
// the galaxy's list, the living major empires and the empires the shares
// of the galaxy's totals run over; and the lookup of a slot's empire. Header only; each calls fn for what it
// finds, in table (slot, list) order, and nothing without a galaxy.
//
// Threads: whoever calls the rule that walks (the main thread in its turn,
// the AI worker under the game-state lock).
#pragma once

#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "objects/colony.h"
#include "objects/starship.h"

namespace empire_walks {

// The empire of a player slot; null for an empty slot, a slot outside
// 0..35 or without a galaxy.
inline classCivilization* CivAt(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 && slot < NUM_CIV_SLOTS
             ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
             : nullptr;
}

// fn(planet index, colony) for every colony of the table the slot owns.
// The rules walk it for each empire many times a turn (every empire's
// approval for each empire's share), so the walk stops past the last entry
// ever filled instead of running over all MAX_PLANETS.
template <typename Fn>
void ForEachOwnColony(LONG owner, Fn fn) {
  if (g_pGalaxy == nullptr) return;
  const LONG end = g_pGalaxy->Objects().GetColonyEnd();
  for (LONG i = 0; i < end; ++i) {
    classColony* colony = g_pGalaxy->Objects().GetColony(i);
    if (colony != nullptr && colony->GetOwner() == owner) fn(i, *colony);
  }
}

// fn(ship) for every ship and fleet of the list that is not destroyed.
template <typename Fn>
void ForEachLiveShip(Fn fn) {
  if (g_pGalaxy == nullptr) return;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (!ship->IsRemoved()) fn(*ship);
}

// fn(empire) for every empire of the major slots 0..12 that is present and
// not eliminated.
template <typename Fn>
void ForEachLivingMajor(Fn fn) {
  if (g_pGalaxy == nullptr) return;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (civ != nullptr && civ->Banner().m_Eliminated == 0) fn(*civ);
  }
}

// fn(empire) for every living empire but the special powers (pirates,
// peacekeepers): the empires the shares of the galaxy's totals count.
template <typename Fn>
void ForEachShareEmpire(Fn fn) {
  if (g_pGalaxy == nullptr) return;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (civ != nullptr && civ->Banner().m_Eliminated == 0 && civ->Banner().m_CivType != CIV_TYPE_SPECIAL)
      fn(*civ);
  }
}

// True when the slot is the empire played at this machine: the one whose
// news, music and prompts are shown.
inline bool IsLocalSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

}  // namespace empire_walks
