// Attack and defence values, starbase assists and the damage rolls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_senate.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

constexpr LONG kLawTroopBonus = 5;
constexpr LONG kLawAlliedStarbases = 17;

void EnactLaw(classGalaxy& galaxy, LONG law, LONG value) {
  galaxy.Senate().m_RZLaws[law][0] = 1;
  galaxy.Senate().m_RZLaws[law][classGalaxy::RZ_LAW_WORDS - 1] = value;
}

TEST(ShipCombatValues, AttackAndDefenceTable) {
  struct Case {
    const char* what;
    bool armed;
    LONG quality;  // the percentage the colony that built the ship adds
    LONG attackBonus;
    bool inOrbit;
    LONG attack;
    LONG defence;
  };
  // Warship: base attack 10, defence 5; the owner's abilities are 0, so the
  // percentage sum is quality + 1.
  const Case cases[] = {
      {"unarmed keeps its base attack", false, 50, 100, true, 10, 5},
      {"plain armed ship", true, -1, 0, false, 10, 5},
      {"percentage sum -100 gives 0", true, -101, 0, false, 0, 5},
      {"percentage sum -101 gives 1 %", true, -102, 190, false, 2, 5},
      {"orbit gives x 1.25 + 1", true, -1, 0, true, 13, 5},
      {"quality 50 gives 150 %", true, 49, 0, false, 15, 5},
  };
  for (const Case& c : cases) {
    ShipWorld world;
    world.World().AddEmpire(1);
    classPlanet* planet = world.World().AddPlanet(4, 4, 1);
    classStarShip* ship = world.Ship(world.warship, 4, 4, 1);
    if (!c.armed) ship->m_dwAbilities &= ~SHIP_ABILITY_ARMED;
    ship->m_lQuality = c.quality;
    ship->m_lAttackBonus = c.attackBonus;
    if (c.inOrbit) ship->m_pOrbitedPlanet = planet;
    EXPECT_EQ(ship->GetAttack(-1), c.attack) << c.what;
    EXPECT_EQ(ship->GetDefense(-1), c.defence) << c.what;
  }
}

TEST(ShipCombatValues, TroopsInOrbitAndTheTroopLaw) {
  ShipWorld world;
  classCivilization* civ = world.World().AddEmpire(1);
  classPlanet* planet = world.World().AddPlanet(4, 4, 1);
  classStarShip* trooper = world.Ship(world.warship, 4, 4, 1);
  trooper->m_dwAbilities |= SHIP_ABILITY_TROOPS;
  EXPECT_EQ(trooper->GetDefense(-1), 5);
  trooper->m_pOrbitedPlanet = planet;
  EXPECT_EQ(trooper->GetDefense(-1), 1);  // whatever its design says
  EXPECT_EQ(trooper->GetDefense(0), 1);

  // The troop law adds its value to the base attack of members' troop ships.
  classStarShip* pods = world.Ship(world.trooper, 5, 5, 1);
  EnactLaw(world.Galaxy(), kLawTroopBonus, 4);
  civ->TradeRoutes().m_RZMember = 0;  // a new empire starts as a member
  EXPECT_EQ(pods->GetAttack(-1), 0);  // not a member
  civ->TradeRoutes().m_RZMember = 1;
  EXPECT_EQ(pods->GetAttack(-1), 4);  // unarmed: the base itself
  world.Galaxy().Senate().m_RZLaws[kLawTroopBonus][0] = 0;
  EXPECT_EQ(pods->GetAttack(-1), 0);
}

TEST(ShipCombatValues, AStarbaseBitWithoutRecordIsNoStarbase) {
  ShipWorld world;
  world.World().AddEmpire(1);
  classStarShip* ship = world.Ship(world.warship, 4, 4, 1, "Hulk");
  ship->m_dwAbilities |= SHIP_ABILITY_STARBASE;
  EXPECT_FALSE(ship->IsStarbase());
  EXPECT_NE(world.World().Log().find("Warning: IsStarbase returned TRUE but pStarbase not set. Ship: Hulk"),
            std::string::npos);
  EXPECT_EQ(ship->GetAttack(-1), 10);
  EXPECT_EQ(ship->GetDefense(-1), 5);
  EXPECT_EQ(ship->GetModelName(), "Warship");

  // With a record the starbase's own attack adds to the design's.
  ship->m_pStarbase = std::make_unique<classStarbase>(1);
  ship->m_pStarbase->m_Attack[1] = 3.5f;
  ship->m_pStarbase->m_Attack[2] = 3.5f;
  EXPECT_TRUE(ship->IsStarbase());
  EXPECT_EQ(ship->GetAttack(-1), 17);  // 10 + trunc(7.0)
}

