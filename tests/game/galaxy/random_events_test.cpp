// The random-event dispatcher with its draws scripted: a small galaxy with
// the player's empire in slot 0 and an AI empire in slot 1, every draw named
// by its place in the turn's sequence, and the rest filled with 12, a value
// that misses every roll of the table (12 % 13 is an empty slot).
//
// With the AI intelligence at 0 and the minor races off, an ordinary turn of
// year 2240 draws 25 numbers:
//   0 the player's random planet   1 the anomaly spawn's 1-in-5
//   2 row 1                        3 the ability drift's first slot
//   4..8 rows 6..10                9..11 the technology gifts
//   12..14 the ship finds          15 the pirate raid
//   16..19 boom, recession, xenophobia, xenophilia
//   20..23 rows 24..27             24 the population boom
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/core_unknown.h"
#include "core/owned_list.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// The new-empire row hits on a remainder of 4 and the insult on 1, so a filler is judged per row.
// A new row with its own divisor must still miss on 12, or every script without hits changes its
// course.
constexpr int kMiss = 12;
// One draw more or less in the dispatcher moves this number and also every later place the cases
// name. Cases that skip a single roll expect one less, 24.
constexpr int kOrdinaryTurnDraws = 25;

// The scripted draws for one call: value at a place, the rest kMiss.
class Script {
 public:
  // Fills the whole script with misses first, then overwrites the named places; places count from
  // 0 and must lie below length, because the index is not checked. Draws past the end of the
  // script get kMiss too. The values sit in a member so that the buffer handed over lives until
  // the destructor clears the script.
  Script(std::initializer_list<std::pair<int, int>> hits, int length = 64) : m_values(length, kMiss) {
    for (const auto& hit : hits) m_values[static_cast<size_t>(hit.first)] = hit.second;
    crt_rand_script(m_values.data(), static_cast<unsigned>(m_values.size()), kMiss);
  }
  // A Script is declared after its world, so it goes first: the world's teardown no longer runs on
  // scripted draws, and the next case starts without leftovers.
  ~Script() { crt_rand_script_clear(); }
  // Has to be read while the Script still exists, since the counter belongs to the script that the
  // destructor clears.
  unsigned Taken() const { return crt_rand_script_taken(); }

 private:
  std::vector<int> m_values;
};

// Records what the events show instead of showing it. Event messages and cues grow together, so
// the same index in both lists belongs to the same call; a null text or cue is kept as an empty
// string, which keeps the lists in step.
struct EventUi : qvtest::RecordingUiPort {
  void ShowEventMessage(const char* text, const char*, const char* cue) override {
    eventMessages.push_back(text != nullptr ? text : "");
    cues.push_back(cue != nullptr ? cue : "");
  }
  void ShowYearlyStatusDialog(LONG style, const char* title, const char* message, const char*) override {
    // Title and message are joined with a bar, so a single comparison such as "T37|M37" checks
    // both.
    dialogs.push_back({style, std::string(title) + "|" + message});
  }
  std::vector<std::string> eventMessages;
  std::vector<std::string> cues;
  std::vector<std::pair<LONG, std::string>> dialogs;
};

// The player's globals as a test sets them, put back afterwards.
struct PlayerGlobals {
  // The member initializers take the snapshot, so it holds whatever the globals were when this
  // object was built. In EventWorld that is after the ColonyWorld base and before the constructor
  // body writes slot 0 into the local player.
  ULONG local = g_ulLocalPlayerID;
  ULONG viewed = g_ulViewedPlayerID;
  bool aiTest = g_bAITestMode;
  ~PlayerGlobals() {
    g_ulLocalPlayerID = local;
    g_ulViewedPlayerID = viewed;
    g_bAITestMode = aiTest;
  }
};

DWORD SmallGalaxySectors() { return static_cast<DWORD>(qvtest::SmallGalaxy::kSectors); }

struct EventWorld : ColonyWorld {
  // Builds the start state that the draw table at the top counts on: both empires major,
  // intelligence 0, minor races and mega events off, turn 100. A change here can add or drop draws
  // and so shift the places in every script. Without playerColony slot 0 still exists but owns no
  // planet.
  explicit EventWorld(bool playerColony = true) {
    g_ulLocalPlayerID = 0;
    local->Banner().m_CivType = CIV_TYPE_MAJOR;
    ai->Banner().m_CivType = CIV_TYPE_MAJOR;
    local->Race().m_IntelligenceRating = 0;
    ai->Race().m_IntelligenceRating = 0;
    classGalaxy& g = Galaxy();
    // The galaxy's own size (the small galaxy only sizes its mapper).
    g.Settings().SetGalaxySize(SmallGalaxySectors(), true);
    g.Calendar().SetTurnNumber(100);
    // Written after the turn number, so 2240 stands whatever SetTurnNumber does to the year.
    g.Calendar().m_lYear = 2240;
    g.Events().m_EventState[classGalaxy::EVENT_RETURNING_EMPIRE] = -1;
    g.Events().m_EventState[classGalaxy::EVENT_NATIVE_CULTURE] = -1;
    g.Settings().m_bMinorRacesEnabled = false;
    g.Settings().SetGameOption(classGalaxy::OPTION_MEGA_EVENTS, 0);
    if (playerColony) AddColony(5, 5, 0, 5000);
    AddColony(30, 30, 1, 5000);
  }
  // A substring search over the log, so the start of a log line is enough and an earlier entry of
  // the same world also counts.
  bool Logged(const std::string& text) { return World().Log().find(text) != std::string::npos; }
  // The order of these three matters: scope takes the address of ui, so ui is built before it and
  // destroyed after it. The globals are restored first of all, before the port is released.
  EventUi ui;
  qvtest::UiPortScope scope{&ui};
  PlayerGlobals globals;
};

