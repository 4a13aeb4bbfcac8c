// Relations between empires: first contact by sensor range, the single
// steps, peace, and a declaration of war spreading through alliances, with
// what it does to grievances, treaties and routes, as the local player sees
// it or without one.
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/edition.h"
#include "core/game_state_lock.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treaties.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/story_log.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/local_player_scope.h"

namespace {

using qvtest::SmallGalaxy;

constexpr DWORD kWar = classCivilization::RELATION_WAR;
constexpr DWORD kAllied = classCivilization::RELATION_ALLIED;

// Records the relation news in order and answers no prompt.
class NewsUi : public qvtest::RecordingUiPort {
 public:
  struct News {
    std::string key;
    LONG first, second;
    bool operator==(const News& o) const { return key == o.key && first == o.first && second == o.second; }
  };
  void QueueRelationNews(const char* key, LONG first, LONG second) override {
    news.push_back({key, first, second});
  }
  std::vector<News> news;
};

std::ostream& operator<<(std::ostream& out, const NewsUi::News& n) {
  return out << n.key << "(" << n.first << "," << n.second << ")";
}

using qvtest::LocalPlayerScope;

void Meet(classCivilization* a, classCivilization* b, DWORD level) {
  a->Relations().m_Relation[b->m_PlayerID] = level;
  b->Relations().m_Relation[a->m_PlayerID] = level;
}

// Five empires: 0 declares on 1; 2 is allied with 1, 3 with 0, 4 with 2.
// Slot 5 is a bystander, the local player unless a case says otherwise.
struct AllianceChain {
  static constexpr LONG kAggressor = 0, kVictim = 1, kVictimsAlly = 2, kAggressorsAlly = 3, kAllysAlly = 4,
                        kBystander = 5;
  explicit AllianceChain(SmallGalaxy& world) {
    for (LONG slot = 0; slot <= kBystander; ++slot) {
      civ[slot] = world.AddEmpire(slot);
      civ[slot]->Race().SetAIIntelligenceRating(50);
    }
    for (LONG a = 0; a <= kBystander; ++a)
      for (LONG b = a + 1; b <= kBystander; ++b) Meet(civ[a], civ[b], 5);
    Meet(civ[kVictim], civ[kVictimsAlly], kAllied);
    Meet(civ[kAggressor], civ[kAggressorsAlly], kAllied);
    Meet(civ[kVictimsAlly], civ[kAllysAlly], kAllied);
  }
  classCivilization* civ[6] = {};
};

TEST(CivilizationRelations, AWarSpreadsThroughAlliancesInSlotOrderAndEnds) {
  SmallGalaxy world;
  NewsUi ui;
  qvtest::UiPortScope uiScope(&ui);
  LocalPlayerScope local(AllianceChain::kBystander);
  world.Galaxy().Calendar().SetTurnNumber(100);
  AllianceChain f(world);
  using F = AllianceChain;
  // The victim shares its research with the aggressor: the aggressor's
  // declaration ends it, and it offends nobody (the aggressor only takes).
  CCoreRef<ITreaty> sharing = CreateShareResearchTreaty(f.civ[F::kVictim], f.civ[F::kAggressor], 10);
  sharing->Execute(true);
  f.civ[F::kVictim]->Treaties().AddTreaty(sharing.Get());
  f.civ[F::kAggressor]->Treaties().AddTreaty(sharing.Get());

  f.civ[F::kAggressor]->Relations().DeclareWar(F::kVictim);

  // Each declaration, in the order the recursion made it.
  const std::vector<NewsUi::News> expected = {{"OtherDeclareWar", F::kAggressor, F::kVictim},
                                              {"OtherDeclareWar", F::kVictimsAlly, F::kAggressor},
                                              {"OtherDeclareWar", F::kAggressorsAlly, F::kVictimsAlly},
                                              {"OtherDeclareWar", F::kVictim, F::kAggressorsAlly},
                                              {"OtherDeclareWar", F::kAllysAlly, F::kAggressorsAlly},
                                              {"OtherDeclareWar", F::kAggressor, F::kAllysAlly}};
  EXPECT_EQ(ui.news, expected);
  // Two camps at war with each other on both sides, the bystander at peace.
  const bool camp[6] = {true, false, false, true, false};
  for (LONG a = 0; a < F::kBystander; ++a)
    for (LONG b = 0; b < F::kBystander; ++b) {
      if (a == b) continue;
      const DWORD level = f.civ[a]->Relations().GetRelation(b);
      EXPECT_EQ(level == kWar, camp[a] != camp[b]) << a << " toward " << b;
    }
  for (LONG a = 0; a < F::kBystander; ++a) EXPECT_EQ(f.civ[F::kBystander]->Relations().GetRelation(a), 5u);
  EXPECT_EQ(f.civ[F::kAggressor]->Relations().m_WarDeclaredTurn[F::kVictim], 100);
  EXPECT_EQ(f.civ[F::kVictim]->Relations().m_WarDeclaredTurn[F::kAggressor], -100);
  EXPECT_EQ(f.civ[F::kVictim]->Relations().m_LastDiplomacyTurn[F::kAggressor], 100);
  EXPECT_FALSE(sharing->IsActive());
  for (LONG a = 0; a <= F::kBystander; ++a) EXPECT_EQ(f.civ[a]->AI().m_Grievance[F::kAggressor], 0.0f) << a;

  // A second declaration on a pair at war both ways changes nothing.
  ui.news.clear();
  f.civ[F::kAggressor]->Relations().DeclareWar(F::kVictim);
  EXPECT_TRUE(ui.news.empty());
}

TEST(CivilizationRelations, AHumanAllyIsAskedAndNobodyHearsWithoutALocalPlayer) {
  using F = AllianceChain;
  const struct {
    ULONG local;
    std::vector<std::string> prompts;
    bool allyAtWar;
    size_t news;
  } cases[] = {
      {F::kVictimsAlly, {"HumanHonorAlliance"}, false, 1},  // asked, not drawn in
      {CIV_SLOT_NONE, {}, true, 0},                         // every ally joins, nobody is told
  };
  for (const auto& c : cases) {
    SmallGalaxy world;
    NewsUi ui;
    qvtest::UiPortScope uiScope(&ui);
    LocalPlayerScope local(c.local);
    AllianceChain f(world);
    f.civ[F::kAggressor]->Relations().DeclareWar(F::kVictim);
    EXPECT_EQ(ui.prompts, c.prompts) << c.local;
    EXPECT_EQ(f.civ[F::kVictimsAlly]->Relations().GetRelation(F::kAggressor) == kWar, c.allyAtWar) << c.local;
    EXPECT_EQ(ui.news.size(), c.news) << c.local;
    EXPECT_EQ(f.civ[F::kAggressor]->Relations().GetRelation(F::kVictim), kWar);
  }
}

TEST(CivilizationRelations, TheSuperOrganizersCallToArmsExistsInTheExpansionOnly) {
  // The victim is a Super Organizer; the bystander is at peace with it and
  // shares its ethics. The expansion asks a human bystander and draws a
  // computer one into the war; the base game has no such call at all.
  using F = AllianceChain;
  const struct {
    Edition edition;
    ULONG local;
    std::vector<std::string> prompts;
    bool bystanderAtWar;
  } cases[] = {
      {Edition::Expansion, F::kBystander, {"HumanHelpSuperOrganizer"}, false},
      {Edition::Expansion, CIV_SLOT_NONE, {}, true},
      {Edition::Base, F::kBystander, {}, false},
      {Edition::Base, CIV_SLOT_NONE, {}, false},
  };
  for (const auto& c : cases) {
    ScopedEdition edition(c.edition);
    SmallGalaxy world;
    NewsUi ui;
    qvtest::UiPortScope uiScope(&ui);
    LocalPlayerScope local(c.local);
    AllianceChain f(world);
    f.civ[F::kVictim]->Abilities().SetSuperAbility(2);  // the Super Organizer
    f.civ[F::kAggressor]->Relations().DeclareWar(F::kVictim);
    const char* name = c.edition == Edition::Base ? "base" : "expansion";
    EXPECT_EQ(ui.prompts, c.prompts) << name << " " << c.local;
    EXPECT_EQ(f.civ[F::kBystander]->Relations().GetRelation(F::kAggressor) == kWar, c.bystanderAtWar)
        << name << " " << c.local;
    const bool toldOfOrganizer = std::any_of(ui.news.begin(), ui.news.end(), [](const NewsUi::News& n) {
      return n.key == "SuperOrganizerTriggeredWar" || n.key == "HelpForTheSuperOrganizer";
    });
    EXPECT_FALSE(toldOfOrganizer && c.edition == Edition::Base) << c.local;
  }
}

TEST(CivilizationRelations, AnAggressorThatBreaksASharingOffendsEveryMajorEmpire) {
  SmallGalaxy world;
  NewsUi ui;
  qvtest::UiPortScope uiScope(&ui);
  LocalPlayerScope local(0);
  classCivilization* giver = world.AddEmpire(0);
  classCivilization* taker = world.AddEmpire(1);
  classCivilization* other = world.AddEmpire(2);
  classCivilization* minor = world.AddEmpire(20);
  Meet(giver, taker, 6);
  CCoreRef<ITreaty> sharing = CreateShareEconomyTreaty(giver, taker, 10);
  sharing->Execute(true);
  giver->Treaties().AddTreaty(sharing.Get());
  taker->Treaties().AddTreaty(sharing.Get());

  giver->Relations().DeclareWar(1);
  EXPECT_FLOAT_EQ(taker->AI().m_Grievance[0], 1.5f);
  EXPECT_FLOAT_EQ(other->AI().m_Grievance[0], 1.5f);
  EXPECT_FLOAT_EQ(minor->AI().m_Grievance[0], 0.0f);  // only the major empires
  EXPECT_FLOAT_EQ(giver->AI().m_Grievance[0], 0.0f);
  EXPECT_FALSE(sharing->IsActive());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Offended_Civ");
  ASSERT_EQ(ui.news.size(), 1u);
  EXPECT_EQ(ui.news[0], (NewsUi::News{"WeDeclareWar", 0, 1}));
}

TEST(CivilizationRelations, RepeatedWarsGrowTheVictimsGrievance) {
  // The victim's record of the aggressor and the turn decide the steps:
  // 0.25 for a repeat, 0.5 more while the record and the turn lie within
  // 24 of each other (a record of 0 is no earlier war).
  const struct {
    LONG record, turn, rating;
    float grown;
  } cases[] = {
      {0, 100, 50, 0.0f}, {0, 10, 50, 0.5f}, {-90, 100, 50, 0.25f}, {-10, 12, 50, 0.75f}, {-10, 12, 40, 0.0f},
  };
  for (const auto& c : cases) {
    SmallGalaxy world;
    LocalPlayerScope local(CIV_SLOT_NONE);
    classCivilization* aggressor = world.AddEmpire(0);
    classCivilization* victim = world.AddEmpire(1);
    Meet(aggressor, victim, 5);
    victim->Race().SetAIIntelligenceRating(static_cast<DWORD>(c.rating));
    victim->Relations().m_WarDeclaredTurn[0] = c.record;
    world.Galaxy().Calendar().SetTurnNumber(c.turn);
    aggressor->Relations().DeclareWar(1);
    EXPECT_FLOAT_EQ(victim->AI().m_Grievance[0], c.grown) << c.record << " at " << c.turn;
  }
}

TEST(CivilizationRelations, SingleStepsStayInTheirBandsAndOnlyTheHumanViewFollows) {
  const struct {
    DWORD level, improved, worsened;
  } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 1}, {8, 8, 7}, {9, 9, 9}, {10, 10, 10}};
  for (const auto& c : cases) {
    SmallGalaxy world;
    LocalPlayerScope local(0);
    classCivilization* human = world.AddEmpire(0);
    classCivilization* ai = world.AddEmpire(1);
    classCivilization* other = world.AddEmpire(2);
    Meet(ai, human, c.level);
    Meet(ai, other, c.level);
    ai->Relations().ImproveRelation(0);
    EXPECT_EQ(ai->Relations().GetRelation(0), c.improved) << c.level;
    EXPECT_EQ(human->Relations().GetRelation(1), c.improved) << c.level;  // the human's view follows
    ai->Relations().ImproveRelation(2);
    EXPECT_EQ(other->Relations().GetRelation(1), c.level) << c.level;  // another AI's does not
    Meet(ai, human, c.level);
    ai->Relations().WorsenRelation(0);
    EXPECT_EQ(ai->Relations().GetRelation(0), c.worsened) << c.level;
    EXPECT_EQ(human->Relations().GetRelation(1), c.worsened) << c.level;
  }
}

