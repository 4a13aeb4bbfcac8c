// classStarShip: the state rules that stand on their own: derived values
// (maximum hit points, sensor and supply range, refit time, role, combat
// values), the hidden test, orders and automatic modes, the rally-point and
// asteroid-field encounters, orbit entry, colonising and cargo, germ
// warfare, the mining-base attack and the AI's choice of a starbase module.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/planet_improvement.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_small_objects.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "ports/battle_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The cap is applied as the last step of CalcSensorRange, so no mix of wonder, event and starbase
// modules can go past it.
constexpr LONG kMaxSensorRange = 15;
// Every supply-range rule adds the galaxy's base range to a ship's own; no
// rule of the game sets it above 0.
constexpr LONG kBaseSupplyRange = 0;
// Event-state entry that the HyperSensors event sets to 1.
constexpr LONG kEventHyperSensors = 8;
// Rovere Zavozuz law of the anti-aggression treaty.
constexpr LONG kLawAntiAggression = 32;
// These three numbers are indices into the owning empire's abilities and are passed to GetAbility
// as they stand.
constexpr LONG kAbilityHitPoints = 12;
constexpr LONG kAbilitySensors = 14;
constexpr LONG kAbilityRange = 22;
// Module numbers the AI looks at when it picks a starbase module.
constexpr LONG kModuleNumbersSearched = 100;

// The sign is tested before the cast because an unowned slot of -1 would otherwise turn into a
// huge unsigned number and be compared as if it were a player.
bool IsLocalOwner(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// The local player's ship explores every tile its sensors reach; the
// anomalies' random-tile outcome lands the player only in explored space.
void MarkSensorCircleExplored(LONG col, LONG row, LONG range) {
  // A negative range marks nothing, while range 0 still marks the ship's own tile. The loops walk
  // the square around the centre and keep offsets with dx² + dy² no greater than range², so range
  // 2 marks 13 tiles of the 25.
  if (g_pGalaxy == nullptr || range < 0) return;
  for (LONG dy = -range; dy <= range; ++dy)
    for (LONG dx = -range; dx <= range; ++dx)
      if (dx * dx + dy * dy <= range * range) g_pGalaxy->SmallObjects().MarkExplored(col + dx, row + dy);
}

// The first completed improvement of that name, in row order, on the first
// 12 rows and 6 columns of the planet's surface.
IPlanetImprovement* FindCompletedImprovement(classPlanet* planet, const char* name) {
  // A missing planet is treated like a planet without a surface: there is no improvement to find.
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  if (surface == nullptr) return nullptr;
  // The planet's own surface keeps its improvements by name between calls;
  // only whether they are completed is asked each time.
  if (CPlanetSurface* own = planet->GetSurfaceObject(); own != nullptr && surface == own) {
    // The row and column limits repeat those of the scan below, so both ways of searching cover
    // the same part of the surface.
    for (const CPlanetSurface::NamedImprovement& found : own->FindStandingNamed(name))
      if (found.tile.row < 12 && found.tile.column < 6 && found.improvement->IsCompleted())
        return found.improvement;
    // The kept list is the full answer for the planet's own surface, so there is no fall back to
    // the slower scan.
    return nullptr;
  }
  // Any other kind of surface is read tile by tile. The string is declared outside the loops so
  // that its buffer can be reused from tile to tile.
  std::string internal;
  for (LONG row = 0; row < 12; ++row)
    for (LONG column = 0; column < 6; ++column) {
      // Completion is asked before the name, so the name is fetched and compared just for
      // improvements that could be the answer.
      IPlanetImprovement* improvement = surface->GetImprovementAt(PlanetTile{row, column});
      if (improvement != nullptr && improvement->IsCompleted() && improvement->GetInternalName(internal) &&
          internal == name)
        return improvement;
    }
  return nullptr;
}

// The square root of a real that a broken value could make negative.
double SafeRoot(double value) { return value > 0.0 ? std::sqrt(value) : 0.0; }

}  // namespace

// ---- Derived values ----

LONG classStarShip::GetSensorRange() {
  // The range is worked out again on every call, so a change of design, ability, wonder or event
  // counts at once without anyone having to announce it.
  CalcSensorRange();
  return QVObject::GetSensorRange();
}

// The order of the steps decides the result: design plus ability, then the wonder's factor, then
// the event, then starbase modules, then the cap. With design 3, ability 1 and a wonder factor of
// 0.5, 4 becomes 6; the event makes that 18, and the cap leaves 15. A ship without a design starts
// from 1.
LONG classStarShip::CalcSensorRange() {
  classCivilization* civ = GetOwnerCiv();
  LONG range = m_pDesign != nullptr ? m_pDesign->GetStats().lSensorRange : 1;
  if (civ != nullptr) range += civ->Abilities().GetAbility(kAbilitySensors);
  if (IPlanetImprovement* eyes =
          civ != nullptr ? civ->Improvements().GetOwnedWonder("EyesOfTheUniverse") : nullptr)
    range = TruncToLong(static_cast<double>(range) * (eyes->GetFloat("F_AbilityFactor") + 1.0));
  // Tripling comes before the starbase's modules are added, so their sensor value is not
  // multiplied.
  if (g_pGalaxy != nullptr && g_pGalaxy->Events().m_EventState[kEventHyperSensors] == 1) range *= 3;
  if (IsStarbase()) range += m_pStarbase->GetAbilityValue(SB_SENSORS);
  if (range > kMaxSensorRange) range = kMaxSensorRange;
  SetSensorRangeValue(range);
  return range;
}

