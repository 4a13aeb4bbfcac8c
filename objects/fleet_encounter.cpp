// CFleet: what a moving fleet does about the objects it meets, by encounter
// mode. As for single ships, a path search or turn preparation only asks
// whether the tile stops the fleet, and while a tile is priced (m_bPricing)
// nothing changes; a real step attacks, colonises, orbits, trades, explores
// or builds with the members that can. A fleet serving a trade route meets
// nothing unless a handler says otherwise.
#include <string>
#include <vector>

#include "core/safe_format.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "objects/anomaly.h"
#include "objects/encounter_rules.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship_texts.h"
#include "objects/start_war.h"
#include "platform/safeguards.h"

using encounter::AtDestination;
using encounter::Block;
using encounter::RelationOf;
using encounter::Targeted;
using encounter::WithinOneTile;
using shiptext::IsLocal;

namespace {

// Modes in which a step is really taken (not a probe of the search).
bool Steps(LONG mode) { return mode == ENCOUNTER_ANIMATED_OR_SEARCH || mode == ENCOUNTER_INSTANT_STEP; }

// The ability bits that let a colony ship settle a habitability type: the
// Colonize bit, and for the hostile types their own bit as well.
DWORD ColonizeMaskFor(LONG habitability) {
  // The bits don't rise with the type number, so the mask can't be had by shifting: type 3 adds
  // 0x200000, type 4 the lower 0x80000, type 5 0x400000.
  switch (habitability) {
    case 2:
      return SHIP_ABILITY_COLONIZE | 0x100000;
    case 3:
      return SHIP_ABILITY_COLONIZE | 0x200000;
    case 4:
      return SHIP_ABILITY_COLONIZE | 0x80000;
    case 5:
      return SHIP_ABILITY_COLONIZE | 0x400000;
    case 6:
      return SHIP_ABILITY_COLONIZE | 0x800000;
    // Types 0 and 1, and any value outside 2 to 6, ask for the Colonize bit alone.
    default:
      return SHIP_ABILITY_COLONIZE;
  }
}

}  // namespace

// ---- Ships ----

void CFleet::OnShipEncountered(classStarShip* other, LONG mode) {
  if (other == nullptr) return;
  const bool sameOwner = other->GetOwner() == m_lOwner;
  // On a trade route a foreign ship still stops a real step. Own ships and the probing modes let
  // the fleet pass, and nobody is attacked.
  if (m_lOnTradeRoute != 0) {
    if (!sameOwner && Steps(mode)) Block(*this);
    return;
  }
  // A ship that is gone doesn't block the tile. If it was the target, the orders go with it, but
  // not while a tile is merely being priced.
  if (other->m_lHitPoints < 0 || other->IsRemoved()) {
    if (Targeted(*this, other) && !m_bPricing) ClearOrders(false);
    return;
  }
  if (UpdateHitPoints() <= 0) return;
  const bool atDest = AtDestination(*this, other);
  const bool atWar = AreAtWar(this, other);

  if (sameOwner) {
    // Own ships are passed freely. The one exception is a starbase that is the fleet's goal or
    // target, met on a real step by a fleet with a starbase builder.
    if (!Steps(mode) || !other->IsStarbase() || !HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE) ||
        !(atDest || other == m_pTargetShip))
      return;
    // The block has to come before the pricing test: a path search must learn that the tile stops
    // the fleet, yet leave orders and starbase alone.
    Block(*this);
    if (m_bPricing) return;
    ClearOrders(false);
    const LONG limit =
        g_pGalaxy != nullptr ? g_pGalaxy->Senate().GetRZLawValue(encounter::kLawRestrictModules) : 0;
    // The law refuses once the built count reaches the limit: with a limit of 3, a starbase with 2
    // is upgraded and one with 3 is not. The orders are already cleared, so a refused fleet stays
    // where it is with nothing to do.
    if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(encounter::kLawRestrictModules) &&
        static_cast<LONG>(other->GetStarbase()->m_dwBuiltCount) >= limit) {
      std::string text;
      FormatTableText(text, shiptext::Text("RZLaws", "RestrictModules"), "%lu",
                      static_cast<unsigned long>(limit));
      shiptext::ShowText(*this, encounter::kSenatePicture, text, m_Position.x, m_Position.y);
      return;
    }
    UpgradeStarbaseWithMembers(other);
    return;
  }

  switch (mode) {
    case ENCOUNTER_ANIMATED_OR_SEARCH:
    case ENCOUNTER_INSTANT_STEP: {
      // A ship farther off than one tile neither stops the fleet nor is fought.
      if (!WithinOneTile(*this, other)) return;
      Block(*this);
      if (m_bPricing) return;
      // The fleet's own ability is tested before the other ship's, so when both have it, this
      // fleet is the one that detonates.
      if (HasAbilityFlags(SHIP_ABILITY_DETONATE)) {
        ClearOrders(false);
        Detonate();
        return;
      }
      if (other->HasAbilityFlags(SHIP_ABILITY_DETONATE)) {
        ClearOrders(false);
        other->Detonate();
        return;
      }
      if (other->IsStarbase() && !atDest) ClearOrders(false);
      const bool armed = GetAttack(-1) > 0;
      // An unarmed fleet never attacks. An explicit target is taken on even in peace, with atWar
      // passed along for the war question. Without a target it takes war, plus either auto-attack
      // or arrival at the destination.
      if (armed && (Targeted(*this, other) || (atWar && (m_lAutoAttack != 0 || atDest)))) {
        encounter::AttackOrAskForWar(*this, other, atWar);
        return;
      }
      if (atDest) ClearOrders(false);
      return;
    }
    case ENCOUNTER_PROBE: {
      // Ships the fleet would attack leave the tile open to the search, so a path can lead to
      // them; others close it. The two tests below can still close it for such a ship: when the
      // fleet is in orbit next to it, or when a blockade applies to an enemy on a trade route.
      if (!(Targeted(*this, other) || (atWar && m_lAutoAttack != 0))) Block(*this);
      if (m_pOrbitedPlanet != nullptr && WithinOneTile(*this, other)) Block(*this);
      const classCivilization* civ = GetOwnerCiv();
      if (atWar && other->IsOnTradeRoute() && g_pGalaxy != nullptr &&
          g_pGalaxy->Settings().m_lBlockadeRule != 0 && civ != nullptr && civ->TradeRoutes().m_Blockade != 0)
        Block(*this);
      return;
    }
    case ENCOUNTER_HIDDEN_MOVE:
      Block(*this);
      return;
    default:
      return;
  }
}

