// The news window through the turn start: which stories count and which the
// list shows ("EmptyQueue", kinds never listed), the popup that waits while a
// planet screen shows and opens empty when nothing is listed, and Go to by
// input replay (a war story asks for diplomacy and brings the news back; a
// report of kind 4 keeps the window). Showing the news changes no game state.
#include "ui/screens/game/onn_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_techs.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "ports/ui_port.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/turn_start.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// Diplomacy as the empire rules ask for it: the window or the reason it
// cannot open, both with the other empire's slot.
class DiplomacyRecorder : public UiPort {
 public:
  void OpenDiplomacy(LONG slot, LONG) override { slots.push_back(slot); }
  void ShowDiplomaticMessage(const char*, const char*, const char*, LONG slot, LONG, LONG) override {
    slots.push_back(slot);
  }
  std::vector<LONG> slots;
};

class NewsTest : public ::testing::Test {
 protected:
  NewsTest() {
    g_pPopupManager = &manager;
    news = CreateONNWindow(harness.root());
  }
  ~NewsTest() override { g_pPopupManager = nullptr; }

  ONNMessage& Slot(int index, LONG kind, LONG planet = -1, LONG object = -1) {
    ONNMessage& record = *world.local->Messages().GetMessageSlot(index);
    record.m_Kind = kind;
    record.m_InUse = 1;
    record.m_Age = 0;
    record.m_Planet = planet;
    record.m_Object = object;
    return record;
  }
  // The turn start as the screens' port runs it.
  void StartTurn() { display.ShowTurnMessages(UIProcessTurnMessages(world.Galaxy(), false)); }
  ::testing::AssertionResult ClickOn(const char* objId) {
    return harness.ClickMiddle(news->GetFieldWindow(news->Field(objId))) << " (" << objId << ")";
  }
  CONNEntryWnd* Row(int index) {
    return dynamic_cast<CONNEntryWnd*>(news->GetList()->rows.at(static_cast<size_t>(index)));
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager manager;
  CScreensDisplay display;
  CONNWnd* news = nullptr;
};

TEST_F(NewsTest, TheListShowsItsKindsAndTheCountAlsoTheOnesItNeverShows) {
  struct Case {
    LONG kind;
    bool needsOrders, emptyQueue, listed, counted;
  };
  const Case cases[] = {
      {1, false, false, true, true},  {1, false, true, false, false},  {1, true, true, true, true},
      {2, false, true, true, true},   {4, false, false, true, true},   {18, false, false, true, true},
      {23, false, false, true, true}, {38, false, false, true, true},  {3, false, false, false, true},
      {32, false, true, false, true}, {24, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    qvtest::PreferencesScope prefs(c.emptyQueue ? "[GameOptions]\nEmptyQueue=1\n"
                                                : "[GameOptions]\nEmptyQueue=0\n");
    EXPECT_EQ(CONNWnd::ListsKind(c.kind, c.needsOrders, c.emptyQueue), c.listed);
    news->ClearMessages();
    ONNMessage message;
    message.m_Kind = c.kind;
    news->AddMessage(message, nullptr, c.needsOrders);
    EXPECT_EQ(news->CountEntries(), c.counted ? 1 : 0);
  }
}

TEST_F(NewsTest, WithEmptyQueueAPlanetThatBuildsIsNoNewsAndNothingIsQueued) {
  qvtest::PreferencesScope prefs("[GameOptions]\nEmptyQueue=1\nONN=1\n");
  classColony* building = world.AddColony(4, 4, 0, 1000);
  IPlanetImprovement* project = world.Make("Lab");
  world.AttachSurface(building)->Enqueue(project, {1, 1});
  project->Release();
  Slot(0, 1, building->GetPlanet()->GetIndex());
  StartTurn();
  EXPECT_EQ(news->Stories().size(), 1u);
  EXPECT_EQ(news->CountEntries(), 0);
  EXPECT_TRUE(manager.QueuedKinds().empty());
}

TEST_F(NewsTest, OnlyStoriesTheListNeverShowsOpenAnEmptyWindowOnceThePlanetScreenCloses) {
  qvtest::PreferencesScope prefs("[GameOptions]\nONN=1\n");
  Slot(0, 32);
  StartTurn();
  ASSERT_EQ(manager.QueuedKinds(), std::vector<int>{CONNWnd::kPopupKind});
  // The planet screen in front: the news waits at the front of the queue.
  MWin* planetScreen = harness.CreateOwner("PlanetScreen", 0, 0, 100, 100);
  auto* gameScreen = new CGameScreen(harness.root());
  gameScreen->RegisterSubScreen(9, planetScreen);
  CGameScreen* const previousScreen = g_pGameScreen;
  g_pGameScreen = gameScreen;
  manager.Update();
  EXPECT_TRUE(news->IsHidden());
  EXPECT_EQ(manager.CurrentKind(), -1);
  EXPECT_EQ(manager.QueuedKinds(), std::vector<int>{CONNWnd::kPopupKind});
  planetScreen->Hide(0);
  manager.Update();
  EXPECT_EQ(manager.CurrentKind(), CONNWnd::kPopupKind);
  EXPECT_FALSE(news->IsHidden());
  EXPECT_TRUE(news->GetList()->rows.empty());
  // Done hides it and the queue lets it go.
  ASSERT_TRUE(ClickOn("ONN_Done_Button"));
  EXPECT_TRUE(news->IsHidden());
  manager.Update();
  EXPECT_TRUE(manager.QueuedKinds().empty());
  g_pGameScreen = previousScreen;
}

TEST_F(NewsTest, GoingToAReportMovesOnlyTheMapAndToAWarAsksForDiplomacyAndBringsTheNewsBack) {
  qvtest::PreferencesScope prefs("[GameOptions]\nONN=1\n");
  DiplomacyRecorder diplomacy;
  qvtest::UiPortScope port(&diplomacy);
  // Diplomacy asks for a translator first: with none known it stays silent.
  world.Galaxy().Techs().GetOrCreateTech("UniversalTranslator");
  world.Galaxy().Techs().CacheSpecialTechIds();
  ONNMessage& report = Slot(0, 4);
  report.m_PosX = 1200.0f;
  report.m_PosY = 900.0f;
  Slot(1, 18, -1, 1);
  const std::string hashBefore = std::to_string(world.Galaxy().Saves().ComputeStateHash());
  StartTurn();
  manager.Update();
  ASSERT_FALSE(news->IsHidden());
  ASSERT_EQ(news->GetList()->rows.size(), 2u);
  EXPECT_EQ(std::to_string(world.Galaxy().Saves().ComputeStateHash()), hashBefore);

  harness.Frame(16);
  ASSERT_TRUE(harness.ClickMiddle(Row(0)));
  ASSERT_TRUE(ClickOn("ONN_GoTo_Button"));
  EXPECT_FALSE(news->IsHidden());
  EXPECT_TRUE(diplomacy.slots.empty());

  ASSERT_TRUE(harness.ClickMiddle(Row(1)));
  ASSERT_TRUE(ClickOn("ONN_GoTo_Button"));
  EXPECT_TRUE(news->IsHidden());
  EXPECT_EQ(diplomacy.slots, std::vector<LONG>{1});
  manager.Update();  // the shown news leaves; the new request waits behind
  EXPECT_EQ(manager.QueuedKinds(), std::vector<int>{CONNWnd::kPopupKind});
}

TEST_F(NewsTest, TheCheckBoxSwitchesTheAutomaticNewsOff) {
  qvtest::PreferencesScope prefs("[GameOptions]\nONN=1\n");
  Slot(0, 4);
  StartTurn();
  manager.Update();
  ASSERT_FALSE(news->IsHidden());
  EXPECT_TRUE(news->IsFieldChecked(news->Field("ONN_Show_Checkbox")));
  ASSERT_TRUE(ClickOn("ONN_Show_Checkbox"));
  EXPECT_EQ(GetPreferenceInt("GameOptions", "ONN", 1), 0);
  EXPECT_FALSE(news->IsFieldChecked(news->Field("ONN_Show_Checkbox")));
  // The next turn's news is not queued.
  ASSERT_TRUE(ClickOn("ONN_Done_Button"));
  manager.Update();
  StartTurn();
  EXPECT_TRUE(manager.QueuedKinds().empty());
}

}  // namespace
