// The battles: a fleet battle of two 30-ship fleets whose ships carry six
// weapons each, run to its 300th round (the hulls are too large to fall);
// a battle of two single ships fought to its 50th round (the local player
// on one side); and the AI-versus-AI estimate that ends such a battle after
// five rounds. Each iteration is one battle from the same starting state;
// the time per iteration is the time per battle.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_map.h"
#include "bench/bench_parts.h"
#include "core/debug_log.h"
#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/fleet.h"
#include "platform/safeguards.h"

namespace {

// Hulls no battle of 300 rounds can wear through.
constexpr LONG kHull = 1000000;
constexpr int kFleetShips = 30;

using qvbench::Part;

// A battle world: the benchmark map, a design of six weapons (two of each
// class) behind armour, and ships of slots 0 (the local player), 1 and 2.
class BattleWorld {
 public:
  BattleWorld() {
    ClearComponentDefs();
    std::vector<CComponentDef*> parts = {Part({{"Name", "BenchHull"},
                                               {"ComponentClass", "6"},
                                               {"Size", "200"},
                                               {"HP", "30"},
                                               {"Speed", "2"},
                                               {"Logistics", "1"},
                                               {"Cost", "50"}}),
                                         Part({{"Name", "BenchArmor"},
                                               {"ComponentClass", "2"},
                                               {"Size", "2"},
                                               {"Absorption", "8"},
                                               {"Class", "0"}})};
    for (int i = 0; i < 6; ++i) {
      const std::string name = "BenchGun" + std::to_string(i);
      const std::string weaponClass = std::to_string(i % 3);
      const std::string damage = std::to_string(6 + i);
      parts.push_back(Part({{"Name", name.c_str()},
                            {"ComponentClass", "1"},
                            {"Size", "2"},
                            {"Damage", damage.c_str()},
                            {"Class", weaponClass.c_str()}}));
    }
    m_design = new classShipTypes();
    m_design->SetName("BenchCruiser");
    for (CComponentDef* part : parts) m_design->AddComponent(part);
    m_map.Galaxy().Ships().AddShipType(m_design);
    for (LONG slot = 0; slot < 3; ++slot) {
      classCivilization* civ = m_map.Galaxy().GetCivilization(static_cast<ULONG>(slot));
      civ->Abilities().SetRaceAbility(ABILITY_LOGISTICS, 1000);
      civ->Abilities().SetRaceAbility(ABILITY_LUCK, 20);
      civ->Abilities().RecalcAllAbilities();
    }
  }
  ~BattleWorld() {
    m_map.Galaxy().Clearing().KillGalaxyObjects();
    m_map.Galaxy().Ships().ClearShipDesigns();
    ClearComponentDefs();
  }
  BattleWorld(const BattleWorld&) = delete;
  BattleWorld& operator=(const BattleWorld&) = delete;

  classStarShip* Ship(LONG col, LONG row, LONG owner, LONG hull) {
    auto* ship = new classStarShip(m_design);
    ship->SetIndex(m_nextShip++);
    ship->SetOwner(owner);
    ship->SetSectorMapper(&m_map.Mapper());
    ship->SetTilePosition(col, row);
    ship->m_lBaseHitPoints = hull;
    ship->m_lHitPoints = hull;
    m_map.Galaxy().Objects().AddShipToList(ship);
    ship->SetActive(true);
    m_map.Mapper().RegisterShip(ship);
    m_ships.push_back(ship);
    return ship;
  }

  CFleet* Fleet(LONG col, LONG row, LONG owner) {
    auto* fleet = new CFleet();
    fleet->SetIndex(m_nextShip++);
    fleet->SetOwner(owner);
    fleet->SetSectorMapper(&m_map.Mapper());
    fleet->SetTilePosition(col, row);
    fleet->SetFleetID(m_nextShip);
    m_map.Galaxy().Objects().AddShipToList(fleet);
    fleet->SetActive(true);
    m_map.Mapper().RegisterShip(fleet);
    for (int i = 0; i < kFleetShips; ++i) fleet->AddShip(Ship(col, row, owner, kHull), false, true);
    fleet->RecalcStats();
    return fleet;
  }

  // Every ship back to its full hull and experience 0.
  void Repair() {
    for (classStarShip* ship : m_ships) {
      ship->m_lDamage = 0;
      ship->m_lExperience = 0;
      ship->m_lLevel = 0;
      ship->m_lHitPoints = ship->CalcMaxHitPoints();
    }
  }

 private:
  qvbench::BenchMap m_map;
  classShipTypes* m_design = nullptr;
  std::vector<classStarShip*> m_ships;
  LONG m_nextShip = 10000;
};

// One battle an iteration, each from full hulls; the size of the battle
// log the last one left is reported with the time.
void RunBattles(benchmark::State& state, BattleWorld& world, classStarShip* attacker,
                classStarShip* defender) {
  size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.Repair();
    state.ResumeTiming();
    benchmark::DoNotOptimize(attacker->Fight(attacker, defender));
    records = attacker->GetBattleLog().size();
  }
  state.counters["log_records"] = static_cast<double>(records);
}

void FleetBattle300Rounds(benchmark::State& state) {
  BattleWorld world;
  CFleet* attacker = world.Fleet(100, 100, 1);
  CFleet* defender = world.Fleet(101, 100, 2);
  RunBattles(state, world, attacker, defender);
}
BENCHMARK(FleetBattle300Rounds)->Unit(benchmark::kMillisecond);

// A single-ship battle between the local player (slot 0) and an AI, or
// between two AI empires (the estimate after five rounds).
void ShipBattle(benchmark::State& state, LONG attackerOwner) {
  BattleWorld world;
  classStarShip* attacker = world.Ship(100, 100, attackerOwner, kHull);
  classStarShip* defender = world.Ship(101, 100, 2, kHull);
  RunBattles(state, world, attacker, defender);
}

void ShipBattle50Rounds(benchmark::State& state) { ShipBattle(state, 0); }
BENCHMARK(ShipBattle50Rounds)->Unit(benchmark::kMicrosecond);

void ShipBattleAIEstimate(benchmark::State& state) { ShipBattle(state, 1); }
BENCHMARK(ShipBattleAIEstimate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  SetDebugFile("/dev/null");
  benchmark::Initialize(&argc, argv);
  std::printf("battles: time per battle (one iteration is one battle)\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