// ---- The dispatcher

TEST(RandomEvents, TheDispatcherStopsWhereTheRowsSay) {
  // Each row is one turn in a fresh world. The number of draws taken shows where the dispatcher
  // stopped: a hit at place 9 that ends the turn gives 10, a turn that runs through gives 25, and
  // an early exit gives 0.
  struct Case {
    // Goes into the trace of a failing row.
    const char* what;
    // Runs on the finished world before the draws are scripted; null leaves the world as built.
    std::function<void(EventWorld&)> setup;
    std::initializer_list<std::pair<int, int>> hits;
    unsigned taken;  // draws the turn took
    // Runs after the draw count was compared; null means that the count is the whole test.
    std::function<void(EventWorld&)> check;
  };
  // Reads an event's entry after the turn; for the lasting events here 0 is off and 1 is on or
  // granted.
  auto entry = [](EventWorld& w, LONG e) { return w.Galaxy().Events().m_EventState[e]; };
  const Case cases[] = {
      {"every roll misses",
       nullptr,
       {},
       kOrdinaryTurnDraws,
       [&](EventWorld& w) {
         // This log line is written only past the early exits, which is why turn 84 tests for its
         // absence.
         EXPECT_TRUE(w.Logged("Random Event: Begin"));
         EXPECT_TRUE(w.ui.eventMessages.empty());
       }},
      {"turn 84: no event and no draw",
       [](EventWorld& w) { w.Galaxy().Calendar().SetTurnNumber(84); },
       {},
       0,
       [](EventWorld& w) { EXPECT_FALSE(w.Logged("Random Event: Begin")); }},
      {"a campaign: no event",
       [](EventWorld& w) {
         auto campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
         w.Galaxy().Scenario().SetCampaign(campaign.Get());
       },
       {},
       0,
       nullptr},
      {"an AI-only game without a viewed empire has no player",
       [](EventWorld&) {
         // Local and viewed player are both cleared, as the viewed one would otherwise stand in
         // for the local one, as the next case shows.
         g_ulLocalPlayerID = CIV_SLOT_NONE;
         g_bAITestMode = true;
         g_ulViewedPlayerID = CIV_SLOT_NONE;
       },
       {},
       0,
       nullptr},
      {"the viewed empire of an AI-only game is the player",
       [](EventWorld&) {
         // Differs from the case above just in the viewed slot, and that alone turns 0 draws into
         // the full 25.
         g_ulLocalPlayerID = CIV_SLOT_NONE;
         g_bAITestMode = true;
         g_ulViewedPlayerID = 0;
       },
       {},
       kOrdinaryTurnDraws,
       nullptr},
      {"UltraDrive ends the turn's events",
       nullptr,
       {{9, 43}},
       10,
       [&](EventWorld& w) {
         // Draws 0 to 9 make 10 taken, so the Omnicron roll at place 10 was not reached.
         EXPECT_EQ(entry(w, classGalaxy::EVENT_ULTRADRIVE), 1);
         ASSERT_EQ(w.ui.eventMessages.size(), 1u);
         EXPECT_EQ(w.ui.eventMessages[0], "Event_UltraDrive");
       }},
      {"Omnicron is rolled only after UltraDrive missed",
       nullptr,
       {{10, 27}},
       11,
       [&](EventWorld& w) { EXPECT_EQ(entry(w, classGalaxy::EVENT_OMNICRON), 1); }},
      {"a granted gift is not rolled again",
       [](EventWorld& w) { w.Galaxy().Events().m_EventState[classGalaxy::EVENT_ULTRADRIVE] = 1; },
       {{9, 27}},
       10,
       [&](EventWorld& w) { EXPECT_EQ(entry(w, classGalaxy::EVENT_OMNICRON), 1); }},
      {"the boom switches on and ends the turn",
       nullptr,
       {{16, 53}},
       17,
       [&](EventWorld& w) { EXPECT_EQ(entry(w, classGalaxy::EVENT_BOOM), 1); }},
      {"no recession beside a boom: its roll is not drawn",
       [](EventWorld& w) { w.Galaxy().Events().m_EventState[classGalaxy::EVENT_BOOM] = 1; },
       {{17, 44}},
       kOrdinaryTurnDraws - 1,
       [&](EventWorld& w) {
         // The boom is already on, so the recession row draws nothing and the 44 at place 17 falls
         // to the row after it. It misses there as well, so the turn runs on to its end with 25 -
         // 1 = 24 draws.
         EXPECT_EQ(entry(w, classGalaxy::EVENT_RECESSION), 0);
         // The boom's own roll at place 16 got the filler, so the boom goes on.
         EXPECT_EQ(entry(w, classGalaxy::EVENT_BOOM), 1);
       }},
      {"no xenophilia beside xenophobia",
       // 501 misses xenophobia's end (1 in 44) and would start xenophilia
       // (1 in 500), whose roll is not drawn.
       [](EventWorld& w) { w.Galaxy().Events().m_EventState[classGalaxy::EVENT_XENOPHOBIA] = 1; },
       {{18, 501}},
       kOrdinaryTurnDraws - 1,
       [&](EventWorld& w) {
         // In numbers: 501 % 44 = 17 does not end the xenophobia, while 501 % 500 = 1 would have
         // started the xenophilia.
         EXPECT_EQ(entry(w, classGalaxy::EVENT_XENOPHILIA), 0);
         EXPECT_EQ(entry(w, classGalaxy::EVENT_XENOPHOBIA), 1);
       }},
      {"the population boom does not end the turn",
       nullptr,
       {{24, 1}},
       kOrdinaryTurnDraws,
       [&](EventWorld& w) {
         EXPECT_EQ(entry(w, classGalaxy::EVENT_POPULATION_BOOM), 1);
         // The size is asserted first because the next line reads element 0.
         ASSERT_EQ(w.ui.cues.size(), 1u);
         EXPECT_EQ(w.ui.cues[0], "mw");
       }},
      {"the prison breakout ends the turn even without ships",
       [](EventWorld& w) {
         // Two words of the law's row, the first and the last, are enough for IsRZLawActive to
         // report the law, which the check relies on.
         w.Galaxy().Senate().m_RZLaws[classGalaxy::RZ_LAW_PRISON][0] = 1;
         w.Galaxy().Senate().m_RZLaws[classGalaxy::RZ_LAW_PRISON][classGalaxy::RZ_LAW_WORDS - 1] = 1;
       },
       {{4, 1}},
       5,
       [](EventWorld& w) { EXPECT_TRUE(w.Galaxy().Senate().IsRZLawActive(classGalaxy::RZ_LAW_PRISON)); }},
      {"a phoenix world ends the turn",
       [](EventWorld& w) { w.ai->Race().m_IntelligenceRating = 30; },
       {{5, 2}, {6, 1}},
       8,
       [](EventWorld& w) {
         // The intelligence of 30 opens draws that a world at 0 does not have, so the places after
         // the drift no longer match the table at the top. The hits sit at 5 and 6, one filler
         // draw follows at 7, and the turn ends with 8 taken.
         EXPECT_TRUE(w.Logged("Random Event Check: Gaia"));
         EXPECT_EQ(w.ai->Planets().GetCapitalPlanet(false)->GetPlanetClass(), 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world per row, since a turn changes event entries, relations and planets that the
    // next row must not inherit.
    EventWorld w;
    if (c.setup) c.setup(w);
    // Scripted only after the world and the setup are done, so that none of their draws can use up
    // a place. Place 0 is then the first draw of RunRandomEvents.
    Script script(c.hits);
    w.Galaxy().Events().RunRandomEvents();
    EXPECT_EQ(script.Taken(), c.taken);
    if (c.check) c.check(w);
    // Runs for every row, though a single one attaches a campaign, and takes it off before the
    // world is torn down.
    w.Galaxy().Scenario().SetCampaign(nullptr);
  }
}

TEST(RandomEvents, APlayerWithoutPlanetsHasNoEvents) {
  // With false slot 0 gets no colony, while the AI empire keeps its own, so the missing planets of
  // the player alone stop the turn.
  EventWorld w(false);
  Script script({});
  w.Galaxy().Events().RunRandomEvents();
  EXPECT_EQ(script.Taken(), 0u);
  EXPECT_FALSE(w.Logged("Random Event: Begin"));
}

TEST(RandomEvents, TheNewEmpireOddsFollowTheSectorCount) {
  // Draw 13 is the new-empire roll once the minor races play (draw 12 is
  // the league's). 732 hits 1 in 728, 104 hits 1 in 100.
  struct Case {
    LONG sectors;
    int value;
    // Whether the roll hit, seen by the log line of the attempt; it does not say that an empire
    // was made.
    bool tried;
  };
  // The roll hits on a remainder of 4: 732 % 728 = 4 and 104 % 100 = 4. Crossed over they miss,
  // 104 % 728 = 104 and 732 % 100 = 32, so each pair of rows tells the two odds apart.
  const Case cases[] = {{3, 732, true}, {3, 104, false}, {18, 104, true}, {18, 732, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sectors << " sectors, draw " << c.value);
    EventWorld w;
    // The world has already set its own size, so only a different one is set here; SetGalaxySize
    // gives 0 when it accepts the size.
    if (c.sectors != w.Galaxy().Settings().GetSectorsAcross()) {
      ASSERT_EQ(w.Galaxy().Settings().SetGalaxySize(static_cast<DWORD>(c.sectors), true), 0);
    }
    // Has to be on before the turn, because the world switches the minor races off and the roll at
    // place 13 exists only with them.
    w.Galaxy().Settings().m_bMinorRacesEnabled = true;
    Script script({{13, c.value}});
    w.Galaxy().Events().RunRandomEvents();
    EXPECT_EQ(w.Logged("Random Event Check: new Civ"), c.tried);
  }
}

// ---- Actions

TEST(RandomEvents, ThePlayerInsultIsHalvedBy500EspionagePoints) {
  // The candidate is chosen when roll 3 = 1 and rand() % (e + 500) < 500.
  struct Case {
    LONG points;
    int draw;
    LONG chosen;
  };
  // At 0 points 600 % 500 = 100 is below 500 and the insult happens. At 500 points 600 % 1000 =
  // 600 fails, while 400 % 1000 = 400 passes: 500 of 1000 remainders are left, which is the half
  // in the test's name.
  const Case cases[] = {{0, 600, 1}, {500, 600, 0}, {500, 400, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, draw " << c.draw);
    EventWorld w;
    // The points are those of the player against slot 1, the empire that would insult.
    w.local->Espionage().m_EspionagePoints[1] = c.points;
    // Starts at peace so that the war tested at the end can only come from the insult.
    w.ai->Relations().m_Relation[0] = classCivilization::RELATION_PEACE_MADE;
    w.ai->Statistics().m_MilitaryMight = 100;
    w.local->Statistics().m_MilitaryMight = 1;
    // A precondition, not the result: the might of 100 against 1 has to lift the AI's share above
    // 100, or the AI would be no candidate and the rows would say nothing about the points.
    ASSERT_GT(w.ai->Statistics().GetMilitaryShare(), 100u);
    // Place 0 passes the 1-in-3 roll, since 1 % 3 = 1; place 1 is the draw held against the
    // points.
    Script script({{0, 1}, {1, c.draw}});
    EXPECT_EQ(w.Galaxy().Events().RunPlayerInsult(), c.chosen);
    EXPECT_EQ(w.ai->Relations().GetRelation(0) == classCivilization::RELATION_WAR, c.chosen == 1);
  }
}

TEST(RandomEvents, VengeanceOfAWeakPlayerBringsWarWithoutShips) {
  EventWorld w;
  // The design exists so that its absence cannot be the reason why no ship appears; the low might
  // has to be.
  classShipTypes* design = w.AbilityDesign("SolarWing", "Survey");
  ASSERT_NE(design, nullptr);
  w.ai->Relations().m_Relation[0] = classCivilization::RELATION_PEACE_MADE;
  w.local->Relations().m_Relation[1] = classCivilization::RELATION_PEACE_MADE;
  // The player leads the shares but its might is below 20: no ship.
  w.local->Statistics().m_MilitaryMight = 19;
  w.ai->Statistics().m_MilitaryMight = 10;
  // Both shares are checked before the event, so that a changed share formula fails here and not
  // as a puzzling result further down.
  ASSERT_GT(w.local->Statistics().GetMilitaryShare(), 100u);
  ASSERT_GT(w.ai->Statistics().GetMilitaryShare(), 20u);
  const std::string leader = w.ai->Banner().m_RaceLeader;
  // Walks the galaxy's ship list from its head; counting before and after shows a new ship of
  // either empire.
  auto countShips = [&] {
    LONG n = 0;
    for (classStarShip* s = w.Galaxy().Objects().GetFirstShip(); s != nullptr;
         s = KXOwnedList<classStarShip>::Next(s))
      ++n;
    return n;
  };
  const LONG shipsBefore = countShips();
  Script script({{0, 1}});
  // The result is 1 although no ship comes: the declaration of war alone counts as the event.
  EXPECT_EQ(w.Galaxy().Events().RunVengeance(), 1);
  EXPECT_EQ(countShips(), shipsBefore);
  EXPECT_EQ(w.ai->Relations().GetRelation(0), classCivilization::RELATION_WAR);
  EXPECT_EQ(w.ai->Banner().m_RaceLeader, "Mirrowen");
}

TEST(RandomEvents, AnomaliesSpawnOnlyWhereTheyCan) {
  struct Case {
    const char* what;
    bool types;
    bool fullTable;
    LONG made;
  };
  const Case cases[] = {
      {"one anomaly", true, false, 1},
      {"no anomaly types: none, and no division by zero", false, false, 0},
      {"a full table", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventWorld w;
    classGalaxy& g = w.Galaxy();
    // Without this the registry has no type to choose from, which is the row that guards the
    // division by the number of types.
    if (c.types) g.Registries().GetOrCreateAnomalyType("Nebula");
    // Gives the anomaly table two places and passes the other counts back as they are, so the
    // stars and planets of the world keep their tables.
    g.Objects().SetObjectCounts(g.Objects().GetStarCount(), g.Objects().GetPlanetCount(), 2,
                                g.Objects().GetResourceCount(), g.Objects().GetAsteroidFieldCount(), 0);
    if (c.fullTable) {
      // Fills both places. The index is set before the anomaly is stored, so that object and table
      // agree.
      for (LONG i = 0; i < 2; ++i) {
        classAnomaly* a = g.Generation().NewAnomaly("Anomaly01", true);
        a->SetIndex(i);
        g.Objects().SetAnomaly(i, a);
      }
    }
    // Counted before the call as well, because in the full-table row the places are already taken
    // and just the difference shows what was spawned.
    LONG before = 0;
    for (LONG i = 0; i < 2; ++i) before += g.Objects().GetAnomaly(i) != nullptr ? 1 : 0;
    // Draw 0 gives c = 1 of rand() % 2 on 3 sectors across.
    Script script({{0, 1}});
    g.Events().SpawnRandomAnomalies(0);
    LONG after = 0;
    for (LONG i = 0; i < 2; ++i) after += g.Objects().GetAnomaly(i) != nullptr ? 1 : 0;
    EXPECT_EQ(after - before, c.made);
    // Checked in all three rows, so the calls that spawn nothing must leave the map empty too.
    EXPECT_EQ(w.World().Mapper().GetBlockedCount(), 0u) << "the blocked-tile map is emptied afterwards";
  }
}

TEST(RandomEvents, TheDriftNeverGivesAnEmpireOfLowIntelligenceAbilities) {
  // The second draw of the drift: rand() % (intelligence + 1) above 80.
  struct Case {
    LONG intelligence;
    int draw;
    bool gains;
  };
  // 80 % 81 = 80 is the largest remainder at intelligence 80 and is not above 80, so no draw can
  // pass there. At 100, 81 % 101 = 81 passes and 80 % 101 = 80 does not.
  const Case cases[] = {{80, 80, false}, {100, 81, true}, {100, 80, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "intelligence " << c.intelligence);
    EventWorld w;
    w.ai->Race().m_IntelligenceRating = c.intelligence;
    // First slot 1 (the 1-in-12 misses), second slot 1, the test, the
    // ability 8 and the amount 1.
    Script script({{0, 1}, {1, 0}, {2, 1}, {3, c.draw}, {4, 8}, {5, 1}});
    // Measured as a difference, so a starting adjustment of the race does not matter.
    const LONG before = w.ai->Abilities().GetAbilityAdjustment(ABILITY_RESEARCH);
    // Gives 1 in the rows without a gain too, so the result does not tell whether an ability
    // changed.
    EXPECT_EQ(w.Galaxy().Events().DriftRaceAbilities(), 1);
    EXPECT_EQ(w.ai->Abilities().GetAbilityAdjustment(ABILITY_RESEARCH) - before, c.gains ? 1 : 0);
  }
}

TEST(RandomEvents, NewMinorEmpiresStopOnceTheFiveRaceIdsAreUsed) {
  EventWorld w;
  classGalaxy& g = w.Galaxy();
  // Uses up every race id of the range: the first goes to slot 2, the next to slot 3 and so on, as
  // slots 0 and 1 belong to the player and the AI.
  for (LONG id = RACE_ID_NEW_EMPIRE_FIRST; id <= RACE_ID_NEW_EMPIRE_LAST; ++id) {
    classCivilization* civ = w.Empire(id - RACE_ID_NEW_EMPIRE_FIRST + 2);
    g.Empires().SetSpecialRaceSlot(static_cast<ULONG>(id), civ->m_PlayerID);
  }
  LONG empires = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    empires += g.GetCivilization(static_cast<ULONG>(slot)) ? 1 : 0;
  Script script({});
  EXPECT_EQ(g.Events().CreateNewMinorEmpire(), nullptr);
  // No draw at all: the search for a free race id comes before any roll, so a refused empire does
  // not shift the turn's sequence.
  EXPECT_EQ(script.Taken(), 0u);
  LONG after = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    after += g.GetCivilization(static_cast<ULONG>(slot)) ? 1 : 0;
  EXPECT_EQ(after, empires);
}

TEST(RandomEvents, AReligiousWarWithoutConvertsLeavesTheNewEmpireInPlay) {
  EventWorld w;
  // Every slot drawn is empty (12): no evil empire loses a planet.
  Script script({});
  // The result is 0 although a new empire exists afterwards, so 0 must not be read as nothing
  // having changed.
  EXPECT_EQ(w.Galaxy().Events().RunReligiousWar(), 0);
  classCivilization* faith = w.Galaxy().Empires().GetCivOfRace(RACE_ID_RELIGIOUS);
  // Asserted because the lines below use the pointer.
  ASSERT_NE(faith, nullptr);
  EXPECT_EQ(faith->Banner().m_Eliminated, 0);
  EXPECT_EQ(faith->Planets().GetRandomPlanet(), nullptr);
  EXPECT_TRUE(w.ui.eventMessages.empty());
  EXPECT_EQ(w.Galaxy().Events().RunReligiousWar(), 0) << "only one religious empire";
}

// ---- Mega events

struct MegaWorld : EventWorld {
  // Switches the option on and creates the technologies by name. The plague cure starts as not
  // researchable, so that the plague can be seen to open it; the lookup comes after the loop
  // because it needs the technology to exist.
  MegaWorld() {
    Galaxy().Settings().SetGameOption(classGalaxy::OPTION_MEGA_EVENTS, 1);
    for (const char* id : {"Root", "Xeno Medicine", "Plague Cure", "Disease Cure"})
      Galaxy().Techs().GetOrCreateTech(id)->m_Cost = 100;
    Galaxy().Techs().FindTech("Plague Cure", true)->m_Researchable = 0;
  }
};

TEST(MegaEvents, ForceOnAFreshGameGivesThePlagueOrTheAlliedWar) {
  {
    MegaWorld w;
    // The argument 1 forces an event without its roll, so this block needs no script. Events are
    // tried in order and one call brings one event.
    EXPECT_EQ(w.Galaxy().Events().RunMegaEvents(1), 1);
    EXPECT_EQ(w.Galaxy().Events().m_EventState[classGalaxy::EVENT_PLAGUE], 1);
    // The allied war was passed over because this world has no aggressor that fits; the second
    // block builds one.
    EXPECT_EQ(w.Galaxy().Events().m_EventState[classGalaxy::EVENT_ALLIED_WAR], 0);
    const classTech* cure = w.Galaxy().Techs().FindTech("Plague Cure", true);
    // The cure goes from 0 to 1 and gets Xeno Medicine as its first requirement, stored as an id
    // and not as a name.
    EXPECT_EQ(cure->m_Researchable, 1u);
    EXPECT_EQ(cure->m_Requirements[0], w.Galaxy().Techs().FindTechId("Xeno Medicine", true));
  }
  {
    MegaWorld w;
    // An evil aggressor that destroyed an empire, at war, poor; a good
    // empire that is not its ally and not overwhelmed.
    classCivilization* good = w.Empire(2);
    good->Banner().m_CivType = CIV_TYPE_MAJOR;
    good->Ethics().SetEthicalType(ETHICS_GOOD);
    good->Statistics().m_MilitaryMight = 10;
    // Peace and not an alliance with slot 1, as an ally of the aggressor would not join against
    // it.
    good->Relations().m_Relation[1] = classCivilization::RELATION_PEACE_MADE;
    w.ai->Ethics().SetEthicalType(ETHICS_EVIL);
    w.ai->AI().m_EnemyMight = 5;
    w.ai->Statistics().m_CivsDestroyed = 1;
    w.ai->Statistics().m_EconomicRating = 2;
    EXPECT_EQ(w.Galaxy().Events().RunMegaEvents(1), 1);
    EXPECT_EQ(w.Galaxy().Events().m_EventState[classGalaxy::EVENT_ALLIED_WAR], 1);
    EXPECT_EQ(good->Relations().GetRelation(1), classCivilization::RELATION_WAR);
    // The allied war came first and used up the call, so the plague is still to come.
    EXPECT_EQ(w.Galaxy().Events().m_EventState[classGalaxy::EVENT_PLAGUE], 0);
  }
}

TEST(MegaEvents, EachHappensAtMostOnceAndNoneWhileTheOptionIsOff) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "MegaEvents on" : "MegaEvents off");
    MegaWorld w;
    w.Galaxy().Settings().SetGameOption(classGalaxy::OPTION_MEGA_EVENTS, on ? 1 : 0);
    w.Galaxy().Calendar().m_lYear = 2260;
    // A fixed seed in place of a script: 3000 turns need a real sequence, and the seed makes it
    // the same on each run.
    crt_srand(5);
    std::map<std::string, int> shown;
    int total = 0;
    // Counts calls and not game turns; the loop itself does not advance the calendar.
    for (int turn = 0; turn < 3000; ++turn) {
      // Emptied each time, so that a screen is added to the totals once.
      w.ui.eventScreens.clear();
      w.Galaxy().Events().RunRandomEvents();
      for (const auto& screen : w.ui.eventScreens) ++shown[screen.second];
      total += static_cast<int>(w.ui.eventScreens.size());
    }
    for (const char* text :
         {"Plague", "Disease", "Corruption", "Tourism", "SuperTourism", "Somber", "SubSpaceTear"}) {
      SCOPED_TRACE(text);
      // A text that was not shown is created here with 0, so it passes; with the option off it has
      // to be 0.
      EXPECT_LE(shown[text], on ? 1 : 0);
    }
    if (!on) {
      // With the option off the entries must stay untouched as well, not just the screens.
      for (LONG e = classGalaxy::EVENT_ALLIED_WAR; e <= classGalaxy::EVENT_SUBSPACE_TEAR; ++e)
        EXPECT_EQ(w.Galaxy().Events().m_EventState[e], 0) << "entry " << e;
    } else {
      EXPECT_GT(total, 0) << "3000 turns bring some mega event";
    }
  }
}

TEST(MegaEvents, TheMenaceWithAQuotaOfOneWaits) {
  MegaWorld w;
  classGalaxy& g = w.Galaxy();
  // The events before the menace are out of the way: plague, culture and
  // Morvanes happened, slot 1 is the doomed empire.
  for (LONG e : {classGalaxy::EVENT_PLAGUE, classGalaxy::EVENT_CULTURE_SHOCK, classGalaxy::EVENT_MORVANES})
    g.Events().m_EventState[e] = 1;
  // This entry holds the slot of the doomed empire and not a mere flag; 0 stands for no doom yet.
  g.Events().m_EventState[classGalaxy::EVENT_ULTIMATE_DOOM] = 1;
  // Three planets may lose one, a single planet none: a total of 1.
  w.AddColony(8, 5, 0, 1000);
  // The player now has three planets and the AI empire one: 3 / 3 = 1 and 1 / 3 = 0, a total of 1.
  w.AddColony(11, 5, 0, 1000);
  // The call counts as an event although the menace's entry stays 0 and no planet is lost.
  EXPECT_EQ(g.Events().RunMegaEvents(1), 1);
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_MENACE], 0) << "it may come again";
  EXPECT_EQ(w.local->Planets().m_ColonyCount, 3);
}

