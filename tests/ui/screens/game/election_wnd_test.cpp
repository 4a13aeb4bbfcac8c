// The senate dialog built from its shipped package over the game model's
// small galaxy: the party rows and their scrolling, the pass rule, the
// local player's due election from the turn through the screens' port to
// the result, the votes on war and government carried out (or not) on
// Done, and a look that changes no state.
#include "ui/screens/game/election_wnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/election.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_turn.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/framework/slider.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/senate_control.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

class ElectionWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    dialog = CreateElectionWindow(harness.root());
    world.local->Banner().m_DisplayName = "Terran Accord";
    world.ai->Banner().m_DisplayName = "Quorl Dominion";
    world.local->Elections().m_Government = 2;
    world.Galaxy().Calendar().SetTurnNumber(30);
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  // Parties in the galaxy's order; the first two oppose each other.
  void AddParties(int count) {
    for (int i = 0; i < count; ++i) {
      classPoliticalPartyType* party =
          world.Galaxy().Registries().GetOrCreatePoliticalParty(("Party" + std::to_string(i)).c_str());
      std::snprintf(party->m_DisplayName, sizeof(party->m_DisplayName), "Party %d", i);
      party->m_ColorRed = 40 * i % 256;
    }
    world.Galaxy().Registries().FindPoliticalPartyById(0)->m_OpposingID = 1;
    world.Galaxy().Registries().FindPoliticalPartyById(1)->m_OpposingID = 0;
    world.local->Elections().m_PoliticalParty = 0;
    world.local->Elections().SetupElection();
  }
  // The whole senate to one party, which then rules.
  void SenateTo(LONG party) {
    classElection* senate = world.local->Elections().GetElection();
    for (LONG i = 0; i < static_cast<LONG>(senate->GetPartyCount()); ++i) senate->SetSeats(i, i == party ? 100 : 0);
    senate->DetermineRulingParty();
  }
  MWin* Control(const std::string& objId) { return dialog->GetFieldWindow(dialog->Field(objId.c_str())); }
  std::string TextOf(const std::string& objId) {
    MWin* control = Control(objId);
    const char* text = control != nullptr ? control->GetText() : nullptr;
    return text != nullptr ? text : "";
  }
  bool Disabled(const char* objId) { return Control(objId)->disabled != 0; }
  bool Hidden(const std::string& objId) { return MWin::IsHidden(Control(objId)); }
  void Click(const char* objId) {
    ASSERT_TRUE(harness.ClickMiddle(Control(objId))) << objId;
  }
  // The queued request opens the dialog, as in the game.
  void OpenQueued() {
    popups.Update();
    ASSERT_FALSE(dialog->IsHidden());
    ASSERT_NE(Control("ElectionWnd_Vote_Btn"), nullptr) << "the package did not load";
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  CElectionWnd* dialog = nullptr;
};

TEST_F(ElectionWndTest, PartyRowsScrollWithTheButtonsDisabledAtTheEnds) {
  AddParties(12);
  UIShowElection();
  OpenQueued();
  EXPECT_EQ(TextOf("ElectionWnd_Party_Title0"), "Party 0");
  EXPECT_EQ(TextOf("ElectionWnd_Party_Title7"), "Party 7");
  EXPECT_TRUE(Disabled("ElectionWnd_Party_Up_Button"));
  EXPECT_FALSE(Disabled("ElectionWnd_Party_Down_Button"));
  const struct {
    const char* button;
    int firstRow;
    bool upDisabled, downDisabled;
  } steps[] = {
      {"ElectionWnd_Party_Down_Button", 1, false, false}, {"ElectionWnd_Party_Down_Button", 2, false, false},
      {"ElectionWnd_Party_Down_Button", 3, false, false}, {"ElectionWnd_Party_Down_Button", 4, false, true},
      {"ElectionWnd_Party_Down_Button", 4, false, true},  // at the end: nothing moves
      {"ElectionWnd_Party_Up_Button", 3, false, false},
  };
  for (const auto& step : steps) {
    Click(step.button);
    EXPECT_EQ(dialog->FirstRow(), step.firstRow) << step.button;
    EXPECT_EQ(TextOf("ElectionWnd_Party_Title0"), "Party " + std::to_string(step.firstRow));
    EXPECT_EQ(TextOf("ElectionWnd_Party_Title7"), "Party " + std::to_string(step.firstRow + 7));
    EXPECT_EQ(Disabled("ElectionWnd_Party_Up_Button"), step.upDisabled) << step.firstRow;
    EXPECT_EQ(Disabled("ElectionWnd_Party_Down_Button"), step.downDisabled) << step.firstRow;
  }
}

