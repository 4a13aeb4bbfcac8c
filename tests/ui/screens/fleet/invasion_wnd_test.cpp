// The invasion view: the script of its ground battle (the units that stand
// for the troops, the volleys that take the decided losses), and the view
// over the colony tests' small galaxy on the recording device: its units,
// the invasion it decides through the rules' own resolver (the same galaxy
// as without the view), one that resolved by itself, and the way through
// the options window, Attack, Skip and Done as the player clicks them.
#include "ui/screens/fleet/invasion_wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_port_impl.h"
#include "core/string_table.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_saves.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/invasion_options_wnd.h"
#include "ui/screens/fleet/invasion_script.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// ---- The script ----

LONG Worth(const std::vector<InvasionUnitPlan>& plan) {
  LONG sum = 0;
  for (const InvasionUnitPlan& unit : plan) sum += unit.worth;
  return sum;
}

TEST(InvasionScript, TheUnitsStandForTheTroops) {
  crt_srand(17);
  struct Case {
    LONG troops;
    bool turrets;
  };
  for (const Case c : {Case{3000, true}, Case{3000, false}, Case{7, true}, Case{12345, true},
                       Case{12345, false}, Case{0, true}, Case{-4, true}}) {
    SCOPED_TRACE(std::to_string(c.troops) + (c.turrets ? " with turrets" : " without"));
    const std::vector<InvasionUnitPlan> plan = PlanInvasionUnits(c.troops, c.turrets);
    EXPECT_EQ(Worth(plan), std::max<LONG>(c.troops, 0));
    for (const InvasionUnitPlan& unit : plan) {
      EXPECT_EQ(unit.kind == kInvasionTurret, unit.worth == 2500 && c.turrets);
      EXPECT_EQ(InvasionKindOfSpeed(unit.speed), unit.kind);
    }
    const bool anyTurret =
        std::any_of(plan.begin(), plan.end(), [](auto& u) { return u.kind == kInvasionTurret; });
    EXPECT_EQ(anyTurret, c.turrets && c.troops > 2500);
  }
  // The defenders' 3000 start with a turret; 7 troops are soldiers of 5 and 2.
  EXPECT_EQ(PlanInvasionUnits(3000, true).front().kind, kInvasionTurret);
  const std::vector<InvasionUnitPlan> seven = PlanInvasionUnits(7, true);
  ASSERT_EQ(seven.size(), 2u);
  EXPECT_EQ(seven[0].worth, 5);
  EXPECT_EQ(seven[1].worth, 2);
  EXPECT_EQ(seven[1].kind, kInvasionSoldier);
}

TEST(InvasionScript, EachKindStandsInItsOwnRowOnItsOwnSide) {
  crt_srand(3);
  const float width[kInvasionUnitKinds] = {28, 36, 30, 8};
  const float depth[kInvasionUnitKinds] = {28, 24, 20, 8};
  // A turret, two tanks and a soldier.
  const std::vector<float> speeds = {0.0f, 5.0f, 4.0f, 8.0f};
  for (bool defender : {true, false}) {
    SCOPED_TRACE(defender ? "defender" : "attacker");
    const std::vector<InvasionUnitSpot> spots = PlaceInvasionUnits(speeds, width, depth, defender);
    ASSERT_EQ(spots.size(), 4u);
    const float side = defender ? 1.0f : -1.0f;
    // The turrets' row at the edge, then (the carriers' row empty) the tanks
    // 40 further in, then the soldiers; each row within 15 of its line.
    const float turretRow = side * (487.5f - 14.0f);
    const float tankRow = side * (487.5f - 28.0f - 40.0f - 0.0f - 40.0f - 10.0f);
    EXPECT_NEAR(spots[0].x, turretRow + 7.0f, 7.5f);
    EXPECT_NEAR(spots[1].x, tankRow + 7.0f, 7.5f);
    EXPECT_NEAR(spots[2].x, tankRow + 7.0f, 7.5f);
    // The two tanks spread along z, the last made first.
    EXPECT_GT(spots[1].z, spots[2].z);
  }
}

struct VolleyCase {
  const char* name;
  std::vector<LONG> attackers, defenders;
  LONG attackerLosses, defenderLosses;
  bool defenderWon;
  LONG chunk;
  bool everyLossDealt;
};