TEST(MegaEvents, TheMenaceTakesAThirdOfEveryEmpiresPlanets) {
  MegaWorld w;
  classGalaxy& g = w.Galaxy();
  for (LONG e : {classGalaxy::EVENT_PLAGUE, classGalaxy::EVENT_CULTURE_SHOCK, classGalaxy::EVENT_MORVANES})
    g.Events().m_EventState[e] = 1;
  g.Events().m_EventState[classGalaxy::EVENT_ULTIMATE_DOOM] = 1;
  // Six planets of the player and three of the AI empire, all on the map:
  // quotas 2 and 1.
  for (LONG i = 0; i < 5; ++i) w.AddColony(8 + 3 * i, 8, 0, 1000);
  // With the colonies of the world's constructor this makes 5 + 1 = 6 and 2 + 1 = 3 planets, so
  // three are lost in all and the menace does not wait.
  for (LONG i = 0; i < 2; ++i) w.AddColony(8 + 3 * i, 20, 1, 1000);
  for (LONG i = 0; i < g.Objects().GetPlanetCount(); ++i) {
    // The planet table can have empty places, so each is tested before use.
    if (classPlanet* planet = g.Objects().GetPlanet(i)) {
      planet->SetActive(true);
      planet->RegisterWithSectorMapper();
    }
  }
  EXPECT_EQ(g.Events().RunMegaEvents(1), 1);
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_MENACE], 1);
  // The colony count is a stored number, so it is counted anew before the test reads it.
  w.local->Planets().RecountColonies();
  w.ai->Planets().RecountColonies();
  // 6 - 2 = 4 for the player, and 3 - 1 = 2 for the AI empire below.
  EXPECT_EQ(w.local->Planets().m_ColonyCount, 4);
  EXPECT_EQ(w.ai->Planets().m_ColonyCount, 2);
  // Asserted because back() on an empty list is undefined.
  ASSERT_FALSE(w.ui.eventMessages.empty());
  // The text is a key, compared letter by letter, so its spelling has to stay the same as the one
  // the event passes.
  EXPECT_EQ(w.ui.eventMessages.back(), "Event_NewMenance_PlayerLostPlanets");
}

