// CCivManagerWnd: the civilization manager, the full screen of the local
// empire's affairs (the game screen's mode 5). Seven tab buttons over one
// page container ("CivManager_Propertie_Sheet", a CPropertyPageWnd) choose
// the page shown: colony list, graphs, government, victory (the campaign
// page while a campaign runs), governors, statistics and events.
//
// Ownership: one frame for the run, g_pCivManagerWnd, made at start-up under
// the root window. It builds its pages once, in a fixed order, from a table
// of page factories; the pages are children of the container, freed with the
// window tree, and kept in the page globals below (null before the frame is
// created, and null for good when the package lacks the container). A slot
// without a page factory holds a plain page.
//
// The current tab survives closing and new games; the first use of a run
// shows the government tab. While the keep-page flag is set (a planet window
// coming back to the manager) UpdateFields leaves the page alone.
//
// Threads: main thread only. The pages read the game under the game-state
// lock; nothing here changes game state.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win_types.h"
#include "shell/game_screen_modes.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"

class CPropertyPageWnd;
class PushButton;
class classCivilization;

// It owns what the commands ask of the manager and its pages
// (ICivManagerCommands).
class CCivManagerWnd : public classEditFieldWin, public ICivManagerCommands {
 public:
  static constexpr int kGameScreenMode = eScreenCivManager;
  static constexpr int kTabCount = 7;
  enum Tab : int {
    TAB_DETAILS = 0,
    TAB_GRAPHS = 1,
    TAB_GOVERNMENT = 2,
    TAB_VICTORY = 3,
    TAB_GOVERNORS = 4,
    TAB_STATS = 5,
    TAB_EVENTS = 6,
  };

  explicit CCivManagerWnd(MWin* parent);
  ~CCivManagerWnd() override;

  void Create() override;
  void Show() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Latches the tab's button, shows its page (hidden and shown again, so it
  // is filled afresh) and makes it current. A tab outside 0..6 does nothing.
  void SelectTab(int tab);
  void SetKeepPage(bool keep) override { m_keepPage = keep ? 1 : 0; }
  LONG CurrentPage() override { return m_currentTab; }
  // The colony list page (made with the pages) shows.
  bool IsColonyListShown() override;
  void UpdateColonyRow(LONG planetIndex) override;
  void UpdateColonyRows(const std::vector<LONG>& planetIndices) override;
  // The graphs page's new-week step, once the page is made.
  void RefreshGraphsPage() override;
  bool KeepPage() const { return m_keepPage != 0; }
  int CurrentTab() const { return m_currentTab; }
  CPropertyPageWnd* PageContainer() const { return m_pageContainer; }
  MWin* LatchedTab() const { return m_latchedTab; }
  // The page of a tab: the victory tab's by the campaign test.
  MWin* PageOfTab(int tab) const;
  WORD TabField(int tab) const { return tab >= 0 && tab < kTabCount ? m_tabFields[tab] : 0xFFFF; }

  // A page of the manager, made with the container as parent. Until a
  // page's own screen installs its factory, its slot holds a plain page.
  using PageFactory = std::function<classEditFieldWin*(MWin* container)>;
  static void SetPageFactory(int tab, PageFactory factory);
  // Whether a tab's page has its factory (the program's wholeness check).
  static bool HasPageFactory(int tab);

 private:
  void MakePages();
  void LatchTab(int tab);

  CPropertyPageWnd* m_pageContainer = nullptr;
  MWin* m_latchedTab = nullptr;
  // The government page, whatever made it (its global belongs to its own
  // file and stays empty when a plain page stands in for it).
  classEditFieldWin* m_governmentPage = nullptr;
  int m_currentTab = -1;
  LONG m_keepPage = 0;
  bool m_created = false;
  WORD m_doneField = 0xFFFF;
  WORD m_tabFields[kTabCount] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

 public:
  WindowRegistration<CCivManagerWnd> registration;
};

extern CCivManagerWnd* g_pCivManagerWnd;
// The pages (null until the frame is created). g_pCampaignVictoryWnd is the
// game screens' (campaign_victory_wnd.h).
class CCivManagerListWnd;
class CCivManagerVictoryWnd;
class CCivManagerGovernorWnd;
extern CCivManagerListWnd* g_pCivManagerListWnd;
extern CCivManagerVictoryWnd* g_pCivManagerVictoryWnd;
extern CCivManagerGovernorWnd* g_pCivManagerGovernorWnd;
extern classEditFieldWin* g_pCivManagerGraphsWnd;
extern classEditFieldWin* g_pCivManagerStatsWnd;
extern classEditFieldWin* g_pCivManagerEventWnd;
// The government page's g_pCivManagerGovernmentWnd is its own
// (civ_manager_government_wnd.h).

// The frame's key map "CivManagerKeyCallback": T opens the rally point
// window for the colony selected in the colony list.
constexpr DWORD kCivManagerKeyRallyPoint = 0x1000000;
extern const KeyBindingRecord kCivManagerKeys[];
// State 1 is the key-down call; the object is not read.
void CivManagerKeyCallback(void* object, DWORD action, DWORD state);
void CivManagerKeyHandler(MWin* target, DWORD action, std::uintptr_t value);

// Start-up: the frame under the root window, hidden, registered as the game
// screen's mode 5 and with the interface commands.
CCivManagerWnd* CreateCivManagerWindow(MWin* parent);
