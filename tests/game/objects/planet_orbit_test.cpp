// Orbit slots, orbital defence and the defender, changes of owner, usable
// tiles and destroyed improvements of a planet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// Builds small throwaway worlds, puts ships, improvements and people on their planets, and checks
// what planet, colony, empires and recorded interface events hold after each call. Ships come from
// Warship with chosen hit points and enter orbit through AddOrbitingShip, where slot -1 leaves the
// choice of slot to the planet. Tests of owner changes share the Conquest fixture, which prepares
// a colony with one ship in orbit. Where a test loops over cases that alter the world, each case
// gets a fresh one, so no count or screen carries over.
constexpr LONG kLocalSlot = 0;
constexpr LONG kAiSlot = 1;

// An armed ship of the owner with the given hit points, standing by.
classStarShip* Warship(ColonyWorld& w, LONG owner, LONG hitPoints, LONG col = 30, LONG row = 30) {
  classStarShip* ship = w.Ship(w.warship, col, row, owner);
  // Written straight to the field, so a test can also set up ships at zero or below, which the
  // defence test needs.
  ship->m_lHitPoints = hitPoints;
  return ship;
}

// An armed design whose hull alone costs 5 logistics points.
classShipTypes* HeavyDesign(ColonyWorld& w) {
  CComponentDef* hull = qvtest::TestPart({{"Name", "HeavyHull"},
                                          {"ComponentClass", "6"},
                                          {"Size", "40"},
                                          {"HP", "80"},
                                          {"Speed", "1"},
                                          {"Logistics", "5"},
                                          {"Cost", "90"}});
  auto* design = new classShipTypes();
  design->SetName("Heavy");
  design->AddComponent(hull);
  design->AddComponent(FindComponentDef("TestDriver"));
  w.Galaxy().Ships().AddShipType(design);
  return design;
}

// The planet's owner reaches a logistic limit of limit: an orbital fleet
// manager on its surface times the Logistics ability.
void GiveLogisticLimit(ColonyWorld& w, classColony* colony, LONG limit) {
  // The factor of 1.0 makes the resulting limit equal to the ability value: with an ability of 6
  // the planet reaches 1.0 x 6 = 6.
  static const char* const kManager = R"(<PlanetImprovements>
    <Improvement><S_InternalName>OrbitalFleetManager</S_InternalName><Cost>10</Cost>
      <F_LogisticLimit>1.0</F_LogisticLimit></Improvement></PlanetImprovements>)";
  // Static, so the XML is loaded once and the record serves the worlds of all later calls.
  static qvtest::DatabaseRef database = qvtest::LoadDatabase(kManager);
  IPlanetImprovement* manager = nullptr;
  // A failing ASSERT leaves only this helper and the calling test runs on, so callers must check
  // the limit themselves, as the defender test does with GetLogisticLimit.
  ASSERT_TRUE(database->FindRecord("OrbitalFleetManager")->CreateImprovement(&manager));
  w.AttachSurface(colony)->PutOnTile(manager, PlanetTile{0, 0}, true);
  // CreateImprovement handed this function a reference; it is given back only after the tile has
  // received the improvement.
  manager->Release();
  colony->GetOwnerCiv()->Abilities().m_Ability[ABILITY_LOGISTICS] = limit;
}

