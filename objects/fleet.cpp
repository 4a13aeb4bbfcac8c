// CFleet: construction, the slots a fleet overrides, membership (adding,
// merging, releasing, disbanding), the aggregates of its members, troops,
// starbase work by its constructors and the turn's refresh. Encounters are
// in fleet_encounter.cpp, the record in fleet_save.cpp, the battle in
// fleet_battle.cpp.
#include "objects/fleet.h"

#include <algorithm>

#include "core/string_table.h"
#include "empire/civilization_abilities.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/anomaly.h"
#include "objects/battle_rules.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship_texts.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The owner's logistics ability: the most logistics a fleet may carry.
LONG LogisticsLimit(const classStarShip& ship) {
  // Without an owner the limit is 0, and an unforced AddShip then accepts only ships that cost no
  // logistics.
  classCivilization* civ = ship.GetOwnerCiv();
  return civ != nullptr ? civ->Abilities().GetAbility(ABILITY_LOGISTICS) : 0;
}

bool IsBuildingMiningBase(const classStarShip& ship) { return ship.m_lMiningTurns > 0; }

// Both tests are needed: a ship shot down to 0 hit points may not have been removed yet.
bool Alive(const classStarShip& ship) { return !ship.IsRemoved() && ship.m_lHitPoints >= 1; }

}  // namespace

// ---- Construction ----

CFleet::CFleet(bool quiet) {
  m_dwAbilities = SHIP_ABILITY_FLEET;
  // A fleet's hit points are its members' sums (CalcMaxHitPoints below).
  m_bOwnHitPointRule = false;
  // A quiet fleet posts no map rebuild messages from ReleaseMember or ChoosePreviews.
  m_lQuiet = quiet ? 1 : 0;
  ClearOrders(true);
  m_BattleLog.clear();
}

// The members belong to the galaxy's ship list; only the list of them goes.
CFleet::~CFleet() = default;

// ---- Slots ----

void CFleet::SetPosition(const WorldPoint& position) {
  // Members travel with the fleet, so their positions match its own while they are hidden from the
  // map.
  classStarShip::SetPosition(position);
  for (classStarShip* member : m_Members) member->SetPosition(position);
}

// Goes through SetPosition so that the members move too.
void CFleet::SetPositionXYZ(float x, float y, float z) { SetPosition(WorldPoint{x, y, z}); }

// The stored range: the ship's own rule would recompute it from a design
// the fleet does not have.
LONG CFleet::GetSensorRange() { return QVObject::GetSensorRange(); }  // NOLINT(bugprone-parent-virtual-call)

// This and the other stored totals are only as fresh as the last AddTotalsOf or RecalcStats; the
// getter computes nothing.
LONG CFleet::GetCost() { return m_lTotalCost; }

std::string CFleet::GetDesignName() {
  return g_pStringTable != nullptr ? g_pStringTable->GetString("Common", "Fleet") : "Fleet";
}

std::string CFleet::GetDesignDisplayName() { return GetDesignName(); }

std::string CFleet::GetDesignDescription() { return m_FleetText; }

LONG CFleet::GetMaxCapacity() { return m_lTotalCapacity; }

namespace {

// Type 0..2, or -1 for the sum of the three; another type counts nothing.
float SumOfType(const float values[3], LONG type) {
  if (type == -1) return values[0] + values[1] + values[2];
  return type >= 0 && type <= 2 ? values[type] : 0.0f;
}

}  // namespace

float CFleet::GetBaseAttack(LONG type) { return SumOfType(m_BaseAttack, type); }

float CFleet::GetBaseDefense(LONG type) { return SumOfType(m_BaseDefense, type); }

// Reads the sums RecalcStats filled. After an AddShip without recompute they still lack the new
// ship.
LONG CFleet::GetAttack(LONG type) { return TruncToLong(SumOfType(m_Attack, type)); }

LONG CFleet::GetDefense(LONG type) { return TruncToLong(SumOfType(m_Defense, type)); }

