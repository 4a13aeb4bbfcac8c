// The stacked-ships panel on a tile of 300 ships, on the recording device:
// the panel collecting the tile again and refilling its list from its warm
// row pool (SetTile, UpdateFields with its relayout), against a panel made
// anew for each fill, whose 300 rows are all created (and its package
// read) again. Prints the CPU time of each per fill and the ratio; the
// state hash is checked unchanged. Times are this thread's CPU time.
// Asserts nothing.
#include <cstdio>

#include "bench/best_of_runs.h"
#include "galaxy/galaxy_saves.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/stacked_ships_wnd.h"
#include "platform/safeguards.h"

namespace stacked_panel_bench {

constexpr int kShips = 300;
constexpr int kFills = 20;

int Run() {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world;
  qvtest::InGame game;
  world.Empire(0);
  world.Empire(1);
  classStarShip* first = nullptr;
  for (int i = 0; i < kShips; ++i) {
    classStarShip* ship = world.Ship(world.warship, 10, 10, i % 3 == 0 ? 1 : 0, "Ship");
    if (first == nullptr) first = ship;
  }
  const WorldPoint at = first->GetPosition();
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  qvtest::WindowHarness harness;

  auto* warm = new CStackedShipsWnd(harness.root());
  warm->SetTile(at);
  warm->Show();
  double start = qvbench::ThreadCpuMs();
  for (int fill = 0; fill < kFills; ++fill) {
    warm->SetTile(at);
    warm->UpdateFields();
  }
  const double warmMs = (qvbench::ThreadCpuMs() - start) / kFills;

  start = qvbench::ThreadCpuMs();
  for (int fill = 0; fill < kFills; ++fill) {
    auto* fresh = new CStackedShipsWnd(harness.root());
    fresh->SetTile(at);
    fresh->Show();
    delete fresh;
  }
  const double freshMs = (qvbench::ThreadCpuMs() - start) / kFills;

  std::printf("stacked_panel_bench: %d objects, warm pool: %.2f ms CPU a fill (%zu rows pooled)\n",
              warm->GetObjectCount(), warmMs, warm->PoolSize());
  std::printf("stacked_panel_bench: a new panel and its rows each fill: %.2f ms CPU a fill\n", freshMs);
  std::printf("stacked_panel_bench: ratio %.2f\n", freshMs > 0.0 ? warmMs / freshMs : 0.0);
  std::printf("stacked_panel_bench: state hash %s\n",
              world.Galaxy().Saves().ComputeStateHash() == before ? "unchanged" : "CHANGED");
  return 0;
}

}  // namespace stacked_panel_bench

int main() { return stacked_panel_bench::Run(); }
