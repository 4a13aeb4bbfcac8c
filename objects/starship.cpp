// classStarShip: construction and destruction, change of owner, the fleet
// lookup, the design-derived getters, refitting, the per-turn refresh and
// its hit-point repair. The saved record is in starship_save.cpp.
#include "objects/starship.h"

#include <cmath>
#include <string>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/text_helpers.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "platform/crt_rand.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The ability word a ship takes from a design: the design's own, with the
// armed bit whenever it has an attack at all.
DWORD AbilitiesOf(const classShipTypes& design) {
  DWORD abilities = design.GetStats().dwAbilities;
  if (design.GetAttack(-1) > 0.0f) abilities |= SHIP_ABILITY_ARMED;
  return abilities;
}

}  // namespace

// Linear walk of the galaxy's design list. Negative ids are turned away up front, so the -1 that
// Reset leaves in m_lDesignTypeId and m_lRefitDesignId finds no design.
classShipTypes* classStarShip::FindDesignByTypeId(LONG id) {
  if (g_pGalaxy == nullptr || id < 0) return nullptr;
  for (classShipTypes* d = g_pGalaxy->Ships().GetFirstShipType(); d != nullptr;
       d = static_cast<classShipTypes*>(d->GetNext()))
    if (d->GetIdentifier() == id) return d;
  return nullptr;
}

// ---- Construction and destruction ----

classStarShip::classStarShip() {
  ConstructCommon();
  std::string name;
  FormatString(name, "DestinationCursor %d", static_cast<int>(m_lIndex));
  m_pDestinationCursor->SetInternalName(name.c_str());
  // The ship's own rule: a class built on it has not been constructed yet.
  classStarShip::RecalcUpkeep();
}

classStarShip::classStarShip(classShipTypes* design) {
  // Has to come first: Reset, called inside, puts the design id, hit points and moves back to
  // their empty values and drops the starbase record, so it would wipe what is copied from the
  // design below.
  ConstructCommon();
  m_pDesign = design;
  if (design != nullptr) {
    m_lDesignTypeId = design->GetIdentifier();
    m_lBaseHitPoints = design->GetStats().lHitPoints;
    m_lHitPoints = m_lBaseHitPoints;
    m_lMovesLeft = design->GetStats().lSpeed;
    m_dwAbilities = design->GetStats().dwAbilities;
  }
  m_lExperience = 0;
  m_lPaysUpkeep = 0;
  // A starbase is born with a record of one module slot; its construction
  // gives it the real one.
  if (m_dwAbilities & SHIP_ABILITY_STARBASE) m_pStarbase = std::make_unique<classStarbase>(1);
  // Runs after the starbase record is made. IsStarbase needs both the ability and the record;
  // without the record it would log a warning and the new starbase would be charged its design's
  // maintenance instead of 0.
  classStarShip::RecalcUpkeep();
  SetActive(false);
  ClearOrders(false);
}

// The cursor is created before Reset because Reset passes the ship's index to it without a null
// test.
void classStarShip::ConstructCommon() {
  m_pDestinationCursor = std::make_unique<QVObject>();
  m_pDestinationCursor->SetKind(OBJECT_KIND_DESTINATION_CURSOR);
  Reset();
  m_pDamageIndicator = GetGraphicsPort().CreateDamageIndicator(this);
}

// Puts the ship's record back to its empty state, but not all of it: m_pDesign, m_dwAbilities,
// m_pOrbitedPlanet and m_lSavedDamage, among others, keep their values. Needs a live destination
// cursor.
void classStarShip::Reset() {
  m_lOnTradeRoute = 0;
  m_lMovedFlag = 0;
  m_lYearBuilt = 2226;
  m_lIndex = -1;
  m_lOwner = -1;
  m_lDesignTypeId = -1;
  m_lHitPoints = 0;
  m_lDamage = 0;
  m_lCargoCount = 0;
  m_lAiMissionTurns = 0;
  m_lAiCounter = 0;
  m_lMovesLeft = 0;
  m_lMovesPerTurn = 0;
  m_lSupplyRange = 1;
  m_lUpkeep = 0;
  DropTargets();
  m_lAiMission = -1;
  m_lAiRole = 0;
  m_pHomeColony = nullptr;
  m_lDestTileX = -1;
  m_lDestTileY = -1;
  m_lStarbaseKind = -1;
  m_lKind = OBJECT_KIND_SHIP;
  m_fTurnRate = 2.5f * 3.14159265f;
  m_fMoveSpeed = 800.0f;
  m_lRevealTileX = -1;
  m_lRevealTileY = -1;
  m_lTradeRouteIndex = -1;
  m_lFleetId = -1;
  m_MoveSteps.clear();
  m_pStarbase.reset();
  m_lAboutToAttack = 0;
  SetFacing(4);
  m_lRefitTurns = 0;
  m_lMiningTurns = 0;
  m_pMiningTarget = nullptr;
  m_lFreighterLosses = 0;
  m_lRefitDesignId = -1;
  m_lLastAttacker = -1;
  m_lSweepSector = NO_SECTOR_KEY;
  // m_lIndex was written directly above, past SetIndex, so the cursor has to be told here to keep
  // the same index as its ship.
  m_pDestinationCursor->SetIndex(m_lIndex);
}

