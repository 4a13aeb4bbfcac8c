// The AI's military planning, ship missions, starbase sites, spies and
// refits on the small hand-built map: the mission table by role, the
// handlers' main decisions, the invasion target sectors, the interception
// war in both worker modes, the spy weights without power and the refit
// price and name.
#include "ai/ai_military.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai_civilization.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_records.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/power_rating.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// Two empires on the 3 x 3 sector map with supply range everywhere: slot 0
// and slot 1, each an AI of the class asked for.
struct MilitaryWorld {
  explicit MilitaryWorld(LONG sectors = 3, unsigned seed = 1) : ships(seed) {
    EXPECT_EQ(galaxy().Settings().SetGalaxySize(static_cast<DWORD>(sectors), true), 0);
    galaxy().Settings().m_bRangeDisabled = true;
    galaxy().Calendar().m_lYear = 2240;
    galaxy().Calendar().SetTurnNumber(100);
  }
  template <typename T = classAICivilization_General>
  T* Civ(LONG slot, LONG rating = 70) {
    auto* civ = new T();
    civ->m_PlayerID = slot;
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Race().m_IntelligenceRating = rating;
    civ->Abilities().SetRaceAbility(ABILITY_LOGISTICS, 100);
    civ->Abilities().RecalcAllAbilities();
    galaxy().SetCivilization(static_cast<ULONG>(slot), civ);
    return civ;
  }
  static void War(classCivilization* a, classCivilization* b) {
    a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), classCivilization::RELATION_WAR);
    b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), classCivilization::RELATION_WAR);
  }
  classPlanet* Planet(LONG col, LONG row, LONG owner, bool seenBy0 = true) {
    classPlanet* planet = ships.World().AddPlanet(col, row, owner);
    planet->SetActive(true);
    planet->m_lPlanetClass = 8;
    planet->m_lHabitability = 1;
    if (seenBy0) planet->SetSeenBy(0, true);
    return planet;
  }
  classGalaxy& galaxy() { return ships.Galaxy(); }
  ShipWorld ships;
};

TEST(AIMilitary, EveryRoleGetsItsMissionInTheBaseAndTheAIVersion) {
  // Slot 0 plans with the base rules, slot 1 (Vorkash) with the AI's. Both
  // see an invasion opportunity. The warship's attack (10) is above 2, so a
  // recomputed role is 2 and the mission stays open.
  const struct {
    LONG role;
    LONG baseMission, baseRole, aiMission, aiRole;
  } rows[] = {
      {1, 4, 1, 4, 1},     {2, 3, 2, 3, 2},      {3, 1, 3, 1, 3},      {4, 3, 4, 3, 4},    {5, 3, 5, 3, 5},
      {6, 5, 6, 5, 6},     {7, 2, 7, 2, 7},      {8, 6, 8, 6, 8},      {9, -1, 2, -1, 2},  {10, 7, 10, 7, 10},
      {11, 11, 11, 4, 11}, {12, 13, 12, 13, 12}, {13, 12, 13, 12, 13}, {14, -1, 2, -1, 2}, {15, 3, 15, 3, 15},
      {16, 3, 16, 3, 16},  {17, 14, 17, 14, 17}, {18, -1, 2, 16, 18},  {19, -1, 2, 1, 19},
  };
  MilitaryWorld w;
  classCivilization* base = w.ships.Empire(0);
  auto* vorkash = w.Civ<classAICivilization_Vorkash>(1);
  base->AI().m_InvasionOpportunity = 1;
  vorkash->AI().m_InvasionOpportunity = 1;
  std::vector<std::pair<classStarShip*, classStarShip*>> ships;
  for (const auto& row : rows) {
    classStarShip* a = w.ships.Ship(w.ships.warship, 5, 5, 0);
    classStarShip* b = w.ships.Ship(w.ships.warship, 30, 30, 1);
    a->m_lAiRole = b->m_lAiRole = row.role;
    ships.emplace_back(a, b);
  }
  base->AI().AssignShipMissions();
  vorkash->AI().AssignShipMissions();
  for (size_t i = 0; i < ships.size(); ++i) {
    const auto& row = rows[i];
    EXPECT_EQ(ships[i].first->m_lAiMission, row.baseMission) << "role " << row.role;
    EXPECT_EQ(ships[i].first->m_lAiRole, row.baseRole) << "role " << row.role;
    EXPECT_EQ(ships[i].second->m_lAiMission, row.aiMission) << "role " << row.role;
    EXPECT_EQ(ships[i].second->m_lAiRole, row.aiRole) << "role " << row.role;
  }
}

TEST(AIMilitary, ATransportLosesATargetItOwnsAndInvadesOnlyOnAnOpportunity) {
  MilitaryWorld w;
  auto* civ = w.Civ(0);
  classPlanet* own = w.Planet(10, 10, 0);
  classStarShip* holding = w.ships.Ship(w.ships.trooper, 5, 5, 0);
  holding->m_lAiRole = 3;
  holding->m_pTargetPlanet = own;
  classStarShip* idle = w.ships.Ship(w.ships.trooper, 6, 5, 0);
  idle->m_lAiRole = 3;
  civ->AI().AssignShipMissions();
  EXPECT_EQ(holding->m_pTargetPlanet, nullptr);
  EXPECT_EQ(holding->m_lAiMission, -1);
  EXPECT_EQ(idle->m_lAiMission, -1);
  civ->AI().m_InvasionOpportunity = 1;
  civ->AI().AssignShipMissions();
  EXPECT_EQ(holding->m_lAiMission, 1);
  EXPECT_EQ(idle->m_lAiMission, 1);
}