LONG classStarShip::GetUpkeep() { return m_lUpkeep; }

LONG classStarShip::GetLogisticsCost() { return m_pDesign != nullptr ? m_pDesign->GetLogistics() : 0; }

// A ship whose owner has no civilization gets no bonus, so the caller needs no test of its own.
LONG classStarShip::GetOwnerHitPointBonus() const {
  classCivilization* civ = GetOwnerCiv();
  return civ != nullptr ? civ->Abilities().GetAbility(kAbilityHitPoints) : 0;
}

// The factor is 0.0, meaning no bonus, unless the ship orbits a planet of its own owner on which
// the improvement is completed. Leaving orbit or losing the planet therefore ends the bonus at the
// next calculation.
double classStarShip::GetOrbitHitPointFactor() const {
  if (m_pOrbitedPlanet == nullptr || m_pOrbitedPlanet->GetOwner() != m_lOwner) return 0.0;
  IPlanetImprovement* omega = FindCompletedImprovement(m_pOrbitedPlanet, "OmegaDefenseSystem");
  return omega != nullptr ? omega->GetFloat("F_AbilityFactor") : 0.0;
}

// This gathers the two bonuses and leaves the arithmetic to CalcMaxHitPointsWith. The refit test
// comes first, which also spares the search of the orbited planet's surface.
LONG classStarShip::CalcMaxHitPoints() {
  // A ship under refit has one hit point whatever its empire and orbit.
  if (m_lRefitTurns > 0) return CalcMaxHitPointsWith(0, 0.0);
  return CalcMaxHitPointsWith(GetOwnerHitPointBonus(), GetOrbitHitPointFactor());
}

// Damage is the lasting value and hit points are derived from it, so a value written straight to
// m_lHitPoints is lost at the next call. With a maximum of 20 and damage of 5 the result is 15; if
// the maximum falls to 4, it is -1. The result is not clamped, and the step tests take zero or
// less as a dead ship.
LONG classStarShip::UpdateHitPoints() {
  m_lHitPoints = CalcMaxHitPoints() - m_lDamage;
  return m_lHitPoints;
}

void classStarShip::SetFleetID(LONG id) { m_lFleetId = id; }

// The ability counts in whole fifths, the rest being dropped: a design range of 4 with an ability
// of 12 gives 4 + 2 = 6. A negative sum is raised to 0 before the base range is added.
LONG classStarShip::CalcRange() {
  LONG range = m_pDesign != nullptr ? m_pDesign->GetRange() : 0;
  if (classCivilization* civ = GetOwnerCiv()) range += civ->Abilities().GetAbility(kAbilityRange) / 5;
  m_lSupplyRange = kBaseSupplyRange + (range > 0 ? range : 0);
  return m_lSupplyRange;
}

LONG classStarShip::GetRange() {
  CalcRange();
  return m_lSupplyRange;
}

// The new design matters just for the test against the current one, which costs no turns;
// otherwise distance sets the time. The distance is turned into a percentage of the map's width in
// tiles and raised to the power 0.4: 100 gives 6 turns, 25 gives 3, and 0 is raised to the minimum
// of 1.
LONG classStarShip::CalcRefitTurns(classShipTypes* design) {
  if (design == m_pDesign) return 0;
  const double distance =
      g_pGalaxy != nullptr ? g_pGalaxy->Map().GetRangeDistance(m_lOwner, GetTileX(), GetTileY()) : 0.0;
  // Without a mapper, or with one that reports no sectors, the width counts as one sector, which
  // keeps the division below from dividing by zero.
  DWORD across = m_pSectorMapper != nullptr ? m_pSectorMapper->GetSectorsAcross() : 1;
  if (across == 0) across = 1;
  const DWORD q =
      static_cast<DWORD>(TruncToLong(distance)) * 100u / (across * static_cast<DWORD>(TILES_PER_SECTOR));
  const LONG turns = TruncToLong(std::pow(static_cast<double>(q), 0.4));
  return turns > 0 ? turns : 1;
}

