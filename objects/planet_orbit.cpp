// classPlanet: orbit slots, orbital defence and the defender, changes of
// owner (conquest, Ruin Star, the other reasons), class and usable tiles,
// destroyed improvements and the population operations.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/planet_improvement.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_defeat.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kNoPlanetClass = 1;  // what a Ruin Star leaves of a world
constexpr LONG kToxicHabitability = 4;
// AI order codes of ships that guard the planet they orbit.
constexpr LONG kGuardOrders[] = {4, 11};

// Owner fields can hold values outside the slot range, such as the -1 that DestroyByRuinStar sets.
// This test has to come before a cast to ULONG, because -1 would turn into a huge index.
bool IsSlot(LONG slot) { return slot >= 0 && slot < NUM_CIV_SLOTS; }
bool IsLocalSlot(LONG slot) { return IsSlot(slot) && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// Gives null without a galaxy as well as for an owner outside the slots, so callers test the
// result instead of the slot.
classCivilization* EmpireOf(LONG slot) {
  return g_pGalaxy != nullptr && IsSlot(slot) ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
                                              : nullptr;
}

// The pointer belongs to the empire's banner and is good only while that string is unchanged. A
// null empire gives an empty text, so the message formatting below always has a string to work
// with.
const char* EmpireName(const classCivilization* civ) {
  return civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "";
}

// The ship's combat value as the sums keep it.
DWORD CombatValueOf(classStarShip& ship) { return static_cast<DWORD>(TruncToLong(ship.GetCombatValue())); }

// Every empire of the galaxy, in slot order.
template <typename Fn>
void ForEachEmpire(Fn fn) {
  if (g_pGalaxy == nullptr) return;
  // Empty slots are passed over, so the callback receives a reference and needs no null test.
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    if (classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))) fn(*civ);
}

// The zone-of-control map and the update flags of the empires concerned
// are out of date.
void MarkZonesDirty(const classPlanet& planet, std::initializer_list<LONG> owners) {
  // The map refresh is requested even for a planet without a sector mapper; only the zone flags
  // need one.
  if (g_pGalaxy != nullptr) g_pGalaxy->Objects().m_lMapRefresh = 1;
  CSectorMapper* mapper = planet.GetSectorMapper();
  if (mapper == nullptr) return;
  mapper->SetZOCDirty(true);
  // Callers pass the old and new owner as they stand, so a -1 for an unowned world can be among
  // them and is dropped here.
  for (const LONG owner : owners)
    if (IsSlot(owner)) mapper->SetCivUpdateFlag(true, owner);
}

}  // namespace

// ---- Orbit slots

bool classPlanet::AddOrbitingShip(classStarShip* ship, LONG slot) {
  if (ship == nullptr) return false;
  // A free slot named by the caller only records the pointer: the ship's own slot number, orders
  // and cargo stay untouched, so the caller must have the ship's side in order. An occupied or
  // invalid slot falls through to the search below.
  if (slot >= 0 && slot < MAX_ORBIT_SLOTS && m_OrbitSlots[slot] == nullptr) {
    m_OrbitSlots[slot] = ship;
    return true;
  }
  // The search path refuses a ship that already orbits a planet; otherwise one ship could stand in
  // two slots.
  if (ship->m_pOrbitedPlanet != nullptr) return false;
  for (LONG i = 0; i < MAX_ORBIT_SLOTS; ++i) {
    if (m_OrbitSlots[i] != nullptr) continue;
    // Both sides of the link are written before EnterOrbit runs, so code reached from there
    // already finds the ship in its slot.
    m_OrbitSlots[i] = ship;
    ship->m_lOrbitSlot = i;
    ship->EnterOrbit(this);
    ship->ClearOrders(true);
    ship->ClearAutoModes();
    ship->UnloadCargo(this);
    ship->SetSelected(false);
    UIRefreshPlanetWindows();
    ship->ClearOrders(true);
    PostMapMessage(MAP_MSG_ORBIT_SLOTS);
    return true;
  }
  // With every slot taken the ship stays outside and its orders are dropped, with false where a
  // successful entry passes true.
  ship->ClearOrders(false);
  return false;
}

