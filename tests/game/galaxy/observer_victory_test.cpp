// The victory rules an observer of an AI-only game applies (nobody plays, so
// CheckVictory finds nothing): each rule from each living major's side, the
// culture turns the observer counts, and the whole game that ends when one
// of two empires surrenders.
#include "galaxy/observer_victory.h"

#include <gtest/gtest.h>

#include "empire/civilization_contact.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_victory.h"
#include "tests/game/victory_world.h"

namespace {

// Three living major empires in slots 0..2 at peace with each other, every
// victory rule on, nobody playing.
struct ObserverWorld : qvtest::VictoryWorld {
  ObserverWorld() : qvtest::VictoryWorld(3) {
    for (LONG& rule : G().Victory().m_VictoryRules) rule = 1;
    for (LONG slot = 0; slot < 3; ++slot)
      for (LONG other = 0; other < 3; ++other)
        if (other != slot)
          Civ(slot).Relations().SetRelation(static_cast<ULONG>(other),
                                            classCivilization::RELATION_WORST_PEACE);
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    g_bAITestMode = true;
  }
};

TEST(ObserverVictory, EachRuleNamesTheFirstEmpireItHoldsFor) {
  struct Case {
    const char* name;
    void (*arrange)(ObserverWorld&);
    LONG code;
    LONG winner;
  };
  const Case cases[] = {
      {"nobody has won", [](ObserverWorld&) {}, 0, -1},
      {"the victory technology",
       [](ObserverWorld& w) {
         w.Civ(2).Research().m_TechPoints[w.G().Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY)] =
             -1;
       },
       classGalaxy::GAME_OVER_TECHNOLOGY, 2},
      {"the technology rule off",
       [](ObserverWorld& w) {
         w.Civ(2).Research().m_TechPoints[w.G().Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY)] =
             -1;
         w.G().Victory().m_VictoryRules[classGalaxy::VICTORY_TECH] = 0;
       },
       0, -1},
      {"every other major fallen",
       [](ObserverWorld& w) {
         w.Civ(0).Banner().m_Eliminated = 1;
         w.Civ(2).Banner().m_Eliminated = 1;
       },
       classGalaxy::GAME_OVER_CONQUEST, 1},
      // An empire without people has fallen though its turn has not said so.
      {"the others without people",
       [](ObserverWorld& w) {
         w.Civ(1).Statistics().m_Population = 0;
         w.Civ(2).Statistics().m_Population = 0;
       },
       classGalaxy::GAME_OVER_CONQUEST, 0},
      {"both others allied to slot 1",
       [](ObserverWorld& w) {
         w.Civ(0).Relations().SetRelation(1, classCivilization::RELATION_ALLIED);
         w.Civ(2).Relations().SetRelation(1, classCivilization::RELATION_TEAM);
       },
       classGalaxy::GAME_OVER_ALLIANCE, 1},
      {"one of them only at its best peace",
       [](ObserverWorld& w) {
         w.Civ(0).Relations().SetRelation(1, classCivilization::RELATION_ALLIED);
         w.Civ(2).Relations().SetRelation(1, classCivilization::RELATION_BEST_PEACE);
       },
       0, -1},
      {"the alliance rule off",
       [](ObserverWorld& w) {
         w.Civ(0).Relations().SetRelation(1, classCivilization::RELATION_ALLIED);
         w.Civ(2).Relations().SetRelation(1, classCivilization::RELATION_ALLIED);
         w.G().Victory().m_VictoryRules[classGalaxy::VICTORY_ALLIED] = 0;
       },
       0, -1},
  };
  for (const Case& c : cases) {
    ObserverWorld w;
    c.arrange(w);
    const ULONGLONG hash = w.G().Saves().ComputeStateHash();
    CObserverVictory observer;
    const ObserverVictory result = observer.Check(w.G());
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(result.winner, c.winner) << c.name;
    // Asking changes nothing of the game: an empire without people is not
    // destroyed by it (the hash holds every empire's fallen flag).
    EXPECT_EQ(w.G().Saves().ComputeStateHash(), hash) << c.name;
  }
}

TEST(ObserverVictory, CultureWinsAfterMoreThanTenTurnsAtPeaceAboveThreeQuarters) {
  ObserverWorld w;
  w.G().Calendar().m_lYear = classGalaxy::FIRST_YEAR + 1;
  w.Civ(1).Statistics().m_TerritoryShare = 76;
  CObserverVictory observer;
  // A war against it stops the count; the turns before and after add up.
  for (LONG turn = 1; turn <= 10; ++turn) {
    const bool war = turn == 5;
    w.Civ(2).Relations().SetRelation(
        1, war ? classCivilization::RELATION_WAR : classCivilization::RELATION_WORST_PEACE);
    EXPECT_EQ(observer.Check(w.G()).code, 0) << turn;
  }
  EXPECT_EQ(observer.CultureTurns(1), 9);
  EXPECT_EQ(observer.Check(w.G()).code, 0);
  const ObserverVictory won = observer.Check(w.G());
  EXPECT_EQ(won.code, classGalaxy::GAME_OVER_CULTURE);
  EXPECT_EQ(won.winner, 1);

  // Exactly three quarters, or the first year, counts nothing.
  ObserverWorld held;
  held.Civ(1).Statistics().m_TerritoryShare = 80;
  CObserverVictory early;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(early.Check(held.G()).code, 0);
  held.G().Calendar().m_lYear = classGalaxy::FIRST_YEAR + 1;
  held.Civ(1).Statistics().m_TerritoryShare = 75;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(early.Check(held.G()).code, 0);
  EXPECT_EQ(early.CultureTurns(1), 0);
}

// A whole AI-only game of two empires: once one surrenders, the turn after
// it ends in the other's conquest.
TEST(ObserverVictory, ASurrenderEndsATwoEmpireGameInConquest) {
  const ULONG local = g_ulLocalPlayerID;
  const ULONG viewed = g_ulViewedPlayerID;
  const bool testMode = g_bAITestMode;
  {
    GalaxyScope scope;
    classGalaxy& g = scope.Galaxy();
    ASSERT_TRUE(MakeAiGameGalaxy(g, 3, 2, 5));
    CAIGameRunner runner(g, AIWorkerMode::Synchronous);
    CObserverVictory observer;
    ASSERT_TRUE(runner.RunTurns(3, 3000));
    EXPECT_EQ(observer.Check(g).code, 0);
    g.Turn().AIWorker().WaitForRound();
    g.GetCivilization(0)->Contact().SurrenderTo(1);
    ASSERT_TRUE(runner.RunTurns(1, 1000));
    const ObserverVictory result = observer.Check(g);
    EXPECT_EQ(result.code, classGalaxy::GAME_OVER_CONQUEST);
    EXPECT_EQ(result.winner, 1);
    // Nobody plays, so the game's own check finds nothing.
    EXPECT_EQ(g.Victory().CheckVictory(), 0);
  }
  g_ulLocalPlayerID = local;
  g_ulViewedPlayerID = viewed;
  g_bAITestMode = testMode;
}

}  // namespace
