// The victory checks, the end of a game and the turn-start purge.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/edition.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/game/victory_world.h"

namespace {

using qvtest::ShipWorld;

// The local empire in slot 0 and a rival major empire in slot 1.
struct VictoryWorld : qvtest::VictoryWorld {
  VictoryWorld() : qvtest::VictoryWorld(2) {
    local = &Civ(0);
    rival = &Civ(1);
    local->Banner().m_Name = "Local";
    rival->Banner().m_Name = "Rival";
    g_ulLocalPlayerID = 0;
    g_bAITestMode = false;
  }

  classCivilization* local = nullptr;
  classCivilization* rival = nullptr;
};

TEST(Victory, EachRuleGivesItsGameOverCode) {
  using Setup = std::function<void(VictoryWorld&)>;
  auto Culture = [](LONG turnsSoFar, LONG share) {
    return [=](VictoryWorld& w) {
      w.G().Victory().m_VictoryRules[classGalaxy::VICTORY_CULTURAL] = 1;
      w.G().Calendar().m_lYear = classGalaxy::FIRST_YEAR + 1;
      w.G().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_CLOSE_TO_CULTURE_WIN] = 1;
      w.G().Victory().m_lCultureVictoryTurns = turnsSoFar;
      w.local->Statistics().m_TerritoryShare = share;
    };
  };
  const struct {
    const char* name;
    Setup setup;
    LONG code;
    LONG winner;
  } cases[] = {
      {"the game goes on", [](VictoryWorld&) {}, 0, -1},
      {"local empire eliminated", [](VictoryWorld& w) { w.local->Banner().m_Eliminated = 1; }, 3, -1},
      {"local empire retired", [](VictoryWorld& w) { w.local->Identity().m_Retired = 1; }, 9, -1},
      {"every other major empire gone", [](VictoryWorld& w) { w.rival->Banner().m_Eliminated = 1; }, 1, -1},
      {"technology victory",
       [](VictoryWorld& w) {
         w.G().Victory().m_VictoryRules[classGalaxy::VICTORY_TECH] = 1;
         w.local->Research().m_TechPoints[static_cast<size_t>(w.VictoryTech())] = -1;
       },
       2, -1},
      {"a rival reached the victory technology",
       [](VictoryWorld& w) {
         w.G().Victory().m_VictoryRules[classGalaxy::VICTORY_TECH] = 1;
         w.rival->Research().m_TechPoints[static_cast<size_t>(w.VictoryTech())] = -1;
       },
       7, 1},
      {"alliance",
       [](VictoryWorld& w) {
         w.G().Victory().m_VictoryRules[classGalaxy::VICTORY_ALLIED] = 1;
         w.rival->Relations().m_Relation[0] = 9;
       },
       4, 0},
      {"alliance rule off", [](VictoryWorld& w) { w.rival->Relations().m_Relation[0] = 9; }, 0, -1},
      {"culture, the eleventh turn at peace", Culture(10, 80), 6, 0},
      // The count passes 10 on the eleventh turn; the share must pass 75.
      {"culture, only the tenth turn at peace", Culture(9, 80), 0, -1},
      {"culture with exactly three quarters", Culture(10, 75), 0, -1},
      {"culture with 76 percent", Culture(10, 76), 6, 0},
      {"culture at war",
       [&](VictoryWorld& w) {
         Culture(10, 80)(w);
         w.local->Relations().m_Relation[1] = 1;
       },
       0, -1},
  };
  for (const auto& c : cases) {
    VictoryWorld w;
    c.setup(w);
    EXPECT_EQ(w.G().Victory().CheckVictory(), c.code != 0 ? 1 : 0) << c.name;
    EXPECT_EQ(w.G().Victory().m_lGameOver, c.code) << c.name;
    EXPECT_EQ(w.G().Victory().m_lWinnerSlot, c.winner) << c.name;
  }
}