// Returns true for any non-null ship, even one that stays because of a refit or finds no way out.
// A caller that must know whether the ship left has to look at the ship or the slot afterwards.
bool classPlanet::RemoveOrbitingShip(classStarShip* ship, LONG direction) {
  if (ship == nullptr) return false;
  // Stays -1 when the ship is not in this planet's slots. LeaveOrbit is still called then, but no
  // slot is cleared or restored.
  LONG slot = -1;
  for (LONG i = 0; i < MAX_ORBIT_SLOTS; ++i)
    if (m_OrbitSlots[i] == ship) slot = i;
  if (ship->m_pOrbitedPlanet != nullptr && ship->m_lRefitTurns > 0) {
    // A ship in refit stays; its passengers go home to the colony.
    if (IsLocalSlot(ship->GetOwner())) {
      std::string text;
      if (ship->m_lRefitTurns == 1)
        FormatTableText(text, shiptext::Text("Dialog", "UpgradeShipInOrbitNextWeek"), "%s",
                        ship->GetName().c_str());
      else
        FormatTableText(text, shiptext::Text("Dialog", "UpgradeShipInOrbitWeeks"), "%s %ld",
                        ship->GetName().c_str(), static_cast<long>(ship->m_lRefitTurns));
      shiptext::ShowText(*ship, shiptext::RobotPicture(*ship).c_str(), text, m_Position.x, m_Position.y);
    }
    if (classColony* colony = GetColony()) colony->AddPopulation(ship->m_lCargoCount);
    // Zeroed once the colony has received the passengers, so another call during the same refit
    // adds nobody twice.
    ship->m_lCargoCount = 0;
  } else {
    if (slot != -1) m_OrbitSlots[slot] = nullptr;
    // A direction given by the caller wins; DIRECTION_NONE falls back to the planet's own orbit
    // parameter.
    ship->LeaveOrbit(direction != DIRECTION_NONE ? direction : m_lOrbitParameter);
    // A ship that found no way out is back in its slot.
    if (ship->m_pOrbitedPlanet != nullptr && slot != -1) {
      m_OrbitSlots[slot] = ship;
      ship->m_lOrbitSlot = slot;
    }
  }
  if (IsLocalSlot(m_lOwner)) UIRefreshPlanetWindows();
  DockColonyShip();
  // Summed again after the slot change, so the stored defence no longer includes a ship that has
  // left.
  CalcOrbitalDefense();
  PostMapMessage(MAP_MSG_CHANGED);
  PostMapMessage(MAP_MSG_ORBIT_SLOTS);
  return true;
}

// Only the pointer goes: the ship is not told, and the stored defence figure keeps its old value
// until CalcOrbitalDefense runs.
void classPlanet::ClearOrbitSlot(LONG slot) {
  if (slot >= 0 && slot < MAX_ORBIT_SLOTS) m_OrbitSlots[slot] = nullptr;
}

// A destroyed ship still takes up its slot here until CalcOrbitalDefense has cleared it out.
LONG classPlanet::CountFreeOrbitSlots() const {
  LONG count = 0;
  for (const classStarShip* ship : m_OrbitSlots)
    if (ship == nullptr) ++count;
  return count;
}

// The result may be a ship without hit points; callers that need a living one test m_lHitPoints or
// use FindOrbitingShip.
classStarShip* classPlanet::GetOrbitingShip(LONG slot) const {
  return slot >= 0 && slot < MAX_ORBIT_SLOTS ? m_OrbitSlots[slot] : nullptr;
}

// Node names are built from sector and tile numbers; 100 characters keeps
// any of them whole and bounds what a stray caller can store.
void classPlanet::SetMoonNodeName(const char* name) {
  m_MoonNodeName = name != nullptr ? std::string(name).substr(0, 100) : "";
}
void classPlanet::SetRingNodeName(const char* name) {
  m_RingNodeName = name != nullptr ? std::string(name).substr(0, 100) : "";
}

bool classPlanet::AreOrbitSlotsFull() const { return CountFreeOrbitSlots() == 0; }

// Returns the first living ship in slot order, not the strongest; GetOrbitalDefender does the
// ranking.
classStarShip* classPlanet::FindOrbitingShip() const {
  for (classStarShip* ship : m_OrbitSlots)
    if (ship != nullptr && ship->m_lHitPoints > 0) return ship;
  return nullptr;
}

// ---- Defence

DWORD classPlanet::CalcOrbitalDefense() {
  DWORD defense = 0;
  // Taken by reference because the loop empties slots as it sums. Each combat value is truncated
  // before it is added: two ships of 12.7 give 24, not 25.
  for (classStarShip*& ship : m_OrbitSlots) {
    if (ship == nullptr) continue;
    // A destroyed ship (below 0) leaves its slot; one at exactly 0 stays
    // without counting.
    if (ship->m_lHitPoints < 0) {
      ship = nullptr;
      continue;
    }
    if (ship->m_lHitPoints > 0) defense += CombatValueOf(*ship);
  }
  m_ulOrbitalDefense = defense;
  return defense;
}

