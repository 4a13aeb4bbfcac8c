// A window's registration: what its factory sets (the global, the game
// screen's sub-screen slots, the popup kinds, the command door) goes when
// the window goes, but only what still names this window, in the screen and
// queue it was set in.
#include "ui/screens/game/window_registration.h"

#include <gtest/gtest.h>

#include "tests/support/bare_root.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/seam.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"

namespace {

class ITestCommands {
 public:
  virtual ~ITestCommands() = default;
};

class CTestRegisteredWnd : public classEditFieldWin, public ITestCommands {
 public:
  using classEditFieldWin::classEditFieldWin;
  WindowRegistration<CTestRegisteredWnd> registration;
};

CTestRegisteredWnd* g_pTestRegisteredWnd = nullptr;
Seam<ITestCommands> g_TestCommands("ITestCommands");

constexpr int kMode = 3;
constexpr int kKind = 41;

MWin* OpenTestWindow(PopupRequest&) { return g_pTestRegisteredWnd; }

CTestRegisteredWnd* MakeRegistered(MWin* parent) {
  auto* window = new CTestRegisteredWnd(parent);
  window->registration.Register(window, g_pTestRegisteredWnd)
      .GameScreenMode(kMode)
      .PopupKind(kKind, &OpenTestWindow)
      .CommandSlot(g_TestCommands);
  g_TestCommands.Install(window);
  return window;
}

class WindowRegistrationTest : public ::testing::Test {
 protected:
  WindowRegistrationTest() {
    m_previousManager = g_pPopupManager;
    m_previousScreen = g_pGameScreen;
    g_pPopupManager = &m_manager;
    m_screen = new CGameScreen(m_root.window);
    g_pGameScreen = m_screen;
  }
  ~WindowRegistrationTest() override {
    g_TestCommands.Uninstall();
    g_pTestRegisteredWnd = nullptr;
    g_pGameScreen = m_previousScreen;
    g_pPopupManager = m_previousManager;
  }

  qvtest::BareRoot m_root;
  CPopupManager m_manager;
  CGameScreen* m_screen = nullptr;
  CPopupManager* m_previousManager = nullptr;
  CGameScreen* m_previousScreen = nullptr;
};

TEST_F(WindowRegistrationTest, TheFactorySetsEverySlotAndTheWindowClearsThemWhenItGoes) {
  CTestRegisteredWnd* window = MakeRegistered(m_root.window);
  EXPECT_EQ(g_pTestRegisteredWnd, window);
  EXPECT_EQ(m_screen->SubScreen(kMode), window);
  EXPECT_TRUE(m_manager.IsKindRegistered(kKind));
  EXPECT_EQ(g_TestCommands.Get(), window);

  delete window;
  EXPECT_EQ(g_pTestRegisteredWnd, nullptr);
  EXPECT_EQ(m_screen->SubScreen(kMode), nullptr);
  EXPECT_FALSE(m_manager.IsKindRegistered(kKind));
  EXPECT_FALSE(g_TestCommands.IsInstalled());
}

// A second window of the class took every slot over: the first one going
// leaves the second's registration whole.
TEST_F(WindowRegistrationTest, AWindowThatWasReplacedLeavesItsSuccessorsSlots) {
  CTestRegisteredWnd* first = MakeRegistered(m_root.window);
  CTestRegisteredWnd* second = MakeRegistered(m_root.window);
  delete first;
  EXPECT_EQ(g_pTestRegisteredWnd, second);
  EXPECT_EQ(m_screen->SubScreen(kMode), second);
  EXPECT_TRUE(m_manager.IsKindRegistered(kKind));
  EXPECT_EQ(g_TestCommands.Get(), second);
  delete second;
  EXPECT_EQ(g_pTestRegisteredWnd, nullptr);
  EXPECT_FALSE(m_manager.IsKindRegistered(kKind));
}

// The queue the kinds were set in was put aside: the one in its place keeps
// its own opener of the kind.
TEST_F(WindowRegistrationTest, AnotherQueueInPlaceKeepsItsKinds) {
  CTestRegisteredWnd* window = MakeRegistered(m_root.window);
  CPopupManager other;
  other.RegisterKind(kKind, &OpenTestWindow);
  g_pPopupManager = &other;
  delete window;
  EXPECT_TRUE(other.IsKindRegistered(kKind));
  EXPECT_TRUE(m_manager.IsKindRegistered(kKind));
  g_pPopupManager = &m_manager;
}

// An unregistered window (made outside its factory) clears nothing.
TEST_F(WindowRegistrationTest, AWindowNeverRegisteredClearsNothing) {
  CTestRegisteredWnd* registered = MakeRegistered(m_root.window);
  delete new CTestRegisteredWnd(m_root.window);
  EXPECT_EQ(g_pTestRegisteredWnd, registered);
  EXPECT_EQ(m_screen->SubScreen(kMode), registered);
  EXPECT_TRUE(m_manager.IsKindRegistered(kKind));
  delete registered;
}

}  // namespace
