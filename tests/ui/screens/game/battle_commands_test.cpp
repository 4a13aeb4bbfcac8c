// The game screen's fleet battle command: when it declines (no local side,
// no fleet battle window) and the battle port plays it as it does without
// the screens, ending in the headless outcome; when it queues the window at
// once or after the camera's start process, with the report in the request.
#include "ui/screens/game/battle_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "battle/battle_port_impl.h"
#include "battle/battle_seams.h"
#include "battle/simple_battles.h"
#include "data/game_types.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_turn.h"
#include "objects/battle_preferences.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/bare_root.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/popup_manager.h"

namespace {

// Drives UIFleetBattle with real ships and a popup manager and process manager of its own, then
// looks at what the call left behind. The fixture points the global managers at its members and
// installs the battle commands, and its destructor undoes this, because the commands work through
// globals that outlive a test. A typical test registers a fleet battle window, builds a report
// with Battle, makes the call and then checks the queue, the g_bPreventMoveShip ban and the ships.
// The later tests take a waiting battle out of the queue and check that it still ends.
constexpr LONG kLocalEmpire = 0;

class FleetBattleCommandTest : public ::testing::Test {
 protected:
  // Options and preferences are copied before a test can change them. The process manager starts
  // as null, so a test that needs one has to set it.
  FleetBattleCommandTest() : savedOptions(GetBattleOptions()), savedPreferences(GetBattlePreferences()) {
    g_pPopupManager = &manager;
    previousProcesses = g_pProcessManager;
    g_pProcessManager = nullptr;
    g_bPreventMoveShip = false;
    InstallBattleCommands();
  }
  // The commands are uninstalled and the processes detached while g_pPopupManager still points at
  // the manager. The ban is reset last: a test that leaves a battle waiting would otherwise pass
  // it on to the next one.
  ~FleetBattleCommandTest() override {
    UninstallBattleCommands();
    processes->DetachAll();
    g_pProcessManager = previousProcesses;
    manager.Clear(0);
    g_pPopupManager = nullptr;
    GetBattleOptions() = savedOptions;
    SetBattlePreferences(savedPreferences);
    g_bPreventMoveShip = false;
  }
  // The factory keeps a copy of the request and returns no window, so a test can read what the
  // window would have been given.
  void RegisterBattleWindow() {
    manager.RegisterKind(POPUP_FLEET_BATTLE, [this](PopupRequest& r) -> MWin* {
      opened.push_back(r);
      return nullptr;
    });
  }
  // Neighbouring ships at (5,5) and (6,5), with the defender marked as destroyed so that the end
  // of the battle shows as its removal. Each ship gets a move step, which lets a test tell a
  // command that cleared the steps from one that declined.
  BattleReport Battle(LONG attackerOwner, LONG defenderOwner) {
    world.Empire(attackerOwner);
    world.Empire(defenderOwner);
    BattleReport report;
    report.attacker = world.Ship(world.warship, 5, 5, attackerOwner);
    report.defender = world.Ship(world.warship, 6, 5, defenderOwner);
    report.defenderDestroyed = true;
    report.attacker->MakeMoveStep(2, 1);
    report.defender->MakeMoveStep(6, 1);
    return report;
  }

