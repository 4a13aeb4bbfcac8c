// Defeat: an empire without population leaves the game, its routes, agents,
// mining bases and treaties wound up and its ships destroyed or, with the
// galaxy's "conquered ships survive" option, handed to friends or pirates.
#include "empire/civilization_defeat.h"

#include <string>
#include <vector>

#include "core/safe_format.h"
#include "data/empire_records.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_trade_routes.h"
#include "empire/empire_texts.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_settings.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

using empire_texts::CivAt;

namespace {

// The galaxy option that lets a beaten empire's warships survive.
constexpr LONG kOptionConqueredShipsSurvive = 5;
// Ships of these abilities are no warships: colonisers, freighters,
// transports, surveyors, constructors and the like.
constexpr DWORD kCivilianAbilities = 0x03010067;
// Lowest relation at which another empire takes in this one's ships, one step above the 5 that a
// first contact sets.
constexpr LONG kFriendRelation = 6;
constexpr LONG kNewsCivDestroyed = 5;

void AppendLine(std::string& message, const std::string& line) { message += line + "\n"; }

}  // namespace

// A population of 0 or less ends the empire at once. For an ordinary empire DestroyCivilization
// sets m_Eliminated, so later calls stop at the first test and the winding up isn't repeated.
bool CivDefeat::CheckEliminated() {
  if (Self().m_Eliminated != 0) return true;
  if (Self().m_Population > 0) return false;
  DestroyCivilization();
  return true;
}

void CivDefeat::GiveShipsTo(const std::vector<classStarShip*>& ships, LONG slot) {
  for (classStarShip* ship : ships) {
    ship->SetToNewOwner(slot);
    if (g_pGalaxy != nullptr) g_pGalaxy->Orders().ClearDestinationsTo(ship);
  }
}

// Walks the galaxy's ship list twice, first to break up the fleets, then to sort the single ships,
// former fleet members included. Both vectors are emptied first, so without a galaxy they come
// back empty. They hold plain pointers into the galaxy's list and own nothing.
void CivDefeat::SortShipsForSurvival(std::vector<classStarShip*>& warships,
                                             std::vector<classStarShip*>& others) {
  warships.clear();
  others.clear();
  if (g_pGalaxy == nullptr) return;
  // Fleets first: their members come back onto the map as single ships.
  std::vector<CFleet*> fleets;
  // The fleets are gathered first and disbanded after the walk, because disbanding puts ships back
  // on the map and would change the list under the loop.
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->GetOwner() == Civ().m_PlayerID && !ship->IsRemoved() && ship->IsFleet())
      fleets.push_back(static_cast<CFleet*>(ship));
  for (CFleet* fleet : fleets) fleet->Disband();
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->GetOwner() != Civ().m_PlayerID || ship->IsRemoved() || ship->IsFleet()) continue;
    // One matching ability bit is enough to make a ship civilian, whatever its attack. Abilities
    // 0x40 match the mask, so even a ship with attack 50 goes to the others; abilities 0x08 match
    // nothing, so the attack decides, and below 1 it is no warship either.
    const bool civilian = (ship->m_dwAbilities & kCivilianAbilities) != 0 || ship->GetAttack(-1) < 1;
    (civilian ? others : warships).push_back(ship);
  }
}

void CivDefeat::FindFriendlyEmpires(std::vector<classCivilization*>& out,
                                            LONG minimumRelation) const {
  out.clear();
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = CivAt(slot);
    // The relation read is this empire's toward the other, not the reverse. Slot order matters to
    // HandOutSurvivingShips, which serves the friends in the order found here.
    if (civ != nullptr && civ != &Civ() && civ->Banner().m_Eliminated == 0 &&
        static_cast<LONG>(Self().GetRelation(static_cast<ULONG>(slot))) >= minimumRelation)
      out.push_back(civ);
  }
}

