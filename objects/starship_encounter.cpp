// classStarShip: what a ship does about the objects it meets on a tile,
// by encounter mode: a path search or turn preparation only asks whether
// the tile stops the ship (ENCOUNTER_PROBE); a real step stops, attacks,
// explores, colonises, trades or enters orbit. While a path search prices a
// tile (m_bPricing, in either probe mode) a handler decides only whether
// the tile stops the ship and changes nothing.
#include "core/debug_log.h"
#include "core/safe_format.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/encounter_rules.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "objects/start_war.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Planet class of a planet without a body (an orbit marker).
constexpr LONG kNoPlanetBody = 0;

using encounter::kLawAnomalyOwnership;
using encounter::kLawRestrictModules;
using encounter::kSenatePicture;
using shiptext::IsLocal;

}  // namespace

// ---- Shared tests of the handlers (encounter_rules.h) ----

namespace encounter {

// Both fallbacks must come before the cast: an unowned object has owner -1, which as a ULONG would
// become a huge civilisation number. Callers therefore get RELATION_NONE for unowned planets and
// bases, and need no owner test of their own before asking.
DWORD RelationOf(const classStarShip& ship, LONG other) {
  const classCivilization* civ = ship.GetOwnerCiv();
  if (civ == nullptr || other < 0) return classCivilization::RELATION_NONE;
  return civ->Relations().GetRelation(static_cast<ULONG>(other));
}

// The test uses the tile of the destination cursor, not the target pointers, so every object on
// that tile counts as the destination. A missing or inactive cursor, or a null object, gives
// false, so a ship without a live destination takes the "passing by" branches of the handlers.
bool AtDestination(const classStarShip& ship, const QVObject* object) {
  const QVObject* cursor = ship.m_pDestinationCursor.get();
  return cursor != nullptr && cursor->IsActive() && object != nullptr &&
         cursor->TileDistanceToObject(object, TILE_METRIC_MAX) == 0;
}

// Distance 0, the ship's own tile, counts as well as 1. The object is not tested for null here;
// each handler returns on a null object before it gets this far.
bool WithinOneTile(const classStarShip& ship, const QVObject* object) {
  return ship.TileDistanceToObject(object, TILE_METRIC_MAX) <= 1;
}

// Sets bit 0 and leaves the other step flags alone: 4 becomes 5, and a second call keeps 5, so a
// handler may block the same tile twice. The handlers do not clear the bit, and one that returns
// without calling this raises no objection to the tile.
void Block(classStarShip& ship) { ship.m_lStepFlags |= 1; }

// For the local player's ship this is wider than its chosen target: while it has no reroute, no
// auto mode and no orbited planet, whatever ship it meets counts as targeted. Ships of other
// owners need an exact match with m_pTargetShip. A null other would match an empty target, so
// callers rule out null first.
bool Targeted(const classStarShip& ship, const classStarShip* other) {
  if (other == ship.m_pTargetShip) return true;
  return IsLocal(ship.GetOwner()) && ship.m_lReRoute == 0 && !ship.HasAutoMode() &&
         ship.m_pOrbitedPlanet == nullptr;
}

// Orders go first, so the ship stops even when one of the tests below then prevents the attack. A
// ship orbiting someone else's planet does not attack from there. When not at war, the local
// player is asked, while a ship of another owner does nothing more.
void AttackOrAskForWar(classStarShip& ship, classStarShip* other, bool atWar) {
  ship.ClearOrders(false);
  if (ship.m_pOrbitedPlanet != nullptr && ship.m_pOrbitedPlanet->GetOwner() != ship.GetOwner()) return;
  if (!ship.CanAttackShip(other, true)) return;
  if (IsLocal(ship.GetOwner()) && !atWar) {
    StartWarAttack attack;
    attack.ship = &ship;
    attack.targetShip = other;
    AskStartWar("StartWar", attack);
  } else if (atWar) {
    ship.EngageShip(other);
  }
}

// For a ship that is not the local player's this returns without asking, so callers may use it for
// any owner: such a ship then simply declares no war. The target is picked as planet, then ship,
// then base, the same order AnswerStartWar uses. The handler holds its own copy of the attack,
// because the caller's is a local variable that ends with the calling handler.
void AskStartWar(const char* key, const StartWarAttack& attack) {
  classStarShip* ship = attack.ship;
  if (ship == nullptr || !IsLocal(ship->GetOwner())) return;
  QVObject* target = attack.planet != nullptr       ? static_cast<QVObject*>(attack.planet)
                     : attack.targetShip != nullptr ? static_cast<QVObject*>(attack.targetShip)
                                                    : static_cast<QVObject*>(attack.base);
  PromptRequest request;
  request.section = "Dialog";
  request.key = key;
  request.text = shiptext::Text("Dialog", key);
  request.subject = ship;
  request.other = target;
  request.slot = ship->GetOwner();
  // The screens drop the prompt unanswered when the ship or its target is
  // forgotten before the answer, so the pointers are alive when it runs.
  request.onAnswer = [attack](LONG answer) {
    // Only 0 (no) and 1 (yes) count as answers. Any other value neither starts a war nor clears
    // the ship's orders, as a plain no would.
    if (answer == 0 || answer == 1) AnswerStartWar(attack, answer == 1);
  };
  GetUiPort().Prompt(std::move(request));
  // The ship waits for the answer instead of sweeping on.
  if (ship->m_lSectorSweep != 0) ship->SetSectorSweep(false);
}

}  // namespace encounter

