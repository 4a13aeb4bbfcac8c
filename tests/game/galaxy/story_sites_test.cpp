// The game model's own recording sites: each change of the game that the
// story log tells records its event where it happens, and a game with a
// story plays exactly as one without.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/story_log.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// Two empires, a planet of empire 1 and four of its ships.
struct SiteWorld {
  // The pointers below refer to objects made through this world, so they are used only while it
  // lives.
  ShipWorld w;
  classPlanet* planet = nullptr;
  classStarShip* veteran = nullptr;
  classStarShip* prize = nullptr;
  classStarShip* wingA = nullptr;
  classStarShip* wingB = nullptr;
  SiteWorld() {
    // Both empires come first because the planet and ships name an owner slot. Empire 2 later
    // receives the prize and leaves the council.
    for (LONG slot : {1, 2}) w.Empire(slot);
    planet = w.World().AddPlanet(3, 3, 1);
    planet->SetName("Orbis");
    veteran = w.Ship(w.warship, 4, 4, 1, "Veteran");
    prize = w.Ship(w.scout, 5, 4, 1, "Prize");
    // The wings share 8,8, the place the fleet step passes to FormFleetFromShips.
    wingA = w.Ship(w.warship, 8, 8, 1, "Wing A");
    wingB = w.Ship(w.warship, 8, 8, 1, "Wing B");
  }
};

// One step of the script: what it does to the world and the events it
// should add (empty: none).
struct SiteStep {
  const char* what;
  std::function<void(SiteWorld&)> act;
  // Compared as a whole list, so the order and the number of events both count.
  std::vector<LONG> codes;
};

// What one run of the script leaves behind, holding nothing that points into its world, so two
// runs can be compared after both worlds are gone.
struct SiteRun {
  std::vector<std::vector<LONG>> codesPerStep;
  std::vector<std::unique_ptr<CStoryEvent>> events;
  std::vector<LONG> state;  // values the steps leave, compared with and without a story
};

classCivilization* Civ(ShipWorld& w, LONG slot) {
  return w.Galaxy().GetCivilization(static_cast<ULONG>(slot));
}

// Builds the script afresh on each call: both runs execute it, and the test reads its expected
// codes. The steps share one world, so each starts from what the earlier ones left.
std::vector<SiteStep> Script() {
  return {
      {"a treasury falls below zero, then climbs out",
       [](SiteWorld& s) {
         // 100 - 300 = -200 crosses zero and is told. A further -50 gives -250, already in debt,
         // so it adds no event. Then +500 gives 250 and tells the way out.
         Civ(s.w, 1)->Treasury().m_Treasury = 100;
         Civ(s.w, 1)->Treasury().AddTreasury(-300);
         Civ(s.w, 1)->Treasury().AddTreasury(-50);
         Civ(s.w, 1)->Treasury().AddTreasury(500);
       },
       {STORY_TREASURY_BELOW_ZERO, STORY_OUT_OF_DEBT}},
      {"a new government, then the same again",
       [](SiteWorld& s) {
         Civ(s.w, 1)->Elections().SetGovernment(2);
         Civ(s.w, 1)->Elections().SetGovernment(2);
       },
       {STORY_GOVERNMENT_CHANGED}},
      {"an ethics choice",
       [](SiteWorld& s) { Civ(s.w, 1)->Ethics().SetEthics(ETHICS_EVIL, true); },
       {STORY_ALIGNMENT_CHOSEN}},
      {"leaving the council twice",
       [](SiteWorld& s) {
         Civ(s.w, 2)->TradeRoutes().LeaveRovereZavozuz();
         Civ(s.w, 2)->TradeRoutes().LeaveRovereZavozuz();
       },
       {STORY_RACE_LEFT_COUNCIL}},
      {"a ship gains a level",
       [](SiteWorld& s) { s.veteran->AddExperience(s.veteran->GetStrengthValue(1) + 1); },
       {STORY_SHIP_LEVELLED_UP}},
      {"a ship changes owners",
       [](SiteWorld& s) { s.prize->SetToNewOwner(2, false); },
       {STORY_SHIP_CHANGED_OWNERS}},
      {"a planet's class changes, then is set to itself",
       [](SiteWorld& s) {
         // The first call moves the class by 2 and is told. The second passes the class the planet
         // now has and must add nothing.
         s.planet->SetPlanetClass(s.planet->GetPlanetClass() + 2);
         s.planet->SetPlanetClass(s.planet->GetPlanetClass());
       },
       {STORY_PLANET_CLASS_CHANGED}},
      {"a fleet forms and is disbanded",
       [](SiteWorld& s) {
         CFleet* fleet = s.w.Galaxy().Fleets().FormFleetFromShips(8, 8, {s.wingA, s.wingB}, 1);
         // A failed ASSERT returns from this lambda only, which keeps Disband off a null fleet;
         // RunSites goes on with its next line.
         ASSERT_NE(fleet, nullptr);
         fleet->Disband();
       },
       {STORY_FLEET_FORMED, STORY_FLEET_DISBANDED}},
  };
}

