// Construction, KillGalaxyObjects and ClearGalaxy: what a galaxy holds
// before its first game and after it is emptied for the next one.
#include "galaxy/galaxy_clear.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "empire/civilization_banner.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

using qvtest::PreferencesScope;

// Each line appears in the log after the one before it.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  // The search position only moves forward, so a line that is logged too early counts as missing.
  // Other log lines may stand between two expected ones.
  std::string::size_type from = 0;
  for (const std::string& line : lines) {
    // The prefix and the newline tie the match to the end of a log line, so a longer message that
    // merely begins with the expected text does not count.
    const std::string::size_type at = log.find("Debug Message:  " + line + "\n", from);
    // A fatal assertion in a helper leaves only the helper. The calling test runs on, so one
    // missing line gives one failure here and the later expectations are still checked.
    ASSERT_NE(at, std::string::npos) << "missing after the line before: " << line;
    // The new start lies past the beginning of the entry just found. Since the searched text
    // begins with the prefix, the same entry can't match twice, and a line expected twice must be
    // logged twice.
    from = at + line.size();
  }
}

const std::vector<std::string> kClearLines = {
    "Clear galaxy settings.",         "Clear influence.",    "Clear up laws.", "Clear first time events.",
    "Clear wonders and trade goods.", "Clear sector mapper."};

TEST(GalaxyClear, ConstructionLeavesTheCachedTechnologiesAbsentAndClears) {
  // The capture has to exist before the scope, because the lines expected at the end are logged
  // while the galaxy is being constructed. No clear is called in this test.
  qvtest::LogCapture log;
  GalaxyScope scope;
  const classGalaxy& g = scope.Galaxy();
  for (int i = 0; i < classGalaxy::SPECIAL_TECH_COUNT; ++i)
    EXPECT_EQ(g.Techs().GetSpecialTechId(i), -1) << GalaxyTechs::s_SpecialTechNames[i];
  EXPECT_EQ(g.Settings().m_lPlanetVariantCount, 10);
  EXPECT_EQ(g.Settings().GetTechRate(), 2);
  EXPECT_EQ(g.Settings().GetAutosaveInterval(), 12);
  EXPECT_EQ(g.DataLoad().m_lDataSetFormat, 3);
  EXPECT_EQ(g.Units().m_lAutoFocus, 1);
  ExpectInOrder(log.Text(), kClearLines);
}

TEST(GalaxyClear, ClearingResetsTheEventStateAndReadsTheGalaxySetup) {
  // Option 1's key is "DisableBlindExploration"; a key named after the
  // option is not read.
  PreferencesScope prefs(
      "[GalaxySetup]\nDisableTechTrading=1\nDisableBlindExploration=1\nBlindExploration=0\n"
      "MegaEvents=0\nSuperAbilities=0\n[GameOptions]\nAutoTurn=1\nAutoFocus=0\n");
  // The preferences above must be in force before the galaxy is made: AutoTurn and AutoFocus are
  // checked straight after construction, before the explicit clear. AutoFocus=0 also differs from
  // the 1 that the construction test finds.
  qvtest::LogCapture log;
  GalaxyScope scope;
  classGalaxy& g = scope.Galaxy();
  EXPECT_EQ(g.Turn().m_lAutoTurn, 1);
  EXPECT_EQ(g.Units().m_lAutoFocus, 0);

  // Each value is made dirty with something clearing can't leave behind. 7 is neither 0 nor -1,
  // the two values the event states return to, so an entry that is skipped shows up.
  for (LONG& value : g.Events().m_EventState) value = 7;
  g.Senate().m_RZLaws[33][0] = 1;
  g.Events().m_FirstTimeEvents[4] = 1;
  g.Settings().SetGalaxyModifier(3, 9);
  g.Settings().SetTechRate(5);
  g.Settings().m_lTurnsUntilAutosave = 1;
  g.Clearing().ClearGalaxy();

  for (LONG i = 0; i < classGalaxy::NUM_EVENT_STATES; ++i)
    EXPECT_EQ(g.Events().m_EventState[i], (i == 5 || i == 10 || i == 11) ? -1 : 0) << "event state " << i;
  EXPECT_FALSE(g.Senate().IsRZLawActive(33));
  EXPECT_EQ(g.Events().m_FirstTimeEvents[4], 0);
  EXPECT_EQ(g.Settings().GetGalaxyModifier(3), 0);
  EXPECT_EQ(g.Settings().GetTechRate(), 2);
  // The countdown restarts from the full interval. It was set to 1 above, so a clear that left it
  // alone would fail unless the interval itself were 1.
  EXPECT_EQ(g.Settings().GetTurnsUntilAutosave(), g.Settings().GetAutosaveInterval());
  // Entry 1 is 1 because DisableBlindExploration=1 is read; taking BlindExploration=0 instead
  // would give 0. The text sets two of the read keys to 1 and two to 0, so the other two ones in
  // this row belong to options without a key here.
  const LONG expected[classGalaxy::NUM_GAME_OPTIONS] = {1, 1, 0, 0, 1, 1};
  for (LONG i = 0; i < classGalaxy::NUM_GAME_OPTIONS; ++i)
    EXPECT_EQ(g.Settings().GetGameOption(i), expected[i]) << i;
}