using encounter::AtDestination;
using encounter::Block;
using encounter::RelationOf;
using encounter::Targeted;
using encounter::WithinOneTile;

// ---- Stars ----

void classStarShip::OnStarEncountered(classStar* star, LONG) {
  if (star == nullptr) return;
  // A star is never entered, whoever asks.
  Block(*this);
  // A star that is merely in the way leaves the orders standing. One that is itself the
  // destination can't be reached, so the orders end there, but not while a path search is only
  // pricing the tile.
  if (AtDestination(*this, star) && !m_bPricing) ClearOrders(false);
}

// ---- Ships ----

void classStarShip::OnShipEncountered(classStarShip* other, LONG mode) {
  // Route freighters ignore other ships altogether: they are neither stopped by them nor drawn
  // into a fight from this side.
  if (other == nullptr || m_lOnTradeRoute != 0) return;
  const bool sameOwner = other->GetOwner() == m_lOwner;
  // True only for a ship with an attack value: an unarmed ship gets false even when its owner is
  // at war with the other's. The attack branch further down requires an attack above 0, so the
  // value handed to AttackOrAskForWar there reflects the real relation.
  const bool atWar = GetAttack(-1) != 0 && AreAtWar(this, other);
  const bool atDest = AtDestination(*this, other);
  // Read, not recomputed: probing a tile changes no other ship.
  if (other->m_lHitPoints < 0 || other->IsRemoved()) {
    // A destroyed ship, which Destroy leaves with -1 hit points and marked removed, doesn't block
    // the tile. If it was what this ship was after, the orders are dropped, as there is nothing
    // left to reach.
    if (Targeted(*this, other) && !m_bPricing) ClearOrders(false);
    return;
  }
  // The ship's own hit points are recomputed here, unlike those of the other ship. At 0 or below
  // it takes no part in the encounter and doesn't block the tile.
  if (UpdateHitPoints() <= 0) return;

  switch (mode) {
    case ENCOUNTER_ANIMATED_OR_SEARCH:
    case ENCOUNTER_INSTANT_STEP: {
      if (sameOwner) {
        // Ships of one owner pass each other freely. The exception is a constructor that meets a
        // starbase it targets or is headed for, which goes on to the upgrade below.
        if (!CanConstructStarbase() || !other->IsStarbase() || !(Targeted(*this, other) || atDest)) return;
        const LONG limit = g_pGalaxy != nullptr ? g_pGalaxy->Senate().GetRZLawValue(kLawRestrictModules) : 0;
        // The limit is reached at equality: with a law value of 5, a starbase with 4 built modules
        // can still be upgraded and one with 5 is refused. A refusal ends the orders but doesn't
        // block the tile.
        if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawRestrictModules) &&
            static_cast<LONG>(other->GetStarbase()->m_dwBuiltCount) >= limit) {
          if (m_bPricing) return;
          std::string text;
          FormatTableText(text, shiptext::Text("RZLaws", "RestrictModules"), "%lu",
                          static_cast<unsigned long>(limit));
          shiptext::ShowText(*this, kSenatePicture, text, m_Position.x, m_Position.y);
          ClearOrders(false);
          return;
        }
        // The block comes before the pricing test so that a path search learns the tile stops the
        // ship, while the question, the upgrade and the cleared orders wait for a real step. The
        // handlers below repeat this order; swapped, the search would treat the tile as open.
        Block(*this);
        if (m_bPricing) return;
        ClearOrders(false);
        if (IsLocal(m_lOwner)) {
          shiptext::Ask(*this, "Dialog", "UpgradeStarbase", other, [this, other] { UpgradeStarbase(other); });
        } else if (CanUpgradeStarbase(other)) {
          UpgradeStarbase(other);
        }
        return;
      }
      if (!WithinOneTile(*this, other)) return;
      Block(*this);
      if (m_bPricing) return;
      // The ship's own charge is tested before the other's, so when both can detonate only this
      // one is set off here. Orders are cleared before Detonate in both cases, while the ship
      // concerned is still intact.
      if (HasAbilityFlags(SHIP_ABILITY_DETONATE)) {
        ClearOrders(false);
        Detonate();
        return;
      }
      if (other->HasAbilityFlags(SHIP_ABILITY_DETONATE)) {
        other->ClearOrders(false);
        other->Detonate();
        return;
      }
      if (other->IsStarbase() && atDest) ClearOrders(false);
      // A starbase that meets a foreign ship stops and drops its orders; it does not open fire
      // from this handler, whatever its attack value.
      if (IsStarbase()) {
        ClearOrders(false);
        return;
      }
      const bool armed = GetAttack(-1) > 0;
      // Being at war is not enough by itself: the other ship must be targeted, stand at the
      // destination, or be met at war with auto attack on. An armed ship that meets none of these
      // is blocked by the ship in its way but keeps its orders.
      if (armed && (Targeted(*this, other) || atDest || (atWar && m_lAutoAttack != 0))) {
        encounter::AttackOrAskForWar(*this, other, atWar);
        return;
      }
      if (atDest) ClearOrders(false);
      return;
    }
    case ENCOUNTER_PROBE: {
      if (sameOwner) return;
      // The search may path onto a foreign ship's tile only where an attack is intended. For a
      // computer ship without auto attack, a ship at its destination blocks in peace but not in
      // war, unless it is the chosen target, which doesn't block here in either case.
      if (!Targeted(*this, other) && !(atWar && (m_lAutoAttack != 0 || atDest))) Block(*this);
      // This holds for the target too: a ship in orbit is stopped by any foreign ship within one
      // tile, even one that the test above let through.
      if (m_pOrbitedPlanet != nullptr && WithinOneTile(*this, other)) Block(*this);
      const classCivilization* civ = GetOwnerCiv();
      // An enemy route freighter stops the ship when the blockade rule is on and the ship's own
      // civilisation has its blockade set. It can add a block to a tile that was open because the
      // freighter was targeted.
      if (atWar && other->m_lOnTradeRoute != 0 && g_pGalaxy != nullptr &&
          g_pGalaxy->Settings().m_lBlockadeRule != 0 && civ != nullptr && civ->TradeRoutes().m_Blockade != 0)
        Block(*this);
      return;
    }
    case ENCOUNTER_HIDDEN_MOVE:
      if (!sameOwner) Block(*this);
      return;
    default:
      return;
  }
}