TEST(MegaEvents, PeacekeepersWithoutAWarshipDesignLeaveNothingBehind) {
  MegaWorld w;
  classGalaxy& g = w.Galaxy();
  // Marks everything before the peacekeepers as happened, so that the forced call gets as far as
  // them.
  for (LONG e = classGalaxy::EVENT_ALLIED_WAR; e <= classGalaxy::EVENT_ORGANIZED_CRIME; ++e)
    g.Events().m_EventState[e] = 1;
  LONG empires = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    empires += g.GetCivilization(static_cast<ULONG>(slot)) ? 1 : 0;
  EXPECT_EQ(g.Events().RunMegaEvents(1), 0);
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_PEACEKEEPERS], 0);
  // Together with the count of slots below this shows that a failed start leaves no half-made
  // empire in a slot.
  EXPECT_EQ(g.Empires().GetCivOfRace(RACE_ID_OUTSIDE_DIPLOMACY), nullptr);
  LONG after = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    after += g.GetCivilization(static_cast<ULONG>(slot)) ? 1 : 0;
  EXPECT_EQ(after, empires);
}

TEST(MegaEvents, SlotZeroIsNeverDoomedAndDoomClosesCultureShock) {
  MegaWorld w;
  classGalaxy& g = w.Galaxy();
  g.Events().m_EventState[classGalaxy::EVENT_PLAGUE] = 1;
  g.Events().m_EventState[classGalaxy::EVENT_CULTURE_SHOCK] = 1;
  // Slot 1 plays; slot 0 has the fewest planets of the two.
  g_ulLocalPlayerID = 1;
  // A higher rank number means fewer planets, so slot 0 with 2 is behind slot 1 with 1 and would
  // be the choice if it were allowed.
  w.local->Statistics().m_Rank[1] = 2;
  w.ai->Statistics().m_Rank[1] = 1;
  EXPECT_EQ(g.Events().RunMegaEvents(1), 1);
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_ULTIMATE_DOOM], 0) << "slot 0 is never doomed";
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_MORVANES], 1) << "the next event took its turn";

  // A third empire with the fewest planets: the culture roll misses, the
  // doom roll hits, and the doom closes the culture shock.
  classCivilization* third = w.Empire(2);
  third->Banner().m_CivType = CIV_TYPE_MAJOR;
  w.local->Statistics().m_Rank[1] = 1;
  third->Statistics().m_Rank[1] = 3;
  // Opened again, so that its roll is drawn at place 0 and the doom's at place 1.
  g.Events().m_EventState[classGalaxy::EVENT_CULTURE_SHOCK] = 0;
  Script script({{0, 0}, {1, 1}});
  // The argument 0 leaves the events to their rolls, unlike the forced call above.
  EXPECT_EQ(g.Events().RunMegaEvents(0), 1);
  // The entry is the slot of the third empire, 2. This is also why slot 0 cannot be doomed: its
  // number would read as no doom.
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_ULTIMATE_DOOM], 2);
  // Closed by the doom, since its own roll at place 0 missed.
  EXPECT_EQ(g.Events().m_EventState[classGalaxy::EVENT_CULTURE_SHOCK], 1);
}