TEST(InvasionScript, VolleysTakeTheDecidedLossesFromLivingUnits) {
  const std::vector<LONG> tens(10, 10);
  const VolleyCase cases[] = {
      {"100 lost: two a volley", tens, tens, 40, 60, false, 2, true},
      {"60 lost: one a volley", tens, tens, 30, 30, true, 1, true},
      {"a few soldiers", {5, 5, 2}, {5, 5}, 12, 3, true, 1, true},
      // Both sides wiped out (the defender counts as the winner): the side
      // that runs out of units first fires no more.
      {"stalemate", {5, 5, 5, 5}, {5, 5, 5, 5}, 20, 20, true, 1, false},
      {"nothing lost", tens, tens, 0, 0, false, 1, true},
      {"a negative loss counts as none", tens, tens, -7, 20, false, 1, true},
  };
  for (const VolleyCase& c : cases) {
    SCOPED_TRACE(c.name);
    crt_srand(29);
    std::map<int, LONG> a;
    std::map<int, LONG> d;
    for (size_t i = 0; i < c.attackers.size(); ++i) a[static_cast<int>(i)] = c.attackers[i];
    for (size_t i = 0; i < c.defenders.size(); ++i) d[static_cast<int>(i)] = c.defenders[i];
    const std::deque<InvasionVolley> volleys =
        BuildInvasionVolleys(a, d, c.attackerLosses, c.defenderLosses, c.defenderWon);
    LONG dealtToAttackers = 0;
    LONG dealtToDefenders = 0;
    for (const InvasionVolley& v : volleys) {
      std::map<int, LONG>& shooters = v.attackerFires ? a : d;
      std::map<int, LONG>& targets = v.attackerFires ? d : a;
      ASSERT_GT(shooters[v.shooter], 0) << "a volley from a unit already down";
      EXPECT_GE(v.damage, 1);
      EXPECT_LE(v.damage, c.chunk);
      ASSERT_GE(v.target, 0);
      ASSERT_GE(targets[v.target], v.damage);
      targets[v.target] -= v.damage;
      (v.attackerFires ? dealtToDefenders : dealtToAttackers) += v.damage;
    }
    EXPECT_LE(dealtToAttackers, std::max<LONG>(c.attackerLosses, 0));
    EXPECT_LE(dealtToDefenders, std::max<LONG>(c.defenderLosses, 0));
    if (c.everyLossDealt) {
      EXPECT_EQ(dealtToAttackers, std::max<LONG>(c.attackerLosses, 0));
      EXPECT_EQ(dealtToDefenders, std::max<LONG>(c.defenderLosses, 0));
    }
    if (!volleys.empty() && c.everyLossDealt) {
      EXPECT_EQ(volleys.back().attackerFires, !c.defenderWon) << "the winner fires last";
    }
  }
}

// ---- The view over a small galaxy ----

constexpr LONG kHome = 0;   // the local player
constexpr LONG kRival = 1;  // an AI empire
constexpr LONG kThird = 2;  // another AI empire

class InvasionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.X", "*.x", "*.png"}) ResourceManagerRegisterFiles("gfx", pattern);
    g_DisplayRandom.Seed(41);
    // The harness deletes the windows with their controls.
    view = CreateInvasionWindow(harness.root());
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // The attacker's ship with its troops over the defender's planet.
  void Invasion(LONG attacker, LONG defender, LONG troops, LONG population) {
    if (defender == kThird || attacker == kThird) world.World().AddEmpire(kThird);
    colony = world.AddColony(6, 5, defender, population);
    planet = colony->GetPlanet();
    colony->m_lMorale = 50;
    ship = world.Ship(world.transport, 5, 5, attacker, "Lander");
    ship->m_lCargoCount = troops;
  }
  std::string Text(const char* objId) const {
    const char* text = view->GetFieldText(view->GetFieldId(objId));
    return text != nullptr ? text : "";
  }
  MWin* Button() const { return view->GetFieldWindow(view->GetFieldId("Invasion_Attack_Button")); }
  static std::string Table(const char* entry) { return g_pStringTable->GetString("InvasionWnd", entry); }
  static LONG HitPoints(const GroundForce& force) {
    LONG sum = 0;
    for (const CGroundUnitRef& unit : force.GetUnits()) sum += static_cast<LONG>(unit->GetHitPoints());
    return sum;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world{5};
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CInvasionWnd* view = nullptr;
  CInvasionOptionsWnd* options = nullptr;
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
  classStarShip* ship = nullptr;
};