TEST(AIMilitary, InvasionTargetSectorsGrowWithTheMap) {
  const struct { LONG sectors, targets; } cases[] = {{3, 1}, {4, 1}, {5, 1}, {8, 2}, {12, 3}, {18, 4}};
  for (const auto& c : cases) {
    MilitaryWorld w(c.sectors);
    auto* civ = w.Civ(0, 50);
    auto* enemy = w.Civ(1);
    MilitaryWorld::War(civ, enemy);
    civ->AI().m_EnemyMight = 100;
    // One enemy planet in each of the first sectors of the top row.
    for (LONG s = 0; s < std::min<LONG>(c.sectors, 6); ++s) w.Planet(s * 15 + 7, 7, 1);
    civ->AI().ChooseInvasionTargets();
    EXPECT_EQ(CountTargetSectors(*civ), c.targets) << c.sectors;
    for (LONG i = 0; i < c.targets; ++i)
      for (LONG j = 0; j < i; ++j)
        EXPECT_NE(civ->AI().m_TargetSectors[i], civ->AI().m_TargetSectors[j]) << c.sectors;
  }
}

TEST(AIMilitary, NoInvasionTargetsWithoutEnemiesOrBelowRating40) {
  for (const auto& [might, rating] : {std::pair<LONG, LONG>{0, 90}, {100, 39}}) {
    MilitaryWorld w;
    auto* civ = w.Civ(0, rating);
    MilitaryWorld::War(civ, w.Civ(1));
    civ->AI().m_EnemyMight = might;
    w.Planet(20, 20, 1);
    civ->AI().ChooseInvasionTargets();
    EXPECT_EQ(CountTargetSectors(*civ), 0);
    EXPECT_EQ(IsInvasionTargetSector(*civ, 12345), 1);  // an empty list takes every sector
  }
}

TEST(AIMilitary, EveryTargetIsSafeFromTurn201) {
  const struct {
    LONG turn;
    bool known, enemyWarship;
    LONG safe;
  } cases[] = {{200, false, false, 0},
               {201, false, false, 1},
               {200, true, true, 0},
               {201, true, true, 1},
               {200, true, false, 1}};
  for (const auto& c : cases) {
    MilitaryWorld w;
    auto* civ = w.Civ(0);
    auto* enemy = w.Civ(1);
    MilitaryWorld::War(civ, enemy);
    classPlanet* planet = w.Planet(20, 20, 1, c.known);
    if (c.enemyWarship) w.ships.Ship(w.ships.warship, 22, 22, 1);
    w.galaxy().Calendar().SetTurnNumber(c.turn);
    EXPECT_EQ(civ->AI().IsSafeTarget(planet), c.safe) << c.turn << " " << c.known << " " << c.enemyWarship;
  }
}

TEST(AIMissions, AColonyShipTakesTheNearestPlanetAndLooksAgainWhenItIsTaken) {
  qvtest::ColonyWorld w;
  ASSERT_EQ(w.Galaxy().Settings().SetGalaxySize(3, true), 0);
  w.Galaxy().Settings().m_bRangeDisabled = true;
  classCivilization* civ = w.local;
  auto planet = [&](LONG col) {
    classPlanet* p = w.World().AddPlanet(col, 10, -1);
    p->SetActive(true);
    p->m_lPlanetClass = 8;
    p->m_lHabitability = 1;
    p->SetSeenBy(0, true);
    return p;
  };
  classPlanet* far = planet(25);
  classPlanet* near = planet(14);
  classStarShip* settler = w.Ship(w.settler, 10, 10, 0, "Settler");
  settler->m_lCargoCount = 150;
  ASSERT_EQ(civ->AI().ChooseColonyTarget(settler), 1);
  EXPECT_EQ(settler->m_pTargetPlanet, near);
  EXPECT_EQ(near->m_ColonizeGoal[0], 1);
  // Unowned and still free: the ship keeps going.
  EXPECT_EQ(civ->AI().ChooseColonyTarget(settler), 0);
  EXPECT_EQ(settler->m_pTargetPlanet, near);
  // Another empire settles it first.
  w.Galaxy().Ownership().ColonizePlanetWithShip(near, w.Ship(w.settler, 14, 10, 1, "Rival"));
  ASSERT_EQ(near->GetOwner(), 1);
  EXPECT_EQ(civ->AI().ChooseColonyTarget(settler), 1);
  EXPECT_EQ(settler->m_pTargetPlanet, far);
}

