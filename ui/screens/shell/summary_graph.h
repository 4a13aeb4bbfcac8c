// The summary's timeline: CSummaryGraphWnd plots one line per empire of
// player slots 0 to 12 over the whole game, in one per-turn statistic
// chosen with five buttons (1 military, 2 population, 3 research,
// 4 manufacturing, 6 influence: the empires' history series), with up to
// ten empire logos on coloured swatches as its legend and date and value
// labels at the ends of its axes.
//
// The history is read through classCivilization::GetHistoryAt, which holds
// a turn to the recorded ones, and at most NUM_HISTORY_TURNS points a line
// are plotted, so a game longer than the history reads nothing past it.
//
// Main thread only; the page lives as long as the summary frame and keeps
// its statistic between openings.
#pragma once

#include "ui/framework/edit_field_win.h"

class CGraphWnd;

class CSummaryGraphWnd : public classEditFieldWin {
 public:
  static constexpr int kLogos = 10;
  static constexpr int kButtons = 5;
  // The history series of each button, in button order.
  static const LONG kButtonKinds[kButtons];
  static const char* const kButtonNames[kButtons];

  explicit CSummaryGraphWnd(MWin* parent);
  ~CSummaryGraphWnd() override;

  void Create() override;
  void Refresh() override;
  // The legend, the lines and the labels, anew.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Latches the button of the kind and redraws (a kind of no button does
  // nothing).
  void SelectKind(LONG kind);
  LONG Kind() const { return m_kind; }
  CGraphWnd* Graph() const { return m_graph; }
  // The largest value of the last drawing.
  DWORD Largest() const { return m_largest; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  CGraphWnd* m_graph = nullptr;
  LONG m_kind = 1;
  DWORD m_largest = 0;
  WORD m_logos[kLogos] = {};
  WORD m_swatches[kLogos] = {};
  WORD m_buttons[kButtons] = {};
  bool m_created = false;
};

extern CSummaryGraphWnd* g_pSummaryGraphWnd;