TEST(CivilizationRelations, PeaceEndsOneSidedAndTwoSidedWars) {
  const struct {
    DWORD ours, theirs;
    bool peace, news;
  } cases[] = {
      {kWar, kWar, true, true}, {kWar, 5, true, false}, {5, kWar, true, false}, {5, 6, false, false}};
  for (const auto& c : cases) {
    SmallGalaxy world;
    NewsUi ui;
    qvtest::UiPortScope uiScope(&ui);
    LocalPlayerScope local(1);
    classCivilization* a = world.AddEmpire(0);
    classCivilization* b = world.AddEmpire(1);
    a->Relations().m_Relation[1] = c.ours;
    b->Relations().m_Relation[0] = c.theirs;
    world.Galaxy().Calendar().SetTurnNumber(40);
    a->Relations().MakePeace(1);
    EXPECT_EQ(a->Relations().GetRelation(1), c.peace ? 4u : c.ours);
    EXPECT_EQ(b->Relations().GetRelation(0), c.peace ? 4u : c.theirs);
    EXPECT_EQ(a->Relations().m_PeaceTurn[1], c.peace ? 40 : 0);
    EXPECT_EQ(ui.news.size(), c.news ? 1u : 0u);
    if (c.news) {
      EXPECT_EQ(ui.news[0], (NewsUi::News{"TheyMakePeace", 0, 1}));
    }
  }
}

