// Planets changing hands: colonising by ship and by the map, abandoning,
// and what the galaxy keeps in step with them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// Each test builds a fresh world, drives the galaxy's ownership calls and then reads back the
// records that must agree with them: the colony table, the planet's owner, the empire's own
// figures and the zone flag. Colonising by ship mostly goes through Settle, which makes the planet
// and the ship together, while the other tests call the ownership object directly. A test that
// credits one call with raising the zone flag has to clear the flag just before that call. The two
// slot numbers below serve as owners throughout.
constexpr LONG kLocal = 0;
constexpr LONG kAI = 1;

struct SettlerWorld : ColonyWorld {
  using ColonyWorld::ColonyWorld;
  // A free planet at the tile, settled by a colony ship of the owner.
  classColony* Settle(LONG col, LONG row, LONG owner, LONG colonists = 150) {
    // Owner -1 stands for nobody, the same value a planet goes back to when it is abandoned.
    classPlanet* planet = World().AddPlanet(col, row, -1);
    planet->m_lPlanetClass = 8;
    planet->m_lHabitability = 1;
    classStarShip* ship = Ship(settler, col, row, owner, "Settler");
    // The cargo becomes the colony's population, so 150 aboard found a colony of 150.
    ship->m_lCargoCount = colonists;
    return Galaxy().Ownership().ColonizePlanetWithShip(planet, ship);
  }
};

TEST(ColonisingByShip, TheFirstColonyAfterTheHomePlanetIsGreetedOnce) {
  struct Case {
    const char* what;
    LONG owner;
    bool homePlanet;
    size_t screens;
  };
  const Case cases[] = {{"the local player's second planet", kLocal, true, 1},
                        {"the local player's very first planet", kLocal, false, 0},
                        {"an AI empire", kAI, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettlerWorld w;
    // Has to come before Settle, so that the settled planet is the owner's second and not its
    // first.
    if (c.homePlanet) w.AddColony(2, 2, c.owner, 5000);
    classColony* colony = w.Settle(10, 10, c.owner, 150);
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->GetPopulation(), 150);
    // Held by reference, so the size read after the second Settle includes the screens added
    // since.
    auto& screens = w.World().Ui().eventScreens;
    ASSERT_EQ(screens.size(), c.screens);
    if (c.screens != 0) {
      EXPECT_EQ(screens[0].first, "mini_colony");
      EXPECT_EQ(screens[0].second, "Phrase not Found: First_Time_Colonize");
    }
    EXPECT_EQ(w.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_COLONY], c.screens != 0 ? 1 : 0);
    // A later colony shows nothing more; a first planet left the event
    // clear, so the local player's next one is greeted.
    w.Settle(20, 20, c.owner);
    // The three cases end with 1, 1 and 0 screens: the first was greeted already, the second is
    // greeted only now that it has a planet to its name, and the AI is not greeted at all.
    const bool greetedLater = c.owner == kLocal && !c.homePlanet;
    EXPECT_EQ(screens.size(), c.screens + (greetedLater ? 1 : 0));
    EXPECT_TRUE(w.World().Mapper().NeedsZOCUpdate());
  }
}