// ---- The yearly status report

struct ReportWorld : EventWorld {
  // Puts a string table of its own in place of the global one, with texts that name their number,
  // so a result like "T14|M14" tells which report was chosen. The report remembers topics between
  // calls, so that memory is reset here and again at the end.
  ReportWorld() : m_old(g_pStringTable) {
    ResetYearlyStatusReportForTests();
    g_pStringTable = &m_table;
    for (int n = 1; n <= 38; ++n) {
      m_table.SetString("YearlyStatsWin", std::to_string(n) + "_Title", "T" + std::to_string(n));
      m_table.SetString("YearlyStatsWin", std::to_string(n) + "_Message", "M" + std::to_string(n));
    }
  }
  ~ReportWorld() {
    // Put back in the destructor's body, while m_table still exists, so the global does not point
    // at a destroyed table.
    g_pStringTable = m_old;
    ResetYearlyStatusReportForTests();
  }
  void Set(const char* key, const char* text) { m_table.SetString("YearlyStatsWin", key, text); }
  // One report with the style draw and the topic draw given.
  std::string Report(int topic, std::initializer_list<std::pair<int, int>> more = {}) {
    // Place 0 is the style and place 1 the topic. The extra pairs come last, so one that names the
    // same place wins.
    std::vector<std::pair<int, int>> hits = {{0, 0}, {1, topic}};
    hits.insert(hits.end(), more.begin(), more.end());
    // The filler is 0 here and not kMiss: further draws choose among texts, so they take the first
    // choice.
    std::vector<int> values(16, 0);
    for (const auto& h : hits) values[static_cast<size_t>(h.first)] = h.second;
    crt_rand_script(values.data(), static_cast<unsigned>(values.size()), 0);
    ui.dialogs.clear();
    Galaxy().Events().ShowYearlyStatusReport();
    // Cleared before the function returns, because the values are a local buffer.
    crt_rand_script_clear();
    // An empty string means that no dialog was shown; the style is dropped.
    return ui.dialogs.empty() ? std::string() : ui.dialogs.back().second;
  }
  StringTable m_table;
  StringTable* m_old;
};

