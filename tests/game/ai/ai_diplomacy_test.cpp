// The AI's diplomacy on the small hand-built map: the review's draw, the
// technology trades, the sharing treaties, tribute once a year, the
// declaration of scheduled wars, the speeches on a phrase fixture,
// surrender and its winner, the worker's payments against the player's
// purchases, two empires that meet and go to war and make peace, and the
// invariants of a seeded AI-only game in both worker modes.
#include <gtest/gtest.h>

#include <atomic>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/diplomacy_rules.h"
#include "core/game_state_lock.h"
#include "data/empire_records.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_race.h"
#include "empire/civilization_records.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/phrase_database.h"
#include "empire/treaty.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_wonders.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// Records what the diplomacy shows the player.
class DiplomacyUi : public qvtest::RecordingUiPort {
 public:
  void OpenDiplomacy(LONG slot, LONG mode) override { proposals.emplace_back(slot, mode); }
  void ShowDiplomaticMessage(const char*, const char* text, const char*, LONG, LONG, LONG) override {
    boxes.emplace_back(text != nullptr ? text : "<null>");
  }
  void ShowEventMessage(const char* text, const char*, const char*) override { events.emplace_back(text); }
  std::vector<std::pair<LONG, LONG>> proposals;
  std::vector<std::string> boxes;
  std::vector<std::string> events;
};

// AI empires on the 3 x 3 sector map in the year 2240, turn 100; nobody
// plays here unless a test says so.
struct DiplomacyWorld {
  explicit DiplomacyWorld(unsigned seed = 1) : ships(seed) {
    EXPECT_EQ(galaxy().Settings().SetGalaxySize(3, true), 0);
    galaxy().Settings().m_bRangeDisabled = true;
    galaxy().Calendar().m_lYear = 2240;
    galaxy().Calendar().SetTurnNumber(100);
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    Tech("Base", 3);  // technology 0, which every empire knows
  }
  // Technologies come before the empires, whose tables are sized to them.
  classTech* Tech(const char* id, LONG aiValue) {
    classTech* tech = galaxy().Techs().GetOrCreateTech(id);
    tech->m_Cost = 100;
    tech->m_AIValue = aiValue;
    tech->m_DisplayName = id;
    tech->m_Resolved = 1;
    galaxy().Techs().CacheSpecialTechIds();
    return tech;
  }
  template <typename T = classAICivilization_General>
  T* Civ(LONG slot, LONG rating = 70) {
    auto* civ = new T();
    civ->m_PlayerID = slot;
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Race().m_IntelligenceRating = rating;
    civ->Banner().m_DisplayName = "Empire" + std::to_string(slot);
    civ->Banner().m_RaceLeader = "Leader" + std::to_string(slot);
    galaxy().SetCivilization(static_cast<ULONG>(slot), civ);
    civ->Research().ResetResearchForGalaxy();
    return civ;
  }
  static void Relations(classCivilization* a, classCivilization* b, DWORD ab, DWORD ba) {
    a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), ab);
    b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), ba);
  }
  classGalaxy& galaxy() { return ships.Galaxy(); }
  ShipWorld ships;
  DiplomacyUi ui;
  qvtest::UiPortScope uiScope{&ui};
};

// Counts the reviews that got past the draw.
class ReviewProbe : public classAICivilization_General {
 public:
  void HelpAllies(classCivilization*) override { ++reviews; }
  int reviews = 0;
};

