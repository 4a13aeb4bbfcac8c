// The race editor's technologies page over its shipped packages, the
// editor frame and a small technology table of the test's own: the budget
// by clicks on the rows and Add, requirements and the cost cap deciding
// what is available, a removal taking its dependants along, the commit
// read back by a fresh UpdateFields, and a data reload that adds
// technologies.
#include "ui/screens/shell/custom_tech_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/tech.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/game_setup.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/research/research_wnd.h"
#include "ui/screens/shell/custom_race_wnd.h"

namespace {

constexpr const char* kNoTechPoints = "There are not enough points left for that technology.";

class CustomTechWndTest : public ::testing::Test {
 protected:
  CustomTechWndTest() {
    Tech("Base", 0);
    t100 = Tech("Hulls", 100);
    t50a = Tech("Sails", 50);
    t60 = Tech("Optics", 60);
    t50b = Tech("Engines", 50);
    tooDear = Tech("Gates", 250);
    child = Tech("Armour", 10, {t100});
    grandchild = Tech("Plating", 10, {child});
    g_GameSetup.TechPointsLeft = g_GameSetup.TechPointsSpent = 0;
    editor = CreateCustomRaceWindow(world.harness().root());
    editor->Create();
    editor->Show();
    editor->SelectPage(CCustomRaceWnd::PAGE_TECHNOLOGIES);
    page = g_pSetupTechnologiesWnd;
  }
  ~CustomTechWndTest() override { g_GameSetup.TechPointsLeft = g_GameSetup.TechPointsSpent = 0; }

  LONG Tech(const char* id, DWORD cost, std::vector<LONG> requirements = {}) {
    classTech* tech = world.world.Galaxy().Techs().GetOrCreateTech(id);
    tech->m_Cost = cost;
    tech->m_DisplayName = std::string(id) + " Name";
    tech->m_KindTag = "Weapons";
    tech->m_Description = std::string("About ") + id;
    for (size_t i = 0; i < requirements.size(); ++i) tech->m_Requirements[i] = requirements[i];
    tech->m_Resolved = 1;
    return tech->m_Id;
  }
  // Clicks the row of the technology, then the button.
  ::testing::AssertionResult Press(LONG index, const char* button) {
    world.harness().Frame(16);
    if (index >= 0) {
      ::testing::AssertionResult clicked = world.harness().ClickMiddle(page->GetTechnologyRow(index, false));
      if (!clicked) return clicked;
    }
    return world.harness().ClickMiddle(page->GetFieldWindow(page->GetFieldId(button)));
  }
  std::string PointsShown() { return page->GetFieldText(page->GetFieldId("CustomTech_Points_Value")); }

  qvtest::RaceScreensWorld world;
  LONG t100, t50a, t60, t50b, tooDear, child, grandchild;
  CCustomRaceWnd* editor = nullptr;
  CSetupTechnologiesWnd* page = nullptr;
};

TEST_F(CustomTechWndTest, AddStaysWithinTheBudget) {
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(PointsShown(), "200");
  ASSERT_TRUE(Press(t100, "CustomTech_Add_Button"));
  ASSERT_TRUE(Press(t50a, "CustomTech_Add_Button"));
  EXPECT_EQ(page->Spent(), 150);

  ASSERT_TRUE(Press(t60, "CustomTech_Add_Button"));  // 150 + 60 > 200
  EXPECT_EQ(world.Messages(), std::vector<std::string>{kNoTechPoints});
  EXPECT_FALSE(page->IsChosen(t60));

  ASSERT_TRUE(Press(t50b, "CustomTech_Add_Button"));  // exactly 200
  EXPECT_TRUE(page->IsChosen(t50b));
  EXPECT_EQ(PointsShown(), "0");
  EXPECT_EQ(g_GameSetup.TechPointsLeft, 0);
  EXPECT_EQ(g_GameSetup.TechPointsSpent, 200);
  EXPECT_EQ(world.Messages().size(), 1u);
  // Every change commits: the race knows what was chosen.
  EXPECT_EQ(g_pCustomRaceCiv->Research().GetTechPoints(t50b), -1);
  EXPECT_EQ(g_pCustomRaceCiv->Research().GetTechPoints(t60), 0);

  // Details has nothing behind it.
  EXPECT_NE(page->GetFieldWindow(page->GetFieldId("CustomTech_Details_Button"))->disabled, 0u);
}

TEST_F(CustomTechWndTest, RequirementsAndTheCapDecideWhatIsAvailable) {
  EXPECT_FALSE(page->IsAvailable(0));  // the first technology is never offered
  EXPECT_FALSE(page->IsAvailable(tooDear));
  EXPECT_FALSE(page->IsAvailable(child));
  page->AddTechnology(t100);
  EXPECT_TRUE(page->IsAvailable(child));
  EXPECT_FALSE(page->IsAvailable(grandchild));
  page->AddTechnology(child);
  page->AddTechnology(grandchild);
  page->AddTechnology(t50a);
  EXPECT_EQ(page->Spent(), 170);

  // Removing the root takes its direct and indirect dependants along.
  ASSERT_TRUE(Press(t100, "CustomTech_Remove_Button"));
  EXPECT_EQ(page->Chosen(), std::vector<LONG>{t50a});
  EXPECT_EQ(page->Spent(), 50);
  EXPECT_TRUE(page->IsAvailable(t100));
  EXPECT_FALSE(page->IsAvailable(child));
  EXPECT_FALSE(page->IsAvailable(tooDear));

  // A double click on a chosen row removes it, on an available one adds it.
  CResearchTechItemEntry* sails = page->GetTechnologyRow(t50a, false);
  page->OnMessage(page, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, sails->id), 0, 0);
  EXPECT_TRUE(page->Chosen().empty());
  page->OnMessage(page, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, sails->id), 0, 0);
  EXPECT_EQ(page->Chosen(), std::vector<LONG>{t50a});
  EXPECT_EQ(page->GetFieldText(page->GetFieldId("CustomTech_Name_Title")), std::string("Sails Name"));
}