TEST(YearlyReport, IsDueEveryTwelveTurnsFromTurnTwelve) {
  // Multiples of 12 are due, but turn 0 is not, although 0 % 12 is 0.
  const std::pair<LONG, bool> cases[] = {{0, false},  {11, false}, {12, true},
                                         {13, false}, {24, true},  {36, true}};
  EventWorld w;
  for (const auto& c : cases) {
    w.Galaxy().Calendar().SetTurnNumber(c.first);
    EXPECT_EQ(w.Galaxy().Events().IsYearlyStatusReportDue(), c.second) << "turn " << c.first;
  }
}

TEST(YearlyReport, ARepeatedTopicGivesTheOverviewAndAfterItEveryTopicStands) {
  ReportWorld w;
  EXPECT_EQ(w.Report(9), "T37|M37");
  EXPECT_EQ(w.Report(9), "T37|M37") << "the repeat gives the overview as well";
  EXPECT_EQ(w.Report(9), "T37|M37");
  // Just the start is compared, as the rest is the message. The bar keeps a title such as T9
  // followed by more digits from matching.
  EXPECT_TRUE(w.Report(0).rfind("T9|", 0) == 0) << "after 9 the expansion topic stands";
}

TEST(YearlyReport, TheFirstTradeReportIsTheIntroductionWhateverTheYear) {
  ReportWorld w;
  w.Galaxy().Calendar().m_lYear = 2300;
  // The late year would call for another report, but the first one on this topic goes before it.
  EXPECT_EQ(w.Report(1), "T14|M14");
  EXPECT_EQ(w.Report(1 + 10 * 0), "T37|M37") << "a repeat";
  // The overview in between cleared the repeat, so the same topic is allowed again and now gets
  // past its introduction.
  EXPECT_EQ(w.Report(1), "T18|M18") << "no empire trades: the second trade report says so";
}

TEST(YearlyReport, GoldenTexts) {
  ReportWorld w;
  w.local->Banner().m_DisplayName = "Terran Concord";
  w.local->Banner().m_RaceLeader = "Ada";
  // The report fills in two strings and three long values, so a replacement text needs
  // placeholders of these types in this order.
  w.Set("9_Message", "%s/%s %ld %ld %ld");
  w.Set("22_Message", "war of %s");
  w.Set("32_Message", "party %s");
  w.Galaxy().Calendar().m_lYear = 2240;
  // Topic 0 after the introduction year: the state of the empire.
  EXPECT_EQ(w.Report(0, {{2, 0}}), "T9|Terran Concord/Terran Concord 0 0 0");
  // Topic 6 with the party missing from the list: the overview.
  EXPECT_EQ(w.Report(6), "T37|M37");
}

}  // namespace