// The alliance rules' alignment classes: an empire counts itself good only
// above 65 and evil below 35, the other empire good above 60 and evil below
// 40.
TEST(AIDiplomacy, AlignmentClassesOfTheAllianceRules) {
  const struct {
    LONG alignment, own, other;
  } cases[] = {
      {34, 1, 1}, {35, 50, 1}, {39, 50, 1}, {40, 50, 50}, {60, 50, 50},
      {61, 50, 99}, {65, 50, 99}, {66, 99, 99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(aidiplo::OwnAlignmentClass(c.alignment), c.own) << c.alignment;
    EXPECT_EQ(aidiplo::OtherAlignmentClass(c.alignment), c.other) << c.alignment;
  }
}

TEST(AIDiplomacy, TheReviewSkipsAMetEmpireByTheRatingDrawAndNeverSeesAStranger) {
  const struct {
    LONG rating;
    double skipped;  // 21 of rating + 50 draws
  } rows[] = {{15, 21.0 / 65.0}, {100, 21.0 / 150.0}};
  for (const auto& row : rows) {
    DiplomacyWorld w;
    w.galaxy().Calendar().SetTurnNumber(5);  // no drift of the relation yet
    auto* probe = w.Civ<ReviewProbe>(0, row.rating);
    classCivilization* met = w.Civ(1);
    w.Civ(2);  // never met
    DiplomacyWorld::Relations(probe, met, 5, 5);
    const int runs = 6000;
    for (int i = 0; i < runs; ++i) probe->AI().EvaluateDiplomacy();
    EXPECT_NEAR(static_cast<double>(runs - probe->reviews) / runs, row.skipped, 0.02) << row.rating;
  }
}

TEST(AIDiplomacy, TechnologiesChangeHandsOnlyWithTradingOnAndBothCheapEnough) {
  const struct {
    bool disabled;
    LONG offered, wanted;  // AI values
    bool traded;
  } rows[] = {
      {false, 10, 10, true},  {true, 10, 10, false},   // the game option
      {false, 25, 20, true},  {false, 26, 20, false},  // the offer below 26
      {false, 10, 30, false},                          // the return below 30
      {false, 25, 12, false},                          // the return worth at least half
  };
  for (const auto& row : rows) {
    DiplomacyWorld w;
    classTech* offered = w.Tech("Offered", row.offered);
    classTech* wanted = w.Tech("Wanted", row.wanted);
    w.galaxy().Settings().SetGameOption(classGalaxy::OPTION_DISABLE_TECH_TRADING, row.disabled ? 1 : 0);
    classCivilization* a = w.Civ(0, 150);
    classCivilization* b = w.Civ(1, 150);
    DiplomacyWorld::Relations(a, b, 8, 8);
    a->Research().SetTechKnown(offered->m_Id);
    b->Research().SetTechKnown(wanted->m_Id);
    for (int i = 0; i < 300; ++i) a->AI().TradeTechs(b);
    const bool traded = b->Research().HasTech(offered->m_Id) || a->Research().HasTech(wanted->m_Id);
    EXPECT_EQ(traded, row.traded) << row.offered << " for " << row.wanted
                                  << (row.disabled ? " disabled" : "");
    if (traded) {
      EXPECT_TRUE(b->Research().HasTech(offered->m_Id) && a->Research().HasTech(wanted->m_Id))
          << "an exchange";
    }
  }
}

// A strong demander (slot 0) and a weak victim (slot 1) at relation 3.
struct TributeWorld : DiplomacyWorld {
  TributeWorld() {
    demander = Civ(0);
    victim = Civ(1);
    for (classCivilization* civ : {demander, victim}) civ->Ethics().m_Alignment = 0;  // the draws always pass
    demander->Statistics().m_MilitaryMight = 1000;
    demander->Treasury().m_EconomicOutput = 1000;
    victim->Statistics().m_MilitaryMight = 10;
    victim->Treasury().m_Treasury = 10000;
    Relations(demander, victim, 3, 3);
  }
  classCivilization* demander;
  classCivilization* victim;
};

// From turn 100 two AIs at level 5 or better give each other a 10 percent
// economy sharing when their colony incomes are alike (0.8 to 1.7 times),
// else a research sharing when their research is alike; one draw in 20.
TEST(AIDiplomacy, TwoAIsAlikeShareTheirEconomyOrElseTheirResearchBothWays) {
  const struct {
    const char* what;
    LONG turn;
    DWORD level;
    LONG income[2], research[2];
    bool towardPlayer;
    LONG kind;  // the sharing made, 0 none
  } rows[] = {
      {"like economies", 100, 5, {1000, 900}, {300, 30}, false, TREATY_SHARE_ECONOMY},
      {"unlike economies, like research", 150, 8, {1000, 100}, {300, 250}, false, TREATY_SHARE_RESEARCH},
      {"unlike both", 150, 5, {1000, 100}, {300, 30}, false, 0},
      {"before turn 100", 99, 5, {1000, 900}, {300, 250}, false, 0},
      {"at level 4", 150, 4, {1000, 900}, {300, 250}, false, 0},
      {"toward the player", 150, 5, {1000, 900}, {300, 250}, true, 0},
  };
  for (const auto& row : rows) {
    DiplomacyWorld w;
    w.galaxy().Calendar().SetTurnNumber(row.turn);
    classCivilization* civ[2] = {w.Civ(0), w.Civ(1)};
    DiplomacyWorld::Relations(civ[0], civ[1], row.level, row.level);
    for (LONG i = 0; i < 2; ++i) {
      civ[i]->Treasury().m_ColonyIncome = row.income[i];
      civ[i]->Treasury().m_ResearchExpenses = row.research[i];
    }
    if (row.towardPlayer) g_ulLocalPlayerID = 1;
    for (unsigned seed = 1; seed <= 200; ++seed) {
      crt_srand(seed);
      civ[0]->AI().ProposeShareTreaties(civ[1]);
    }
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    for (const LONG kind : {TREATY_SHARE_ECONOMY, TREATY_SHARE_RESEARCH}) {
      const LONG expected = kind == row.kind ? 1 : 0;
      EXPECT_EQ(civ[0]->Treaties().CountTreatiesAsFirstParty(kind, civ[1], true), expected)
          << row.what << ", kind " << kind;
      EXPECT_EQ(civ[1]->Treaties().CountTreatiesAsFirstParty(kind, civ[0], true), expected)
          << row.what << ", kind " << kind;
    }
  }
}

TEST(AITribute, ADemandIsMadeAtMostOncePerPairAndYear) {
  TributeWorld w;
  LONG payments = 0;
  for (int i = 0; i < 200; ++i) {
    const LONG before = w.victim->Treasury().m_Treasury;
    w.demander->AI().HandleTributeDemands(w.victim);
    if (w.victim->Treasury().m_Treasury != before) ++payments;
  }
  EXPECT_EQ(w.victim->AI().m_LastApproachYear[0], 2240);
  EXPECT_LE(payments, 1);
  // A stamp from a later year (an older save loaded) counts as none.
  w.victim->AI().m_LastApproachYear[0] = 2250;
  w.demander->AI().HandleTributeDemands(w.victim);
  EXPECT_EQ(w.victim->AI().m_LastApproachYear[0], 2240);
  w.galaxy().Calendar().m_lYear = 2241;
  w.demander->AI().HandleTributeDemands(w.victim);
  EXPECT_EQ(w.victim->AI().m_LastApproachYear[0], 2241);
}

TEST(AITribute, ADemandOnThePlayerAsksWithTheTranslatorElseLowersRelations) {
  for (bool translator : {false, true}) {
    TributeWorld w;
    classTech* talk = w.Tech("UniversalTranslator", 50);
    w.victim->Research().ResetResearchForGalaxy();
    if (translator) w.victim->Research().SetTechKnown(talk->m_Id);
    g_ulLocalPlayerID = 1;
    w.demander->AI().HandleTributeDemands(w.victim);
    using Proposals = std::vector<std::pair<LONG, LONG>>;
    const Proposals expected = translator ? Proposals{{0, 9}} : Proposals{};
    EXPECT_EQ(w.ui.proposals, expected);
    EXPECT_EQ(w.demander->Relations().GetRelation(1), translator ? 3u : 2u);
    EXPECT_EQ(w.victim->Relations().GetRelation(0), translator ? 3u : 2u);
    EXPECT_EQ(w.victim->Treasury().m_Treasury, 10000) << "the player is never simply charged";
  }
}

TEST(AISpeech, AScheduledWarOnThePlayerIsAnnouncedOnlyWithTheTranslator) {
  for (bool translator : {false, true}) {
    DiplomacyWorld w;
    classTech* talk = w.Tech("UniversalTranslator", 50);
    classCivilization* ai = w.Civ(0);
    classCivilization* player = w.Civ(1);
    if (translator) player->Research().SetTechKnown(talk->m_Id);
    g_ulLocalPlayerID = 1;
    DiplomacyWorld::Relations(ai, player, 5, 5);
    ai->Relations().m_PendingWar[1] = 1;
    ai->Relations().ExecuteScheduledWars();
    EXPECT_EQ(w.ui.boxes.size(), translator ? 1u : 0u);
    EXPECT_EQ(ai->Relations().m_PendingWar[1], 0u);
    EXPECT_EQ(ai->Relations().GetRelation(1), classCivilization::RELATION_WAR);
    EXPECT_EQ(player->Relations().GetRelation(0), classCivilization::RELATION_WAR);
  }
}

// One generic neutral phrase per topic, naming the tags it holds.
constexpr const char* kPhraseFixture = R"(<Topics>
  <Topic Name="DECLARE_WAR_ON_PLAYER"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>war [YourEmpireName] [SPEAKING_RACE_NAME] [LISTENING_RACE_LEADER] [YourLeaderName]</Text></Phrase></Topic>
  <Topic Name="DECLARE_WAR_ON_EVIL_PLAYER"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>evil [SPEAKING_RACE_NAME]</Text></Phrase></Topic>
  <Topic Name="DECLARE_WAR_TO_DEFEND_FRIEND"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>friend [SPEAKING_RACE_FRIEND] [LISTENING_RACE_LEADER]</Text></Phrase></Topic>
  <Topic Name="DECLARE_WAR_PAIDOFF"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>paid [FRIENDCIV] [SPEAKING_RACE_FRIEND] [LISTENING_RACE_LEADER]</Text></Phrase></Topic>
  <Topic Name="AI_GOINGTOWAR"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>going [AGGRESSORNAME] [DEFENDERSNAME] [YOURPLAYERNAME]</Text></Phrase></Topic>
  <Topic Name="AI_PAIDOFF"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>paidoff [AGGRESSORNAME] [DEFENDERSNAME]</Text></Phrase></Topic>
  <Topic Name="SURRENDER_TO_OTHERPLAYER_LONGWAR"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>longwar [SurrenderedTo] [YourEmpireName] [LISTENING_RACE_LEADER]</Text></Phrase></Topic>
  <Topic Name="SURRENDER_TO_PLAYER_TEAM"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>team [PlayerName] [SurrenderedTo]</Text></Phrase></Topic>
  <Topic Name="AI_COMPLAINS_MILITARYBASE"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>base [StarBaseName] [StarbaseName] [X],[Y] [EmpireName] [OTHER_RACE_LEADER]</Text></Phrase></Topic>
</Topics>)";