// A planet one scout of the empire chose is never chosen by another, even
// after the first scout is lost: the mark stays with the planet.
TEST(AIMissions, AScoutSkipsAPlanetAnotherScoutOfItsEmpireChose) {
  qvtest::ColonyWorld w;
  ASSERT_EQ(w.Galaxy().Settings().SetGalaxySize(3, true), 0);
  w.Galaxy().Settings().m_bRangeDisabled = true;
  classCivilization* civ = w.local;
  std::vector<classPlanet*> unseen;
  for (LONG col : {14, 25}) {
    classPlanet* p = w.World().AddPlanet(col, 10, -1);
    p->SetActive(true);
    p->m_lPlanetClass = 8;
    unseen.push_back(p);
  }
  classStarShip* first = w.Ship(w.scout, 10, 10, 0, "First");
  classStarShip* second = w.Ship(w.scout, 10, 11, 0, "Second");
  classStarShip* third = w.Ship(w.scout, 10, 12, 0, "Third");
  ASSERT_EQ(civ->AI().ChooseScoutTarget(first), 1);
  ASSERT_EQ(civ->AI().ChooseScoutTarget(second), 1);
  ASSERT_NE(first->m_pTargetPlanet, nullptr);
  ASSERT_NE(second->m_pTargetPlanet, nullptr);
  EXPECT_NE(first->m_pTargetPlanet, second->m_pTargetPlanet);
  for (const classPlanet* p : unseen) {
    EXPECT_EQ(p->m_ExploreTargeted[0], 1);
    EXPECT_EQ(p->m_ExploreTargeted[1], 0);
  }
  // Another empire's scout is not kept from them.
  EXPECT_EQ(w.ai->AI().ChooseScoutTarget(w.Ship(w.scout, 10, 13, 1, "Rival")), 1);
  first->Destroy(0);
  EXPECT_EQ(civ->AI().ChooseScoutTarget(third), 0);
  EXPECT_EQ(third->m_pTargetPlanet, nullptr);
}

TEST(AIMissions, AWarshipGoesHomeBadlyDamagedButRepairsInOrbit) {
  const struct {
    LONG hitPoints;
    bool inOrbit, goesHome;
  } cases[] = {{9, false, true}, {10, false, false}, {20, true, false}};
  for (const auto& c : cases) {
    MilitaryWorld w;
    auto* civ = w.Civ(0);
    classPlanet* home = w.Planet(30, 30, 0);
    classPlanet* orbit = w.Planet(10, 10, -1);
    orbit->m_ulOrbitalDefense = 100000;  // far above the ship: no defender duty
    classStarShip* ship = w.ships.Ship(w.ships.warship, 10, 10, 0);
    qvtest::SetHull(ship, 30, c.hitPoints);
    ship->m_lAiMission = kMissionAttack;
    if (c.inOrbit) ship->m_pOrbitedPlanet = orbit;
    EXPECT_EQ(civ->AI().RunAttackMission(ship), 0);
    EXPECT_EQ(ship->m_pTargetPlanet == home, c.goesHome) << c.hitPoints;
    EXPECT_EQ(ship->m_lAiMission, kMissionAttack);
    ship->m_pOrbitedPlanet = nullptr;
  }
}

TEST(AIMissions, AWeakOrbitDefenceMakesTheAttackerItsDefender) {
  MilitaryWorld w;
  auto* civ = w.Civ(0);
  classPlanet* planet = w.Planet(10, 10, 0);
  classStarShip* ship = w.ships.Ship(w.ships.warship, 10, 10, 0);
  ship->m_pOrbitedPlanet = planet;
  const float v = ship->GetCombatValue();
  ASSERT_GT(v, 0.0f);
  const struct {
    DWORD threat;
    float times;
    LONG mission;
  } cases[] = {{0, 1.1f, 4},  {0, 1.2f, 3},  {11, 2.0f, 4}, {10, 2.0f, 3},
               {31, 4.0f, 4}, {51, 5.0f, 4}, {51, 5.2f, 3}};
  for (const auto& c : cases) {
    civ->AI().m_HumanThreat = c.threat;
    planet->m_ulOrbitalDefense = static_cast<DWORD>(c.times * v);
    ship->m_lAiMission = kMissionAttack;
    civ->AI().RunAttackMission(ship);
    EXPECT_EQ(ship->m_lAiMission, c.mission) << c.threat << " x" << c.times;
  }
  ship->m_pOrbitedPlanet = nullptr;
}

TEST(AIMissions, AnUnarmedTroopShipNearHomeWaitsAtMostFiveTurns) {
  MilitaryWorld w;
  auto* civ = w.Civ(0, 40);
  auto* enemy = w.Civ(1);
  MilitaryWorld::War(civ, enemy);
  w.Planet(12, 10, 0);
  classPlanet* target = w.Planet(40, 40, 1);
  classStarShip* troops = w.ships.Ship(w.ships.trooper, 10, 10, 0);
  troops->m_lMovesLeft = 2;
  troops->GoToTile(20, 20);
  ASSERT_TRUE(troops->HasOrders());
  // With orders: they are dropped and the ship stops for the turn.
  EXPECT_EQ(civ->AI().ChooseInvasionTarget(troops), 0);
  EXPECT_FALSE(troops->HasOrders());
  EXPECT_EQ(troops->m_lMovesLeft, 0);
  for (LONG turn = 1; turn <= 5; ++turn) {
    EXPECT_EQ(civ->AI().ChooseInvasionTarget(troops), 0) << turn;
    EXPECT_EQ(troops->m_lAiCounter, turn);
    EXPECT_EQ(troops->m_pTargetPlanet, nullptr);
  }
  EXPECT_EQ(civ->AI().ChooseInvasionTarget(troops), 1);
  EXPECT_EQ(troops->m_pTargetPlanet, target);
}

