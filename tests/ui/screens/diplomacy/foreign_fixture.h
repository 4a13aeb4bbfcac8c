// The foreign-relations screen over the game model's small galaxy: the
// local player in slot 0 and major empires in slots 1 to 3, each named and
// with a logo, the local player having met slots 1 and 2 (level 5) but not
// slot 3; the screen made under the harness's root (which frees it) and
// created.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_relations.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/diplomacy/foreign_relations_wnd.h"
#include "ui/screens/diplomacy/foreign_report_wnd.h"
#include "ui/screens/diplomacy/foreign_rz_wnd.h"
#include "ui/screens/diplomacy/foreign_treaties_wnd.h"
#include "ui/screens/diplomacy/foreign_wnd.h"
#include "ui/screens/game/property_page.h"

namespace qvtest {

class ForeignScreenTest : public ::testing::Test {
 protected:
  static constexpr LONG kLocal = 0;

  void SetUp() override {
    const char* names[] = {"Terran Union", "Quorl", "Drakh", "Veyl"};
    const char* shorts[] = {"Terran", "Quorl", "Drakh", "Veyl"};
    for (LONG slot = 0; slot < 4; ++slot) {
      classCivilization* civ = slot == 0 ? world.local : slot == 1 ? world.ai : world.Empire(slot);
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Banner().m_DisplayName = names[slot];
      civ->Banner().m_ShortEmpireName = shorts[slot];
      civ->Banner().m_RaceLeader = std::string("Leader of ") + shorts[slot];
      civ->Banner().m_Logo = "Gfx\\InfoIcons\\Trade_Money.png";
      civ->Banner().m_RaceColor = 0xFF808080u + static_cast<DWORD>(slot) * 0x202020u;
      civ->Influence().m_InfluenceTotal = 10 * (slot + 1);
      civs[slot] = civ;
    }
    Meet(kLocal, 1, 5);
    Meet(kLocal, 2, 5);
    screen = CreateForeignWindow(harness.root());
    g_ForeignScreenCommands.Install(screen);  // as the program's composition does
    screen->Create();
  }
  void Meet(LONG a, LONG b, DWORD level) {
    civs[a]->Relations().SetRelation(static_cast<ULONG>(b), level);
    civs[b]->Relations().SetRelation(static_cast<ULONG>(a), level);
  }
  // Shows the screen (every showing starts on the relations page).
  void ShowScreen() {
    screen->Hide(0);
    screen->Show();
  }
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

  ScreensInstall install;
  ColonyWorld world;
  InGame game;
  WindowHarness harness;  // after the world: the windows go first
  classCivilization* civs[4] = {};
  CForeignWnd* screen = nullptr;
};

}  // namespace qvtest