TEST(ColonisingByShip, OnlyAnAIEmpireBelowAlignmentFortyFindsABetterWorld) {
  struct Case {
    const char* what;
    LONG owner;
    LONG alignment;
    bool bonuses;
  };
  // 39 and 40 sit on either side of the limit; the local player's 10 is well below it and still
  // earns nothing.
  const Case cases[] = {
      {"evil AI", kAI, 39, true}, {"neutral AI", kAI, 40, false}, {"local player", kLocal, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettlerWorld w(7);
    w.Galaxy().GetCivilization(static_cast<ULONG>(c.owner))->Ethics().m_Alignment = c.alignment;
    int improved = 0;
    for (LONG i = 0; i < 40; ++i) {
      // Gives each planet its own tile: the columns run from 2 to 41 and the rows alternate
      // between 3 and 23, as i / 40 stays 0 for the whole loop. So i = 0 lands on (2, 3) and i = 1
      // on (3, 23).
      classColony* colony = w.Settle(i % 40 + 2, 3 + i / 40 * 5 + (i % 2) * 20, c.owner);
      const LONG bonus = colony->GetPlanet()->GetPlanetBonus(PLANET_BONUS_QUALITY);
      EXPECT_GE(bonus, 0);
      EXPECT_LE(bonus, 32);
      improved += bonus > 0 ? 1 : 0;
    }
    // A single founding may well bring no bonus, so the evil AI needs just one improved planet in
    // forty, while the other two must have none.
    EXPECT_EQ(improved > 0, c.bonuses) << improved;
  }
}

TEST(ColonisingByShip, TheFoundingIsToldToTheStoryLog) {
  SettlerWorld w;
  classGalaxy& g = w.Galaxy();
  g.Calendar().SetTurnNumber(12);
  // Nothing is recorded, and nothing breaks, without a generator.
  ASSERT_NE(w.Settle(5, 5, kAI, 80), nullptr);
  // The galaxy takes ownership of the generator, so from here on the test reaches it through
  // GetStoryGenerator.
  g.DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  struct Case {
    const char* what;
    bool star;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"a planet of a star", true, {"Settler", "Harbour", "Vela", "Tarsis"}},
      {"a planet without a star keeps the first name's place", false, {"Settler", "Harbour", "", "Tarsis"}},
  };
  LONG col = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's event, otherwise the count of exactly one below would fail on the
    // second pass.
    g.DataLoad().GetStoryGenerator()->ClearEvents();
    classPlanet* planet = w.World().AddPlanet(col, 10, -1);
    planet->m_lPlanetClass = 8;
    planet->m_lHabitability = 1;
    planet->SetNames("Tarsis");
    // Must follow SetNames: the event is expected to carry Harbour as the planet's name and still
    // have Tarsis in its last place.
    planet->SetName("Harbour");
    if (c.star) {
      classStar* star = w.World().AddStar(col, 11);
      star->QVObject::SetName("Vela");
      // The index is what ties the planet to its star; a star merely standing on the next tile is
      // not enough to count as its own.
      planet->m_lStarIndex = star->GetIndex();
    }
    classStarShip* ship = w.Ship(w.settler, col, 10, kAI, "Settler");
    ship->m_lCargoCount = 80;
    ASSERT_NE(g.Ownership().ColonizePlanetWithShip(planet, ship), nullptr);

    const auto& events = g.DataLoad().GetStoryGenerator()->Events();
    ASSERT_EQ(events.size(), 1u);
    const CStoryEvent& e = *events[0];
    EXPECT_EQ(e.m_StoryId, 86);
    EXPECT_EQ(e.m_Turn, 12);
    EXPECT_EQ(e.m_X, col);
    EXPECT_EQ(e.m_Y, 10);
    // The founder comes first, then whoever holds the zone at the tile, read from the map so the
    // test does not fix who that is.
    EXPECT_EQ(e.m_Players, (std::vector<LONG>{kAI, g.Map().GetZOCOwner(col, 10)}));
    // The colonists landed, then the planet's class.
    EXPECT_EQ(e.m_Longs, (std::vector<LONG>{80, 8}));
    EXPECT_EQ(e.m_Strings, c.texts);
    col += 5;
  }
}

