// The battle viewer's panels: each side's statistics page and ship grid,
// and the combat log. The battle controller drives them through the window
// hooks while it replays the shots; the side totals are taken from the
// fleets at each build and restart and then only go down.
#include <algorithm>
#include <string>

#include "battle/battle_seams.h"
#include "control_ids/FleetCombatWnd.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "galaxy/galaxy_objects.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "ui/screens/fleet/battle_panel_rows.h"
#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kCombatTable = "FleetCombatWnd";

// One value of a side's page: its controls' middle name, the entry of its
// title, and the figure it shows.
struct StatValue {
  const char* name;
  const char* title;
  bool defense;
  int type;  // 0 mass driver / armour, 1 beam / shield, 2 missile / point defence
};
// Each row's type picks the slot in the side's attack or defence arrays and defense picks the
// array: the Shield row reads defense[1], the Missile row attack[2]. ShowStatIcons passes the same
// pair to CombatValueIcon, so icon and figure stay in step.
constexpr StatValue kStatValues[] = {
    {"Beam", "BeamTitle", false, 1},  {"Shield", "ShieldTitle", true, 1}, {"Mass", "MassTitle", false, 0},
    {"Armor", "ArmorTitle", true, 0}, {"Missile", "MissileTitle", false, 2}, {"Point", "PointTitle", true, 2},
};

std::string SideName(const char* objId, int side) { return std::string(objId) + "_" + std::to_string(side); }

// Returns the first row whose key is the ship's id. A missing grid, an unknown id and rows of
// another type lead to nullptr, so callers may search both sides for a ship that stands on only
// one of them.
CFleetCombatShipsEntryWnd* FindRow(CustomListBox* grid, LONG shipId) {
  if (grid == nullptr) return nullptr;
  for (CCustomListBoxEntry* row : grid->rows)
    if (auto* ship = dynamic_cast<CFleetCombatShipsEntryWnd*>(row); ship != nullptr && ship->GetKey() == shipId)
      return ship;
  return nullptr;
}

}  // namespace

void CFleetCombatWnd::AddShipRow(int side, const std::string& image, LONG shipId, int percent,
                                 const std::string& tooltip) {
  CustomListBox* grid = ShipGrid(side);
  if (grid == nullptr) return;
  CFleetCombatShipsEntryWnd* row = nullptr;
  {
    // The lock covers only the making of the row; it is released before the row is filled in and
    // added to the grid.
    RenderLockGuard render;
    row = new CFleetCombatShipsEntryWnd(grid, &m_shipRowTemplate, shipId);
  }
  row->Setup(image, percent);
  if (!tooltip.empty()) row->SetTooltip(tooltip);
  grid->AddEntry(row, 0, true);
}

void CFleetCombatWnd::ClearShipRows() {
  for (CustomListBox* grid : {m_grid1, m_grid2})
    if (grid != nullptr) grid->ClearEntries();
}

// Looks for the ship on both sides, fills its row and takes its share out of that side's totals.
// The row's 100 percent is the only mark that a ship has been counted out, so nothing else may set
// a row to 100.
void CFleetCombatWnd::SetShipDestroyed(LONG shipId) {
  GameStateGuard state;
  classStarShip* ship = g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(shipId) : nullptr;
  for (int side = 1; side <= 2; ++side) {
    CFleetCombatShipsEntryWnd* row = FindRow(ShipGrid(side), shipId);
    // A ship is counted out once: a second notice finds its row full.
    if (row == nullptr || row->GetPercent() == 100) continue;
    row->SetPercent(100);
    // The row is already full at this point, so a ship the galaxy no longer finds still shows as
    // destroyed while the side's totals stay as they were.
    if (ship == nullptr) continue;
    // Hit points are not taken off here, because ApplyShipDamage has deducted them shot by shot.
    SideStats& stats = s_sides[side - 1];
    --stats.ships;
    float attackAssist[3] = {};
    float defenseAssist[3] = {};
    ship->GetStarbaseAttackAssist(attackAssist);
    ship->GetStarbaseDefenseAssist(defenseAssist);
    for (int t = 0; t < 3; ++t) {
      stats.attack[t] -= ship->GetAttack(t);
      stats.defense[t] -= ship->GetDefense(t);
      // The assist is a float and the total a whole number, so the result is cut toward zero: 10
      // less an assist of 2.5 is stored as 7.
      stats.attackAssist[t] = static_cast<LONG>(static_cast<float>(stats.attackAssist[t]) - attackAssist[t]);
      stats.defenseAssist[t] = static_cast<LONG>(static_cast<float>(stats.defenseAssist[t]) - defenseAssist[t]);
    }
  }
}

