// classStarShip: orbit, colonising and the space trucks' mining-base work.
#include <string>

#include "core/safe_format.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The shares of a planet's people a ship takes aboard when it leaves orbit.
constexpr float kTroopShare = 0.5f;
constexpr float kColonistShare = 0.2f;

using shiptext::IsLocal;

WorldPoint StepToward(const WorldPoint& from, LONG dc, LONG dr) {
  WorldPoint to = from;
  to.x += static_cast<float>(dc * TILE_WORLD_SIZE);
  to.y += static_cast<float>(dr * TILE_WORLD_SIZE);
  return to;
}

// The local player hears that the owner cannot pay for mining work.
void TellCannotAfford(const classStarShip& ship, const char* key, const std::string& where, LONG cost,
                      LONG treasury) {
  std::string text;
  // The casts make both arguments match %ld even where LONG is not the type long.
  FormatTableText(text, shiptext::Text("Dialog", key), "%s %ld %ld", where.c_str(), static_cast<long>(cost),
                  static_cast<long>(treasury));
  shiptext::ShowText(ship, shiptext::RobotPicture(ship).c_str(), text, -1.0f, -1.0f);
}

}  // namespace

// Two gates in order: the ship must have the ability, then its civilization judges the planet. The
// tell flag goes to both, but a ship without an owner civilization gets a silent false.
bool classStarShip::CanColonize(classPlanet* planet, bool tell) {
  if (!HasAbilityFlags(SHIP_ABILITY_COLONIZE)) {
    if (tell)
      shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "Dialog", "NoColonyModules", -1.0f, -1.0f);
    return false;
  }
  classCivilization* civ = GetOwnerCiv();
  return civ != nullptr && civ->Planets().CanColonize(planet, tell);
}

// A planet means enter its orbit, null means leave the present one; leaving with no orbit to leave
// returns false.
bool classStarShip::ChangeOrbit(classPlanet* planet, LONG direction) {
  // Remembered before the orbit changes, because m_pOrbitedPlanet may be null afterwards while the
  // planet's defended state still has to be updated.
  classPlanet* affected = planet != nullptr ? planet : m_pOrbitedPlanet;
  if (affected == nullptr) return false;
  if (planet != nullptr)
    planet->AddOrbitingShip(this, -1);
  else
    m_pOrbitedPlanet->RemoveOrbitingShip(this, direction);
  affected->UpdateDefended();
  if (IsLocal(m_lOwner)) UIUpdateShipInList(this, 0);
  // Success is read from the orbit pointer after the change, so a ship that was refused entry or
  // could not get out yields false.
  return planet != nullptr ? m_pOrbitedPlanet == planet : m_pOrbitedPlanet == nullptr;
}