TEST(Victory, ARivalWinsByCultureOnlyOnceItHasMetThePlayer) {
  for (DWORD relation : {0u, 5u}) {
    VictoryWorld w;
    w.G().Victory().m_VictoryRules[classGalaxy::VICTORY_CULTURAL] = 1;
    w.G().Calendar().m_lYear = classGalaxy::FIRST_YEAR + 1;
    w.G().Victory().m_lCulturalDefeatWarned = 1;
    w.rival->Statistics().m_TerritoryShare = 80;
    w.rival->Relations().m_Relation[0] = relation;
    // One roll in ten decides; a hundred checks make a loss certain once
    // the rival has met the player.
    LONG over = 0;
    for (int i = 0; i < 100 && over == 0; ++i) over = w.G().Victory().CheckVictory();
    EXPECT_EQ(w.G().Victory().m_lGameOver, relation == 0 ? 0 : classGalaxy::GAME_OVER_CULTURE_LOST)
        << relation;
  }
}

TEST(Victory, WinningBeforeTurnThirteenMarksACheater) {
  for (LONG turn : {12, 13}) {
    VictoryWorld w;
    w.G().Calendar().SetTurnNumber(turn);
    w.G().Victory().EndGame(classGalaxy::GAME_OVER_CONQUEST);
    EXPECT_EQ(w.G().Saves().m_lCheater, turn == 12 ? 1 : 0) << turn;
    EXPECT_EQ(w.G().Victory().m_lGameOver, classGalaxy::GAME_OVER_CONQUEST);
  }
}

TEST(Victory, TheOutcomeGoesIntoTheStoryLogForTheLocalPlayer) {
  const struct {
    LONG gameOver;
    LONG story;  // -1: nothing recorded
  } cases[] = {
      {classGalaxy::GAME_OVER_CULTURE, 106},      {classGalaxy::GAME_OVER_CONQUEST, 107},
      {classGalaxy::GAME_OVER_TECHNOLOGY, 108},   {classGalaxy::GAME_OVER_ALLIANCE, 109},
      {classGalaxy::GAME_OVER_ELIMINATED, 110},   {classGalaxy::GAME_OVER_AI_TECHNOLOGY, 111},
      {classGalaxy::GAME_OVER_CULTURE_LOST, -1},
  };
  for (const auto& c : cases) {
    VictoryWorld w;
    w.G().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
    w.G().Calendar().SetTurnNumber(40);
    w.G().Victory().EndGame(c.gameOver);
    const CStoryEvent* event = w.G().DataLoad().GetStoryGenerator()->GetNewestEvent();
    EXPECT_EQ(event != nullptr ? event->GetStoryId() : -1, c.story) << c.gameOver;
    if (event != nullptr) {
      EXPECT_EQ(event->GetPlayer(0), static_cast<LONG>(g_ulLocalPlayerID));
      EXPECT_EQ(event->GetTurn(), 40);
    }
  }
}

// The end of a game with a story walks it for the epic history; the base
// game has none, and leaves the story's journal state as it was.
TEST(Victory, OnlyTheExpansionWalksTheStoryForAnEpicHistory) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    VictoryWorld w;
    w.G().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
    CStoryGenerator* story = w.G().DataLoad().GetStoryGenerator();
    story->MutableJournal().otherRace = 7;
    w.G().Calendar().SetTurnNumber(40);
    w.G().Victory().EndGame(classGalaxy::GAME_OVER_CONQUEST);
    ASSERT_NE(story->GetNewestEvent(), nullptr);  // the outcome is recorded in both
    EXPECT_EQ(story->Journal().otherRace, edition == Edition::Base ? 7 : -1);
  }
}

TEST(Victory, AnAiOnlyGameNeverEnds) {
  VictoryWorld w;
  g_bAITestMode = true;
  w.local->Identity().m_Retired = 1;
  w.G().Victory().EndGame(0);
  EXPECT_EQ(w.G().Victory().m_lGameOver, 0);
}

TEST(Victory, ConquestProgressCountsTheMajorSlotsOnly) {
  VictoryWorld w;
  w.world.AddStar(1, 1);
  w.world.AddEmpire(13);
  w.world.AddPlanet(20, 20, 13);
  w.world.AddPlanet(22, 20, 0);
  std::string text;
  // Three of the four planets of majors: slot 13 is a minor empire.
  EXPECT_EQ(w.G().Victory().GetConquestProgress(text), 66);
  EXPECT_EQ(text, "66%");
}

