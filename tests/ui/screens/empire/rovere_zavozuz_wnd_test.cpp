// The senate's voting window from its shipped packages over the game
// model's small galaxy, opened as the game opens it (popup kind 18): the
// issue's texts with their names filled in, choosing an option by input
// replay, Submit and Done with the law, the votes and the queue after them,
// and a senate that meets without any issue.
#include "ui/screens/empire/rovere_zavozuz_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/rz_issue.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

class SenateVoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    senate = CreateRovereZavozuzWindow(harness.root());
    world.local->Banner().m_DisplayName = "Terran Accord";
    world.local->Banner().m_RaceLeader = "Ada Voss";
    world.local->Influence().m_InfluenceTotal = 30;
    world.ai->Banner().m_DisplayName = "Orrin Compact";
    world.ai->Influence().m_InfluenceTotal = 10;
    world.ai->Ethics().m_Alignment = 50;
    world.local->Relations().SetRelation(1, 4);
    world.ai->Relations().SetRelation(0, 4);
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // An issue of law 3 whose computer voters (behaviour 3 at alignment 50)
  // take "No"; "%s" in the question must stay as written.
  classRZIssueType* Issue() {
    classRZIssueType* issue = world.Galaxy().Registries().GetOrCreateRZIssue("Tariffs");
    issue->m_Attribute = 3;
    issue->m_HowAIWouldVote = 3;
    issue->m_YearsInEffect = 4;
    issue->SetQuestion("[YourLeaderName] of the [YourEmpireName] asks for 100%s tariffs.");
    std::snprintf(issue->m_SubQuestion, sizeof issue->m_SubQuestion, "Raise the tariffs?");
    issue->SetOption(0, "Yes");
    issue->SetOption(1, "No");
    issue->m_OptionVal[0] = 5;
    issue->m_OptionVal[1] = 0;
    return issue;
  }
  std::string TextOf(WORD field) {
    MWin* control = senate->GetFieldWindow(field);
    const char* text = control != nullptr ? control->GetText() : nullptr;
    return text != nullptr ? text : "";
  }
  std::string TextOf(const char* objId) { return TextOf(senate->Field(objId)); }
  std::vector<CRovereZavozuzEntryWnd*> Rows() {
    std::vector<CRovereZavozuzEntryWnd*> rows;
    for (CCustomListBoxEntry* entry : senate->OptionList()->rows)
      rows.push_back(dynamic_cast<CRovereZavozuzEntryWnd*>(entry));
    return rows;
  }
  MWin* VoteButton() { return senate->GetFieldWindow(senate->Field("RZ_Player_Vote_Button")); }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  CRovereZavozuzWnd* senate = nullptr;
};

TEST_F(SenateVoteTest, ChooseSubmitAndClose) {
  Issue();
  UIShowRovereZavozuz();
  popups.Update();
  ASSERT_FALSE(senate->IsHidden());
  ASSERT_NE(senate->OptionList(), nullptr) << "the package did not load";
  EXPECT_EQ(popups.CurrentKind(), CRovereZavozuzWnd::kPopupKind);
  // In the middle of the harness's 1024 x 768 screen.
  const RECT placed = senate->GetScreenRect();
  EXPECT_LT(placed.right - placed.left, 1024);
  EXPECT_EQ(placed.left, (1024 - (placed.right - placed.left)) / 2);
  EXPECT_EQ(placed.top, (768 - (placed.bottom - placed.top)) / 2);

  // The names are filled in as text, a "%s" of the issue stays as it is.
  EXPECT_NE(TextOf("RZ_Addendum_FText").find("Ada Voss of the Terran Accord asks for 100%s tariffs."),
            std::string::npos)
      << TextOf("RZ_Addendum_FText");
  EXPECT_EQ(TextOf("RZ_Vote_Title"), "Raise the tariffs?");
  EXPECT_EQ(TextOf("RZ_Player_Votes_Title"), "30 votes");
  EXPECT_EQ(TextOf(senate->IndexedField("RZ_Race_Name_Title_", 0)), "Orrin Compact");
  EXPECT_TRUE(senate->GetFieldWindow(senate->IndexedField("RZ_Race_Container_", 1))->IsHidden());

  // Two of the six options have a text: two rows.
  const std::vector<CRovereZavozuzEntryWnd*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(VoteButton()->disabled, 0u) << "Submit waits for a choice";

  ASSERT_TRUE(harness.ClickMiddle(rows[0]->GetFieldWindow(rows[0]->GetFieldId("RZ_Vote_Checkbox"))));
  EXPECT_EQ(senate->Assembly().local.choice, 0);
  EXPECT_TRUE(rows[0]->Ticked());
  EXPECT_FALSE(rows[1]->Ticked());
  EXPECT_EQ(VoteButton()->disabled, 0u);

  ASSERT_TRUE(harness.ClickMiddle(VoteButton()));
  EXPECT_EQ(senate->Assembly().finished, 1);
  EXPECT_EQ(senate->Assembly().winner, 0);
  EXPECT_EQ(TextOf(senate->IndexedField("RZ_Race_Votes_Value_", 0)), "B. No");
  EXPECT_EQ(TextOf("RZ_Player_Vote_Button"), "Done");
  EXPECT_NE(TextOf("RZ_Results_Text").find("4 years"), std::string::npos) << TextOf("RZ_Results_Text");
  // Counted is not yet decided: the law waits for Done.
  EXPECT_FALSE(world.Galaxy().Senate().IsRZLawActive(3));

  ASSERT_TRUE(harness.ClickMiddle(VoteButton()));
  EXPECT_TRUE(senate->IsHidden());
  EXPECT_TRUE(world.Galaxy().Senate().IsRZLawActive(3));
  EXPECT_EQ(world.Galaxy().Senate().GetRZLawValue(3), 5);
  EXPECT_EQ(world.Galaxy().Senate().GetRZLawExpiryYear(3), world.Galaxy().Calendar().m_lYear + 4);
  EXPECT_EQ(world.local->Influence().m_InfluenceTotal, 0);
  EXPECT_EQ(world.ai->Influence().m_InfluenceTotal, 0);
  EXPECT_TRUE(senate->OptionList()->rows.empty());
  popups.Update();
  EXPECT_EQ(popups.QueuedCount(), 0u);
}

TEST_F(SenateVoteTest, ATickedRowAsksNothing) {
  Issue();
  UIShowRovereZavozuz();
  popups.Update();
  const std::vector<CRovereZavozuzEntryWnd*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  senate->ChooseOption(1);
  EXPECT_TRUE(rows[1]->Ticked());
  ASSERT_TRUE(harness.ClickMiddle(rows[1]->GetFieldWindow(rows[1]->GetFieldId("RZ_Vote_Checkbox"))));
  EXPECT_EQ(senate->Assembly().local.choice, 1);
  ASSERT_TRUE(harness.ClickMiddle(rows[0]->GetFieldWindow(rows[0]->GetFieldId("RZ_Vote_Checkbox"))));
  EXPECT_EQ(senate->Assembly().local.choice, 0);
}

TEST_F(SenateVoteTest, NoIssueNoSenate) {
  UIShowRovereZavozuz();
  popups.Update();
  EXPECT_TRUE(senate->IsHidden());
  EXPECT_FALSE(senate->HasAssembly());
  EXPECT_EQ(popups.QueuedCount(), 0u);
}

}  // namespace