// Returns true when the ship is out of orbit, including when it was in none. A ship that finds no
// exit, or must load people and gets none, keeps its planet and slot and returns false.
bool classStarShip::LeaveOrbit(LONG direction) {
  classPlanet* planet = m_pOrbitedPlanet;
  if (planet == nullptr) return true;
  if (m_pHomeColony == nullptr) m_pHomeColony = planet->GetColony();
  if (IsRemoved()) {
    // Destroyed or merged: only what it carries goes back.
    if (HasAbilityFlags(SHIP_ABILITY_TROOPS) ||
        (HasAbilityFlags(SHIP_ABILITY_COLONIZE) && m_lCargoCount > 0)) {
      planet->AddPopulation(m_lCargoCount);
      // Emptied once the people are back on the planet, so they are not counted in both places.
      m_lCargoCount = 0;
    }
    m_lOrbitSlot = -1;
    m_pOrbitedPlanet = nullptr;
    return true;
  }

  // Replaces values such as -1 before the direction is used as an index into g_DirectionSteps.
  if (direction < 0 || direction >= DIRECTION_COUNT) direction = planet->GetDefaultLaunchDirection();
  LONG dc = static_cast<LONG>(g_DirectionSteps[direction].x);
  LONG dr = static_cast<LONG>(g_DirectionSteps[direction].y);
  // The wanted side counts as free only if the search returns that same direction. Otherwise
  // FindEmptyTile decides, and position and facing below use dc and dr as they stand after it.
  bool exit = FindFreeDirection(direction) == direction;
  if (!exit) exit = FindEmptyTile(dc, dr, 1);

  bool leaves = exit;
  // Loading waits until an exit is known, so a blocked ship takes nobody from the planet. A local
  // ship with people already aboard keeps that load.
  if (leaves && (HasAbilityFlags(SHIP_ABILITY_TROOPS) || HasAbilityFlags(SHIP_ABILITY_COLONIZE)) &&
      (!IsLocal(m_lOwner) || m_lCargoCount == 0)) {
    // Troops take precedence: a ship with both abilities asks for 0.5 of the people, not 0.2.
    const float share = HasAbilityFlags(SHIP_ABILITY_TROOPS) ? kTroopShare : kColonistShare;
    m_lCargoCount = planet->SubtractPopulationShare(share, GetMaxCapacity());
    leaves = m_lCargoCount > 0;
  }

  if (leaves) {
    // Onto the free tile itself: a point between the planet and a farther
    // free tile could stand on a taken one.
    SetPosition(StepToward(planet->GetPosition(), dc, dr));
    SetFacing(DirectionBetweenTiles(planet->GetTileX(), planet->GetTileY(), planet->GetTileX() + dc,
                                    planet->GetTileY() + dr));
    SetActive(true);
    RegisterWithSectorMapper();
    if (IsLocal(m_lOwner)) {
      SetRevealTile(-1, -1);
      UpdateSensorReveal(0);
    }
    m_lOrbitSlot = -1;
    m_pOrbitedPlanet = nullptr;
  }
  // IsAwaitingOrders needs a move left and no sentry, guard or mining job, so a ship with such an
  // order is not queued.
  if (IsActive() && g_pGalaxy != nullptr && g_pGalaxy->Turn().IsCivsTurn(m_lOwner) && IsAwaitingOrders())
    g_pGalaxy->Units().QueueShipToMove(this);
  UpdateSensorReveal(0);
  PostMapMessage(MAP_MSG_REBUILD);
  return leaves;
}

// The returned true means the order was passed on, not that work began: AssignMiningWork can still
// turn it down, for example over a missing technology.
bool classStarShip::BuildMiningBase(CAsteroidField* field, LONG type) {
  if (field == nullptr || !IsSpaceTruck() || g_pGalaxy == nullptr) return false;
  if (g_pGalaxy->Objects().HasShipAtAsteroidField(field->GetIndex())) return false;
  if (field->FindNearestOwnedPlanet(m_lOwner) == nullptr) return false;
  // Set before AssignMiningWork, which reads the type from the field when it reports a missing
  // technology.
  field->SetMiningBaseType(type);
  if (IsFleet()) {
    auto* fleet = static_cast<CFleet*>(this);
    const bool hadNoMoves = m_lMovesLeft <= 0;
    classStarShip* truck = fleet->RemoveFirstWithAbility(SHIP_ABILITY_SPACE_TRUCK);
    if (truck == nullptr) return false;
    // Splitting a fleet that has used up its moves must not give the truck or the remaining fleet
    // new ones.
    if (hadNoMoves) {
      truck->m_lMovesLeft = 0;
      m_lMovesLeft = 0;
    }
    truck->AssignMiningWork(field);
    truck->ClearOrders(true);
    // The truck inherits the fleet's automatic mode, so it can look for another field by itself
    // later.
    truck->m_lAutoImprove = m_lAutoImprove;
    // Counted after the truck has left: a fleet of two is down to one and disbands, a fleet of
    // three stays.
    if (fleet->GetMemberCount() < 2) fleet->Disband();
  } else {
    AssignMiningWork(field);
    ClearOrders(true);
  }
  if (IsSelected()) UISelectShip(this, false, true);
  return true;
}

// Passing the base's own type leaves the field's type as it was; AssignMiningWork then finds the
// existing base and takes the upgrade path.
bool classStarShip::UpgradeMiningBaseAt(CAsteroidFieldMiningBase* base) {
  return base != nullptr && BuildMiningBase(base->GetAsteroidField(), base->GetType());
}