TEST(ShipCombatValues, BrokenRealsCountAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TruncToLong(std::nan("")), 0);
  EXPECT_EQ(TruncToLong(inf), 0);
  EXPECT_EQ(TruncToLong(-inf), 0);
  EXPECT_EQ(TruncToLong(-2.7), -2);
  EXPECT_EQ(TruncToLong(1e20), std::numeric_limits<LONG>::max());

  // A starbase whose record carries a broken vector still has a value.
  ShipWorld world;
  world.World().AddEmpire(1);
  classStarShip* base = world.Starbase(STARBASE_TYPE_MILITARY, 4, 4, 1);
  base->m_pStarbase->m_Attack[0] = static_cast<float>(std::nan(""));
  base->m_pStarbase->m_AttackAssist[1] = static_cast<float>(inf);
  EXPECT_EQ(base->m_pStarbase->GetStarbaseAttack(-1), 0);
  EXPECT_EQ(base->GetAttack(-1), 0);
  classStarShip* ship = world.Ship(world.warship, 5, 4, 1);
  EXPECT_EQ(ship->GetAttack(-1), 10);
  EXPECT_EQ(ship->GetFullAttack(), 0);  // the whole real is broken, not just its assist
}

class StarbaseAssists : public ::testing::Test {
 protected:
  StarbaseAssists() {
    own = world.World().AddEmpire(1);
    world.World().AddEmpire(2);
    ship = world.Ship(world.warship, 20, 10, 1);
  }
  classStarShip* Base(LONG owner, LONG col, LONG range, float a0, float a1, float a2) {
    classStarShip* base = world.Starbase(STARBASE_TYPE_MILITARY, col, 10, owner, range);
    base->m_pStarbase->m_AttackAssist[0] = a0;
    base->m_pStarbase->m_AttackAssist[1] = a1;
    base->m_pStarbase->m_AttackAssist[2] = a2;
    return base;
  }
  float AssistSum() {
    float assist[3];
    ship->GetStarbaseAttackAssist(assist);
    return assist[0] + assist[1] + assist[2];
  }

  ShipWorld world;
  classCivilization* own;
  classStarShip* ship;
};

TEST_F(StarbaseAssists, RangeIsTheStoredRangePlusEightTiles) {
  Base(1, 10, 2, 1, 0, 0);  // 10 tiles away, range 2 + 8: in range
  Base(1, 31, 2, 0, 1, 0);  // 11 tiles away: one too far
  EXPECT_FLOAT_EQ(AssistSum(), 1.0f);
}

TEST_F(StarbaseAssists, AlliesAssistOnlyUnderTheirLaw) {
  Base(2, 22, 0, 2, 0, 0);
  EXPECT_FLOAT_EQ(AssistSum(), 0.0f);
  own->Relations().SetRelation(2, classCivilization::RELATION_ALLIED);
  EXPECT_FLOAT_EQ(AssistSum(), 0.0f);
  EnactLaw(world.Galaxy(), kLawAlliedStarbases, 1);
  EXPECT_FLOAT_EQ(AssistSum(), 2.0f);
  own->Relations().SetRelation(2, classCivilization::RELATION_TEAM);
  EXPECT_FLOAT_EQ(AssistSum(), 2.0f);
  own->Relations().SetRelation(2, 8);
  EXPECT_FLOAT_EQ(AssistSum(), 0.0f);
}

TEST_F(StarbaseAssists, FullAttackAddsTheAssistsOfEveryStarbaseInRange) {
  Base(1, 18, 0, 2, 0, 1);
  Base(1, 22, 0, 1, 1, 0);
  EXPECT_EQ(ship->GetFullAttack(), ship->GetAttack(-1) + 5);
  EXPECT_EQ(ship->m_lLastFullAttack, 15);

  // A ship without guns of its own gets no help aiming.
  classStarShip* scout = world.Ship(world.scout, 20, 11, 1);
  float assist[3];
  scout->GetStarbaseAttackAssist(assist);
  EXPECT_FLOAT_EQ(assist[0] + assist[1] + assist[2], 0.0f);
}

TEST_F(StarbaseAssists, RepairSpeedSlowdownAndTrade) {
  classStarShip* military = Base(1, 22, 0, 0, 0, 0);
  military->m_pStarbase->m_Abilities[SB_REPAIR_ASSIST] = 3;
  military->m_pStarbase->m_Abilities[SB_SPEED_ASSIST] = 1;
  classStarShip* enemy = Base(2, 18, 0, 0, 0, 0);
  enemy->m_pStarbase->m_Abilities[SB_SLOW_ENEMIES] = 2;
  EXPECT_EQ(ship->GetStarbaseRepairAssist(), 3);
  EXPECT_EQ(ship->GetStarbaseSpeedAssist(), 1);
  EXPECT_EQ(military->GetStarbaseSpeedAssist(), 0);  // a starbase itself gets none
  EXPECT_EQ(ship->GetStarbaseSlowdown(), 2);
  own->Relations().SetRelation(2, 6);
  EXPECT_EQ(ship->GetStarbaseSlowdown(), 0);

  EXPECT_EQ(ship->GetStarbaseTradeAssist(0), 0);
  EXPECT_EQ(ship->GetStarbaseTradeAssist(40), 1);  // no economic starbase in range
  classStarShip* market = world.Starbase(STARBASE_TYPE_ECONOMIC, 21, 10, 1);
  market->m_pStarbase->m_Abilities[SB_TRADE] = 25;
  EXPECT_EQ(ship->GetStarbaseTradeAssist(40), 10);
}