TEST(CivilizationRelations, AllianceBreaksToSevenAndEqualDiplomacyIsEven) {
  SmallGalaxy world;
  classCivilization* a = world.AddEmpire(0);
  classCivilization* b = world.AddEmpire(1);
  Meet(a, b, kAllied);
  a->Relations().BreakAlliance(1);
  EXPECT_EQ(a->Relations().GetRelation(1), 7u);
  EXPECT_EQ(b->Relations().GetRelation(0), 7u);
  a->Relations().BreakAlliance(1);  // no longer allied: nothing
  EXPECT_EQ(a->Relations().GetRelation(1), 7u);
  EXPECT_FLOAT_EQ(a->Relations().GetStrengthRatio(b), 1.0f);
  a->Ethics().SetEthicalType(ETHICS_GOOD);
  EXPECT_FLOAT_EQ(a->Relations().GetStrengthRatio(b), 1.0f);
}

// The story events of one code, in the order they were recorded.
std::vector<const CStoryEvent*> StoryEvents(const classGalaxy& galaxy, LONG code) {
  std::vector<const CStoryEvent*> out;
  for (const auto& event : galaxy.DataLoad().GetStoryGenerator()->Events())
    if (event->m_StoryId == code) out.push_back(event.get());
  return out;
}

TEST(CivilizationRelations, ChangedRelationsAreToldToAStoryRecorder) {
  const struct {
    DWORD from, to;
    LONG code;  // 0: nothing recorded
  } cases[] = {{5, 6, STORY_RELATION_RAISED},
               {6, 5, STORY_RELATION_LOWERED},
               {8, 9, STORY_ALLIANCE_FORMED},
               {9, 7, STORY_ALLIANCE_BROKEN},
               {9, 10, STORY_ALLIANCE_FORMED},
               {10, 9, STORY_ALLIANCE_BROKEN},
               {9, 9, STORY_ALLIANCE_FORMED},
               {5, 5, 0},
               {5, 11, 0}};
  SmallGalaxy world;
  world.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  world.Galaxy().Calendar().SetTurnNumber(12);
  classCivilization* a = world.AddEmpire(0);
  world.AddEmpire(1);
  for (const auto& c : cases) {
    world.Galaxy().DataLoad().GetStoryGenerator()->ClearEvents();
    a->Relations().m_Relation[1] = c.from;
    a->Relations().SetRelation(1, c.to);
    const auto& events = world.Galaxy().DataLoad().GetStoryGenerator()->Events();
    ASSERT_EQ(events.size(), c.code != 0 ? 1u : 0u) << c.from << " to " << c.to;
    if (c.code == 0) continue;
    EXPECT_EQ(events[0]->m_StoryId, c.code) << c.from << " to " << c.to;
    EXPECT_EQ(events[0]->m_Turn, 12);
    EXPECT_EQ(events[0]->m_Players, (std::vector<LONG>{0, 1}));
    EXPECT_EQ(events[0]->m_Longs, (std::vector<LONG>{static_cast<LONG>(c.to), static_cast<LONG>(c.from)}));
  }
  // An empire's view of itself is never a story.
  world.Galaxy().DataLoad().GetStoryGenerator()->ClearEvents();
  a->Relations().SetRelation(0, 6);
  EXPECT_TRUE(world.Galaxy().DataLoad().GetStoryGenerator()->Events().empty());
}

