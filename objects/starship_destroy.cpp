// classStarShip: defeat and destruction: the Ruin Star test, the messages
// both owners get after a battle, and Destroy, which unhooks a ship from
// its fleet, planet, orders, trade route, selection and the sector mapper.
// A destroyed ship stays in the galaxy's ship list, marked removed, until
// the turn-start clean-up drops it.
#include <string>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "data/empire_records.h"
#include "data/record_io.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/anomaly.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The Ruin Star module value of a finished Ruin Star.
constexpr LONG kRuinStarComplete = 100;
// How often a route freighter is knocked out and sent out again before its
// loss ends the route.
constexpr LONG kFreighterComebacks = 3;
// Statistics the losses count in.
constexpr LONG kStatShipsLost = 21;
constexpr LONG kStatCargoLost = 23;
// Kind flags of the two battle messages.
constexpr LONG kMessageWon = 32;
constexpr LONG kMessageLost = 4;

}  // namespace

bool classStarShip::IsRuinStar() {
  // Only a finished Ruin Star (its module value exactly 100) counts.
  return IsStarbase() && m_pStarbase->GetAbilityValue(SB_RUIN_STAR) == kRuinStarComplete;
}

void classStarShip::PostBattleMessages(classStarShip* other, LONG) {
  if (other == nullptr || g_pGalaxy == nullptr) return;
  classStarShip* sides[] = {this, other};
  for (int i = 0; i < 2; ++i) {
    classStarShip* side = sides[i];
    classStarShip* enemy = sides[1 - i];
    classCivilization* civ = side->GetOwnerCiv();
    if (civ == nullptr) continue;
    const bool survived = side->m_lHitPoints >= 1;
    std::string text;
    FormatTableText(text, shiptext::Text("Dialog", survived ? "ShipDestroyed" : "ShipDefeated"), "%s %s",
                    side->GetName().c_str(), enemy->GetName().c_str());
    ONNMessage message;
    CopyToField(message.m_Headline, ONNMessage::TEXT_SIZE, text.c_str());
    CopyToField(message.m_Picture, ONNMessage::TEXT_SIZE, side->GetThumbnailPath().c_str());
    message.m_Object = side->GetIndex();
    message.m_Kind = survived ? kMessageWon : kMessageLost;
    // Both messages point at the ship that reported the battle.
    message.m_PosX = m_Position.x;
    message.m_PosY = m_Position.y;
    civ->Messages().AddMessage(message);
  }
}

