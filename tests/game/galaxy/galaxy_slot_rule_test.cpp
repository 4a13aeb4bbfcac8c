// Every operation of the galaxy that takes an empire slot applies the one
// slot rule at entry: 36 is the viewed empire only in an AI-only test game,
// any other slot past 35 names no empire, and no table indexed by owner is
// read with it (the sanitizer build would see an out-of-bounds read).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_ships.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

struct SlotCall {
  const char* name;
  // The answer for a slot, as a number; "none" is each operation's own.
  std::function<long long(classGalaxy&, ULONG)> call;
  long long none;
};

TEST(GalaxySlotRule, SlotsPastTheTableAnswerNone) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // Slot 5 is viewed, populated and known to everyone, so an operation
  // that wrongly took 36 for it would answer something other than none.
  classCivilization* viewed = world.AddEmpire(5);
  viewed->Banner().m_CivType = CIV_TYPE_MAJOR;
  viewed->Treasury().m_EconomicOutput = 40;
  viewed->Statistics().m_Scores[classCivilization::SCORE_SOCIETY] = 10;
  classCivilization* other = world.AddEmpire(6);
  other->Banner().m_CivType = CIV_TYPE_MAJOR;
  other->Relations().SetRelation(5, 3);
  other->Statistics().m_Statistics[0] = 7;
  viewed->Relations().SetRelation(6, 3);
  world.AddPlanet(3, 3, 5)->SetActive(true);
  classStarShip* ship = world.AddShip(4, 4, 5);
  ship->m_dwAbilities = SHIP_ABILITY_TROOPS;
  auto* design = new classShipTypes();
  design->SetName("Lander");
  g.Ships().AddShipType(design);
  ship->m_pDesign = design;
  g_ulViewedPlayerID = 5;
  g_ulLocalPlayerID = CIV_SLOT_NONE;

  const SlotCall calls[] = {
      {"FindNextPlanetOfCiv",
       [](classGalaxy& gx, ULONG s) { return gx.Objects().FindNextPlanetOfCiv(0, s, false) != nullptr; }, 0},
      {"FindPrevPlanetOfCiv",
       [](classGalaxy& gx, ULONG s) { return gx.Objects().FindPrevPlanetOfCiv(0, s, false) != nullptr; }, 0},
      {"CountShipsOfType",
       [design](classGalaxy& gx, ULONG s) {
         return gx.Objects().CountShipsOfType(design, static_cast<LONG>(s), false);
       },
       0},
      {"GetDistanceToNearestPlanetOfCiv",
       [](classGalaxy& gx, ULONG s) { return gx.Map().GetDistanceToNearestPlanetOfCiv(s, 0, 0, 0); },
       0xFFFFFFFFll},
      {"GetRangeDistance",
       [](classGalaxy& gx, ULONG s) { return static_cast<long long>(gx.Map().GetRangeDistance(s, 1, 1)); },
       999999},
      {"GetLeadingCivExcept", [](classGalaxy& gx, ULONG s) { return gx.Ratings().GetLeadingCivExcept(s); },
       -1},
      {"GetEconomicRank", [](classGalaxy& gx, ULONG s) { return gx.Ratings().GetEconomicRank(s, nullptr); },
       36},
      {"GetScoreRank", [](classGalaxy& gx, ULONG s) { return gx.Ratings().GetScoreRank(s); }, 36},
      {"GetScore", [](classGalaxy& gx, ULONG s) { return gx.Ratings().GetScore(s, 23); }, 0},
      {"FindTopEmpireForStat",
       [](classGalaxy& gx, ULONG s) { return gx.Ratings().FindTopEmpireForStat(s, 0); }, -1},
      {"CountTroopShipsInSector",
       [ship](classGalaxy& gx, ULONG s) {
         return gx.Objects().CountTroopShipsInSector(s, ship->GetSectorKey());
       },
       0},
      {"AddCivStat",
       [viewed](classGalaxy& gx, ULONG s) {
         gx.Ratings().AddCivStat(s, 20, 1);
         return static_cast<long long>(viewed->Statistics().m_EnemyShipsDestroyed);
       },
       0},
      {"GetRefitTimeRange",
       [design](classGalaxy& gx, ULONG s) {
         LONG longest = 0, shortest = 0;
         gx.Ratings().GetRefitTimeRange(s, design, design, &longest, &shortest);
         return static_cast<long long>(longest);
       },
       -1},
  };

  for (const SlotCall& c : calls) {
    for (ULONG slot : {37u, 100u}) {
      g_bAITestMode = true;  // even in a test game only 36 stands for the viewed slot
      EXPECT_EQ(c.call(g, slot), c.none) << c.name << " " << slot;
    }
    g_bAITestMode = false;
    EXPECT_EQ(c.call(g, CIV_SLOT_VIEWED), c.none) << c.name << " 36 outside a test game";
  }
  viewed->Statistics().m_EnemyShipsDestroyed = 0;
  g_bAITestMode = true;
  // In an AI-only test game 36 is the viewed empire.
  EXPECT_NE(g.Objects().FindNextPlanetOfCiv(0, CIV_SLOT_VIEWED, false), nullptr);
  EXPECT_EQ(g.Ratings().GetScoreRank(CIV_SLOT_VIEWED), 0);
  EXPECT_EQ(g.Ratings().FindTopEmpireForStat(CIV_SLOT_VIEWED, 0), 6);
  EXPECT_EQ(g.Objects().CountTroopShipsInSector(CIV_SLOT_VIEWED, ship->GetSectorKey()), 1);
  EXPECT_EQ(g.Objects().CountShipsOfType(design, static_cast<LONG>(CIV_SLOT_VIEWED), false), 1);
  g.Ratings().AddCivStat(CIV_SLOT_VIEWED, 20, 1);
  EXPECT_EQ(viewed->Statistics().m_EnemyShipsDestroyed, 1);
}

}  // namespace