// Null cancels the current job. A truck that already has a target ignores a new field, so the old
// job must be stopped first.
void classStarShip::AssignMiningWork(CAsteroidField* field) {
  if (field == nullptr) {
    StopMiningBaseWork();
    return;
  }
  if (!IsSpaceTruck() || m_pMiningTarget != nullptr || g_pGalaxy == nullptr) return;
  if (CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(field->GetMiningBaseID())) {
    if (base->GetOwner() != m_lOwner) return;
    // The countdown starts from what the base reports as left, and AdvanceMiningWork reports
    // progress back to it.
    m_lMiningTurns = base->GetUpgradeTurnsLeft();
  } else {
    classCivilization* civ = GetOwnerCiv();
    const LONG tech = field->GetBuildTech();
    // The technology must be both known and allowed; a ship without a civilization counts as
    // lacking it.
    if (field->BuildNeedsTech() &&
        (civ == nullptr || !civ->Research().HasTech(tech) || !civ->Research().IsTechAllowed(tech))) {
      TellMiningTechMissing(m_lOwner, field->GetName(),
                            g_pGalaxy->Registries().GetBaseMiningBaseModule(field->GetMiningBaseType()));
      StopMiningBaseWork();
      return;
    }
    m_lMiningTurns = field->GetBuildTurnsLeft();
  }
  if (IsInFleet())
    if (CFleet* fleet = GetFleet()) fleet->ReleaseMember(this);
  // Must precede CompleteMiningWork, which reads this pointer and builds nothing when it is null.
  m_pMiningTarget = field;
  if (m_lMiningTurns <= 0)
    CompleteMiningWork();
  else if (IsActive())
    UIRefreshShipPanels(this);
  // Taking the job uses up the turn's moves, even when the work was completed at once.
  m_lMovesLeft = 0;
  UIRefreshShipPanels(this);
}

void classStarShip::AdvanceMiningWork() {
  CAsteroidField* field = m_pMiningTarget;
  if (field == nullptr || g_pGalaxy == nullptr) return;
  if (CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(field->GetMiningBaseID()))
    base->AddUpgradeProgress();
  else
    field->AddBuildProgress();
  // With 3 turns left, the count goes 2, 1, 0 and the third call completes the work.
  if (--m_lMiningTurns <= 0) CompleteMiningWork();
  if (IsActive()) NotifyChanged();
}

// Ownership and funds are checked here, at the end of the work, because both can change while the
// truck is busy.
void classStarShip::CompleteMiningWork() {
  CAsteroidField* field = m_pMiningTarget;
  if (field == nullptr || g_pGalaxy == nullptr) {
    PostMapMessage(MAP_MSG_REBUILD);
    return;
  }
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) {
    StopMiningBaseWork();
    return;
  }
  // With a base the work upgrades it, else it builds one.
  CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(field->GetMiningBaseID());
  // A base that changed hands while the truck worked is not upgraded.
  if (base != nullptr && base->GetOwner() != m_lOwner) {
    StopMiningBaseWork();
    return;
  }
  const LONG cost = base != nullptr ? base->GetUpgradeCost() : field->GetBuildCost();
  // Exactly enough is enough: a cost of 500 with 500 in the treasury passes and leaves 0.
  if (civ->Treasury().GetTreasury() < cost) {
    TellCannotAfford(
        *this,
        base != nullptr ? "CannotAffordAsteroidFieldMiningBaseModule" : "CannotAffordAsteroidFieldMiningBase",
        base != nullptr ? base->GetName() : field->GetName(), cost, civ->Treasury().GetTreasury());
    StopMiningBaseWork();
    return;
  }
  // Charged only after the checks above, so a job that ends early costs nothing.
  civ->Treasury().AddTreasury(-cost);
  if (IsLocal(m_lOwner)) UIRequestTreasuryUpdate();
  if (base != nullptr)
    base->CompleteUpgrade();
  else
    field->BuildMiningBase(m_lOwner);
  // The job ends before the panels and selection are refreshed, so they are redrawn from the
  // ship's state after the work.
  StopMiningBaseWork();
  UIRefreshShipPanels(this);
  if (IsSelected()) UISelectShip(this, false, true);
}