// Damage comes in hit points. The row receives it as a percentage of the ship's maximum, the
// side's total as the plain amount, held at zero.
void CFleetCombatWnd::ApplyShipDamage(LONG shipId, LONG damage) {
  {
    GameStateGuard state;
    classStarShip* ship = g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(shipId) : nullptr;
    for (int side = 1; side <= 2; ++side) {
      CFleetCombatShipsEntryWnd* row = FindRow(ShipGrid(side), shipId);
      if (row == nullptr) continue;
      // A design without hit points (a mod's) counts as one.
      const long long maximum = std::max<long long>(ship != nullptr ? ship->CalcMaxHitPoints() : 0, 1);
      // Tells a row that this hit fills from one that was full before. The first is put back to 99
      // to wait for its notice; the second must stay at 100, or SetShipDestroyed would count the
      // ship out again.
      const int before = row->GetPercent();
      // 30 damage on a ship of 200 gives 3000 / 200 = 15 percent. The division drops the
      // remainder, so 1 damage on 300 adds nothing to the row although the side's total falls by
      // 1. The 64-bit product keeps a large damage times 100 from overflowing a LONG.
      row->AddPercent(static_cast<int>(std::clamp<long long>(static_cast<long long>(damage) * 100 / maximum, 0, 100)));
      // Only the destruction notice shows a ship as destroyed.
      if (before < 100 && row->GetPercent() == 100) row->SetPercent(99);
      SideStats& stats = s_sides[side - 1];
      stats.hitPoints = std::max<LONG>(stats.hitPoints - damage, 0);
    }
  }
  // UpdateFields builds the battle when none is built, so it must not be reached from here before
  // m_built is set. In a batch SkipToEnd refreshes the fields once at the end.
  if (m_built && !m_batching) UpdateFields();
}

void CFleetCombatWnd::AddLogEntry(classStarShip* attacker, classStarShip* target, LONG damage, bool killed, bool beam,
                                  bool massDriver, bool missile) {
  if (m_log == nullptr) return;
  CCombatLogEntryWnd* row = nullptr;
  {
    RenderLockGuard render;
    row = new CCombatLogEntryWnd(m_log, &m_logRowTemplate);
  }
  {
    // The render lock is given back before this one is taken, so the method itself does not hold
    // both at once.
    GameStateGuard state;
    row->SetShot(attacker, target, damage, killed, beam, massDriver, missile);
  }
  // The newest shot goes on top. In a batch the last argument is false, and SkipToEnd calls
  // Relayout once after all the rows are in.
  m_log->AddEntryAtFront(row, 0, !m_batching);
  // Without explosions no death animation will report the kill later.
  if (!GetBattleOptions().showExplosions && killed && target != nullptr) UIUpdateBattleShip(target->GetIndex(), true);
}

void CFleetCombatWnd::ClearLog() {
  if (m_log != nullptr) m_log->ClearEntries();
}

// Fills both sides' totals from scratch: attack, defence and ship count from the fleet, assists
// and hit points summed over its members. It has to run before the fields are drawn for a new or
// restarted battle, since SetShipDestroyed and ApplyShipDamage have worn the old totals down.
void CFleetCombatWnd::ComputeSideStats() {
  // The fleets' aggregates are read as the battle left them: recomputing
  // them here would change the galaxy (after a fight a fleet's hit points
  // are the battle's, not its members' sum), and the viewer changes nothing
  // by showing a battle.
  GameStateGuard state;
  for (int side = 1; side <= 2; ++side) {
    SideStats& stats = s_sides[side - 1];
    // Clears what the last battle left, so a side without a fleet shows zeros.
    stats = SideStats{};
    CFleet* fleet = Fleet(side);
    if (fleet == nullptr) continue;
    for (int t = 0; t < 3; ++t) {
      stats.attack[t] = fleet->GetAttack(t);
      stats.defense[t] = fleet->GetDefense(t);
    }
    stats.ships = fleet->GetMemberCount();
    float attack[3] = {};
    float defense[3] = {};
    long long hitPoints = 0;
    for (classStarShip* member : fleet->GetMembers()) {
      float a[3] = {};
      float d[3] = {};
      member->GetStarbaseAttackAssist(a);
      member->GetStarbaseDefenseAssist(d);
      // Assists are added up as floats and cut to whole numbers once, after the loop: three
      // members with 0.4 each give 1.2, stored as 1, where cutting each one first would give 0.
      for (int t = 0; t < 3; ++t) {
        attack[t] += a[t];
        defense[t] += d[t];
      }
      // Uses the state at the start of the battle, so a restart gets the same sum. Members of 100
      // with 30 damage and of 50 with none give 70 + 50 = 120.
      hitPoints += static_cast<long long>(member->m_lBattleStartMaxHitPoints) - member->m_lBattleStartDamage;
    }
    for (int t = 0; t < 3; ++t) {
      stats.attackAssist[t] = static_cast<LONG>(attack[t]);
      stats.defenseAssist[t] = static_cast<LONG>(defense[t]);
    }
    stats.hitPoints = static_cast<LONG>(std::clamp<long long>(hitPoints, 0, 0x7FFFFFFF));
  }
}

