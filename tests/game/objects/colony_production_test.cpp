// A colony's military project (queueing, buying, launching the finished
// ship into orbit or into space, repeating it) and the social project's
// purchase and build time.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// A shipyard of the owner: a colony of 1000 with a starport on a planet
// named Teris.
classColony* Shipyard(ColonyWorld& world, LONG owner = 0) {
  classColony* colony = world.AddColony(20, 20, owner, 1000);
  colony->GetPlanet()->SetName("Teris");
  colony->m_lStarport = 1;
  return colony;
}

void FillOrbit(ColonyWorld& world, classPlanet* planet, LONG leaveFree) {
  for (LONG slot = 0; slot < classPlanet::MAX_ORBIT_SLOTS - leaveFree; ++slot)
    planet->m_OrbitSlots[slot] = world.Ship(world.scout, 30, 30, 0, "Parked");
}

// Makes the project's production complete and launches it.
classStarShip* Finish(classColony* colony) {
  colony->m_lMilitaryProgress = colony->m_lProjectCost;
  return colony->LaunchCompletedShip();
}

TEST(ColonyProduction, BuildShipRefusals) {
  struct Case {
    const char* what;
    bool starport;
    LONG freeSlots;
    LONG miniaturization;  // -100 leaves no room in any hull
    LONG result;
    const char* logged;
  };
  const Case cases[] = {
      {"no starport", false, 10, 0, 0, nullptr},
      {"no open orbit slot", true, 0, 0, 0,
       "BuildShip: Cannot build ship type Warship at Teris - No open slots"},
      {"not buildable", true, 10, -100, 0,
       "BuildShip: Cannot build ship Warship at Teris - Does not meet tech requirements"},
      {"built", true, 1, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = Shipyard(world);
    colony->m_lStarport = c.starport ? 1 : 0;
    FillOrbit(world, colony->GetPlanet(), c.freeSlots);
    world.local->Abilities().m_AbilityAdjust[29] = c.miniaturization;
    colony->BuildShip(world.scout, 7);
    colony->m_lMilitaryProgress = 33;
    EXPECT_EQ(colony->BuildShip(world.warship, 4), c.result) << c.what;
    EXPECT_EQ(std::string(colony->GetMilitaryProject()), c.result ? "Warship" : "") << c.what;
    EXPECT_EQ(colony->m_lProjectAiRole, c.result ? 4 : 0) << c.what;
    EXPECT_EQ(colony->m_lMilitaryProgress, 33) << c.what;  // kept either way
    if (c.logged != nullptr) {
      EXPECT_NE(world.World().Log().find(c.logged), std::string::npos) << c.what;
    }
  }
  ColonyWorld world;
  EXPECT_EQ(Shipyard(world)->BuildShipByName("", 0), 0);
}

// Production put into one project carries over to the next: 70 put into a
// warship (75) finishes a trooper (60) at once.
TEST(ColonyProduction, ChangingTheProjectKeepsTheProgress) {
  ColonyWorld world;
  classColony* colony = Shipyard(world);
  colony->m_Bonuses[COLONY_BONUS_STARSHIP] = 6;
  ASSERT_EQ(colony->BuildShip(world.warship, 0), 1);
  colony->m_lMilitaryProgress = 70;
  EXPECT_EQ(colony->LaunchCompletedShip(), nullptr);  // not yet: 70 of 75
  ASSERT_EQ(colony->BuildShip(world.trooper, 3), 1);
  EXPECT_EQ(colony->LaunchCompletedShip(), nullptr);  // launched and placed in orbit
  classStarShip* ship = colony->GetPlanet()->m_OrbitSlots[0];
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetDesign(), world.trooper);
  EXPECT_EQ(ship->GetHomeColony(), colony);
  EXPECT_EQ(ship->m_lQuality, 6);
  EXPECT_EQ(ship->m_lAiRole, 3);
  EXPECT_EQ(ship->m_lPaysUpkeep, 1);
  EXPECT_EQ(colony->m_lMilitaryProgress, 0);
  EXPECT_EQ(std::string(colony->GetMilitaryProject()), "");
  EXPECT_STREQ(colony->GetLastOrderedType(), "");  // follows the project, now empty
}