void classStarShip::DropTargets() {
  m_pTargetShip = nullptr;
  m_pTargetPlanet = nullptr;
  m_pTargetExtra = nullptr;
  m_pTargetAnomaly = nullptr;
  m_pTargetAsteroidField = nullptr;
  m_pTargetMiningBase = nullptr;
  m_pTargetRallyPoint = nullptr;
}

classStarShip::~classStarShip() {
  // The indicator was created with a pointer to this ship, so its effects are cleared and it is
  // released first, while the ship's other members still exist.
  if (m_pDamageIndicator) m_pDamageIndicator->ClearEffects();
  m_pDamageIndicator.reset();
  m_MoveSteps.clear();
  if (m_pDestinationCursor) m_pDestinationCursor->SetActive(false);
  m_pDestinationCursor.reset();
  m_pStarbase.reset();
  m_BattleLog.clear();
}

// ---- QVObject slots: the cursor and the starbase record follow the ship ----

void classStarShip::SetOwner(LONG slot) {
  QVObject::SetOwner(slot);
  if (m_pDestinationCursor) m_pDestinationCursor->SetOwner(slot);
  if (m_pStarbase) m_pStarbase->SetOwner(slot);
}

// Unlike owner, index and sector mapper, a new position is not passed on to the cursor, which
// marks the destination and not the ship's place.
void classStarShip::SetPosition(const WorldPoint& position) { QVObject::SetPosition(position); }

void classStarShip::SetPositionXYZ(float x, float y, float z) { QVObject::SetPositionXYZ(x, y, z); }

void classStarShip::SetIndex(LONG index) {
  QVObject::SetIndex(index);
  if (m_pDestinationCursor) m_pDestinationCursor->SetIndex(index);
}

void classStarShip::SetSectorMapper(CSectorMapper* mapper) {
  QVObject::SetSectorMapper(mapper);
  if (m_pDestinationCursor) m_pDestinationCursor->SetSectorMapper(mapper);
}

// ---- Small tests and design getters ----

classCivilization* classStarShip::GetOwnerCiv() const {
  // The range test also catches the owner -1 of an unowned ship, which the cast to ULONG would
  // turn into a huge slot number.
  if (g_pGalaxy == nullptr || m_lOwner < 0 || m_lOwner >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(m_lOwner));
}

bool classStarShip::IsFleet() const { return (m_dwAbilities & SHIP_ABILITY_FLEET) != 0 && !IsRemoved(); }

// A fleet object carries a fleet id too but is not a member of itself, hence the test of the
// ability bit. Removed ships count neither as fleets nor as members.
bool classStarShip::IsInFleet() const {
  return !(m_dwAbilities & SHIP_ABILITY_FLEET) && m_lFleetId != -1 && !IsRemoved();
}

bool classStarShip::IsStarbase() const {
  if (!(m_dwAbilities & SHIP_ABILITY_STARBASE)) return false;
  // Every starbase rule reads the record, so a ship that has the ability but
  // no record counts as no starbase at all.
  if (m_pStarbase == nullptr) {
    DebugMessage("Warning: IsStarbase returned TRUE but pStarbase not set. Ship: %s", m_Name.c_str());
    return false;
  }
  return true;
}

LONG classStarShip::GetCost() { return m_pDesign != nullptr ? m_pDesign->GetStats().lCost : 0; }

std::string classStarShip::GetDesignName() { return m_pDesign != nullptr ? m_pDesign->GetName() : ""; }

std::string classStarShip::GetDesignDisplayName() {
  return m_pDesign != nullptr ? m_pDesign->GetDisplayName() : "";
}

std::string classStarShip::GetDesignDescription() {
  return m_pDesign != nullptr ? m_pDesign->GetDescription() : "";
}

