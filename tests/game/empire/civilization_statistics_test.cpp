#include "empire/civilization_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ColonyWorld;
using qvtest::ShipWorld;
using qvtest::SmallGalaxy;

// What a warship counts for below an intelligence of 65.
LONG PlainValue(classStarShip* ship) {
  return ship->CalcMaxHitPoints() / 4 + ship->GetDefense(-1) + ship->GetAttack(-1);
}

TEST(CivilizationStatistics, FifteenWarshipsWorthFourHundredHaveAMightOfFiveHundred) {
  ShipWorld ships;
  classCivilization* civ = ships.World().AddEmpire(1);
  ships.World().AddEmpire(2);
  std::vector<classStarShip*> fleet;
  for (LONG i = 0; i < 15; ++i) fleet.push_back(ships.Ship(ships.warship, 2 * i, 4, 1));
  // Four more hit points are one more point of value: make the fleet worth
  // exactly 400.
  LONG sum = 0;
  for (classStarShip* ship : fleet) sum += PlainValue(ship);
  ASSERT_LE(sum, 400);
  for (size_t i = 0; sum < 400; i = (i + 1) % fleet.size(), ++sum) fleet[i]->m_lHitPointBonus += 4;
  sum = 0;
  for (classStarShip* ship : fleet) sum += PlainValue(ship);
  ASSERT_EQ(sum, 400);

  // trunc(2.5 x 400 / 16^0.25) = 500.
  EXPECT_EQ(civ->Statistics().CalcMilitaryMight(), 500);
  EXPECT_EQ(civ->Statistics().m_MilitaryMight, 500);

  // Unarmed, foreign, destroyed and off-map ships add nothing; a ship the
  // local player cannot see still counts for its own empire.
  ships.Ship(ships.scout, 40, 10, 1);
  ships.Ship(ships.warship, 40, 12, 2);
  ships.Ship(ships.warship, 40, 14, 1)->SetRemoved(true);
  ships.Ship(ships.warship, 40, 16, 1)->SetActive(false);
  fleet[3]->UpdateHidden(1);
  ASSERT_TRUE(fleet[3]->IsHidden());
  EXPECT_EQ(civ->Statistics().CalcMilitaryMight(), 500);

  // A missile carrier counts defence / 10 + attack / 8 and is no warship.
  classStarShip* carrier = ships.Ship(ships.warship, 40, 18, 1);
  carrier->m_dwAbilities |= SHIP_ABILITY_MISSILE;
  const LONG carried = carrier->GetDefense(-1) / 10 + carrier->GetAttack(-1) / 8;
  EXPECT_EQ(civ->Statistics().CalcMilitaryMight(), static_cast<LONG>(2.5 * (400 + carried) / 2.0));
}

// Finished ships wait in their planet's orbit slots, off the map: an empire
// whose warships all wait at home must not read a might of 0.
TEST(CivilizationStatistics, OnlyWarshipsOnTheMapCountForTheMight) {
  ShipWorld ships;
  classCivilization* civ = ships.World().AddEmpire(1);
  classPlanet* home = ships.World().AddPlanet(10, 10, 1);
  classStarShip* guard = ships.Ship(ships.warship, 10, 11, 1);
  classStarShip* patrol = ships.Ship(ships.warship, 12, 11, 1);
  ASSERT_TRUE(home->AddOrbitingShip(guard, -1));
  ASSERT_FALSE(guard->IsActive());
  ASSERT_TRUE(patrol->IsActive());

  // One warship on the map: trunc(2.5 x value / 2^0.25), the value as an
  // empire below an intelligence of 65 counts it; the one waiting in orbit
  // is off the map and counts nothing, not even as a warship.
  civ->Race().m_IntelligenceRating = 50;
  const LONG value = PlainValue(patrol);
  ASSERT_GT(value, 0);
  EXPECT_EQ(civ->Statistics().CalcMilitaryMight(), static_cast<LONG>(2.5 * value / std::pow(2.0, 0.25)));

  patrol->SetRemoved(true);
  EXPECT_EQ(civ->Statistics().CalcMilitaryMight(), 0);
}