TEST(ColonyProduction, LaunchIntoOrbitOrIntoSpace) {
  struct Case {
    const char* what;
    bool transport;  // else the settler
    bool rallyPoint;
    bool launchFlag;
    bool inSpace;
    LONG cargo;
  };
  const Case cases[] = {
      {"no target: an orbit slot, nobody aboard", true, false, false, false, 0},
      {"a rally point: into space with a quarter of 1000", true, true, false, true, 250},
      {"the launch flag alone", true, false, true, true, 250},
      {"a settler holds only 200", false, true, false, true, 200},
  };
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = Shipyard(world);
    if (c.rallyPoint) colony->SetRallyDestination(world.World().AddRallyPoint(30, 30, 0));
    colony->m_lLaunchFlag = c.launchFlag ? 1 : 0;
    ASSERT_EQ(colony->BuildShip(c.transport ? world.transport : world.settler, 0), 1);
    Finish(colony);
    classPlanet* planet = colony->GetPlanet();
    classStarShip* ship = nullptr;
    for (classStarShip* s = world.Galaxy().Objects().GetFirstShip(); s != nullptr;
         s = static_cast<classStarShip*>(s->GetNext()))
      if (s->GetHomeColony() == colony) ship = s;
    ASSERT_NE(ship, nullptr) << c.what;
    EXPECT_EQ(ship->IsActive(), c.inSpace) << c.what;
    EXPECT_EQ(ship->m_pOrbitedPlanet, c.inSpace ? nullptr : planet) << c.what;
    EXPECT_EQ(planet->m_OrbitSlots[0] == ship, !c.inSpace) << c.what;
    // The finished ship in orbit guards its world like any ship that arrives.
    EXPECT_EQ(planet->IsDefended(), !c.inSpace) << c.what;
    if (c.inSpace) {
      EXPECT_EQ(ship->TileDistanceToObject(planet, TILE_METRIC_MAX), 1) << c.what;
      EXPECT_EQ(ship->m_lOrbitSlot, -1) << c.what;
    }
    EXPECT_EQ(ship->m_lCargoCount, c.cargo) << c.what;
    EXPECT_EQ(colony->GetPopulation(), 1000 - c.cargo) << c.what;
    EXPECT_EQ(colony->m_pAttachedShip, nullptr) << c.what;
  }
}

TEST(ColonyProduction, AutoBuildRepeatsForTheLocalPlayerWhileASlotIsFree) {
  const LONG saved = g_lAutoBuild.load();
  g_lAutoBuild = 1;
  {
    ColonyWorld world;
    classColony* colony = Shipyard(world);
    FillOrbit(world, colony->GetPlanet(), 3);
    ASSERT_EQ(colony->BuildShip(world.scout, 0), 1);
    Finish(colony);
    EXPECT_STREQ(colony->GetMilitaryProject(), "Scout");  // queued again: a slot is free
    Finish(colony);
    EXPECT_STREQ(colony->GetMilitaryProject(), "Scout");
    Finish(colony);  // the last slot
    EXPECT_STREQ(colony->GetMilitaryProject(), "");
    EXPECT_TRUE(colony->GetPlanet()->AreOrbitSlotsFull());
  }
  {
    ColonyWorld world;
    classColony* colony = Shipyard(world, 1);  // an AI colony never repeats
    ASSERT_EQ(colony->BuildShip(world.scout, 0), 1);
    Finish(colony);
    EXPECT_STREQ(colony->GetMilitaryProject(), "");
  }
  g_lAutoBuild = saved;
}

