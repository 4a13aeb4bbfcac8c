/*
 * Checks how an empire's ability totals are summed and what is applied when they are read.
 * RecalcAbility adds up the sources and stores the result in m_Ability; GetAbility starts from
 * that stored total and applies the galaxy modifier and the Disease on top. A changed source
 * therefore shows in GetAbility only after a recalculation, while a changed modifier or event
 * shows at once. Colonisation levels go their own way and sum the sources afresh.
 */
#include "empire/civilization_abilities.h"

#include <gtest/gtest.h>

#include "data/empire_records.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_research.h"
#include "empire/election.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;
using qvtest::SmallGalaxy;

// An active trade good in a slot: kind 10, the ability and the amount.
void GiveTradeGood(classCivilization& civ, int slot, LONG kind, LONG ability, LONG amount) {
  classTradeGoodSlot* good = civ.Improvements().GetTradeGoodSlot(slot);
  good->m_Values[0] = kind;
  good->m_Values[2] = ability;
  good->m_Values[3] = amount;
}

// A starbase of the owner with modules built and a bonus to two abilities.
classStarShip* BonusStarbase(ShipWorld& ships, LONG owner, LONG col, LONG a, LONG b, DWORD modules = 1) {
  classStarShip* base = ships.Starbase(STARBASE_TYPE_ECONOMIC, col, 6, owner);
  // A built count of 0 gives a base whose bonus must not count.
  base->GetStarbase()->m_dwBuiltCount = modules;
  base->GetStarbase()->m_AbilityBonus[ABILITY_RESEARCH] = a;
  base->GetStarbase()->m_AbilityBonus[ABILITY_COLONIZE_TOXIC] = b;
  return base;
}

TEST(CivilizationAbilities, TheTotalSumsEverySource) {
  ShipWorld ships;
  classCivilization* civ = ships.World().AddEmpire(1);
  ships.World().AddEmpire(2);
  civ->Abilities().SetRaceAbility(ABILITY_RESEARCH, 10);
  civ->Abilities().AddAbilityAdjustment(ABILITY_RESEARCH, 5);
  // The sources that must count have small amounts and the others 100 to 500, so a wrong total
  // points to the one that slipped in.
  GiveTradeGood(*civ, 3, 10, ABILITY_RESEARCH, 7);
  GiveTradeGood(*civ, 4, 9, ABILITY_RESEARCH, 100);    // not active
  GiveTradeGood(*civ, 5, 10, ABILITY_ECONOMICS, 100);  // another ability
  civ->Elections().GetElection()->m_SenateBonus[ABILITY_RESEARCH] = -2;
  BonusStarbase(ships, 1, 2, 20, 0);
  BonusStarbase(ships, 2, 4, 300, 0);                 // foreign
  BonusStarbase(ships, 1, 6, 400, 0, 0);              // no modules built
  BonusStarbase(ships, 1, 8, 500, 0)->SetRemoved(1);  // destroyed

  EXPECT_EQ(civ->Abilities().GetAbility(ABILITY_RESEARCH), 0);  // not recomputed yet
  EXPECT_EQ(civ->Abilities().RecalcAbility(ABILITY_RESEARCH), 10 + 5 + 7 - 2 + 20);
  ships.Galaxy().Settings().SetGalaxyModifier(ABILITY_RESEARCH, 3);
  // The modifier is added on reading, 40 + 3, without another recalculation.
  EXPECT_EQ(civ->Abilities().GetAbility(ABILITY_RESEARCH), 43);
  EXPECT_EQ(civ->Abilities().AddAbilityAdjustment(40, 5), 40);  // outside: nothing
  EXPECT_EQ(civ->Abilities().RecalcAbility(40), 0);
}

TEST(CivilizationAbilities, OneWalkGivesTheTotalsOfSingleRecalculations) {
  ShipWorld ships;
  classCivilization* civ = ships.World().AddEmpire(1);
  ships.World().AddEmpire(2);
  // Every ability gets different values, and the adjustments are negative up to index 14, so a
  // total stored under the wrong index or a lost sign would show.
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    civ->Abilities().SetRaceAbility(i, i);
    civ->Abilities().SetAbilityAdjustment(i, 2 * i - 30);
    civ->Elections().GetElection()->m_SenateBonus[i] = i % 3;
  }
  GiveTradeGood(*civ, 0, 10, ABILITY_TRADE, 4);
  GiveTradeGood(*civ, 49, 10, ABILITY_TRADE, 6);
  for (LONG col = 0; col < 12; ++col) {
    // Even columns belong to empire 1 and odd ones to empire 2, and every third base has no
    // modules. Only the bases of columns 2, 4, 8 and 10 should therefore reach the totals.
    classStarShip* base = BonusStarbase(ships, 1 + col % 2, col * 3, col, 10 - col, col % 3 == 0 ? 0 : 1);
    for (int i = 0; i < NUM_ABILITIES; ++i) base->GetStarbase()->m_AbilityBonus[i] += (i * col) % 7;
  }
  // An ordinary ship of the same empire, which the walk over the ships has to pass by.
  ships.Ship(ships.warship, 40, 40, 1);

  LONG single[NUM_ABILITIES];
  for (int i = 0; i < NUM_ABILITIES; ++i) single[i] = civ->Abilities().RecalcAbility(i);
  // Wipes the totals just computed, so the comparison cannot succeed on leftovers. The race values
  // and adjustments are then set again; the trade goods, senate bonuses and starbases are not
  // touched.
  civ->Abilities().ClearAbilities();
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    civ->Abilities().SetRaceAbility(i, i);
    civ->Abilities().SetAbilityAdjustment(i, 2 * i - 30);
  }
  civ->Abilities().RecalcAllAbilities();
  // Reads the stored totals directly, leaving out what GetAbility would apply on top.
  for (int i = 0; i < NUM_ABILITIES; ++i) EXPECT_EQ(civ->Abilities().m_Ability[i], single[i]) << i;
}