// Runs on the host empire, with the owner being the empire that loses its agents. The index moves
// on only past other owners' agents; after a removal the next record slides into the same place
// and is looked at there.
void CivDefeat::RemoveForeignAgentsOf(LONG owner) {
  for (size_t i = 0; i < Self().m_ForeignAgents.size();) {
    // The record may be gone once ExpelAgent returns, so after that call only the address of this
    // reference is compared and its fields are no longer read.
    classSpyAgent& agent = *Self().m_ForeignAgents[i];
    if (agent.GetOwnerIndex() != owner) {
      ++i;
      continue;
    }
    classPlanet* planet =
        g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanet(agent.GetPlanetIndex()) : nullptr;
    IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
    // The cell is checked first, so that an agent of another empire now standing there isn't
    // expelled by a stale record. Without a planet or surface the record alone is dropped.
    if (surface != nullptr && surface->GetAgentOwner(agent.GetRow(), agent.GetColumn()) == owner)
      surface->ExpelAgent(agent.GetRow(), agent.GetColumn());
    // Expelling may have removed the record already; remove it otherwise.
    if (i < Self().m_ForeignAgents.size() && Self().m_ForeignAgents[i].get() == &agent)
      Self().m_ForeignAgents.erase(Self().m_ForeignAgents.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void CivDefeat::WithdrawAllAgents() {
  while (!Self().m_Agents.empty()) {
    const LONG target = Self().m_Agents.back()->GetTargetIndex();
    // The guards keep the index inside the slots and the count from falling below 0; a record with
    // a target out of range is still removed.
    if (target >= 0 && target < NUM_CIV_SLOTS && Self().m_AgentsOnCiv[target] > 0) --Self().m_AgentsOnCiv[target];
    Self().m_Agents.pop_back();
  }
}

void CivDefeat::DestroyCivilization() {
  if (Self().m_CivType == CIV_TYPE_SPECIAL) return;
  // Set before the winding up, so a CheckEliminated call made while it runs returns at once
  // instead of starting it again.
  Self().m_Eliminated = 1;
  for (LONG slot = 0; slot < Self().GetMaxTradeRoutes(); ++slot) {
    CTradeRoute* route = Self().GetTradeRoute(slot);
    if (route == nullptr) continue;
    route->Cancel();
    GetUiPort().RefreshTradeRoute(Civ().m_PlayerID, slot);
  }
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* other = CivAt(slot);
    if (other == nullptr || other == &Civ() || other->Banner().m_Eliminated != 0) continue;
    other->TradeRoutes().CancelTradeRoutesToCiv(Civ().m_PlayerID);
    // Relies on the counts per slot, which WithdrawAllAgents brings down. That call must stay
    // after this loop, or the hosts would keep their records of these agents.
    if (Self().m_AgentsOnCiv[slot] > 0) other->Defeat().RemoveForeignAgentsOf(Civ().m_PlayerID);
  }
  WithdrawAllAgents();

  // Survival needs a race id below 13, the galaxy option and an empire the local player doesn't
  // run. The galaxy test also covers HandOutSurvivingShips, which uses g_pGalaxy without checking
  // it.
  const bool survive = Self().m_RaceID < 13 && g_pGalaxy != nullptr &&
                       g_pGalaxy->Settings().GetGameOption(kOptionConqueredShipsSurvive) != 0 &&
                       !empire_texts::IsLocalPlayer(Civ().m_PlayerID);
  if (!survive) {
    std::vector<classStarShip*> warships;
    std::vector<classStarShip*> others;
    // Sorting also disbands the fleets, so their members are destroyed here as single ships.
    SortShipsForSurvival(warships, others);
    for (classStarShip* ship : warships) ship->Destroy(0);
    for (classStarShip* ship : others) ship->Destroy(0);
  } else {
    HandOutSurvivingShips();
  }

  if (classCivilization* local = empire_texts::LocalCiv()) {
    ONNMessage news;
    news.m_Kind = kNewsCivDestroyed;
    std::string headline;
    FormatTableText(headline, empire_texts::Text("Dialog", "CivDestroyed"), "%s", Self().m_DisplayName.c_str());
    plat::CopyString(news.m_Headline, sizeof news.m_Headline, headline.c_str());
    local->Messages().PostMessage(news, true);
  }
  for (LONG i = 0; g_pGalaxy != nullptr && i < MAX_MINING_BASES; ++i) {
    CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(i);
    if (base != nullptr && base->GetOwner() == Civ().m_PlayerID && !base->IsRemoved()) base->Demolish();
  }
  Self().EndAllTreaties();
}

// Sends the warships where the empire's ethics point: evil ones to the pirates, good ones to
// friends or else the pirates, neutral ones to both. Ships that find no taker join the civilian
// ones in doomed and are destroyed at the end. The message grows along the way.
void CivDefeat::HandOutSurvivingShips() {
  std::string message;
  std::string line;
  FormatTableText(line, empire_texts::Text("ConqueredShipsSurvive", "BaseMessage"), "%s",
                  Self().m_DisplayName.c_str());
  AppendLine(message, line);
  std::vector<classStarShip*> warships;
  std::vector<classStarShip*> doomed;
  SortShipsForSurvival(warships, doomed);
  classCivilization* pirates = CivAt(g_pGalaxy->Empires().GetSpecialRaceSlot(RACE_ID_PIRATES));
  // Uses pirates unchecked, so each caller tests the pointer first.
  auto toPirates = [&](const std::vector<classStarShip*>& ships) {
    GiveShipsTo(ships, pirates->m_PlayerID);
    pirates->Banner().m_Eliminated = 0;  // taking ships brings the pirates back
  };
  // Shares the ships out among the friends in turn, c at a time (one when
  // there are more friends than ships); a last short group stays behind.
  auto shareOut = [&](const std::vector<classStarShip*>& ships,
                      const std::vector<classCivilization*>& friends) {
    // Needs at least one friend, or the division fails. With 11 ships and 4 friends a group is 11
    // / 4 = 2 ships; the fifth group goes to the first friend again, and the eleventh ship fills
    // no group.
    const size_t per = std::max<size_t>(ships.size() / friends.size(), 1);
    size_t turn = 0;
    std::vector<classStarShip*> group;
    for (classStarShip* ship : ships) {
      group.push_back(ship);
      if (group.size() < per) continue;
      classCivilization* friendCiv = friends[turn];
      GiveShipsTo(group, friendCiv->m_PlayerID);
      if (empire_texts::IsLocalPlayer(friendCiv->m_PlayerID))
        FormatTableText(line, empire_texts::Text("ConqueredShipsSurvive", "SeekRefugeUs"), "%ld",
                        static_cast<long>(group.size()));
      else
        FormatTableText(line, empire_texts::Text("ConqueredShipsSurvive", "SeekRefuge"), "%ld %s",
                        static_cast<long>(group.size()), friendCiv->Banner().m_DisplayName.c_str());
      AppendLine(message, line);
      group.clear();
      turn = (turn + 1) % friends.size();
    }
  };

  // Evil is tested first and wins: a good ethical type with alignment 30 still counts as evil.
  // Alignments from 40 to 60 are neutral unless the ethical type says otherwise.
  const bool evil = Self().m_EthicalType == ETHICS_EVIL || Self().m_Alignment < 40;
  const bool good = !evil && (Self().m_EthicalType == ETHICS_GOOD || Self().m_Alignment > 60);
  if (evil) {
    if (!warships.empty() && pirates != nullptr) {
      toPirates(warships);
      AppendLine(message, empire_texts::Text("ConqueredShipsSurvive", "EvilPirates"));
    } else {
      doomed.insert(doomed.end(), warships.begin(), warships.end());
    }
  } else {
    std::vector<classCivilization*> friends;
    FindFriendlyEmpires(friends, kFriendRelation);
    if (good) {
      if (!friends.empty()) {
        shareOut(warships, friends);
      } else if (pirates != nullptr && !warships.empty()) {
        toPirates(warships);
        AppendLine(message, empire_texts::Text("ConqueredShipsSurvive", "GoodPirates"));
      } else {
        doomed.insert(doomed.end(), warships.begin(), warships.end());
      }
    } else {
      // The pirates' share is the front of the list, rounded down: of 7 warships 3 go to them and
      // 4 to the friends. A single warship goes to the friends alone, and without friends the
      // pirates' share is everything.
      const size_t half = friends.empty() ? warships.size() : warships.size() / 2;
      const std::vector<classStarShip*> piratesShare(warships.begin(),
                                                     warships.begin() + static_cast<std::ptrdiff_t>(half));
      if (!friends.empty())
        shareOut(
            std::vector<classStarShip*>(warships.begin() + static_cast<std::ptrdiff_t>(half), warships.end()),
            friends);
      if (pirates != nullptr && !piratesShare.empty()) {
        toPirates(piratesShare);
        FormatTableText(line, empire_texts::Text("ConqueredShipsSurvive", "NeutralPirates"), "%ld",
                        static_cast<long>(piratesShare.size()));
        AppendLine(message, line);
      } else if (pirates == nullptr) {
        // No pirates to take the share, so it is destroyed below; the friends' part has already
        // been handed over.
        doomed.insert(doomed.end(), piratesShare.begin(), piratesShare.end());
      }
    }
  }
  for (classStarShip* ship : doomed) ship->Destroy(0);
  // The vector still lists warships that were given away or destroyed, so only its emptiness is
  // tested here. An empire that had no warships ends without this message.
  if (classCivilization* local = empire_texts::LocalCiv(); local != nullptr && !warships.empty())
    GetUiPort().ShowMessageAt(local->Identity().GetRobotImage(true), message.c_str(), nullptr, -1, -1);
}