TEST(ColonyProduction, APurchaseWithNowhereToGoKeepsThePaidProgress) {
  ColonyWorld world;
  classColony* colony = Shipyard(world);
  ASSERT_EQ(colony->BuildShip(world.scout, 0), 1);
  EXPECT_EQ(colony->PurchaseShip(120), 1);
  EXPECT_EQ(colony->PurchaseShip(120), 0);  // already bought
  EXPECT_EQ(colony->m_lMilitaryProgress, colony->m_lProjectCost);
  FillOrbit(world, colony->GetPlanet(), 0);
  const LONG paid = colony->m_lMilitaryProgress;
  EXPECT_EQ(colony->LaunchCompletedShip(), nullptr);
  EXPECT_STREQ(colony->GetMilitaryProject(), "");
  EXPECT_EQ(colony->m_lPurchased, 0);
  EXPECT_EQ(colony->m_lMilitaryProgress, paid);
  for (classStarShip* s = world.Galaxy().Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    EXPECT_NE(s->GetHomeColony(), colony);  // no ship was made
  EXPECT_EQ(colony->PurchaseShip(120), 0);  // nothing left to buy
}

// A design made obsolete takes itself off the colonies' orders: the project
// it names goes, bought or not; another design's order stays.
TEST(ColonyProduction, AnOrderOfACancelledDesignGoes) {
  ColonyWorld world;
  struct Case {
    const char* what;
    classShipTypes* building;
    bool bought;
    classShipTypes* cancelled;
    const char* left;
  };
  const Case cases[] = {
      {"the design ordered", world.scout, false, world.scout, ""},
      {"the design ordered and bought", world.scout, true, world.scout, ""},
      {"another design", world.scout, true, world.warship, "Scout"},
      {"no design", world.scout, false, nullptr, "Scout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    classColony* colony = Shipyard(world);
    ASSERT_EQ(colony->BuildShip(c.building, 0), 1);
    if (c.bought) {
      ASSERT_EQ(colony->PurchaseShip(120), 1);
    }
    colony->CancelShipProjectIfType(c.cancelled);
    EXPECT_STREQ(colony->GetMilitaryProject(), c.left);
    EXPECT_EQ(colony->m_lPurchased, c.left[0] != '\0' && c.bought ? 1 : 0);
    EXPECT_STREQ(colony->m_szPurchasedProject, c.left[0] != '\0' && c.bought ? c.left : "");
  }
}

TEST(ColonyProduction, TheNextTurnLetsAColonyBuyAgain) {
  // A bought improvement is finished when it is bought; a bought ship waits
  // for the turn start to be launched, which clears the flag itself.
  for (bool ship : {false, true}) {
    ColonyWorld world;
    classColony* colony = Shipyard(world);
    if (ship) {
      ASSERT_EQ(colony->BuildShip(world.scout, 0), 1);
      ASSERT_EQ(colony->PurchaseShip(120), 1);
    } else {
      colony->m_lPurchased = 1;  // as the planet screen marks an improvement's purchase
    }
    world.Galaxy().Turn().m_lFirstTurn = 0;
    world.Galaxy().Calendar().AdvanceTurnCalendar();
    EXPECT_EQ(colony->m_lPurchased, 0) << ship;
    ASSERT_EQ(colony->BuildShip(world.scout, 0), 1);
    EXPECT_EQ(colony->PurchaseShip(120), 1) << ship;
  }
}

TEST(ColonyProduction, BuyingTheSocialProjectNeedsOne) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  EXPECT_EQ(colony->CompleteSocialProject(), 0);  // no surface: the planet is off the map
  world.AttachSurface(colony);
  EXPECT_EQ(colony->CompleteSocialProject(), 0);  // an empty queue
}

// Social production goes into the surface's current queue entry; the
// finished improvement counts in the colony, and a galaxy-unique one leaves
// every other colony's queue.
TEST(ColonyProduction, SocialProductionFinishesTheQueuedImprovement) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  classColony* rival = world.AddColony(9, 9, 1, 1000);
  qvtest::SurfaceProbe* rivalSurface = world.AttachSurface(rival);
  for (auto [where, name, tile] :
       {std::tuple{surface, "Farm", PlanetTile{0, 0}}, std::tuple{surface, "Beacon", PlanetTile{0, 1}},
        std::tuple{rivalSurface, "Beacon", PlanetTile{0, 0}}}) {
    IPlanetImprovement* improvement = world.Make(name);
    where->QueueImprovementAt(tile, improvement);
    improvement->Release();
  }
  ASSERT_EQ(colony->GetSocialProjectName(), "Farm");

  EXPECT_EQ(colony->ApplySocialProduction(20), 0);  // 20 of 30
  EXPECT_EQ(colony->GetBonus(COLONY_BONUS_FOOD), 0);
  EXPECT_EQ(colony->ApplySocialProduction(10), 1);
  IPlanetImprovement* farm = surface->GetImprovementAt({0, 0});
  ASSERT_NE(farm, nullptr);
  EXPECT_TRUE(farm->IsCompleted());
  EXPECT_EQ(colony->GetBonus(COLONY_BONUS_FOOD), 4);
  EXPECT_EQ(colony->GetBonus(COLONY_BONUS_GROWTH), 5);

  IPlanetImprovement* beacon = surface->GetCurrentQueueEntry();
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(colony->CompleteSocialProject(), 1);
  EXPECT_EQ(surface->GetImprovementAt({0, 1}), beacon);
  EXPECT_TRUE(beacon->IsCompleted());
  EXPECT_EQ(rivalSurface->GetCurrentQueueEntry(), nullptr);
  EXPECT_EQ(colony->CompleteSocialProject(), 0);  // nothing left to buy
}