// ---- Planets ----

void classStarShip::OnPlanetEncountered(classPlanet* planet, LONG mode) {
  if (planet == nullptr) return;
  const LONG planetOwner = planet->GetOwner();
  const bool atDest = AtDestination(*this, planet);
  const DWORD relation = RelationOf(*this, planetOwner);
  const bool atWar = relation == classCivilization::RELATION_WAR;
  const classCivilization* planetCiv = planetOwner >= 0 && g_pGalaxy != nullptr
                                           ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planetOwner))
                                           : nullptr;

  if (mode == ENCOUNTER_PROBE) {
    // Pricing a tile never changes game state: a ship standing on the
    // planet's tile enters its orbit in the step that lands it there.
    if (IsStarbase() || m_lOnTradeRoute != 0) {
      // Starbases and route freighters are stopped by every planet except their target, without a
      // look at embargoes.
      if (planet != m_pTargetPlanet) Block(*this);
      return;
    }
    if (planet == m_pTargetPlanet) {
      // The index is the ship's owner in the planet owner's embargo table, so this asks whether
      // they refuse us, not whether we refuse them. The test for a negative owner protects the
      // array access.
      const bool embargoed = CanTrade() && planetCiv != nullptr && m_lOwner >= 0 &&
                             planetCiv->TradeRoutes().m_TradeEmbargo[m_lOwner] != 0;
      if (embargoed) Block(*this);
      return;
    }
    // A planet in the way doesn't stop the ship if the ship it is hunting sits in one of the
    // planet's orbit slots; otherwise a target in orbit could not be reached by the search.
    for (classStarShip* orbiting : planet->m_OrbitSlots)
      if (orbiting != nullptr && orbiting == m_pTargetShip) return;
    Block(*this);
    return;
  }
  if (mode == ENCOUNTER_HIDDEN_MOVE) {
    Block(*this);
    return;
  }
  if (mode != ENCOUNTER_ANIMATED_OR_SEARCH && mode != ENCOUNTER_INSTANT_STEP) return;

  // 1. Passing another planet on the way to the target planet.
  if (HasOrders() && !atDest && m_pTargetPlanet != nullptr && m_pTargetPlanet != planet) {
    // Placed ahead of the numbered cases below, so that a starbase, freighter, colony ship or
    // invader doesn't act on a planet it only passes. The orders stay, since the target planet is
    // still ahead.
    Block(*this);
    return;
  }
  // 2. Starbases stop; a RuinStar lays a foreign planet waste.
  if (IsStarbase()) {
    Block(*this);
    if (m_bPricing || !WithinOneTile(*this, planet)) return;
    if (IsRuinStar() && planetOwner >= 0 && planetOwner != m_lOwner) {
      // Only the local player at peace is asked; at war, or for another owner, the planet is
      // destroyed at once. A yes comes back through AnswerStartWar, which declares war and then
      // makes the same DestroyByRuinStar call.
      if (IsLocal(m_lOwner) && !atWar) {
        ClearOrders(false);
        StartWarAttack attack;
        attack.ship = this;
        attack.planet = planet;
        encounter::AskStartWar("StartWarRuinStar", attack);
      } else {
        planet->DestroyByRuinStar(m_lOwner);
      }
      return;
    }
    ClearOrders(false);
    return;
  }
  // 3. Route freighters trade at their route's planets.
  if (m_lOnTradeRoute != 0) {
    Block(*this);
    if (m_bPricing) return;
    classCivilization* civ = GetOwnerCiv();
    const CTradeRoute* route = civ != nullptr ? civ->TradeRoutes().FindTradeRouteByShip(this) : nullptr;
    // A ship without an owner civilisation also ends here, as its route is null then. That is why
    // civ can be used below without another test.
    if (route == nullptr) {
      ClearOrders(false);
      DebugMessage("Trade ship without a route");
      return;
    }
    // Other planets block the freighter but cause no trade. This must come before the ownership
    // test and OnFreighterArrived, which expect one of the two ends of the route.
    if (!WithinOneTile(*this, planet) || (planet != route->m_pSource && planet != route->m_pDestination))
      return;
    // A destination that became the freighter's own ends the routes to it.
    if (planet == route->m_pDestination && planetOwner == m_lOwner) {
      ClearOrders(false);
      civ->TradeRoutes().CancelTradeRoutesTo(planet);
      return;
    }
    civ->TradeRoutes().OnFreighterArrived(this, planet);
    return;
  }
  // 4. Every other ship, within one tile.
  if (!WithinOneTile(*this, planet)) return;
  Block(*this);
  if (m_bPricing) return;
  // Such a marker can't be colonised, orbited or attacked. The remaining steps are dropped in any
  // case, but the orders end only if the ship's rally point lies on this very tile.
  if (planet->GetPlanetClass() == kNoPlanetBody) {
    if (m_pTargetRallyPoint != nullptr && m_pTargetRallyPoint->GetTileX() == planet->GetTileX() &&
        m_pTargetRallyPoint->GetTileY() == planet->GetTileY())
      ClearOrders(false);
    ClearMoveSteps();
    return;
  }
  // If colonising isn't possible, the ship stays blocked with its orders and steps kept. Past this
  // case planetOwner is at least 0, which the embargo lookup further down relies on as an array
  // index.
  if (planetOwner < 0) {
    if (!CanColonize(planet, IsLocal(m_lOwner))) return;
    ColonizePlanet(planet);
    if (IsLocal(m_lOwner)) planet->NotifyChanged();
    ClearMoveSteps();
    return;
  }
  if (planetOwner == m_lOwner) {
    if (CanTrade() && m_lOnTradeRoute != 0) return;
    ChangeOrbit(planet);
    return;
  }
  // Trade ships return from this block in every case and so don't reach the combat code. The
  // planet owner's embargo is tested first and ends the orders silently; only the ship's own
  // side's embargo shows a message.
  if (CanTrade()) {
    const classCivilization* civ = GetOwnerCiv();
    if (planetCiv != nullptr && m_lOwner >= 0 && planetCiv->TradeRoutes().m_TradeEmbargo[m_lOwner] != 0) {
      ClearOrders(false);
    } else if (civ != nullptr && civ->TradeRoutes().m_TradeEmbargo[planetOwner] != 0) {
      ClearOrders(false);
      std::string text;
      FormatTableText(text, shiptext::Text("Trade", "Embargo"), "%s",
                      planetCiv != nullptr ? planetCiv->Banner().m_DisplayName.c_str() : "");
      shiptext::ShowText(*this, "gfx\\conquered.png", text, planet->GetPosition().x, planet->GetPosition().y);
    } else {
      EstablishTradeRoute(planet);
    }
    return;
  }
  const bool armed = GetAttack(-1) > 0;
  if (!armed && !CanInvade()) {
    if (atDest) ClearOrders(false);
    return;
  }
  // An undefended planet falls to troops or spores without a battle. A spore ship at peace must
  // ask first, and as AskStartWar ignores ships of other owners, a computer's spore ship merely
  // stops here. An armed ship that can't invade matches neither this case nor the next and just
  // loses its orders at the end.
  if (!planet->IsDefended() && CanInvade()) {
    if (IsSporeShip()) {
      if (atWar) {
        UseGermWarfare(planet);
      } else {
        StartWarAttack attack;
        attack.ship = this;
        attack.planet = planet;
        encounter::AskStartWar("StartWarPlanet", attack);
      }
    } else {
      InvadePlanet(planet);
    }
    return;
  }
  if (planet->IsDefended() && armed) {
    if (!IsLocal(m_lOwner) || atWar) {
      EngagePlanet(planet);
      return;
    }
    // Relies on the order of the relation values: everything below allied leads to the war
    // question, allied and above to the refusal. War itself has been dealt with just above.
    if (relation < classCivilization::RELATION_ALLIED) {
      StartWarAttack attack;
      attack.ship = this;
      attack.planet = planet;
      encounter::AskStartWar("StartWarPlanet", attack);
      return;
    }
    shiptext::Ask(*this, "Dialog", "CannotAttackAllyPlanet", planet, nullptr);
    ClearOrders(false);
    return;
  }
  // 5. Nothing else to do here.
  ClearOrders(false);
}