TEST(PlanetOwnership, AColonyRecordExistsExactlyWhileThePlanetHasAnOwner) {
  ColonyWorld w;
  classGalaxy& galaxy = w.Galaxy();
  classPlanet* planet = w.World().AddPlanet(12, 12, -1);
  classStarShip* ship = w.Ship(w.warship, 30, 30, kAI);
  // Cleared so that the flag seen after ColonizePlanet can only come from the calls made in
  // between.
  w.World().Mapper().SetZOCDirty(false);

  classColony* colony = galaxy.Ownership().ColonizePlanet(planet, kAI, 700);
  ASSERT_NE(colony, nullptr);
  EXPECT_EQ(galaxy.Objects().GetColony(planet->GetIndex()), colony);
  EXPECT_EQ(colony->GetOwner(), kAI);
  EXPECT_EQ(planet->m_lOccupied, 1);
  EXPECT_EQ(w.ai->Planets().m_ColonyCount, 1);
  EXPECT_TRUE(w.World().Mapper().NeedsZOCUpdate());
  // Gives the ship a pointer to the colony about to go; abandoning must reset it, or the ship
  // would be left pointing at a record that is gone.
  ship->SetHomeColony(colony);

  w.World().Mapper().SetZOCDirty(false);
  galaxy.Ownership().AbandonPlanet(planet->GetIndex());
  EXPECT_EQ(galaxy.Objects().GetColony(planet->GetIndex()), nullptr);
  EXPECT_EQ(planet->GetOwner(), -1);
  EXPECT_EQ(planet->m_lOccupied, 0);
  EXPECT_EQ(w.ai->Planets().m_ColonyCount, 0);
  EXPECT_EQ(ship->GetHomeColony(), nullptr);  // the owner has no other colony
  EXPECT_TRUE(w.World().Mapper().NeedsZOCUpdate());

  // Abandoning a planet without a colony only marks the zones.
  w.World().Mapper().SetZOCDirty(false);
  galaxy.Ownership().AbandonPlanet(planet->GetIndex());
  EXPECT_TRUE(w.World().Mapper().NeedsZOCUpdate());
}

TEST(PlanetOwnership, TheMapsPlanetsGoToTheEmpireTheyWereWrittenFor) {
  ColonyWorld w;
  classGalaxy& galaxy = w.Galaxy();
  // The 7 is the number the map wrote on the planet, not a slot in play. ColonizeMapPlanets turns
  // it into the slot of the empire it is given, here 1.
  classPlanet* capital = w.World().AddPlanet(5, 5, 7);
  capital->m_lCapital = 1;
  // 55 characters, well past the 31 that the banner's homeworld keeps.
  capital->SetName("Cradle of the Seventh Dawn, Long Named Beyond Its Field");
  classPlanet* harsh = w.World().AddPlanet(8, 8, 7);
  harsh->m_lPlanetClass = 5;
  harsh->SetHabitabilityType(4);
  classPlanet* taken = w.World().AddPlanet(11, 11, 7);
  taken->m_lOccupied = 1;  // already settled: ignored whatever it carries
  classPlanet* other = w.World().AddPlanet(14, 14, 6);

  EXPECT_TRUE(galaxy.Ownership().ColonizeMapPlanets(w.ai, 7));
  EXPECT_EQ(capital->GetOwner(), kAI);
  EXPECT_EQ(harsh->GetOwner(), kAI);
  // Settling resets the harsh type 4 to 1.
  EXPECT_EQ(harsh->GetHabitabilityType(), 1);
  EXPECT_EQ(galaxy.Objects().GetColony(taken->GetIndex()), nullptr);
  EXPECT_EQ(other->GetOwner(), 6);
  EXPECT_EQ(galaxy.Objects().GetColony(capital->GetIndex())->GetPopulation(), 1000);
  EXPECT_EQ(galaxy.Objects().GetColony(capital->GetIndex())->m_lSurfaceNotice, 0);  // not the local player's
  EXPECT_EQ(w.ai->Planets().m_CapitalPlanet, capital);
  EXPECT_EQ(w.ai->Banner().m_Homeworld, std::string(capital->GetName()).substr(0, 31));
  EXPECT_EQ(capital->m_lCapitalOwner, kAI);
  // The one planet still carrying 7 is the occupied one, and that does not count.
  EXPECT_FALSE(galaxy.Ownership().ColonizeMapPlanets(w.ai, 7));  // nothing left to give
}

}  // namespace
