// The domestic screen over the game model's small galaxy: the local player
// in slot 0 and an AI empire in slot 1, the game screen made and shown (the
// frame registers with it), and the frame made under the harness's root
// (which frees both) and created.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_banner.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/empire/domestic_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/property_page.h"

namespace qvtest {

class DomesticScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    local = world.local;
    local->Banner().m_DisplayName = "Terran Union";
    world.ai->Banner().m_DisplayName = "Quorl Hegemony";
    gameScreen = MakeGameScreen(harness.root());
    screen = CreateDomesticWindow(harness.root());
    g_DomesticScreenCommands.Install(screen);  // as the program's composition does
    screen->Create();
  }
  void TearDown() override { g_pGameScreen = nullptr; }

  // Through the game screen, as the Domestic button does.
  void Open(int mode = CDomesticWnd::kGameScreenMode) { gameScreen->SwitchScreen(mode, false); }
  void Press(classEditFieldWin* in, const char* objId) {
    MWin* control = in->GetFieldWindow(in->GetFieldId(objId));
    ASSERT_NE(control, nullptr) << objId;
    ASSERT_TRUE(harness.ClickMiddle(control)) << objId;
  }
  std::string TextOf(const classEditFieldWin* in, const char* objId) const {
    const char* text = in->GetFieldText(in->GetFieldId(objId));
    return text != nullptr ? text : "";
  }
  bool Disabled(const classEditFieldWin* in, const char* objId) const {
    const MWin* control = in->GetFieldWindow(in->GetFieldId(objId));
    return control == nullptr || control->disabled != 0;
  }
  bool Hidden(const classEditFieldWin* in, const char* objId) const {
    const MWin* control = in->GetFieldWindow(in->GetFieldId(objId));
    return control == nullptr || control->IsHidden();
  }
  ULONGLONG Hash() { return world.Galaxy().Saves().ComputeStateHash(); }

  ScreensInstall install;
  ColonyWorld world;
  InGame game;
  WindowHarness harness;  // after the world: the windows go first
  classCivilization* local = nullptr;
  CGameScreen* gameScreen = nullptr;
  CDomesticWnd* screen = nullptr;
};

}  // namespace qvtest