class PhraseFixture {
 public:
  PhraseFixture() {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(kPhraseFixture));
    LoadTopics(ScenarioTopics(), doc);
  }
  ~PhraseFixture() { ClearScenarioTopics(); }
  PhraseFixture(const PhraseFixture&) = delete;
  PhraseFixture& operator=(const PhraseFixture&) = delete;
};

TEST(AISpeech, EachKindSpeaksItsTopicWithItsOwnTags) {
  DiplomacyWorld w;
  PhraseFixture phrases;                  // after the galaxy, which may empty the scenario topics
  classCivilization* speaker = w.Civ(0);  // Empire0, Leader0
  classCivilization* player = w.Civ(1);   // Empire1, Leader1
  classCivilization* ally = w.Civ(2);
  classCivilization* target = w.Civ(3);
  classStarShip* base = w.ships.Starbase(STARBASE_TYPE_MILITARY, 20, 35, 1);
  const std::string baseAt = base->GetName() + " [StarbaseName] " + std::to_string(base->GetSectorX()) + "," +
                             std::to_string(base->GetSectorY());
  enum Setup { PLAIN, EVIL_PLAYER, FRIEND_AT_WAR, HELP_AT_WAR, NO_HELP, BASE };
  const struct {
    DWORD kind;
    Setup setup;
    std::string text;
  } rows[] = {
      {1, PLAIN, "war Empire1 Empire1 Leader0 Leader1"},
      {2, EVIL_PLAYER, "evil Empire1"},
      {6, PLAIN, "war [YourEmpireName] Empire1 Leader0 [YourLeaderName]"},  // kinds 2, 6 and the rest
      {3, FRIEND_AT_WAR, "friend Empire2 Leader0"},
      {3, PLAIN, "paid [FRIENDCIV]  Leader0"},  // no friend: the empty text
      {5, HELP_AT_WAR, "paid Empire2 [SPEAKING_RACE_FRIEND] Leader0"},
      {74, HELP_AT_WAR, "going Empire3 Empire2 Leader1"},
      {74, PLAIN, "paidoff Empire3 Empire2"},
      {74, NO_HELP, "paidoff  "},  // nobody helped: empty names
      {12, PLAIN, "longwar Empire3 Empire1 Leader0"},
      {16, PLAIN, "team Leader1 Empire3"},
      {72, BASE, "base " + baseAt + " Empire0 Leader1"},
      {73, PLAIN, ""},  // no such topic: an empty text, still shown
  };
  g_ulLocalPlayerID = 1;
  for (const auto& row : rows) {
    player->Ethics().m_Alignment = row.setup == EVIL_PLAYER ? 10 : 50;
    speaker->AI().m_HelpTarget = row.setup == NO_HELP ? nullptr : target;
    speaker->AI().m_HelpedAlly = row.setup == NO_HELP ? nullptr : ally;
    speaker->Identity().m_SurrenderedTo = target;
    speaker->AI().m_NearMilitaryBase = row.setup == BASE ? base->GetIndex() : -1;
    DiplomacyWorld::Relations(speaker, ally, 6, 6);
    DiplomacyWorld::Relations(player, ally, row.setup == FRIEND_AT_WAR ? 1 : 5, 5);
    DiplomacyWorld::Relations(ally, target, row.setup == HELP_AT_WAR ? 1 : 5, 5);
    w.ui.boxes.clear();
    speaker->AI().SpeakToPlayer(row.kind);
    EXPECT_EQ(w.ui.boxes, std::vector<std::string>{row.text}) << "kind " << row.kind;
  }
  // The warnings also leave news for the player; nobody here hears nothing.
  EXPECT_EQ(player->Messages().GetQueuedMessageCount(), 1u);
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  w.ui.boxes.clear();
  speaker->AI().SpeakToPlayer(1);
  EXPECT_TRUE(w.ui.boxes.empty());
}