TEST(CivilizationStatistics, TheTerritoryShareIsTheShareOfTilesInTheEmpiresZone) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  classCivilization* rival = world.AddEmpire(2);
  classCivilization* outside = world.AddEmpire(20);  // no zone channel
  CZOCMap& zones = world.Mapper().GetZOCMap();
  zones.SetInfluenceSource(10, 10, 1, 4.0f, 8.0f);
  zones.SetInfluenceSource(16, 10, 2, 4.0f, 8.0f);  // the overlap goes to the stronger side
  zones.SetInfluenceSource(40, 40, 1, 2.0f, 3.0f);  // cut by the map's edge
  zones.SetInfluenceSource(30, 30, 2, 1.0f, 0.5f);  // a single tile
  // The same share as asking the galaxy for the owner of every tile.
  const auto walk = [&world](LONG slot) {
    LONG owned = 0;
    for (LONG row = 0; row < 45; ++row)
      for (LONG col = 0; col < 45; ++col) owned += world.Galaxy().Map().GetZOCOwner(col, row) == slot ? 1 : 0;
    return owned * 100 / (45 * 45);
  };
  for (classCivilization* empire : {civ, rival, outside}) {
    empire->Statistics().CalcTerritoryShare();
    EXPECT_EQ(empire->Statistics().m_TerritoryShare, walk(empire->m_PlayerID)) << empire->m_PlayerID;
  }
  EXPECT_GT(civ->Statistics().m_TerritoryShare, 5);
  EXPECT_GT(rival->Statistics().m_TerritoryShare, 5);
  EXPECT_EQ(outside->Statistics().m_TerritoryShare, 0);
  // A source taken away gives its tiles back.
  zones.SetInfluenceSource(10, 10, 1, 0.0f, 8.0f);
  civ->Statistics().CalcTerritoryShare();
  EXPECT_EQ(civ->Statistics().m_TerritoryShare, walk(1));
}

TEST(CivilizationStatistics, ShipsAreCountedInOneClassEach) {
  ShipWorld ships;
  classCivilization* civ = ships.World().AddEmpire(1);
  ships.Ship(ships.warship, 2, 2, 1);    // attack 10 over defence 5: an attacker
  ships.Ship(ships.scout, 4, 2, 1);      // nothing to attack with: a defender
  ships.Ship(ships.freighter, 6, 2, 1);  // trade
  ships.Ship(ships.trooper, 8, 2, 1);    // troops
  classStarShip* surveyor = ships.Ship(ships.scout, 10, 2, 1);
  surveyor->m_dwAbilities |= SHIP_ABILITY_SURVEY;  // specialised
  ships.Starbase(STARBASE_TYPE_ECONOMIC, 12, 2, 1);
  ships.Starbase(STARBASE_TYPE_ECONOMIC, 14, 2, 1);
  ships.Ship(ships.warship, 16, 2, 2);  // foreign
  civ->Statistics().CountShips();
  EXPECT_EQ(civ->Statistics().GetNumTotalShips(), 5);  // starbases are not ships
  EXPECT_EQ(civ->Statistics().GetNumAttackers(), 1);
  EXPECT_EQ(civ->Statistics().GetNumDefenders(), 1);
  EXPECT_EQ(civ->Statistics().GetNumTradeShips(), 1);
  EXPECT_EQ(civ->Statistics().GetNumTransports(), 1);
  EXPECT_EQ(civ->Statistics().GetNumSpecialized(), 1);
  EXPECT_EQ(civ->Statistics().GetNumStarbases(-1), 2);
  EXPECT_EQ(civ->Statistics().GetNumStarbases(STARBASE_TYPE_ECONOMIC), 2);
  EXPECT_EQ(civ->Statistics().GetNumStarbases(STARBASE_TYPE_MILITARY), 0);
  EXPECT_EQ(civ->Statistics().GetNumStarbases(7), 0);
}

