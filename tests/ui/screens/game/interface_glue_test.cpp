// The interface glue: number formatting, the map notifications (dropped
// while suppressed or without a map), the sensor reveal through the
// screens' port, and the end-turn command's steps.
#include "ui/screens/game/interface_glue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/text_helpers.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/galaxy_view.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "tests/game/small_galaxy.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"

namespace {

// Swaps the global string table for one holding just the three unit abbreviations and puts the
// earlier table back on destruction. The old pointer is saved in the initializer list, before the
// body overwrites the global, so later tests find the table they had.
class GlueStrings {
 public:
  GlueStrings() : m_previous(g_pStringTable) {
    m_table.SetString("Common", "MillionAbbreviation", "M");
    m_table.SetString("Common", "BillionAbbreviation", "B");
    m_table.SetString("Common", "TrillionAbbreviation", "T");
    g_pStringTable = &m_table;
  }
  ~GlueStrings() { g_pStringTable = m_previous; }

 private:
  StringTable m_table;
  StringTable* m_previous;
};

TEST(InterfaceGlue, FormatMillionsScalesAndNamesTheUnit) {
  GlueStrings strings;
  // The value counts millions: 999 stays in M, 1000 becomes 1.000 B and 1000000 becomes 1.000 T.
  // The precision applies to the M unit alone: 999 with precision 1 gives 999.0 M, while 1000 with
  // the same precision still shows three decimals.
  const struct {
    DWORD value;
    int precision;
    const char* three;
    const char* withPrecision;
  } cases[] = {{999, 1, "999.000 M", "999.0 M"},
               {1000, 1, "1.000 B", "1.000 B"},
               {999999, 0, "999.999 B", "999.999 B"},
               {1000000, 0, "1.000 T", "1.000 T"},
               {0, 2, "0.000 M", "0.00 M"}};
  for (const auto& c : cases) {
    std::string out;
    FormatMillions(c.value, out);
    EXPECT_EQ(out, c.three) << c.value;
    // The same string is passed again without being cleared, so each formatter has to replace the
    // text rather than append to it.
    FormatMillionsPrecision(c.value, out, c.precision);
    EXPECT_EQ(out, c.withPrecision) << c.value;
  }
}

TEST(InterfaceGlue, VectorsDifferBeyondATenThousandth) {
  const float a[3] = {1.0f, 2.0f, 3.0f};
  // The near vector is off by 0.00005, half the tolerance, and the far one by 0.0002, twice the
  // tolerance and in the last component, so a comparison that stopped early would miss it.
  const float near[3] = {1.00005f, 2.0f, 3.0f};
  const float far[3] = {1.0f, 2.0f, 3.0002f};
  EXPECT_FALSE(VectorsDiffer(a, near));
  EXPECT_TRUE(VectorsDiffer(a, far));
  // Green and blue start at 1, so a call that filled red alone would leave 255 + 1 + 1 = 257
  // instead of 255.
  BYTE r = 0, g = 1, b = 1;
  EXPECT_EQ(GetDefaultInterfaceColor(&r, &g, &b), 0xFFFF0000u);
  EXPECT_EQ(r + g + b, 255);
}

// A map window that records the notifications it gets.
class RecordingMap : public C3DWindow {
 public:
  explicit RecordingMap(MWin* parent) : C3DWindow(parent) {}
  // The result 7 differs from the 0 that a dropped notification returns, so a test can tell that
  // the window's own answer came back through the sender.
  LONG OnMessage(MWin*, DWORD message, WPARAM wparam, LPARAM lparam) override {
    messages.push_back({message, wparam, lparam});
    return 7;
  }
  struct Call {
    DWORD message;
    WPARAM wparam;
    LPARAM lparam;
  };
  std::vector<Call> messages;
};

// The map window on the recording device, as the program's galaxy map.
class GlueMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device), S_OK);
    hooks.SetDevice(device);
    root = new MWin(nullptr);
    // Without a parent, as the view's own tests make it: it deletes the
    // windows it made itself.
    map = new RecordingMap(nullptr);
    g_pMainMap = map;
  }
  // The order matters: the global map pointer is cleared before the window is deleted, so no
  // notification can reach freed memory, and the suppression flag is reset in case a failed
  // assertion left it set.
  void TearDown() override {
    g_pMainMap = nullptr;
    g_bSuppressMapNotify = false;
    delete map;
    // The root's children are deleted explicitly before the root itself; this also frees the popup
    // window that the end-turn fixture hangs on it.
    root->DeleteChildren();
    delete root;
    DestroyGlobalResourceManager();
    // A count of zero after the last release shows that neither the windows nor the resource
    // manager still held the device.
    EXPECT_EQ(device->Release(), 0u);
  }
  r9::NullDevice* device = nullptr;
  ScopedHeadlessAppHooks hooks;
  MWin* root = nullptr;
  RecordingMap* map = nullptr;
};

TEST_F(GlueMapTest, AMapMessageIsDroppedWhileSuppressedOrWithoutAMap) {
  EXPECT_EQ(UISendMapMessage(1055, 1, 2), 7);
  ASSERT_EQ(map->messages.size(), 1u);
  // The sender combines the bare message number with the map window's own id, so receivers compare
  // against the combined value.
  EXPECT_EQ(map->messages[0].message, MWinMessage(1055, map->id));
  g_bSuppressMapNotify = true;
  EXPECT_EQ(UISendMapMessage(1055, 1, 2), 0);
  // The flag is cleared before the pointer goes, so the second 0 can come from the missing map
  // alone.
  g_bSuppressMapNotify = false;
  g_pMainMap = nullptr;
  EXPECT_EQ(UISendMapMessage(1055, 1, 2), 0);
  EXPECT_EQ(map->messages.size(), 1u);
}