// An AI empire (slot 0) beaten by its enemy in slot 1 on turn 250: its
// people are a thousandth of the enemy's and it has no forces. Slot 2 is
// at peace with it.
struct SurrenderWorld : DiplomacyWorld {
  SurrenderWorld() {
    galaxy().Calendar().SetTurnNumber(250);
    galaxy().Settings().SetGameOption(classGalaxy::OPTION_ALLOW_SURRENDERS, 1);
    loser = Civ(0);
    enemy = Civ(1);
    Civ(2);
    Relations(loser, enemy, 1, 1);
    enemy->Statistics().m_MilitaryMight = 100;
    loser->Statistics().GetHistory(2)[249] = 1;
    enemy->Statistics().GetHistory(2)[249] = 1000;
  }
  // The Hall of Empathy on a planet of slot 2, with or without a spy on it.
  void BuildHall(bool spied) {
    db = qvtest::LoadDatabase(
        "<PlanetImprovements><Improvement><S_InternalName>HallOfEmpathy</S_InternalName><S_Type>G</S_Type>"
        "</Improvement></PlanetImprovements>");
    surface = new HallSurface();
    surface->AddRef();
    auto* planet = new HallPlanet();
    planet->surface = surface;
    surface->planet = planet;
    planet->SetIndex(0);
    planet->QVObject::SetOwner(2);
    galaxy().Objects().SetPlanet(0, planet);
    galaxy().Objects().SetObjectCounts(0, 1, 0, 0, 0, 0);
    IPlanetImprovement* hall = nullptr;
    EXPECT_TRUE(db->FindRecord("HallOfEmpathy")->CreateImprovement(&hall));
    surface->Place(hall, PlanetTile{2, 3}, true);
    hall->Release();
    galaxy().Wonders().RegisterWonder(hall);
    surface->SetAgent(PlanetTile{2, 3}, spied);
  }
  ~SurrenderWorld() {
    if (surface == nullptr) return;
    // The planet outlives this fixture in the galaxy: it lets the surface go
    // first.
    static_cast<HallPlanet*>(galaxy().Objects().GetPlanet(0))->surface = nullptr;
    surface->Release();
  }
  class HallSurface : public qvtest::TestSurface {
   public:
    classPlanet* GetPlanet() override { return planet; }
    classPlanet* planet = nullptr;
  };
  class HallPlanet : public classPlanet {
   public:
    IPlanetSurface* GetSurface() override { return surface; }
    IPlanetSurface* surface = nullptr;
  };
  classCivilization* loser;
  classCivilization* enemy;
  qvtest::DatabaseRef db;
  HallSurface* surface = nullptr;
};