TEST(CivilizationRelations, AWarAndEveryAllyItDrawsInAreToldToAStoryRecorder) {
  SmallGalaxy world;
  world.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  LocalPlayerScope local(AllianceChain::kBystander);
  AllianceChain f(world);
  using F = AllianceChain;
  f.civ[F::kAggressor]->Statistics().m_MilitaryMight = 70;
  f.civ[F::kVictim]->Statistics().m_MilitaryMight = 30;
  f.civ[F::kVictim]->Planets().m_ColonyCount = 4;

  f.civ[F::kAggressor]->Relations().DeclareWar(F::kVictim);

  const auto wars = StoryEvents(world.Galaxy(), STORY_WAR_STARTED);
  ASSERT_EQ(wars.size(), 6u);  // the declarations of the spread
  EXPECT_EQ(wars[0]->m_Players, (std::vector<LONG>{F::kAggressor, F::kVictim}));
  EXPECT_EQ(wars[0]->m_Longs, (std::vector<LONG>{5, 70, 0, 0, 5, 30, 0, 4}));
  // Every drawn-in ally: (ally, the empire it stands by, the aggressor),
  // one for each declaration after the first.
  const auto joined = StoryEvents(world.Galaxy(), STORY_ALLIED_WAR_ACCEPTED);
  ASSERT_EQ(joined.size(), wars.size() - 1);
  std::vector<std::pair<LONG, LONG>> declared, allies;
  for (size_t i = 1; i < wars.size(); ++i)
    declared.emplace_back(wars[i]->m_Players[0], wars[i]->m_Players[1]);
  for (const CStoryEvent* event : joined) {
    ASSERT_EQ(event->m_Players.size(), 3u);
    allies.emplace_back(event->m_Players[0], event->m_Players[2]);
  }
  std::sort(declared.begin(), declared.end());
  std::sort(allies.begin(), allies.end());
  EXPECT_EQ(allies, declared);
}

