// The AI's automatic ship designer and its role designs on a small fixture
// registry: the designs each personality makes for each role from a fixed
// seed, the edge cases of the assembly and the acceptance rules.
#include "ai/ship_designer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/role_designs.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "platform/crt_rand.h"
#include "tests/game/ai/design_world.h"

namespace {

using qvtest::DesignWorld;
using qvtest::PartList;
using qvtest::TestPart;

// A request for slot 0 with the given part weights.
ShipDesignRequest Request(DWORD hull, LONG budget, DWORD role, float speed, float range, float sensors,
                          float weapons, float defences) {
  ShipDesignRequest r;
  r.Name = "Test";
  r.DisplayName = "Test";
  r.HullCategory = hull;
  r.CostBudget = budget;
  r.Role = role;
  r.CivId = 0;
  r.SpeedWeight = speed;
  r.RangeWeight = range;
  r.SensorWeight = sensors;
  r.WeaponWeight = weapons;
  r.DefenseWeight = defences;
  for (int k = 0; k < 3; ++k) r.WeaponClassWeight[k] = r.DefenseClassWeight[k] = 1.0f;
  return r;
}

std::unique_ptr<classShipTypes> Assemble(ShipDesignRequest request, unsigned seed = 7) {
  CShipDesigner designer;
  designer.LoadComponentLists(request.CivId);
  crt_srand(seed);
  return std::unique_ptr<classShipTypes>(designer.Assemble(request));
}

int Count(const classShipTypes& design, const char* name) {
  int n = 0;
  for (const CComponentDef* c : design.GetComponents())
    if (std::string(c->GetName()) == name) ++n;
  return n;
}

// Every role of one personality from one seed, empty slots, as part lists.
template <typename Civ>
std::vector<std::string> DesignAllRoles(unsigned seed = 5) {
  DesignWorld w;
  Civ* civ = w.Civ<Civ>();
  std::vector<std::string> out;
  crt_srand(seed);
  for (DWORD role = 0; role < 20; ++role) {
    classShipTypes* made = civ->DesignShipForRole(role, -1);
    out.push_back(PartList(made));
    delete made;
    civ->m_RoleDesignPending[role] = 0;
  }
  civ->m_RoleDesignsMade = 0;
  return out;
}

// Golden designs, one per role (0..19, "-" for none) from seed 5 with empty
// slots. Reviewed by hand once: the defender's defence pass and weapon
// budgets, the transport's three advanced troop modules and no range parts
// (a range share below one Cells), the engines stopping at speed 11, the
// top-up beams of unarmed rows (the favoured class's top-up does not test
// its weight).
TEST(ShipDesigner, EachPersonalityDesignsItsRolesFromTheSeed) {
  EXPECT_EQ(DesignAllRoles<classAICivilization_General>(),
            (std::vector<std::string>{
                "-",
                "SmallB Shield Armor PointDefense*3 Beam*5 Driver*2 Missile*4 PointDefense*2",
                "MediumA Ion*4 PointDefense*4 Armor*2 Shield*2 Beam*4 Driver Missile*3 PointDefense*2",
                "CargoA AdvTroopsModule*3 Ion*5",
                "TinyA Ion*2 Beam Driver PointDefense",
                "LargeA Ion*5 PointDefense*9 Armor*5 Shield*5 Driver*2 Missile*3 Beam*5 PointDefense*2",
                "-",
                "CargoA ColonyModule Ion*5 Beam*5",
                "CargoA TradeModuleLeft Cells*6 Ion*5",
                "-",
                "CargoA ConstructorModule Ion*5 Beam*5",
                "MediumA Shield*6 Armor*6 PointDefense*12 Beam*2 Driver Missile*2 PointDefense*2",
                "SmallA Cells*4 Ion*4 Beam Missile PointDefense",
                "-",
                "-",
                "HugeA Ion*5 Shield*7 Armor*8 PointDefense*17 Beam*10 Driver*5 Missile*8 PointDefense*2",
                "SmallA Ion*4 PointDefense*2 Armor Shield Missile Beam*2 Driver PointDefense*2",
                "SmallB Scope*6 Cells*4 Ion*5 Beam",
                "-",
                "-",
            }))
      << "General";
  EXPECT_EQ(DesignAllRoles<classAICivilization_Diplomat>(),
            (std::vector<std::string>{
                "-",
                "SmallB Shield*2 Armor*2 PointDefense*5 Beam*4 Driver*2 Missile*3 PointDefense",
                "MediumA Ion*4 PointDefense*6 Armor*3 Shield*3 Beam*2 Driver*2 Missile*2 PointDefense*2",
                "CargoA AdvTroopsModule*3 Cells*2 Ion*5",
                "TinyA Ion Missile Beam Driver PointDefense*2",
                "LargeA Ion*5 PointDefense*10 Armor*5 Shield*5 Driver*2 Missile*3 Beam*5 PointDefense",
                "-",
                "CargoA ColonyModule Ion*5 Beam*5",
                "CargoA TradeModuleLeft Cells*6 Ion*5",
                "-",
                "CargoA ConstructorModule Cells*4 Ion*5 Beam",
                "MediumA Shield*2 Armor*2 PointDefense*5 Beam*6 Driver*3 Missile*6 PointDefense",
                "SmallA Scope Cells*2 Ion*4 Beam*2 Missile*2 PointDefense",
                "-",
                "-",
                "HugeA Scope Cells*2 Ion*5 Shield*9 Armor*10 PointDefense*21 Beam*7 Driver*3 Missile*5 "
                "PointDefense*2",
                "SmallA Ion*4 PointDefense Armor Shield Missile Beam*2 Driver*2 PointDefense",
                "SmallB Scope*12 Cells*4 Ion*4",
                "CargoA SpaceTruckModule Cells*4 Ion*5 Beam",
                "-",
            }))
      << "Diplomat";
  EXPECT_EQ(DesignAllRoles<classAICivilization_MorVane>(),
            (std::vector<std::string>{
                "-",
                "SmallB Shield*2 Armor*2 PointDefense*5 Beam*4 Driver*2 Missile*3 PointDefense",
                "MediumA Cells*4 Ion*3 PointDefense*3 Armor Shield*2 Beam*3 Driver Missile*2 PointDefense*2",
                "CargoA AdvTroopsModule*3 Cells*2 Ion*5",
                "TinyA Ion Missile Beam Driver PointDefense*2",
                "LargeA Cells*3 Ion*5 PointDefense*7 Armor*3 Shield*4 Driver*2 Missile*3 Beam*5 PointDefense",
                "-",
                "CargoA ColonyModule Cells*4 Ion*5 Beam",
                "CargoA TradeModuleLeft Cells*6 Ion*5",
                "-",
                "CargoA ConstructorModule Cells*5 Ion*4 Beam",
                "MediumA PointDefense*4 Armor*2 Shield*2 Missile*5 Beam*7 Driver*3 PointDefense",
                "SmallB Cells Ion*5 Shield Armor PointDefense*2 Beam*2 Missile*2 PointDefense*2",
                "-",
                "-",
                "HugeA Scope*2 Cells*7 Ion*4 PointDefense*7 Armor*4 Shield*4 Beam*11 Driver*5 Missile*10 "
                "PointDefense",
                "SmallA Cells Ion*2 Armor PointDefense*3 Driver Missile*2 Beam*3 PointDefense",
                "SmallA Cells*5 Ion*5",
                "-",
                "-",
            }))
      << "MorVane";
  EXPECT_EQ(DesignAllRoles<classAICivilization_Vorkash>(),
            (std::vector<std::string>{
                "-",
                "SmallB Shield*2 Armor*2 PointDefense*5 Beam*4 Driver*2 Missile*3 PointDefense",
                "MediumA Ion PointDefense*4 Armor*2 Shield*3 Beam*5 Driver*3 Missile*5 PointDefense",
                "CargoA AdvTroopsModule*3 Cells*2 Ion*5",
                "TinyA Missile Beam*2 Driver PointDefense*2",
                "LargeA Ion*4 PointDefense*4 Armor*2 Shield*2 Driver*4 Missile*6 Beam*9 PointDefense",
                "-",
                "CargoA ColonyModule Cells Ion*5 Beam*4",
                "CargoA TradeModuleLeft Cells*6 Ion*5",
                "-",
                "CargoA ConstructorModule Cells*4 Ion*5 Beam",
                "MediumA Shield*5 Armor*6 PointDefense*12 Beam*2 Driver*2 Missile*2 PointDefense*2",
                "SmallA Scope Cells*2 Ion*4 Beam*2 Missile*2 PointDefense",
                "-",
                "-",
                "HugeA Scope Cells*2 Ion*5 Shield*3 Armor*3 PointDefense*9 Beam*14 Driver*6 Missile*11 "
                "PointDefense",
                "SmallA PointDefense Armor Shield Missile*3 Beam*4 Driver*3 PointDefense",
                "SmallB Scope*5 Cells*6 Ion*4",
                "CargoA SpaceTruckModule Cells*4 Ion*5 Beam",
                "CargoA SporeModule Cells*4 Ion*5 Missile Beam PointDefense*2",
            }))
      << "Vorkash";
}

// What holds for any seed: a design is made for the same roles, each
// special role carries its module, every warship role a weapon and a
// defence, and a scout its sensors (the MorVane's scouts weigh range and
// speed only).
template <typename Civ>
void CheckRolesForSeeds(const char* who, bool scoutsWeighSensors = true) {
  const std::vector<std::string> golden = DesignAllRoles<Civ>();
  auto has = [](const std::string& parts, const char* part) { return parts.find(part) != std::string::npos; };
  const struct {
    DWORD role;
    const char* part;
  } modules[] = {{3, "TroopsModule"}, {7, "ColonyModule"}, {8, "TradeModule"}, {10, "ConstructorModule"},
                 {17, "Scope"}, {18, "SpaceTruckModule"}};
  for (unsigned seed : {1u, 2u, 3u, 11u, 99u}) {
    const std::vector<std::string> made = DesignAllRoles<Civ>(seed);
    ASSERT_EQ(made.size(), golden.size());
    for (DWORD role = 0; role < made.size(); ++role) {
      SCOPED_TRACE(std::string(who) + " seed " + std::to_string(seed) + " role " + std::to_string(role) + ": " +
                   made[role]);
      EXPECT_EQ(made[role] == "-", golden[role] == "-");
      if (made[role] == "-") continue;
      for (const auto& m : modules) {
        if (m.role == role && (role != 17 || scoutsWeighSensors)) {
          EXPECT_TRUE(has(made[role], m.part)) << m.part;
        }
      }
      if (role == 1 || role == 2 || role == 5 || role == 11 || role == 15) {
        EXPECT_TRUE(has(made[role], "Beam") || has(made[role], "Missile") || has(made[role], "Driver"));
        EXPECT_TRUE(has(made[role], "Shield") || has(made[role], "Armor") || has(made[role], "PointDefense"));
      }
    }
  }
}

TEST(ShipDesigner, EveryPersonalitysRolesHoldTheirPartsForAnySeed) {
  CheckRolesForSeeds<classAICivilization_General>("General");
  CheckRolesForSeeds<classAICivilization_Diplomat>("Diplomat");
  CheckRolesForSeeds<classAICivilization_MorVane>("MorVane", false);
  CheckRolesForSeeds<classAICivilization_Vorkash>("Vorkash");
}

// ---- The assembly's edge cases

// A design of one hull of its own category ("Gigantic") for slot civ, from
// the weights given, every class weight 1.
struct EdgeCase {
  const char* what;
  LONG slot;
  const char* hullSize;
  LONG budget;
  float speed, range, sensors, weapons, defences;
  const char* part;  // the part counted
  int expected;
};

TEST(ShipDesigner, AssemblyEdgeCases) {
  const EdgeCase cases[] = {
      // Range parts stop once the range reaches 60: this galaxy's range
      // unit is 0, so 1 from the hull and 2 per Cells, 30 of them.
      {"range limit", 0, "400", 100000, 0, 1, 0, 0, 0, "Cells", 30},
      // Engines stop once the speed reaches 10: 1 from the hull, 2 per Ion.
      {"speed limit", 0, "400", 100000, 1, 0, 0, 0, 0, "Ion", 5},
      // An engine must cost strictly less than the money left: 24 buys one
      // Ion of 12, 25 buys two.
      {"cost exactly the share", 0, "400", 25, 1, 0, 0, 0, 0, "Ion", 1},
      {"cost below the share", 0, "400", 26, 1, 0, 0, 0, 0, "Ion", 2},
      // Money below 0: no engines and no range parts, but sensors, defences
      // and weapons by space alone.
      {"negative money, engines", 0, "60", 0, 1, 1, 1, 1, 1, "Ion", 0},
      {"negative money, range", 0, "60", 0, 1, 1, 1, 1, 1, "Cells", 0},
      {"negative money, sensors", 0, "60", 0, 1, 1, 1, 1, 1, "Scope", 12},
      // The menace's slot: 111 units give floor(sqrt(111) + 15) = 25 for the
      // sensors; 10 or less stays; any other slot keeps its 111.
      {"slot 23, 111", 23, "111", 1000, 0, 0, 1, 0, 0, "Scope", 25},
      {"slot 23, 10", 23, "10", 1000, 0, 0, 1, 0, 0, "Scope", 10},
      {"slot 0, 111", 0, "111", 1000, 0, 0, 1, 0, 0, "Scope", 111},
      // Money exactly 0: every share is 0, so no sensors at all.
      {"zero money", 0, "60", 1, 1, 1, 1, 1, 1, "Scope", 0},
  };
  for (const EdgeCase& c : cases) {
    DesignWorld w;
    auto* civ = w.Civ(c.slot);
    for (DWORD& p : civ->AI().m_WeaponClassPriority) p = 1;  // no weapon top-up
    qvtest::Hull("Giant", "Gigantic", c.hullSize, "1");
    ShipDesignRequest r =
        Request(HULL_GIGANTIC, c.budget, 2, c.speed, c.range, c.sensors, c.weapons, c.defences);
    r.CivId = c.slot;
    auto design = Assemble(r);
    ASSERT_NE(design, nullptr) << c.what;
    EXPECT_EQ(Count(*design, c.part), c.expected) << c.what << ": " << PartList(design.get());
  }
}

TEST(ShipDesigner, WithoutMoneyTheShipStillGetsWeaponsAndDefences) {
  DesignWorld w;
  w.Civ();
  qvtest::Hull("Giant", "Gigantic", "60", "1");
  for (LONG budget : {1, 0}) {  // money 0 and -1
    auto design = Assemble(Request(HULL_GIGANTIC, budget, 2, 1, 1, 1, 1, 1));
    ASSERT_NE(design, nullptr);
    EXPECT_GT(design->GetAttack(-1), 0.0f) << budget;
    EXPECT_GT(design->GetDefense(-1), 0.0f) << budget;
    EXPECT_EQ(design->GetStats().lSpeed, 1) << budget;
  }
}

TEST(ShipDesigner, AWeaponClassFiveTimesDenserCrowdsOutTheOther) {
  // The mass driver gives 2 per unit of room; a beam of more than 10 per
  // unit takes its weight, one of exactly 10 does not.
  for (const auto& [damage, drivers] : {std::pair{"33", false}, std::pair{"30", true}}) {
    DesignWorld w;
    auto* civ = w.Civ();
    for (DWORD& p : civ->AI().m_WeaponClassPriority) p = 1;
    TestPart({{"Name", "Lance"}, {"ComponentClass", "1"}, {"Class", "1"}, {"Damage", damage}, {"Size", "3"}});
    qvtest::Hull("Giant", "Gigantic", "60", "1");
    auto design = Assemble(Request(HULL_GIGANTIC, 1000, 2, 0, 0, 0, 1, 0));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(Count(*design, "Driver") > 0, drivers) << damage << ": " << PartList(design.get());
    EXPECT_GT(Count(*design, "Lance"), 0) << damage;
  }
}

TEST(ShipDesigner, TheAdvancedTroopModuleGoesInThreeTimes) {
  DesignWorld w;
  w.Civ();
  auto design = Assemble(Request(HULL_CARGO, 500, 3, 1, 1, 0, 0, 0));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(Count(*design, "AdvTroopsModule"), 3);
  EXPECT_EQ(Count(*design, "TroopsModule"), 0);
}

TEST(ShipDesigner, PartsOfNoSizeAreLeftOutAndTheAssemblyEnds) {
  DesignWorld w;
  w.Civ();
  // Fastest engine and a weapon, both of size 0 (and one of negative size):
  // a fill would never use its budget up with them.
  TestPart({{"Name", "Nothing"}, {"ComponentClass", "3"}, {"Speed", "5"}, {"Size", "0"}, {"Cost", "0"}});
  TestPart({{"Name", "Ghost"}, {"ComponentClass", "1"}, {"Class", "1"}, {"Damage", "50"}, {"Size", "-2"}});
  TestPart({{"Name", "Feather"}, {"ComponentClass", "4"}, {"Range", "9"}, {"Size", "0"}});
  qvtest::Hull("Giant", "Gigantic", "60", "1");
  auto design = Assemble(Request(HULL_GIGANTIC, 1000, 2, 1, 1, 1, 1, 1));
  ASSERT_NE(design, nullptr);
  for (const char* part : {"Nothing", "Ghost", "Feather"}) EXPECT_EQ(Count(*design, part), 0) << part;
  EXPECT_GT(Count(*design, "Ion"), 0);
  EXPECT_GT(Count(*design, "Beam"), 0);
}

TEST(ShipDesigner, NoHullOrNoNameGivesNoDesign) {
  DesignWorld w;
  w.Civ();
  EXPECT_EQ(Assemble(Request(HULL_GIGANTIC, 1000, 2, 1, 1, 1, 1, 1)), nullptr);
  ShipDesignRequest unnamed = Request(HULL_SMALL, 1000, 2, 1, 1, 1, 1, 1);
  unnamed.Name.clear();
  EXPECT_EQ(Assemble(unnamed), nullptr);
  // Above 6 any hull serves.
  EXPECT_NE(Assemble(Request(9, 1000, 2, 1, 1, 1, 1, 1)), nullptr);
}

TEST(ShipDesigner, ListsLoadedOnceServeLikeListsLoadedPerDesign) {
  // A designer sorts its lists; designing from a copy of one load must give
  // what a fresh load gives, role after role.
  DesignWorld w;
  w.Civ();
  CShipDesigner loaded;
  loaded.LoadComponentLists(0);
  for (DWORD role : {1u, 2u, 3u, 7u, 17u, 12u, 1u}) {
    ShipDesignRequest r =
        Request(role == 3 || role == 7 ? HULL_CARGO : HULL_SMALL, 500, role, 2, 1, 0.5f, 3, 2);
    r.CostFirst = role == 12 ? 1.0f : 0.0f;
    CShipDesigner copy = loaded;
    crt_srand(role);
    std::unique_ptr<classShipTypes> once(copy.Assemble(r));
    loaded = copy;  // the sorted lists are what the next role starts from
    auto fresh = Assemble(r, role);
    EXPECT_EQ(PartList(once.get()), PartList(fresh.get())) << role;
  }
}

// ---- Acceptance

// A design of attack and defence (mass drivers and armour of 1 each).
std::unique_ptr<classShipTypes> Armed(int attack, int defence) {
  CComponentDef* gun = FindComponentDef("Gun1");
  if (gun == nullptr) {
    gun =
        TestPart({{"Name", "Gun1"}, {"ComponentClass", "1"}, {"Class", "0"}, {"Damage", "1"}, {"Size", "1"}});
    TestPart(
        {{"Name", "Plate1"}, {"ComponentClass", "2"}, {"Class", "0"}, {"Absorption", "1"}, {"Size", "1"}});
  }
  auto design = std::make_unique<classShipTypes>();
  for (int i = 0; i < attack; ++i) design->AddComponent(gun);
  for (int i = 0; i < defence; ++i) design->AddComponent(FindComponentDef("Plate1"));
  return design;
}

TEST(RoleDesigns, CombatAcceptanceByPersonality) {
  DesignWorld w;
  auto* base = w.Civ(0);
  auto* diplomat = w.Civ<classAICivilization_Diplomat>(1);
  auto* morvane = w.Civ<classAICivilization_MorVane>(2);
  const auto current = Armed(10, 10);
  const struct {
    classCivilization* civ;
    DWORD role;
    int attack, defence;
    bool withCurrent;
    bool kept;
  } cases[] = {
      // 10 < 1.3 x 8: kept; 10 >= 1.3 x 7 and 10 >= 1.5 x 6: rejected.
      {base, 1, 8, 7, true, true},
      {base, 1, 7, 6, true, false},
      // Unarmed: never, even for an empty slot, but a Diplomat's defender.
      {base, 1, 0, 5, false, false},
      {diplomat, 1, 0, 5, false, true},
      {diplomat, 2, 0, 5, false, false},
      // The Diplomat compares defence by 1.3: 10 >= 1.3 x 7, but 10 < 1.5 x 7.
      {diplomat, 1, 7, 7, true, false},
      {base, 1, 7, 7, true, true},
      // MorVane: rejected on the same truncated attack only.
      {morvane, 1, 10, 1, true, false},
      {morvane, 1, 9, 1, true, true},
  };
  for (const auto& c : cases) {
    const auto made = Armed(c.attack, c.defence);
    EXPECT_EQ(AcceptsRoleDesign(*c.civ, c.role, *made, c.withCurrent ? current.get() : nullptr, 2230), c.kept)
        << c.civ->m_PlayerID << " " << c.attack << "/" << c.defence;
  }
}

TEST(RoleDesigns, ScoutsOnlyInTheFirstYearAndTwinsNever) {
  DesignWorld w;
  auto* civ = w.Civ();
  const auto scout = Armed(0, 0);
  EXPECT_TRUE(AcceptsRoleDesign(*civ, AI_ROLE_SCOUT, *scout, nullptr, 2226));
  EXPECT_FALSE(AcceptsRoleDesign(*civ, AI_ROLE_SCOUT, *scout, nullptr, 2227));

  // The slot's current design is published; a new one with its statistics
  // is rejected though the role rule would keep it.
  crt_srand(4);
  classShipTypes* first = civ->AI().DesignShipForRole(AI_ROLE_SCOUT, -1);
  ASSERT_NE(first, nullptr);
  civ->AI().m_RoleDesign[AI_ROLE_SCOUT] = first;
  civ->AI().PublishNewDesigns();
  crt_srand(4);  // the same hull and draws
  EXPECT_EQ(civ->AI().DesignShipForRole(AI_ROLE_SCOUT, first->GetIdentifier()), nullptr);
  EXPECT_EQ(civ->AI().m_RoleDesignPending[AI_ROLE_SCOUT], 0);
}

TEST(RoleDesigns, RolesWithoutARowChangeNothing) {
  DesignWorld w;
  auto* base = w.Civ(0);
  auto* diplomat = w.Civ<classAICivilization_Diplomat>(1);
  crt_srand(3);
  const unsigned before = crt_get_state();
  for (DWORD role : {0u, 6u, 9u, 13u, 14u, 18u, 19u, 20u}) {
    EXPECT_EQ(base->AI().DesignShipForRole(role, -1), nullptr) << role;
    EXPECT_EQ(crt_get_state(), before) << role;
  }
  EXPECT_EQ(base->AI().m_RoleDesignsMade, 0);
  EXPECT_EQ(diplomat->AI().DesignShipForRole(19, -1), nullptr);
  classShipTypes* miner = diplomat->AI().DesignShipForRole(18, -1);
  ASSERT_NE(miner, nullptr);
  EXPECT_EQ(Count(*miner, "SpaceTruckModule"), 1);
  EXPECT_EQ(diplomat->AI().m_RoleDesignPending[18], 1);
  delete miner;
  diplomat->AI().m_RoleDesignPending[18] = diplomat->AI().m_RoleDesignsMade = 0;
}

// ---- Names

TEST(RoleDesigns, NamesCarryTheSlotTheModelYearAndTheVersion) {
  DesignWorld w;
  auto* civ = w.Civ(3);
  w.Galaxy().Calendar().m_lYear = 2229;
  std::string name;
  EXPECT_EQ(civ->AI().FormatDesignName(name, "Defender", 1), 13);
  EXPECT_EQ(name, "3-Defender M1");
  civ->AI().FormatDesignVersionName(name, "Defender", 1);
  EXPECT_EQ(name, "Xan Defender M3 v1");
  civ->AI().m_RoleDesignVersion[1] = 4;
  civ->AI().FormatDesignName(name, "Defender", 1);
  EXPECT_EQ(name, "3-Defender M5");
  // A short empire name of 40 characters is cut to the 39 of the field.
  civ->Banner().m_ShortEmpireName = std::string(40, 'N');
  EXPECT_EQ(civ->AI().FormatDesignVersionName(name, "Defender", 1), 39);
  EXPECT_EQ(name, std::string(39, 'N'));
}

}  // namespace