// The winner's draw as ConsiderSurrender makes it from the seed: -1 when
// the seed does not let the empire surrender.
LONG WinnerDraw(unsigned seed) {
  crt_srand(seed);
  if (crt_rand() % 5 != 1) return -1;
  return crt_rand() % 13;
}

TEST(AISurrender, TheWinnerIsDrawnAndAnUnspiedHallOfEmpathySwaysAnEmptyDraw) {
  enum Hall { NONE, STANDING, SPIED };
  int checked = 0;
  for (unsigned seed = 1; checked < 8 && seed < 400; ++seed) {
    const LONG w = WinnerDraw(seed);
    if (w < 0) continue;
    ++checked;
    for (Hall hall : {NONE, STANDING, SPIED}) {
      SurrenderWorld world;
      if (hall != NONE) world.BuildHall(hall == SPIED);
      // Slots 1 and 2 hold empires; an empty slot or the loser's own goes
      // to the hall's owner, else to the strongest enemy.
      const LONG expected = w == 1 || w == 2 ? w : hall == STANDING ? 2 : 1;
      crt_srand(seed);
      world.loser->AI().ConsiderSurrender();
      ASSERT_NE(world.loser->Identity().m_SurrenderedTo, nullptr) << seed;
      EXPECT_EQ(world.loser->Identity().m_SurrenderedTo->m_PlayerID, expected)
          << "draw " << w << " hall " << hall;
      EXPECT_EQ(world.loser->Banner().m_Eliminated, 1);
    }
  }
  EXPECT_EQ(checked, 8);
}