TEST(AIMissions, AGuardInterceptsATroopShipAndMayDeclareWarForIt) {
  // The guard orbits a planet with three ships in orbit (at most 7 free
  // slots); the troop ship of slot 1 is two tiles away.
  for (const DWORD relation : {classCivilization::RELATION_WAR, DWORD{2}}) {
    bool declared = false;
    for (unsigned seed = 1; seed <= 60 && !declared; ++seed) {
      MilitaryWorld w(3, seed);
      auto* civ = w.Civ(0);
      auto* other = w.Civ(1);
      civ->Relations().SetRelation(1, relation);
      other->Relations().SetRelation(0, relation);
      classPlanet* planet = w.Planet(10, 10, 0);
      classStarShip* guard = nullptr;
      for (int i = 0; i < 3; ++i) {
        classStarShip* ship = w.ships.Ship(w.ships.warship, 10, 10, 0);
        ASSERT_TRUE(planet->AddOrbitingShip(ship, i));
        ship->m_pOrbitedPlanet = planet;
        if (guard == nullptr) guard = ship;
      }
      guard->m_lMovesLeft = 3;
      classStarShip* troops = w.ships.Ship(w.ships.trooper, 12, 10, 1);
      crt_srand(seed);
      classStarShip* found = FindShipToIntercept(*civ, guard);
      if (relation == classCivilization::RELATION_WAR) {
        ASSERT_EQ(found, troops);
        EXPECT_EQ(troops->m_TargetedBy[0], 1);
        declared = true;
      } else if (found != nullptr) {
        EXPECT_EQ(found, troops);
        EXPECT_EQ(civ->Relations().GetRelation(1), classCivilization::RELATION_WAR);
        EXPECT_EQ(other->Relations().GetRelation(0), classCivilization::RELATION_WAR);
        declared = true;
      } else {
        EXPECT_EQ(civ->Relations().GetRelation(1), relation);
      }
      for (classStarShip*& s : planet->m_OrbitSlots) {
        if (s != nullptr) s->m_pOrbitedPlanet = nullptr;
        s = nullptr;
      }
    }
    EXPECT_TRUE(declared) << relation;
  }
}

// A game of two AI empires at peace: three guards of slot 0 orbit its home
// planet on mission 11 while slot 1's troop ship waits two tiles away, so
// an interception may declare war from the AI round. The per-turn hashes
// and the final relations, in the worker mode given.
struct InterceptionGame {
  std::vector<unsigned long long> hashes;
  std::vector<DWORD> relations;
  bool war = false;
};

InterceptionGame PlayInterceptionGame(AIWorkerMode mode, LONG turns, LONG seed) {
  const ULONG localBefore = g_ulLocalPlayerID;
  const bool testModeBefore = g_bAITestMode;
  InterceptionGame out;
  {
    MilitaryWorld w(3, 11);
    classGalaxy& g = w.galaxy();
    g.Settings().m_bRangeDisabled = false;
    g.Settings().m_lGameSeed = seed;
    g.Calendar().SetTurnNumber(0);
    auto* guardian = w.Civ(0, 70);
    auto* other = w.Civ(1, 70);
    guardian->Relations().SetRelation(1, 2);
    other->Relations().SetRelation(0, 2);
    classPlanet* home = w.Planet(10, 10, 0);
    w.Planet(35, 35, 1);
    for (int i = 0; i < 3; ++i) {
      classStarShip* guard = w.ships.Ship(w.ships.warship, 10, 10, 0);
      home->AddOrbitingShip(guard, i);
      guard->m_pOrbitedPlanet = home;
      guard->m_lAiRole = 11;
      guard->m_lAiMission = 11;
    }
    home->CalcOrbitalDefense();
    classStarShip* troops = w.ships.Ship(w.ships.trooper, 12, 10, 1);
    troops->m_lAiRole = 3;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    g_bAITestMode = true;
    g.Turn().SeedTurnRandom();
    {
      CAIGameRunner runner(g, mode);
      EXPECT_TRUE(runner.RunTurns(turns, turns * 100));
      for (const AiTurnRecord& r : runner.Records()) out.hashes.push_back(r.stateHash);
    }
    for (ULONG a = 0; a < 2; ++a)
      for (ULONG b = 0; b < 2; ++b) out.relations.push_back(g.GetCivilization(a)->Relations().GetRelation(b));
    out.war = guardian->Relations().IsAtWarWith(1) && other->Relations().IsAtWarWith(0);
    for (classStarShip*& s : home->m_OrbitSlots) {
      if (s != nullptr) s->m_pOrbitedPlanet = nullptr;
      s = nullptr;
    }
    g.Clearing().KillGalaxyObjects();
  }
  g_ulLocalPlayerID = localBefore;
  g_bAITestMode = testModeBefore;
  return out;
}

