// CImprovementSummaryWnd: the popup the planet screen's Governor button
// opens. It lists every finished improvement of one planet with up to five
// of the figures it contributes, then the mining bases whose bonus goes to
// that planet, all in the byte order of their names, and below them the
// planet's totals. An improvement whose tile holds a spy agent shows its
// ability and production figures bracketed in red and they are left out of
// the totals; its maintenance and its tile's bonus still count.
//
// One window for the run, kept in g_pImprovementSummaryWnd. Showing it
// rebuilds everything from the game; it changes nothing in the game.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/planet/planet_rows.h"

class CustomListBox;
class classPlanet;

class CImprovementSummaryWnd : public classEditFieldWin {
 public:
  explicit CImprovementSummaryWnd(MWin* parent);
  ~CImprovementSummaryWnd() override;
  CImprovementSummaryWnd(const CImprovementSummaryWnd&) = delete;
  CImprovementSummaryWnd& operator=(const CImprovementSummaryWnd&) = delete;

  // Loads "screens\ImprovmentSummaryWnd.dxpack" (once).
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetPlanet(classPlanet* planet) { m_planet = planet; }
  classPlanet* GetPlanet() const { return m_planet; }

  // ---- What the window shows (tests and the screens that read it)
  CustomListBox* GetImprovementList() const { return m_improvementList; }
  CustomListBox* GetTotalsList() const { return m_totalsList; }

 private:
  void LoadScreen();

  bool m_created = false;
  classPlanet* m_planet = nullptr;
  CustomListBox* m_improvementList = nullptr;
  CustomListBox* m_totalsList = nullptr;
  PlanetRowTemplate m_rowTemplate;
  PlanetRowTemplate m_totalsRowTemplate;
};

extern CImprovementSummaryWnd* g_pImprovementSummaryWnd;

// Makes the summary under the parent, hidden, and keeps it in
// g_pImprovementSummaryWnd.
CImprovementSummaryWnd* CreateImprovementSummaryWindow(MWin* parent);