LONG classStarShip::GetMaxCapacity() {
  return m_pDesign != nullptr ? m_pDesign->GetStats().lTransportCapacity : 0;
}

LONG classStarShip::GetDamage() { return m_lDamage; }

std::string classStarShip::GetModelName() {
  if (IsStarbase()) return m_pStarbase->GetModelName();
  return GetDesignModelName();
}

std::string classStarShip::GetDesignModelName() { return m_pDesign != nullptr ? m_pDesign->GetModel() : ""; }

// Stores the result in m_lUpkeep as well as returning it, so it must run again whenever the
// design, the route duty or the starbase record changes.
LONG classStarShip::RecalcUpkeep() {
  if (m_lOnTradeRoute != 0 || IsStarbase() || m_pDesign == nullptr)
    m_lUpkeep = 0;
  else
    m_lUpkeep = m_pDesign->GetMaintenance();
  return m_lUpkeep;
}

void classStarShip::SetTradeRouteDuty(bool on) {
  m_lOnTradeRoute = on ? 1 : 0;
  RecalcUpkeep();
}

// ---- Fleet ----

CFleet* classStarShip::GetFleet() {
  if (IsRemoved()) return nullptr;
  // The cast relies on the rule that an object with SHIP_ABILITY_FLEET is a CFleet; setting that
  // bit on a plain ship would break it.
  if (IsFleet()) return static_cast<CFleet*>(this);
  if (m_lFleetId == -1) return nullptr;
  if (g_pGalaxy != nullptr) {
    for (classStarShip* s = g_pGalaxy->Objects().GetFirstShip(); s != nullptr;
         s = static_cast<classStarShip*>(s->GetNext()))
      if (s->IsFleet() && s->GetFleetID() == m_lFleetId) return static_cast<CFleet*>(s);
  }
  DebugError("Ship (%s) is in a fleet, but fleet with ID=%d not found.", m_Name.c_str(),
             static_cast<int>(m_lFleetId));
  // With the stale id gone the ship counts as a single ship from here on, and the next call
  // returns early instead of walking the list and logging again.
  m_lFleetId = -1;
  return nullptr;
}

// ---- Change of owner ----

void classStarShip::SetToNewOwner(LONG slot, bool displace) {
  if (m_lOnTradeRoute != 0) {
    // A route freighter belongs to its route; the route changes hands, never
    // the freighter alone.
    _AssertMsg(__FILE__, __LINE__);
    return;
  }
  // Kept before SetOwner overwrites m_lOwner: the sensor and list updates for the losing side and
  // the story entry below still need the former owner.
  const LONG oldOwner = m_lOwner;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  if (oldOwner == local) AssignRole();
  SetOwner(slot);
  if (m_pOrbitedPlanet != nullptr) m_pOrbitedPlanet->RemoveOrbitingShip(this);
  if (CanTrade()) m_lLastAttacker = -1;

  if (slot == local) {
    UpdateSensorReveal(0);
    UIUpdateShipInList(this, 0);
  }
  if (oldOwner == local) {
    UpdateSensorReveal(1);
    m_lReRoute = 0;
    UIUpdateShipInList(this, 0);
  }
  if (g_pGalaxy != nullptr) g_pGalaxy->Orders().ReassignHomeColony(this);

  if (m_lOnTradeRoute == 0) {
    ClearOrders(false);
    if (displace) DisplaceFromTile();
    ClearAutoModes();
    m_lSweepSector = NO_SECTOR_KEY;
  } else if (slot == local) {
    m_lReRoute = 1;
  }

  // The AI worker may hand ships over while the main thread draws the map;
  // the map learns of it under the game-state lock both hold.
  {
    // The guard lives only to the end of this block, so the story entry below is written after it
    // has been released.
    GameStateGuard guard;
    DebugMessage("SetToNewOwner: Update graphic message");
    UIUpdateObjectOnMap(MAP_MSG_REBUILD, this);
    DebugMessage("SetToNewOwner: Update graphic message sent");
  }
  if (CStoryGenerator* story = GalaxyStoryGenerator())
    story->RecordShipChangedOwners(*g_pGalaxy, this, oldOwner);
}