// ---- Anomalies ----

void classStarShip::OnAnomalyEncountered(classAnomaly* anomaly, LONG mode) {
  if (anomaly == nullptr || m_lOnTradeRoute != 0) return;
  const bool atDest = AtDestination(*this, anomaly);
  bool foreignZone = false;
  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawAnomalyOwnership)) {
    // Zone -1 belongs to nobody. For owner 2, zones -1 and 2 leave the anomaly open and zone 3
    // makes it foreign; without the law in force it is not foreign at all.
    const LONG zone = g_pGalaxy->Map().GetZOCOwner(anomaly->GetTileX(), anomaly->GetTileY());
    foreignZone = zone != -1 && zone != m_lOwner;
  }
  // Changes orders and shows a message, so the probe branch must not run it while pricing a tile.
  auto refuseForeign = [&] {
    shiptext::Show(*this, kSenatePicture, "RZLaws", "AnomalyOwnership", m_Position.x, m_Position.y);
    ClearOrders(false);
  };

  if (!HasAbilityFlags(SHIP_ABILITY_SURVEY)) {
    if (mode == ENCOUNTER_AFTER_ANIMATED_STEP) return;
    Block(*this);
    if (m_bPricing) return;
    if (mode == ENCOUNTER_ANIMATED_OR_SEARCH && atDest) {
      shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "Dialog", "AnomalyBlocked",
                     anomaly->GetPosition().x, anomaly->GetPosition().y);
      ClearOrders(false);
      // The auto modes are switched off along with the orders, so the ship doesn't stay in a mode
      // that had it heading for a tile it can't enter.
      m_lAutoSurvey = 0;
      m_lAutoImprove = 0;
    } else if ((mode == ENCOUNTER_INSTANT_STEP || mode == ENCOUNTER_HIDDEN_MOVE) && atDest) {
      ClearOrders(false);
    }
    return;
  }
  switch (mode) {
    // Nothing is explored in these modes. At the destination the tile blocks a rerouted ship or
    // one of another owner; the exploring itself happens in the instant step or after the animated
    // step.
    case ENCOUNTER_ANIMATED_OR_SEARCH:
    case ENCOUNTER_PROBE:
      if (foreignZone) {
        Block(*this);
        if (mode == ENCOUNTER_ANIMATED_OR_SEARCH && !m_bPricing) refuseForeign();
        return;
      }
      // Explored by stepping on it, never by passing.
      if (atDest && (m_lReRoute != 0 || !IsLocal(m_lOwner))) Block(*this);
      return;
    case ENCOUNTER_INSTANT_STEP:
      if (foreignZone) {
        Block(*this);
        if (!atDest) refuseForeign();
        return;
      }
      if (!atDest && m_lReRoute != 0) return;  // passing by
      anomaly->OnExplored(this);
      return;
    case ENCOUNTER_AFTER_ANIMATED_STEP:
      anomaly->OnExplored(this);
      return;
    case ENCOUNTER_HIDDEN_MOVE:
      if (!foreignZone) {
        // On a hidden move the ship stops only if the anomaly lies on the tile of
        // m_EncounterPoint; one beside it is ignored.
        if (anomaly->TileDistanceToPoint(m_EncounterPoint, TILE_METRIC_MAX) == 0) Block(*this);
        return;
      }
      Block(*this);
      if (atDest) ClearOrders(false);
      return;
    default:
      return;
  }
}

