// The ethics dialog built from its shipped package over the game model's
// small galaxy: where the empire stands, the prices and the shortfall
// texts by alignment and treasury, the tooltips; the choice by input
// replay through the popup queue, committed on Done; and a look that
// changes no state.
#include "ui/screens/game/ethics_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// The dialog is a child of the harness's root, and the fixture keeps only a plain pointer to it.
// The queue is declared after the harness and so is destroyed before it, which is why TearDown
// empties the queue and clears the global pointer first.
class EthicsWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    dialog = CreateEthicsWindow(harness.root());
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  MWin* Control(const char* objId) { return dialog->GetFieldWindow(dialog->Field(objId)); }
  // A missing control and a control without text both read as an empty string, so a wrong name
  // shows up as a failed comparison rather than a crash.
  std::string TextOf(const char* objId) {
    MWin* control = Control(objId);
    const char* text = control != nullptr ? control->GetText() : nullptr;
    return text != nullptr ? text : "";
  }
  std::string TipOf(const char* objId) {
    MWin* control = Control(objId);
    const char* text = control != nullptr ? control->GetToolTipText() : nullptr;
    return text != nullptr ? text : "";
  }
  // The choices are numbered from 1: 1 is good, 2 neutral, 3 evil. The control names are lookup
  // keys and must match the package letter for letter, including spellings such as "Choce".
  std::string Numbered(const char* objId, int k) { return std::string(objId) + std::to_string(k); }
  void Click(const char* objId) {
    // A fatal assertion in a helper leaves only the helper. The test is marked as failed but
    // carries on with its next line; the same holds for Open.
    ASSERT_TRUE(harness.ClickMiddle(Control(objId))) << objId;
  }
  bool Checked(int k) {
    return dialog->IsFieldChecked(dialog->Field(Numbered("Ethics_Choce_Align_Button_", k).c_str()));
  }
  // The control is used without a null check, so Open must have run first, since it asserts that
  // this button exists.
  bool DoneDisabled() { return Control("Ethics_Diologue_Done_Button")->disabled != 0; }
  // Opens the dialog as the game does: kind 41 through the queue.
  void Open() {
    UIShowEthics();
    popups.Update();
    ASSERT_FALSE(dialog->IsHidden());
    ASSERT_NE(Control("Ethics_Diologue_Done_Button"), nullptr) << "the package did not load";
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  CEthicsWnd* dialog = nullptr;
};

TEST_F(EthicsWndTest, WhereTheEmpireStandsAndWhatEachChoiceCosts) {
  const struct {
    const char* what;
    LONG type, alignment, treasury;
    const char* title;
    const char* value;
    // Indexed by choice number less one. The choice the empire already leans to is free; the
    // others cost 2500 or 10000. From neutral, the side of the scale the empire is on is the
    // cheaper: at 60 good costs 2500 and evil 10000.
    LONG costs[3];
    bool shortfall[3];  // the "NotEnoughMoney" text in the description
    const char* tips[3];
  } cases[] = {
      {"undecided at 60 leans neutral",
       ETHICS_UNDECIDED,
       60,
       100000,
       "Currently leaning:",
       "Neutral",
       {2500, 0, 10000},
       {false, false, false},
       {"against your empire's leaning Neutral", "already keeps to the middle", "leaning Neutral"}},
      {"undecided at 61 leans good",
       ETHICS_UNDECIDED,
       61,
       100000,
       "Currently leaning:",
       "Good",
       {0, 2500, 10000},
       {false, false, false},
       {"already leans to good", "leaning Good", "leaning Good"}},
      {"undecided at 39 leans evil",
       ETHICS_UNDECIDED,
       39,
       100000,
       "Currently leaning:",
       "Evil",
       {10000, 2500, 0},
       {false, false, false},
       {"leaning Evil", "leaning Evil", "already leans to evil"}},
      {"a poor empire at 55: the prices above its treasury say so",
       ETHICS_UNDECIDED,
       55,
       1000,
       "Currently leaning:",
       "Neutral",
       {2500, 0, 10000},
       {true, false, true},
       {"leaning Neutral", "already keeps to the middle", "leaning Neutral"}},
      {"an aligned empire: every tooltip says no, with no name",
       ETHICS_GOOD,
       100,
       0,
       "Currently aligned:",
       "Good",
       {0, 2500, 10000},
       {false, true, true},
       {"against your empire's leaning  and", "leaning  and", "leaning  and"}},
  };
  // One dialog serves all the cases. The empire's state is set before each opening, because the
  // texts are read as they stand once the dialog has opened.
  for (const auto& c : cases) {
    world.local->Ethics().m_EthicalType = c.type;
    world.local->Ethics().m_Alignment = c.alignment;
    world.local->Treasury().m_Treasury = c.treasury;
    Open();
    EXPECT_EQ(TextOf("Ethics_Current_Title"), c.title) << c.what;
    EXPECT_EQ(TextOf("Ethics_Current_Value"), c.value) << c.what;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(TextOf(Numbered("Ethics_Choce_Cost_Value_", k).c_str()),
                std::to_string(c.costs[k - 1]) + " bc")
          << c.what << " choice " << k;
      const std::string text = TextOf(Numbered("Ethics_Choce_Discription_Text_", k).c_str());
      // A price above the treasury is offered in tenths: with 1000 in hand, 2500 becomes 10
      // payments of 250 and 10000 becomes 10 of 1000. The phrase must be missing wherever the
      // price is covered, and so for each free choice, even with an empty treasury.
      const std::string owed = "in 10 instalments of " + std::to_string(c.costs[k - 1] / 10) + " a turn";
      EXPECT_EQ(text.find(owed) != std::string::npos, c.shortfall[k - 1])
          << c.what << " choice " << k << ": " << text;
      EXPECT_NE(text.find("Bonuses:\n"), std::string::npos) << c.what;
      EXPECT_NE(TipOf(Numbered("Ethics_Choce_Cost_Button_", k).c_str()).find(c.tips[k - 1]),
                std::string::npos)
          << c.what << " choice " << k << ": " << TipOf(Numbered("Ethics_Choce_Cost_Button_", k).c_str());
    }
    // Nothing has been picked yet, so Done must be disabled at every opening, whatever the
    // previous case left behind.
    EXPECT_TRUE(DoneDisabled()) << c.what;
    dialog->Hide(1);
    // The update after hiding lets the queue drop the closed request, so the next case can open
    // the dialog again.
    popups.Update();
  }
}