// Works like CalcOrbitalDefense but counts only ships whose AI order is in kGuardOrders, and
// leaves destroyed ships in their slots.
DWORD classPlanet::CalcGuardDefense() {
  DWORD defense = 0;
  for (classStarShip* ship : m_OrbitSlots) {
    if (ship == nullptr || ship->m_lHitPoints <= 0) continue;
    if (std::find(std::begin(kGuardOrders), std::end(kGuardOrders), ship->m_lAiOrder) !=
        std::end(kGuardOrders))
      defense += CombatValueOf(*ship);
  }
  m_ulGuardDefense = defense;
  return defense;
}

// Combines the flag from the last UpdateDefended with the present state. When the last ship goes
// and the stored sum is 0, the planet is undefended at once, but a ship that arrives while the
// flag is 0 counts only after the next UpdateDefended.
bool classPlanet::IsDefended() const {
  return m_lDefended != 0 && (m_ulOrbitalDefense != 0 || FindOrbitingShip() != nullptr);
}

void classPlanet::UpdateDefended() {
  CalcOrbitalDefense();
  // A living ship with a combat value of 0.6 adds 0 to the sum, so the search for a living ship is
  // what still marks the planet as defended.
  m_lDefended = m_ulOrbitalDefense != 0 || FindOrbitingShip() != nullptr ? 1 : 0;
  PostMapMessage(MAP_MSG_CHANGED);
}

namespace {

// What a combined defender sums of each ship it stands for.
void AddToCombinedDefender(classStarShip& combined, classStarShip& ship) {
  combined.m_lHitPoints += ship.m_lHitPoints;
  combined.m_lBaseHitPoints += ship.m_lBaseHitPoints;
  // The strength total lives in the damage field, where the battle-odds
  // estimate reads it.
  combined.m_lDamage += ship.GetAttack(-1) + ship.GetDefense(-1);
  for (int type = 0; type < 3; ++type) {
    combined.m_BattleAttack[type] += ship.m_BattleAttack[type];
    combined.m_BattleDefense[type] += ship.m_BattleDefense[type];
  }
}

}  // namespace

// Picks who fights for the planet. The result is empty without a living ship that has a design,
// the strongest ship alone when logistics allow no group, a throwaway ship holding the group's
// sums when temporary is set, or else a real guard fleet that is entered in the galaxy and kept in
// m_pOrbitalFleet.
OrbitalDefender classPlanet::GetOrbitalDefender(bool temporary) {
  OrbitalDefender result;
  const LONG limit = GetLogisticLimit();
  std::vector<classStarShip*> ships;
  for (classStarShip* ship : m_OrbitSlots)
    if (ship != nullptr && ship->m_lHitPoints > 0 && ship->GetDesign() != nullptr) ships.push_back(ship);
  if (ships.empty()) return result;
  // Stable, so ships of equal combat value keep their slot order and the same orbit yields the
  // same defender each time.
  std::stable_sort(ships.begin(), ships.end(), [](classStarShip* a, classStarShip* b) {
    return a->GetCombatValue() > b->GetCombatValue();
  });
  classStarShip* strongest = ships.front();
  result.ship = strongest;
  // The budget is signed: a strongest ship whose logistics cost alone
  // exceeds the limit defends alone.
  const LONG strongestCost = strongest->GetLogisticsCost();
  if (limit < 2 || strongestCost > limit) return result;

  if (temporary) {
    result.temporary = std::make_unique<classStarShip>();
    classStarShip& combined = *result.temporary;
    // AddToCombinedDefender only adds, so anything the constructor left in these three fields
    // would inflate the totals.
    combined.m_lHitPoints = 0;
    combined.m_lBaseHitPoints = 0;
    combined.m_lDamage = 0;
    AddToCombinedDefender(combined, *strongest);
    LONG budget = limit - strongestCost;
    // Fills the budget from strongest to weakest, and a ship that costs too much is skipped
    // without ending the search. With a limit of 10 and costs 4, 7, 5 and 1, the first leaves 6,
    // the 7 is passed over, the 5 leaves 1 and the last brings it to 0.
    for (size_t i = 1; i < ships.size() && budget > 0; ++i) {
      const LONG cost = ships[i]->GetLogisticsCost();
      if (cost > budget) continue;
      AddToCombinedDefender(combined, *ships[i]);
      budget -= cost;
    }
    // Points into the object that result.temporary owns, so the pointer is good only as long as
    // the caller keeps that member alive.
    result.ship = result.temporary.get();
    return result;
  }

  // Without a galaxy there is nowhere to enter a fleet, and the strongest ship stays the answer.
  if (g_pGalaxy == nullptr) return result;
  const LONG number = g_pGalaxy->Objects().m_lNextFleetNumber++;
  const LONG id = g_pGalaxy->Objects().m_lNextFleetId++;
  // A guard from an earlier call is disbanded before the new one is built, so the planet refers to
  // one guard fleet at a time.
  if (m_pOrbitalFleet != nullptr) {
    m_pOrbitalFleet->Disband();
    m_pOrbitalFleet = nullptr;
  }
  auto fleet = std::make_unique<CFleet>(true);  // a planet guard
  fleet->SetFleetID(id);
  g_pGalaxy->Lists().AddPlanetWithFleet(this);
  std::string name;
  FormatString(name, "Fleet%lu", static_cast<unsigned long>(number));
  fleet->SetName(name.c_str());
  fleet->SetActive(false);
  fleet->SetOwner(strongest->GetOwner());
  fleet->SetPosition(strongest->GetPosition());
  // Up to here the unique_ptr would free the fleet on an early exit. From now on it is reached
  // through the galaxy's object list and m_pOrbitalFleet, and nothing in this method deletes it.
  CFleet* guard = fleet.release();
  g_pGalaxy->Objects().AddShipToList(guard);
  m_pOrbitalFleet = guard;

  LONG budget = limit;
  // The budget shrinks only for ships the fleet accepted, so a refused ship leaves its share to
  // weaker ones.
  if (guard->AddShip(strongest, true, false)) budget -= strongestCost;
  for (size_t i = 1; i < ships.size() && budget > 0; ++i) {
    const LONG cost = ships[i]->GetLogisticsCost();
    if (cost <= budget && guard->AddShip(ships[i], true, true)) budget -= cost;
  }
  // If the fleet took nobody, the strongest ship is offered once more, this time with true as the
  // last argument, to avoid handing out an empty guard.
  if (guard->GetMemberCount() == 0) guard->AddShip(strongest, true, true);
  result.ship = guard;
  return result;
}