// ---- Space resources ----

void classStarShip::OnResourceEncountered(classResource* resource, LONG mode) {
  if (resource == nullptr || m_lOnTradeRoute != 0) return;
  const bool atDest = AtDestination(*this, resource);
  if (!CanConstructStarbase()) {
    // Only constructors may enter a resource's tile.
    if (mode == ENCOUNTER_AFTER_ANIMATED_STEP) return;
    Block(*this);
    if (atDest && mode != ENCOUNTER_PROBE && !m_bPricing) ClearOrders(false);
    return;
  }
  // Only an unowned resource is claimed. That includes one whose starbase was destroyed, since
  // Destroy sets its owner back to -1. The orders end at the destination even if someone else
  // already holds it.
  auto claim = [&] {
    if (resource->GetOwner() == -1) resource->OnShipArrived(this);
    if (atDest) ClearOrders(false);
  };
  switch (mode) {
    case ENCOUNTER_AFTER_ANIMATED_STEP:
      claim();
      return;
    case ENCOUNTER_INSTANT_STEP:
      if (!atDest && m_lReRoute != 0) return;
      claim();
      return;
    case ENCOUNTER_HIDDEN_MOVE:
      if (resource->TileDistanceToPoint(m_EncounterPoint, TILE_METRIC_MAX) == 0) Block(*this);
      return;
    case ENCOUNTER_ANIMATED_OR_SEARCH:
    case ENCOUNTER_PROBE:
      // The reverse of the anomaly rule: here the destination is open and a resource merely passed
      // blocks, for rerouted ships and those of other owners. The local player's constructor
      // without a reroute passes through.
      if (!atDest && (m_lReRoute != 0 || !IsLocal(m_lOwner))) Block(*this);
      return;
    default:
      return;
  }
}