TEST(AISurrender, AtWarWithTheWinnerItSurrendersToItsLastAllyInstead) {
  unsigned seed = 1;
  while (WinnerDraw(seed) < 0 || WinnerDraw(seed) == 2 || WinnerDraw(seed) == 3 || WinnerDraw(seed) == 4)
    ++seed;
  SurrenderWorld world;
  classCivilization* ally = world.Civ(3);
  classCivilization* teamMate = world.Civ(4);
  DiplomacyWorld::Relations(world.loser, ally, 9, 9);
  DiplomacyWorld::Relations(world.loser, teamMate, 10, 10);
  crt_srand(seed);
  world.loser->AI().ConsiderSurrender();
  EXPECT_EQ(world.loser->Identity().m_SurrenderedTo, teamMate);
}

TEST(AISurrender, NothingBeforeTurn200OrWithSurrendersOff) {
  const struct {
    LONG turn;
    LONG option;
    bool surrenders;
  } rows[] = {{199, 1, false}, {250, 0, false}, {200, 1, true}};
  for (const auto& row : rows) {
    SurrenderWorld world;
    world.galaxy().Calendar().SetTurnNumber(row.turn);
    world.galaxy().Settings().SetGameOption(classGalaxy::OPTION_ALLOW_SURRENDERS, row.option);
    world.loser->Statistics().GetHistory(2)[row.turn - 1] = 1;
    world.enemy->Statistics().GetHistory(2)[row.turn - 1] = 1000;
    for (unsigned seed = 1; seed < 60 && world.loser->Banner().m_Eliminated == 0; ++seed) {
      crt_srand(seed);
      world.loser->AI().ConsiderSurrender();
    }
    EXPECT_EQ(world.loser->Banner().m_Eliminated != 0, row.surrenders)
        << row.turn << " option " << row.option;
  }
}

// An AI (slot 0) helps the player (slot 1) against an aggressor (slot 2)
// that has destroyed two empires, hiring the strong rival in slot 3: the
// joint war charges the player's treasury from the worker.
TEST(AIHelp, TheWorkersChargesOnThePlayerNeverInterleaveWithThePlayersPurchases) {
  DiplomacyWorld w;
  classCivilization* helper = w.Civ(0, 70);
  classCivilization* player = w.Civ(1);
  classCivilization* aggressor = w.Civ(2);
  classCivilization* rival = w.Civ(3);
  g_ulLocalPlayerID = 1;
  helper->Statistics().m_MilitaryMight = 400;
  player->Statistics().m_MilitaryMight = 100;
  aggressor->Statistics().m_MilitaryMight = 300;
  rival->Statistics().m_MilitaryMight = 2000;
  aggressor->Statistics().m_CivsDestroyed = 2;
  helper->Treasury().m_Treasury = 1000000;
  player->Treasury().m_Treasury = 1000000;
  DiplomacyWorld::Relations(helper, player, 6, 6);
  DiplomacyWorld::Relations(player, aggressor, 1, 1);
  DiplomacyWorld::Relations(helper, aggressor, 4, 4);
  DiplomacyWorld::Relations(rival, aggressor, 4, 4);
  aggressor->Relations().m_WarDeclaredTurn[1] = 90;

  std::atomic<bool> stop{false};
  std::atomic<LONG> charged{0};
  std::thread worker([&] {
    crt_srand(3);
    while (!stop.load()) {
      GameStateGuard guard;  // as the AI round holds it while it plans the helper
      const LONG before = player->Treasury().m_Treasury;
      helper->AI().HelpAllies(player);
      charged += before - player->Treasury().m_Treasury;
      for (DWORD& kind : helper->Relations().m_PendingWar) kind = 0;
      for (DWORD& kind : rival->Relations().m_PendingWar) kind = 0;
    }
  });
  LONG spent = 0;
  for (int i = 0; i < 3000 || charged.load() < 5000; ++i) {
    auto* lease = new classLease();
    lease->m_Price = 7;
    spent += player->Leases().RegisterLease(lease);
  }
  stop = true;
  worker.join();
  EXPECT_EQ(player->Treasury().m_Treasury, 1000000 - spent - charged.load());
  EXPECT_GT(charged.load(), 0);
}