// The pointer is cleared after the fleet is destroyed, so a second call does nothing.
void classPlanet::ReleaseOrbitalFleet() {
  if (m_pOrbitalFleet == nullptr) return;
  m_pOrbitalFleet->Destroy(0);
  m_pOrbitalFleet = nullptr;
}

// ---- Changes of owner

void classPlanet::DestroyByRuinStar(LONG attacker) {
  // Read before SetOwner(-1) wipes it; the zone update, trade routes, war declarations and
  // elimination check below all need the former owner.
  const LONG former = m_lOwner;
  classCivilization* formerCiv = EmpireOf(former);
  SetRemoved(true);
  SetOwner(-1);
  MarkZonesDirty(*this, {former});
  for (classStarShip*& ship : m_OrbitSlots) {
    if (ship == nullptr) continue;
    ship->m_lOrbitSlot = -1;
    if (m_pSectorMapper != nullptr) m_pSectorMapper->RemoveShip(ship);
    ship = nullptr;
  }
  classColony* colony = GetColony();
  // The former owner loses the routes that start here, every other empire those that lead here. If
  // the world had no owner, all empires take the second branch.
  ForEachEmpire([&](classCivilization& civ) {
    if (&civ == formerCiv)
      civ.TradeRoutes().CancelTradeRoutesFrom(this);
    else
      civ.TradeRoutes().CancelTradeRoutesTo(this);
  });
  // The next ship is read only after the body has run, so nothing called in the body may take the
  // current ship out of the list.
  if (g_pGalaxy != nullptr)
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext())) {
      if (ship->m_pTargetPlanet == this) {
        ship->m_pTargetPlanet = nullptr;
        ship->ClearOrders(true);
      }
      if (colony != nullptr && ship->GetHomeColony() == colony) {
        // Cleared before the reassignment, so the ship no longer refers to the lost colony while a
        // new home is sought.
        ship->SetHomeColony(nullptr);
        g_pGalaxy->Orders().ReassignHomeColony(ship);
      }
    }
  // Must come before the population total and CheckEliminated at the end, or the people of the
  // destroyed world would still keep their empire in the game.
  if (colony != nullptr) colony->SetPopulation(0);
  if (g_pGalaxy != nullptr) g_pGalaxy->Ownership().AbandonPlanet(m_lIndex);
  SetPlanetClass(kNoPlanetClass);
  classCivilization* attackerCiv = EmpireOf(attacker);
  // War is declared from both sides, each only if that empire exists and the other side is a real
  // slot. An unowned world therefore starts no war.
  if (formerCiv != nullptr && IsSlot(attacker))
    formerCiv->Relations().DeclareWar(static_cast<ULONG>(attacker));
  if (attackerCiv != nullptr && IsSlot(former))
    attackerCiv->Relations().DeclareWar(static_cast<ULONG>(former));
  if (m_pSectorMapper != nullptr) m_pSectorMapper->RemovePlanet(this);
  if (formerCiv != nullptr) {
    formerCiv->Statistics().CalcTotalPopulation();
    formerCiv->Defeat().CheckEliminated();
  }
}