// The galaxy-wide hunt (flag 0x100 asks for the sector tests) finds a ship
// at war unless the ships already sent at it outgun it three times over, and
// a hunter inside the invasion area looks only inside it.
TEST(AIMissions, TheGalaxyWideHuntTakesWhatTheAIAccepts) {
  MilitaryWorld w;
  auto* civ = w.Civ(0);
  auto* enemy = w.Civ(1);
  MilitaryWorld::War(civ, enemy);
  civ->Race().m_Aggression = 50;  // at most 80: the AI's own answer counts
  std::fill(std::begin(civ->AI().m_TargetSectors), std::end(civ->AI().m_TargetSectors), -1);
  classStarShip* hunter = w.ships.Ship(w.ships.warship, 5, 5, 0, "Hunter");
  classStarShip* prey = w.ships.Ship(w.ships.warship, 20, 5, 1, "Prey");
  ASSERT_NE(hunter->GetSectorKey(), prey->GetSectorKey());
  EXPECT_EQ(hunter->FindEnemyShipTargetGalaxyWide(0x100), prey) << "no invasion area: every sector passes";

  // Inside the invasion area the hunter keeps to it.
  civ->AI().m_TargetSectors[0] = hunter->GetSectorKey();
  EXPECT_EQ(hunter->FindEnemyShipTargetGalaxyWide(0x100), nullptr);
  EXPECT_EQ(hunter->FindEnemyShipTargetGalaxyWide(0), prey) << "without the flag no sector test runs";
  civ->AI().m_TargetSectors[1] = prey->GetSectorKey();
  EXPECT_EQ(hunter->FindEnemyShipTargetGalaxyWide(0x100), prey);
  civ->AI().m_TargetSectors[0] = prey->GetSectorKey();
  civ->AI().m_TargetSectors[1] = -1;
  EXPECT_EQ(hunter->FindEnemyShipTargetGalaxyWide(0x100), prey) << "from outside the area anything goes";

  // Enough own ships already on their way: the prey is declined.
  const LONG needed = 3 * (prey->GetDefense(-1) + prey->GetAttack(-1));
  LONG sent = 0;
  while (sent <= needed) {
    classStarShip* chaser = w.ships.Ship(w.ships.warship, 6, 6, 0, "Chaser");
    chaser->m_pTargetShip = prey;
    sent += chaser->GetAttack(-1);
  }
  EXPECT_EQ(hunter->FindEnemyShipTargetGalaxyWide(0), nullptr);
  civ->Race().m_Aggression = 81;  // a reckless empire does not ask
  EXPECT_EQ(hunter->FindEnemyShipTargetGalaxyWide(0), prey);
}

// A freighter sent to visit a foreign colony (goal kind 6) picks only
// colonies of empires its owner may trade with.
TEST(AIMissions, AVisitingFreighterPicksAColonyItMayTradeWith) {
  qvtest::ColonyWorld w;
  ASSERT_EQ(w.Galaxy().Settings().SetGalaxySize(3, true), 0);
  w.Galaxy().Settings().m_bRangeDisabled = true;
  auto* trader = new classAICivilization_General();
  trader->m_PlayerID = 2;
  trader->m_CivType = CIV_TYPE_MAJOR;
  w.Galaxy().SetCivilization(2, trader);
  trader->SetRelation(1, classCivilization::RELATION_WAR);
  w.ai->Relations().SetRelation(2, classCivilization::RELATION_WAR);
  classColony* friendly = w.AddColony(20, 10, 0, 1000);
  classColony* hostile = w.AddColony(12, 10, 1, 1000);
  for (classColony* colony : {friendly, hostile}) colony->GetPlanet()->SetActive(true);
  classStarShip* freighter = w.Ship(w.freighter, 10, 10, 2, "Freighter");
  ASSERT_FALSE(trader->AcceptsVisitGoal(freighter, hostile->GetPlanet()));
  ASSERT_TRUE(trader->AcceptsVisitGoal(freighter, friendly->GetPlanet()));
  int picked = 0;
  for (int i = 0; i < 200; ++i) {
    freighter->m_pTargetPlanet = nullptr;
    if (freighter->PickNextGoal(6) == 0) {
      ++picked;
      EXPECT_EQ(freighter->m_pTargetPlanet, friendly->GetPlanet());
    }
  }
  EXPECT_GT(picked, 0);
  w.local->TradeRoutes().m_RZMember = 0;  // outside the council no trade is allowed
  EXPECT_FALSE(trader->AcceptsVisitGoal(freighter, friendly->GetPlanet()));
}

