// Ground invasions: the exchanges of fire, the research ratio, tactics and
// their bonus, invasions between computer empires through the headless
// battle port end to end, hostile race and tactic data.
#include "objects/invasion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "data/empire_records.h"
#include "data/high_score.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

constexpr LONG kMax = std::numeric_limits<LONG>::max();

TEST(InvasionExchange, Table) {
  struct Case {
    const char* what;
    LONG troops, defenders, attack, defence;
    LONG troopsLeft, defendersLeft, result;
  };
  const Case cases[] = {
      // One exchange leaves 50 troops and -50 defenders: the difference.
      {"taken", 100, 50, 10, 5, 100, 0, INVASION_PLANET_TAKEN},
      {"equal remainders", 100, 100, 5, 5, 0, 0, INVASION_STALEMATE},
      // -70 troops and 90 defenders after one exchange.
      {"held", 30, 100, 1, 10, 0, 160, INVASION_DEFENCE_HELD},
      {"the first exchange always happens", 0, 10, 1, 1, 0, 10, INVASION_DEFENCE_HELD},
      // Neither side can hurt the other: the exchanges would never end.
      {"no strength on either side", 10, 10, 0, 0, 0, 0, INVASION_STALEMATE},
      {"a negative attack is no attack", 10, 10, -3, 0, 0, 0, INVASION_STALEMATE},
      {"a negative attack against a defence", 10, 10, -3, 1, 0, 10, INVASION_DEFENCE_HELD},
      // 200 million exchanges, counted at once.
      {"huge armies", 2000000000, 2000000000, 1, 1, 0, 0, INVASION_STALEMATE},
      {"a value beyond any army", 100, 100, kMax, 1, kMax, 0, INVASION_PLANET_TAKEN},
  };
  for (const Case& c : cases) {
    const InvasionExchange out = InvasionResolver::Exchange(c.troops, c.defenders, c.attack, c.defence);
    EXPECT_EQ(out.troopsLeft, c.troopsLeft) << c.what;
    EXPECT_EQ(out.defendersLeft, c.defendersLeft) << c.what;
    EXPECT_EQ(out.result, c.result) << c.what;
  }
}

TEST(InvasionResearchRatio, Table) {
  struct Case {
    long long own, other;
    float ratio;
  };
  const Case cases[] = {{10, 5, 2.0f}, {5, 10, 1.0f}, {7, 7, 1.0f},    {0, 5, 1.0f},
                        {5, 0, 1.0f},  {0, 0, 1.0f},  {-5, -10, 1.0f}, {10, -5, 1.0f}};
  for (const Case& c : cases) {
    const float ratio = InvasionResolver::ResearchRatio(c.own, c.other);
    EXPECT_FLOAT_EQ(ratio, c.ratio) << c.own << " " << c.other;
    EXPECT_TRUE(std::isfinite(std::pow(ratio, 0.2f)));
  }
}

// Two computer empires (slots 1 and 2, the local player is slot 0), a
// planet of slot 2 and a transport of slot 1 beside it.
struct InvasionWorld {
  explicit InvasionWorld(unsigned seed = 1) : w(seed) {
    attacker = w.ai;
    defender = w.World().AddEmpire(2);
    colony = w.AddColony(6, 5, 2, 50);
    planet = colony->GetPlanet();
    planet->SetNames("Tessa");
    colony->m_lMorale = 50;
    troops = w.Ship(w.transport, 5, 5, 1, "Lander");
    troops->m_lCargoCount = 100;
  }
  static void SetSoldiering(classCivilization* civ, LONG value) {
    civ->Abilities().SetRaceAbility(ABILITY_SOLDIERING, value);
    civ->Abilities().RecalcAbility(ABILITY_SOLDIERING);
  }
  // Whatever decides the outcome, for comparing two runs.
  std::string Outcome() const {
    std::string out = std::to_string(planet->GetOwner()) + " " + std::to_string(planet->GetPopulation()) +
                      " " + std::to_string(attacker->Statistics().m_SoldiersKilled) + " " +
                      std::to_string(defender->Statistics().m_SoldiersKilled);
    for (const classCivilization* civ : {attacker, defender})
      for (DWORD i = 0; const ONNMessage* news = civ->Messages().GetQueuedMessage(i); ++i)
        out += std::string(" ") + news->m_Headline;
    return out;
  }