// Asks the members on each call instead of using the stored sums. The addition runs in 64 bits and
// is clamped at the end, so a large fleet cannot wrap around; the result is also kept in
// m_lLastFullAttack.
LONG CFleet::GetFullAttack() {
  long long sum = 0;
  for (classStarShip* member : m_Members) sum += member->GetFullAttack();
  m_lLastFullAttack = ClampToLong(sum);
  return m_lLastFullAttack;
}

LONG CFleet::GetFullDefense() {
  long long sum = 0;
  for (classStarShip* member : m_Members) sum += member->GetFullDefense();
  m_lLastFullDefense = ClampToLong(sum);
  return m_lLastFullDefense;
}

LONG CFleet::GetLogisticsCost() { return m_lTotalLogistics; }

LONG CFleet::CalcMaxHitPoints() { return m_lMaxHitPoints; }

// The stored sum is the answer, because only RecalcStats collects the members' hit points. Damage
// a member took since then does not show here yet.
LONG CFleet::UpdateHitPoints() { return m_lHitPoints; }

LONG CFleet::GetDamage() { return m_lDamage; }

std::string CFleet::GetModelName() {
  // The index is -1 while the fleet is empty, so it is checked before use and the ship's own model
  // name serves as the fallback.
  if (m_lDisplayMember >= 0 && m_lDisplayMember < GetMemberCount())
    return m_Members[static_cast<size_t>(m_lDisplayMember)]->GetModelName();
  return classStarShip::GetModelName();
}

// Members carry the same id as their fleet; AddShip compares the two to tell its own ships from
// another fleet's.
void CFleet::SetFleetID(LONG id) {
  m_lFleetId = id;
  for (classStarShip* member : m_Members) member->SetFleetID(id);
}

// The shortest range among the members, as RecalcStats found it.
LONG CFleet::GetRange() { return m_lSupplyRange; }

// The fleet counts as its own member, which is how AddShip refuses to add a fleet to itself.
bool CFleet::HasMember(const classStarShip* ship) const {
  if (ship == this) return true;
  return std::find(m_Members.begin(), m_Members.end(), ship) != m_Members.end();
}

bool CFleet::HasMemberInRefit() const {
  return std::any_of(m_Members.begin(), m_Members.end(),
                     [](const classStarShip* member) { return member->m_lRefitTurns > 0; });
}

LONG CFleet::GetMembers(std::vector<classStarShip*>& out) const {
  // Replaces what the caller's list held, while the filtered lists below append to it.
  out = m_Members;
  return GetMemberCount();
}

// Null for an index outside 0 to 2, and for a slot the fleet has too few members to fill.
classStarShip* CFleet::GetPreview(LONG i) const { return i >= 0 && i < 3 ? m_Previews[i] : nullptr; }

LONG CFleet::CountTroops() const {
  long long sum = 0;
  for (const classStarShip* member : m_Members)
    if (member->m_dwAbilities & SHIP_ABILITY_TROOPS) sum += member->m_lCargoCount;
  return ClampToLong(sum);
}

LONG CFleet::CountColonists() const {
  long long sum = 0;
  for (const classStarShip* member : m_Members)
    if (member->m_dwAbilities & SHIP_ABILITY_COLONIZE) sum += member->m_lCargoCount;
  return ClampToLong(sum);
}

// Attack is asked with type -1, the sum of the three types, so one weapon of any type is enough.
// With GetUnarmedMembers it splits the living members into two groups without overlap.
LONG CFleet::GetArmedMembers(std::vector<classStarShip*>& out) const {
  LONG count = 0;
  for (classStarShip* member : m_Members)
    if (Alive(*member) && member->GetAttack(-1) >= 1) {
      out.push_back(member);
      ++count;
    }
  return count;
}

LONG CFleet::GetUnarmedMembers(std::vector<classStarShip*>& out) const {
  LONG count = 0;
  for (classStarShip* member : m_Members)
    if (Alive(*member) && member->GetAttack(-1) < 1) {
      out.push_back(member);
      ++count;
    }
  return count;
}

LONG CFleet::GetMembersInRefit(std::vector<classStarShip*>& out) const {
  LONG count = 0;
  for (classStarShip* member : m_Members)
    if (member->m_lRefitTurns > 0) {
      out.push_back(member);
      ++count;
    }
  return count;
}