struct ShareCase {
  LONG own, other;
  DWORD ownShare, otherShare;
};

TEST(CivilizationStatistics, SharesOfTheGalaxysTotals) {
  // x x 100 / (sum + 1) x (majors + 1), the division first; two majors.
  const ShareCase military[] = {
      {9, 91, 0, 270},    // below 10 no share of its own, but the 9 counts for the other
      {10, 90, 27, 267},  // 10 x 100 / 101 = 9, x 3
  };
  for (const ShareCase& c : military) {
    SmallGalaxy world;
    classCivilization* a = world.AddEmpire(1);
    classCivilization* b = world.AddEmpire(2);
    a->Banner().m_CivType = b->Banner().m_CivType = CIV_TYPE_MAJOR;
    a->Statistics().m_MilitaryMight = c.own;
    b->Statistics().m_MilitaryMight = c.other;
    EXPECT_EQ(a->Statistics().GetMilitaryShare(), c.ownShare) << c.own;
    EXPECT_EQ(b->Statistics().GetMilitaryShare(), c.otherShare) << c.own;
  }
  const ShareCase treasury[] = {
      {-500, 1000, 0, 297},  // a debt is no share and adds nothing to the total
      {1000, 1000, 147, 147},
  };
  for (const ShareCase& c : treasury) {
    SmallGalaxy world;
    classCivilization* a = world.AddEmpire(1);
    classCivilization* b = world.AddEmpire(2);
    a->Banner().m_CivType = b->Banner().m_CivType = CIV_TYPE_MAJOR;
    world.AddEmpire(3)->Banner().m_CivType = CIV_TYPE_SPECIAL;  // outside the shares
    world.Galaxy().GetCivilization(3)->Treasury().m_Treasury = 5000;
    a->Treasury().m_Treasury = c.own;
    b->Treasury().m_Treasury = c.other;
    EXPECT_EQ(a->Statistics().GetTreasuryShare(), c.ownShare) << c.own;
    EXPECT_EQ(b->Statistics().GetTreasuryShare(), c.otherShare) << c.own;
  }
  // Economic outputs past what 32 bits can multiply by 100 still share.
  SmallGalaxy world;
  classCivilization* rich = world.AddEmpire(1);
  classCivilization* poor = world.AddEmpire(2);
  rich->Banner().m_CivType = poor->Banner().m_CivType = CIV_TYPE_MAJOR;
  rich->Treasury().m_EconomicOutput = 2000000000;
  poor->Treasury().m_EconomicOutput = 0;
  EXPECT_EQ(rich->Statistics().GetEconomicShare(), 297u);
}

TEST(CivilizationStatistics, EqualStatisticsShareTheWorseRank) {
  SmallGalaxy world;
  classCivilization* a = world.AddEmpire(1);
  classCivilization* b = world.AddEmpire(2);
  world.AddEmpire(20)->Statistics().m_Statistics[4] = 999;  // not a major empire
  a->Statistics().m_Statistics[4] = b->Statistics().m_Statistics[4] = 700;
  a->Statistics().m_Statistics[0] = 50;
  b->Statistics().m_Statistics[0] = -1;  // compared unsigned: above everything
  a->Statistics().CalcRankings();
  b->Statistics().CalcRankings();
  EXPECT_EQ(a->Statistics().GetRank(4), 2);
  EXPECT_EQ(b->Statistics().GetRank(4), 2);
  EXPECT_EQ(a->Statistics().GetRank(0), 2);
  EXPECT_EQ(b->Statistics().GetRank(0), 1);
  EXPECT_EQ(a->Statistics().GetRank(9), NUM_CIV_SLOTS);
  EXPECT_EQ(a->Statistics().GetStatistic(9), 0);
  EXPECT_EQ(a->Statistics().GetStatistic(4), 700);
}

