// The battle viewer skipping a 2,000-shot battle to its end on the recording
// device: every shot comes to the viewer as the battle library's SkipToEnd
// hands it over (the target's damage on its ship row, the destruction
// notice of a kill, a combat-log row at the top; the viewer lays the log
// out and refreshes its panel once afterwards), against building the same
// 2,000 log rows at once and laying the list out once. Prints the CPU time
// of each, the rows and grid updates counted, and the ratio.
// Times are this thread's CPU time. Asserts nothing.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_seams.h"
#include "bench/best_of_runs.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/fleet/battle_panel_rows.h"
#include "ui/screens/fleet/fleet_battle_controller.h"
#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "ui/screens/fleet/fleet_report_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "platform/safeguards.h"

namespace fleet_combat_bench {

constexpr int kShots = 2000;
constexpr int kShipsASide = 10;

struct Shot {
  classStarShip* attacker;
  classStarShip* target;
  LONG damage;
  bool killed;
};

// A controller whose SkipToEnd hands every shot over as the battle
// library's does; the counts are what the viewer was asked to do.
class SkippingController : public IFleetBattleController {
 public:
  explicit SkippingController(const std::vector<Shot>* shots) : m_shots(shots) {}
  void Init(CProcessManager*, CFleet* side1, CFleet* side2, classPlanet*, IBattleSceneWindow*) override {
    m_sides[0] = side1;
    m_sides[1] = side2;
  }
  void Build() override {
    UIClearBattleShipLists();
    for (int side = 1; side <= 2; ++side)
      for (classStarShip* ship : m_sides[side - 1]->GetMembers()) UIAddBattleShipRow(side, ship);
  }
  void SkipToEnd() override {
    for (const Shot& shot : *m_shots) {
      UIDamageBattleShip(shot.target->GetIndex(), shot.damage);
      ++gridUpdates;
      if (shot.killed) {
        UIUpdateBattleShip(shot.target->GetIndex(), true);
        ++gridUpdates;
      }
      UIAddCombatLogEntry(shot.attacker, shot.target, shot.damage, shot.killed, true, false, false);
    }
  }
  void SetCameraMode(int) override {}
  void ResetView(bool) override {}
  void ReseedRandom() override {}
  void Advance(float) override {}
  void ResetFrameTiming() override {}
  void SetSpeed(float) override {}
  void Drag(int, int, int, int) override {}
  void Restart() override {}
  void ApplyPendingDamage() override {}
  void ReleaseCamera() override {}
  void RestoreShipFrames() override {}
  void RemoveShipEmitters(ISceneNode*) override {}

  static inline long gridUpdates = 0;

 private:
  const std::vector<Shot>* m_shots;
  CFleet* m_sides[2] = {};
};

int Run() {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world{7};
  qvtest::InGame game;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  g_pPopupManager = &popups;
  g_ulLocalPlayerID = 1;
  world.Empire(1);
  world.Empire(2);
  CFleet* sides[2] = {world.Fleet(5, 5, 1, 1, {}), world.Fleet(6, 5, 2, 2, {})};
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < kShipsASide; ++i) {
      classStarShip* ship = world.Ship(world.warship, 5 + side, 5, 1 + side);
      sides[side]->AddShip(ship, false, true);
    }
  for (CFleet* fleet : sides) fleet->RecalcStats();
  std::vector<Shot> shots;
  for (int i = 0; i < kShots; ++i) {
    const int from = i % 2;
    classStarShip* attacker = sides[from]->GetMembers()[static_cast<size_t>(i / 2 % kShipsASide)];
    classStarShip* target = sides[1 - from]->GetMembers()[static_cast<size_t>(i / 3 % kShipsASide)];
    shots.push_back({attacker, target, 1 + i % 7, i >= kShots - 2 * kShipsASide});
  }
  SetFleetBattleControllerFactory(
      [&shots](std::uint32_t) { return std::make_unique<SkippingController>(&shots); });
  CreateFleetReportWindow(harness.root());
  CFleetCombatWnd* viewer = CreateFleetCombatWindow(harness.root());
  BattleReport battle;
  battle.attacker = sides[0];
  battle.defender = sides[1];
  viewer->SetParticipants(battle);
  viewer->Show();
  viewer->UpdateFields();

  // The reference: the same rows built at once, one layout. Its first run
  // is not timed: it loads the row package and its pictures, which neither
  // timed run should pay for.
  CustomListBox* log = viewer->Log();
  PlanetRowTemplate rowTemplate;
  double onceMs = 0.0;
  for (int run = 0; run < 2; ++run) {
    const double onceStart = qvbench::ThreadCpuMs();
    for (auto shot = shots.rbegin(); shot != shots.rend(); ++shot) {
      auto* row = new CCombatLogEntryWnd(log, &rowTemplate);
      row->SetShot(shot->attacker, shot->target, shot->damage, shot->killed, true, false, false);
      log->AddEntry(row, 0, false);
    }
    log->Relayout();
    onceMs = qvbench::ThreadCpuMs() - onceStart;
    viewer->ClearLog();
  }

  const double skipStart = qvbench::ThreadCpuMs();
  viewer->SkipToEnd();
  const double skipMs = qvbench::ThreadCpuMs() - skipStart;
  const size_t rows = viewer->Log()->rows.size();

  std::printf("fleet_combat_bench: SkipToEnd of %d shots: %.1f ms CPU (%zu log rows, %ld grid updates)\n", kShots,
              skipMs, rows, SkippingController::gridUpdates);
  std::printf("fleet_combat_bench: the same %d rows built at once, one relayout: %.1f ms CPU\n", kShots, onceMs);
  std::printf("fleet_combat_bench: ratio %.2f\n", onceMs > 0.0 ? skipMs / onceMs : 0.0);
  viewer->OnEndOfBattle();
  SetFleetBattleControllerFactory({});
  popups.Clear(0);
  g_pPopupManager = nullptr;
  return 0;
}

}  // namespace fleet_combat_bench

int main() { return fleet_combat_bench::Run(); }