// An AI-only game on the small map: nobody plays at this machine and the
// AI test mode is on while it lives (what was set before comes back); the
// galaxy starts at the year and turn, drawn from the seed.
class AIOnlyGame {
 public:
  AIOnlyGame(unsigned seed, LONG year, LONG turn) : m_world(seed) {
    EXPECT_EQ(Galaxy().Settings().SetGalaxySize(3, true), 0);
    Galaxy().Calendar().m_lYear = year;
    Galaxy().Calendar().SetTurnNumber(turn);
    Galaxy().Settings().m_lGameSeed = static_cast<LONG>(seed);
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    g_bAITestMode = true;
  }
  ~AIOnlyGame() {
    Galaxy().Clearing().KillGalaxyObjects();
    g_ulLocalPlayerID = m_localBefore;
    g_bAITestMode = m_testModeBefore;
  }
  AIOnlyGame(const AIOnlyGame&) = delete;
  AIOnlyGame& operator=(const AIOnlyGame&) = delete;

  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  // A general AI empire in the slot with its home world beside a star at
  // (col, row) and armed guards two rows below, spread over that many
  // columns from col + 2.
  classCivilization* Empire(LONG slot, LONG rating, LONG alignment, LONG col, LONG row, LONG guards,
                            LONG spread) {
    auto* civ = new classAICivilization_General();
    civ->m_PlayerID = slot;
    civ->m_CivType = CIV_TYPE_MAJOR;
    civ->m_IntelligenceRating = rating;
    civ->m_Alignment = alignment;
    civ->m_Treasury = 3000;
    civ->SetRaceAbility(ABILITY_LOGISTICS, 100);
    civ->RecalcAllAbilities();
    Galaxy().SetCivilization(static_cast<ULONG>(slot), civ);
    m_world.World().AddStar(col, row);
    m_world.World().AddPlanet(col + 1, row, slot);
    for (LONG i = 0; i < guards; ++i) {
      classStarShip* ship = m_world.Ship(m_world.warship, col + 2 + i % spread, row + 2, slot);
      ship->m_lAiRole = 4;
      ship->m_lYearBuilt = Galaxy().Calendar().m_lYear;
    }
    return civ;
  }

 private:
  ULONG m_localBefore = g_ulLocalPlayerID;
  bool m_testModeBefore = g_bAITestMode;
  ShipWorld m_world;
};

// Four AI empires on the small map from turn 150 (year 2235), surrenders
// allowed: after each turn every war is a war on both sides, every sharing
// treaty is held by both parties, and an eliminated empire changes no more.
std::vector<unsigned long long> DiplomacyGameHashes(AIWorkerMode mode, LONG turns) {
  std::vector<unsigned long long> out;
  AIOnlyGame game(11, 2235, 150);
  classGalaxy& g = game.Galaxy();
  g.Settings().SetGameOption(classGalaxy::OPTION_ALLOW_SURRENDERS, 1);
  const LONG homes[4][2] = {{5, 5}, {38, 6}, {6, 38}, {38, 38}};
  for (LONG slot = 0; slot < 4; ++slot)
    game.Empire(slot, 40 + 20 * slot, 20 + 20 * slot, homes[slot][0], homes[slot][1], 3 + slot, 1);
  for (LONG a = 0; a < 4; ++a)
    for (LONG b = 0; b < 4; ++b)
      if (a != b) g.GetCivilization(static_cast<ULONG>(a))->Relations().SetRelation(static_cast<ULONG>(b), 5);
  g.Turn().SeedTurnRandom();
  CAIGameRunner runner(g, mode);
  std::vector<std::vector<LONG>> frozen(4);  // an eliminated empire's record
  for (LONG t = 0; t < turns; ++t) {
    EXPECT_TRUE(runner.RunTurns(1, 100));
    GameStateGuard guard;  // the worker may be planning the next round
    for (LONG a = 0; a < 4; ++a) {
      classCivilization* civ = g.GetCivilization(static_cast<ULONG>(a));
      for (LONG b = 0; b < 4; ++b) {
        if (civ->Relations().GetRelation(static_cast<ULONG>(b)) != classCivilization::RELATION_WAR) continue;
        EXPECT_EQ(g.GetCivilization(static_cast<ULONG>(b))->Relations().GetRelation(static_cast<ULONG>(a)),
                  classCivilization::RELATION_WAR)
            << a << " at war with " << b << " on turn " << g.Calendar().GetTurnNumber();
      }
      std::vector<CCoreRef<ITreaty>> treaties;
      civ->Treaties().GetTreaties(treaties);
      for (const CCoreRef<ITreaty>& treaty : treaties) {
        if (!treaty->IsActive()) continue;
        for (classCivilization* party : {treaty->GetFirstParty(), treaty->GetSecondParty()}) {
          if (party == nullptr) {
            ADD_FAILURE() << "an active treaty of " << a << " without a party";
            continue;
          }
          std::vector<CCoreRef<ITreaty>> held;
          party->Treaties().GetTreaties(held);
          bool found = false;
          for (const CCoreRef<ITreaty>& h : held) found = found || h.Get() == treaty.Get();
          EXPECT_TRUE(found) << "a treaty of " << a << " missing from " << party->m_PlayerID;
        }
      }
      if (civ->Banner().m_Eliminated == 0) continue;
      std::vector<LONG> record = {civ->Treasury().m_Treasury};
      for (LONG b = 0; b < NUM_CIV_SLOTS; ++b) {
        record.push_back(static_cast<LONG>(civ->Relations().GetRelation(static_cast<ULONG>(b))));
        record.push_back(static_cast<LONG>(civ->Relations().m_PendingWar[b]));
      }
      if (frozen[a].empty()) frozen[a] = record;
      EXPECT_EQ(record, frozen[a]) << a << " acted after its elimination";
    }
  }
  for (const AiTurnRecord& r : runner.Records()) out.push_back(r.stateHash);
  return out;
}