// Conquest is marked twice, as the reason and as a flag. TransferTo decides mostly by the flag;
// the reason goes into the colony's record.
void classPlanet::Conquer(LONG slot, bool bySpores) {
  OwnerChange change;
  change.reason = OWNER_CHANGE_CONQUEST;
  change.bySpores = bySpores;
  change.conquest = true;
  change.keepOrbitingShips = true;
  TransferTo(slot, change);
}

// Leaves the conquest flag at its default whatever the reason says, so technology theft and the
// conquest message depend on coming through Conquer.
void classPlanet::ChangeOwner(LONG slot, bool keepOrbitingShips, bool recount, LONG reason) {
  OwnerChange change;
  change.reason = reason;
  change.keepOrbitingShips = keepOrbitingShips;
  change.recount = recount;
  TransferTo(slot, change);
}

void classPlanet::TransferTo(LONG slot, const OwnerChange& change) {
  // The old owner, both empires and the capital state are read before SetOwner, because afterwards
  // the planet no longer tells who held it.
  const LONG old = m_lOwner;
  classCivilization* oldCiv = EmpireOf(old);
  classCivilization* newCiv = EmpireOf(slot);
  const bool wasCapital = IsCapital();
  if (!change.conquest) {
    if (change.reason == OWNER_CHANGE_DEFECTION && oldCiv != nullptr && IsSlot(slot))
      ++oldCiv->AI().m_PlanetsLostTo[slot];
    m_lDefectionWarned = 0;
  }
  MarkZonesDirty(*this, {old, slot});
  SetOwner(slot);
  // The unique improvements change sides at once: the loser stops counting
  // them, the winner gains those that stand.
  if (oldCiv != nullptr) oldCiv->Improvements().TransferUniqueImprovements(this, 0);
  if (newCiv != nullptr) newCiv->Improvements().TransferUniqueImprovements(this, 0);
  // The old owner is passed as a slot number and can be -1 when the world was unowned.
  if (change.conquest && newCiv != nullptr) newCiv->Research().StealTech(old);

  if (classColony* colony = GetColony()) {
    colony->SetOwner(slot);
    if (g_pGalaxy != nullptr && change.reason != OWNER_CHANGE_NONE)
      colony->RecordOwnerChange(g_pGalaxy->Calendar().GetTurnNumber(), change.reason, old);
    // A project the old owner paid for is not the new owner's.
    colony->m_lPurchased = 0;
    // Banked military production survives a conquest but is lost in any other handover.
    if (!change.conquest) colony->m_lBankedMilitary = 0;
    colony->SetRallyDestination(nullptr);
    // The counts move by one step here, and the test keeps the loser's from going below zero. When
    // the caller asks for a recount, RecountColonies settles both further down.
    if (oldCiv != nullptr && oldCiv->Planets().m_ColonyCount > 0) --oldCiv->Planets().m_ColonyCount;
    if (newCiv != nullptr) ++newCiv->Planets().m_ColonyCount;
    if (IsLocalSlot(old) || IsLocalSlot(slot)) UIUpdatePlanetInList(this, 0);
    if (colony->m_pAttachedShip != nullptr) colony->m_pAttachedShip->SetOwner(slot);
    if (newCiv != nullptr) {
      if (newCiv->Ethics().GetEthicalType() == ETHICS_NEUTRAL)
        newCiv->Improvements().ApplyTerraformingLevel(colony, change.conquest);
      // After a surrender or defection the new owner is only flagged to go over its colonies
      // later; in all other cases the technology unlocks are applied to this colony at once.
      if (!change.conquest &&
          (change.reason == OWNER_CHANGE_SURRENDER || change.reason == OWNER_CHANGE_DEFECTION))
        newCiv->Planets().m_ReevaluateColonies = 1;
      else
        newCiv->Improvements().ApplyTechUnlocks(colony);
    }
    if (change.bySpores) colony->SetPopulation(0);
  }

  // RemoveOrbitingShip writes to the same slots during this loop. That is harmless to the
  // iteration because it changes entries without adding or removing any.
  for (classStarShip* ship : m_OrbitSlots) {
    if (ship == nullptr || ship->m_lHitPoints <= 0) continue;
    if (change.keepOrbitingShips) {
      ship->SetOwner(slot);
      ship->ClearOrders(true);
    } else {
      RemoveOrbitingShip(ship);
      ship->ClearOrders(true);
      if (g_pGalaxy != nullptr) g_pGalaxy->Orders().ReassignHomeColony(ship);
    }
  }

  if (change.conquest && IsLocalSlot(old)) {
    const char* key = !change.bySpores                        ? "HumanPlanetConquered"
                      : m_lHabitability == kToxicHabitability ? "HumanPlanetConqueredSpore"
                                                              : "HumanPlanetConqueredSporeToxic";
    std::string text;
    FormatTableText(text, shiptext::Text("Dialog", key), "%s %s", EmpireName(newCiv), GetName());
    GetUiPort().ShowMessageAt("Gfx\\Conquered.png", text.c_str(), nullptr, TruncToLong(m_Position.x),
                              TruncToLong(m_Position.y));
  }

  // Every empire loses its routes in both directions, the new owner included, since routes to or
  // from this world were arranged under the old ownership.
  ForEachEmpire([&](classCivilization& civ) {
    civ.TradeRoutes().CancelTradeRoutesFrom(this);
    civ.TradeRoutes().CancelTradeRoutesTo(this);
  });
  // A conquest updates the sensor view only when the local player is the winner; any other change
  // of owner updates it regardless of who gains the world.
  if (change.conquest) {
    if (IsLocalSlot(slot)) UpdateSensorReveal(false);
  } else {
    UpdateSensorReveal(false);
  }
  if (IsLocalSlot(old)) UIUpdatePlanetInList(this, 0);
  if (change.recount) {
    if (oldCiv != nullptr) oldCiv->Planets().RecountColonies();
    if (newCiv != nullptr) newCiv->Planets().RecountColonies();
  }
  // The loser's population as it stands now: its last populated planet
  // gone, it leaves the game.
  if (oldCiv != nullptr) oldCiv->Statistics().CalcTotalPopulation();
  const bool eliminated = oldCiv != nullptr && oldCiv->Defeat().CheckEliminated();
  if (g_pGalaxy != nullptr) g_pGalaxy->Orders().ClearOrdersToPlanet(this);
  m_lDefectionWarned = 0;
  PostMapMessage(MAP_MSG_CHANGED);

  const bool inCampaign = g_pGalaxy != nullptr && g_pGalaxy->Scenario().GetCampaign() != nullptr;
  if (change.conquest && !change.bySpores && !inCampaign && IsLocalSlot(slot)) {
    // The flag is set once the screen has been shown, so only the local player's first invasion in
    // this galaxy brings it up.
    LONG& invaded = g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_INVASION];
    if (invaded == 0) {
      UIShowEventScreen((crt_rand() & 1) != 0 ? "mini_invasion" : "mini_fleet",
                        shiptext::Text("EventScreen", "FirstInvasion"));
      invaded = 1;
    }
  }
  // In a campaign neither the screen appears nor is the destroyed empire credited to the winner.
  if (eliminated && !inCampaign) {
    std::string text;
    FormatTableText(text, shiptext::Text("EventScreen", "Event_PlayerDies"), "%s %s %s %s",
                    EmpireName(oldCiv), EmpireName(newCiv), GetName(), EmpireName(oldCiv));
    UIShowEventScreen("mini_meanwhile_dogfight", text.c_str());
    if (newCiv != nullptr) ++newCiv->Statistics().m_CivsDestroyed;
  }
  // Reported only when the defection cost the loser its last hold on the game. Unlike the event
  // screen above, this also happens in a campaign.
  if (eliminated && change.reason == OWNER_CHANGE_DEFECTION && !change.conquest) {
    std::string text;
    if (IsLocalSlot(slot))
      FormatTableText(text, shiptext::Text("SocialNews", "Defection_Victory"), "%s %s", EmpireName(oldCiv),
                      GetName());
    else
      FormatTableText(text, shiptext::Text("SocialNews", "Defection_Victory_AI"), "%s %s %s",
                      EmpireName(oldCiv), EmpireName(newCiv), EmpireName(newCiv));
    GetUiPort().AddSocialNews("", text.c_str(), shiptext::Text("SocialNews", "Defection_Victory_Header"), 0);
  }

  // Looked up again only now that the planet has its new owner, so the loser's search runs on the
  // planets it still holds.
  if (wasCapital && oldCiv != nullptr) oldCiv->Planets().GetCapitalPlanet(true);
  // The effective class is read under the new owner and compared with the prairie tiles present.
  // An effective class of 9 with 7 such tiles opens two more; one of 6 closes one.
  if (IPlanetSurface* surface = GetSurface())
    AdjustUsableTiles(GetEffectivePlanetClass() - surface->CountPrairieTiles());
  if (g_pGalaxy != nullptr) {
    g_pGalaxy->Ownership().ReassignMiningBaseBonus(this, old);
    g_pGalaxy->Ownership().StopMiningWorkAround(this, old);
  }
}