// ---- Planets ----

void CFleet::OnPlanetEncountered(classPlanet* planet, LONG mode) {
  if (planet == nullptr || m_lOnTradeRoute != 0) return;
  const bool atDest = AtDestination(*this, planet);
  if (mode == ENCOUNTER_PROBE) {
    // Only the planet the fleet was sent to stays open to the search. Being at the destination
    // doesn't count without a target planet.
    if (m_pTargetPlanet != nullptr && (planet == m_pTargetPlanet || atDest)) return;
    Block(*this);
    return;
  }
  if (mode == ENCOUNTER_HIDDEN_MOVE) {
    Block(*this);
    return;
  }
  if (!Steps(mode)) return;
  Block(*this);
  // A planet that is not the goal, or is out of reach, just stops the fleet. Everything below
  // changes the game and so must stay behind the pricing test.
  if (m_bPricing || !(planet == m_pTargetPlanet || atDest) || !WithinOneTile(*this, planet)) return;

  const LONG planetOwner = planet->GetOwner();
  if (planetOwner < 0) {
    ClearOrders(false);
    const DWORD mask = ColonizeMaskFor(planet->GetHabitabilityType());
    // RemoveShip takes the member out of the list being walked, so the loop must end right after
    // it. One colony ship settles per encounter, and the rest of the fleet stays together.
    for (classStarShip* member : m_Members) {
      if (!member->HasAbilityFlags(mask) || !member->CanColonize(planet, IsLocal(m_lOwner))) continue;
      // The ship leaves the fleet before it colonises, since it acts on its own from here. If it
      // was the last member, the fleet is disbanded.
      RemoveShip(member, true, true);
      member->m_pTargetPlanet = planet;
      member->ColonizePlanet(planet);
      break;
    }
    ClearMoveSteps();
    return;
  }
  if (planetOwner == m_lOwner) {
    // The members take the free orbit slots one by one and leave the fleet.
    ClearOrders(false);
    // A copy is walked because ReleaseMember shortens m_Members on the way.
    const std::vector<classStarShip*> members = m_Members;
    for (classStarShip* member : members) {
      // The first refusal ends the loop and the remaining members stay in the fleet. With five
      // members and three accepted, two remain and the totals are recomputed; with four accepted,
      // the single one left makes the fleet disband.
      if (!planet->AddOrbitingShip(member, -1)) break;
      ReleaseMember(member);
    }
    if (!IsRemoved()) RecalcOrDisband();
    return;
  }

  const DWORD relation = RelationOf(*this, planetOwner);
  if (relation == classCivilization::RELATION_WAR) {
    ClearOrders(false);
    // Spores go before troops when the fleet has both. A defended planet is engaged only by an
    // armed fleet; an unarmed one merely loses its orders.
    if (!planet->IsDefended()) {
      if (HasAbilityFlags(SHIP_ABILITY_SPORE))
        UseGermWarfare(planet);
      else if (HasAbilityFlags(SHIP_ABILITY_TROOPS))
        InvadePlanet(planet);
    } else if (GetAttack(-1) > 0) {
      EngagePlanet(planet);
    }
    return;
  }
  // Trade comes before any attack outside war: a fleet with a trader never reaches the war
  // question below, however well armed it is.
  if (HasAbilityFlags(SHIP_ABILITY_TRADE)) {
    const classCivilization* civ = GetOwnerCiv();
    const classCivilization* planetCiv =
        g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planetOwner)) : nullptr;
    // An embargo by either side is enough. Both owners are checked before they index the tables,
    // as either may not be a valid slot.
    const bool embargo =
        (civ != nullptr && IsCivSlot(static_cast<ULONG>(planetOwner)) &&
         civ->TradeRoutes().m_TradeEmbargo[planetOwner] != 0) ||
        (planetCiv != nullptr && m_lOwner >= 0 && planetCiv->TradeRoutes().m_TradeEmbargo[m_lOwner] != 0);
    if (embargo) {
      ClearOrders(false);
      std::string text;
      FormatTableText(text, shiptext::Text("Trade", "Embargo"), "%s",
                      planetCiv != nullptr ? planetCiv->Banner().m_DisplayName.c_str() : "");
      shiptext::ShowText(*this, "gfx\\conquered.png", text, planet->GetPosition().x, planet->GetPosition().y);
      return;
    }
    // The freighter is released first because the route belongs to a single ship. If it was the
    // last member the fleet is now disbanded, hence the IsRemoved test before it is put back; a
    // forced AddShip skips the usual refusals.
    classStarShip* freighter = RemoveFirstWithAbility(SHIP_ABILITY_TRADE);
    // A freighter that cannot open the route comes back into the fleet.
    if (freighter != nullptr && !freighter->EstablishTradeRoute(planet) && !IsRemoved())
      AddShip(freighter, true, true);
    return;
  }
  const bool armed = GetAttack(-1) > 0;
  if (!armed && !HasAbilityFlags(SHIP_ABILITY_TROOPS) && !HasAbilityFlags(SHIP_ABILITY_SPORE)) return;
  // Allies only stop the fleet.
  if (relation >= classCivilization::RELATION_ALLIED) return;
  // The local player is asked before a war starts; for other owners the attack goes ahead below.
  if (IsLocal(m_lOwner)) {
    StartWarAttack attack;
    attack.ship = this;
    attack.planet = planet;
    encounter::AskStartWar("StartWarPlanet", attack);
    return;
  }
  if (!planet->IsDefended()) {
    if (HasAbilityFlags(SHIP_ABILITY_SPORE))
      UseGermWarfare(planet);
    else if (HasAbilityFlags(SHIP_ABILITY_TROOPS))
      InvadePlanet(planet);
  } else if (armed) {
    EngagePlanet(planet);
  }
}