// The dialog opens in the middle of the harness's 1024 x 768 screen.
TEST_F(EthicsWndTest, TheDialogOpensInTheMiddleOfTheScreen) {
  Open();
  const RECT r = dialog->GetScreenRect();
  // The dialog must be narrower than the screen, or the centring check below would say little. A
  // width of 400, for example, would put the left edge at (1024 - 400) / 2 = 312.
  EXPECT_LT(r.right - r.left, 1024);
  EXPECT_EQ(r.left, (1024 - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (768 - (r.bottom - r.top)) / 2);
}

TEST_F(EthicsWndTest, TheLastPickedChoiceIsCommittedWithPaymentOnDone) {
  world.local->Ethics().m_EthicalType = ETHICS_UNDECIDED;
  world.local->Ethics().m_Alignment = 45;  // evil costs 2500
  // Enough to pay the 2500 at once, so the price comes off in full and 3000 - 2500 = 500 is left.
  world.local->Treasury().m_Treasury = 3000;
  Open();
  Click("Ethics_Diologue_Done_Button");  // disabled: nothing happens
  EXPECT_FALSE(dialog->IsHidden());
  Click("Ethics_Choce_Align_Button_2");
  EXPECT_TRUE(Checked(2));
  EXPECT_FALSE(DoneDisabled());
  // The choices exclude each other: picking the third clears the second, and only the last one
  // picked counts.
  Click("Ethics_Choce_Align_Button_3");
  EXPECT_FALSE(Checked(1));
  EXPECT_FALSE(Checked(2));
  EXPECT_TRUE(Checked(3));
  EXPECT_EQ(world.local->Ethics().m_EthicalType, ETHICS_UNDECIDED) << "picking commits nothing";
  Click("Ethics_Diologue_Done_Button");
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_EQ(world.local->Ethics().m_EthicalType, ETHICS_EVIL);
  // Committing to evil also moves the alignment from 45 to the very end of the scale.
  EXPECT_EQ(world.local->Ethics().m_Alignment, 0);
  EXPECT_EQ(world.local->Treasury().m_Treasury, 500);
  popups.Update();  // the queue lets the closed request go
  // The next showing starts over.
  Open();
  // The pending choice is dropped between showings, while the title now says "aligned" because the
  // commitment itself was kept.
  EXPECT_EQ(dialog->PendingChoice(), CEthicsWnd::kNoChoice);
  EXPECT_TRUE(DoneDisabled());
  EXPECT_EQ(TextOf("Ethics_Current_Title"), "Currently aligned:");
}

TEST_F(EthicsWndTest, ALookChangesNoState) {
  world.local->Ethics().m_EthicalType = ETHICS_UNDECIDED;
  world.local->Ethics().m_Alignment = 30;
  world.local->Treasury().m_Treasury = 10;
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open();
  // An empire at 30 leans evil, so good is its dearest choice, far above a treasury of 10. It is
  // picked and the dialog is then hidden without Done, so neither the choice nor any payment may
  // reach the game state.
  Click("Ethics_Choce_Align_Button_1");
  dialog->Hide(1);
  popups.Update();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