// ---- Mining bases ----

void classStarShip::OnMiningBaseEncountered(CAsteroidFieldMiningBase* base, LONG mode) {
  if (base == nullptr || m_lOnTradeRoute != 0) return;
  const LONG baseOwner = base->GetOwner();
  const bool armed = GetAttack(-1) > 0;
  switch (mode) {
    case ENCOUNTER_ANIMATED_OR_SEARCH: {
      if (baseOwner == m_lOwner) return;
      // An unarmed ship is stopped at any distance, while an armed one reacts only within one
      // tile.
      if (!armed) {
        Block(*this);
        if (!m_bPricing) ClearOrders(false);
        return;
      }
      if (!WithinOneTile(*this, base)) return;
      Block(*this);
      if (m_bPricing) return;
      const DWORD relation = RelationOf(*this, baseOwner);
      // The relation decides in three steps: allied or above refuses with a message, war attacks,
      // and whatever lies between asks the local player first. Each path clears the orders, so a
      // computer ship at peace just stops.
      if (relation >= classCivilization::RELATION_ALLIED) {
        ClearOrders(false);
        const classCivilization* baseCiv = g_pGalaxy != nullptr && baseOwner >= 0
                                               ? g_pGalaxy->GetCivilization(static_cast<ULONG>(baseOwner))
                                               : nullptr;
        shiptext::Show(*this, baseCiv != nullptr ? baseCiv->Identity().m_RobotImage.c_str() : "",
                       "ErrorMessages", "Ally", base->GetPosition().x, base->GetPosition().y);
        return;
      }
      if (relation != classCivilization::RELATION_WAR) {
        ClearOrders(false);
        StartWarAttack attack;
        attack.ship = this;
        attack.base = base;
        encounter::AskStartWar("StartWarPlanet", attack);
        return;
      }
      AttackMiningBase(base);
      ClearOrders(false);
      return;
    }
    case ENCOUNTER_PROBE:
      // The search may enter only the tile of a foreign base that an armed ship has as its target.
      // All other bases block, the ship's own included, though the animated step lets it pass
      // those.
      if (!(armed && base == m_pTargetMiningBase && baseOwner != m_lOwner)) Block(*this);
      return;
    case ENCOUNTER_HIDDEN_MOVE:
      if (base->TileDistanceToPoint(m_EncounterPoint, TILE_METRIC_MAX) == 0) Block(*this);
      return;
    case ENCOUNTER_AFTER_ANIMATED_STEP:
    case ENCOUNTER_INSTANT_STEP:
      if (AtDestination(*this, base)) base->OnShipArrived(this);
      return;
    default:
      return;
  }
}

