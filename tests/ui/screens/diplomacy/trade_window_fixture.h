// The trade window over the game model's small galaxy, for the window's and
// the conversation's tests: the local player in slot 0, the partner in slot
// 1 and a third empire in slot 2, three major empires at peace (level 5)
// with equal might, and the program's popup queue and UI port in place.
#pragma once

#include <gtest/gtest.h>

#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "ports/ui_port.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/diplomacy/trade_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"

namespace qvtest {

// Installs a popup queue as g_pPopupManager for a scope.
class PopupManagerScope {
 public:
  explicit PopupManagerScope(CPopupManager* manager) : m_previous(g_pPopupManager) {
    g_pPopupManager = manager;
  }
  ~PopupManagerScope() { g_pPopupManager = m_previous; }
  PopupManagerScope(const PopupManagerScope&) = delete;
  PopupManagerScope& operator=(const PopupManagerScope&) = delete;

 private:
  CPopupManager* m_previous;
};

class TradeWindowTest : public ::testing::Test {
 protected:
  static constexpr LONG kLocal = 0;
  static constexpr LONG kPartner = 1;
  static constexpr LONG kThird = 2;

  // The empires, 5000 and 3000 in the treasuries, turn 200, and the window
  // made (not yet created).
  void SetUp() override {
    world.local->Banner().m_DisplayName = "Terran Union";
    world.ai->Banner().m_DisplayName = "Quorl";
    world.ai->Banner().m_RaceLeader = "Ambassador Vex";
    third = world.Empire(kThird);
    third->Banner().m_DisplayName = "Drakh";
    for (classCivilization* civ : {world.local, world.ai, third}) {
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Statistics().m_MilitaryMight = 100;
      civ->Race().m_IntelligenceRating = 50;
    }
    Meet(kLocal, kPartner, 5);
    Meet(kLocal, kThird, 5);
    Meet(kPartner, kThird, 5);
    world.local->Treasury().m_Treasury = 5000;
    world.ai->Treasury().m_Treasury = 3000;
    world.Galaxy().Calendar().SetTurnNumber(200);
    window = CreateTradeWindow(harness.root());
  }
  void Meet(LONG a, LONG b, DWORD level) {
    world.Galaxy()
        .GetCivilization(static_cast<ULONG>(a))
        ->Relations()
        .SetRelation(static_cast<ULONG>(b), level);
    world.Galaxy()
        .GetCivilization(static_cast<ULONG>(b))
        ->Relations()
        .SetRelation(static_cast<ULONG>(a), level);
  }

  ScreensInstall install;
  ColonyWorld world;
  // The program's port: the game model's window calls queue popups.
  CPopupManager manager;
  PopupManagerScope managerScope{&manager};
  CScreensDisplay display;
  ScreensUiPort port{display, nullptr};
  UiPortScope portScope{&port};
  WindowHarness harness;  // after the world and the queue: the window goes first
  InGame game;
  classCivilization* third = nullptr;
  CTradeWnd* window = nullptr;
};

}  // namespace qvtest
