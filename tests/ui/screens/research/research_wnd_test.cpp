// The research screen over the small colony game on the recording device:
// the first row of the sorted list becomes the target when the empire has
// none, the week words and "Never", sorting with equal keys in table order
// both ways, double clicks on the list, a click on a known box in the tree,
// the capital's planet screen on the first close only, and that showing,
// scrolling and zooming leave the game as it was while choosing changes it.
#include "ui/screens/research/research_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/research/research_world.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/research/tech_tree_node.h"
#include "ui/screens/research/tech_tree_view.h"

namespace {

std::string ResearchText(const char* entry) { return g_pStringTable->GetString("ResearchWnd", entry); }

class ResearchWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    classGalaxy& g = world.Galaxy();
    root = qvtest::MakeTech(g, "Root", "");
    fire = qvtest::MakeTech(g, "Fire", "Industry", {}, "", 40);
    engines = qvtest::MakeTech(g, "Engines", "Propulsion", {}, "", 50);
    lasers = qvtest::MakeTech(g, "Lasers", "Weapons", {}, "", 100);
    masers = qvtest::MakeTech(g, "Masers", "Weapons", {lasers}, "", 300);
    world.local->Research().ResetResearchForGalaxy();
    world.local->Research().SetTechKnown(fire->m_Id);
    world.local->Research().m_ResearchTarget = -1;
    world.local->Treasury().m_ResearchExpenses = 50;
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root());
    planetScreen = CreatePlanetScreen(harness.root());
    g_PlanetScreenCommands.Install(planetScreen);  // as the program's composition does
    screen = CreateResearchWindow(harness.root());
    g_ResearchScreenCommands.Install(screen);  // as the program's composition does
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  void Open() {
    screen->Refresh();
    gameScreen->SwitchScreen(CResearchWnd::kGameScreenMode, false);
  }
  std::vector<LONG> Keys() {
    std::vector<LONG> keys;
    screen->TechList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      keys.push_back(static_cast<LONG>(row->key));
      return true;
    });
    return keys;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    screen->TechList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      titles.push_back(row->GetFieldWindow(row->GetFieldId("Research_Tech_Title"))->GetText());
      return true;
    });
    return titles;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  CPlanetWnd* planetScreen = nullptr;
  CResearchWnd* screen = nullptr;
  classTech *root = nullptr, *fire = nullptr, *engines = nullptr, *lasers = nullptr, *masers = nullptr;
};

TEST_F(ResearchWndTest, WithoutATargetTheFirstSortedRowBecomesItAndOnlyChoosingChangesTheGame) {
  ASSERT_EQ(gameScreen->SubScreen(CResearchWnd::kGameScreenMode), screen);
  Open();
  ASSERT_FALSE(screen->IsHidden());
  // Researchable now, cheapest first: Engines, Lasers (Masers needs Lasers).
  EXPECT_EQ(Keys(), (std::vector<LONG>{engines->m_Id, lasers->m_Id}));
  EXPECT_EQ(world.local->Research().m_ResearchTarget, engines->m_Id);
  const std::string enginesTime =
      CResearchWnd::ResearchTimeText(world.local->Research().GetTurnsToResearch(engines->m_Id));
  EXPECT_EQ(screen->FieldText("Research_Bottom_Status_Value"), "Engines Name (" + enginesTime + ")");
  EXPECT_EQ(Titles()[1],
            "Lasers Name\n(" +
                CResearchWnd::ResearchTimeText(world.local->Research().GetTurnsToResearch(lasers->m_Id)) +
                ")");

  // Showing again, zooming and scrolling the tree change nothing.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  screen->Hide(0);
  screen->Show();
  harness.Render();
  screen->TreeView()->ZoomIn();
  screen->TreeView()->PanByDrag(POINT{0, 0}, POINT{-30, -30});
  harness.Frame(100);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  // Choosing from the list does, at once.
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_LIST_SELECT, static_cast<WORD>(screen->TechList()->id)),
                    static_cast<WPARAM>(lasers->m_Id), 0);
  EXPECT_EQ(world.local->Research().m_ResearchTarget, lasers->m_Id);
  EXPECT_NE(world.Galaxy().Saves().ComputeStateHash(), hash);
}

// Popup kind 16 shows the screen as the game screen's mode 2; a granted
// technology's refresh request makes the list again at the next update.
TEST_F(ResearchWndTest, PopupKind16OpensItAndAGrantRebuildsTheList) {
  screen->Refresh();
  UIShowResearch(0);
  popups.Update();
  ASSERT_FALSE(screen->IsHidden());
  EXPECT_EQ(gameScreen->CurrentSubScreen(), screen);
  EXPECT_EQ(Keys(), (std::vector<LONG>{engines->m_Id, lasers->m_Id}));
  world.local->Research().SetTechKnown(lasers->m_Id);
  UIFlagResearchScreen();
  screen->UpdateFields();
  EXPECT_EQ(Keys(), (std::vector<LONG>{engines->m_Id, masers->m_Id}));
}

TEST_F(ResearchWndTest, TheTimeReadsInWeeksAndNeverWithoutResearch) {
  const struct {
    LONG turns;
    std::string text;
  } cases[] = {{0, "0 " + ResearchText("WeekSingular")},
               {1, "1 " + ResearchText("WeekSingular")},
               {2, "2 " + ResearchText("WeekPlural")},
               {-1, ResearchText("Never")}};
  for (const auto& k : cases) EXPECT_EQ(CResearchWnd::ResearchTimeText(k.turns), k.text) << k.turns;

  world.local->Treasury().m_ResearchExpenses = 0;
  Open();
  for (const std::string& title : Titles())
    EXPECT_NE(title.find("(" + ResearchText("Never") + ")"), std::string::npos) << title;
}