TEST_F(ElectionWndTest, FewPartiesHideTheScrollButtonsAndTheSpareRows) {
  AddParties(3);
  UIShowElection();
  OpenQueued();
  EXPECT_TRUE(Hidden("ElectionWnd_Party_Up_Button"));
  EXPECT_TRUE(Hidden("ElectionWnd_Party_Down_Button"));
  for (int row = 0; row < CElectionWnd::kPartyRows; ++row)
    EXPECT_EQ(Hidden("ElectionWnd_Party_Title" + std::to_string(row)), row >= 3) << row;
  // The preamble shows no shares yet.
  EXPECT_EQ(TextOf("ElectionWnd_PartyVote_Value0"), "0%");
  EXPECT_TRUE(Hidden("ElectionWnd_Done_Btn"));
}

TEST_F(ElectionWndTest, HalfTheSenatePassesOnlyUnderTheOwnRulingParty) {
  const struct {
    LONG tally;
    bool ownRules, passes;
  } cases[] = {{50, true, true}, {50, false, false}, {51, false, true}, {49, true, false}, {100, false, true}};
  for (const auto& c : cases)
    EXPECT_EQ(CElectionWnd::VotePasses(c.tally, c.ownRules), c.passes) << c.tally << " " << c.ownRules;
}

// The due election goes from the turn through the screens' port to the
// queue, opens the preamble, and the vote holds it: the shares of the two
// parties fill the senate to 100, the rows and the senate show them, and
// the next election is 25 turns on.
TEST_F(ElectionWndTest, TheLocalPlayersDueElectionOpensTheElectionAndHoldsItOnTheVote) {
  AddParties(2);
  world.Galaxy().Turn().m_lFirstTurn = 0;
  world.local->Elections().m_NextElectionTurn = 30;
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::UiPortScope scope(&port);
  world.Galaxy().CivTurns().EndTurnForCivs();
  EXPECT_EQ(world.local->Elections().m_NextElectionTurn, 30) << "held only by the vote";
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{CElectionWnd::kPopupKind});
  OpenQueued();
  EXPECT_EQ(dialog->Mode(), CElectionWnd::MODE_ELECTION);
  EXPECT_EQ(TextOf("ElectionWnd_PreambleParagraph_Title"), "General Election");

  Click("ElectionWnd_Vote_Btn");
  EXPECT_EQ(dialog->Mode(), CElectionWnd::MODE_ELECTION_RESULT);
  EXPECT_EQ(world.local->Elections().m_NextElectionTurn, 55);
  ASSERT_EQ(dialog->Shares().size(), 2u);
  EXPECT_EQ(dialog->Shares()[0] + dialog->Shares()[1], 100);
  for (int row = 0; row < 2; ++row) {
    const LONG share = dialog->Shares()[static_cast<size_t>(row)];
    EXPECT_EQ(world.local->Elections().GetElection()->GetSeats(row), share);
    EXPECT_EQ(TextOf("ElectionWnd_PartyVote_Value" + std::to_string(row)), std::to_string(share) + "%");
    auto* bar = dynamic_cast<Slider*>(Control("ElectionWnd_Party_ProgressBar_" + std::to_string(row)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value, share);
    EXPECT_EQ(bar->maximum, 100);
  }
  const bool kept = world.local->Elections().GetRulingParty() == 0;
  EXPECT_EQ(dialog->Passed(), kept);
  const std::string verdict = kept ? "kept its hold" : "lost the senate";
  EXPECT_NE(dialog->Paragraph().find(verdict), std::string::npos) << dialog->Paragraph();
  EXPECT_FALSE(Hidden("ElectionWnd_Done_Btn"));
  EXPECT_TRUE(Disabled("ElectionWnd_Vote_Btn"));
  ASSERT_NE(dialog->Senate(), nullptr);
  Click("ElectionWnd_Done_Btn");
  EXPECT_TRUE(dialog->IsHidden());
  popups.Update();
  EXPECT_TRUE(dialog->IsHidden()) << "one election, one showing";
}