// ---- Class and usable tiles

void classPlanet::SetPlanetClass(LONG planetClass) {
  const LONG old = m_lPlanetClass;
  m_lPlanetClass = planetClass;
  SetHabitabilityType(m_lHabitability);
  if (IsSurfaceGenerated()) {
    // Protected improvements can stop the class from falling all the way. Going from 10 to 4 asks
    // for six closures; if five of ten usable tiles are protected, only five close, 5 is returned
    // and the class becomes 5 instead of 4.
    const LONG kept = AdjustUsableTiles(planetClass - old);
    if (kept > planetClass) m_lPlanetClass = kept;
  }
  // Tested after that correction, so a class that ends where it began is not recorded.
  if (CStoryGenerator* story = GalaxyStoryGenerator(); story != nullptr && m_lPlanetClass != old)
    story->RecordPlanetClassChanged(*g_pGalaxy, this, old);
}

// A positive change opens tiles and returns 0. A negative one closes tiles and returns how many
// protected ones it met on the way, which SetPlanetClass uses as a lower bound for the class.
LONG classPlanet::AdjustUsableTiles(LONG change) {
  if (change == 0) return 0;
  IPlanetSurface* surface = GetSurface();
  if (surface == nullptr) return 0;
  const SurfaceSize size = surface->GetSize();
  if (change > 0) {
    // Waste and mountains open first, the last found of them first.
    std::deque<PlanetTile> tiles;
    for (LONG row = 0; row < size.rows; ++row)
      for (LONG column = 0; column < size.columns; ++column) {
        const PlanetTile tile{row, column};
        const LONG terrain = surface->GetTerrainAt(tile);
        if (terrain == 0 || surface->GetImprovementAt(tile) != nullptr) continue;
        // Adding at the front reverses the order of the preferred tiles. If the scan meets A with
        // terrain 10, B with another terrain and C with 8, they open as C, A, B.
        if (terrain == 10 || terrain == 8)
          tiles.push_front(tile);
        else
          tiles.push_back(tile);
      }
    for (LONG added = 0; added < change && !tiles.empty(); ++added) {
      surface->SetTileLockAt(tiles.front(), 0);
      surface->SetTerrain(tiles.front().row, tiles.front().column, 0);
      ++m_lUsableTiles;
      tiles.pop_front();
    }
    return 0;
  }
  // Widened before the sign is turned, because the smallest LONG has no positive counterpart.
  LONG left = ClampToLong(-static_cast<long long>(change));
  LONG kept = 0;
  const auto close = [&](LONG row, LONG column) {
    // The agent is recalled first: SetTerrain below resets the whole tile, and with it the record
    // of whose agent was there.
    if (surface->HasAgent(row, column))
      surface->RecallAgent(row, column, surface->GetAgentOwner(row, column), -1);
    surface->SetTileLockAt(PlanetTile{row, column}, -1);
    // This also destroys whatever stands or is queued on the tile, so the second pass needs no
    // demolition step of its own.
    surface->SetTerrain(row, column, 10);
    if (m_lUsableTiles > 0) --m_lUsableTiles;
    --left;
  };
  // Empty tiles are closed first, so improvements are lost only when there are too few of them.
  for (LONG row = 0; row < size.rows && left > 0; ++row)
    for (LONG column = 0; column < size.columns && left > 0; ++column)
      if (surface->GetTerrain(row, column) == 0 && surface->GetImprovement(row, column) == nullptr)
        close(row, column);
  for (LONG row = 0; row < size.rows && left > 0; ++row)
    for (LONG column = 0; column < size.columns && left > 0; ++column) {
      IPlanetImprovement* improvement = surface->GetImprovement(row, column);
      if (surface->GetTerrain(row, column) != 0 || improvement == nullptr) continue;
      std::string name;
      improvement->GetInternalName(name);
      // The basic starport is spared like an indestructible improvement. Its tile stays open and
      // does not reduce the number left, so the search goes on to the next tile.
      if (improvement->IsIndestructible() || name == "BasicStarport") {
        ++kept;
        continue;
      }
      close(row, column);
    }
  return kept;
}