// A role already given is kept; 0 and -1 both count as none. The abilities are tested in order of
// precedence, so a ship with both troops and colonists gets role 3, not 7. Combat values decide
// when none of the listed abilities is present.
void classStarShip::AssignRole() {
  if (m_lAiRole != 0 && m_lAiRole != -1) return;
  if (m_dwAbilities & SHIP_ABILITY_TROOPS)
    m_lAiRole = 3;
  else if (m_dwAbilities & SHIP_ABILITY_COLONIZE)
    m_lAiRole = 7;
  else if (m_dwAbilities & SHIP_ABILITY_TRADE)
    m_lAiRole = 8;
  else if (m_dwAbilities & SHIP_ABILITY_CONSTRUCT_STARBASE)
    m_lAiRole = 10;
  else if (m_dwAbilities & SHIP_ABILITY_SPACE_TRUCK)
    m_lAiRole = 18;
  else {
    // An unarmed ship without defense gets 17. Otherwise the larger value decides and a tie goes
    // to attack: 2 against 3 gives role 1, 3 against 3 gives role 2.
    const LONG attack = GetAttack(-1);
    const LONG defense = GetDefense(-1);
    m_lAiRole = attack == 0 && defense == 0 ? 17 : attack < defense ? 1 : 2;
  }
}

// Attack counts double and hit points count half, rounded down before the sum. Attack 4, defense 3
// and 11 hit points give 3 + 8 + 5 = 16 and so a value of 4. A ship without attack is worth 0
// however sturdy it is. The stored hit points are used, so call UpdateHitPoints first if they may
// be out of date.
float classStarShip::GetCombatValue() {
  const LONG attack = GetAttack(-1);
  if (attack == 0) return 0.0f;
  const double sum = static_cast<double>(GetDefense(-1)) + 2.0 * attack + m_lHitPoints / 2;
  return static_cast<float>(SafeRoot(sum));
}

// Attack is divided by what an enemy has to get through: attack 6 with defense 4 and 8 hit points
// gives 0.5. The second zero test is needed too, since negative hit points can cancel the defense
// exactly.
float classStarShip::GetAttackRatio() {
  if (m_lHitPoints == 0) return 0.0f;
  const LONG below = GetDefense(-1) + m_lHitPoints;
  if (below == 0) return 0.0f;
  return static_cast<float>(GetAttack(-1)) / static_cast<float>(below);
}

// The result is a difference of strengths, not a probability: above zero favours this ship, below
// zero the enemy. Strength is attack times the root of defense plus hit points plus 1. Defense 5,
// 10 hit points and attack 3 give 4 * 3 = 12; against an enemy strength of 6 the answer is 6. Both
// ships' stored hit points are refreshed on the way.
float classStarShip::CalcBattleOdds(classStarShip* enemy) {
  if (enemy == nullptr) return 0.0f;
  auto strength = [](classStarShip* ship) {
    const LONG hitPoints = ship->UpdateHitPoints();
    const double root = SafeRoot(static_cast<double>(ship->GetDefense(-1)) + hitPoints + 1.0);
    return TruncToLong(root * ship->GetAttack(-1));
  };
  return static_cast<float>(strength(this) - strength(enemy));
}

// The level raises the exponent rather than the sum. At level 1, or anything below it, the
// exponent is 1 and the result is attack plus defense; at level 32 it is about 2, so a total of 10
// becomes about 100.
LONG classStarShip::GetStrengthValue(LONG level) {
  const double total = static_cast<double>(GetDefense(-1)) + GetAttack(-1);
  const double exponent = std::pow(static_cast<double>(level > 1 ? level : 1), 0.2);
  return TruncToLong(std::pow(total, exponent));
}

// ---- Hidden test ----

bool classStarShip::IsHiddenAt(const WorldPoint& point, LONG player) {
  // The local player's own ships are never hidden, and the cache is cleared so that later readers
  // of it agree with the answer.
  if (IsLocalOwner(m_lOwner)) {
    m_lHiddenCache = 0;
    return false;
  }
  // The factor 0.01 turns world units into tile numbers, a tile being 100 units here: x = 250 lies
  // in column 2.
  const LONG col = TruncToLong(static_cast<double>(point.x) * 0.01);
  const LONG row = TruncToLong(static_cast<double>(point.y) * 0.01);
  if (IsStarbase() && m_pStarbase->m_pResource != nullptr) {
    // A starbase on a resource hides as the resource does.
    QVObject::IsHiddenAt(point, player);
    m_pStarbase->m_pResource->IsHiddenAt(point, m_lOwner);
    return m_lHiddenCache != 0;
  }
  // With no mapper there is no visibility grid to ask, and the ship counts as hidden.
  m_lHiddenCache =
      m_pSectorMapper == nullptr || !m_pSectorMapper->GetVisibilityGrid().IsCovered(col, row) ? 1 : 0;
  return m_lHiddenCache != 0;
}

// This follows the same rules as IsHiddenAt but tests the ship's present tile instead of a given
// point. A change to one of the two belongs in the other as well.
bool classStarShip::UpdateHidden(LONG player) {
  if (IsLocalOwner(m_lOwner)) {
    m_lHiddenCache = 0;
    return false;
  }
  if (IsStarbase() && m_pStarbase->m_pResource != nullptr) {
    QVObject::UpdateHidden(player);
    m_pStarbase->m_pResource->UpdateHidden(m_lOwner);
    return m_lHiddenCache != 0;
  }
  m_lHiddenCache =
      m_pSectorMapper == nullptr || !m_pSectorMapper->GetVisibilityGrid().IsCovered(GetTileX(), GetTileY())
          ? 1
          : 0;
  return m_lHiddenCache != 0;
}