  ColonyWorld w;
  classCivilization* attacker = nullptr;
  classCivilization* defender = nullptr;
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
  classStarShip* troops = nullptr;
};

// The first news of the kind the empire has queued.
const ONNMessage* FindNews(const classCivilization* civ, LONG kind) {
  for (DWORD i = 0; const ONNMessage* news = civ->Messages().GetQueuedMessage(i); ++i)
    if (news->m_Kind == kind) return news;
  return nullptr;
}

TEST(Invasions, BetweenComputerEmpiresTheHeadlessPortTakesThePlanet) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    InvasionWorld iw(7);
    InvasionWorld::SetSoldiering(iw.attacker, 200);
    InvasionWorld::SetSoldiering(iw.defender, 0);
    iw.troops->InvadePlanet(iw.planet);  // the headless battle port resolves it

    EXPECT_EQ(iw.planet->GetOwner(), 1);
    // Every troop came through: the planet holds what landed, and the
    // colony remembers no repelled invasion.
    EXPECT_EQ(iw.planet->GetPopulation(), 100);
    EXPECT_EQ(iw.colony->m_lInvasionTurn, -1);
    EXPECT_TRUE(iw.troops->IsRemoved());
    EXPECT_EQ(iw.attacker->Statistics().m_SoldiersKilled, 0);
    EXPECT_EQ(iw.defender->Statistics().m_SoldiersKilled, 50);
    EXPECT_EQ(iw.attacker->Statistics().m_OwnShipsLost, 0);  // a used-up transport is no ship lost in battle
    for (const classCivilization* civ : {iw.attacker, iw.defender}) {
      const ONNMessage* news = FindNews(civ, 8);
      ASSERT_NE(news, nullptr);
      EXPECT_STREQ(news->m_Headline, "InvasionWin");  // the entry's key: no string table here
      EXPECT_EQ(news->m_Planet, iw.planet->GetIndex());
    }
    DWORD total = 0;
    const std::vector<BattleRequestRecord> handed = GetHeadlessBattleRequests(&total);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back().result, INVASION_PLANET_TAKEN);
    if (run == 0)
      first = iw.Outcome();
    else
      EXPECT_EQ(iw.Outcome(), first);  // one seed, one outcome
  }
}