// ---- Anomalies ----

void CFleet::OnAnomalyEncountered(classAnomaly* anomaly, LONG mode) {
  if (anomaly == nullptr || m_lOnTradeRoute != 0) return;
  const bool atDest = AtDestination(*this, anomaly);
  bool foreign = false;
  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(encounter::kLawAnomalyOwnership)) {
    const LONG zone = g_pGalaxy->Map().GetZOCOwner(anomaly->GetTileX(), anomaly->GetTileY());
    // Unclaimed space (-1) is not foreign. For owner 1, a tile in zone 2 is foreign, while -1 and
    // 1 are not. Without the law, no anomaly is.
    foreign = zone != -1 && zone != m_lOwner;
  }
  const bool surveys = HasAbilityFlags(SHIP_ABILITY_SURVEY);
  auto refuseForeign = [&] {
    shiptext::Show(*this, encounter::kSenatePicture, "RZLaws", "AnomalyOwnership", m_Position.x,
                   m_Position.y);
    ClearOrders(false);
  };
  auto onEncounterTile = [&] { return anomaly->TileDistanceToPoint(m_EncounterPoint, TILE_METRIC_MAX) == 0; };

  switch (mode) {
    case ENCOUNTER_AFTER_ANIMATED_STEP:
      if (surveys && !foreign) anomaly->OnExplored(this);
      return;
    case ENCOUNTER_INSTANT_STEP:
      if (!surveys) {
        Block(*this);
        if (atDest) ClearOrders(false);
        return;
      }
      if (foreign) {
        Block(*this);
        if (atDest) refuseForeign();
        return;
      }
      // A fleet that is only passing with m_lReRoute set leaves the anomaly alone and isn't
      // stopped by it.
      if (atDest || m_lReRoute == 0) anomaly->OnExplored(this);
      return;
    case ENCOUNTER_HIDDEN_MOVE:
      if (!surveys || foreign) {
        Block(*this);
        if (atDest) ClearOrders(false);
      } else if (onEncounterTile()) {
        // A surveying fleet halts only on the anomaly's own tile, which is a distance of 0.
        Block(*this);
      }
      return;
    case ENCOUNTER_ANIMATED_OR_SEARCH:
    case ENCOUNTER_PROBE:
      if (!surveys) {
        Block(*this);
        // This mode also serves the path search, so the message and the cleared orders need a real
        // step. The plain probe and a priced tile only get the block.
        if (mode == ENCOUNTER_ANIMATED_OR_SEARCH && atDest && !m_bPricing) {
          ClearOrders(false);
          m_lAutoSurvey = 0;
          shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "Dialog", "AnomalyBlocked",
                         anomaly->GetPosition().x, anomaly->GetPosition().y);
        }
        return;
      }
      if (foreign) {
        Block(*this);
        if (mode == ENCOUNTER_ANIMATED_OR_SEARCH && !m_bPricing) refuseForeign();
        return;
      }
      // Explored by stepping on it, never by passing.
      if (!atDest && (m_lReRoute != 0 || !IsLocal(m_lOwner))) Block(*this);
      return;
    default:
      return;
  }
}