TEST_F(InvasionViewTest, EachSideGetsUnitsWorthItsTroopsAndOnlyTheDefenderTurrets) {
  Invasion(kHome, kRival, 3000, 3000);
  view->SetInvasion(planet, ship, nullptr);
  EXPECT_TRUE(view->HasProcess());
  EXPECT_FALSE(view->IsStarted());
  EXPECT_FALSE(view->IsPaused());  // the scene runs, the units stand idle
  EXPECT_EQ(HitPoints(view->Defenders()), 3000);
  EXPECT_EQ(HitPoints(view->Attackers()), 3000);
  ASSERT_FALSE(view->Defenders().GetUnits().empty());
  EXPECT_EQ(view->Defenders().GetUnits().front()->GetHitPoints(), 2500u);
  EXPECT_EQ(view->Defenders().GetUnits().front()->GetSpeed(), 0.0f);
  for (const CGroundUnitRef& unit : view->Attackers().GetUnits()) EXPECT_NE(unit->GetSpeed(), 0.0f);
  // Every unit on its own side of the field.
  for (const CGroundUnitRef& unit : view->Defenders().GetUnits())
    EXPECT_GT(unit->GetModel()->GetLocalMatrix(nullptr)->_41, 0.0f);
  for (const CGroundUnitRef& unit : view->Attackers().GetUnits())
    EXPECT_LT(unit->GetModel()->GetLocalMatrix(nullptr)->_41, 0.0f);
  EXPECT_EQ(Text("Invasion_Attack_Button"), Table("AttackBtn"));
}

// The galaxy after a watched invasion is the galaxy after the same rules'
// draws without any window: the view's own numbers never touch them.
TEST_F(InvasionViewTest, AWatchedInvasionEndsAsTheResolverAloneEndsIt) {
  constexpr int kRolls = 6;  // the player waits six tenths of a second
  ULONGLONG watched = 0;
  LONG survivors = -1;
  {
    Invasion(kHome, kRival, 150, 120);
    // From here on only the invasion may draw from the rules' stream.
    crt_srand(77);
    view->SetInvasion(planet, ship, nullptr);
    view->Show();
    for (int i = 0; i < kRolls; ++i) harness.Frame(100);
    EXPECT_TRUE(view->HasProcess());
    ASSERT_TRUE(harness.ClickMiddle(Button()));
    EXPECT_FALSE(view->HasProcess());
    EXPECT_EQ(Text("Invasion_Attack_Button"), Table("SkipBattleBtn"));
    for (int i = 0; i < 30; ++i) harness.Frame(100);  // the battle plays a while
    ASSERT_TRUE(harness.ClickMiddle(Button()));
    EXPECT_TRUE(view->IsDone());
    EXPECT_TRUE(view->Volleys().empty());
    survivors = view->AttackerSide().troopsLeft;
    watched = world.Galaxy().Saves().ComputeStateHash();
    ASSERT_TRUE(harness.ClickMiddle(Button()));
    EXPECT_TRUE(view->IsHidden());
  }
  qvtest::ColonyWorld again{5};
  classColony* other = again.AddColony(6, 5, kRival, 120);
  other->m_lMorale = 50;
  classStarShip* lander = again.Ship(again.transport, 5, 5, kHome, "Lander");
  lander->m_lCargoCount = 150;
  InvasionResolver resolver(other->GetPlanet(), lander, nullptr);
  crt_srand(77);
  ASSERT_TRUE(resolver.Initialize());
  for (int i = 0; i < kRolls; ++i) resolver.RecomputeValues();
  resolver.Resolve();
  EXPECT_EQ(resolver.Attacker().troopsLeft, survivors);
  EXPECT_EQ(again.Galaxy().Saves().ComputeStateHash(), watched);
}