TEST(CivilizationStatistics, TheHistoryHoldsTenThousandTurns) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  civ->Statistics().m_Population = 1234;
  civ->Statistics().m_MilitaryMight = 77;
  civ->Statistics().RecordHistory(9999);
  EXPECT_EQ(civ->Statistics().GetHistory(2)[9999], 1234);
  EXPECT_EQ(civ->Statistics().GetHistory(1)[9999], 77);
  civ->Statistics().RecordHistory(10000);
  civ->Statistics().RecordHistory(12000);
  EXPECT_EQ(civ->Statistics().GetHistoryAt(2, 10500), 1234);  // readers stop at the last turn held
  const std::string log = world.Log();
  const std::string line = "past the 10000 turns";
  ASSERT_NE(log.find(line), std::string::npos);
  EXPECT_EQ(log.find(line), log.rfind(line));  // once per empire

  // A broken negative might repeats the turn before (nothing before turn 2).
  civ->Statistics().RecordHistory(40);
  civ->Statistics().m_MilitaryMight = -5;
  civ->Statistics().RecordHistory(41);
  EXPECT_EQ(civ->Statistics().GetHistory(1)[41], 77);
  civ->Statistics().RecordHistory(1);
  EXPECT_EQ(civ->Statistics().GetHistory(1)[1], 0);
  EXPECT_EQ(civ->Statistics().GetHistory(11), nullptr);
}

TEST(CivilizationStatistics, TheSocietyScoreWaitsForAThousandMillionPeople) {
  SmallGalaxy world;
  world.Galaxy().Settings().SetGalaxySize(0, false);  // 3 sectors across
  classCivilization* civ = world.AddEmpire(0);
  classCivilization* ai = world.AddEmpire(1);
  ai->Race().SetAIIntelligenceRating(100);
  world.Galaxy().Calendar().SetTurnNumber(20);
  civ->Statistics().GetHistory(2)[19] = 999;  // millions
  civ->Statistics().UpdateTurnScores();
  EXPECT_EQ(civ->Statistics().m_Scores[0], 0);
  civ->Statistics().GetHistory(2)[19] = 4000;
  civ->Statistics().UpdateTurnScores();
  // trunc(sqrt(trunc(4 x 100^1.1 x 3) / 21)) = trunc(sqrt(1901 / 21)) = 9.
  EXPECT_EQ(civ->Statistics().m_Scores[0], 9);
}

// The game's end tests every colony the empire holds, not only the last one
// whose turn ran: the record planets are the final map's.
TEST(CivilizationStatistics, TheGamesEndFindsTheRecordPlanetsOfTheWholeEmpire) {
  ColonyWorld world;
  classCivilization* civ = world.ai;
  classColony* small = world.AddColony(2, 2, 1, 1000);
  classColony* large = world.AddColony(6, 2, 1, 3000);
  classColony* busy = world.AddColony(10, 2, 1, 2000);
  classColony* foreign = world.AddColony(14, 2, 0, 9000);
  small->m_lProduction = 5;
  large->m_lProduction = 3;
  busy->m_lProduction = 40;
  foreign->m_lProduction = 90;
  small->m_lMorale = small->m_lLastApproval = 80;
  large->m_lMorale = large->m_lLastApproval = 20;
  busy->m_lMorale = busy->m_lLastApproval = 60;
  foreign->m_lMorale = foreign->m_lLastApproval = 100;
  ASSERT_EQ(civ->Statistics().m_MostPopulousPlanet, -1);

  civ->Statistics().UpdateEndGameStatistics();
  EXPECT_EQ(civ->Statistics().m_MostPopulousPlanet, large->m_lPlanetId);
  EXPECT_EQ(civ->Statistics().m_MostProductivePlanet, busy->m_lPlanetId);
  EXPECT_EQ(civ->Statistics().m_HappiestPlanet, small->m_lPlanetId);
}

}  // namespace