// The local player's answer to an ally's call is a story as a computer
// ally's joining is: yes (31) or no (32), with the player, the ally it was
// asked to stand by and the aggressor; an unanswered call tells nothing.
TEST(CivilizationRelations, TheLocalPlayersAnswerToAnAllysCallIsToldToAStoryRecorder) {
  using F = AllianceChain;
  const struct {
    LONG answer;
    long accepted, rejected;
  } cases[] = {{1, 1, 0}, {0, 0, 1}, {PROMPT_NOT_ANSWERED, 0, 0}};
  const std::vector<LONG> answered = {F::kVictimsAlly, F::kVictim, F::kAggressor};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SmallGalaxy world;
    world.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
    NewsUi ui;
    ui.answer = c.answer;
    qvtest::UiPortScope uiScope(&ui);
    LocalPlayerScope local(F::kVictimsAlly);
    AllianceChain f(world);
    f.civ[F::kAggressor]->Relations().DeclareWar(F::kVictim);
    auto byThePlayer = [&](LONG code) {
      const auto events = StoryEvents(world.Galaxy(), code);
      return std::count_if(events.begin(), events.end(),
                           [&](const CStoryEvent* e) { return e->m_Players == answered; });
    };
    EXPECT_EQ(byThePlayer(STORY_ALLIED_WAR_ACCEPTED), c.accepted);
    EXPECT_EQ(byThePlayer(STORY_ALLIED_WAR_REJECTED), c.rejected);
  }
}