TEST(GalaxyClear, TheCheaterFlagFollowsTheInvalidRaceFlag) {
  GalaxyScope scope;
  classGalaxy& g = scope.Galaxy();
  for (const LONG invalid : {0, 1}) {
    g.DataLoad().m_lInvalidRaceData = invalid;
    // The flag starts as the opposite of what is expected, so clearing has to write it in both
    // passes. With invalid = 0 it must fall from 1 to 0, and with invalid = 1 it must rise from 0
    // to 1.
    g.Saves().m_lCheater = 1 - invalid;
    g.Clearing().ClearGalaxy();
    EXPECT_EQ(g.Saves().m_lCheater, invalid);
  }
}

TEST(GalaxyClear, KillingEmptiesTheSlotsTablesAndListsInTheLoggedOrder) {
  qvtest::SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  world.AddEmpire(0);
  world.AddEmpire(23)->Banner().m_RaceID = 23;
  // The slot, the rank and the local player are given values that differ from their emptied state
  // (-1, 0 and CIV_SLOT_NONE), so the checks below can't pass on leftovers of construction.
  g.Empires().SetSpecialRaceSlot(23, 23);
  g.Ratings().m_ScoreRank[0] = 1;
  world.AddStar(1, 1);
  classPlanet* planet = world.AddPlanet(2, 2, 0);
  classStarShip* ship = world.AddShip(4, 4, 0);
  g.Units().SetCurrentUnit(ship);
  g_ulLocalPlayerID = 0;
  // Messages sent while the world was being built are dropped here. Without this the first message
  // found for the ship or the planet could come from its creation instead of its removal.
  world.Ui().Clear();

  g.Clearing().KillGalaxyObjects();

  EXPECT_EQ(g.GetCivilization(0), nullptr);
  EXPECT_EQ(g.GetCivilization(23), nullptr);
  EXPECT_EQ(g.Empires().GetSpecialRaceSlot(23), -1);
  EXPECT_EQ(g.Ratings().m_ScoreRank[0], 0);
  EXPECT_EQ(g.Objects().GetStar(0), nullptr);
  EXPECT_EQ(g.Objects().GetPlanet(0), nullptr);
  EXPECT_EQ(g.Objects().GetFirstShip(), nullptr);
  EXPECT_EQ(g.Units().GetCurrentUnit(), nullptr);
  EXPECT_EQ(g.Objects().GetPlanetCount(), 0);
  EXPECT_EQ(g_ulLocalPlayerID, CIV_SLOT_NONE);
  // Each object was taken off the map (hidden) before it was deleted.
  for (const QVObject* object : {static_cast<const QVObject*>(ship), static_cast<const QVObject*>(planet)}) {
    // Both objects are gone by now. Their addresses serve as keys into the recorded messages, and
    // nothing may be read through them.
    const std::vector<DWORD> messages = world.Ui().MessagesFor(object);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), 1029u);
  }

  // The texts are matched character for character, spelling and capitals included, so they have to
  // stay exactly as they are logged.
  std::vector<std::string> lines = {"Killing threads.",
                                    "Kiling civs.",
                                    "Killing ships.",
                                    "Killing rallypoints.",
                                    "Killing misc objects.",
                                    "Killing stars.",
                                    "Killing anomalies.",
                                    "Killing asteroid fields.",
                                    "Killing asteroid field mining bases.",
                                    "Killing space resources.",
                                    "Killing colonies and planets.",
                                    "killing scenario.",
                                    "Clearing Turn Event Log"};
  // Killing ends with a full clear, so the clear lines must follow the last kill line. An order
  // with the clear first would fail the forward search.
  lines.insert(lines.end(), kClearLines.begin(), kClearLines.end());
  ExpectInOrder(world.Log(), lines);
}

// The walk of an empire's colonies stops past the last entry of the table
// ever filled: it still reaches a colony at the table's far end, and after
// the table is emptied none until one is filled again.
TEST(GalaxyClear, TheColonyWalkReachesEveryColonyBeforeAndAfterEmptying) {
  qvtest::SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  auto colonyOf = [](LONG owner) {
    auto* colony = new classColony();
    colony->SetOwner(owner);
    return colony;
  };
  auto walk = [](LONG owner) {
    std::vector<LONG> seen;
    empire_walks::ForEachOwnColony(owner, [&](LONG index, const classColony&) { seen.push_back(index); });
    return seen;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<LONG> owned;  // the indexes walked for owner 2
  };
  // The steps build on each other: each one starts from the table its predecessor left. That is
  // why index 0 is still walked in the third and fourth steps, and why only 12 is left after the
  // table was emptied.
  const Step steps[] = {
      {"none yet", [] {}, {}},
      {"one at each end of the table",
       [&] {
         // The far end is filled first and the low indexes afterwards, so a later fill at 0 or 7
         // must not shorten the walk. The colony at 7 belongs to owner 1 and has to be passed
         // over.
         g.Objects().SetColony(MAX_PLANETS - 1, colonyOf(2));
         g.Objects().SetColony(0, colonyOf(2));
         g.Objects().SetColony(7, colonyOf(1));
       },
       {0, MAX_PLANETS - 1}},
      {"the last one emptied, one more filled",
       [&] {
         g.Objects().SetColony(MAX_PLANETS - 1, nullptr);
         g.Objects().SetColony(40, colonyOf(2));
       },
       {0, 40}},
      {"outside the table", [&] { EXPECT_FALSE(g.Objects().SetColony(MAX_PLANETS, colonyOf(2))); }, {0, 40}},
      {"the table emptied", [&] { g.Clearing().KillGalaxyObjects(); }, {}},
      {"filled again", [&] { g.Objects().SetColony(12, colonyOf(2)); }, {12}},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(walk(2), step.owned) << step.what;
  }
}

}  // namespace
