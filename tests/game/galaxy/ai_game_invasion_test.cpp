// A short AI-only game in which troops take a planet: the runner's plain map
// with a troop transport handed to one empire beside another's colony, the
// AI sending it in, the headless battle port resolving the invasion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ai/ai_military.h"
#include "ai/role_designs.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_records.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "objects/invasion.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/battle_port.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/support/log_capture.h"

namespace {

struct InvasionGame {
  explicit InvasionGame(LONG seed) {
    classGalaxy& g = scope.Galaxy();
    EXPECT_TRUE(MakeAiGameGalaxy(g, 4, 3, seed));
    ClearComponentDefs();
    CComponentDef* hull = qvtest::TestPart({{"Name", "LanderHull"},
                                            {"ComponentClass", "6"},
                                            {"Size", "40"},
                                            {"HP", "30"},
                                            {"Speed", "2"},
                                            {"Range", "60"},
                                            {"SensorRange", "1"},
                                            {"Cost", "50"}});
    CComponentDef* pods = qvtest::TestPart({{"Name", "LanderPods"},
                                            {"ComponentClass", "0"},
                                            {"Size", "4"},
                                            {"Ability", "Troops"},
                                            {"MaxCapacity", "500"},
                                            {"Cost", "10"}});
    auto* design = new classShipTypes();
    design->SetName("Lander");
    design->SetDisplayName("Lander");
    design->AddComponent(hull);
    design->AddComponent(pods);
    g.Ships().AddShipType(design);

    // Empire 1 holds an outpost in the far corner (the first planet of the
    // last star; the plain map has two per star), known to empire 0, which
    // is at war with it and has a full transport two tiles away: one, since
    // a second one on the same target would land on a planet already its
    // own.
    target = g.Objects().GetPlanet(g.Objects().GetStarCount() * 2 - 2);
    g.Ownership().ColonizePlanet(target, 1, 300);
    target->SetSeenBy(0, true);
    g.GetCivilization(0)->Relations().DeclareWar(1);
    classStarShip* lander = g.ShipRegistry().NewShipOfType(design, 0, nullptr);
    lander->SetActive(true);
    lander->SetTilePosition(target->GetTileX(), target->GetTileY() + 2);
    lander->RegisterWithSectorMapper();
    lander->m_lCargoCount = 500;
    lander->m_lAiRole = AI_ROLE_TRANSPORT;
    lander->m_lAiMission = kMissionInvade;
    landerId = lander->GetIndex();
    runner = std::make_unique<CAIGameRunner>(g, AIWorkerMode::Synchronous);
  }
  ~InvasionGame() {
    runner.reset();
    scope.Galaxy().Clearing().KillGalaxyObjects();
    scope.Galaxy().Ships().ClearShipDesigns();
    ClearComponentDefs();
  }

  qvtest::LogCapture log;
  qvtest::SectorMapperScope mapper;
  GalaxyScope scope;
  std::unique_ptr<CAIGameRunner> runner;
  classPlanet* target = nullptr;
  LONG landerId = -1;
};

TEST(AiGameInvasions, TroopsTakeAPlanetAndOneSeedPlaysOneGame) {
  std::vector<unsigned long long> hashes[2];
  for (auto& runHashes : hashes) {
    DWORD before = 0;
    GetHeadlessBattleRequests(&before);
    InvasionGame game(5);
    EXPECT_TRUE(game.runner->RunTurns(4, 400)) << game.runner->Records().size() << " turns finished";

    // The planet changed hands by invasion: it holds the troops that
    // landed, the transport is used up (gone from the ship list at the next
    // turn start), the defenders' losses are counted.
    classGalaxy& g = game.scope.Galaxy();
    EXPECT_EQ(game.target->GetOwner(), 0);
    EXPECT_GT(game.target->GetPopulation(), 0);
    EXPECT_EQ(g.Objects().FindShipById(game.landerId), nullptr);
    EXPECT_GT(g.GetCivilization(1)->Statistics().m_SoldiersKilled, 0);
    DWORD after = 0;
    const std::vector<BattleRequestRecord> handed = GetHeadlessBattleRequests(&after);
    const size_t fresh = std::min<size_t>(after - before, handed.size());
    EXPECT_TRUE(std::any_of(handed.end() - static_cast<std::ptrdiff_t>(fresh), handed.end(),
                            [&](const BattleRequestRecord& r) {
                              return r.kind == BattleRequestRecord::kInvasion && r.planet == game.target &&
                                     r.result == INVASION_PLANET_TAKEN;
                            }));
    for (const AiTurnRecord& r : game.runner->Records()) runHashes.push_back(r.stateHash);
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