TEST(PlanetOrbit, TenSlotsThenRefusalWithTheOrdersCleared) {
  ColonyWorld w;
  classPlanet* planet = w.AddColony(10, 10, kAiSlot, 5000)->GetPlanet();
  for (int i = 0; i < classPlanet::MAX_ORBIT_SLOTS; ++i)
    EXPECT_TRUE(planet->AddOrbitingShip(Warship(w, kAiSlot, 10), -1)) << i;
  EXPECT_TRUE(planet->AreOrbitSlotsFull());

  classStarShip* eleventh = Warship(w, kAiSlot, 10);
  // A target is set beforehand so that the refusal below has an order to clear; without it the
  // null check would pass on an untouched field.
  eleventh->m_pTargetPlanet = planet;
  EXPECT_FALSE(planet->AddOrbitingShip(eleventh, -1));
  EXPECT_EQ(eleventh->m_pTargetPlanet, nullptr);
  EXPECT_EQ(eleventh->m_pOrbitedPlanet, nullptr);

  // A ship in orbit elsewhere is refused and keeps its orders.
  classPlanet* other = w.AddColony(20, 20, kAiSlot, 5000)->GetPlanet();
  classStarShip* orbiting = planet->m_OrbitSlots[3];
  orbiting->m_pTargetPlanet = other;
  // This planet has all its slots free, so the refusal comes from the ship's existing orbit and
  // not from lack of room. That is why the target survives here but not in the case above.
  EXPECT_FALSE(other->AddOrbitingShip(orbiting, -1));
  EXPECT_EQ(orbiting->m_pTargetPlanet, other);
  EXPECT_EQ(other->CountFreeOrbitSlots(), classPlanet::MAX_ORBIT_SLOTS);
}

TEST(PlanetOrbit, DefenceSkipsShipsAtZeroAndDropsDestroyedOnes) {
  ColonyWorld w;
  classPlanet* planet = w.AddColony(10, 10, kAiSlot, 5000)->GetPlanet();
  classStarShip* live = Warship(w, kAiSlot, 12);
  classStarShip* spent = Warship(w, kAiSlot, 0);
  classStarShip* destroyed = Warship(w, kAiSlot, -1);
  planet->AddOrbitingShip(live, 0);
  planet->AddOrbitingShip(spent, 1);
  planet->AddOrbitingShip(destroyed, 2);

  // The sum equals the value of the ship with 12 hit points alone. A ship at 0 adds nothing but
  // keeps slot 1, while the one at -1 is gone from slot 2. The slots are read after this call so
  // that any clearing done by the calculation shows.
  EXPECT_EQ(planet->CalcOrbitalDefense(), static_cast<DWORD>(live->GetCombatValue()));
  EXPECT_EQ(planet->m_OrbitSlots[1], spent);
  EXPECT_EQ(planet->m_OrbitSlots[2], nullptr);
  EXPECT_EQ(planet->FindOrbitingShip(), live);

  // Guard defence counts only ships on guard orders.
  EXPECT_EQ(planet->CalcGuardDefense(), 0u);
  // Only the order changes between the two guard checks, so the step from 0 to the full combat
  // value is due to it alone.
  live->SetOrderCode(11);
  EXPECT_EQ(planet->CalcGuardDefense(), static_cast<DWORD>(live->GetCombatValue()));
}