void CFleet::ForEachMember(const std::function<void(classStarShip*)>& visit) const {
  // A copy: the visit may take the member out of the fleet.
  const std::vector<classStarShip*> members = m_Members;
  // A ship that an earlier visit released is still visited, so a visitor that releases others must
  // allow for that.
  for (classStarShip* member : members) visit(member);
}

// ---- Membership ----

void CFleet::AddTotalsOf(classStarShip* ship, LONG sign) {
  // Cost and upkeep are kept only by these steps; RecalcStats does not rebuild them. A ship must
  // therefore be added with sign 1 and taken out with sign -1 exactly once, and a cost that
  // changes in between leaves a difference behind.
  m_lTotalCost = ClampToLong(m_lTotalCost + static_cast<long long>(sign) * ship->GetCost());
  m_lUpkeep = ClampToLong(m_lUpkeep + static_cast<long long>(sign) * ship->GetUpkeep());
  m_lTotalCapacity = ClampToLong(m_lTotalCapacity + static_cast<long long>(sign) * ship->GetMaxCapacity());
  m_lTotalLogistics =
      ClampToLong(m_lTotalLogistics + static_cast<long long>(sign) * ship->GetLogisticsCost());
}

bool CFleet::AddShip(classStarShip* ship, bool recompute, bool force) {
  // Not even by force does a ship join twice (or a fleet itself): the
  // member list would count it twice in every total.
  if (ship == nullptr || HasMember(ship)) return false;
  const LONG limit = LogisticsLimit(*this);
  // A ship of another fleet is refused unless forced. Force skips this test and the limits below,
  // but does not take the ship off the other fleet's member list.
  if (!force && ship->IsInFleet() && ship->GetFleetID() != m_lFleetId) return false;
  // Fleets are not nested: the other fleet is dissolved and its ships join one by one. Force is
  // not passed on, and one ship taken is enough for success.
  if (ship->IsFleet()) return MergeFleet(static_cast<CFleet*>(ship), recompute) != 0;
  if (!force) {
    // Reaching the limit exactly is allowed. With a limit of 20 and 14 in use, a ship costing 6
    // joins and one costing 7 does not.
    if (static_cast<long long>(limit) < static_cast<long long>(ship->GetLogisticsCost()) + m_lTotalLogistics)
      return false;
    // A ship about to attack or at work on a mining base would lose that task, since joining
    // clears its orders.
    if (ship->m_lAboutToAttack != 0 || IsBuildingMiningBase(*ship)) return false;
  }

  ship->SetFleetID(m_lFleetId);
  ship->ClearOrders(true);
  m_Members.push_back(ship);
  if (m_Members.size() == 1) m_lDisplayMember = 0;
  AddTotalsOf(ship, 1);

  if (g_pGalaxy != nullptr) {
    if (ship->IsAwaitingOrders() || ship->IsStillMoving()) {
      // The fleet takes over the ship's part in the turn: the ship leaves the queue of units to
      // move, and if it was the current unit the fleet becomes it.
      g_pGalaxy->Units().RemoveQueuedUnit(ship);
      if (g_pGalaxy->Units().GetCurrentUnit() == ship) g_pGalaxy->Units().SetCurrentUnit(this);
    }
    // The selection passes to the fleet, unless the fleet is selected already; then the ship is
    // only deselected.
    if (g_pGalaxy->Units().m_pSelectedShip == ship) {
      if (IsSelected())
        ship->SetSelected(false);
      else
        g_pGalaxy->Units().SetSelectedShip(this);
    }
  }

  // The member leaves the map; the fleet stands for it there.
  ship->SetActive(false);
  if (ship->GetSectorMapper() != nullptr) ship->GetSectorMapper()->RemoveShip(ship);
  ship->m_lSentry = 0;
  ship->m_lGuard = 0;
  ship->m_lMovedFlag = 0;
  if (ship->IsSelected()) ship->SetSelected(false);

  // Sorting waits for the next RecalcStats, so adding many ships without recompute sorts them
  // once.
  m_lNeedsSorting = 1;
  if (recompute) {
    // Members may still hold more moves than the fleet has left, and RecalcStats takes the minimum
    // over members. With 1 move left in the fleet, 3 in a member and 4 in the new ship, the result
    // is 1; without this step it would be 3. The new ship keeps its own count so that a slower one
    // still holds the fleet back.
    for (classStarShip* member : m_Members)
      if (member != ship) member->m_lMovesLeft = m_lMovesLeft;
    RecalcStats();
  }
  return true;
}

