// The computer empires' colony production: the role weights of each
// personality for constructed colony situations (before the draw), the
// guard measures, and a refused build that must not be paid for.
#include "ai/colony_production.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

enum : int { kDefender = 1, kAttacker = 2, kTransport = 3, kColonyShip = 7, kFreighter = 8, kCruiser = 11, kEscort = 12 };
constexpr int kSpaceMiner = 18;

// One colony of an AI empire in slot 1 with a design for every role, on a
// planet of class 8 with a starport, in the year 2230.
class ProductionWorld {
 public:
  ProductionWorld() {
    world.Galaxy().Calendar().m_lYear = 2230;
    world.Galaxy().Calendar().SetTurnNumber(40);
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
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Race().m_IntelligenceRating = rating;
    civ->Planets().m_ColonyCount = 1;
    civ->Treasury().m_GrossIncome = 1000;
    for (int role = 0; role < classCivilization::NUM_ROLE_SLOTS; ++role)
      civ->AI().m_RoleDesign[role] = world.settler;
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

// The weights of one personality for a situation, before the draw.
template <typename T, ProductionRules rules>
RoleWeights Weigh(const Situation& s) {
  ProductionWorld w;
  T* civ = w.Empire<T>();
  w.world.Galaxy().Calendar().m_lYear = s.year;
  civ->m_CensusColonisable = s.colonisable;
  w.Orbit(s.orbiting, s.defended);
  ProductionPass pass;
  pass.rules = rules;
  pass.enemyMight = s.enemyMight;
  crt_rand_script(nullptr, 0, 0);
  return WeighColonyProduction(*civ, *w.colony, pass);
}

// An undefended colony while its enemies have might (100), with room in
// orbit; the same with six ships in orbit and so fewer than five slots open;
// the first year with two planets to settle, one ship in orbit. The empire
// has no military might, no colony ship and no guards, so its defence is
// never adequate.
constexpr Situation kUndefended{"undefended", 2230, 0, 100, 0, false};
constexpr Situation kCrowded{"crowded", 2230, 0, 100, 6, false};
constexpr Situation kFirstYear{"first year", 2226, 2, 0, 1, true};

// Each expected weight is worked out from the personality's rules, not read
// from the code.
TEST(AIColonyProductionWeights, EachPersonalityWeighsTheKeyRolesByItsRules) {
  using Weigher = RoleWeights (*)(const Situation&);
  const Weigher general = Weigh<classAICivilization_General, ProductionRules::General>;
  const Weigher vorkash = Weigh<classAICivilization_Vorkash, ProductionRules::Vorkash>;
  const Weigher diplomat = Weigh<classAICivilization_Diplomat, ProductionRules::Diplomat>;
  const Weigher crazy = Weigh<classAICivilization_Crazy, ProductionRules::Crazy>;
  const Weigher morVane = Weigh<classAICivilization_MorVane, ProductionRules::MorVane>;
  const Weigher minor = Weigh<classAICivilization_MinorRace, ProductionRules::MinorRace>;
  const struct {
    const char* who;
    Weigher weigh;
    const Situation& situation;
    int role;
    LONG expected;
  } rows[] = {
      // Undefended after 2226: 50, and 700 while the enemies have might.
      {"General", general, kUndefended, kDefender, 750},
      // The same 750, doubled for might below 1.25 times the enemy's, half
      // as much again for an enemy might of 51 or more, then times 100 for
      // the undefended planet, which also empties the warship group.
      {"Vorkash", vorkash, kUndefended, kDefender, 225000},
      {"Vorkash", vorkash, kUndefended, kAttacker, 0},
      {"Diplomat", diplomat, kUndefended, kDefender, 750},
      // Only the player's threat scales the Crazy's defender, and there is
      // none.
      {"Crazy", crazy, kUndefended, kDefender, 750},
      // 50, 500 undefended, 20 for a defence that is not adequate.
      {"MorVane", morVane, kUndefended, kDefender, 570},
      // 50, 200 undefended under enemy might, 20 not adequate.
      {"MinorRace", minor, kUndefended, kDefender, 270},
      // Fewer than five open slots: no defender, escort, transport or cruiser.
      {"General", general, kCrowded, kDefender, 0},
      {"General", general, kCrowded, kEscort, 0},
      {"General", general, kCrowded, kTransport, 0},
      {"General", general, kCrowded, kCruiser, 0},
      {"Vorkash", vorkash, kCrowded, kDefender, 0},
      {"Diplomat", diplomat, kCrowded, kDefender, 0},
      {"Diplomat", diplomat, kCrowded, kTransport, 0},
      {"Crazy", crazy, kCrowded, kDefender, 0},
      {"Crazy", crazy, kCrowded, kCruiser, 0},
      {"MorVane", morVane, kCrowded, kDefender, 0},
      {"MinorRace", minor, kCrowded, kDefender, 0},
      // 2226 without a colony ship: 50; with planets to settle 180 in 2226,
      // 100 before 2229 and 50; 50 for fewer ships than planets.
      {"General", general, kFirstYear, kColonyShip, 430},
      // 50, 180, 100 (before 2229, fewer ships than planets), 50, 70 (fewer
      // than half as many), 70 (fewer than a third); turn 40 is past the
      // first ten turns' 100.
      {"Vorkash", vorkash, kFirstYear, kColonyShip, 520},
      {"Diplomat", diplomat, kFirstYear, kColonyShip, 430},
      {"Crazy", crazy, kFirstYear, kColonyShip, 430},
      // Minor races weigh a colony ship only in the first ten turns.
      {"MinorRace", minor, kFirstYear, kColonyShip, 0},
      // Defended, but the defence is not adequate: 20.
      {"MorVane", morVane, kFirstYear, kDefender, 20},
  };
  for (const auto& row : rows) {
    const RoleWeights weights = row.weigh(row.situation);
    EXPECT_EQ(weights[row.role], row.expected) << row.who << ", " << row.situation.name << ", role " << row.role;
  }
  // The MorVane never weigh settlers, freighters or miners.
  for (const Situation& s : {kUndefended, kCrowded, kFirstYear}) {
    const RoleWeights weights = morVane(s);
    for (int role : {int{kColonyShip}, int{kFreighter}, kSpaceMiner}) EXPECT_EQ(weights[role], 0) << s.name << " " << role;
  }
}

TEST(AIColonyProduction, ARefusedBuildIsNotPaidFor) {
  // An old project's cost and spent production stand; the build is refused
  // for want of a starport, or of an open orbit slot. A rich, strong AI
  // would pass every purchase rule.
  for (const bool starport : {false, true}) {
    ProductionWorld w;
    auto* civ = w.Empire<classAICivilization_General>(120);
    civ->Treasury().m_Treasury = 1000000;
    civ->AI().m_CensusColonisable = 3;
    w.colony->m_lStarport = starport ? 1 : 0;
    if (starport) w.Orbit(classPlanet::MAX_ORBIT_SLOTS, false);
    w.colony->m_lProjectCost = 300;
    w.colony->m_lMilitaryProgress = 40;
    ProductionPass pass = BeginProductionPass(*civ, ProductionRules::General);
    crt_rand_script(nullptr, 0, 30000);
    ChooseProductionWith(*civ, *w.colony, pass);
    EXPECT_EQ(civ->Treasury().m_Treasury, 1000000) << starport;
    EXPECT_EQ(w.colony->m_lMilitaryProgress, 40) << starport;
    EXPECT_EQ(w.colony->m_szMilitaryProject[0], '\0') << starport;
  }
}

TEST(AIColonyProduction, ABuildOrdersTheWinningRoleAndRushBuysIt) {
  ProductionWorld w;
  auto* civ = w.Empire<classAICivilization_General>(120);
  civ->Treasury().m_Treasury = 1000000;
  civ->AI().m_CensusColonisable = 3;
  w.world.Galaxy().Calendar().m_lYear = 2226;
  ProductionPass pass = BeginProductionPass(*civ, ProductionRules::General);
  crt_rand_script(nullptr, 0, 30000);
  ChooseProductionWith(*civ, *w.colony, pass);
  EXPECT_STREQ(w.colony->m_szMilitaryProject, w.world.settler->GetName());
  EXPECT_EQ(w.colony->m_lMilitaryProgress, w.colony->m_lProjectCost);
  EXPECT_LT(civ->Treasury().m_Treasury, 1000000);
  EXPECT_EQ(civ->AI().m_CensusColonisable, 2);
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
