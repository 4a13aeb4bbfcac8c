// The race editor's abilities page over its shipped packages, a small
// ability table of the test's own and the editor frame: the budget with
// signed sums by the option rows' check boxes, clearing a row, a negative
// cost, the speed ability stored tenfold, a modified page writing every
// adjustment, the super ability spinner, a table reloaded with fewer
// options, and an overspent race failing the ranked check.
#include "ui/screens/shell/custom_abilities_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ability_options.h"
#include "data/game_definitions.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/game_setup.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/list_box.h"
#include "ui/framework/spinner.h"
#include "ui/screens/shell/custom_race_wnd.h"

namespace {

constexpr const char* kNoPoints = "There are not enough points left for that ability.";

struct Level {
  LONG bonus;
  LONG cost;
};

void SetOptions(int ability, std::vector<Level> levels) {
  auto option = std::make_unique<AbilityOption>();
  option->m_AbilityIndex = ability;
  option->m_LevelCount = static_cast<LONG>(levels.size());
  option->m_BonusUnits = "%";
  for (const Level& level : levels)
    option->m_Levels.push_back({"Option " + std::to_string(level.bonus), level.bonus, level.cost});
  GetGameDefinitions()->m_AbilityBonuses[ability] = std::move(option);
}

class CustomAbilitiesWndTest : public ::testing::Test {
 protected:
  CustomAbilitiesWndTest() {
    FreeAbilityBonuses();
    SetOptions(0, {{10, 6}, {20, 5}});
    SetOptions(1, {{10, 3}});
    SetOptions(2, {{5, 2}});
    SetOptions(ABILITY_SPEED, {{1, 2}, {2, 4}});
    SetOptions(4, {{-10, -2}});
    g_GameSetup.AbilityPointsLeft = g_GameSetup.AbilityPointsSpent = 0;
    editor = CreateCustomRaceWindow(world.harness().root());
    editor->Create();
    editor->Show();
    editor->SelectPage(CCustomRaceWnd::PAGE_ABILITIES);
    page = g_pSetupAbilitiesWnd;
  }
  ~CustomAbilitiesWndTest() override {
    g_GameSetup.AbilityPointsLeft = g_GameSetup.AbilityPointsSpent = 0;
    FreeAbilityBonuses();
  }

  classCivilization& Race() { return *g_pCustomRaceCiv; }
  // Clicks the check box of option k of ability r: the box's activation
  // reaches its row, which tells the page.
  ::testing::AssertionResult Tick(int r, int k) {
    page->ShowAbility(r);
    CAbilityOptionEntry* entry = page->GetEntry(r, k);
    if (entry == nullptr) return ::testing::AssertionFailure() << "no option " << k << " of " << r;
    MWin* box = entry->GetFieldWindow(entry->GetFieldId("CustomAbilitie_Entry_Checkbox"));
    if (box == nullptr) return ::testing::AssertionFailure() << "no check box";
    world.harness().Frame(16);
    if (!world.harness().ClickMiddle(box)) return ::testing::AssertionFailure() << "the box takes no click";
    return ::testing::AssertionSuccess();
  }
  std::string PointsShown() { return page->GetFieldText(page->GetFieldId("CustomAbilitie_Points_Value")); }
  Spinner* SuperSpinner() {
    return dynamic_cast<Spinner*>(
        page->GetFieldWindow(page->GetFieldId("CustomAbilitie_Special_Disctiption_Spinner_Back")));
  }

  qvtest::RaceScreensWorld world;
  CCustomRaceWnd* editor = nullptr;
  CSetupAbilitiesWnd* page = nullptr;
};

TEST_F(CustomAbilitiesWndTest, TheBudgetTakesSignedSumsWithOneChoicePerRow) {
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetFieldWindow(page->GetFieldId("CustomAbilitie_Points_Value")), nullptr)
      << world.world.Log();
  EXPECT_EQ(page->Budget(), 10);  // the custom race's configuration names no points
  EXPECT_EQ(PointsShown(), "10");

  ASSERT_TRUE(Tick(0, 0));  // cost 6
  ASSERT_TRUE(Tick(1, 0));  // cost 3
  EXPECT_EQ(PointsShown(), "1");
  EXPECT_EQ(g_GameSetup.AbilityPointsSpent, 9);

  ASSERT_TRUE(Tick(2, 0));  // 9 + 2 = 11: refused
  EXPECT_EQ(world.Messages(), std::vector<std::string>{kNoPoints});
  EXPECT_FALSE(page->GetEntry(2, 0)->IsChecked());
  EXPECT_EQ(g_GameSetup.AbilityPointsLeft, 1);

  ASSERT_TRUE(Tick(0, 1));  // 9 - 6 + 5 = 8: the row's other option goes
  EXPECT_FALSE(page->GetEntry(0, 0)->IsChecked());
  EXPECT_TRUE(page->GetEntry(0, 1)->IsChecked());
  EXPECT_EQ(g_GameSetup.AbilityPointsLeft, 2);
  EXPECT_EQ(Race().Abilities().GetAbilityAdjustment(0), 20);  // every change commits

  ASSERT_TRUE(Tick(0, 1));  // the ticked option clears its row
  EXPECT_EQ(page->GetChosenBonus(0), 0);
  EXPECT_EQ(g_GameSetup.AbilityPointsLeft, 7);
  EXPECT_EQ(Race().Abilities().GetAbilityAdjustment(0), 0);