// The war and government votes: the senate's tally passes with the whole
// senate behind the own party and fails with the whole senate behind its
// rival; Done carries a passed vote out and leaves the game as it was after
// a failed one. Mode 5 switches to the domestic screen either way.
TEST_F(ElectionWndTest, VotesOnWarAndGovernmentAreCarriedOutOnlyWhenPassed) {
  AddParties(3);
  auto* screen = qvtest::MakeGameScreen(harness.root(), false);
  const struct {
    const char* what;
    int mode;  // 2 war on the AI empire (a treaty's vote), 4 a Republic
    LONG senateTo;
    const char* preamble;
    bool passes;
    const char* verdict;
  } cases[] = {
      {"a treaty's war vote", 2, 0, "declare war on the Quorl Dominion", true, "The Quorl Dominion are now"},
      {"a refused war vote", 2, 1, "declare war on the Quorl Dominion", false, "refused to declare war"},
      {"a Republic proposal", 4, 0, "set aside the Democracy and to give the empire a new constitution as a Republic",
       true, "The empire becomes a Republic"},
      {"a refused Republic", 4, 1, "as a Republic", false, "The Terran Accord keep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world.local->Elections().m_Government = 2;
    world.local->Relations().SetRelation(1, classCivilization::RELATION_PEACE_MADE);
    world.ai->Relations().SetRelation(0, classCivilization::RELATION_PEACE_MADE);
    SenateTo(c.senateTo);
    screen->SwitchScreen(0, false);
    if (c.mode == 2)
      UIShowWarVoteOnCiv(1);
    else
      UIShowGovernmentVote(1);
    OpenQueued();
    EXPECT_EQ(dialog->Victim(), c.mode == 2 ? 1 : -1);
    EXPECT_NE(dialog->Paragraph().find(c.preamble), std::string::npos) << dialog->Paragraph();
    Click("ElectionWnd_Vote_Btn");
    EXPECT_EQ(dialog->Mode(), c.mode + 1);
    EXPECT_EQ(dialog->Passed(), c.passes);
    EXPECT_NE(dialog->Paragraph().find(c.verdict), std::string::npos) << dialog->Paragraph();
    EXPECT_NE(dialog->Paragraph().find("For: "), std::string::npos);
    const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
    Click("ElectionWnd_Done_Btn");
    EXPECT_TRUE(dialog->IsHidden());
    popups.Update();
    if (!c.passes) {
      EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before) << "a failed vote changes nothing";
    }
    if (c.mode == 2) {
      EXPECT_EQ(world.local->Relations().IsAtWarWith(1), c.passes);
      EXPECT_EQ(screen->Mode(), 0);
    } else {
      EXPECT_EQ(world.local->Elections().m_Government, c.passes ? 1 : 2);
      EXPECT_EQ(screen->Mode(), 3) << "the domestic screen, passed or not";
    }
  }
}

TEST_F(ElectionWndTest, ThePreambleAndTheSenateChangeNoState) {
  AddParties(3);
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  UIShowElection();
  OpenQueued();
  Click("ElectionWnd_Party_Up_Button");
  ASSERT_NE(dialog->Senate(), nullptr);
  dialog->Senate()->UpdateFields();
  // The whole senate is the own party's: every seat in its colour.
  MWin* lastSeat = dialog->Senate()->Seat(99);
  ASSERT_NE(lastSeat, nullptr);
  ASSERT_NE(lastSeat->texturePainter, nullptr);
  EXPECT_EQ(lastSeat->texturePainter->StateColour(1),
            world.Galaxy().Registries().FindPoliticalPartyById(0)->GetColor());
  dialog->Hide(1);
  popups.Update();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