void classStarShip::Destroy(LONG cause) {
  if (IsRemoved()) return;
  const bool notify = cause != 0;
  m_lBattleStartDamage = m_lDamage;
  if (!IsFleet() && m_lFleetId != -1) {
    if (CFleet* fleet = GetFleet())
      fleet->RemoveShip(this, true, true);
    else
      m_lFleetId = -1;
  }
  if (m_pDamageIndicator) m_pDamageIndicator->ClearEffects();

  if (m_lOnTradeRoute != 0) {
    m_lMovesLeft = 0;
    if (g_pGalaxy != nullptr) g_pGalaxy->Orders().ClearDestinationsTo(this);
    if (m_pDamageIndicator) m_pDamageIndicator->ClearEffects();
    m_lDamage = 0;
    if (notify && shiptext::IsLocal(m_lOwner) && g_pGalaxy != nullptr &&
        g_pGalaxy->Events().m_lFirstFreighterLostShown == 0 &&
        g_pGalaxy->Scenario().GetCampaign() == nullptr) {
      UIShowEventScreen("mini_freighterblown", shiptext::Text("EventScreen", "FirstFreighterKilled"));
      g_pGalaxy->Events().m_lFirstFreighterLostShown = 1;
    }
    classCivilization* civ = GetOwnerCiv();
    CTradeRoute* route = civ != nullptr ? civ->TradeRoutes().FindTradeRouteByShip(this) : nullptr;
    CStoryGenerator* story = GalaxyStoryGenerator();
    if (story != nullptr) story->RecordRouteShipDestroyed(*g_pGalaxy, this);
    if (m_lFreighterLosses < kFreighterComebacks) {
      if (notify) {
        PostMapMessage(MAP_MSG_DESTROYED);
        PostMapMessage(MAP_MSG_REBUILD);
      }
      ++m_lFreighterLosses;
      SetActive(false);
      // The route sends it out again from its first planet, repaired.
      if (route != nullptr) route->Start();
      m_lMovesLeft = 0;
      return;
    }
    if (route != nullptr && route->IsActive()) {
      const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
      const bool localEnd = (route->m_pSource != nullptr && route->m_pSource->GetOwner() == local) ||
                            (route->m_pDestination != nullptr && route->m_pDestination->GetOwner() == local);
      if (localEnd && civ->Banner().m_Eliminated == 0 &&
          civ->Relations().GetRelation(g_ulLocalPlayerID) != classCivilization::RELATION_WAR) {
        std::string text;
        FormatTableText(text, shiptext::Text("Trade", "RouteDestroyed"), "%ld %s %s",
                        static_cast<long>(m_lTradeRouteIndex),
                        route->m_pSource != nullptr ? route->m_pSource->GetName() : "",
                        route->m_pDestination != nullptr ? route->m_pDestination->GetName() : "");
        GetUiPort().ShowMessageAt("Gfx\\conquered.png", text.c_str(), nullptr, TruncToLong(m_Position.x),
                                  TruncToLong(m_Position.y));
      }
      if (story != nullptr) story->RecordTradeRouteEnded(*g_pGalaxy, *route);
      route->Clear();
      UIRefreshTradeRoute(m_lOwner, m_lTradeRouteIndex);
    }
    // Its route is over: the freighter no longer counts as one that comes
    // back, so the turn-start purge takes it like any destroyed ship (kept,
    // it stayed in the ship list for good, where no saved game has it).
    m_lOnTradeRoute = 0;
  }

  SetRemoved(true);
  if (g_pGalaxy != nullptr) {
    g_pGalaxy->Orders().ClearDestinationsTo(this);
    m_lTurnDestroyed = g_pGalaxy->Calendar().GetTurnNumber() & 0xFFFF;
  }

  if (IsStarbase()) {
    if (g_pGalaxy != nullptr) g_pGalaxy->Objects().m_lStarbasesChanged = 1;
    if (m_pSectorMapper != nullptr) {
      m_pSectorMapper->SetZOCDirty(true);
      m_pSectorMapper->SetCivUpdateFlag(true, m_lOwner);
    }
    // A resource starbase gives its resource back to nobody.
    if (classResource* resource = m_pStarbase->m_pResource) {
      resource->SetOwner(-1);
      resource->m_lStarbaseId = -1;
      resource->SetPosition(m_Position);
      resource->RegisterWithSectorMapper();
      resource->UpdateHidden(static_cast<LONG>(g_ulLocalPlayerID));
      m_pStarbase->m_pResource = nullptr;
    }
  }

  if (notify && g_pGalaxy != nullptr && (IsSelected() || g_pGalaxy->Units().m_pSelectedShip == this))
    g_pGalaxy->Turn().m_lCameraOnAttack = 1;
  UIClearShipSelection(this);

  // A fleet's losses are its members': each counts itself.
  if (notify && !(m_dwAbilities & SHIP_ABILITY_FLEET) && g_pGalaxy != nullptr) {
    g_pGalaxy->Ratings().AddCivStat(m_lOwner, kStatCargoLost, m_lCargoCount);
    g_pGalaxy->Ratings().AddCivStat(m_lOwner, kStatShipsLost, 1);
  }
  DebugMessage("Destroying ship %s. Orbiting: %d", m_Name.c_str(), m_pOrbitedPlanet != nullptr ? 1 : 0);

  m_lHitPoints = -1;
  m_MoveSteps.clear();
  m_lMovesLeft = 0;
  ClearOrders(true);
  ClearAutoModes();
  if (m_lMiningTurns > 0 || m_pMiningTarget != nullptr) {
    m_lMiningTurns = 0;
    m_pMiningTarget = nullptr;
    PostMapMessage(MAP_MSG_REBUILD);
  }
  if (shiptext::IsLocal(m_lOwner) && IsActive()) UpdateSensorReveal(1);
  m_lMovesLeft = 0;
  if (m_pOrbitedPlanet != nullptr) {
    DebugMessage("Was Orbiting: %s", m_pOrbitedPlanet->GetName());
    m_pOrbitedPlanet->RemoveOrbitingShip(this);
  }
  SetActive(false);
  if (m_pSectorMapper != nullptr) m_pSectorMapper->RemoveShip(this);
  m_lFleetId = -1;
}
