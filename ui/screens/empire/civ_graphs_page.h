// The civilization manager's graphs page: one line per major empire the
// local empire has met, for one of eleven graph kinds chosen with eleven
// buttons, over a span of past weeks chosen in a timeline spinner. Spans of
// two weeks or more plot the empires' history series (what the turns
// recorded); a shorter span draws each empire's current value as a flat
// line.
//
// Graph kind, span and filled week live as long as the page, through
// closing the manager and new games; a game at an earlier week (a load, a
// new game) resets the span and refills the spinner. The page reads the
// history and records none: showing it changes no game state.
//
// New weeks: the page registers itself with UIRefreshGraphs when it is
// created, so the game model's new-week report reaches OnNewWeek with or
// without the manager's frame around it.
//
// Threads: main thread only; the game is read under the game-state lock.
#pragma once

#include <array>

#include "ui/framework/edit_field_win.h"

class CGraphWnd;
class Spinner;
class classCivilization;

class CCivManagerGraphsWnd : public classEditFieldWin {
 public:
  static constexpr int kKinds = 11;
  // History entries a line reads at most: the series hold this many weeks.
  static constexpr LONG kMaxWeeksPlotted = 10000;

  explicit CCivManagerGraphsWnd(MWin* parent);
  ~CCivManagerGraphsWnd() override;

  // Loads "screens\CivManagerGraphsWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SelectGraphKind(int kind);
  void FillTimeline();
  void OnNewWeek();

  // The value a short span draws for an empire: the kind's current figure.
  static LONG CurrentValue(classCivilization& civ, int kind);

  int GraphKind() const { return m_kind; }
  DWORD Span() const { return m_span; }
  DWORD FilledWeek() const { return m_filledWeek; }
  LONG FirstWeek() const { return m_firstWeek; }
  Spinner* TimelineSpinner() const { return m_spinner; }
  CGraphWnd* Graph() const;
  WORD Field(const char* objId) const;
  WORD KindButton(int kind) const { return m_kindButtons[static_cast<size_t>(kind)]; }

 private:
  void PlotHistory(DWORD week);
  void PlotCurrentValues(DWORD week);

  bool m_created = false;
  int m_kind = 0;
  DWORD m_span = 0;
  DWORD m_filledWeek = 0;
  LONG m_firstWeek = 0;
  Spinner* m_spinner = nullptr;
  WORD m_spinnerField = 0, m_graphField = 0;
  std::array<WORD, kKinds> m_kindButtons{};
};

// The graphs page for the civilization manager's page container.
classEditFieldWin* MakeCivGraphsPage(MWin* container);
// The game model's new week reaches the graphs page once it is made
// (nothing before).
void RefreshCivGraphsPageForNewWeek();