TEST_F(InvasionViewTest, AnInvasionThatResolvedItselfOpensDoneAndTheFirstPressCloses) {
  Invasion(kRival, kThird, 200, 80);
  view->SetInvasion(planet, ship, nullptr);
  EXPECT_FALSE(view->HasProcess());
  EXPECT_TRUE(view->IsStarted());
  EXPECT_TRUE(view->IsDone());
  EXPECT_EQ(Text("Invasion_Attack_Button"), Table("DoneBtn"));
  const bool taken = view->AttackerSide().troopsLeft > view->DefenderSide().troopsLeft;
  EXPECT_EQ(Text("Invasion_Left_FText"), Table(taken ? "Successful" : "Thwarted"));
  view->Show();
  ASSERT_TRUE(harness.ClickMiddle(Button()));
  EXPECT_TRUE(view->IsHidden());
  EXPECT_TRUE(view->Attackers().GetUnits().empty());
}

TEST_F(InvasionViewTest, AnInvasionBetweenComputerEmpiresQueuesNoViewWithTheRealBattlePort) {
  ULONGLONG alone = 0;
  {
    qvtest::ColonyWorld headless{9};
    headless.World().AddEmpire(kThird);
    classColony* target = headless.AddColony(6, 5, kThird, 90);
    classStarShip* raider = headless.Ship(headless.transport, 5, 5, kRival, "Raider");
    raider->m_lCargoCount = 140;
    raider->InvadePlanet(target->GetPlanet());
    alone = headless.Galaxy().Saves().ComputeStateHash();
  }
  qvtest::ColonyWorld shown{9};
  shown.World().AddEmpire(kThird);
  classColony* target = shown.AddColony(6, 5, kThird, 90);
  classStarShip* raider = shown.Ship(shown.transport, 5, 5, kRival, "Raider");
  raider->m_lCargoCount = 140;
  CBattlePortImpl port;
  qvtest::BattlePortScope installed(&port);
  raider->InvadePlanet(target->GetPlanet());
  EXPECT_TRUE(popups.QueuedKinds().empty());
  EXPECT_EQ(shown.Galaxy().Saves().ComputeStateHash(), alone);
}

TEST_F(InvasionViewTest, FromTheOptionsThroughAttackAndSkipToDone) {
  options = CreateInvasionOptionsWindow(harness.root());
  Invasion(kHome, kRival, 160, 100);
  world.local->Relations().DeclareWar(kRival);
  UIShowInvasionOptions(planet, ship);
  popups.Update();
  ASSERT_EQ(popups.CurrentWindow(), options);
  ASSERT_TRUE(harness.ClickMiddle(options->GetFieldWindow(options->GetFieldId("Invasion_Attack_Button"))));
  EXPECT_TRUE(options->IsHidden());
  popups.Update();  // the options leave
  popups.Update();  // the view opens
  ASSERT_EQ(popups.CurrentWindow(), view);
  EXPECT_FALSE(view->IsHidden());
  EXPECT_EQ(Text("Invasion_Attack_Button"), Table("AttackBtn"));
  EXPECT_EQ(Text("Invasion_Left_Troops_Value"), "160");
  EXPECT_EQ(Text("Invasion_Right_Troops_Value"), "100");
  harness.Frame(100);
  ASSERT_TRUE(harness.ClickMiddle(Button()));
  EXPECT_EQ(Text("Invasion_Attack_Button"), Table("SkipBattleBtn"));
  ASSERT_TRUE(harness.ClickMiddle(Button()));
  EXPECT_EQ(Text("Invasion_Attack_Button"), Table("DoneBtn"));
  const InvasionSide& attackers = view->AttackerSide();
  const InvasionSide& defenders = view->DefenderSide();
  EXPECT_EQ(Text("Invasion_Left_Troops_Value"), std::to_string(attackers.troopsLeft));
  EXPECT_EQ(Text("Invasion_Right_Troops_Value"), std::to_string(defenders.troopsLeft));
  EXPECT_EQ(Text("Invasion_Left_FText"),
            Table(attackers.troopsLeft > defenders.troopsLeft ? "Successful" : "Thwarted"));
  ASSERT_TRUE(harness.ClickMiddle(Button()));
  EXPECT_TRUE(view->IsHidden());
  popups.Update();
  EXPECT_NE(popups.CurrentWindow(), view);
}

}  // namespace