TEST(Invasions, AHeldPlanetRemembersItsInvader) {
  InvasionWorld iw(3);
  InvasionWorld::SetSoldiering(iw.attacker, 0);
  InvasionWorld::SetSoldiering(iw.defender, 60);  // defence 8..10 against attack 5..20
  iw.colony->m_lPopulation = 500;
  iw.w.Galaxy().Calendar().SetTurnNumber(12);
  iw.w.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  InvasionResolver resolver(iw.planet, iw.troops, nullptr);
  ASSERT_TRUE(resolver.IsResolveAtOnce());
  EXPECT_EQ(resolver.ResolveAtOnce(), INVASION_DEFENCE_HELD);

  EXPECT_EQ(iw.planet->GetOwner(), 2);
  EXPECT_EQ(resolver.Attacker().troopsLeft, 0);
  const LONG lost = 500 - resolver.Defender().troopsLeft;
  EXPECT_GT(lost, 0);
  EXPECT_EQ(iw.planet->GetPopulation(), 500 - lost);
  EXPECT_EQ(iw.defender->Statistics().m_SoldiersKilled, lost);
  EXPECT_EQ(iw.attacker->Statistics().m_SoldiersKilled, 100);
  EXPECT_EQ(iw.colony->m_lInvasionTurn, 12);
  EXPECT_EQ(iw.colony->m_lInvader, 1);
  EXPECT_TRUE(iw.troops->IsRemoved());
  for (const classCivilization* civ : {iw.attacker, iw.defender}) {
    const ONNMessage* news = FindNews(civ, 36);
    ASSERT_NE(news, nullptr);
    EXPECT_STREQ(news->m_Headline, "InvasionLose");
  }
  // The story log hears of it once, under the result.
  const auto& events = iw.w.Galaxy().DataLoad().GetStoryGenerator()->Events();
  ASSERT_EQ(events.size(), 1u);
  const CStoryEvent& story = *events[0];
  EXPECT_EQ(story.m_StoryId, INVASION_DEFENCE_HELD);
  EXPECT_EQ(story.m_Turn, 12);
  EXPECT_EQ(story.m_X, iw.planet->GetTileX());
  EXPECT_EQ(story.m_Players, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(story.m_Longs, (std::vector<LONG>{100, 0, 500, 500 - lost, iw.planet->GetMorale()}));
  EXPECT_EQ(story.m_Strings, (std::vector<std::string>{"Tessa", "", "", ""}));

  EXPECT_EQ(resolver.Resolve(), INVASION_DEFENCE_HELD);  // once only
  EXPECT_EQ(iw.planet->GetPopulation(), 500 - lost);
  EXPECT_EQ(events.size(), 1u);
}

TEST(Invasions, AFleetUsesUpTheTransportsItsFallenTroopsFilled) {
  InvasionWorld iw(5);
  // Attack 27..42 against defence 22..24: the defenders fall in two or three
  // exchanges, which cost the invaders more than the overkill gives back.
  InvasionWorld::SetSoldiering(iw.attacker, 200);
  InvasionWorld::SetSoldiering(iw.defender, 200);
  std::vector<classStarShip*> carriers;
  for (int i = 0; i < 3; ++i) {
    carriers.push_back(iw.w.Ship(iw.w.transport, 5, 5, 1, "Carrier"));
    carriers.back()->m_lCargoCount = 500;
  }
  CFleet* fleet = iw.w.Fleet(5, 5, 1, 7, {carriers[0], carriers[1], carriers[2]});
  iw.colony->m_lPopulation = 600;
  InvasionResolver resolver(iw.planet, fleet, nullptr);
  ASSERT_EQ(resolver.ResolveAtOnce(), INVASION_PLANET_TAKEN);
  const LONG spent = 1500 - resolver.Attacker().troopsLeft;
  ASSERT_GT(spent, 0);
  EXPECT_EQ(iw.attacker->Statistics().m_SoldiersKilled, spent);
  // The people on the planet and those still aboard are the survivors.
  LONG aboard = 0;
  for (classStarShip* carrier : carriers)
    if (!carrier->IsRemoved()) aboard += carrier->m_lCargoCount;
  EXPECT_EQ(iw.planet->GetPopulation() + aboard, resolver.Attacker().troopsLeft);
  EXPECT_EQ(iw.planet->GetOwner(), 1);
}

// A tactic made as the data files give one (and held to its ranges).
classInvasionTacticType Tactic(std::initializer_list<std::pair<const char*, LONG>> values) {
  CPropertyBucket bucket;
  for (const auto& [name, value] : values) bucket.AddInt(name, value);
  classInvasionTacticType tactic;
  tactic.m_InternalName = "Test";
  tactic.FromBucket(bucket);
  return tactic;
}

TEST(InvasionTactics, TheBonusAndItsTypes) {
  {  // Equal minimum and maximum: no bonus is rolled.
    InvasionWorld iw;
    const classInvasionTacticType tactic =
        Tactic({{"BonusType", INVASION_BONUS_ATTACK}, {"BonusValueMin", 30}, {"BonusValueMax", 30}});
    InvasionResolver resolver(iw.planet, iw.troops, &tactic);
    ASSERT_TRUE(resolver.Initialize());
    EXPECT_EQ(resolver.GetRolledBonus(), 0u);
  }
  {  // Type 5: the disloyal share of the bonus joins the invaders.
    InvasionWorld iw;
    iw.colony->m_lPopulation = 200;
    iw.colony->m_lMorale = 40;  // 120 disloyal, 40 % of them won over
    const classInvasionTacticType tactic =
        Tactic({{"BonusType", INVASION_BONUS_CONVERT}, {"BonusValueMin", 40}, {"BonusValueMax", 41}});
    InvasionResolver resolver(iw.planet, iw.troops, &tactic);
    ASSERT_TRUE(resolver.Initialize());
    EXPECT_EQ(resolver.GetRolledBonus(), 40u);
    EXPECT_EQ(resolver.Attacker().troopsConverted, 48);
    EXPECT_EQ(resolver.Attacker().troopsAtStart, 148);
    EXPECT_EQ(resolver.Attacker().troopsLeft, 148);
    EXPECT_EQ(resolver.Defender().troopsAtStart, 152);
    EXPECT_EQ(resolver.Defender().troopsLeft, 152);
  }
  {  // Type 1, rolled after the values were drawn: the values stand as
     // drawn, without the bonus (an invasion resolved at once never feels
     // it); a window that draws them again while it plays applies it.
    InvasionWorld iw;
    InvasionWorld::SetSoldiering(iw.attacker, 30);
    const classInvasionTacticType tactic =
        Tactic({{"BonusType", INVASION_BONUS_ATTACK}, {"BonusValueMin", 50}, {"BonusValueMax", 51}});
    crt_srand(11);
    InvasionResolver resolver(iw.planet, iw.troops, &tactic);
    ASSERT_TRUE(resolver.Initialize());
    const LONG drawn = resolver.Attacker().value;
    resolver.RecomputeValues();
    crt_srand(11);
    const LONG first = crt_rand() % 15 + 5;
    crt_rand();  // the defence value
    EXPECT_EQ(50 + crt_rand() % 1, 50);
    const LONG again = crt_rand() % 15 + 5;
    EXPECT_EQ(resolver.GetRolledBonus(), 50u);
    EXPECT_EQ(drawn, static_cast<LONG>((30 / 10 + first) * 1.1));
    EXPECT_EQ(resolver.Attacker().value, static_cast<LONG>((30 / 10 + again) * 1.1 * 1.5));
  }
}

TEST(InvasionTactics, TheAttackerPaysAndATakenPlanetSuffersThePenalties) {
  InvasionWorld iw;
  InvasionWorld::SetSoldiering(iw.attacker, 200);
  iw.attacker->Treasury().AddTreasury(1000);
  iw.planet->m_lPlanetClass = 10;
  iw.planet->SetBaseInfluence(200);
  const classInvasionTacticType tactic = Tactic({{"Cost", 150},
                                                 {"PlanetQualityPenaltyMax", 100},
                                                 {"InfluencePenaltyMax", 100},
                                                 {"ImprovementPenaltyMax", 0}});
  InvasionResolver resolver(iw.planet, iw.troops, &tactic);
  ASSERT_EQ(resolver.ResolveAtOnce(), INVASION_PLANET_TAKEN);
  EXPECT_EQ(iw.attacker->Treasury().GetTreasury(), 850);
  EXPECT_EQ(iw.planet->GetPlanetClass(), std::max<LONG>(10 - 10 * resolver.GetQualityLost() / 100, 1));
  EXPECT_EQ(iw.planet->m_lBaseInfluence, 200 - resolver.GetInfluenceLost());
  EXPECT_LE(resolver.GetInfluenceLost(), 198);
  EXPECT_EQ(resolver.GetImprovementsDestroyed(), 0);
}

TEST(InvasionTactics, WithoutATacticTheAttackersEmpireChoosesOne) {
  InvasionWorld iw;
  InvasionWorld::SetSoldiering(iw.attacker, 200);
  classInvasionTacticType* fallback = iw.w.Galaxy().Registries().GetOrCreateInvasionTactic("Default");
  fallback->m_Cost = 40;
  iw.attacker->Treasury().m_Treasury = 500;  // too poor for anything but the default
  iw.troops->InvadePlanet(iw.planet);
  EXPECT_EQ(iw.planet->GetOwner(), 1);
  EXPECT_EQ(iw.attacker->Treasury().GetTreasury(), 460);
}

// Race data and tactics are outside input: hostile values end the fight
// with the mended results (and run clean under the sanitizers).
TEST(InvasionTactics, HostileDataEndsTheFight) {
  auto hostile = [] {
    return Tactic({{"BonusType", INVASION_BONUS_DEFENCE},
                   {"BonusValueMin", -10},
                   {"BonusValueMax", -5},
                   {"PlanetQualityPenaltyMax", -1},
                   {"InfluencePenaltyMax", -3},
                   {"ImprovementPenaltyMax", 250}});
  };
  {
    InvasionWorld iw;
    const classInvasionTacticType tactic = hostile();
    EXPECT_EQ(tactic.m_BonusValueMin, 0);
    EXPECT_EQ(tactic.m_BonusValueMax, 0);
    EXPECT_EQ(tactic.m_PlanetQualityPenaltyMax, 0);
    EXPECT_EQ(tactic.m_InfluencePenaltyMax, 0);
    EXPECT_EQ(tactic.m_ImprovementPenaltyMax, 100);
    EXPECT_NE(iw.w.World().Log().find(
                  "Invasion tactic Test: PlanetQualityPenaltyMax -1 is outside 0..100; 0 is used"),
              std::string::npos);

    // Soldiers so poor that neither side can strike: a stalemate, and the
    // planet keeps its owner and ten people.
    InvasionWorld::SetSoldiering(iw.attacker, -1000);
    InvasionWorld::SetSoldiering(iw.defender, -1000);
    InvasionResolver stalemate(iw.planet, iw.troops, &tactic);
    EXPECT_EQ(stalemate.ResolveAtOnce(), INVASION_STALEMATE);
    EXPECT_EQ(stalemate.Attacker().value, 0);
    EXPECT_EQ(stalemate.Defender().value, 0);
    EXPECT_EQ(iw.planet->GetOwner(), 2);
    EXPECT_EQ(iw.planet->GetPopulation(), 10);
  }
  {  // A quality penalty of at most -1 %, held to 0, takes nothing.
    InvasionWorld iw;
    const classInvasionTacticType tactic = hostile();
    InvasionWorld::SetSoldiering(iw.attacker, 200);
    iw.planet->m_lPlanetClass = 8;
    InvasionResolver resolver(iw.planet, iw.troops, &tactic);
    EXPECT_EQ(resolver.ResolveAtOnce(), INVASION_PLANET_TAKEN);
    EXPECT_EQ(iw.planet->GetPlanetClass(), 8);
  }
}

TEST(Invasions, NoInvasionWithoutBothEmpires) {
  InvasionWorld iw;
  classPlanet* wild = iw.w.World().AddPlanet(9, 9, -1);
  EXPECT_EQ(InvasionResolver(wild, iw.troops, nullptr).ResolveAtOnce(), INVASION_UNRESOLVED);
  EXPECT_EQ(InvasionResolver(iw.planet, nullptr, nullptr).ResolveAtOnce(), INVASION_UNRESOLVED);
  classStarShip* own = iw.w.Ship(iw.w.transport, 5, 6, 2);
  EXPECT_EQ(InvasionResolver(iw.planet, own, nullptr).ResolveAtOnce(), INVASION_UNRESOLVED);
  EXPECT_FALSE(iw.troops->IsRemoved());
  // With the local player on a side the window resolves it, not at once.
  classStarShip* mine = iw.w.Ship(iw.w.transport, 5, 7, 0);
  EXPECT_FALSE(InvasionResolver(iw.planet, mine, nullptr).IsResolveAtOnce());
}

}  // namespace