void classStarShip::DisplaceFromTile() {
  CSectorMapper* mapper = m_pSectorMapper;
  if (mapper == nullptr) return;
  const std::vector<classStarShip*>* here = mapper->GetTileShips(GetTileX(), GetTileY());
  if (here == nullptr) return;
  // Works on a copy because moving a ship can change the mapper's list for this tile while it is
  // being walked.
  std::vector<classStarShip*> others;
  for (classStarShip* ship : *here)
    if (ship != this && !ship->IsRemoved()) others.push_back(ship);
  if (others.empty()) return;

  // The recursion goes one level deep, as starbases are skipped and other ships take the path
  // below. With a starbase and two ships on the tile, the first ship moves because it sees two
  // others, and the second because it still sees the starbase.
  if (IsStarbase()) {
    // A starbase keeps its place; the other ships make room for it.
    for (classStarShip* ship : others)
      if (!ship->IsStarbase()) ship->DisplaceFromTile();
    return;
  }
  ClearOrders(false);
  const LONG direction = mapper->FindFreeDirection(this);
  // With no free neighbouring tile the ship stays where it is, though its orders have already been
  // cleared.
  if (direction < 0 || direction >= DIRECTION_COUNT) return;
  WorldPoint to = m_Position;
  to.x += g_DirectionSteps[direction].x * static_cast<float>(TILE_WORLD_SIZE);
  to.y += g_DirectionSteps[direction].y * static_cast<float>(TILE_WORLD_SIZE);
  SetPosition(to);
  // An own planet on the new tile takes the ship into its orbit.
  if (g_pGalaxy != nullptr) {
    for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
      classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
      if (planet != nullptr && planet->GetOwner() == m_lOwner && planet->GetTileX() == GetTileX() &&
          planet->GetTileY() == GetTileY()) {
        EnterOrbit(planet);
        return;
      }
    }
  }
  RegisterWithSectorMapper();
}

// ---- Refit ----

void classStarShip::BeginRefit(LONG designId, LONG turns) {
  StopMiningBaseWork();
  if (FindDesignByTypeId(designId) == nullptr) return;
  // The player's refit holds the damage aside and gives it back if called
  // off.
  m_lSavedDamage = m_lDamage;
  // Under refit the maximum is 1 and hit points are that maximum less the damage, so 30 points
  // left standing here would give 1 - 30 = -29.
  m_lDamage = 0;
  StartRefit(designId, turns);
}

void classStarShip::BeginRefitToDesign(classShipTypes* design) {
  if (design == nullptr || design->IsObsolete() || IsFleet()) return;
  StartRefit(design->GetIdentifier(), CalcRefitTurns(design));
}

// Pins the ship for the length of the refit: no moves, no path and 1 hit point, the same value
// CalcMaxHitPointsWith returns while m_lRefitTurns is above 0. A fleet loses its path as well, and
// its totals are summed again, because one of its members can no longer move.
void classStarShip::StartRefit(LONG designId, LONG turns) {
  m_lRefitTurns = turns;
  m_lRefitDesignId = designId;
  m_lMovesPerTurn = 0;
  m_lMovesLeft = 0;
  m_lHitPoints = 1;
  ClearMoveSteps();
  if (IsInFleet()) {
    if (CFleet* fleet = GetFleet()) {
      fleet->ClearMoveSteps();
      fleet->RecalcStats();
    }
  }
  NotifyChanged();
  if (IsSelected()) UIRefreshShipPanels(this);
}

void classStarShip::AdvanceRefit() {
  // StartTurn calls this for ships that are not refitting too. For an order of 3 turns the counter
  // goes 3, 2, 1, 0 over three refreshes, and the third completes the refit.
  if (m_lRefitTurns <= 0) return;
  --m_lRefitTurns;
  m_lHitPoints = 1;
  if (m_lRefitTurns == 0) {
    CompleteRefit();
    return;
  }
  CFleet* fleet = IsInFleet() ? GetFleet() : nullptr;
  if (fleet != nullptr)
    fleet->NotifyChanged();
  else
    NotifyChanged();
}