LONG CFleet::MergeFleet(CFleet* other, bool recompute) {
  if (other == nullptr || other == this) return 0;
  // Copied first because Disband empties the other fleet's list. Disbanding before adding also
  // strips the old fleet id, without which AddShip would refuse the ships as another fleet's.
  const std::vector<classStarShip*> ships = other->m_Members;
  other->Disband();
  LONG taken = 0;
  // Unforced, so ships beyond the logistics limit are left outside as single ships and are missing
  // from the returned count.
  for (classStarShip* ship : ships)
    if (AddShip(ship, false, false)) ++taken;
  if (recompute) RecalcStats();
  m_lNeedsSorting = 1;
  return taken;
}

LONG CFleet::AddShips(const std::vector<classStarShip*>& ships, bool checkFleets, bool requireSelected) {
  // Done once for the whole batch, for the same reason as in AddShip, since the calls below skip
  // the recompute.
  for (classStarShip* member : m_Members) member->m_lMovesLeft = m_lMovesLeft;
  const LONG limit = LogisticsLimit(*this);
  bool currentAdded = false;
  LONG added = 0;
  for (classStarShip* ship : ships) {
    if (ship == nullptr || ship == this || ship->IsOnTradeRoute()) continue;
    if (ship->IsStarbase() && !ship->IsRuinStar()) continue;
    // With checkFleets, a fleet that does not fit whole is passed over. Otherwise the merge would
    // dissolve it and take only the ships that fit.
    if (checkFleets && ship->IsFleet() &&
        static_cast<long long>(ship->GetLogisticsCost()) + m_lTotalLogistics > limit)
      continue;
    if (requireSelected && !ship->IsSelected()) continue;
    // Asked before AddShip, which may itself pass the current unit on and so hide that this ship
    // held it.
    const bool wasCurrent = g_pGalaxy != nullptr && g_pGalaxy->Units().GetCurrentUnit() == ship;
    if (AddShip(ship, false, false)) {
      ++added;
      currentAdded = currentAdded || wasCurrent;
    }
  }
  RecalcStats();
  if (currentAdded && g_pGalaxy != nullptr) g_pGalaxy->Units().SetCurrentUnit(this);
  return added;
}

LONG CFleet::AddShipsOnTile(bool checkFleets, bool requireSelected) {
  // A fleet that is not on a map has no tile to search.
  if (m_pSectorMapper == nullptr) return 0;
  std::vector<classStarShip*> ships;
  m_pSectorMapper->GetShipsOnTile(GetTileX(), GetTileY(), ships, m_lOwner, true);
  return AddShips(ships, checkFleets, requireSelected);
}

// Takes one ship out and puts it back on the map, but leaves the fleet's combat sums, pace and
// abilities as they were. Callers follow up with RecalcStats or Disband. A ship that is not a
// member changes nothing and gives false.
bool CFleet::ReleaseMember(classStarShip* ship) {
  auto it = std::find(m_Members.begin(), m_Members.end(), ship);
  if (ship == nullptr || it == m_Members.end()) return false;
  m_Members.erase(it);
  ship->SetFleetID(-1);
  // Subtracts the ship's present values, so it must run before anything that changes them, such as
  // destroying the ship.
  AddTotalsOf(ship, -1);
  ship->m_lMovesLeft = m_lMovesLeft;
  // A ship in orbit keeps its position and is not put on the map. Any other appears where the
  // fleet stands, and is activated only if it is alive.
  if (ship->m_pOrbitedPlanet == nullptr) {
    ship->SetPosition(m_Position);
    if (Alive(*ship)) ship->SetActive(true);
    ship->RegisterWithSectorMapper();
  }
  // A member faster than the fleet keeps the pace it did not use.
  const long long faster = static_cast<long long>(ship->m_lMovesPerTurn) - m_lMovesPerTurn;
  // If the fleet moves 3 a turn and has 1 left, a member that moves 5 leaves with 1 + 2 = 3.
  if (faster > 0) ship->m_lMovesLeft = ClampToLong(ship->m_lMovesLeft + faster);
  // Only during the owner's turn does the freed ship need a place among the units still to be
  // moved.
  if (g_pGalaxy != nullptr && g_pGalaxy->Turn().IsCivsTurn(ship->GetOwner()) && ship->IsAwaitingOrders())
    g_pGalaxy->Units().QueueShipToMove(ship);
  if (ship->m_pOrbitedPlanet == nullptr && ship->IsActive() && m_lQuiet == 0)
    ship->PostMapMessage(MAP_MSG_REBUILD);
  m_lNeedsSorting = 1;
  // Removing a member can push the display index past the end; it then returns to the first
  // member, or to -1 for an empty fleet.
  if (m_lDisplayMember >= GetMemberCount()) m_lDisplayMember = m_Members.empty() ? -1 : 0;
  return true;
}

