// One turn of 2,000 ships on the largest map, walked the two ways the turn
// driver walks ships it does not show: MoveShipThisTurn's instant steps (a
// map the local player sees everywhere, but out of view) and the hidden
// walk (a map the local player sees nowhere). Every ship has its path
// before the clock starts; prints the time per ship and per step walked.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_map.h"
#include "core/debug_log.h"
#include "galaxy/galaxy_settings.h"
#include "objects/visibility_grid.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMovingShips = 2000;
constexpr LONG kShipMoves = 10;

struct Result {
  double millis = 0.0;
  long steps = 0;
  int ships = 0;
};

// Ships of the AI slots 1..13, each ordered 8 to 15 tiles away.
std::vector<classStarShip*> Fleet(qvbench::BenchMap& map) {
  std::vector<classStarShip*> ships;
  while (static_cast<int>(ships.size()) < kMovingShips) {
    const auto from = map.RandomFreeTile();
    const LONG col = from.first + (crt_rand() % 2 ? 1 : -1) * (8 + crt_rand() % 8);
    const LONG row = from.second + (crt_rand() % 2 ? 1 : -1) * (8 + crt_rand() % 8);
    if (!map.Mapper().IsValidTile(col, row) || map.IsTaken(col, row)) continue;
    classStarShip* ship = map.AddShip(from.first, from.second, 1 + static_cast<LONG>(ships.size()) % 13);
    ship->m_lMovesPerTurn = kShipMoves;
    ship->m_lMovesLeft = kShipMoves;
    ship->GoToTile(col, row);
    if (ship->MoveToDestination(false) != 0) continue;
    ships.push_back(ship);
  }
  return ships;
}

Result Walk(bool seenEverywhere) {
  qvbench::BenchMap map;
  map.Galaxy().Settings().m_bRangeDisabled = true;
  map.Mapper().GetVisibilityGrid().SetAllVisible(seenEverywhere);
  std::vector<classStarShip*> ships = Fleet(map);
  Result result;
  result.ships = static_cast<int>(ships.size());
  const auto t0 = Clock::now();
  for (classStarShip* ship : ships) ship->MoveShipThisTurn();
  result.millis = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  for (classStarShip* ship : ships) result.steps += kShipMoves - ship->m_lMovesLeft;
  return result;
}

void PrintMoves(const char* what, const Result& r) {
  std::printf("  %-34s %8.2f ms: %6.2f us per ship, %6.3f us per step (%ld steps)\n", what, r.millis,
              1000.0 * r.millis / r.ships,
              r.steps > 0 ? 1000.0 * r.millis / static_cast<double>(r.steps) : 0.0, r.steps);
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  std::printf("one turn of %d ships, %ld moves each, 270 x 270 tiles:\n", kMovingShips,
              static_cast<long>(kShipMoves));
  PrintMoves("MoveShipThisTurn, instant steps", Walk(true));
  PrintMoves("MoveShipThisTurn, hidden walk", Walk(false));
  return 0;
}
