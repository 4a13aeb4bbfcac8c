// The weapon-effect values of the ship parts and the data bubbles' choice
// of modules.
#include "graphics/weapon_effects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/crt_rand.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::TestPart;

// The parts come from TestPart and the ships from a ShipWorld. GoogleTest builds a new fixture for
// each test, so each one starts with its own world and its own count of designs.
class WeaponEffectsTest : public ::testing::Test {
 protected:
  // Puts the parts into a new design in the order given, adds that design to the galaxy's ship
  // types and returns a ship of it. The order matters to the tests below: where two parts tie, the
  // expected winner is the earlier one.
  classStarShip* ShipOf(std::initializer_list<CComponentDef*> parts) {
    auto* design = new classShipTypes();
    // The counter gives each design of a test its own name (FxDesign0, FxDesign1 and so on), so
    // several ships can stand in one world without two designs sharing a name.
    const std::string name = "FxDesign" + std::to_string(designs_++);
    design->SetName(name.c_str());
    design->SetDisplayName(name.c_str());
    design->SetModel(name.c_str());
    for (CComponentDef* part : parts) design->AddComponent(part);
    world_.Galaxy().Ships().AddShipType(design);
    return world_.Ship(design, 2, 2, 0);
  }
  // Makes a part of component class 1. The numbers are passed as text because TestPart takes its
  // fields as strings, and the weapon class is a separate field from the component class.
  static CComponentDef* Weapon(const char* name, const char* damage, const char* cost,
                               const char* weaponClass = "1") {
    return TestPart({{"Name", name},
                     {"ComponentClass", "1"},
                     {"Damage", damage},
                     {"Class", weaponClass},
                     {"Cost", cost}});
  }
  qvtest::ShipWorld world_;
  int designs_ = 0;
};

// Runs the getters over a null part, a part with no effect fields and a part with some of them
// set. Null and bare differ: null yields Miniballs.x with impact frame 1 and count 1, while bare
// yields no animation and 30 for both.
TEST_F(WeaponEffectsTest, ValuesAndTheirDefaults) {
  CComponentDef* bare = TestPart({{"Name", "FxBare"}, {"ComponentClass", "1"}});
  // A width of 0 counts as not set and is read as 100. The impact frame of 12 does not change the
  // frame count, which stays at 30.
  CComponentDef* zero = TestPart({{"Name", "FxZero"},
                                  {"ComponentClass", "1"},
                                  {"ScaleWidthPercent", "0"},
                                  {"ImpactFrame", "12"},
                                  {"Animation", "Beam.x"},
                                  {"Explosion", "exp_05.png"},
                                  {"AttackSound", "ZAP"},
                                  {"DeflectSound", "PING"}});
  struct Case {
    const CComponentDef* part;
    const char* animation;
    int launch, impact, count, width;
    const char* explosion;
  } const cases[] = {
      {nullptr, "Miniballs.x", 1, 1, 1, 100, "exp_01.png"},
      {bare, nullptr, 1, 30, 30, 100, "exp_01.png"},
      {zero, "Beam.x", 1, 12, 30, 100, "exp_05.png"},
  };
  for (const Case& c : cases) {
    // The animation may be null, and a std::string must not be built from a null pointer, so both
    // sides are turned into the text "(none)" before they are compared.
    const char* animation = GetWeaponAnimation(c.part);
    EXPECT_EQ(animation == nullptr ? std::string("(none)") : animation,
              c.animation == nullptr ? std::string("(none)") : c.animation);
    EXPECT_EQ(GetLaunchFrame(c.part), c.launch);
    EXPECT_EQ(GetImpactFrame(c.part), c.impact);
    EXPECT_EQ(GetFrameCount(c.part), c.count);
    EXPECT_EQ(GetScaleWidthPercent(c.part), c.width);
    char texture[32] = "";
    GetExplosionTexture(c.part, texture, sizeof texture);
    EXPECT_STREQ(texture, c.explosion);
  }
  GetExplosionTexture(zero, nullptr, 0);  // a null buffer is left alone
  EXPECT_STREQ(GetAttackSound(zero), "ZAP");
  EXPECT_STREQ(GetDeflectSound(zero), "PING");
  // A null part gives the defaults.
  EXPECT_STREQ(GetAttackSound(nullptr), "BATTLE_DEFAULT_ATTACK");
  EXPECT_STREQ(GetDeflectSound(nullptr), "BATTLE_DEFAULT_DEFLECT");
  EXPECT_STREQ(GetAttackSound(bare), "BATTLE_DEFAULT_ATTACK");
}

TEST_F(WeaponEffectsTest, RandomPicksStayInRange) {
  // With a single sound filled in, every one of the 200 picks must give it; an empty slot must
  // never be chosen.
  CComponentDef* onlyFirst =
      TestPart({{"Name", "FxBoom0"}, {"ComponentClass", "1"}, {"ExplosionSound0", "BOOM0"}});
  // Slot 1 is left out on purpose, so the pick has to cope with a gap: the set collected below
  // must hold exactly A and C, with no empty text.
  CComponentDef* two = TestPart(
      {{"Name", "FxBoom2"}, {"ComponentClass", "1"}, {"ExplosionSound0", "A"}, {"ExplosionSound2", "C"}});
  std::set<std::string> textures;
  std::set<std::string> twoSounds;
  // With thirteen equally likely textures, the chance that 200 draws miss a given one is
  // (12/13)^200, about one in ten million, so the full set can be expected.
  for (int i = 0; i < 200; ++i) {
    EXPECT_STREQ(GetExplosionSound(onlyFirst), "BOOM0");
    twoSounds.insert(GetExplosionSound(two));
    char name[16];
    GetRandomExplosionTexture(name, sizeof name);
    textures.insert(name);
  }
  EXPECT_EQ(twoSounds, (std::set<std::string>{"A", "C"}));
  EXPECT_EQ(textures.size(), 13u);
  // The set compares names by exact case. The random names begin with a capital E, unlike the
  // fixed default exp_01.png in the table above.
  EXPECT_TRUE(textures.count("Exp_01.png") == 1 && textures.count("Exp_13.png") == 1);
  EXPECT_STREQ(GetExplosionSound(nullptr), "BATTLE_EXPLOSION_SMALL");
}