// A farm finished over a trade good it does not upgrade never stands: the
// trade good keeps the tile and its yields, and the colony's sums are the
// ones a load rebuilds from the surface (a continued game once grew a world
// to the farm's food limit while the loaded one held it to the old limit).
TEST(ColonyProduction, AnImprovementThatCannotReplaceTheStandingOneBringsNoYields) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  const PlanetTile tile{0, 0};
  IPlanetImprovement* spices = world.Make("Spices");
  ASSERT_TRUE(surface->PlaceImprovementAt(tile, spices, true));
  colony->ApplyImprovementEffects(spices);
  spices->Release();
  ASSERT_TRUE(spices->IsIndestructible());
  IPlanetImprovement* farm = world.Make("Farm");
  surface->QueueImprovementAt(tile, farm);
  farm->Release();
  ASSERT_EQ(colony->GetSocialProjectName(), "Farm");

  EXPECT_EQ(colony->CompleteSocialProject(), 1);
  EXPECT_EQ(surface->GetImprovementAt(tile), spices);
  EXPECT_EQ(surface->GetCurrentQueueEntry(), nullptr);
  EXPECT_EQ(colony->GetBonus(COLONY_BONUS_FOOD), 0);
  LONG running[NUM_COLONY_BONUSES];
  for (LONG i = 0; i < NUM_COLONY_BONUSES; ++i) running[i] = colony->GetBonus(i);
  colony->RecalcFromImprovements();
  for (LONG i = 0; i < NUM_COLONY_BONUSES; ++i) EXPECT_EQ(colony->GetBonus(i), running[i]) << "bonus " << i;
}

TEST(ColonyProduction, TurnsToBuildAnImprovement) {
  struct Case {
    const char* what;
    const char* improvement;
    LONG superAbility;
    LONG perTurn;
    LONG turns;
  };
  const Case cases[] = {
      {"cost 100 at 30 a turn", "Lab", -1, 30, 4},
      {"industry under super ability 8 costs a quarter", "Factory", 8, 30, 1},
      {"other improvements pay in full", "Lab", 8, 30, 4},
      {"nothing made", "Lab", -1, 0, -1},
  };
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, 1000);
    world.local->Abilities().m_SuperAbility = c.superAbility;
    colony->m_lSocialProduction = c.perTurn;
    IPlanetImprovement* improvement = world.Make(c.improvement);
    // The stored form answers what the computing form answers from the
    // same stored production, and stores nothing itself.
    const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
    EXPECT_EQ(colony->PeekTurnsToBuildImprovement(improvement, 0), c.turns) << c.what;
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash) << c.what;
    EXPECT_EQ(colony->CalcTurnsToBuildImprovement(improvement, 0), c.turns) << c.what;
    improvement->Release();
  }
  ColonyWorld world;
  EXPECT_EQ(world.AddColony(5, 5, 0, 1000)->CalcTurnsToBuildImprovement(nullptr, 0), -1);
  EXPECT_EQ(world.AddColony(8, 5, 0, 1000)->PeekTurnsToBuildImprovement(nullptr, 0), -1);
}

TEST(ColonyProduction, TurnsToBuildAShipFromTheStoredBonus) {
  struct Case {
    LONG banked, production, spent;
  };
  // Without an ability the stored bonus is 0: the rest over the banked and
  // made production, rounded up; -1 when nothing is made.
  const Case cases[] = {{0, 10, 0}, {5, 5, 3}, {0, 7, 100000}, {0, 0, 0}};
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, 1000);
    colony->m_lBankedMilitary = c.banked;
    colony->m_lMilitaryProduction = c.production;
    const LONG perTurn = c.banked + c.production;
    LONG rest = world.warship->GetStats().lCost - c.spent;
    if (rest < 0) rest = 0;
    const LONG expected = perTurn <= 0 ? -1 : (rest + perTurn - 1) / perTurn;
    const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
    EXPECT_EQ(colony->PeekTurnsToBuildShip(world.warship, c.spent), expected) << c.production;
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  }
  ColonyWorld world;
  EXPECT_EQ(world.AddColony(5, 5, 0, 1000)->PeekTurnsToBuildShip(nullptr, 0), -1);
}

}  // namespace