// A row clicked in one list and moved to the other arrives unselected and
// drawn so: the chosen list does not show every row it was given as
// selected, and Remove takes the row clicked there.
TEST_F(CustomTechWndTest, AMovedRowArrivesUnselectedAndRemoveTakesTheClickedOne) {
  for (LONG index : {t100, t50a})
    ASSERT_TRUE(Press(index, "CustomTech_Add_Button"));
  for (LONG index : {t100, t50a}) {
    EXPECT_EQ(page->GetTechnologyRow(index, false)->selected, 0u) << index;
    EXPECT_EQ(page->GetTechnologyRow(index, false)->GetImageState(), 1u) << index;
  }
  EXPECT_EQ(page->GetSelectedTechnology(), -1);
  ASSERT_TRUE(Press(t50a, "CustomTech_Remove_Button"));
  EXPECT_EQ(page->Chosen(), std::vector<LONG>{t100});
  // Back in the available list, unselected.
  EXPECT_EQ(page->GetTechnologyRow(t50a, false)->selected, 0u);
  EXPECT_EQ(page->GetTechnologyRow(t50a, false)->GetImageState(), 1u);
  ASSERT_TRUE(Press(t100, "CustomTech_Remove_Button"));
  EXPECT_TRUE(page->Chosen().empty());
}

TEST_F(CustomTechWndTest, ACommittedChoiceComesBackAtTheNextShowing) {
  page->AddTechnology(t100);
  page->AddTechnology(child);
  ASSERT_TRUE(Press(t50b, "CustomTech_Add_Button"));
  const std::vector<LONG> chosen = page->Chosen();
  ASSERT_EQ(chosen.size(), 3u);
  editor->CommitPages();
  EXPECT_FALSE(page->Modified());

  page->UpdateFields();
  std::vector<LONG> again = page->Chosen();
  std::vector<LONG> expected = chosen;
  std::sort(again.begin(), again.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(again, expected);
  EXPECT_EQ(page->Spent(), 160);
  // The cost text, the description and what the technology leads to.
  page->ShowTechnology(t100);
  const std::string text = page->GetFieldWindow(page->GetFieldId("CustomTech_Discription_FText"))->text;
  EXPECT_EQ(text, "Cost: 100 points\n\nAbout Hulls\n\nLeads to:\n- Armour Name");
}

TEST_F(CustomTechWndTest, TheRowTableGrowsWithTheData) {
  const int before = page->RowTableSize();
  const LONG late = Tech("Late", 20);
  page->UpdateFields();
  EXPECT_TRUE(page->IsAvailable(late));
  EXPECT_GT(page->RowTableSize(), before);
  page->AddTechnology(late);
  EXPECT_TRUE(page->IsChosen(late));
  world.harness().Frame(16);
  world.harness().Render();
}

}  // namespace