TEST_F(WeaponEffectsTest, BestWeaponOfClassAndNamedWeapons) {
  CComponentDef* first = Weapon("FxGunA", "8", "10");
  CComponentDef* second = Weapon("FxGunB", "8", "5");
  CComponentDef* other = Weapon("FxMissile", "20", "5", "2");
  // FxGunA and FxGunB both have damage 8, and the later one is cheaper. The first is still
  // expected, so cost plays no part here and a tie keeps the earlier weapon.
  classStarShip* ship = ShipOf({first, other, second});
  EXPECT_EQ(GetBestWeaponOfClass(1, ship), first);
  EXPECT_EQ(GetBestWeaponOfClass(2, ship), other);
  EXPECT_EQ(GetBestWeaponOfClass(0, ship), nullptr);
  EXPECT_EQ(GetBestWeaponOfClass(1, nullptr), nullptr);

  // These two checks must come before the weapons below are made. The lookups take no ship or part
  // list and find a part by its name, so they return null only while no such part exists.
  EXPECT_EQ(GetDefaultWeaponDef(), nullptr);
  EXPECT_EQ(GetWeaponDefForType(1), nullptr);
  CComponentDef* beam = Weapon("particlebeam", "5", "5");
  CComponentDef* balls = Weapon("Miniballs0", "2", "2");
  EXPECT_EQ(GetWeaponDefForType(1), beam);   // the name in any case
  EXPECT_EQ(GetWeaponDefForType(2), balls);  // no "Sparrow": the default
  EXPECT_EQ(GetWeaponDefForType(7), balls);
  EXPECT_EQ(GetDefaultWeaponDef(), balls);
}

TEST_F(WeaponEffectsTest, ModuleChoice) {
  // Weapons: strength and cost per strength must both beat the kept ones.
  CComponentDef* a = Weapon("FxW1", "10", "20");         // ratio 2
  CComponentDef* stronger = Weapon("FxW2", "12", "12");  // ratio 1: stays out
  CComponentDef* both = Weapon("FxW3", "15", "45");      // ratio 3: taken
  // Same strength and ratio as the one before it. Neither value is higher, so the earlier part
  // stays chosen.
  CComponentDef* equal = Weapon("FxW4", "15", "45");
  EXPECT_EQ(FindBestWeaponModule(ShipOf({a, stronger})), a);
  EXPECT_EQ(FindBestWeaponModule(ShipOf({a, stronger, both, equal})), both);

  CComponentDef* pod =
      TestPart({{"Name", "FxPod"}, {"Ability", "Colonize"}, {"MaxCapacity", "4"}, {"Cost", "0"}});
  CComponentDef* bigPod =
      TestPart({{"Name", "FxPod2"}, {"Ability", "Colonize"}, {"MaxCapacity", "8"}, {"Cost", "1"}});
  // A free pod has an infinite ratio that nothing beats.
  EXPECT_EQ(FindBestColonyModule(ShipOf({pod, bigPod})), pod);
  // In the other order bigPod is kept, with 8 places and a cost of 1. The free pod has the better
  // ratio but only 4 places, and both values must be higher to replace it, so the result depends
  // on the order of the parts.
  EXPECT_EQ(FindBestColonyModule(ShipOf({bigPod, pod})), bigPod);
  EXPECT_EQ(FindBestTroopModule(ShipOf({pod})), nullptr);

  CComponentDef* truckA = TestPart({{"Name", "FxTruckA"}, {"Ability", "SpaceTruck"}, {"Cost", "9"}});
  CComponentDef* truckB = TestPart({{"Name", "FxTruckB"}, {"Ability", "SpaceTruck"}, {"Cost", "3"}});
  CComponentDef* truckC = TestPart({{"Name", "FxTruckC"}, {"Ability", "SpaceTruck"}, {"Cost", "3"}});
  CComponentDef* lower = TestPart({{"Name", "FxTruckD"}, {"Ability", "spacetruck"}, {"Cost", "1"}});
  // The cost falls from 9 to 3 at truckB; truckC at 3 is equal and does not replace it. The part
  // costing 1 is passed over because its ability is spelt in lower case and the match is exact.
  EXPECT_EQ(FindCheapestSpaceTruckModule(ShipOf({truckA, truckB, truckC, lower})), truckB);

  CComponentDef* hull = TestPart({{"Name", "FxHull"}, {"ComponentClass", "6"}});
  EXPECT_EQ(FindHullModule(ShipOf({a, hull})), hull);
  EXPECT_EQ(FindHullModule(nullptr), nullptr);
}

}  // namespace