  // Declared first and so destroyed last: the manager, the processes and the kept requests refer
  // to its ships.
  qvtest::ShipWorld world{3};
  CPopupManager manager;
  CProcessManager::Owner processes = CProcessManager::Create();
  CProcessManager* previousProcesses = nullptr;
  BattleOptions savedOptions;
  BattlePreferences savedPreferences;
  std::vector<PopupRequest> opened;
};

TEST_F(FleetBattleCommandTest, BetweenComputerEmpiresItDeclinesAndLeavesTheBan) {
  RegisterBattleWindow();
  const BattleReport battle = Battle(1, 2);
  // Both values are needed: starting from false catches a declining command that sets the ban,
  // starting from true one that lifts it.
  for (bool ban : {false, true}) {
    g_bPreventMoveShip = ban;
    EXPECT_FALSE(UIFleetBattle(battle));
    EXPECT_EQ(g_bPreventMoveShip, ban);
  }
  EXPECT_EQ(manager.QueuedCount(), 0u);
  EXPECT_FALSE(battle.attacker->m_MoveSteps.empty());
  // A report with one side missing must also be declined, without reaching through the null
  // defender.
  BattleReport oneSided = battle;
  oneSided.defender = nullptr;
  EXPECT_FALSE(UIFleetBattle(oneSided));
}

TEST_F(FleetBattleCommandTest, WithoutViewAttacksTheWindowIsQueuedAtTheFrontWithTheReport) {
  RegisterBattleWindow();
  GetBattleOptions().viewAttacks = false;
  // A process manager is present, so the lack of a camera process below comes from the option and
  // not from having nowhere to run it.
  g_pProcessManager = processes.get();
  const BattleReport battle = Battle(kLocalEmpire, 1);
  EXPECT_TRUE(UIFleetBattle(battle));
  EXPECT_TRUE(g_bPreventMoveShip);
  EXPECT_FALSE(processes->HasProcesses()) << "no camera process";
  EXPECT_EQ(manager.QueuedKinds(), std::vector<int>{POPUP_FLEET_BATTLE});
  EXPECT_TRUE(battle.attacker->m_MoveSteps.empty());
  EXPECT_TRUE(battle.defender->m_MoveSteps.empty());
  // The request reaches the factory on the manager's update, not inside UIFleetBattle.
  manager.Update();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].pObject, battle.attacker);
  EXPECT_EQ(opened[0].pObject2, battle.defender);
  EXPECT_EQ(opened[0].battle.defender, battle.defender);
  EXPECT_TRUE(opened[0].battle.defenderDestroyed);
}

TEST_F(FleetBattleCommandTest, WithViewAttacksTheCameraProcessQueuesTheWindowWhenItEnds) {
  RegisterBattleWindow();
  GetBattleOptions().viewAttacks = true;
  g_pProcessManager = processes.get();
  // Here the local empire is the defender, where the test before had it attacking: either side is
  // enough for the window.
  const BattleReport battle = Battle(1, kLocalEmpire);
  EXPECT_TRUE(UIFleetBattle(battle));
  EXPECT_EQ(manager.QueuedCount(), 0u) << "the window waits for the camera";
  EXPECT_TRUE(processes->HasProcesses());
  // Without a map camera the start process ends on its first update.
  for (int frame = 0; frame < 5 && processes->HasProcesses(); ++frame) processes->UpdateProcesses(33);
  EXPECT_EQ(manager.QueuedKinds(), std::vector<int>{POPUP_FLEET_BATTLE});
  EXPECT_TRUE(g_bPreventMoveShip) << "the window's end lifts the ban";
}

// The same battle through the port with and without the screens' command:
// without a fleet battle window both end in the same game.
TEST(BattleCommands, WithoutTheWindowThePortEndsTheBattleAsTheHeadlessPortDoes) {
  const BattlePreferences savedPreferences = GetBattlePreferences();
  // Default preferences for both runs, so that a stored choice cannot affect the result.
  SetBattlePreferences(BattlePreferences{});
  CProcessManager* previousProcesses = g_pProcessManager;
  g_pProcessManager = nullptr;
  // No window kind is registered with this manager, which is what makes the command decline.
  CPopupManager manager;
  g_pPopupManager = &manager;
  InstallBattleCommands();
  // Each call builds its own world from the same steps, so the two hashes can differ only through
  // the port, whichever run comes first.
  const auto play = [](BattlePort& port) {
    qvtest::ShipWorld world(3);
    world.Empire(kLocalEmpire);
    world.Empire(1);
    BattleReport battle;
    battle.attacker = world.Ship(world.warship, 5, 5, kLocalEmpire);
    battle.defender = world.Ship(world.warship, 6, 5, 1);
    battle.defenderDestroyed = true;
    battle.damageToDefender = 4;
    g_bPreventMoveShip = false;
    port.FleetBattle(battle);
    EXPECT_FALSE(g_bPreventMoveShip);
    return world.Galaxy().Saves().ComputeStateHash();
  };
  BattlePort headless;
  CBattlePortImpl screens;
  EXPECT_EQ(play(screens), play(headless));
  // An empty queue shows that the battle was played out and not left waiting.
  EXPECT_EQ(manager.QueuedCount(), 0u);
  UninstallBattleCommands();
  g_pPopupManager = nullptr;
  g_pProcessManager = previousProcesses;
  SetBattlePreferences(savedPreferences);
}

