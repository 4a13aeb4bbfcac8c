// CDomesticWnd: the domestic screen, the game screen's mode 3 (and mode 11,
// which opens it on the espionage page). A title, the tab buttons, Done and
// one page container showing one page at a time: economy (0), trade (1),
// espionage (2), leases and maintenance (3).
//
// The base edition has six tabs (economy, government, governor, trade,
// statistics, graphs) and only the economy and trade pages; its other four
// tabs open the civilization manager on that tab. The manager is found by
// its class name "CCivManagerWnd" through the shell's screen registry;
// while it is missing those tabs do nothing.
//
// The frame holds no game data: it owns the pages (children of the
// container), switches between them and returns to the map. It opens on the
// economy page the first time it is shown in each game (the refresh flag
// the game start sets) and on the last page afterwards.
//
// Threads: main thread only. Game-model reads take the game-state lock.
#pragma once

#include <functional>

#include "shell/game_screen_modes.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/window_registration.h"

class CPropertyPageWnd;

enum DomesticPage : int {
  DOMESTIC_PAGE_ECONOMY = 0,
  DOMESTIC_PAGE_TRADE = 1,
  DOMESTIC_PAGE_ESPIONAGE = 2,
  DOMESTIC_PAGE_LEASES = 3,
  DOMESTIC_PAGE_COUNT = 4,
};

// The civilization manager's tabs the base edition's domestic screen opens.
enum class CivManagerTab : int { Government, Governor, Stats, Graphs };

// It owns what the scrapping question's yes asks (IDomesticScreenCommands),
// and opens its espionage page when the game screen shows it for that mode.
class CDomesticWnd : public classEditFieldWin, public IDomesticScreenCommands, public IGameSubScreen {
 public:
  static constexpr int kGameScreenMode = eScreenDomestic;
  static constexpr int kEspionageMode = eScreenDomesticEspionage;
  static constexpr DWORD kTabSound = 2;

  explicit CDomesticWnd(MWin* parent);
  ~CDomesticWnd() override;
  // Ships were scrapped: the maintenance list, while shown, is filled again.
  void ShipsScrapped() override;
  void OnShownForMode(int mode) override;
  CDomesticWnd(const CDomesticWnd&) = delete;
  CDomesticWnd& operator=(const CDomesticWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Latches tab k exactly for k = page and shows the page.
  void SelectPage(int page);
  int CurrentPage() const { return m_page; }
  CPropertyPageWnd* Sheet() const { return m_sheet; }
  classEditFieldWin* Page(int page) const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void CreateControls();
  void PressDone();
  void OpenCivManager(CivManagerTab tab);

  bool m_created = false;
  int m_page = DOMESTIC_PAGE_ECONOMY;
  CPropertyPageWnd* m_sheet = nullptr;
  classEditFieldWin* m_pages[DOMESTIC_PAGE_COUNT] = {};

 public:
  WindowRegistration<CDomesticWnd> registration;
};

extern CDomesticWnd* g_pDomesticWnd;

// Makes the frame under the parent, hidden, keeps it in g_pDomesticWnd and
// registers it as the game screen's modes 3 and 11.
CDomesticWnd* CreateDomesticWindow(MWin* parent);