// Nobody plays at this machine: an empire meets another once its own
// sensors reach one of the other's ships or planets (a planet sees 3
// tiles, a ship without a design 1). Both sides then stand at 5, unless a
// side already had a level (the pirates' war stays a war).
TEST(CivilizationContact, WithoutALocalPlayerEmpiresMeetWhereTheirSensorsReach) {
  const struct {
    const char* what;
    bool seenByShip;  // else by empire 0's planet at (10, 10)
    LONG col, row;    // empire 1's ship, or empire 0's ship near 1's planet at (30, 10)
    bool removed;
    DWORD before;
    bool met;
  } rows[] = {
      {"a ship three tiles off the planet", false, 13, 10, false, 0, true},
      {"a ship diagonally in reach", false, 7, 13, false, 0, true},
      {"a ship four tiles off", false, 14, 10, false, 0, false},
      {"a removed ship in reach", false, 12, 10, true, 0, false},
      {"a planet beside one's ship", true, 29, 11, false, 0, true},
      {"a planet two tiles off one's ship", true, 28, 10, false, 0, false},
      {"in reach, at war before", false, 12, 10, false, kWar, true},
  };
  for (const auto& row : rows) {
    SmallGalaxy world;
    LocalPlayerScope nobody(CIV_SLOT_NONE);
    classCivilization* civ[2] = {world.AddEmpire(0), world.AddEmpire(1)};
    Meet(civ[0], civ[1], row.before);
    world.AddPlanet(10, 10, 0);
    world.AddPlanet(30, 10, 1);
    classStarShip* ship = world.AddShip(row.col, row.row, row.seenByShip ? 0 : 1);
    ship->SetRemoved(row.removed);

    civ[0]->Contact().CheckFirstContacts();

    const DWORD level = row.before != 0 ? row.before : row.met ? classCivilization::RELATION_SELF : 0;
    for (LONG side = 0; side < 2; ++side) {
      EXPECT_EQ(civ[side]->Relations().m_CivMet[1 - side] != 0, row.met) << row.what << ", side " << side;
      EXPECT_EQ(civ[side]->Relations().GetRelation(static_cast<ULONG>(1 - side)), level)
          << row.what << ", side " << side;
    }
  }
}