TEST(AIMilitary, AnInterceptionDeclaresWarFromTheRoundAlikeInBothWorkerModes) {
  // The interception is a roll (about two game seeds in five make it within
  // the 12 turns), and every AI step draws from the same stream: the first
  // seed whose game shows the war, whatever the other steps draw, so that
  // no rule elsewhere decides whether this one is tested.
  InterceptionGame sync;
  LONG seed = 0;
  while (!sync.war && seed < 40) sync = PlayInterceptionGame(AIWorkerMode::Synchronous, 12, ++seed);
  ASSERT_TRUE(sync.war) << "no game of seeds 1 to 40 intercepted";
  ASSERT_EQ(sync.hashes.size(), 12u);
  const InterceptionGame threaded = PlayInterceptionGame(AIWorkerMode::Threaded, 12, seed);
  EXPECT_EQ(threaded.hashes, sync.hashes);
  EXPECT_EQ(threaded.relations, sync.relations);
}

// ---- Refits and spies

TEST(AIRefits, ACheaperDesignCostsTheFloorAndNamesTheShipAfterIt) {
  const std::string longName(60, 'L');
  const struct {
    const char* name;
    std::string shipName;
  } cases[] = {{"Lancer", "LancerX 14"}, {longName.c_str(), (longName + "X 14").substr(0, 39)}};
  for (const auto& c : cases) {
    MilitaryWorld w;
    auto* civ = w.Civ(0);
    classShipTypes* cheaper = w.ships.AbilityDesign(c.name, "Survey");  // 55 against the warship's 75
    civ->AI().m_RoleDesign[2] = cheaper;
    civ->Treasury().m_Treasury = 1000;
    classStarShip* ship = w.ships.Ship(w.ships.warship, 10, 10, 0);
    ship->m_lAiRole = 2;
    ship->m_lYearBuilt = 2239;
    civ->AI().RefitOldShips();
    EXPECT_EQ(civ->Treasury().m_Treasury, 950);  // c = 25, twice that
    EXPECT_EQ(ship->m_lRefitDesignId, cheaper->GetIdentifier());
    EXPECT_EQ(ship->GetName(), c.shipName);
    EXPECT_EQ(RefitShipName(c.name, 14), c.shipName);
    civ->AI().m_RoleDesign[2] = nullptr;
  }
}

TEST(AIRefits, ARoleDesignNamedRangerStopsTheWalk) {
  MilitaryWorld w;
  auto* civ = w.Civ(0);
  classShipTypes* ranger = w.ships.AbilityDesign("Ranger", "Survey");
  classShipTypes* other = w.ships.AbilityDesign("Other", "Survey");
  civ->AI().m_RoleDesign[2] = ranger;
  civ->AI().m_RoleDesign[4] = other;
  civ->Treasury().m_Treasury = 1000;
  classStarShip* first = w.ships.Ship(w.ships.warship, 10, 10, 0);
  first->m_lAiRole = 2;
  classStarShip* second = w.ships.Ship(w.ships.warship, 11, 10, 0);
  second->m_lAiRole = 4;
  for (classStarShip* s : {first, second}) s->m_lYearBuilt = 2230;
  civ->AI().RefitOldShips();
  EXPECT_EQ(first->m_lRefitDesignId, -1);
  EXPECT_EQ(second->m_lRefitDesignId, -1);
  EXPECT_EQ(civ->Treasury().m_Treasury, 1000);
  EXPECT_NE(w.ships.World().Log().find("AI: Ranger"), std::string::npos);
  civ->AI().m_RoleDesign[2] = civ->AI().m_RoleDesign[4] = nullptr;
}

TEST(AISpies, WithoutPowerNoAgentGoesAbroad) {
  MilitaryWorld w;
  auto* civ = w.Civ(0, 100);
  auto* other = w.Civ(1);
  civ->Relations().SetRelation(1, 5);
  w.Planet(30, 30, 1);
  civ->Espionage().m_AgentsAvailable = 10;
  ASSERT_EQ(GetCivPowerRating(*civ), 0);
  civ->AI().PlaceSpyAgents();
  EXPECT_EQ(civ->Espionage().m_AgentsAvailable, 10);
  EXPECT_TRUE(civ->Espionage().GetOwnAgents().empty());
  EXPECT_EQ(other->Espionage().GetAgentsOnCiv(0), 0);
}

// Spies: an AI in slot 1 with agents to spare and the top intelligence
// rating, and slot 0 of the same power and at peace with it; each owns one
// colony on the map with a plain surface. Slot 0's surface holds a finished
// Bureau on kBureau, an economic improvement agents can work against (kind
// 2, the third kind the spies look for).
constexpr PlanetTile kBureau{2, 3};