TEST(ShipCombatValues, StrongestShipRecord) {
  ShipWorld world;
  classCivilization* civ = world.World().AddEmpire(1);
  world.Ship(world.scout, 4, 4, 1, "Dinghy");
  world.Ship(world.warship, 5, 4, 1, "Lance");
  classStarShip::StartTurnForCivShips(1);
  EXPECT_EQ(civ->Statistics().GetStrongestShipValue(), 5 / 2 + 10);
  EXPECT_EQ(civ->Statistics().GetStrongestShipName(), "Lance");
}

// ---- Damage rolls ----

struct Roll {
  LONG damage;
  LONG d[3];
};

Roll Fire(unsigned seed, LONG weaponClass, LONG strength, LONG bonus, LONG d0, LONG d1, LONG d2, LONG luck) {
  crt_srand(seed);
  Roll r{0, {d0, d1, d2}};
  r.damage = classStarShip::FireWeapon(weaponClass, strength, bonus, r.d, luck);
  return r;
}

TEST(ShipDamageRolls, AccuracyDecidesTheLeastDamage) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    // Accuracy 100 or more: the whole strength and bonus, every time.
    EXPECT_EQ(Fire(seed, 1, 8, 2, 0, 0, 0, 100).damage, 10);
    EXPECT_EQ(Fire(seed, 1, 8, 2, 0, 0, 0, 250).damage, 10);
    // Accuracy 50: at least half of it (luck is a share, not an integer
    // quotient that would drop to 0).
    const LONG half = Fire(seed, 0, 10, 0, 0, 0, 0, 50).damage;
    EXPECT_GE(half, 5);
    EXPECT_LE(half, 10);
    // Accuracy 0, and a negative luck the same: anything from 0 to strength.
    const Roll none = Fire(seed, 2, 10, 0, 0, 0, 0, 0);
    const Roll negative = Fire(seed, 2, 10, 0, 0, 0, 0, -40);
    EXPECT_GE(none.damage, 0);
    EXPECT_LE(none.damage, 10);
    EXPECT_EQ(negative.damage, none.damage);
  }
  // A weapon class outside 0..2 deals nothing and wears nothing.
  const Roll odd = Fire(7, 3, 10, 0, 4, 4, 4, 100);
  EXPECT_EQ(odd.damage, 0);
  EXPECT_EQ(odd.d[0] + odd.d[1] + odd.d[2], 12);
}

TEST(ShipDamageRolls, DefencesWearDown) {
  struct Case {
    LONG weaponClass;
    LONG d[3];
    LONG after[3];
  };
  // Full accuracy, strength 6: the roll is always 6.
  const Case cases[] = {
      {0, {10, 3, 2}, {4, 3, 2}},  // its own class wears first
      {0, {2, 3, 4}, {0, 3, 4}},   // never below 0
      {0, {0, 3, 8}, {0, 3, 2}},   // own class gone: the larger of the other two
      {2, {9, 1, 0}, {3, 1, 0}},  {1, {0, 0, 5}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Roll r = Fire(3, c.weaponClass, 6, 0, c.d[0], c.d[1], c.d[2], 100);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(r.d[k], c.after[k]) << "class " << c.weaponClass << " defence " << k;
    EXPECT_LE(r.damage, 6);
  }
}

TEST(ShipDamageRolls, CombinedVolleyAndWeaponOrder) {
  const float attacks[3] = {4.0f, 3.9f, 5.0f};
  crt_srand(11);
  LONG d[3] = {0, 0, 0};
  // Full accuracy and no defences: the three attacks, truncated.
  EXPECT_EQ(classStarShip::FireCombined(attacks, d, 100), 4 + 3 + 5);
  LONG armoured[3] = {20, 20, 20};
  crt_srand(11);
  classStarShip::FireCombined(attacks, armoured, 100);
  EXPECT_EQ(armoured[0], 16);
  EXPECT_EQ(armoured[1], 17);
  EXPECT_EQ(armoured[2], 15);

  // Against heavy armour a beam of 6 beats a mass driver of 8.
  const LONG defences[3] = {9, 0, 0};
  EXPECT_TRUE(classStarShip::WeaponBetter(1, 6, 0, 8, defences));
  EXPECT_FALSE(classStarShip::WeaponBetter(0, 8, 1, 6, defences));
  EXPECT_TRUE(classStarShip::WeaponBetter(2, 5, 2, 5, defences));  // equal is "at least as good"
}

}  // namespace