// Two AI empires on the small map from the first turn of a game nobody
// plays, unmet: the weak one's home world sees the strong one's guards.
// Slot 0 is strong, evil and aggressive, slot 1 weak and neutral. They
// meet at the first turn's contact check, and the diplomacy round alone
// takes them to war (0's relation falls to 2 and it declares) and back to
// peace (1 asks for it once the war has lasted long enough).
TEST(AIDiplomacyGame, TwoEmpiresInSensorRangeMeetGoToWarAndMakePeace) {
  AIOnlyGame game(3, 2226, 1);
  classCivilization* strong = game.Empire(0, 70, 10, 8, 8, 8, 3);
  classCivilization* weak = game.Empire(1, 50, 50, 13, 8, 2, 3);
  strong->Race().m_Aggression = 90;
  strong->AI().m_AITraits[1] = 5;
  ASSERT_EQ(strong->Relations().GetRelation(1), classCivilization::RELATION_NONE);
  game.Galaxy().Turn().SeedTurnRandom();
  CAIGameRunner runner(game.Galaxy(), AIWorkerMode::Synchronous);
  LONG met = 0, war = 0, peace = 0;
  for (LONG t = 0; t < 250 && peace == 0; ++t) {
    ASSERT_TRUE(runner.RunTurns(1, 100));
    const LONG turn = game.Galaxy().Calendar().GetTurnNumber();
    if (met == 0 && strong->Relations().m_CivMet[1] != 0 && weak->Relations().m_CivMet[0] != 0) met = turn;
    if (war == 0 && strong->Relations().IsAtWarWith(1)) {
      war = turn;
      EXPECT_TRUE(weak->Relations().IsAtWarWith(0));
      EXPECT_GT(strong->Relations().m_WarDeclaredTurn[1], 0) << "the strong empire declared";
    }
    if (war != 0 && !strong->Relations().IsAtWarWith(1) && !weak->Relations().IsAtWarWith(0)) peace = turn;
  }
  EXPECT_GE(met, 1);
  EXPECT_LE(met, 2) << "met at the first turn's contact check";
  EXPECT_GT(war, met);
  EXPECT_GT(peace, war);
}

#if defined(__SANITIZE_THREAD__)
constexpr LONG kGameTurns = 40;
#else
constexpr LONG kGameTurns = 150;
#endif

TEST(AIDiplomacyGame, FourEmpiresKeepTheInvariantsAndPlayAlikeInBothWorkerModes) {
  const auto sync = DiplomacyGameHashes(AIWorkerMode::Synchronous, kGameTurns);
  ASSERT_EQ(sync.size(), static_cast<size_t>(kGameTurns));
  EXPECT_EQ(DiplomacyGameHashes(AIWorkerMode::Threaded, kGameTurns), sync);
}

}  // namespace