struct SpyWorld {
  SpyWorld() {
    classGalaxy& g = w.Galaxy();
    EXPECT_EQ(g.Settings().SetGalaxySize(3, true), 0);
    g.Improvements().SetPlanetImpDatabase(database.Get());
    g.Calendar().SetTurnNumber(100);
    for (classCivilization* civ : {w.local, w.ai}) {
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Treasury().m_EconomicOutput = 100;
    }
    spy = w.ai;
    spy->Race().m_IntelligenceRating = 100;
    spy->Espionage().m_AgentsAvailable = 20;
    spy->Relations().SetRelation(0, 5);
    w.local->Relations().SetRelation(1, 5);
    target = Colony(30, 30, 0);
    home = Colony(10, 10, 1);
    IPlanetImprovement* bureau = nullptr;
    EXPECT_TRUE(database->FindRecord("Bureau")->CreateImprovement(&bureau));
    Surface(target)->PutOnTile(bureau, kBureau, true);
    bureau->Release();
  }
  classPlanet* Colony(LONG col, LONG row, LONG owner) {
    classColony* colony = w.AddColony(col, row, owner, 100);
    surfaces.push_back(w.AttachSurface(colony));
    classPlanet* planet = colony->GetPlanet();
    planet->SetActive(true);
    return planet;
  }
  qvtest::SurfaceProbe* Surface(const classPlanet* planet) { return surfaces[planet == target ? 0 : 1]; }
  bool AgentOnBureau() { return Surface(target)->HasAgent(kBureau.row, kBureau.column); }

  // Outlives the world: the surfaces' improvements are its records.
  qvtest::DatabaseRef database = qvtest::LoadDatabase(R"(<PlanetImprovements>
  <Improvement><S_InternalName>Bureau</S_InternalName><Cost>50</Cost><EconomicBonus>10</EconomicBonus>
    <CanHaveAgents>1</CanHaveAgents></Improvement>
</PlanetImprovements>)");
  qvtest::ColonyWorld w;
  std::vector<qvtest::SurfaceProbe*> surfaces;
  classCivilization* spy = nullptr;
  classPlanet* target = nullptr;
  classPlanet* home = nullptr;
};

TEST(AISpies, SpareAgentsGoToTheForeignImprovementTile) {
  // Kinds 0 and 6 find nothing; the Bureau is the economic (kind 2) tile.
  // Each turn passes the "not every turn" draw about half the time and
  // hits slot 0 in one of thirteen tries; within a few turns the agent is
  // placed, and only once: the tile is then taken.
  SpyWorld s;
  EXPECT_EQ(s.spy->AI().FindImprovementTile(s.target->GetColony(), 0, 0).row, -1);
  const PlanetTile found = s.spy->AI().FindImprovementTile(s.target->GetColony(), 2, 0);
  EXPECT_EQ(found.row, kBureau.row);
  EXPECT_EQ(found.column, kBureau.column);
  crt_srand(7);
  for (int turn = 0; turn < 30 && !s.AgentOnBureau(); ++turn) s.spy->AI().PlaceSpyAgents();
  ASSERT_TRUE(s.AgentOnBureau());
  EXPECT_EQ(s.Surface(s.target)->GetAgentOwner(kBureau.row, kBureau.column), 1);
  EXPECT_EQ(s.spy->Espionage().m_AgentsAvailable, 19);
  for (int turn = 0; turn < 30; ++turn) s.spy->AI().PlaceSpyAgents();
  EXPECT_EQ(s.spy->Espionage().m_AgentsAvailable, 19);
  EXPECT_EQ(s.spy->Espionage().GetOwnAgents().size(), 1u);
}

TEST(AISpies, WithoutPowerAgentsAtHomeAreClearedButNoneGoesAbroad) {
  SpyWorld s;
  s.w.local->Espionage().m_AgentsAvailable = 1;
  ASSERT_TRUE(s.Surface(s.home)->PlaceAgent(1, 1, 0));
  for (classCivilization* civ : {s.w.local, s.w.ai}) civ->Treasury().m_EconomicOutput = 0;
  ASSERT_EQ(GetCivPowerRating(*s.spy), 0);
  for (int turn = 0; turn < 30; ++turn) s.spy->AI().PlaceSpyAgents();
  EXPECT_FALSE(s.Surface(s.home)->HasAgent(1, 1));
  EXPECT_EQ(s.spy->Espionage().m_AgentsAvailable, 19);  // the one spent clearing it
  EXPECT_FALSE(s.AgentOnBureau());
  EXPECT_TRUE(s.spy->Espionage().GetOwnAgents().empty());
}