// A removed ship leaves the ship list at the next turn start and is deleted
// at the fourth turn start after that.
TEST(Purge, RemovedShipsWaitFiveTurnStarts) {
  ShipWorld ships;
  classGalaxy& g = ships.Galaxy();
  classStarShip* doomed = ships.Ship(ships.scout, 3, 3, 1, "Doomed");
  classStarShip* hunter = ships.Ship(ships.warship, 6, 6, 2, "Hunter");
  hunter->m_pTargetShip = doomed;
  doomed->SetRemoved(true);
  g.Objects().PurgeRemovedObjects();
  EXPECT_EQ(g.Objects().FindShipById(doomed->GetIndex()), nullptr);
  ASSERT_EQ(g.Victory().GetRemovedShips().size(), 1u);
  EXPECT_EQ(hunter->m_pTargetShip, nullptr);
  for (int start = 2; start <= 4; ++start) {
    g.Objects().PurgeRemovedObjects();
    EXPECT_EQ(g.Victory().GetRemovedShips().size(), 1u) << start;
  }
  g.Objects().PurgeRemovedObjects();
  EXPECT_TRUE(g.Victory().GetRemovedShips().empty());
}

TEST(Purge, DesignsOutOfUseGoUnlessAProjectOrARefitNeedsThem) {
  ShipWorld ships;
  classGalaxy& g = ships.Galaxy();
  classCivilization* civ = ships.World().AddEmpire(1);
  civ->Banner().m_DisplayName = "Designers";
  for (classShipTypes* design : {ships.warship, ships.scout, ships.trooper, ships.freighter}) {
    design->SetOwner(civ->Ships().GetNameHash());
    design->SetAIDesigned(1);
    design->SetObsolete(1);
  }
  // The warship is only the target of a refit, the trooper only a colony's
  // project; the scout and the freighter are used by nothing.
  classStarShip* refitting = ships.Ship(ships.station, 2, 2, 1);
  refitting->m_lRefitTurns = 3;
  refitting->m_lRefitDesignId = ships.warship->GetIdentifier();
  auto* colony = new classColony();
  g.Objects().SetColony(0, colony);
  std::snprintf(colony->m_szMilitaryProject, sizeof(colony->m_szMilitaryProject), "%s",
                ships.trooper->GetName());
  ships.scout->SetAIDesigned(0);  // an obsolete design the player made stays

  const std::string freighter = ships.freighter->GetName();
  g.Objects().PurgeRemovedObjects();
  EXPECT_NE(g.Ships().FindShipTypeByName(ships.warship->GetName(), true), nullptr);
  EXPECT_NE(g.Ships().FindShipTypeByName(ships.trooper->GetName(), true), nullptr);
  EXPECT_NE(g.Ships().FindShipTypeByName(ships.scout->GetName(), true), nullptr);
  EXPECT_EQ(g.Ships().FindShipTypeByName(freighter.c_str(), true), nullptr);
}

// A removed ship can keep its orbit slot until it is deleted, and the
// planet's defence count reads its design then: the design stays until the
// last ship that points at it is gone.
TEST(Purge, ADesignOutlivesTheRemovedShipsThatPointAtIt) {
  ShipWorld ships;
  classGalaxy& g = ships.Galaxy();
  classCivilization* civ = ships.World().AddEmpire(1);
  civ->Banner().m_DisplayName = "Designers";
  ships.scout->SetOwner(civ->Ships().GetNameHash());
  ships.scout->SetAIDesigned(1);
  ships.scout->SetObsolete(1);
  const std::string scout = ships.scout->GetName();
  classStarShip* doomed = ships.Ship(ships.scout, 3, 3, 1, "Doomed");
  doomed->SetRemoved(true);
  for (int start = 1; start <= 4; ++start) {
    g.Objects().PurgeRemovedObjects();
    ASSERT_EQ(g.Victory().GetRemovedShips().size(), 1u) << start;
    EXPECT_NE(g.Ships().FindShipTypeByName(scout.c_str(), true), nullptr) << start;
  }
  g.Objects().PurgeRemovedObjects();  // the ship is deleted, then its design
  EXPECT_TRUE(g.Victory().GetRemovedShips().empty());
  EXPECT_EQ(g.Ships().FindShipTypeByName(scout.c_str(), true), nullptr);
}

}  // namespace