TEST_F(ResearchWndTest, EqualKeysKeepTableOrderInBothDirections) {
  classTech* cannons = qvtest::MakeTech(world.Galaxy(), "Cannons", "Weapons", {}, "", 50);
  world.local->Research().ResetResearchForGalaxy();
  world.local->Research().SetTechKnown(fire->m_Id);
  Open();
  // Engines and Cannons cost 50 each: table order, whichever the direction.
  EXPECT_EQ(Keys(), (std::vector<LONG>{engines->m_Id, cannons->m_Id, lasers->m_Id}));
  screen->OnMessage(screen, MWinMessage(kSpinnerTextClickKind, 0), 0, 0);
  EXPECT_FALSE(screen->SortAscending());
  EXPECT_EQ(Keys(), (std::vector<LONG>{lasers->m_Id, engines->m_Id, cannons->m_Id}));
  // By kind: Propulsion, then the two weapons in table order.
  screen->OnMessage(screen, MWinMessage(kSpinnerTextClickKind, 0), 0, 0);
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_SPIN_SELECT, 0), 2, 0);
  EXPECT_EQ(Keys(), (std::vector<LONG>{engines->m_Id, lasers->m_Id, cannons->m_Id}));
}

TEST_F(ResearchWndTest, DoubleClicksAndAKnownBoxInTheTree) {
  Open();
  const LONG target = world.local->Research().m_ResearchTarget;
  // A known box: "TechAlreadyKnown", and the target stays.
  harness.Render();
  CTechTreeViewWindow* tree = screen->TreeView();
  ASSERT_NE(tree, nullptr);
  const RECT known = tree->NodeRect(CTechTreeNode::FindNodeWithTech(tree->GetRoot(), fire->m_Id));
  ASSERT_GT(known.right, known.left) << "the known box is drawn";
  const std::string at = std::to_string(known.left + 30) + " " + std::to_string((known.top + known.bottom) / 2);
  ASSERT_TRUE(harness.RunText("WM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at + "\n"));
  EXPECT_EQ(screen->FieldText("Research_Weeks_Value"), ResearchText("TechAlreadyKnown"));
  EXPECT_EQ(world.local->Research().m_ResearchTarget, target);

  // A double click on a known technology's row does nothing (none is in
  // the list; a stale row stands in), one on a researchable row returns
  // to the map with the new target.
  CCustomListBoxEntry* lasersRow = screen->TechList()->FindEntryByKey(static_cast<DWORD>(lasers->m_Id));
  ASSERT_NE(lasersRow, nullptr);
  world.local->Research().SetTechKnown(lasers->m_Id);
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, static_cast<WORD>(lasersRow->id)), 0, 0);
  EXPECT_FALSE(screen->IsHidden());
  EXPECT_EQ(world.local->Research().m_ResearchTarget, target);
  world.local->Research().ResetResearchForGalaxy();
  world.local->Research().SetTechKnown(fire->m_Id);
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, static_cast<WORD>(lasersRow->id)), 0, 0);
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(world.local->Research().m_ResearchTarget, lasers->m_Id);
  EXPECT_EQ(gameScreen->CurrentSubScreen(), nullptr);
}

TEST_F(ResearchWndTest, TheFirstCloseOpensTheCapitalTheSecondTheMap) {
  classColony* colony = world.AddColony(4, 4, 0, 2000);
  world.local->Planets().m_CapitalPlanet = colony->GetPlanet();
  Open();
  ASSERT_TRUE(harness.ClickMiddle(screen->GetFieldWindow(screen->Field("Research_Done_Button"))));
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(gameScreen->CurrentSubScreen(), planetScreen);
  gameScreen->SwitchScreen(CResearchWnd::kGameScreenMode, false);
  ASSERT_FALSE(screen->IsHidden());
  ASSERT_TRUE(harness.ClickMiddle(screen->GetFieldWindow(screen->Field("Research_Done_Button"))));
  EXPECT_EQ(gameScreen->CurrentSubScreen(), nullptr);
}

TEST_F(ResearchWndTest, TheLargeLayoutGivesTheTreeTheMiddleAndTheKeysZoom) {
  Open();
  CTechTreeViewWindow* tree = screen->TreeView();
  ASSERT_NE(tree, nullptr);
  const int normalWidth = tree->width;
  ASSERT_TRUE(harness.ClickMiddle(screen->GetFieldWindow(screen->Field("Research_Expand_Button"))));
  EXPECT_TRUE(screen->IsExpanded());
  EXPECT_GT(tree->width, normalWidth);
  EXPECT_TRUE(screen->GetFieldWindow(screen->Field("Research_List_Frame"))->IsHidden());
  EXPECT_EQ(screen->FieldText("Research_Expand_Button"), ResearchText("ContractBtn"));
  // + and - through the screen's key map, as the shell gives it.
  screen->Hide(0);
  screen->EnableKeyMap(1);
  screen->SetKeyMap("ResearchKeyCallback", kResearchKeys, &ResearchKeyHandler);
  screen->Show();
  auto key = [](DWORD code) { GetKeyMapManager()->Dispatch(code, 0, kKeyInputKeyboard, 1); };
  const float before = tree->ComputeScale();
  key(CResearchWnd::kZoomInKey);
  EXPECT_FLOAT_EQ(tree->ComputeScale(), before + 0.2f);
  key(CResearchWnd::kZoomOutKey);
  key(CResearchWnd::kZoomOutKey);
  EXPECT_FLOAT_EQ(tree->ComputeScale(), before - 0.2f);
}

}  // namespace