// The icons depend on the table alone and not on the battle, so LoadScreen sets them once. The
// control name is put together from the row and the side, such as FleetCombat_Beam_Image_1.
void CFleetCombatWnd::ShowStatIcons() {
  for (int side = 1; side <= 2; ++side)
    for (const StatValue& value : kStatValues)
      SetPictureFrame(Field(SideName((std::string("FleetCombat_") + value.name + "_Image").c_str(), side).c_str()),
                      CombatValueIcon(value.defense, value.type));
}

// The caller must hold the game state lock and have checked that the side's fleet is there;
// UpdateFields does both.
void CFleetCombatWnd::ShowSideFigures(int side) {
  const SideStats& stats = s_sides[side - 1];
  const CFleet* fleet = Fleet(side);
  SetFieldText(Field(SideName("FleetCombat_Fleetname_Title", side).c_str()), fleet->GetName().c_str());
  const std::string breakdown = PlanetTableText(kCombatTable, "StatBreakdown");
  for (const StatValue& value : kStatValues) {
    const LONG base = value.defense ? stats.defense[value.type] : stats.attack[value.type];
    const LONG assist = value.defense ? stats.defenseAssist[value.type] : stats.attackAssist[value.type];
    const WORD field = Field(SideName((std::string("FleetCombat_") + value.name + "_Value").c_str(), side).c_str());
    const WORD image = Field(SideName((std::string("FleetCombat_") + value.name + "_Image").c_str(), side).c_str());
    SetFieldText(field, PlanetFormat("%d", static_cast<int>(base + assist)).c_str());
    std::string tip;
    // The table's text has to take one string and three numbers in this order: title, total, base,
    // assist. A base of 40 with an assist of 5 shows 45 in the field and passes 45, 40 and 5 to
    // the tip.
    FormatTableText(tip, breakdown.c_str(), "%s %d %d %d", PlanetTableText(kCombatTable, value.title).c_str(),
                    static_cast<int>(base + assist), static_cast<int>(base), static_cast<int>(assist));
    SetFieldToolTip(field, tip.c_str());
    SetFieldToolTip(image, tip.c_str());
  }
  // The left number falls as the shots are replayed; the right one is the fleet's maximum at the
  // start of the battle.
  SetFieldText(Field(SideName("FleetCombat_Stats_More_Value", side).c_str()),
               PlanetFormat("%d/%d", static_cast<int>(stats.hitPoints),
                            static_cast<int>(fleet->m_lBattleStartMaxHitPoints))
                   .c_str());
  SetFieldText(
      Field(SideName("FleetCombat_Fleet_Count_Title", side).c_str()),
      PlanetFormat("%d %s", static_cast<int>(stats.ships), PlanetTableText(kCombatTable, "Ships").c_str())
          .c_str());
}

// Redraws both pages and the speed and camera labels, and also starts the build: with fleets set
// but m_built still false it ends in BuildBattle. That sets m_built before it calls back here, so
// the nesting stops after one level.
void CFleetCombatWnd::UpdateFields() {
  if (!m_created || m_fleet1 == nullptr || m_fleet2 == nullptr) return;
  {
    GameStateGuard state;
    ShowSideFigures(1);
    ShowSideFigures(2);
  }
  // The index is part of the entry's name: index 2 reads Speed2, which belongs to the scale 5.0 in
  // kSpeedScales. A new speed or camera mode therefore needs its own table entry.
  const std::string speed = PlanetTableText(kCombatTable, PlanetFormat("Speed%d", m_speedIndex).c_str());
  SetFieldText(
      Field(ids::FleetCombatWnd::FleetCombat_Speed_Button),
      PlanetFormat("%s (%s)", PlanetTableText(kCombatTable, "SpeedBtn").c_str(), speed.c_str()).c_str());
  SetFieldText(Field(ids::FleetCombatWnd::FleetCombat_Camera_Button),
               PlanetTableText(kCombatTable, PlanetFormat("Camera%d", m_cameraMode).c_str()).c_str());
  if (!m_built) BuildBattle();
}