LONG classPlanet::DestroyImprovements(LONG percent, std::vector<PlanetTile>* tiles) {
  classColony* colony = GetColony();
  IPlanetSurface* surface = colony != nullptr ? GetSurface() : nullptr;
  if (surface == nullptr) return 0;
  if (percent > 100) percent = 100;
  std::vector<IPlanetImprovement*> improvements;
  surface->CollectCompletedImprovements(improvements, false);
  // Shuffles from the end, swapping each entry with a random one at or before it. Taking entries
  // from the back later then gives a random choice without repeats.
  for (size_t i = improvements.size(); i > 1; --i)
    std::swap(improvements[i - 1], improvements[static_cast<size_t>(crt_rand()) % i]);
  LONG count = static_cast<LONG>(improvements.size());
  // Rounds down: 30 percent of 7 gives 2. Where that leaves 0, a percentage above 50 still
  // destroys one, so 60 percent of a single improvement takes it and 50 percent does not.
  LONG n = static_cast<LONG>(static_cast<long long>(percent) * count / 100);
  if (n <= 0) n = percent > 50 ? 1 : 0;
  // Brings the forced 1 back to 0 when there is nothing to destroy, which keeps back() off an
  // empty list.
  n = std::min(n, count);
  for (LONG i = 0; i < n; ++i) {
    IPlanetImprovement* improvement = improvements.back();
    improvements.pop_back();
    // The effects are withdrawn and the tile is read while the improvement still exists; after
    // DestroyImprovementAt the pointer must not be used.
    colony->RemoveImprovementEffects(improvement);
    const PlanetTile tile = improvement->GetTile();
    if (tiles != nullptr) tiles->push_back(tile);
    surface->DestroyImprovementAt(tile);
  }
  return n;
}