// ---- Queries ----

bool classStarShip::CanTrade() const { return (m_dwAbilities & SHIP_ABILITY_TRADE) != 0; }
bool classStarShip::CanColonizeShip() const { return (m_dwAbilities & SHIP_ABILITY_COLONIZE) != 0; }
bool classStarShip::CanConstructStarbase() const {
  return (m_dwAbilities & SHIP_ABILITY_CONSTRUCT_STARBASE) != 0;
}
// Either ability is enough by itself, so a spore ship counts as an invader without carrying
// troops.
bool classStarShip::CanInvade() const {
  return (m_dwAbilities & (SHIP_ABILITY_TROOPS | SHIP_ABILITY_SPORE)) != 0;
}
bool classStarShip::IsSpaceTruck() const { return (m_dwAbilities & SHIP_ABILITY_SPACE_TRUCK) != 0; }
bool classStarShip::IsSporeShip() const { return (m_dwAbilities & SHIP_ABILITY_SPORE) != 0; }

// The array order is the precedence when several targets are set: a target ship comes first, a
// mining base last. The const_cast is needed because the array holds pointers to const objects,
// while callers receive one they can change.
QVObject* classStarShip::GetFirstTarget() const {
  const QVObject* targets[] = {m_pTargetShip,    m_pTargetPlanet,        m_pTargetRallyPoint, m_pTargetExtra,
                               m_pTargetAnomaly, m_pTargetAsteroidField, m_pTargetMiningBase};
  for (const QVObject* target : targets)
    if (target != nullptr) return const_cast<QVObject*>(target);
  return nullptr;
}

// An order is either a destination cursor that lies on the map or a target of some kind. Automatic
// modes are not counted here; HasAutoMode answers for those.
bool classStarShip::HasOrders() const {
  return (m_pDestinationCursor && m_pDestinationCursor->InBounds()) || GetFirstTarget() != nullptr;
}

// These are the same five modes that ClearAutoModes switches off, so a new mode has to be added in
// both places.
bool classStarShip::HasAutoMode() const {
  return m_lAutoAttack != 0 || m_lAutoSurvey != 0 || m_lAutoRetreat != 0 || m_lSectorSweep != 0 ||
         m_lAutoImprove != 0;
}

// A player of -1 stands for anyone but the ship's own owner. The target ship is tried first, and
// the target planet is considered when that ship is missing or belongs to someone else.
bool classStarShip::IsTargetInReach(LONG player) {
  QVObject* target = nullptr;
  auto owned = [&](const QVObject* object) {
    return object != nullptr &&
           (player == -1 ? object->GetOwner() != m_lOwner : object->GetOwner() == player);
  };
  if (owned(m_pTargetShip))
    target = m_pTargetShip;
  else if (owned(m_pTargetPlanet))
    target = m_pTargetPlanet;
  if (target == nullptr) return false;
  // This compares the plain tile distance with the moves left. It is not a path cost, so obstacles
  // and slow tiles on the way are not counted.
  return m_lMovesLeft >= TileDistanceToPoint(target->GetPosition(), TILE_METRIC_MAX);
}

// While a popup is showing, the local player's own ship passes even with no moves left. In other
// cases the ship must be visible to the local player and still have moves.
bool classStarShip::IsMoveShown() {
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  if (m_lOwner == local && UIIsPopupShowing()) return true;
  return IsVisibleTo(local) && m_lMovesLeft > 0;
}

// The relation is read from the first ship's side. Missing ships, a shared owner or a first ship
// without a civilization all answer no.
bool classStarShip::AreAtWar(const classStarShip* ship, const classStarShip* other) {
  if (ship == nullptr || other == nullptr || ship->GetOwner() == other->GetOwner()) return false;
  const classCivilization* civ = ship->GetOwnerCiv();
  return civ != nullptr && civ->Relations().GetRelation(other->GetOwner()) == classCivilization::RELATION_WAR;
}

classPlanet* classStarShip::GetHomePlanet() const {
  if (m_pHomeColony == nullptr || g_pGalaxy == nullptr) return nullptr;
  return g_pGalaxy->Objects().GetPlanet(m_pHomeColony->m_lPlanetIndex);
}

LONG classStarShip::GetMiningTargetID() const {
  return m_pMiningTarget != nullptr ? m_pMiningTarget->GetIndex() : -1;
}

// A ship without a design reports class 7.
LONG classStarShip::GetHullSize() const { return m_pDesign != nullptr ? m_pDesign->GetHullClass() : 7; }

const char* classStarShip::GetShipStyleName() const {
  return m_pStyle != nullptr ? m_pStyle->GetPrefix() : nullptr;
}