bool CFleet::RemoveShip(classStarShip* ship, bool recompute, bool disbandWhenEmpty) {
  if (!ReleaseMember(ship)) return false;
  // Must come before RecalcStats, which would otherwise take the pace from the members' own
  // counters and could give back moves the fleet has spent.
  for (classStarShip* member : m_Members) member->m_lMovesLeft = m_lMovesLeft;
  if (recompute) RecalcStats();
  if (disbandWhenEmpty && m_Members.empty()) Disband();
  return true;
}

// A fleet needs two members to go on. With one left, Disband sets that ship free on its own.
void CFleet::RecalcOrDisband() {
  if (GetMemberCount() >= 2)
    RecalcStats();
  else
    Disband();
}

classStarShip* CFleet::RemoveFirstWithAbility(DWORD mask) {
  auto it = std::find_if(m_Members.begin(), m_Members.end(),
                         [mask](const classStarShip* member) { return member->HasAbilityFlags(mask); });
  if (it == m_Members.end()) return nullptr;
  classStarShip* ship = *it;
  ReleaseMember(ship);
  // Only an empty fleet disbands here, so a single remaining member stays in it, unlike after
  // RecalcOrDisband.
  if (!m_Members.empty())
    RecalcStats();
  else
    Disband();
  return ship;
}

LONG CFleet::ExtractWithAbility(DWORD mask, std::vector<classStarShip*>& out) {
  LONG count = 0;
  // ReleaseMember changes the member list, so the loop has to run over the copy that ForEachMember
  // makes.
  ForEachMember([&](classStarShip* member) {
    if (!member->HasAbilityFlags(mask)) return;
    ReleaseMember(member);
    out.push_back(member);
    ++count;
  });
  // The fleet may be disbanded when this returns; the extracted ships are already out of it and
  // unaffected.
  RecalcOrDisband();
  return count;
}

// Unlike ExtractWithAbility, the ships are listed but not taken out, though a fleet of fewer than
// two still breaks up at the end.
LONG CFleet::CollectWithAbility(DWORD mask, std::vector<classStarShip*>& out) {
  LONG count = 0;
  for (classStarShip* member : m_Members)
    if (member->HasAbilityFlags(mask)) {
      out.push_back(member);
      ++count;
    }
  RecalcOrDisband();
  return count;
}

LONG CFleet::RemoveDestroyedMembers() {
  LONG destroyed = 0;
  ForEachMember([&](classStarShip* member) {
    // A member that kept hit points never fell, whatever an older battle
    // left in its battle-start maximum (it may not have fought this one).
    const bool fell = battle::HitPointsLeft(*member) < 1 && member->m_lHitPoints < 1;
    // Members already marked as removed go too, whatever their hit points.
    if (!member->IsRemoved() && !fell) return;
    ReleaseMember(member);
    member->Destroy(1);
    ++destroyed;
  });
  if (GetMemberCount() == 1) {
    // The flag records that losses, not an order, ended the fleet. Of three members with two
    // destroyed, the survivor is released as a single ship.
    m_lAutoDisbanded = 1;
    Disband();
  } else if (GetMemberCount() >= 1) {
    RecalcStats();
  } else {
    Disband();
  }
  return destroyed;
}

