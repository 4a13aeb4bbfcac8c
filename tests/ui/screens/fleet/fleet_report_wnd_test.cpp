// The battle report over the game model's small galaxy, on the recording
// device: the outcome from the local player's side, the figures and lost
// ships of a fought battle (and that reading them changes nothing), the
// battle-log walk over ships that left the galaxy, and popup kind 31 with
// the viewer's pause.
#include "ui/screens/fleet/fleet_report_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "galaxy/galaxy_saves.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/battle_pause.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// The fixture makes slot 1 the local player. The outcome cases also use owner 3, which gets no
// empire here, so that a battle can have no local side.
constexpr LONG kLocal = 1;
constexpr LONG kEnemy = 2;

// Members are destroyed in reverse order of declaration. The world therefore outlives the harness
// whose root the report is made under, and the ships the report points at outlive the window. Keep
// the world above the harness.
class FleetReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The local player's ID is a global shared with other tests in the program, so the old value
    // is kept here and put back in TearDown.
    previousLocal = g_ulLocalPlayerID;
    g_ulLocalPlayerID = kLocal;
    g_pPopupManager = &popups;
    world.Empire(kLocal);
    world.Empire(kEnemy);
    report = CreateFleetReportWindow(harness.root());
    g_FleetReportCommands.Install(report);  // as the program's composition does
  }
  void TearDown() override {
    // The queue is emptied while the global still points at this manager, and the pointer is
    // dropped before the member it points at is destroyed.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_ulLocalPlayerID = previousLocal;
  }

  // A field without text may give null, which a std::string cannot be built from. It becomes "",
  // so a null text and an empty one look the same to the tests.
  static std::string Text(const classEditFieldWin* window, const char* objId) {
    const char* text = window->GetFieldText(window->GetFieldId(objId));
    return text != nullptr ? text : "";
  }
  // Each table row: title|side 1|side 2.
  std::vector<std::string> Table() const {
    std::vector<std::string> out;
    for (CCustomListBoxEntry* row : report->GetTable()->rows)
      out.push_back(Text(row, "FleetReport_Entry_Collum_Title_1") + "|" + Text(row, "FleetReport_Entry_Collum_Title_2") +
                    "|" + Text(row, "FleetReport_Entry_Collum_Title_3"));
    return out;
  }
  // Finds a row by its whole title: the search is tied to position 0, and the added "|" keeps
  // "Ships" from matching "Ships Lost". A title that is not in the table gives "", which then
  // fails the caller's comparison.
  std::string Row(const char* title) const {
    for (const std::string& row : Table())
      if (row.rfind(std::string(title) + "|", 0) == 0) return row;
    return "";
  }
  // The lost-ship pictures of a side, as "id:image".
  std::vector<std::string> LostShips(int side) const {
    std::vector<std::string> out;
    for (CCustomListBoxEntry* row : report->GetLostShips(side)->rows) {
      // A row of another type becomes "?", so it shows up in the compared list instead of being
      // read through a null pointer.
      const auto* ship = dynamic_cast<const CFleetReportShipsEntryWnd*>(row);
      out.push_back(ship == nullptr ? "?" : std::to_string(ship->GetShipId()) + ":" + ship->GetImage());
    }
    return out;
  }
  // Hides the window first, so each reopening in a loop fills a hidden report and shows it afresh.
  // Either side may be a fleet, which is passed as a ship, and side 2 may be null.
  void Open(classStarShip* side1, classStarShip* side2) {
    report->Hide(0);
    report->Fill(side1, side2);
    report->Show();
  }
  // Lays out one log record the way the report reads it: shooter's index, target's index, damage,
  // and a flag that is nonzero when the shot killed the target.
  static BattleLogEntry Record(LONG kind, LONG shooter, LONG target, LONG damage, BYTE killed) {
    BattleLogEntry entry;
    entry.kind = kind;
    entry.values[0] = shooter;
    entry.values[1] = target;
    entry.values[2] = damage;
    entry.flag = killed;
    return entry;
  }

  qvtest::ScreensInstall install;
  qvtest::ShipWorld world{7};
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CFleetReportWnd* report = nullptr;
  ULONG previousLocal = 0;
};