namespace {

// The best value starts at 0 and must be exceeded, so parts that lack the key or hold zero or less
// are passed over, and the first of equal parts wins. Values 3, 5, 5 pick the second part. Null
// means that no part had a positive value.
CComponentDef* StrongestPositive(const classShipTypes* design, const char* key) {
  if (design == nullptr) return nullptr;
  CComponentDef* best = nullptr;
  LONG bestValue = 0;
  for (CComponentDef* part : design->GetComponents()) {
    const LONG value = part != nullptr ? part->GetInt(key, 0) : 0;
    if (value > bestValue) {
      best = part;
      bestValue = value;
    }
  }
  return best;
}

}  // namespace

CComponentDef* classStarShip::GetStrongestWeapon() const { return StrongestPositive(m_pDesign, "Damage"); }

CComponentDef* classStarShip::GetStrongestArmor() const { return StrongestPositive(m_pDesign, "Absorption"); }

LONG classStarShip::DistanceToObject(const QVObject* object) const {
  if (object == nullptr) return -1;
  return static_cast<LONG>(DistanceToPoint(object->GetPosition(), TILE_METRIC_MAX));
}

// The result is in world units, unlike DistanceToObject, which measures in tiles. Fractions are
// dropped on each axis first: 250.7 across and 90 down give 250.
LONG classStarShip::ChebyshevDistanceTo(const classStarShip* other) const {
  if (other == nullptr) return -1;
  const LONG dx = std::abs(static_cast<LONG>(GetPosition().x - other->GetPosition().x));
  const LONG dy = std::abs(static_cast<LONG>(GetPosition().y - other->GetPosition().y));
  return std::max(dx, dy);
}

// ---- Setters ----

void classStarShip::SetName(const char* text) {
  // A missing or empty text leaves both the ship's name and the cursor's name as they were.
  if (text == nullptr || *text == '\0') return;
  QVObject::SetName(text);
  std::string cursor = std::string(text) + " Destination";
  // The cursor's name is held to 79 characters, and the cut falls on the end: after a 75-character
  // ship name just " Des" is left of the suffix.
  if (cursor.size() > 79) cursor.resize(79);
  m_pDestinationCursor->SetName(cursor.c_str());
}

void classStarShip::SetHomeColony(classColony* colony) { m_pHomeColony = colony; }

// Both fields are cleared before the message is posted, so whoever handles it finds no work in
// progress; GetMiningTargetID then gives -1.
void classStarShip::StopMiningBaseWork() {
  m_lMiningTurns = 0;
  m_pMiningTarget = nullptr;
  PostMapMessage(MAP_MSG_REBUILD);
}

// ---- Orders and automatic modes ----

void classStarShip::ClearOrders(bool snap) {
  // Snapping is left to the caller, since it moves the ship.
  if (snap) SnapToTileCenter();
  // What the ship holds on its targets is released while the target pointers are still set. The
  // anomaly is given up just when this ship is its recorded explorer, so another ship's claim
  // stays.
  if (m_pTargetAnomaly != nullptr && m_pTargetAnomaly->m_lExplorerShipId == m_lIndex)
    m_pTargetAnomaly->m_lExplorerShipId = -1;
  // The target keeps a count for each empire of the ships sent against it. The owner check keeps
  // the index inside the array, and the test for a positive count keeps it from going below zero.
  if (m_pTargetShip != nullptr && m_lOwner >= 0 && m_lOwner < NUM_CIV_SLOTS &&
      m_pTargetShip->m_TargetedBy[m_lOwner] > 0)
    --m_pTargetShip->m_TargetedBy[m_lOwner];
  if (m_pTargetAsteroidField != nullptr && m_lOwner >= 0 && m_lOwner < NUM_CIV_SLOTS)
    m_pTargetAsteroidField->m_Assigned[m_lOwner] = 0;

  // From here on the targets can no longer be reached, which is why the releases above have to
  // come first.
  DropTargets();
  m_lDestTileX = -1;
  m_lDestTileY = -1;
  m_lStarbaseKind = 0;
  m_lSentry = 0;
  m_lGuard = 0;
  m_GoalTile[0] = -1;
  m_GoalTile[1] = -1;
  m_lBattleFlag = 0;

  // The cursor is switched off and parked at -1,-1, outside the tiles of the map, so that it no
  // longer stands for a destination.
  m_pDestinationCursor->SetActive(false);
  m_pDestinationCursor->SetPositionXYZ(-1.0f, -1.0f, 0.0f);
  ClearMoveSteps();
  if (IsLocalOwner(m_lOwner)) PostMapMessage(MAP_MSG_CHANGED);
  UIRefreshShipPanels(this);
}

// Besides the modes themselves, the sweep sector and the two exhausted marks are reset, so a mode
// switched on later does not start from old results. Orders are left alone; ClearOrders deals with
// those.
void classStarShip::ClearAutoModes() {
  m_lAutoAttack = 0;
  m_lAutoSurvey = 0;
  m_lAutoRetreat = 0;
  m_lSectorSweep = 0;
  m_lAutoImprove = 0;
  m_lSweepSector = NO_SECTOR_KEY;
  m_lSurveyExhausted = 0;
  m_lAsteroidsExhausted = 0;
}