void CFleet::Disband() {
  // Recorded first, while the fleet still has its members.
  if (CStoryGenerator* story = GalaxyStoryGenerator())
    story->RecordFleetStory(*g_pGalaxy, STORY_FLEET_DISBANDED, this);
  ForEachMember([&](classStarShip* member) {
    ReleaseMember(member);
    if (member->IsSpaceTruck()) {
      // Work on a mining base ends with the fleet, and the freed truck takes over the fleet's
      // auto-improve setting.
      if (IsBuildingMiningBase(*member) || member->m_pMiningTarget != nullptr) member->StopMiningBaseWork();
      member->SetAutoImprove(m_lAutoImprove != 0);
    }
  });
  m_Members.clear();
  // The member list must be empty by now: Destroy also destroys whatever members it finds, and
  // these ships are meant to live on.
  Destroy(0);
}

void CFleet::DisbandAndCollect(std::vector<classStarShip*>& out) {
  // Collected before Disband, which clears the list. The ships are appended to what the caller
  // already has.
  out.insert(out.end(), m_Members.begin(), m_Members.end());
  Disband();
}

void CFleet::Destroy(LONG cause) {
  // Guards against a second call for a fleet that is already gone.
  if (IsRemoved()) return;
  ForEachMember([&](classStarShip* member) {
    // The member leaves the fleet before it is destroyed, so the list holds no destroyed ship. To
    // keep the ships, call Disband instead.
    ReleaseMember(member);
    member->Destroy(cause);
  });
  classStarShip::Destroy(cause);
}

// ---- Aggregates ----

void CFleet::RecalcStats() {
  // Rebuilds the combat, hit point, cargo and pace values from zero, so it can be called at any
  // time and repeated without adding up twice. Cost and upkeep are left to AddTotalsOf.
  m_lDisplayMember = -1;
  LONG sensors = -1;
  m_lSupplyRange = -1;
  m_lMovesLeft = -1;
  m_dwAbilities = SHIP_ABILITY_FLEET;
  m_lHitPoints = 0;
  m_lMaxHitPoints = 0;
  m_lDamage = 0;
  m_lTotalLogistics = 0;
  m_lTotalCapacity = 0;
  m_lCargoCount = 0;
  for (int t = 0; t < 3; ++t) m_Attack[t] = m_Defense[t] = m_BaseAttack[t] = m_BaseDefense[t] = 0.0f;

  // Summed in 64 bits and clamped only at the end; clamping at each step would give wrong totals
  // once a limit was reached.
  long long hitPoints = 0;
  long long maxHitPoints = 0;
  long long damage = 0;
  long long logistics = 0;
  long long capacity = 0;
  long long cargo = 0;
  long long counterA = 0;
  long long counterB = 0;
  bool first = true;
  for (classStarShip* member : m_Members) {
    m_dwAbilities |= member->m_dwAbilities;
    for (int t : {1, 2, 0}) {
      m_Attack[t] += static_cast<float>(member->GetAttack(t));
      m_Defense[t] += static_cast<float>(member->GetDefense(t));
      m_BaseAttack[t] += member->GetBaseAttack(t);
      m_BaseDefense[t] += member->GetBaseDefense(t);
    }
    hitPoints += member->UpdateHitPoints();
    maxHitPoints += member->CalcMaxHitPoints();
    damage += member->GetDamage();
    logistics += member->GetLogisticsCost();
    capacity += member->GetMaxCapacity();
    cargo += member->m_lCargoCount;
    counterA += member->m_lCounterA;
    counterB += member->m_lCounterB;
    sensors = std::max(sensors, member->GetSensorRange());
    const LONG range = member->GetRange();
    // The first member sets the value, because a minimum against the starting -1 would stay at -1.
    m_lSupplyRange = first ? range : std::min(m_lSupplyRange, range);
    first = false;
  }
  m_lHitPoints = ClampToLong(hitPoints);
  m_lMaxHitPoints = ClampToLong(maxHitPoints);
  m_lDamage = ClampToLong(damage);
  m_lTotalLogistics = ClampToLong(logistics);
  m_lTotalCapacity = ClampToLong(capacity);
  m_lCargoCount = ClampToLong(cargo);
  m_lCounterA = ClampToLong(counterA);
  m_lCounterB = ClampToLong(counterB);
  SetSensorRangeValue(sensors);

  // The slowest member sets the pace; a member in refit holds the fleet.
  for (classStarShip* member : m_Members) {
    // A value of -1 means that no member has been counted yet. The two minimums are independent:
    // members with 3 of 5 and 2 of 6 moves give the fleet 2 left and 5 per turn.
    if (m_lMovesLeft < 0) {
      m_lMovesLeft = member->m_lMovesLeft;
      m_lMovesPerTurn = member->m_lMovesPerTurn;
    } else {
      m_lMovesLeft = std::min(m_lMovesLeft, member->m_lMovesLeft);
      m_lMovesPerTurn = std::min(m_lMovesPerTurn, member->m_lMovesPerTurn);
    }
  }
  if (!m_Members.empty() && (HasMemberInRefit() || IsBuildingMiningBase(*this))) {
    // The per-turn pace is zeroed too, because StartTurn copies it into the moves left and would
    // otherwise set the fleet moving again.
    m_lMovesLeft = 0;
    m_lMovesPerTurn = 0;
  }

  if (m_Attack[0] + m_Attack[1] + m_Attack[2] > 0.0f) m_dwAbilities |= SHIP_ABILITY_ARMED;
  if (!m_Members.empty()) {
    m_lDisplayMember = 0;
    SetThumbnailPath(m_Members.front()->GetThumbnailPath().c_str());
  }
  if (m_lNeedsSorting != 0) {
    // Strongest attackers first; equal ratios keep their order.
    std::stable_sort(m_Members.begin(), m_Members.end(), [](classStarShip* a, classStarShip* b) {
      return a->GetAttackRatio() > b->GetAttackRatio();
    });
    // With the old previews cleared, any chosen ship counts as a replacement, so a fleet with
    // members that is not quiet asks for a map rebuild after each sort.
    for (classStarShip*& preview : m_Previews) preview = nullptr;
    ChoosePreviews();
    m_lNeedsSorting = 0;
  }
  // A fleet is never a starbase, whatever its members are.
  m_dwAbilities &= ~SHIP_ABILITY_STARBASE;
  // Auto-improve makes sense only while the fleet still counts as a space truck, which a change of
  // members can end.
  if (m_lAutoImprove != 0 && !IsSpaceTruck()) SetAutoImprove(false);
}