SiteRun RunSites(bool withStory) {
  SiteWorld s;
  ShipWorld& w = s.w;
  // The story is attached after SiteWorld is built, so the setup is not in its log and the count
  // can start at 0.
  if (withStory) w.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  SiteRun run;
  size_t seen = 0;
  for (const SiteStep& step : Script()) {
    step.act(s);
    std::vector<LONG> codes;
    if (const CStoryGenerator* story = w.Galaxy().DataLoad().GetStoryGenerator()) {
      // The log keeps growing, so a step's own events are those past the last count. The treasury
      // step adds two, so the next step reads from index 2.
      for (size_t i = seen; i < story->EventCount(); ++i)
        codes.push_back(story->GetEvent(static_cast<LONG>(i))->GetStoryId());
      seen = story->EventCount();
    }
    // Pushed even when empty or without a story, so that index i stays step i of the script.
    run.codesPerStep.push_back(codes);
  }
  // Copied because the story goes with the world when this function returns.
  if (const CStoryGenerator* story = w.Galaxy().DataLoad().GetStoryGenerator())
    for (const auto& e : story->Events()) run.events.push_back(std::make_unique<CStoryEvent>(*e));
  // The next draw differs if recording took a number from the rule stream, even where the other
  // values agree.
  run.state = {crt_rand(),
               Civ(s.w, 1)->Treasury().m_Treasury,
               Civ(s.w, 1)->Elections().m_Government,
               Civ(s.w, 1)->Ethics().m_Alignment,
               Civ(s.w, 2)->TradeRoutes().m_RZMember,
               s.veteran->m_lLevel,
               s.prize->GetOwner(),
               s.planet->GetPlanetClass()};
  return run;
}

TEST(StorySites, EachChangeIsToldWhereItHappensAndChangesNothing) {
  const SiteRun told = RunSites(true);
  const SiteRun untold = RunSites(false);
  EXPECT_EQ(told.state, untold.state);
  const std::vector<SiteStep> script = Script();
  // Stops the test here on a mismatch, since the loop indexes both lists by the script's size.
  ASSERT_EQ(told.codesPerStep.size(), script.size());
  for (size_t i = 0; i < script.size(); ++i) {
    EXPECT_EQ(told.codesPerStep[i], script[i].codes) << script[i].what;
    EXPECT_TRUE(untold.codesPerStep[i].empty()) << script[i].what;
  }

  // A few layouts the story log reads.
  const auto find = [&told](LONG code) -> const CStoryEvent& {
    for (const auto& e : told.events)
      if (e->GetStoryId() == code) return *e;
    // Marks the test failed but lets it continue; the first event is returned because a reference
    // is needed.
    ADD_FAILURE() << "no event " << code;
    return *told.events.front();
  };
  const CStoryEvent& below = find(STORY_TREASURY_BELOW_ZERO);
  EXPECT_EQ(below.m_Players, (std::vector<LONG>{1}));
  // The balance after the change, then the change itself: 100 - 300 = -200, and -300.
  EXPECT_EQ(below.m_Longs, (std::vector<LONG>{-200, -300}));
  EXPECT_EQ(find(STORY_OUT_OF_DEBT).m_Longs, (std::vector<LONG>{250, 500}));
  const CStoryEvent& government = find(STORY_GOVERNMENT_CHANGED);
  EXPECT_EQ(government.GetLong(0), 2);
  EXPECT_EQ(find(STORY_ALIGNMENT_CHOSEN).GetLong(1), 0);  // the evil choice's alignment
  const CStoryEvent& prize = find(STORY_SHIP_CHANGED_OWNERS);
  // The old owner comes first, then the new one.
  EXPECT_EQ(prize.m_Players[0], 1);
  EXPECT_EQ(prize.m_Players[1], 2);
  EXPECT_EQ(prize.m_Strings, (std::vector<std::string>{"Prize"}));
  EXPECT_EQ(prize.GetX(), 5);
  EXPECT_EQ(prize.GetY(), 4);
  const CStoryEvent& planet = find(STORY_PLANET_CLASS_CHANGED);
  // Number 0 is the class before the change and number 1 the class after it.
  EXPECT_EQ(planet.GetLong(1), planet.GetLong(0) + 2);
  EXPECT_EQ(planet.m_Strings, (std::vector<std::string>{"Orbis"}));
  const CStoryEvent& formed = find(STORY_FLEET_FORMED);
  ASSERT_EQ(formed.GetLongCount(), 5);
  EXPECT_EQ(formed.GetLong(2), 2);  // two members, then their indexes
  // Disbanding repeats all five numbers of the forming, the two member indexes included.
  EXPECT_EQ(find(STORY_FLEET_DISBANDED).m_Longs, formed.m_Longs);
}

// The built ship's code follows its abilities in the story log's order.
TEST(StorySites, ABuiltShipIsToldByItsKind) {
  ShipWorld w;
  w.Empire(1);
  // This story is not attached to the galaxy, so making a ship adds nothing to it and the direct
  // call below accounts for the one event.
  CStoryGenerator story;
  // The warship's 10 numbers are the 4 that the other kinds have plus attack and defence for three
  // classes: 4 + 3 + 3.
  const struct {
    classShipTypes* design;
    LONG code;
    LONG numbers;  // an armed ship adds its attack and defence by class
  } cases[] = {
      {w.warship, STORY_ATTACK_SHIP_BUILT, 10},
      {w.scout, STORY_OTHER_SHIP_BUILT, 4},
      {w.freighter, STORY_FREIGHTER_BUILT, 4},
      {w.trooper, STORY_TRANSPORT_BUILT, 4},
  };
  for (const auto& c : cases) {
    story.ClearEvents();
    classStarShip* ship = w.Ship(c.design, 2, 2, 1, "New");
    story.RecordShipBuilt(w.Galaxy(), ship);
    // Must hold before the next line, as GetEvent gives null past the end.
    ASSERT_EQ(story.EventCount(), 1u);
    const CStoryEvent& e = *story.GetEvent(0);
    EXPECT_EQ(e.GetStoryId(), c.code) << c.design->GetName();
    EXPECT_EQ(e.GetLongCount(), c.numbers) << c.design->GetName();
    EXPECT_EQ(e.GetLong(0), ship->GetIndex());
  }
  story.ClearEvents();
  // A null ship is accepted and records nothing.
  story.RecordShipBuilt(w.Galaxy(), nullptr);
  EXPECT_EQ(story.EventCount(), 0u);
}

}  // namespace