TEST(CivilizationAbilities, TheDiseaseTakesEveryAbilityButTradeRoutesWithoutTheCure) {
  SmallGalaxy world;
  // Priced: a technology of no cost would count as known at once.
  for (const char* id : {"Root", "Disease Cure"}) world.Galaxy().Techs().GetOrCreateTech(id)->m_Cost = 100;
  // Needed after creating the technologies, so that the cure can be found by its special id.
  world.Galaxy().Techs().CacheSpecialTechIds();
  classCivilization* civ = world.AddEmpire(1);
  for (int i : {ABILITY_ECONOMICS, ABILITY_TRADE_ROUTES}) {
    civ->Abilities().SetRaceAbility(i, 8);
    civ->Abilities().RecalcAbility(i);
  }
  world.Galaxy().Events().m_EventState[classGalaxy::EVENT_DISEASE] = 1;
  EXPECT_EQ(civ->Abilities().GetAbility(ABILITY_ECONOMICS), 0);
  EXPECT_EQ(civ->Abilities().GetAbility(ABILITY_TRADE_ROUTES), 8);
  EXPECT_EQ(civ->Abilities().m_Ability[ABILITY_ECONOMICS], 8);  // the total is kept
  // Id 1 is Disease Cure, created right after Root.
  civ->Research().SetTechKnown(1);
  EXPECT_EQ(civ->Abilities().GetAbility(ABILITY_ECONOMICS), 8);
}

TEST(CivilizationAbilities, ColonisationLevelsFollowTheFreshTotal) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  // Nothing has been set on this empire, so kind 1 gives level 2 without any ability, while 0 and
  // 7 give no level.
  EXPECT_EQ(civ->Abilities().GetColonizationLevel(1), 2);
  EXPECT_EQ(civ->Abilities().GetColonizationLevel(0), 0);
  EXPECT_EQ(civ->Abilities().GetColonizationLevel(7), 0);
  const struct {
    LONG total, level;
    float bonus;
  } cases[] = {{-1, 2, 1.0f}, {0, 0, 0.0f}, {1, 1, 0.5f}, {3, 2, 1.0f}};
  // Totals of 0 and 1 are their own level, while -1 and 3 both give 2. The habitability bonus is
  // half the level.
  for (const auto& c : cases) {
    // Kind 4 reads ColonizeToxic; the cached total does not matter.
    civ->Abilities().SetAbilityAdjustment(ABILITY_COLONIZE_TOXIC, c.total);
    civ->Abilities().m_Ability[ABILITY_COLONIZE_TOXIC] = 99;
    EXPECT_EQ(civ->Abilities().GetColonizationLevel(4), c.level) << c.total;
    EXPECT_FLOAT_EQ(civ->Abilities().GetHabitabilityBonus(4), c.bonus) << c.total;
  }
  // The galaxy's modifier and the Disease do not enter it.
  world.Galaxy().Settings().SetGalaxyModifier(ABILITY_COLONIZE_TOXIC, 5);
  world.Galaxy().Events().m_EventState[classGalaxy::EVENT_DISEASE] = 1;
  civ->Abilities().SetAbilityAdjustment(ABILITY_COLONIZE_TOXIC, 1);
  // With the modifier the total would be 6, and with the Disease it would be 0; level 1 shows that
  // neither was applied.
  EXPECT_EQ(civ->Abilities().GetColonizationLevel(4), 1);
}

TEST(CivilizationAbilities, TheSetupCanSwitchSuperAbilitiesOff) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  civ->Abilities().SetSuperAbility(6);
  CGameSession session;
  CGameSession* previous = g_pGameSession;
  // The session lives on this test's stack, so the global has to be set back before the test ends.
  g_pGameSession = &session;
  // The option is consulted only while a game is in progress.
  EXPECT_EQ(civ->Abilities().GetSuperAbility(), 6);  // no game in progress
  session.SetInGame(true);
  world.Galaxy().Settings().SetGameOption(classGalaxy::OPTION_SUPER_ABILITIES,
                                          0);  // a cleared galaxy has it on
  // -1 stands for no super ability. The stored 6 is only hidden, and it returns once the option is
  // on again.
  EXPECT_EQ(civ->Abilities().GetSuperAbility(), -1);
  world.Galaxy().Settings().SetGameOption(classGalaxy::OPTION_SUPER_ABILITIES, 1);
  EXPECT_EQ(civ->Abilities().GetSuperAbility(), 6);
  g_pGameSession = previous;
}

}  // namespace