void classStarShip::UpdateSensorReveal(LONG mode) {
  if (mode == 0) {
    // The interface gets the new tile together with the tile of the last reveal. The stored reveal
    // tile must therefore be updated after this call, or the old position would be lost.
    UIUpdateSensorReveal(m_lOwner, GetSensorRange(), GetTileX(), GetTileY(), m_lRevealTileX, m_lRevealTileY);
    SetRevealTile(GetTileX(), GetTileY());
    if (IsLocalOwner(m_lOwner)) MarkSensorCircleExplored(GetTileX(), GetTileY(), GetSensorRange());
  } else if (m_lRevealTileX != -1 || m_lRevealTileY != -1) {
    // A reveal tile of -1,-1 means that nothing is shown, so a second removal does nothing.
    UIRemoveSensorReveal(this);
    SetRevealTile(-1, -1);
  }
  // The visible cache is what the map draws by, and it also asks whether the
  // ship lies inside the part of the galaxy the view shows. The selection
  // asks less: only a ship hidden from the player or off the map gives it
  // back. The interface selects a unit before it centres the view on it, so
  // a ship merely outside the view must keep it.
  const bool visible = IsVisibleTo(static_cast<LONG>(g_ulLocalPlayerID));
  // A ship on the map has just had its hidden cache refreshed by IsVisibleTo.
  const bool keepsSelection =
      visible || (m_pSectorMapper != nullptr && IsActive() && InBounds() && !IsHidden());
  if (IsSelected() && !keepsSelection) UIClearShipSelection(this);
  // The ship's tile is queued in both modes, because the ship may have appeared there or vanished
  // from it.
  if (m_pSectorMapper != nullptr) m_pSectorMapper->QueueTileRefresh(GetTileX(), GetTileY());
}

// ---- Encounters that stand on their own ----

void classStarShip::OnRallyPointEncountered(classRallyPoint* point, LONG mode) {
  // Ships on a trade route pass rally points without any effect.
  if (point == nullptr || m_lOnTradeRoute != 0) return;
  switch (mode) {
    case ENCOUNTER_AFTER_ANIMATED_STEP:
      point->OnShipArrived(this);
      break;
    case ENCOUNTER_INSTANT_STEP: {
      const bool atCursor = point->GetTileX() == m_pDestinationCursor->GetTileX() &&
                            point->GetTileY() == m_pDestinationCursor->GetTileY();
      // A ship passing through keeps going; otherwise the point takes it in.
      if (!atCursor && m_lReRoute != 0) break;
      // The ship is moved onto the point and registered there before the arrival is reported, so
      // the point deals with a ship that already stands on its tile.
      SetPosition(point->GetPosition());
      RegisterWithSectorMapper();
      point->OnShipArrived(this);
      break;
    }
    case ENCOUNTER_HIDDEN_MOVE:
      // CheckStepEncounters sets m_EncounterPoint before it runs the tests. The stop bit is set
      // just when the rally point lies on that very tile, not merely close to it.
      if (point->TileDistanceToPoint(m_EncounterPoint, TILE_METRIC_MAX) == 0) m_lStepFlags |= 1;
      break;
    default:
      break;  // a rally point never blocks a tile
  }
}

void classStarShip::OnAsteroidFieldEncountered(CAsteroidField* field, LONG mode) {
  // As with rally points, freighters on a trade route ignore the field.
  if (field == nullptr || m_lOnTradeRoute != 0) return;
  switch (mode) {
    case ENCOUNTER_AFTER_ANIMATED_STEP:
      field->OnShipArrived(this);
      break;
    case ENCOUNTER_INSTANT_STEP:
      // In an instant move the field takes in a ship that has it as its destination; a ship
      // passing over it flies on.
      if (field->GetTileX() == m_pDestinationCursor->GetTileX() &&
          field->GetTileY() == m_pDestinationCursor->GetTileY())
        field->OnShipArrived(this);
      break;
    case ENCOUNTER_HIDDEN_MOVE:
      if (field->TileDistanceToPoint(m_EncounterPoint, TILE_METRIC_MAX) == 0) m_lStepFlags |= 1;
      break;
    // The callers read this stop differently. FindEmptyTile and FindFreeDirection take the tile as
    // occupied, while CalcAStarMoveCost clears the bit and charges twice the moves per turn less
    // one: 9 extra for a ship with 5 moves.
    case ENCOUNTER_ANIMATED_OR_SEARCH:
    case ENCOUNTER_PROBE:
      // The field's tile is taken for a single ship's placement.
      m_lStepFlags |= 1;
      break;
    default:
      break;
  }
}

// ---- Orbit, colonising and cargo ----