  ASSERT_TRUE(
      world.harness().ClickMiddle(page->GetFieldWindow(page->GetFieldId("CustomAbilitie_Reset_Button"))));
  EXPECT_EQ(g_GameSetup.AbilityPointsLeft, 10);
  ASSERT_TRUE(Tick(4, 0));  // cost -2 gives points back
  EXPECT_EQ(PointsShown(), "12");
  EXPECT_EQ(g_GameSetup.AbilityPointsSpent, -2);
  EXPECT_EQ(world.Messages().size(), 1u);
  // The frame colours its tab from the points left.
  EXPECT_EQ(editor->TabTextColour(CCustomRaceWnd::PAGE_ABILITIES), CCustomRaceWnd::kPointsLeftColour);
}

TEST_F(CustomAbilitiesWndTest, TheRaceLoadsIntoThePageAndAModifiedPageWritesEveryAdjustment) {
  Race().Abilities().SetAbilityAdjustment(ABILITY_SPEED, 20);
  Race().Abilities().SetAbilityAdjustment(1, 7);  // no option gives 7
  Race().Abilities().SetSuperAbility(2);
  page->UpdateFields();
  EXPECT_TRUE(page->GetEntry(ABILITY_SPEED, 1)->IsChecked());  // 20 is bonus 2
  EXPECT_EQ(page->GetChosenBonus(1), 0);
  EXPECT_EQ(SuperSpinner()->GetSelectedIndex(), 2);
  EXPECT_FALSE(page->Modified());

  // Unmodified, a commit writes nothing.
  page->CommitToRace();
  EXPECT_EQ(Race().Abilities().GetAbilityAdjustment(1), 7);

  // The player steps the spinner to its last item: no super ability.
  Spinner* spinner = SuperSpinner();
  spinner->SelectItem(spinner->GetCount() - 1);
  page->OnMessage(page, MWinMessage(0x8050, spinner->id), static_cast<WPARAM>(spinner->GetCount() - 1), 0);
  EXPECT_TRUE(page->Modified());
  EXPECT_EQ(Race().Abilities().GetSuperAbility(), -1);
  EXPECT_EQ(Race().Abilities().GetAbilityAdjustment(ABILITY_SPEED), 20);
  EXPECT_EQ(Race().Abilities().GetAbilityAdjustment(1), 0);
  EXPECT_EQ(Race().Abilities().GetAbilityAdjustment(28), 0);  // the starting logistics too
}

TEST_F(CustomAbilitiesWndTest, OnlyTheCustomRaceChoosesItsSuperAbility) {
  const struct {
    LONG raceId;
    bool enabled;
  } cases[] = {{RACE_ID_CUSTOM, true}, {3, false}};
  for (const auto& c : cases) {
    Race().Banner().m_RaceID = c.raceId;
    page->UpdateFields();
    EXPECT_EQ(SuperSpinner()->disabled != 0, !c.enabled) << c.raceId;
    const MWin* up = page->GetFieldWindow(page->GetFieldId("CustomAbilitie_Special_Disctiption_Spinner_Up"));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(MWin::IsHidden(up), !c.enabled) << c.raceId;
  }
}

TEST_F(CustomAbilitiesWndTest, ARowFollowsATableReloadedWithFewerOptions) {
  ASSERT_TRUE(Tick(0, 1));
  ASSERT_EQ(page->RowSize(0), 2);
  FreeAbilityBonuses();
  SetOptions(0, {{10, 6}});
  SetOptions(1, {{10, 3}});
  page->UpdateFields();
  EXPECT_EQ(page->RowSize(0), 1);
  EXPECT_EQ(page->GetEntry(0, 1), nullptr);
  EXPECT_EQ(page->RowSize(2), 0);  // its ability lost every option
  auto* options = dynamic_cast<CustomListBox*>(
      page->GetFieldWindow(page->GetFieldId("CustomAbilitie_Selected_List_Back")));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->rows.size(), 1u);  // the ability in view shows what is left
  auto* abilities =
      dynamic_cast<ListBox*>(page->GetFieldWindow(page->GetFieldId("CustomAbilitie_Avalible_Listbox")));
  ASSERT_NE(abilities, nullptr);
  EXPECT_EQ(abilities->FindItemById(2), nullptr);
  world.harness().Frame(16);
  world.harness().Render();
}

TEST_F(CustomAbilitiesWndTest, AnOverspentRaceFailsTheRankedCheck) {
  CGameSession session;
  CGameSession* before = g_pGameSession;
  g_pGameSession = &session;
  session.SetGameMode(GAME_MODE_ONLINE_RANKED);
  Race().Banner().m_DisplayName = "Overspent";
  Race().Banner().m_RaceLeader = "Leader";
  Race().Banner().m_Homeworld = "Home";
  editor->UpdateFields();
  g_GameSetup.AbilityPointsLeft = -1;
  world.harness().ClickMiddle(editor->GetFieldWindow(editor->Field("CustomRace_Done_Button")));
  g_pGameSession = before;
  const std::vector<std::string>& messages = world.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "This race's settings cannot be used. Please check its abilities and technologies.");
}

}  // namespace