TEST(CivilizationRelations, ASurrenderHandsOverEveryPlanetAndIsToldToAStoryRecorder) {
  SmallGalaxy world;
  world.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  classCivilization* loser = world.AddEmpire(1);
  classCivilization* winner = world.AddEmpire(2);
  Meet(loser, winner, 3);
  winner->Ethics().m_Alignment = 70;
  classPlanet* planets[] = {world.AddPlanet(5, 5, 1), world.AddPlanet(9, 5, 1), world.AddPlanet(20, 20, 2)};

  loser->Contact().SurrenderTo(2);

  for (classPlanet* planet : planets) EXPECT_EQ(planet->GetOwner(), 2);
  EXPECT_NE(loser->Banner().m_Eliminated, 0);
  EXPECT_EQ(loser->Identity().m_SurrenderedTo, winner);
  const auto surrenders = StoryEvents(world.Galaxy(), STORY_RACE_SURRENDERED);
  ASSERT_EQ(surrenders.size(), 1u);
  EXPECT_EQ(surrenders[0]->m_Players, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(surrenders[0]->m_Longs[2], 2);   // planets handed over
  EXPECT_EQ(surrenders[0]->m_Longs[4], 70);  // the winner's alignment
}

TEST(CivilizationRelations, TheAIWorkerAndAPlayerCommandOnOnePairTakeTurns) {
  // The worker plans under the game-state lock as the AI thread does; the
  // player's commands take it themselves. Each side's change is whole, so
  // the pair always agrees on war or peace.
  SmallGalaxy world;
  LocalPlayerScope local(CIV_SLOT_NONE);
  classCivilization* a = world.AddEmpire(0);
  classCivilization* b = world.AddEmpire(1);
  classCivilization* ally = world.AddEmpire(2);
  Meet(a, b, 5);
  Meet(b, ally, kAllied);
  Meet(a, ally, 5);
  constexpr int kRounds = 200;
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      GameStateGuard guard;
      a->Relations().DeclareWar(1);
      ally->Relations().MakePeace(0);
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    b->Relations().MakePeace(0);
    b->TradeRoutes().SetTradeEmbargo(0, i % 2 == 0);
    GameStateGuard guard;  // the screens read under the frame's lock
    EXPECT_EQ(a->Relations().GetRelation(1) == kWar, b->Relations().GetRelation(0) == kWar);
  }
  worker.join();
  EXPECT_EQ(a->Relations().GetRelation(1) == kWar, b->Relations().GetRelation(0) == kWar);
}

TEST(CivilizationRelations, TheDominatorLaunchesItsFleetAtMostOnceATurn) {
  qvtest::ColonyWorld w;
  LocalPlayerScope local(CIV_SLOT_NONE);
  w.AbilityDesign("SolarWing", "Attack");
  w.AddColony(5, 5, 1, 1000);
  classCivilization* victim = w.World().AddEmpire(2);
  w.ai->Abilities().SetSuperAbility(1);
  Meet(w.ai, victim, 5);
  const auto launched = [&] {
    int count = 0;
    for (classStarShip* s = w.Galaxy().Objects().GetFirstShip(); s != nullptr;
         s = static_cast<classStarShip*>(s->GetNext()))
      if (s->GetOwner() == 1 && !s->IsRemoved()) ++count;
    return count;
  };
  w.Galaxy().Calendar().SetTurnNumber(30);
  w.ai->Relations().DeclareWar(2);
  EXPECT_EQ(launched(), 2);  // no warships of its own: the smallest fleet
  EXPECT_EQ(w.ai->Relations().m_DominatorFleetTurn, 30);
  w.ai->Relations().MakePeace(2);
  w.ai->Relations().DeclareWar(2);
  EXPECT_EQ(launched(), 2);
  w.Galaxy().Calendar().SetTurnNumber(31);
  EXPECT_EQ(w.ai->Relations().LaunchDominatorFleet(), 2);
  EXPECT_EQ(launched(), 4);
}

}  // namespace