bool classStarShip::EnterOrbit(classPlanet* planet) {
  if (planet == nullptr) return false;
  m_pOrbitedPlanet = planet;
  // This has to run before SetActive(false), since the test asks whether the ship is still active
  // on the map.
  if (IsLocalOwner(m_lOwner) && IsActive()) UIRemoveSensorReveal(this);
  // The tile is recorded before the position changes, so it is the one from which the ship entered
  // orbit.
  SetRevealTile(GetTileX(), GetTileY());
  SetPosition(planet->GetPosition());
  SetActive(false);
  RegisterWithSectorMapper();
  return true;
}

bool classStarShip::ColonizePlanet(classPlanet* planet) {
  if (planet == nullptr || g_pGalaxy == nullptr) return false;
  // The ship leaves the map before the colony is founded, whichever player owns it.
  SetActive(false);
  bool founded = false;
  if (IsLocalOwner(m_lOwner)) {
    if (classStar* star = planet->GetStar()) UISelectStar(star);
    founded = g_pGalaxy->Ownership().ColonizePlanetWithShip(planet, this);
    // The planet's screen opens whether or not the founding succeeded, but the alignment event is
    // rolled just for a new colony.
    GetUiPort().OpenPlanet(planet, false, 0);
    if (founded) planet->RollAlignmentEvent();
  } else {
    // For other players nothing is opened. The ship's own target planet takes precedence over the
    // one passed in.
    if (g_pGalaxy->Units().m_pSelectedShip == this) UIClearShipSelection(this);
    founded = g_pGalaxy->Ownership().ColonizePlanetWithShip(
        m_pTargetPlanet != nullptr ? m_pTargetPlanet : planet, this);
  }
  if (classCivilization* civ = GetOwnerCiv())
    if (civ->Planets().m_CapitalPlanet == nullptr) civ->Planets().m_CapitalPlanet = planet;
  return founded;
}

// The event needs a registered event type, a planet of the local player that has not had it, and
// an empire whose ethics are still undecided. The cheap tests come first and the planet count
// last.
bool classPlanet::RollAlignmentEvent() {
  if (g_pGalaxy == nullptr || g_pGalaxy->Registries().GetRandomEventTypeCount() <= 0) return false;
  if (!IsLocalOwner(m_lOwner) || m_lColonizationEvent != 0) return false;
  const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(m_lOwner));
  if (civ == nullptr || civ->Ethics().GetEthicalType(false) != ETHICS_UNDECIDED) return false;
  LONG owned = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i)
    if (const classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
        planet != nullptr && planet->GetOwner() == m_lOwner)
      ++owned;
  // The planet just colonised is already counted, so the event can come from the third planet
  // onward.
  if (owned <= 2) return false;
  // An even roll changes nothing: the next colonisation asks again.
  if ((crt_rand() & 1) == 0) return false;
  // The mark is set before the popup is shown and keeps this planet from raising the event again.
  m_lColonizationEvent = 1;
  GetUiPort().ShowRandomEventPopup(g_pGalaxy->Registries().GetRandomEventType(0), this);
  return true;
}

// Just colony and troop ships unload. The orbited planet comes before the one passed in, and the
// count is zeroed so that the same people cannot be landed twice.
void classStarShip::UnloadCargo(classPlanet* planet) {
  if (!(m_dwAbilities & (SHIP_ABILITY_COLONIZE | SHIP_ABILITY_TROOPS))) return;
  classPlanet* target = m_pOrbitedPlanet != nullptr ? m_pOrbitedPlanet : planet;
  if (target == nullptr) return;
  target->AddPopulation(m_lCargoCount);
  m_lCargoCount = 0;
}

// The cargo leaves the ship in any case, but it joins the home colony just when that colony still
// belongs to the ship's owner.
void classStarShip::ReturnCargoToColony() {
  const LONG cargo = m_lCargoCount;
  m_lCargoCount = 0;
  if (m_pHomeColony != nullptr && m_pHomeColony->GetOwner() == m_lOwner)
    m_pHomeColony->SetPopulation(m_pHomeColony->GetPopulation() + cargo);
}

