// The computer empires' colony production: the role weights of each
// personality for constructed colony situations (before the draw), the
// guard measures, and a refused build that must not be paid for.
#include "ai/colony_production.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

enum : int { kDefender = 1, kTransport = 3, kColonyShip = 7, kFreighter = 8, kCruiser = 11, kEscort = 12 };
constexpr int kSpaceMiner = 18;

// One colony of an AI empire in slot 1 with a design for every role, on a
// planet of class 8 with a starport, in the year 2230.
class ProductionWorld {
 public:
  ProductionWorld() {
    world.Galaxy().m_lYear = 2230;
    world.Galaxy().SetTurnNumber(40);
    colony = world.AddColony(10, 10, 1, 5000, 8);
    colony->m_lStarport = 1;
    planet = colony->GetPlanet();
  }
  ~ProductionWorld() {
    for (LONG slot = 0; slot < classPlanet::MAX_ORBIT_SLOTS; ++slot) planet->ClearOrbitSlot(slot);
    crt_rand_script_clear();
  }

  // An AI empire of the class in slot 1, in place of the fixture's plain one.
  template <typename T>
  T* Empire(LONG rating = 60) {
    auto* civ = new T();
    civ->m_PlayerID = 1;
    civ->m_CivType = CIV_TYPE_MAJOR;
    civ->m_IntelligenceRating = rating;
    civ->m_ColonyCount = 1;
    civ->m_GrossIncome = 1000;
    for (int role = 0; role < classCivilization::NUM_ROLE_SLOTS; ++role)
      civ->m_RoleDesign[role] = world.settler;
    world.Galaxy().SetCivilization(1, civ);
    return civ;
  }
  // count ships of the AI in orbit; with defended, the planet counts as
  // defended.
  void Orbit(LONG count, bool defended) {
    for (LONG i = 0; i < count; ++i) planet->AddOrbitingShip(world.Ship(world.settler, 10, 10, 1), i);
    planet->m_lDefended = defended ? 1 : 0;
  }

  ColonyWorld world;
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
};

struct Situation {
  const char* name;
  LONG year;
  LONG colonisable;
  LONG enemyMight;
  LONG orbiting;
  bool defended;
};

struct Expect {
  int role;
  LONG atLeast;
  LONG atMost;
};

template <typename T>
void CheckWeights(ProductionRules rules, const Situation& s, std::initializer_list<Expect> expects) {
  ProductionWorld w;
  T* civ = w.Empire<T>();
  w.world.Galaxy().m_lYear = s.year;
  civ->m_CensusColonisable = s.colonisable;
  w.Orbit(s.orbiting, s.defended);
  ProductionPass pass;
  pass.rules = rules;
  pass.enemyMight = s.enemyMight;
  crt_rand_script(nullptr, 0, 0);
  const RoleWeights weights = WeighColonyProduction(*civ, *w.colony, pass);
  for (const Expect& e : expects) {
    EXPECT_GE(weights[e.role], e.atLeast) << s.name << " role " << e.role;
    EXPECT_LE(weights[e.role], e.atMost) << s.name << " role " << e.role;
  }
}

constexpr LONG kAny = 0x7FFFFFFF;
// An undefended colony while its enemies have might, with room in orbit;
// the same with six ships in orbit and fewer than five slots open; the
// first year with planets to settle.
constexpr Situation kUndefended{"undefended", 2230, 0, 100, 0, false};
constexpr Situation kCrowded{"crowded", 2230, 0, 100, 6, false};
constexpr Situation kFirstYear{"first year", 2226, 2, 0, 1, true};

TEST(AIColonyProductionWeights, General) {
  CheckWeights<classAICivilization_General>(ProductionRules::General, kUndefended, {{kDefender, 700, kAny}});
  CheckWeights<classAICivilization_General>(
      ProductionRules::General, kCrowded,
      {{kDefender, 0, 0}, {kEscort, 0, 0}, {kTransport, 0, 0}, {kCruiser, 0, 0}});
  CheckWeights<classAICivilization_General>(ProductionRules::General, kFirstYear, {{kColonyShip, 330, kAny}});
}

TEST(AIColonyProductionWeights, Vorkash) {
  // The defender of an undefended planet is multiplied by 100.
  CheckWeights<classAICivilization_Vorkash>(ProductionRules::Vorkash, kUndefended,
                                            {{kDefender, 70000, kAny}});
  CheckWeights<classAICivilization_Vorkash>(ProductionRules::Vorkash, kCrowded, {{kDefender, 0, 0}});
  CheckWeights<classAICivilization_Vorkash>(ProductionRules::Vorkash, kFirstYear, {{kColonyShip, 330, kAny}});
}

TEST(AIColonyProductionWeights, Diplomat) {
  CheckWeights<classAICivilization_Diplomat>(ProductionRules::Diplomat, kUndefended,
                                             {{kDefender, 700, kAny}});
  CheckWeights<classAICivilization_Diplomat>(ProductionRules::Diplomat, kCrowded,
                                             {{kDefender, 0, 0}, {kTransport, 0, 0}});
  CheckWeights<classAICivilization_Diplomat>(ProductionRules::Diplomat, kFirstYear,
                                             {{kColonyShip, 330, kAny}});
}