// A ship the model deletes while its battle waits: a queued battle goes, the
// open window's report forgets it.
TEST_F(FleetBattleCommandTest, AForgottenShipLeavesTheBattleRequests) {
  qvtest::BareRoot root;
  MWin* window = new MWin(root.window);
  // Unlike RegisterBattleWindow, this returns a shown window, so the first battle stays open while
  // the second waits.
  manager.RegisterKind(POPUP_FLEET_BATTLE, [window](PopupRequest&) {
    window->Show();
    return window;
  });
  GetBattleOptions().viewAttacks = false;
  const BattleReport first = Battle(kLocalEmpire, 1);
  const BattleReport second = Battle(kLocalEmpire, 2);
  ASSERT_TRUE(UIFleetBattle(first));
  manager.Update();
  ASSERT_TRUE(UIFleetBattle(second));
  // The open battle counts too: one open and one waiting make 2, and forgetting the waiting one's
  // attacker leaves 1.
  ASSERT_EQ(manager.QueuedCount(), 2u);
  manager.ForgetObject(second.attacker);
  EXPECT_EQ(manager.QueuedCount(), 1u) << "the queued battle named the ship";
  // Its battle ended without the forgotten side; the open one still holds
  // the ships.
  EXPECT_TRUE(second.defender->IsRemoved());
  EXPECT_FALSE(second.attacker->IsRemoved());
  EXPECT_TRUE(g_bPreventMoveShip);
  manager.ForgetObject(first.defender);
  EXPECT_EQ(manager.QueuedCount(), 1u) << "the open window keeps its place";
  // The root is local to this test and goes before the fixture's destructor runs, so the manager
  // has to let go of the window here.
  manager.Clear(1);
}

// However the queue lets a waiting battle go, the battle ends: the defender
// it destroyed is gone and ships move again. Other kinds' requests end no
// battle.
TEST_F(FleetBattleCommandTest, ABattleTheQueueLetsGoStillEnds) {
  GetBattleOptions().viewAttacks = false;
  struct Case {
    const char* how;
    std::function<void(CPopupManager&, const BattleReport&)> drop;
  };
  const Case cases[] = {
      {"cleared", [](CPopupManager& m, const BattleReport&) { m.Clear(0); }},
      {"purged",
       [](CPopupManager& m, const BattleReport& b) {
         // Only a ship marked as removed makes the request a dead one for the purge to find.
         b.attacker->SetRemoved(true);
         m.PurgeDeadRequests();
       }},
      {"forgotten", [](CPopupManager& m, const BattleReport& b) { m.ForgetObject(b.attacker); }},
      {"no window when its turn came",
       [](CPopupManager& m, const BattleReport&) {
         // Replaces the recording factory with none after the battle was queued, so the command
         // accepted it but no window can open.
         m.RegisterKind(POPUP_FLEET_BATTLE, nullptr);
         for (int frame = 0; frame < 3; ++frame) m.Update();
       }},
      {"AI-test mode",
       [](CPopupManager& m, const BattleReport&) {
         g_bAITestMode = true;
         m.Update();
         g_bAITestMode = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Registered anew for each case, because the case without a window leaves the kind empty and
    // the next UIFleetBattle would then decline.
    RegisterBattleWindow();
    const BattleReport battle = Battle(kLocalEmpire, 1);
    // A request of another kind naming the same defender shares the queue, so each way of dropping
    // the battle is tried with a neighbour present.
    PopupRequest other;
    other.pObject = battle.defender;
    manager.Push(1, other);
    ASSERT_TRUE(UIFleetBattle(battle));
    ASSERT_TRUE(g_bPreventMoveShip);
    c.drop(manager, battle);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(battle.defender->IsRemoved());
    EXPECT_FALSE(g_bPreventMoveShip);
    // Removes what is left of the other request, so the next case starts with an empty queue.
    manager.Clear(0);
  }
}

TEST(BattleCommands, AShipIsAboutToAttackOnlyWithItsFlag) {
  qvtest::ShipWorld world;
  classStarShip* ship = world.Ship(world.warship, 1, 1, 0);
  EXPECT_FALSE(UIIsShipAboutToAttack(nullptr));
  EXPECT_FALSE(UIIsShipAboutToAttack(ship));
  ship->SetAboutToAttack(true);
  EXPECT_TRUE(UIIsShipAboutToAttack(ship));
}

}  // namespace