// The screens' port over the program's display, on one thread.
class GluePortTest : public GlueMapTest {
 protected:
  // Members are built before SetUp runs and destroyed after TearDown, so these exist both before
  // and after the map window. The port refers to the display and the scope to the port, so their
  // order of declaration has to stay.
  qvtest::SmallGalaxy galaxy;
  CScreensDisplay display;
  // One thread: nothing is posted.
  ScreensUiPort port{display, nullptr};
  qvtest::UiPortScope scope{&port};
};

TEST_F(GluePortTest, ASensorRevealMovesForTheLocalPlayerOnly) {
  const classVisibilityGrid& grid = galaxy.Mapper().GetVisibilityGrid();
  // Player 1 is not the local player, so neither the grid nor the map changes. The pair -1, -1
  // stands for no earlier position.
  UIMoveSensorReveal(1, 2, 10, 10, -1, -1);
  EXPECT_FALSE(grid.IsCovered(10, 10));
  EXPECT_TRUE(map->messages.empty());

  UIMoveSensorReveal(0, 2, 10, 10, -1, -1);
  EXPECT_TRUE(grid.IsCovered(10, 10));
  ASSERT_EQ(map->messages.size(), 1u);
  EXPECT_EQ(map->messages[0].message, MWinMessage(1037, map->id));
  EXPECT_EQ(map->messages[0].wparam, (8u << 16) | 8u);
  EXPECT_EQ(map->messages[0].lparam, (12 << 16) | 12);

  UIMoveSensorReveal(0, 2, 14, 9, 10, 10);
  EXPECT_FALSE(grid.IsCovered(10, 11));
  EXPECT_TRUE(grid.IsCovered(14, 9));
  ASSERT_EQ(map->messages.size(), 2u);
  // The message carries the rectangle around both the old and the new reveal, row in the high word
  // and column in the low. Moving from (10, 10) to (14, 9) with radius 2 spans columns 8 to 16 and
  // rows 7 to 12, so the first corner is 7, 8 and the last 12, 16.
  EXPECT_EQ(map->messages[1].wparam, (7u << 16) | 8u);
  EXPECT_EQ(map->messages[1].lparam, (12 << 16) | 16);
}

TEST_F(GluePortTest, AnObjectNotificationNamesTheObjectByKindAndIdentifier) {
  classStarShip* ship = galaxy.AddShip(5, 5, 0);
  // Cleared so that the count below covers the one call, whatever placing the ship sent.
  map->messages.clear();
  UIUpdateObjectOnMap(1032, ship);
  ASSERT_EQ(map->messages.size(), 1u);
  EXPECT_EQ(map->messages[0].message, MWinMessage(1032, map->id));
  EXPECT_EQ(map->messages[0].wparam, static_cast<WPARAM>(ship->GetIndex()));
  EXPECT_EQ(map->messages[0].lparam, static_cast<LPARAM>(ship->GetKind()));
}

}  // namespace

// The end-turn command's galaxy steps, with a popup window the queue shows
// (the glow and the icon fade are the game screen's, whose own test presses
// its turn button).
class GlueEndTurnTest : public GluePortTest {
 protected:
  // The base fixture goes first because the popup window needs its root as parent. The registered
  // opener shows that one window and returns it, which is how the queue learns what it has opened.
  void SetUp() override {
    GluePortTest::SetUp();
    popupWindow = new MWin(root);
    g_pPopupManager = &popups;
    popups.RegisterKind(11, [this](PopupRequest&) -> MWin* {
      popupWindow->Show();
      return popupWindow;
    });
    popupWindow->Hide(0);
  }
  // The global popup manager is unset before the base deletes the root's children, the popup
  // window among them.
  void TearDown() override {
    g_pPopupManager = nullptr;
    GluePortTest::TearDown();
  }
  CPopupManager popups;
  MWin* popupWindow = nullptr;
};

TEST_F(GlueEndTurnTest, TheAIPhasesAskForNoTurn) {
  // Phase 2 has to survive the call, and no request may be left behind that would end the turn
  // later.
  galaxy.Galaxy().Turn().SetTurnPhase(2);
  UIEndTurn();
  EXPECT_EQ(galaxy.Galaxy().Turn().GetTurnPhase(), 2);
  EXPECT_EQ(galaxy.Galaxy().Turn().m_lEndTurnRequested, 0);
}

TEST_F(GlueEndTurnTest, APopupShowingRefusesTheTurnAndNoneLetsItEnd) {
  galaxy.Galaxy().Turn().SetTurnPhase(0);
  popups.Push(11, PopupRequest());
  // Push just queues the request; the opener runs in Update, so the popup is not showing before
  // this call.
  popups.Update();
  ASSERT_TRUE(UIIsPopupShowing());
  UIEndTurn();
  EXPECT_EQ(galaxy.Galaxy().Turn().GetTurnPhase(), 0);
  EXPECT_EQ(galaxy.Galaxy().Turn().m_lEndTurnRequested, 0);
  popupWindow->Hide(0);
  // After the window hides, the queue needs another update to drop it. The accepted command then
  // moves the phase from 0 to 1.
  popups.Update();
  ASSERT_FALSE(UIIsPopupShowing());
  UIEndTurn();
  EXPECT_EQ(galaxy.Galaxy().Turn().GetTurnPhase(), 1);
}