void classStarShip::CompleteRefit() {
  classShipTypes* design = FindDesignByTypeId(m_lRefitDesignId);
  // A design that has vanished or been hidden since the order was given ends the refit as if it
  // had been called off, with the saved damage put back.
  if (design == nullptr || design->IsHidden()) {
    CancelRefit();
    return;
  }
  SetStyleFromOwner();
  // AdvanceRefit has already counted m_lRefitTurns down to 0. That matters here: RebuildOnDesign
  // calls StartTurn, which calls AdvanceRefit again, and only the zero keeps it from completing
  // the refit a second time. It also lets the hit points be computed by the normal rule instead of
  // the refit's 1.
  RebuildOnDesign(design);
  m_lRefitTurns = 0;
  m_lRefitDesignId = -1;
  m_lMovesPerTurn = CalcTotalMoves();
  m_lHitPoints = CalcMaxHitPoints();
  m_lDamage = 0;
  m_lSavedDamage = 0;
  if (IsInFleet()) {
    if (CFleet* fleet = GetFleet()) {
      fleet->PostMapMessage(MAP_MSG_REBUILD);
      fleet->RecalcStats();
    }
  }
  // The new design may lack the ability an automatic mode depends on; the mode is then switched
  // off, so the ship does not go on looking for work it cannot do.
  if (m_lAutoSurvey != 0 && !(m_dwAbilities & SHIP_ABILITY_SURVEY)) m_lAutoSurvey = 0;
  if (m_lAutoImprove != 0 && !(m_dwAbilities & SHIP_ABILITY_SPACE_TRUCK)) m_lAutoImprove = 0;
  if (IsSelected()) UIRefreshShipPanels(this);
}

void classStarShip::CancelRefit() {
  // Cleared before the moves are computed, so that the ship no longer counts as refitting.
  // m_lMovesLeft is not restored here; it stays 0 until the next StartTurn.
  m_lRefitTurns = 0;
  m_lRefitDesignId = -1;
  m_lMovesPerTurn = CalcTotalMoves();
  m_lDamage = m_lSavedDamage;
  m_lSavedDamage = 0;
  NotifyChanged();
  if (g_pGalaxy != nullptr && g_pGalaxy->Units().m_pSelectedShip == this) UIUpdateShipInList(this, 0);
}

void classStarShip::SetStyleFromOwner() {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return;
  m_lStyleSet = civ->Banner().m_ModuleStyle;
  m_pStyle = civ->Ships().GetShipStyle();
}

void classStarShip::RebuildOnDesign(classShipTypes* design) {
  classShipTypes* old = m_pDesign;
  if (old == nullptr || design == nullptr) return;
  std::string name = m_Name;
  const std::string oldName = old->GetDisplayName();
  // Only a name that contains the old design's display name is changed: with designs "Scout" and
  // "Ranger", "Scout 3" becomes "Ranger 3", while a name the player made up stays as it is.
  if (!oldName.empty() && ReplaceFirst(name, oldName, design->GetDisplayName()) != 0) SetName(name.c_str());

  m_pDesign = design;
  m_lDesignTypeId = design->GetIdentifier();
  m_lBaseHitPoints = design->GetStats().lHitPoints;
  m_dwAbilities = AbilitiesOf(*design);
  constexpr DWORD kCarriers = SHIP_ABILITY_COLONIZE | SHIP_ABILITY_TROOPS | SHIP_ABILITY_SPORE;
  // Any one of the three abilities makes a carrier. A ship that becomes one gets a cargo of 1, one
  // that stops being one hands its cargo back, and a change from carrier to carrier leaves a
  // loaded cargo alone.
  if (m_lCargoCount == 0 && (m_dwAbilities & kCarriers) != 0)
    m_lCargoCount = 1;
  else if (m_lCargoCount != 0 && (m_dwAbilities & kCarriers) == 0)
    ReturnCargoToColony();
  m_lDamage = 0;
  // Needs the new m_lBaseHitPoints set above. Without other bonuses, a base of 40 at level 2 gives
  // 40 * 22 * 5 / 100 = 44.
  m_lHitPoints = CalcMaxHitPoints();
  StartTurn();
  PostMapMessage(MAP_MSG_REBUILD);
  UIUpdateShipInList(this, 0);
}

// ---- The turn ----

void classStarShip::StartTurn() {
  if (IsRemoved()) return;
  // Comes before the refresh so that a refit ending this turn is already in the moves, upkeep and
  // ranges computed below.
  AdvanceRefit();
  AdvanceMiningWork();

  // Called for its side effects: it trims m_lHitPoints to the present maximum, and when they are
  // below 1 it sets the damage to the full maximum.
  CalcMaxHitPoints();
  m_lMovesLeft = CalcTotalMoves();
  RecalcUpkeep();
  CalcRange();
  CalcSensorRange();
  if (m_lMovedFlag == 0) SnapToTileCenter();

  RepairHitPoints();

  m_lBattleFlag = 0;
  for (LONG& count : m_TargetedBy) count = 0;
  m_dwFlags &= ~(OBJECT_FLAG_CYCLED | 0x8u);
  m_lFoughtThisTurn = 0;

  WakeStandingOrders();

  if (m_lOnTradeRoute != 0 && !IsActive()) {
    // A route freighter knocked off the map comes back every third turn.
    ++m_lDestroyCause;
    if (m_lDestroyCause % 3 == 0) SetActive(true);
  }
  m_lPathAttempts = 0;
}