// ---- Space resources ----

void CFleet::OnResourceEncountered(classResource* resource, LONG mode) {
  if (resource == nullptr) return;
  // Unlike planets and anomalies, which a trading fleet ignores, a resource blocks it in every
  // mode.
  if (m_lOnTradeRoute != 0) {
    Block(*this);
    return;
  }
  const bool atDest = AtDestination(*this, resource);
  const bool builds = HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE);
  auto build = [&] {
    // Only an unowned resource is built on. Building can use up the fleet, so it is checked again
    // before its orders are cleared.
    if (resource->GetOwner() == -1) BuildResourceStarbase(resource);
    if (atDest && !IsRemoved()) ClearOrders(false);
  };
  switch (mode) {
    case ENCOUNTER_AFTER_ANIMATED_STEP:
      if (builds) build();
      return;
    case ENCOUNTER_INSTANT_STEP:
      if (!builds) {
        Block(*this);
        if (atDest) ClearOrders(false);
        return;
      }
      if (!atDest && m_lReRoute != 0) return;  // passing by
      build();
      return;
    case ENCOUNTER_HIDDEN_MOVE:
      if (!builds) {
        Block(*this);
        if (atDest) ClearOrders(false);
      } else if (resource->TileDistanceToPoint(m_EncounterPoint, TILE_METRIC_MAX) == 0) {
        Block(*this);
      }
      return;
    case ENCOUNTER_ANIMATED_OR_SEARCH:
    case ENCOUNTER_PROBE:
      if (!builds) {
        Block(*this);
        if (mode == ENCOUNTER_ANIMATED_OR_SEARCH && atDest && !m_bPricing) {
          ClearOrders(false);
          shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "Dialog", "ResourceBlocked",
                         resource->GetPosition().x, resource->GetPosition().y);
        }
        return;
      }
      // Passing over a resource stays open only to the local player's fleets with m_lReRoute at 0;
      // others are routed round it unless it is the destination.
      if (!atDest && (m_lReRoute != 0 || !IsLocal(m_lOwner))) Block(*this);
      return;
    default:
      return;
  }
}

// ---- Rally points and asteroid fields ----

void CFleet::OnRallyPointEncountered(classRallyPoint* point, LONG mode) {
  // No trade route test here: a trading fleet gets the single-ship handling too.
  classStarShip::OnRallyPointEncountered(point, mode);
}

void CFleet::OnAsteroidFieldEncountered(CAsteroidField* field, LONG mode) {
  // A fleet passes asteroid fields: they neither block it nor cost it
  // extra in a path search.
  if (EncounterOnlyProbes(mode)) return;
  classStarShip::OnAsteroidFieldEncountered(field, mode);
}