void CFleet::ChoosePreviews() {
  classStarShip* chosen[3] = {};
  size_t taken = 0;
  if (m_Members.size() >= 4) {
    // Members of different designs first, in fleet order.
    const classShipTypes* previous = nullptr;
    for (classStarShip* member : m_Members) {
      if (taken == 3) break;
      // Each member is compared only with the one directly before it. Designs A A A B choose the
      // first A and B here, and the next loop fills the third place with the second A.
      if (taken == 0 || member->GetDesign() != previous) chosen[taken++] = member;
      previous = member->GetDesign();
    }
    for (classStarShip* member : m_Members) {
      if (taken == 3) break;
      if (std::find(chosen, chosen + taken, member) == chosen + taken) chosen[taken++] = member;
    }
  } else {
    // At most three members reach this branch, so the array cannot overflow; unused places stay
    // null.
    for (classStarShip* member : m_Members) chosen[taken++] = member;
  }
  bool replaced = false;
  for (int i = 0; i < 3; ++i) {
    if (m_Previews[i] != chosen[i]) replaced = true;
    m_Previews[i] = chosen[i];
  }
  if (replaced && !m_Members.empty() && m_lQuiet == 0) PostMapMessage(MAP_MSG_REBUILD);
}

// ---- Troops ----

LONG CFleet::UseTroops(LONG n) {
  // Spends whole ships and returns the collected troops beyond n. With three full ships of 10 and
  // n = 10, the bound is 20: the first stays (10 < 20), the second and third would each bring the
  // sum to 20 and are used up, so 20 are collected and 10 returned.
  const LONG aboard = CountTroops();
  const long long bound = n < 1 ? aboard : static_cast<long long>(aboard) - n;
  long long kept = 0;
  long long collected = 0;
  ForEachMember([&](classStarShip* member) {
    if (!(member->m_dwAbilities & SHIP_ABILITY_TROOPS)) return;
    const LONG capacity = member->GetMaxCapacity();
    kept += capacity;
    if (kept < bound) {
      // The troops that stay aboard gather in the members that stay.
      member->m_lCargoCount = capacity;
      return;
    }
    ReleaseMember(member);
    collected += member->m_lCargoCount;
    // The ship is gone, so its capacity no longer counts toward the troops that stay.
    kept -= capacity;
    member->Destroy(0);
  });
  m_lMovesLeft = std::max<LONG>(m_lMovesLeft - 1, 0);
  RecalcOrDisband();
  return ClampToLong(collected - n);
}