void classStarShip::RepairHitPoints() {
  const LONG max = CalcMaxHitPoints();
  // Recomputes the hit points from the present damage at each call, so every repair step below
  // sees what the earlier ones did and is skipped once the ship is whole.
  auto damaged = [&] { return UpdateHitPoints() < max; };
  // The fraction is cut off the remaining damage, which favours the ship: 10 less 1.41 leaves
  // 8.59, stored as 8. The result may drop below 0 until the clamp at the end.
  auto lower = [&](double amount) { m_lDamage = TruncToLong(static_cast<double>(m_lDamage) - amount); };
  classCivilization* civ = GetOwnerCiv();

  // One chance in ten for 1 point. The damage test stands first, so an undamaged ship draws no
  // random number; reordering the tests would shift the sequence for every later roll.
  if (damaged() && crt_rand() % 10 == 9) lower(1.0);

  if (damaged() && civ != nullptr && civ->Ethics().m_Alignment >= 75) {
    // A repair ship of the same owner in this sector speeds the work.
    LONG bonus = 0;
    if (m_pSectorMapper != nullptr) {
      auto range = m_pSectorMapper->GetSpatialMap(CSectorMapper::MAP_SHIPS).equal_range(m_lSectorKey);
      for (auto it = range.first; it != range.second; ++it) {
        auto* ship = static_cast<classStarShip*>(it->second);
        if (ship != this && !ship->IsRemoved() && ship->GetOwner() == m_lOwner &&
            (ship->m_dwAbilities & SHIP_ABILITY_REPAIR) != 0) {
          // One percent of the maximum, at least 1: a maximum of 250 gives 2, one of 80 gives 1.
          // The search stops at the first repair ship, so further ones add nothing.
          bonus = max / 100 > 0 ? max / 100 : 1;
          break;
        }
      }
    }
    lower(static_cast<double>(bonus));
  }

  if (damaged()) lower(static_cast<double>(GetStarbaseRepairAssist()));

  const LONG ability = civ != nullptr ? civ->Abilities().GetAbility(13) : 0;
  // The test for ability + 1 above 0 guards the square root here and the modulo below against a
  // negative ability. Without an empire the ability is 0 and the root 1.
  const double root = ability + 1 > 0 ? std::sqrt(static_cast<double>(ability) + 1.0) : 0.0;
  if (damaged() && ability + 1 > 0) {
    // The roll runs from 0 to the ability, so the higher tiers open only from abilities of 11, 31
    // and 51. At ability 99 the root is 10: rolls of 51 to 99 repair 10, 31 to 50 repair 5, 11 to
    // 30 repair 1, and 0 to 10 repair 1 in one case out of five.
    const LONG r = static_cast<LONG>(crt_rand() % (ability + 1));
    if (r >= 51)
      lower(root);
    else if (r >= 31)
      lower(root / 2.0);
    else if (r >= 11)
      lower(1.0);
    else if (crt_rand() % 5 == 2)
      lower(1.0);
  }

  // Orbit repairs without a roll: ability 24 gives a root of 5 and so 6 points. The planet's owner
  // is not asked.
  if (damaged() && m_pOrbitedPlanet != nullptr) lower(root + 1.0);

  if (m_lDamage < 0) m_lDamage = 0;
  if (UpdateHitPoints() > max) m_lHitPoints = max;
  if (m_pDamageIndicator) m_pDamageIndicator->Refresh();
}

// Slot -1 refreshes the ships of all owners. The strongest-ship records are taken in a second
// walk, after the refreshes are done, and that walk covers every owner's ships whatever the slot;
// fleets are left out and their members counted singly.
void classStarShip::StartTurnForCivShips(LONG slot) {
  if (g_pGalaxy == nullptr) return;
  for (classStarShip* s = g_pGalaxy->Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    if (slot == -1 || s->GetOwner() == slot) s->StartTurn();
  for (classStarShip* s = g_pGalaxy->Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    if (!s->IsFleet()) s->RecordStrongestShip();
}

void classStarShip::StartTurnForAIShips() {
  if (g_pGalaxy == nullptr) return;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  for (classStarShip* s = g_pGalaxy->Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    if (s->GetOwner() != local && s->UpdateHitPoints() >= 0) s->StartTurn();
  for (classStarShip* s = g_pGalaxy->Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    if (!s->IsFleet()) s->RecordStrongestShip();
}