TEST_F(FleetReportTest, TheOutcomeIsReadFromTheLocalPlayersSide) {
  struct Case {
    const char* name;
    LONG owner1, hp1, owner2, hp2;
    bool side2Given;
    const char* title;
  };
  // Victory needs exactly one side alive and that side owned by the local player. With owners 2
  // and 3 at 4 and 0 hit points there is a survivor, but not a local one, so the title is
  // "Defeat".
  const Case cases[] = {
      {"both alive", kLocal, 10, kEnemy, 3, true, "Draw"},
      {"both destroyed", kLocal, 0, kEnemy, 0, true, "Draw"},
      {"local attacker survives", kLocal, 5, kEnemy, 0, true, "Victory"},
      {"local attacker destroyed", kLocal, 0, kEnemy, 5, true, "Defeat"},
      {"local defender survives", kEnemy, 0, kLocal, 1, true, "Victory"},
      {"enemy attacker wins against another enemy", kEnemy, 4, 3, 0, true, "Defeat"},
      {"a side missing", kLocal, 5, kEnemy, 0, false, "Draw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    classStarShip* a = world.Ship(world.warship, 5, 5, c.owner1, "Lancer");
    classStarShip* b = world.Ship(world.warship, 6, 5, c.owner2, "Warden");
    // No battle is fought here: the hit points alone decide the title, so each case sets them
    // directly.
    a->m_lHitPoints = c.hp1;
    b->m_lHitPoints = c.hp2;
    Open(a, c.side2Given ? b : nullptr);
    EXPECT_EQ(Text(report, "FleetReport_Title"), c.title);
    if (!c.side2Given) {
      // Side 1's ship has 5 hit points in this case, yet its figure stays 0: with one side
      // missing, neither side is counted.
      EXPECT_EQ(report->Figures(1).currentHitPoints, 0);
      EXPECT_TRUE(report->GetLostShips(1)->rows.empty());
    }
  }
}

TEST_F(FleetReportTest, AFoughtBattleSetsTheSidesBesideEachOtherAndChangesNothing) {
  const std::vector<classStarShip*> attackers = {world.Ship(world.warship, 5, 5, kLocal),
                                                 world.Ship(world.warship, 5, 5, kLocal),
                                                 world.Ship(world.warship, 5, 5, kLocal)};
  const std::vector<classStarShip*> defenders = {world.Ship(world.warship, 6, 5, kEnemy),
                                                 world.Ship(world.scout, 6, 5, kEnemy)};
  // Each picture name carries the ship's index, so an image shown beside the wrong ship would be
  // noticed.
  for (classStarShip* ship : defenders) ship->SetImagePath(("Ship" + std::to_string(ship->GetIndex()) + ".png").c_str());
  CFleet* a = world.Fleet(5, 5, kLocal, 1, {attackers[0], attackers[1], attackers[2]});
  CFleet* d = world.Fleet(6, 5, kEnemy, 2, {defenders[0], defenders[1]});
  a->SetName("First Fleet");
  ASSERT_EQ(a->Fight(a, d), FLEET_BATTLE_DEFENDER_LOST);

  // The hash covers filling and showing the report, so a figure worked out by altering the ships
  // or the log would change it.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  Open(a, d);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);

  EXPECT_EQ(Text(report, "FleetReport_Title"), "Victory");
  EXPECT_EQ(Text(report, "FleetReport_Collum_Name_Title_1"), "First Fleet");
  const CFleetReportWnd::SideFigures& one = report->Figures(1);
  const CFleetReportWnd::SideFigures& two = report->Figures(2);
  // Both defenders fell to side 1; their pictures go to side 2's grid.
  EXPECT_EQ(one.shipsKilled, 2);
  const std::vector<std::string> lost2 = {std::to_string(defenders[1]->GetIndex()) + ":Ship" +
                                              std::to_string(defenders[1]->GetIndex()) + ".png",
                                          std::to_string(defenders[0]->GetIndex()) + ":Ship" +
                                              std::to_string(defenders[0]->GetIndex()) + ".png"};
  std::vector<std::string> shown2 = LostShips(2);
  // Both lists are sorted because the order in which the two defenders fell is not part of this
  // test.
  std::sort(shown2.begin(), shown2.end());
  std::vector<std::string> sorted2 = lost2;
  std::sort(sorted2.begin(), sorted2.end());
  EXPECT_EQ(shown2, sorted2);
  // Side 1's ships lost is the number of its pictures, whatever it is.
  EXPECT_EQ(Row("Ships Lost"), "Ships Lost|" + std::to_string(LostShips(1).size()) + "|2");
  // What one side received is what the other inflicted.
  EXPECT_GT(one.damageInflicted, 0);
  // The columns cross over: side 1's cell holds side 2's inflicted damage, and the other way
  // round.
  EXPECT_EQ(Row("Damage received"),
            "Damage received|" + std::to_string(two.damageInflicted) + " HP|" + std::to_string(one.damageInflicted) + " HP");
  // Every record of this fought battle counts as a shot for exactly one side, so the two counts
  // add up to the log's length.
  EXPECT_EQ(one.shotsFired + two.shotsFired, static_cast<LONG>(a->GetBattleLog().size()));
  EXPECT_EQ(two.currentHitPoints, 0);
  EXPECT_EQ(one.maximumHitPoints, a->m_lBattleStartMaxHitPoints);
  EXPECT_EQ(Table().size(), 13u);
}

TEST_F(FleetReportTest, TheLogIsWalkedOverShipsThatHaveLeftTheGalaxy) {
  classStarShip* mine = world.Ship(world.warship, 5, 5, kLocal, "Lancer");
  classStarShip* theirs = world.Ship(world.trooper, 6, 5, kEnemy, "Carrier");
  mine->SetImagePath("Mine.png");
  theirs->SetImagePath("Theirs.png");
  theirs->m_lCargoCount = 40;
  mine->m_lCargoCount = 3;
  const LONG gone = 9001;  // a ship removed since the battle
  // Side 1 gets the first and fourth records: 10 + 5 = 15 damage in two shots. Side 2 gets the
  // second and fifth: 7 + 4 = 11, with the vanished shooter's 7 counted against side 1's target.
  // Counting the kind 0 record would give side 1 three shots and 114 damage.
  const std::vector<BattleLogEntry> log = {
      Record(3, mine->GetIndex(), theirs->GetIndex(), 10, 1),  // side 1 kills the carrier and its 40
      Record(3, gone, mine->GetIndex(), 7, 0),                  // a fallen enemy's shot at side 1
      Record(0, mine->GetIndex(), theirs->GetIndex(), 99, 1),   // no record
      Record(6, mine->GetIndex(), gone, 5, 1),                  // a kill of a ship since removed
      Record(3, theirs->GetIndex(), mine->GetIndex(), 4, 1),   // side 2 kills the lancer and its 3
  };
  // The same log is placed on one side and then the other, with the other side's left empty. The
  // same totals must come out, which also shows that refilling starts from zero: figures carried
  // over would double.
  for (const bool onSide1 : {true, false}) {
    SCOPED_TRACE(onSide1 ? "side 1's log" : "side 2's log");
    mine->m_BattleLog = onSide1 ? log : std::vector<BattleLogEntry>{};
    theirs->m_BattleLog = onSide1 ? std::vector<BattleLogEntry>{} : log;
    Open(mine, theirs);
    const CFleetReportWnd::SideFigures& one = report->Figures(1);
    const CFleetReportWnd::SideFigures& two = report->Figures(2);
    EXPECT_EQ(one.shotsFired, 2);
    EXPECT_EQ(one.damageInflicted, 15);
    EXPECT_EQ(one.shipsKilled, 2);
    // Side 1 has two kills but only the carrier's 40 soldiers, as the removed ship has no cargo
    // left to read.
    EXPECT_EQ(one.soldiersKilled, 40);
    EXPECT_EQ(two.shotsFired, 2);
    EXPECT_EQ(two.damageInflicted, 11);
    EXPECT_EQ(two.soldiersKilled, 3);
    // Last record first; the removed ship has no picture.
    EXPECT_EQ(LostShips(2), (std::vector<std::string>{std::to_string(gone) + ":",
                                                       std::to_string(theirs->GetIndex()) + ":Theirs.png"}));
    EXPECT_EQ(LostShips(1), (std::vector<std::string>{std::to_string(mine->GetIndex()) + ":Mine.png"}));
    // Losses stand in the loser's own column, so side 1's cell shows the 3 soldiers that side 2
    // killed.
    EXPECT_EQ(Row("Crew lost"), "Crew lost|3 soldiers|40 soldiers");
    EXPECT_EQ(Row("Shots fired"), "Shots fired|2 shots|2 shots");
  }
}

// (The pause it asks of the battle viewer is shown with the viewer,
// FleetCombatTest.ThePlaybackControls.)
TEST_F(FleetReportTest, PopupKind31OpensTheReportAndCloseHidesIt) {
  classStarShip* mine = world.Ship(world.warship, 5, 5, kLocal, "Lancer");
  classStarShip* theirs = world.Ship(world.warship, 6, 5, kEnemy, "Warden");
  // With the rival at 0 hit points and the local ship alive, the title checked below must be
  // "Victory".
  theirs->m_lHitPoints = 0;
  // With no viewer shown the report waits in the queue, in front.
  UIShowFleetReport(mine, theirs, 0);
  EXPECT_TRUE(report->IsHidden());
  ASSERT_EQ(popups.QueuedKinds(), std::vector<int>{CFleetReportWnd::kPopupKind});
  // Queueing alone leaves the window hidden; this update is what takes the request from the queue
  // and opens the report with its two sides.
  popups.Update();
  EXPECT_FALSE(report->IsHidden());
  EXPECT_EQ(report->Side(1), mine);
  EXPECT_EQ(report->Side(2), theirs);
  EXPECT_EQ(Text(report, "FleetReport_Title"), "Victory");
  // The button's message is handed straight to the window, without a mouse click. The result 1 is
  // expected, and the report must be hidden at once, with no further queue update.
  EXPECT_EQ(report->OnMessage(report, MWinMessage(MWIN_MSG_ACTIVATE, report->Field("FleetReport_Close_Button")), 0, 0),
            1);
  EXPECT_TRUE(report->IsHidden());
}

}  // namespace