TEST(AISpies, AWorkerPlacesAgentsWhileTheMainThreadReadsTheSurface) {
  // The worker places agents on slot 0's Bureau and calls each one back;
  // the main thread meanwhile reads that tile as the planet screen does,
  // under the planet's lock. Under ./dev tsan this reports nothing only
  // when the spy steps hold the same lock.
  SpyWorld s;
  std::atomic<bool> done{false};
  LONG placed = 0;
  std::thread worker([&] {
    crt_srand(7);
    for (int turn = 0; turn < 200; ++turn) {
      s.spy->AI().PlaceSpyAgents();
      const classPlanet::SurfaceAccess access(*s.target);
      if (access.Get()->HasAgent(kBureau.row, kBureau.column)) {
        ++placed;
        access.Get()->RecallAgent(kBureau.row, kBureau.column, 1, -1);
      }
    }
    done = true;
  });
  while (!done) {
    const classPlanet::SurfaceAccess access(*s.target);
    if (IPlanetSurface* surface = access.Get()) (void)surface->HasAgent(kBureau.row, kBureau.column);
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_GT(placed, 0);
  EXPECT_EQ(s.spy->Espionage().m_AgentsAvailable, 20);
}

TEST(AISpies, OrganisedCrimePlacesItsAgentUnderTheSurfaceLock) {
  // Organised crime, a mega event of the turn's random events, puts a
  // pirate agent on slot 0's Bureau while another thread reads that tile
  // under the planet's lock, as the background surface thread and the
  // planet screen do. Under ./dev tsan this reports nothing only when the
  // event holds the same lock.
  SpyWorld s;
  classGalaxy& g = s.w.Galaxy();
  constexpr LONG kPirateSlot = 5;
  s.w.Empire(kPirateSlot)->Banner().m_RaceID = RACE_ID_PIRATES;
  g.Empires().SetSpecialRaceSlot(RACE_ID_PIRATES, kPirateSlot);
  // Every mega event before organised crime has had its turn.
  for (LONG e = classGalaxy::EVENT_ALLIED_WAR; e < classGalaxy::EVENT_ORGANIZED_CRIME; ++e)
    g.Events().m_EventState[e] = 1;
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done) {
      const classPlanet::SurfaceAccess access(*s.target);
      if (IPlanetSurface* surface = access.Get()) (void)surface->HasAgent(kBureau.row, kBureau.column);
      ++reads;
      std::this_thread::yield();
    }
  });
  while (reads == 0) std::this_thread::yield();
  const LONG ran = g.Events().RunMegaEvents(1);
  done = true;
  reader.join();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_ORGANIZED_CRIME], 1);
  EXPECT_EQ(s.Surface(s.target)->GetAgentOwner(kBureau.row, kBureau.column), kPirateSlot);
}

// ---- Starbase sites

TEST(AIStarbaseSites, AFailedEconomicSearchLeavesTheConstructorWithoutASite) {
  MilitaryWorld w;
  auto* civ = w.Civ<classAICivilization_Diplomat>(0);
  classPlanet* home = w.Planet(20, 20, 0);
  w.galaxy().GetCivilization(0)->Planets().RecountColonies();
  civ->Statistics().m_NumStarbases = 10;  // few modules per starbase: no upgrade
  classShipTypes* builder = w.ships.AbilityDesign("Builder", "ConstructStarbase");
  classStarShip* constructor = w.ships.Ship(builder, 5, 5, 0);
  w.ships.World().Mapper().BlockTiles(home->GetTileX(), home->GetTileY(), 5);
  for (unsigned seed = 1; seed <= 10; ++seed) {
    crt_srand(seed);
    EXPECT_EQ(civ->AI().ChooseStarbaseSite(constructor), 0) << seed;
    EXPECT_EQ(constructor->m_lDestTileX, -1);
    EXPECT_EQ(constructor->m_lDestTileY, -1);
  }
}

TEST(AIStarbaseSites, EachPersonalityWeighsANearResource) {
  // A free resource 3 tiles from the constructor, a foreign colony in range
  // and many modules per starbase. General rates the upgrade ten times over
  // a rich resource, above the resource, and finds no starbase to upgrade
  // (no site); Vorkash's upgrade score becomes exactly 10 and it takes the
  // resource; Diplomat's distance factors lift the resource above even ten
  // times the upgrade.
  enum class Kind { General, Vorkash, Diplomat };
  const struct {
    Kind kind;
    bool resource;
  } cases[] = {{Kind::General, false}, {Kind::Vorkash, true}, {Kind::Diplomat, true}};
  for (const auto& c : cases) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      MilitaryWorld w;
      classCivilization* civ = nullptr;
      switch (c.kind) {
        case Kind::General:
          civ = w.Civ(0);
          break;
        case Kind::Vorkash:
          civ = w.Civ<classAICivilization_Vorkash>(0);
          break;
        case Kind::Diplomat:
          civ = w.Civ<classAICivilization_Diplomat>(0);
          break;
      }
      w.Civ(1);
      w.Planet(20, 20, 0);
      w.Planet(24, 20, 1);
      auto* resource = w.ships.World().Place(new classResource(), 8, 5);
      w.galaxy().Objects().SetResource(0, resource);
      w.galaxy().Objects().SetObjectCounts(0, 2, 0, 1, 0, 0);
      civ->AI().m_AICensus.freeResources = 1;
      civ->Statistics().m_NumModulesPossible = 50;
      civ->Statistics().m_NumStarbases = 1;
      classShipTypes* builder = w.ships.AbilityDesign("Builder", "ConstructStarbase");
      classStarShip* constructor = w.ships.Ship(builder, 5, 5, 0);
      crt_srand(seed);
      const LONG chosen = civ->AI().ChooseStarbaseSite(constructor);
      EXPECT_EQ(chosen, c.resource ? 1 : 0) << static_cast<int>(c.kind) << " " << seed;
      if (c.resource) {
        EXPECT_EQ(constructor->m_lStarbaseKind, STARBASE_TYPE_RESOURCE);
        EXPECT_EQ(constructor->m_lDestTileX, 8);
        EXPECT_EQ(constructor->m_lDestTileY, 5);
        EXPECT_EQ(constructor->m_pTargetExtra, resource);
      }
    }
  }
}

}  // namespace