TEST(PlanetOrbit, TheDefenderFollowsTheLogisticLimit) {
  struct Case {
    const char* what;
    LONG limit;
    bool heavyStrongest;  // the strongest ship costs 5, the others 2
    bool temporary;
    bool expectFleet;
    bool expectCombined;
  };
  // Three plain warships cost 2 + 2 + 2 = 6, which just fits a limit of 6. A limit of 1 is below
  // the 2 of a single warship, and a limit of 4 is below the heavy design's 5; in both the
  // strongest ship still defends, alone, although it exceeds the limit itself.
  const Case cases[] = {
      {"limit 1: the strongest ship", 1, false, false, false, false},
      {"limit 6: a guard fleet", 6, false, false, true, false},
      {"limit 6: a combined ship", 6, false, true, false, true},
      {"the strongest alone exceeds the limit", 4, true, false, false, false},
      {"... also for a combined defender", 4, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColonyWorld w;
    classColony* colony = w.AddColony(10, 10, kAiSlot, 5000);
    classPlanet* planet = colony->GetPlanet();
    GiveLogisticLimit(w, colony, c.limit);
    // Stops the case if the helper failed part way, since the expectations below mean nothing
    // under another limit.
    ASSERT_EQ(planet->GetLogisticLimit(), c.limit);
    classStarShip* weak = Warship(w, kAiSlot, 5);
    classStarShip* strong = Warship(w, kAiSlot, 40);
    if (c.heavyStrongest) strong->RebuildOnDesign(HeavyDesign(w));
    // Set after the rebuild, so the ship has 200 hit points in every case whatever the new design
    // gave it. That keeps it well ahead of the others' 5 and 20.
    strong->m_lHitPoints = 200;
    classStarShip* middle = Warship(w, kAiSlot, 20);
    // The weakest goes in first and the strongest second, so a defender picked by slot order
    // instead of strength would fail the test.
    for (classStarShip* ship : {weak, strong, middle}) planet->AddOrbitingShip(ship, -1);

    OrbitalDefender defender = planet->GetOrbitalDefender(c.temporary);
    ASSERT_NE(defender.ship, nullptr);
    EXPECT_EQ(defender.temporary != nullptr, c.expectCombined);
    if (c.expectCombined) {
      // The strongest and the two others fit the limit of 6.
      EXPECT_EQ(defender.ship->m_lHitPoints, 225);
      continue;
    }
    if (!c.expectFleet) {
      EXPECT_EQ(defender.ship, strong);
      continue;
    }
    EXPECT_TRUE(defender.ship->IsFleet());
    EXPECT_EQ(defender.ship->GetName(), "Fleet0");
    // The guard fleet is inactive, yet it must be known in three places that have to agree: the
    // planet's m_pOrbitalFleet, the galaxy's set of planets with parked fleets, and the galaxy's
    // ship list.
    EXPECT_FALSE(defender.ship->IsActive());
    EXPECT_EQ(defender.ship->GetOwner(), kAiSlot);
    EXPECT_EQ(planet->m_pOrbitalFleet, defender.ship);
    EXPECT_EQ(w.Galaxy().Lists().PlanetsWithParkedFleets().count(planet->GetIndex()), 1u);
    bool listed = false;
    // The list is linked through the ships themselves, so membership is found by walking it to the
    // end.
    for (classStarShip* ship = w.Galaxy().Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      listed = listed || ship == defender.ship;
    EXPECT_TRUE(listed);
  }
}

// The old owner's colony, an orbiting ship of it, and the conqueror's
// empire; unless lastPlanet, the old owner keeps a second populated colony.
struct Conquest {
  explicit Conquest(bool lastPlanet = false) {
    planet->AddOrbitingShip(orbiting, -1);
    // The second colony is what keeps the old owner in the game once the first one changes hands.
    if (!lastPlanet) w.AddColony(20, 20, kAiSlot, 1000);
  }
  // Members are initialised in the order they are declared, before the constructor body runs. The
  // world must stay first, then the colony, since the planet and the ship are taken from them.
  ColonyWorld w;
  classColony* colony = w.AddColony(10, 10, kAiSlot, 5000);
  classPlanet* planet = colony->GetPlanet();
  classStarShip* orbiting = Warship(w, kAiSlot, 10);
};

TEST(PlanetOwner, ConquestTakesTheOrbitAndCountsTheEliminatedEmpire) {
  for (const bool eliminated : {false, true}) {
    SCOPED_TRACE(eliminated ? "its last populated planet: the old owner is out" : "the old owner lives on");
    Conquest c(eliminated);
    // Drops whatever the setup recorded, so the screens examined below come from the conquest
    // alone.
    c.w.World().Ui().Clear();
    c.planet->Conquer(kLocalSlot, false);

    EXPECT_EQ(c.planet->GetOwner(), kLocalSlot);
    EXPECT_EQ(c.colony->GetOwner(), kLocalSlot);
    EXPECT_EQ(c.colony->m_lAcquisitionKind, OWNER_CHANGE_CONQUEST);
    EXPECT_EQ(c.orbiting->GetOwner(), kLocalSlot);
    EXPECT_EQ(c.w.local->Statistics().m_CivsDestroyed, eliminated ? 1 : 0);
    const auto& screens = c.w.World().Ui().eventScreens;
    bool playerDies = false;
    // This screen must appear when the old owner loses its last populated planet and must be
    // absent otherwise, so both directions are checked.
    for (const auto& screen : screens) playerDies = playerDies || screen.first == "mini_meanwhile_dogfight";
    EXPECT_EQ(playerDies, eliminated);
    // The local player's first conquest shows its screen once.
    EXPECT_EQ(c.w.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_INVASION], 1);
  }
}

TEST(PlanetOwner, ChangesOfOwnerByReason) {
  {
    SCOPED_TRACE("a defection counts for the old owner and releases its ships");
    Conquest c;
    c.planet->ChangeOwner(kLocalSlot, false, true, OWNER_CHANGE_DEFECTION);
    EXPECT_EQ(c.w.ai->AI().m_PlanetsLostTo[kLocalSlot], 1u);
    EXPECT_EQ(c.w.local->Planets().m_ReevaluateColonies, 1);
    // Unlike a conquest or a trade, a defection leaves the ship with its old owner, and it loses
    // its place in orbit. The planet then has every slot free.
    EXPECT_EQ(c.orbiting->GetOwner(), kAiSlot);
    EXPECT_EQ(c.orbiting->m_pOrbitedPlanet, nullptr);
    EXPECT_EQ(c.planet->CountFreeOrbitSlots(), classPlanet::MAX_ORBIT_SLOTS);
    // The old owner had two colonies and keeps 2 - 1 = 1, so it is not eliminated; the new owner
    // goes from 0 to 1.
    EXPECT_EQ(c.w.ai->Planets().m_ColonyCount, 1);
    EXPECT_EQ(c.w.local->Planets().m_ColonyCount, 1);
    EXPECT_EQ(c.w.ai->Banner().m_Eliminated, 0);
    EXPECT_TRUE(c.w.World().Ui().eventScreens.empty());
  }
  {
    SCOPED_TRACE("a deal keeps the orbiting ships with the planet");
    Conquest c;
    c.planet->ChangeOwner(kLocalSlot, true, false, OWNER_CHANGE_TRADE);
    // A traded planet does not count as lost to the new owner, where the defection above counted
    // 1.
    EXPECT_EQ(c.w.ai->AI().m_PlanetsLostTo[kLocalSlot], 0u);
    EXPECT_EQ(c.orbiting->GetOwner(), kLocalSlot);
    EXPECT_EQ(c.colony->m_lAcquisitionKind, OWNER_CHANGE_TRADE);
  }
}

TEST(PlanetSurfaceOwner, RemovingTilesKeepsTheStarportAndIndestructibleBuildings) {
  ColonyWorld w;
  classColony* colony = w.AddColony(10, 10, kAiSlot, 5000);
  qvtest::SurfaceProbe* surface = w.AttachSurface(colony);
  const PlanetTile starport{0, 0};
  const PlanetTile beacon{0, 1};
  const PlanetTile farm{0, 2};
  for (auto [tile, name] :
       {std::pair{starport, "BasicStarport"}, std::pair{beacon, "Beacon"}, std::pair{farm, "Farm"}}) {
    IPlanetImprovement* improvement = w.Make(name);
    surface->PutOnTile(improvement, tile, true);
    improvement->Release();
  }
  classPlanet* planet = colony->GetPlanet();
  planet->CountUsableTiles();

  // A change of -1000 asks for far more tiles than the surface has, so whatever may be removed is
  // removed. Only the farm goes; the starport and the beacon hold their tiles.
  EXPECT_EQ(planet->AdjustUsableTiles(-1000), 2);
  EXPECT_NE(surface->GetImprovementAt(starport), nullptr);
  EXPECT_NE(surface->GetImprovementAt(beacon), nullptr);
  EXPECT_EQ(surface->GetImprovementAt(farm), nullptr);
  EXPECT_EQ(planet->AdjustUsableTiles(0), 0);
}

// The last case asks for 250 percent of one improvement and still takes just the one that exists.
TEST(PlanetSurfaceOwner, DestroyingAShareOfTheImprovements) {
  // Of a single improvement, 60 percent rounds to none but still takes one;
  // 40 percent takes none.
  for (const auto& [percent, destroyed] : {std::pair{60, 1}, std::pair{40, 0}, std::pair{250, 1}}) {
    SCOPED_TRACE(percent);
    ColonyWorld w;
    classColony* colony = w.AddColony(10, 10, kAiSlot, 5000);
    qvtest::SurfaceProbe* surface = w.AttachSurface(colony);
    IPlanetImprovement* farm = w.Make("Farm");
    surface->PutOnTile(farm, PlanetTile{2, 3}, true);
    farm->Release();
    std::vector<PlanetTile> tiles;
    EXPECT_EQ(colony->GetPlanet()->DestroyImprovements(percent, &tiles), destroyed);
    // The returned number, the list of tiles and the surface itself must all tell the same story.
    EXPECT_EQ(static_cast<int>(tiles.size()), destroyed);
    EXPECT_EQ(surface->GetImprovementAt(PlanetTile{2, 3}) == nullptr, destroyed == 1);
  }
}

TEST(PlanetPopulation, SharesCapsAndTheShareAtRisk) {
  ColonyWorld w;
  classColony* colony = w.AddColony(10, 10, kAiSlot, 1000);
  classPlanet* planet = colony->GetPlanet();
  EXPECT_EQ(planet->SubtractPopulationShare(0.0f, -1), 0);
  // A quarter of 1000 is 250, but the second argument caps it at 100, which leaves 900.
  EXPECT_EQ(planet->SubtractPopulationShare(0.25f, 100), 100);
  // Twice the remaining 900 would be 1800; with -1 for no cap, the loss is still held to the 900
  // who live there.
  EXPECT_EQ(planet->SubtractPopulationShare(2.0f, -1), 900);
  EXPECT_EQ(colony->GetPopulation(), 0);
  planet->AddPopulation(1000, true);
  colony->m_lMorale = 60;
  // Half of the 40 percent that disapprove: 200 of 1000.
  EXPECT_EQ(planet->GetUnhappyPopulation(50), 200);
}

TEST(PlanetPopulation, RemovingPeopleTakesAtMostThePopulationAndTheCap) {
  struct Case {
    // A cap of -1 means no cap. For 500 with a cap of 200 the least of 500, 200 and 1000 is taken,
    // 200; a negative amount takes nobody and adds nobody.
    LONG amount, cap, taken;
  };
  // Of 1000 people: what is asked, never more than live there, never more
  // than the cap; nothing for nothing asked.
  const Case cases[] = {{300, -1, 300}, {1500, -1, 1000}, {500, 200, 200}, {1000, 1000, 1000}, {0, -1, 0},
                        {-50, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    ColonyWorld w;
    classPlanet* planet = w.AddColony(10, 10, kLocalSlot, 1000)->GetPlanet();
    // Clears messages left by the setup, so the count below sees only those sent by
    // RemovePopulation.
    w.World().Ui().Clear();
    EXPECT_EQ(planet->RemovePopulation(c.amount, c.cap), c.taken);
    EXPECT_EQ(planet->GetPopulation(), 1000 - c.taken);
    // The map redraws the planet's figure when people left.
    const std::vector<DWORD> told = w.World().Ui().MessagesFor(planet);
    EXPECT_EQ(std::count(told.begin(), told.end(), static_cast<DWORD>(MAP_MSG_POPULATION)), c.taken > 0 ? 1 : 0);
  }
}

TEST(PlanetPopulation, TheUnhappyShareHoldsTheMoraleToAHundred) {
  ColonyWorld w;
  classPlanet* planet = w.AddColony(10, 10, kAiSlot, 1000)->GetPlanet();
  struct Case {
    LONG morale, percent, expected;
  };
  // A morale above 100 counts as 100 (nobody unhappy), not as a negative
  // share; below 0 as 0 (everybody).
  const Case cases[] = {{0, 100, 1000}, {0, 30, 300}, {50, 30, 150}, {50, 0, 0},
                        {100, 100, 0},  {120, 100, 0}, {-20, 50, 500}};
  // The result is the population times the unhappy share times the percent: morale 50 leaves 500
  // of 1000 unhappy, and 30 percent of them is 150. Morale -20 is held to 0, so 50 percent gives
  // 500 and not 600. One planet serves all cases because asking does not change its population.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.morale);
    planet->GetColony()->m_lMorale = c.morale;
    EXPECT_EQ(planet->GetUnhappyPopulation(c.percent), c.expected);
  }
}

}  // namespace
