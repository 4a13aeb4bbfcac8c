// The race legend on its own and through popup kind 39: the empires of the
// major slots in slot order with their colours, an eliminated empire kept,
// BlindExploration keeping only the met empires and the player's own row,
// every showing building the legend again, and showing it leaving the game
// state as it was.
#include "ui/screens/diplomacy/race_legend_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/popup_manager.h"

namespace racelegendtest {

// Creates the legend window and opens it as the game does, by pushing its popup kind and letting
// the manager update. Each test first sets names, relations or options, then opens the legend and
// compares the row names in order. The rows are built at each showing, so a change made while the
// legend is hidden appears only after it is opened again. The fixture puts its own popup manager
// into the global for the length of a test and restores the previous one afterwards. Slots 0, 1, 2
// and 4 hold major empires, and slot 14 a race that must not be listed.
class RaceLegendTest : public ::testing::Test {
 protected:
  RaceLegendTest() : previousManager(g_pPopupManager) { g_pPopupManager = &manager; }
  ~RaceLegendTest() override { g_pPopupManager = previousManager; }

  void SetUp() override {
    world.local->Banner().m_DisplayName = "Terran Union";
    world.ai->Banner().m_DisplayName = "Quorl Dominion";
    world.ai->Banner().m_RaceColor = 0xFF20C040;
    drakh = world.Empire(2);
    drakh->Banner().m_DisplayName = "Drakh Horde";
    veyl = world.Empire(4);
    veyl->Banner().m_DisplayName = "Veyl Compact";
    minor = world.Empire(14);
    minor->Banner().m_DisplayName = "Drennic Tribes";
    world.local->Relations().SetRelation(1, 5);
    legend = CreateRaceLegendWindow(harness.root());
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const CCustomListBoxEntry* row : legend->List()->rows)
      names.emplace_back(static_cast<const CRaceLegendEntryWnd*>(row)->GetName());
    return names;
  }
  void Open() {
    manager.Push(CRaceLegendWnd::kPopupKind, PopupRequest{});
    manager.Update();
  }

  CPopupManager manager;
  CPopupManager* previousManager;
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  classCivilization* drakh = nullptr;
  classCivilization* veyl = nullptr;
  classCivilization* minor = nullptr;
  CRaceLegendWnd* legend = nullptr;
};

TEST_F(RaceLegendTest, ListsEveryMajorSlotsEmpireEliminatedOrNotOnEveryShowing) {
  drakh->Banner().m_Eliminated = 1;
  Open();
  ASSERT_FALSE(legend->IsHidden());
  ASSERT_NE(legend->List(), nullptr);
  const std::vector<std::string> expected = {"Terran Union", "Quorl Dominion", "Drakh Horde", "Veyl Compact"};
  EXPECT_EQ(Names(), expected);
  // Rows follow slot order, so row 1 is slot 1, the empire given this colour in SetUp.
  EXPECT_EQ(legend->List()->rows[1]->colour, 0xFF20C040u);

  // Done hides it; the next showing builds the same rows again.
  legend->OnMessage(legend, MWinMessage(MWIN_MSG_ACTIVATE, legend->DoneButton()), 0, 0);
  EXPECT_TRUE(legend->IsHidden());
  // The manager gets an update between the hiding and the next push, so that the closed popup is
  // dealt with before the same kind is asked for again.
  manager.Update();
  Open();
  EXPECT_EQ(Names(), expected);
}

TEST_F(RaceLegendTest, BlindExplorationListsTheMetEmpiresAndTheNewlyMet) {
  world.Galaxy().Settings().SetGameOption(classGalaxy::OPTION_BLIND_EXPLORATION, 1);
  Open();
  // The player has no relation with itself, so its row comes from a rule of its own; slot 1 is the
  // only empire met, and slots 2 and 4 stay out.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Terran Union", "Quorl Dominion"}));
  legend->Hide(1);
  manager.Update();

  world.local->Relations().SetRelation(4, 5);
  ASSERT_TRUE(legend->IsHidden());
  // Confirms the meeting was stored before the legend opens, so a missing third row can only come
  // from the legend.
  ASSERT_EQ(world.local->Relations().GetRelation(4), 5u);
  Open();
  ASSERT_FALSE(legend->IsHidden());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Terran Union", "Quorl Dominion", "Veyl Compact"}));
}

TEST_F(RaceLegendTest, ShowingTheLegendLeavesTheGameStateAsItWas) {
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open();
  // Refreshes the legend while it is open, so the hash covers a rebuild as well as the first
  // showing.
  legend->Refresh();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace racelegendtest
