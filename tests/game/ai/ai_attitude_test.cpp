// An AI empire's attitude toward the others, the threat scan of the local
// player, and the weapon planning against the main rival.
#include <gtest/gtest.h>

#include "ai/ai_civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/support/local_player_scope.h"

namespace {

using qvtest::ShipWorld;

using qvtest::LocalPlayerScope;

struct AttitudeWorld {
  // Before 2230, which the weapon priorities expected below depend on; the threat scan test sets
  // its own year.
  AttitudeWorld() { ships.Galaxy().Calendar().m_lYear = 2226; }
  classAICivilization_General* Civ(LONG slot) {
    auto* civ = new classAICivilization_General();
    civ->m_PlayerID = slot;
    civ->InitNewGame();
    // Set after InitNewGame, so this value stands whatever that call does to the type.
    civ->m_CivType = CIV_TYPE_MAJOR;
    civ->SetRelation(static_cast<ULONG>(slot), classCivilization::RELATION_SELF);
    ships.Galaxy().SetCivilization(static_cast<ULONG>(slot), civ);
    return civ;
  }
  ShipWorld ships;
};

TEST(AIAttitude, OwnAggressionAndGrievance) {
  AttitudeWorld w;
  classCivilization* self = w.Civ(0);
  classCivilization* other = w.Civ(1);
  // 95 and 96 lie on either side of a step: one more point of aggression takes the factor from -3
  // to -4. Aggression of 50 is neutral, and a low one gives a bonus.
  const struct {
    LONG aggression;
    LONG factor;
  } aggression[] = {{50, 0}, {100, -4}, {20, 1}, {95, -3}, {96, -4}, {71, -2}};
  for (const auto& c : aggression) {
    self->Race().m_Aggression = c.aggression;
    EXPECT_EQ(self->AI().GetAttitudeFactor44(other), c.factor) << c.aggression;
  }
  // 3.0 is not above 3: five steps, not six.
  const struct {
    float grievance;
    LONG factor;
  } grievance[] = {{1.0f, 0}, {1.2f, -1}, {2.8f, -4}, {3.0f, -5}, {3.1f, -6}};
  for (const auto& c : grievance) {
    // Indexed by the slot of the other empire, here 1.
    self->AI().m_Grievance[1] = c.grievance;
    EXPECT_EQ(self->AI().GetAttitudeFactor43(other), c.factor) << c.grievance;
  }
}

// Every factor answers the same fixed value.
class FixedFactorsCiv : public classAICivilization_General {
 public:
  // Returned by factors 23 and 43 only; the other overrides answer 0, so together they add twice
  // this value to the attitude.
  LONG each = 0;
  LONG GetAttitudeFactor23(classCivilization*) override { return each; }
  LONG GetAttitudeFactor24(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor25(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor29(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor30(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor31(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor32(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor33(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor34(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor35(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor36(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor37(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor39(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor40(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor41(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor42(classCivilization*) override { return 0; }
  LONG GetAttitudeFactor43(classCivilization*) override { return each; }
  LONG GetAttitudeFactor44(classCivilization*) override { return 0; }
};

TEST(AIAttitude, TheSumIsHeldBetweenOneAndEight) {
  AttitudeWorld w;
  // Built by hand because Civ would create the plain class without the fixed factors.
  auto* self = new FixedFactorsCiv();
  self->m_PlayerID = 0;
  w.ships.Galaxy().SetCivilization(0, self);
  classCivilization* other = w.Civ(1);
  // The sum starts at 5 and gains twice each: 1 gives 7, -2 gives exactly 1. The limits act on -3
  // (5 - 6 = -1, held at 1) and on 2 (5 + 4 = 9, held at 8).
  const struct {
    LONG each;
    LONG attitude;
  } cases[] = {{0, 5}, {-2, 1}, {-3, 1}, {1, 7}, {2, 8}, {5, 8}};
  for (const auto& c : cases) {
    self->each = c.each;
    EXPECT_EQ(self->AI().GetAttitude(other), c.attitude) << c.each;
  }
}

TEST(AIAttitude, TheThreatScanRunsOnlyTowardALocalPlayer) {
  AttitudeWorld w;
  classGalaxy& g = w.ships.Galaxy();
  g.Calendar().m_lYear = 2230;
  classCivilization* ai = w.Civ(0);
  classCivilization* human = w.Civ(1);
  ai->Race().m_IntelligenceRating = 100;
  w.ships.World().AddPlanet(10, 10, 0);
  w.ships.World().AddPlanet(40, 40, 1);
  // A troop ship of the other, idle two tiles from the AI's world.
  w.ships.Ship(w.ships.trooper, 12, 10, 1);
  {
    // Slot 1 is not the local player within this block. The second call below meets the same
    // planets and the same ship, so the rise from 0 to 5 comes from the local player alone. The
    // block ends this scope before the next one begins.
    LocalPlayerScope nobody(CIV_SLOT_NONE);
    ai->AI().m_HumanThreat = 0;
    ai->AI().GetAttitude(human);
    EXPECT_EQ(ai->AI().m_HumanThreat, 0u);
  }
  LocalPlayerScope local(1);
  ai->AI().GetAttitude(human);
  EXPECT_EQ(ai->AI().m_HumanThreat, 5u);
}

TEST(AIAttitude, EnemyMightSumsTheLivingEmpiresAtWarWithIt) {
  AttitudeWorld w;
  classCivilization* self = w.Civ(0);
  // Only slots 1 and 5 count, 100 + 7 = 107: a minor empire is included. Slot 2 drops out by its
  // relation, slot 3 by its special type and slot 4 because it is eliminated. Each excluded might
  // is large enough to show in the sum if its filter failed.
  const struct {
    LONG slot, type, might;
    DWORD view;
    bool eliminated;
  } others[] = {{1, CIV_TYPE_MAJOR, 100, 1, false},
                {2, CIV_TYPE_MAJOR, 40, 5, false},
                {3, CIV_TYPE_SPECIAL, 1000, 1, false},
                {4, CIV_TYPE_MAJOR, 500, 1, true},
                {5, CIV_TYPE_MINOR, 7, 1, false}};
  for (const auto& o : others) {
    classCivilization* civ = w.Civ(o.slot);
    // Replaces the major type that Civ has given every empire.
    civ->Banner().m_CivType = o.type;
    civ->Statistics().m_MilitaryMight = o.might;
    // The relation is set on the other empire's side, toward slot 0; that view decides whether it
    // counts as an enemy.
    civ->Relations().SetRelation(0, o.view);
    civ->Banner().m_Eliminated = o.eliminated ? 1 : 0;
  }
  EXPECT_EQ(self->AI().CalcEnemyMight(), 107);
  // The sum is stored as well as returned.
  EXPECT_EQ(self->AI().m_EnemyMight, 107);
}

TEST(AIWeapons, WithoutArmedShipsTheAveragesAreZeroAndTheBaseDecides) {
  AttitudeWorld w;
  classCivilization* self = w.Civ(0);
  // A rival has to exist even without ships, or the planning would leave the priorities as they
  // are.
  w.Civ(1);
  self->AI().PlanWeaponPreferences();
  // The galaxy knows neither mass drivers nor missiles: beams only.
  EXPECT_EQ(self->AI().m_WeaponBasePreference[0], 50u);
  EXPECT_EQ(self->AI().m_OutGunned, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(self->AI().m_DefenseClassPriority[k], 0u) << k;
    // Before 2230: the own average (0) / 2 + 2 x the base preference.
    EXPECT_EQ(self->AI().m_WeaponClassPriority[k], 2 * self->AI().m_WeaponBasePreference[k]) << k;
  }
}

TEST(AIWeapons, TheRivalsArmamentSetsTheDefencesAndTheOutGunnedFlag) {
  AttitudeWorld w;
  classCivilization* self = w.Civ(0);
  w.Civ(1);
  // Two warships of the rival (mass driver 4, missile 6 each), none of ours.
  w.ships.Ship(w.ships.warship, 30, 30, 1);
  // A second, equal ship tells an average from a sum: missiles stay at 6 and give 2 x 6 = 12,
  // where a sum would give 24. Mass drivers give 2 x 4 = 8 in the same way, and no beams give 0.
  w.ships.Ship(w.ships.warship, 31, 30, 1);
  self->AI().PlanWeaponPreferences();
  EXPECT_EQ(self->AI().m_OutGunned, 1);
  // Shields, point defence, armour: twice the rival's beam, missile and
  // mass-driver averages.
  EXPECT_EQ(self->AI().m_DefenseClassPriority[0], 0u);
  EXPECT_EQ(self->AI().m_DefenseClassPriority[1], 12u);
  EXPECT_EQ(self->AI().m_DefenseClassPriority[2], 8u);
}

TEST(AIWeapons, WithoutARivalThePrioritiesStay) {
  AttitudeWorld w;
  classCivilization* self = w.Civ(0);
  // Three different values, so a priority that was overwritten or swapped would be noticed. No
  // second empire is created, which leaves the planning without a rival.
  self->AI().m_WeaponClassPriority[0] = 7;
  self->AI().m_WeaponClassPriority[1] = 8;
  self->AI().m_WeaponClassPriority[2] = 9;
  self->AI().PlanWeaponPreferences();
  // Only the first drawing of the base preferences ran.
  EXPECT_NE(self->AI().m_WeaponBasePreference[0], 0xFFFFFFFFu);
  EXPECT_EQ(self->AI().m_WeaponClassPriority[0], 7u);
  EXPECT_EQ(self->AI().m_WeaponClassPriority[1], 8u);
  EXPECT_EQ(self->AI().m_WeaponClassPriority[2], 9u);
}

}  // namespace