// ---- The answer to a start-war prompt ----

void AnswerStartWar(const StartWarAttack& attack, bool yes, bool voted) {
  classStarShip* ship = attack.ship;
  // Time may pass between question and answer, above all with a vote in between, so the ship is
  // tested again. Destroy marks a ship removed but leaves it in the ship list for a while, so a
  // lost ship can still be recognised here.
  if (ship == nullptr || ship->IsRemoved()) return;
  if (!yes) {
    ship->ClearOrders(true);
    return;
  }
  classCivilization* civ = ship->GetOwnerCiv();
  if (civ == nullptr) return;
  if (civ->Elections().m_Government != 0 && !voted) {
    // A government of the people must vote for its wars first; the vote
    // carries the attack and comes back here when it passes.
    GetUiPort().OpenSenateWarVoteOnAttack(ship, attack.targetShip, attack.planet, attack.tactic, attack.base);
    return;
  }
  const QVObject* target = attack.planet != nullptr       ? static_cast<const QVObject*>(attack.planet)
                           : attack.targetShip != nullptr ? static_cast<const QVObject*>(attack.targetShip)
                                                          : static_cast<const QVObject*>(attack.base);
  // The owner is read now, not when the question was asked. A target that has become unowned, such
  // as a planet with owner -1, leaves nobody to declare war on, so the attack is dropped too.
  if (target == nullptr || target->GetOwner() < 0) return;
  const ULONG victim = static_cast<ULONG>(target->GetOwner());
  // War may have broken out while the question or vote was open, so it is declared only if needed.
  // It comes before every attack below.
  if (civ->Relations().GetRelation(victim) != classCivilization::RELATION_WAR)
    civ->Relations().DeclareWar(victim);
  if (attack.base != nullptr) {
    ship->AttackMiningBase(attack.base);
    return;
  }
  if (attack.planet != nullptr && ship->IsStarbase() && ship->IsRuinStar()) {
    // A Ruin Star lays the world waste, as it does at war.
    attack.planet->DestroyByRuinStar(ship->GetOwner());
    return;
  }
  // The defence is tested at answer time, so a planet that lost its defenders meanwhile is invaded
  // instead of fought over. With no planet the target must be a ship: the base case has returned
  // and a null target was ruled out above.
  if (attack.planet == nullptr || attack.planet->IsDefended()) {
    if (attack.planet != nullptr)
      ship->EngagePlanet(attack.planet);
    else
      ship->EngageShip(attack.targetShip);
    return;
  }
  // A fleet's abilities are its members'.
  if (ship->HasAbilityFlags(SHIP_ABILITY_SPORE))
    ship->UseGermWarfare(attack.planet);
  else if (ship->HasAbilityFlags(SHIP_ABILITY_TROOPS))
    ship->InvadePlanet(attack.planet);
}