// ---- Population

LONG classPlanet::SubtractPopulation(LONG amount, LONG cap) {
  classColony* colony = GetColony();
  if (colony == nullptr || amount <= 0) return 0;
  // The request is limited by the population and then by the cap, where -1 means no cap. Asking
  // for 500 of 300 people with a cap of 200 takes 200, and the number really taken is returned.
  LONG taken = amount < colony->GetPopulation() ? amount : colony->GetPopulation();
  if (cap != -1 && taken > cap) taken = cap;
  if (taken < 0) taken = 0;
  colony->SetPopulation(colony->GetPopulation() - taken);
  UIRefreshPlanetWindows();
  return taken;
}

LONG classPlanet::RemovePopulation(LONG amount, LONG cap) {
  // The colony's new figure reaches the map (1048) through SetPopulation.
  return SubtractPopulation(amount, cap);
}

LONG classPlanet::SubtractPopulationShare(float fraction, LONG cap) {
  classColony* colony = GetColony();
  // Written as a negated comparison so that a NaN fraction is turned away together with zero and
  // negative ones.
  if (colony == nullptr || !(fraction > 0.0f)) return 0;
  if (fraction > 1.0f) fraction = 1.0f;
  // Fractions of a person are dropped: 0.25 of 1001 takes 250.
  LONG taken = TruncToLong(static_cast<double>(fraction) * colony->GetPopulation());
  if (cap != -1 && taken > cap) taken = cap;
  colony->SetPopulation(colony->GetPopulation() - taken);
  UIRefreshPlanetWindows();
  if (g_pGalaxy != nullptr) g_pGalaxy->Objects().m_lMapRefresh = 1;
  return taken;
}

LONG classPlanet::AddPopulation(LONG amount, bool replace) {
  classColony* colony = GetColony();
  if (colony == nullptr) return 0;
  if (replace)
    colony->SetPopulation(amount);
  else
    colony->AddPopulation(amount);
  UIRefreshPlanetWindows();
  if (g_pGalaxy != nullptr) g_pGalaxy->Objects().m_lMapRefresh = 1;
  // Returns the population read back from the colony, not the amount added.
  return colony->GetPopulation();
}

LONG classPlanet::GetUnhappyPopulation(LONG percent) const {
  const long long population = GetPopulation();
  const long long morale = std::clamp<long long>(GetMorale(), 0, 100);
  // Morale sets the share of people exposed, and percent takes its part of those. With 1000
  // people, morale 70 and percent 50, 300 are exposed and 150 returned. Both divisions round down,
  // and the 64-bit values keep the products from overflowing.
  const long long exposed = (100 - morale) * population / 100;
  return ClampToLong(percent * exposed / 100);
}
