// The story's recording from the game model: battle kinds, a battle told
// through the ship's report, the turn start's periodic records and the
// colony extremes. Recording draws nothing from the rule stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "empire/civilization_relations.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

TEST(StoryRecording, BattleKinds) {
  const struct {
    LONG attackers, defenders;
    bool starbase;
    LONG kind;
  } cases[] = {
      {1, 7, false, 71},   // one ship against a fleet: won by the defender, 72
      {3, 1, false, 68},   // a fleet against one ship: won by the attacker, 70
      {15, 2, false, 77},  // 2 is less than 15 / 5
      {12, 2, false, 62},  // 2 is not less than 12 / 5
      {3, 2, false, 59},  {20, 6, false, 65}, {2, 15, false, 74},
      {1, 1, false, 56},  {2, 1, true, 80},  // a starbase decides alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(StoryBattleKind(c.attackers, c.defenders, c.starbase), c.kind)
        << c.attackers << " on " << c.defenders;
}

classStarShip* Gunboat(ShipWorld& w, LONG col, LONG owner, LONG base, LONG hitPoints) {
  classStarShip* ship = w.Ship(w.warship, col, 5, owner, "Gunboat");
  ship->m_lDefenseBonus = -5;
  qvtest::SetHull(ship, base, hitPoints);
  return ship;
}

struct BattleRun {
  int nextDraw = 0;
  LONG hunterHitPoints = 0;
  bool preyRemoved = false;
  std::vector<LONG> codes;
  // The ships' table indexes: the gunboat, the scout, the lone attacker and
  // the fleet's members.
  LONG hunter = -1, prey = -1, lone = -1;
  std::vector<LONG> members;
};

// A gunboat of player 1 destroys a scout of player 2, then attacks a fleet
// of three of player 2; with or without a story.
BattleRun RunBattles(bool withStory, std::vector<std::unique_ptr<CStoryEvent>>* events = nullptr) {
  ShipWorld w;
  classCivilization* red = w.Empire(1, 100, 100);
  w.Empire(2, 100, 100);
  red->Relations().SetRelation(2, classCivilization::RELATION_WAR);
  qvtest::RecordingBattlePort port;
  qvtest::BattlePortScope scope(&port);
  if (withStory) w.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  BattleRun run;

  classStarShip* hunter = Gunboat(w, 5, 1, 30, 30);
  hunter->m_lMovesLeft = 3;
  classStarShip* prey = w.Ship(w.scout, 6, 5, 2, "Scout");
  qvtest::SetHull(prey, 30, 5);
  hunter->AttackWithShip(prey, nullptr);
  CFleet* fleet =
      w.Fleet(11, 5, 2, 4, {Gunboat(w, 11, 2, 30, 30), Gunboat(w, 11, 2, 30, 30), Gunboat(w, 11, 2, 30, 30)});
  for (const classStarShip* member : fleet->GetMembers()) run.members.push_back(member->GetIndex());
  classStarShip* lone = Gunboat(w, 10, 1, 30, 30);
  lone->m_lMovesLeft = 3;
  lone->AttackWithShip(fleet, nullptr);

  run.nextDraw = crt_rand();
  run.hunterHitPoints = hunter->m_lHitPoints;
  run.preyRemoved = prey->IsRemoved();
  if (CStoryGenerator* story = w.Galaxy().DataLoad().GetStoryGenerator()) {
    for (const auto& e : story->Events()) run.codes.push_back(e->GetStoryId());
    if (events != nullptr) {
      // Copies: the galaxy and its story go with the world.
      for (const auto& e : story->Events()) events->push_back(std::make_unique<CStoryEvent>(*e));
    }
  }
  run.hunter = hunter->GetIndex();
  run.prey = prey->GetIndex();
  run.lone = lone->GetIndex();
  return run;
}

TEST(StoryRecording, BattlesAreToldAndChangeNothing) {
  std::vector<std::unique_ptr<CStoryEvent>> events;
  const BattleRun told = RunBattles(true, &events);
  const BattleRun untold = RunBattles(false);
  EXPECT_EQ(told.nextDraw, untold.nextDraw);
  EXPECT_EQ(told.hunterHitPoints, untold.hunterHitPoints);
  EXPECT_TRUE(told.preyRemoved);
  EXPECT_TRUE(untold.codes.empty());

  // The duel (won by the attacker), its kill, then the lone ship on the
  // fleet (whose log is the fleet's, so nothing follows it).
  ASSERT_EQ(told.codes.size(), 3u);
  const CStoryEvent& duel = *events[0];
  EXPECT_EQ(duel.GetStoryId(), 58);
  EXPECT_EQ(duel.m_Players, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(duel.GetX(), 5);
  EXPECT_EQ(duel.GetY(), 5);
  ASSERT_EQ(duel.GetLongCount(), 5);
  EXPECT_EQ(duel.GetLong(1), 1);
  EXPECT_EQ(duel.GetLong(2), told.hunter);
  EXPECT_EQ(duel.GetLong(3), 1);
  EXPECT_EQ(duel.GetLong(4), told.prey);
  EXPECT_EQ(duel.m_Strings, (std::vector<std::string>{""}));

  const CStoryEvent& kill = *events[1];
  EXPECT_EQ(kill.GetStoryId(), STORY_SHIP_DESTROYED_IN_BATTLE);
  EXPECT_EQ(kill.m_Players, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(kill.GetLong(0), told.hunter);
  EXPECT_EQ(kill.GetLong(1), told.prey);
  EXPECT_EQ(kill.GetString(0), "Gunboat");
  EXPECT_EQ(kill.GetString(1), "Scout");

  const CStoryEvent& onFleet = *events[2];
  EXPECT_GE(onFleet.GetStoryId(), STORY_BATTLE_LONE_ATTACKER);
  EXPECT_LE(onFleet.GetStoryId(), STORY_BATTLE_LONE_ATTACKER + 2);
  ASSERT_EQ(onFleet.GetLongCount(), 7);
  EXPECT_EQ(onFleet.GetLong(1), 1);
  EXPECT_EQ(onFleet.GetLong(2), told.lone);
  EXPECT_EQ(onFleet.GetLong(3), 3);
  EXPECT_EQ(std::vector<LONG>(onFleet.m_Longs.begin() + 4, onFleet.m_Longs.end()), told.members);
}

TEST(StoryRecording, TurnStartRecordsByTheCalendar) {
  qvtest::SmallGalaxy world;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  CStoryGenerator& story = *galaxy.DataLoad().GetStoryGenerator();
  for (LONG slot : {0, 1, 14, 26}) world.AddEmpire(slot);
  // Colonies of player 1: 30, 80 (twice: the first stays) and 10 million.
  const LONG populations[] = {30, 80, 80, 10};
  for (LONG i = 0; i < 4; ++i) {
    classPlanet* planet = world.AddPlanet(2 + i, 2, 1);
    planet->SetName(("P" + std::to_string(i)).c_str());
    galaxy.Ownership().FoundColony(planet->GetIndex(), 1, populations[i]);
  }

  const struct {
    LONG turn;
    std::vector<LONG> codes;
  } turns[] = {
      {0, {1, 0, 0, 0, 0, 129, 129}},  // slot 26's status only on turn 0
      {4, {120, 120, 120, 129, 129}},  {5, {}}, {24, {0, 0, 0, 129, 129}}, {48, {0, 0, 0, 129, 129}},
      {52, {120, 120, 120, 129, 129}},
  };
  for (const auto& t : turns) {
    story.ClearEvents();
    galaxy.Calendar().SetTurnNumber(t.turn);
    story.RecordTurnStart(galaxy);
    std::vector<LONG> codes;
    for (const auto& e : story.Events()) codes.push_back(e->GetStoryId());
    EXPECT_EQ(codes, t.codes) << "turn " << t.turn;
  }
  // The extremes of player 1 (slot 0 has no colony: a bare event).
  const CStoryEvent& none = *story.GetEvent(3);
  EXPECT_EQ(none.m_Players, (std::vector<LONG>{0}));
  EXPECT_EQ(none.GetStringCount(), 0);
  const CStoryEvent& extremes = *story.GetEvent(4);
  EXPECT_EQ(extremes.m_Players, (std::vector<LONG>{1}));
  EXPECT_EQ(extremes.m_Strings, (std::vector<std::string>{"P1", "P3"}));
  EXPECT_EQ(extremes.m_Longs, (std::vector<LONG>{80, 10}));
}

}  // namespace