void classStarShip::UseGermWarfare(classPlanet* planet) {
  classCivilization* civ = GetOwnerCiv();
  if (planet == nullptr || civ == nullptr) return;
  const LONG victim = planet->GetOwner();
  // War is declared before the law is looked at, and it stands even if the attack is then refused.
  if (civ->Relations().GetRelation(victim) != classCivilization::RELATION_WAR)
    civ->Relations().DeclareWar(victim);
  const bool lawInForce = g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawAntiAggression);
  // The law bars the attack in the turn the war began: declared in turn 40, it is refused in turn
  // 40 and possible in turn 41. The absolute value makes a turn stored with a minus sign match as
  // well. The bounds test guards the array index.
  const bool warBeganNow =
      victim >= 0 && victim < NUM_CIV_SLOTS && g_pGalaxy != nullptr &&
      std::abs(civ->Relations().m_WarDeclaredTurn[victim]) == g_pGalaxy->Calendar().GetTurnNumber();
  if (lawInForce && warBeganNow) {
    // Other players are refused silently. In both cases the ship keeps its cargo and is not
    // destroyed.
    if (IsLocalOwner(m_lOwner)) {
      const char* text = g_pStringTable != nullptr
                             ? g_pStringTable->GetString("RZLaws", "AntiAggression_CantUseGermWarfare")
                             : "AntiAggression_CantUseGermWarfare";
      GetUiPort().ShowMessageAt("gfx\\RovereZavozuz_small.png", text, nullptr, TruncToLong(m_Position.x),
                                TruncToLong(m_Position.y));
    }
    return;
  }
  planet->Conquer(m_lOwner, true);
  planet->SetHabitabilityType(4);
  m_lCargoCount = 0;
  // The spore carrier is spent: a fleet gives up one spore ship.
  if (IsFleet()) {
    // The carrier is taken out of the fleet before it is destroyed, so the other ships of the
    // fleet go on.
    if (classStarShip* carrier = static_cast<CFleet*>(this)->RemoveFirstWithAbility(SHIP_ABILITY_SPORE))
      carrier->Destroy(0);
  } else {
    Destroy(0);
  }
}

// An unarmed ship cannot attack, and it loses neither a move nor its orders by trying.
void classStarShip::AttackMiningBase(CAsteroidFieldMiningBase* base) {
  if (base == nullptr || GetAttack(-1) == 0) return;
  if (m_lMovesLeft > 0) --m_lMovesLeft;
  if (IsSelected()) UIRefreshContextPanel(false);
  base->m_lUnderAttack = 1;
  // The battle is shown just when the view is ready and the local player can see the ship; the
  // base is marked as under attack either way.
  if (GetBattlePort().IsViewReady() && IsVisibleTo(static_cast<LONG>(g_ulLocalPlayerID)))
    GetBattlePort().SimpleShipBattleVsMiningBase(this, base);
  // Orders are cleared after the battle call, and the stop bit then ends the step that led here.
  ClearOrders(true);
  m_lStepFlags |= 1;
}

void classStarShip::DestroyFreighter() {
  // A ship already removed is left alone, so a second call does not destroy it again.
  if (IsRemoved()) return;
  // A third loss ends the freighter for good.
  m_lFreighterLosses = 3;
  // The loss count is set before this call, while the route index is still in place during it and
  // is cleared afterwards.
  Destroy(0);
  m_lTradeRouteIndex = -1;
}

// ---- The AI's choice of a starbase module ----

LONG classStarShip::ChooseStarbaseModule(classStarbase* starbase) {
  if (g_pGalaxy == nullptr || starbase == nullptr) return -1;
  classCivilization* civ = GetOwnerCiv();
  LONG kind = starbase->m_lType;
  // A starbase that has no type yet takes the kind this ship was sent to build.
  if (kind == -1) kind = m_lStarbaseKind;
  LONG best = 0;
  LONG chosen = -1;
  for (LONG number = 0; number < kModuleNumbersSearched; ++number) {
    const classStarbaseModule* module = g_pGalaxy->Registries().FindStarbaseModuleById(number);
    // Left out are modules the empire cannot build, those whose required module is missing and
    // those the starbase already has.
    if (module == nullptr || !module->CanEmpireBuild(civ) || !starbase->HasRequiredModule(module) ||
        starbase->HasModule(number))
      continue;
    const LONG ability = module->m_lAbility;
    LONG weight = 0;
    switch (kind) {
      case STARBASE_TYPE_MILITARY:
        weight = ability == SB_ATTACK_ASSIST                     ? 200
                 : ability == SB_DEFENSE_ASSIST                  ? 50
                 : ability == SB_SPEED_ASSIST                    ? 30
                 : ability == SB_ATTACK || ability == SB_DEFENSE ? 20
                                                                 : 0;
        break;
      case STARBASE_TYPE_ECONOMIC:
        // The sector tests that add production and trade modules belong to
        // the empire's AI and answer no until it plans.
        weight = ability == SB_ATTACK ? 40 : ability == SB_DEFENSE ? 15 : 0;
        break;
      case STARBASE_TYPE_CULTURE:
        weight = ability == SB_CULTURE ? 200 : ability == SB_ATTACK ? 50 : 0;
        break;
      case STARBASE_TYPE_RESOURCE:
        weight = ability == SB_ATTACK || ability == SB_DEFENSE ? 50 : ability == SB_MINING ? 250 : 0;
        break;
      default:
        break;
    }
    // Adding 1 makes the weight itself a possible draw and avoids a division by zero for weight 0.
    // Such a module draws 0 and can never win, yet it still uses up a random number, so skipping
    // it would shift the draws that follow.
    const LONG draw = static_cast<LONG>(crt_rand() % (weight + 1));
    // The comparison is strict, so of two equal draws the lower module number is kept.
    if (draw > best) {
      best = draw;
      chosen = number;
    }
  }
  return chosen;
}