// ---- Starbase work of the constructors ----

classStarShip* CFleet::BuildOrUpgradeStarbase(classResource* resource) {
  std::vector<classStarShip*> builders;
  // The constructors leave the fleet before any work begins, and the fleet may disband over it.
  ExtractWithAbility(SHIP_ABILITY_CONSTRUCT_STARBASE, builders);
  if (builders.empty()) return nullptr;
  classStarShip* starbase = builders.front()->BuildOrUpgradeStarbase(resource);
  // The first constructor provides the starbase and the others are spent on upgrading it. Without
  // a starbase they remain single ships.
  if (starbase != nullptr)
    for (size_t i = 1; i < builders.size(); ++i) builders[i]->UpgradeStarbase(starbase);
  if (m_pSectorMapper != nullptr) m_pSectorMapper->SetZOCDirty(true);
  return starbase;
}

void CFleet::BuildResourceStarbase(classResource* resource) {
  if (resource == nullptr) return;
  std::vector<classStarShip*> builders;
  ExtractWithAbility(SHIP_ABILITY_CONSTRUCT_STARBASE, builders);
  if (builders.empty()) return;
  classStarShip* first = builders.front();
  resource->OnShipArrived(first);
  // The arrival may turn the first constructor into the starbase itself; only then is there
  // something for the others to upgrade.
  if (first->IsStarbase())
    for (size_t i = 1; i < builders.size(); ++i) builders[i]->UpgradeStarbase(first);
}

void CFleet::UpgradeStarbaseWithMembers(classStarShip* starbase) {
  if (starbase == nullptr) return;
  std::vector<classStarShip*> builders;
  CollectWithAbility(SHIP_ABILITY_CONSTRUCT_STARBASE, builders);
  if (builders.empty()) return;
  if (shiptext::IsLocal(m_lOwner)) {
    // The question captures copies of the builder list and the pointer, so the answer does not
    // depend on this call's variables. Each builder is checked again on the answer, as it may have
    // been removed by then.
    shiptext::Ask(*this, "Dialog", "UpgradeStarbase", starbase, [builders, starbase] {
      for (classStarShip* builder : builders)
        if (!builder->IsRemoved()) builder->UpgradeStarbase(starbase);
    });
  } else {
    // Other owners are not asked; their constructors start at once.
    for (classStarShip* builder : builders) builder->UpgradeStarbase(starbase);
  }
  if (m_pSectorMapper != nullptr) m_pSectorMapper->SetZOCDirty(true);
}

// ---- The turn ----

void CFleet::StartTurn() {
  if (IsRemoved()) return;
  // Comes before the moves are refilled, because it sets both the moves left and the per-turn pace
  // that the next line copies.
  RecalcStats();
  m_lMovesLeft = m_lMovesPerTurn;
  // Only a fleet whose moved flag is clear is lined up with its tile.
  if (m_lMovedFlag == 0) SnapToTileCenter();
  m_lStepFlags = 0;
  for (LONG& count : m_TargetedBy) count = 0;
  SetCycled(false);
  m_lFoughtThisTurn = 0;
  WakeSentry();
  WakeGuard();
  m_lPathAttempts = 0;
}

void CDeorbitShipFunctor::operator()(classStarShip* ship) const {
  // The slot number is kept on the ship, so it must still be valid when this runs.
  if (m_pPlanet != nullptr && ship != nullptr) m_pPlanet->ClearOrbitSlot(ship->m_lOrbitSlot);
}