TEST(AIColonyProductionWeights, Crazy) {
  CheckWeights<classAICivilization_Crazy>(ProductionRules::Crazy, kUndefended, {{kDefender, 700, kAny}});
  CheckWeights<classAICivilization_Crazy>(ProductionRules::Crazy, kCrowded,
                                          {{kDefender, 0, 0}, {kCruiser, 0, 0}});
  CheckWeights<classAICivilization_Crazy>(ProductionRules::Crazy, kFirstYear, {{kColonyShip, 330, kAny}});
}

TEST(AIColonyProductionWeights, MorVaneNeverWeighsSettlersFreightersOrMiners) {
  for (const Situation& s : {kUndefended, kCrowded, kFirstYear})
    CheckWeights<classAICivilization_MorVane>(ProductionRules::MorVane, s,
                                              {{kColonyShip, 0, 0}, {kFreighter, 0, 0}, {kSpaceMiner, 0, 0}});
  CheckWeights<classAICivilization_MorVane>(ProductionRules::MorVane, kUndefended, {{kDefender, 550, kAny}});
  CheckWeights<classAICivilization_MorVane>(ProductionRules::MorVane, kCrowded, {{kDefender, 0, 0}});
}

TEST(AIColonyProductionWeights, MinorRace) {
  CheckWeights<classAICivilization_MinorRace>(ProductionRules::MinorRace, kUndefended,
                                              {{kDefender, 250, kAny}});
  CheckWeights<classAICivilization_MinorRace>(ProductionRules::MinorRace, kCrowded, {{kDefender, 0, 0}});
  // No colony ship outside the first turns of strong rivals.
  CheckWeights<classAICivilization_MinorRace>(ProductionRules::MinorRace, kFirstYear, {{kColonyShip, 0, 0}});
}

TEST(AIColonyProduction, ARefusedBuildIsNotPaidFor) {
  // An old project's cost and spent production stand; the build is refused
  // for want of a starport, or of an open orbit slot. A rich, strong AI
  // would pass every purchase rule.
  for (const bool starport : {false, true}) {
    ProductionWorld w;
    auto* civ = w.Empire<classAICivilization_General>(120);
    civ->m_Treasury = 1000000;
    civ->m_CensusColonisable = 3;
    w.colony->m_lStarport = starport ? 1 : 0;
    if (starport) w.Orbit(classPlanet::MAX_ORBIT_SLOTS, false);
    w.colony->m_lProjectCost = 300;
    w.colony->m_lMilitaryProgress = 40;
    ProductionPass pass = BeginProductionPass(*civ, ProductionRules::General);
    crt_rand_script(nullptr, 0, 30000);
    ChooseProductionWith(*civ, *w.colony, pass);
    EXPECT_EQ(civ->m_Treasury, 1000000) << starport;
    EXPECT_EQ(w.colony->m_lMilitaryProgress, 40) << starport;
    EXPECT_EQ(w.colony->m_szMilitaryProject[0], '\0') << starport;
  }
}

TEST(AIColonyProduction, ABuildOrdersTheWinningRoleAndRushBuysIt) {
  ProductionWorld w;
  auto* civ = w.Empire<classAICivilization_General>(120);
  civ->m_Treasury = 1000000;
  civ->m_CensusColonisable = 3;
  w.world.Galaxy().m_lYear = 2226;
  ProductionPass pass = BeginProductionPass(*civ, ProductionRules::General);
  crt_rand_script(nullptr, 0, 30000);
  ChooseProductionWith(*civ, *w.colony, pass);
  EXPECT_STREQ(w.colony->m_szMilitaryProject, w.world.settler->GetName());
  EXPECT_EQ(w.colony->m_lMilitaryProgress, w.colony->m_lProjectCost);
  EXPECT_LT(civ->m_Treasury, 1000000);
  EXPECT_EQ(civ->m_CensusColonisable, 2);
}

TEST(AIColonyProduction, GuardMeasures) {
  // d the guard defence, n = population + 5000; r = n / d.
  struct Case {
    ProductionRules rules;
    DWORD guard;
    LONG population;
    bool adequate;
  } cases[] = {
      {ProductionRules::General, 0, 0, false},       {ProductionRules::General, 10, 5000, true},
      {ProductionRules::General, 10, 5011, false},   {ProductionRules::MorVane, 10, 2500, true},
      {ProductionRules::MinorRace, 10, 2510, false}, {ProductionRules::Vorkash, 10, 20000, true},
  };
  for (const Case& c : cases) {
    ProductionWorld w;
    auto* civ = w.Empire<classAICivilization_General>();
    w.planet->m_ulGuardDefense = c.guard;
    w.colony->m_lPopulation = c.population;
    ProductionPass pass;
    pass.rules = c.rules;
    EXPECT_EQ(IsDefenceAdequate(*civ, *w.colony, pass), c.adequate)
        << static_cast<int>(c.rules) << " " << c.guard << " " << c.population;
  }
}

TEST(AIColonyProduction, TheRivalCacheDoesNotChangeTheDiplomatMeasure) {
  ProductionWorld w;
  auto* civ = w.Empire<classAICivilization_Diplomat>();
  w.world.Ship(w.world.settler, 5, 5, 0);  // the rival's strongest ship
  w.Orbit(5, true);
  w.planet->m_ulGuardDefense = 50;
  const ProductionPass cached = BeginProductionPass(*civ, ProductionRules::Diplomat, true);
  const ProductionPass uncached = BeginProductionPass(*civ, ProductionRules::Diplomat, false);
  EXPECT_EQ(IsDefenceAdequate(*civ, *w.colony, cached), IsDefenceAdequate(*civ, *w.colony, uncached));
}

}  // namespace
