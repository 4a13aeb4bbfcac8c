/*
 * Each call to Observe compares the galaxy with what the previous call left in the war table and
 * the active-treaty set, counts the differences, then stores the new state for the next call. The
 * first call mainly sets the baseline, so results depend on calls coming in turn order.
 * CheckInvariants uses none of that state: it judges the galaxy as it stands and returns text for
 * the caller to report. Both gather treaties through the same active-only filter. The design and
 * message counts and the memory figure are independent measurements.
 */
#include "galaxy/ai_game_watch.h"

#include <cstdio>

#include "core/core_unknown.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace aigame {

namespace {

// A missing party becomes -1, so its treaty still gets a usable key in the set.
LONG TreatyPartySlot(const classCivilization* civ) { return civ != nullptr ? civ->m_PlayerID : -1; }

std::vector<CCoreRef<ITreaty>> ActiveTreatiesOf(const classCivilization& civ) {
  std::vector<CCoreRef<ITreaty>> treaties;
  civ.Treaties().GetTreaties(treaties);
  std::vector<CCoreRef<ITreaty>> active;
  for (const CCoreRef<ITreaty>& treaty : treaties)
    if (treaty->IsActive()) active.push_back(treaty);
  return active;
}

// Matches by object identity over the whole list, active or not. A null party gives false, so
// CheckInvariants reports an active treaty that lacks one.
bool TreatyListedBy(const classCivilization* civ, ITreaty* treaty) {
  if (civ == nullptr) return false;
  std::vector<CCoreRef<ITreaty>> treaties;
  civ->Treaties().GetTreaties(treaties);
  for (const CCoreRef<ITreaty>& own : treaties)
    if (own.Get() == treaty) return true;
  return false;
}

}  // namespace

GrowingSizes MeasureGrowingSizes(const classGalaxy& galaxy) {
  GrowingSizes sizes;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot)
    if (const classCivilization* civ = galaxy.GetCivilization(slot))
      sizes.queuedMessages += static_cast<LONG>(civ->Messages().GetQueuedMessageCount());
  for (const classShipTypes* design = galaxy.Ships().GetFirstShipType(); design != nullptr;
       design = static_cast<const classShipTypes*>(design->GetNext()))
    ++sizes.designs;
  return sizes;
}

// The blank in the scan format matches whatever padding precedes the number. If no line matches,
// kb keeps its 0.
long PeakResidentKb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(status);
  return kb;
}

void CGameWatch::Observe(const classGalaxy& galaxy, LONG turn) {
  // A treaty listed by both parties yields the same tuple twice and is kept once: kind 1 between
  // slots 0 and 3 is (1, 0, 3) from either side. Two treaties of one kind with the same parties in
  // the same order also merge.
  std::set<std::tuple<LONG, LONG, LONG>> active;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    if (civ->Banner().m_Eliminated != 0 && m_fellOn[slot] == 0 && !m_first) m_fellOn[slot] = turn;
    for (LONG other = 0; other < NUM_CIV_SLOTS; ++other) {
      if (other == slot) continue;
      const bool war = civ->Relations().IsAtWarWith(static_cast<ULONG>(other));
      // Each pair counts once, from its lower slot's side.
      if (slot < other && !m_first) {
        if (war && !m_atWar[slot][other]) ++m_wars;
        if (!war && m_atWar[slot][other]) ++m_peaces;
      }
      // Stored even on the first look, so wars already under way are not counted as new. It must
      // follow the comparison above, which needs the old value.
      m_atWar[slot][other] = war;
    }
    for (const CCoreRef<ITreaty>& treaty : ActiveTreatiesOf(*civ))
      active.emplace(static_cast<LONG>(treaty->GetKind()), TreatyPartySlot(treaty->GetFirstParty()),
                     TreatyPartySlot(treaty->GetSecondParty()));
  }
  // Unlike wars, treaties already active at the first look count. One that lapses and is seen
  // active again later counts again.
  for (const auto& treaty : active)
    if (m_first || m_active.count(treaty) == 0) ++m_treaties;
  // Replaces the old set only after the loop above has searched it.
  m_active.swap(active);
  m_first = false;
}

std::vector<std::string> CGameWatch::CheckInvariants(const classGalaxy& galaxy) {
  std::vector<std::string> broken;
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    const classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() < 0) continue;
    const classCivilization* owner = galaxy.GetCivilization(static_cast<ULONG>(planet->GetOwner()));
    if (owner != nullptr && owner->Banner().m_Eliminated != 0)
      broken.push_back("planet " + std::to_string(i) + " is owned by the fallen empire of slot " +
                       std::to_string(planet->GetOwner()));
  }
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    const std::string who = "slot " + std::to_string(slot);
    for (const CCoreRef<ITreaty>& treaty : ActiveTreatiesOf(*civ)) {
      if (!TreatyListedBy(treaty->GetFirstParty(), treaty.Get()) ||
          !TreatyListedBy(treaty->GetSecondParty(), treaty.Get()))
        broken.push_back("an active treaty of kind " + std::to_string(treaty->GetKind()) + " listed by " +
                         who + " is missing from a party's list");
    }
    // An id that finds no ship passes; only one that resolves to a ship with a different index is
    // reported.
    for (const auto& entry : civ->AI().m_ShipMap) {
      const classStarShip* ship = galaxy.Objects().FindShipById(entry.second);
      if (ship != nullptr && ship->GetIndex() != entry.second)
        broken.push_back("the ship map of " + who + " names ship " + std::to_string(entry.second) +
                         ", which resolves to ship " + std::to_string(ship->GetIndex()));
    }
    // All the counters fold into one flag, so a slot adds at most one line here however many are
    // negative.
    bool negative = civ->Espionage().m_AgentsAvailable < 0 || civ->Espionage().m_AgentsMade < 0 ||
                    civ->Espionage().m_AgentProgress < 0;
    for (LONG count : civ->Espionage().m_AgentsOnCiv) negative = negative || count < 0;
    if (negative) broken.push_back("an agent counter of " + who + " is negative");
  }
  return broken;
}

}  // namespace aigame
