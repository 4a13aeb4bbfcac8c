// The yearly status report: the date, the report's title and text, the
// player's advisor robot, and a poll that ranks the empires the player has
// met by one measure. Popup kind 20, queued by the galaxy's yearly status
// step with the poll number and the report's texts. A check box switches
// the report off ("GameOptions" "ShowQuarterlyReport").
//
// The polls read what the turn stored for each empire; showing the report
// computes nothing and changes no game state.
//
// One window for the run, g_pQuarterlyWnd, made by CreateMainWindows.
//
// Threads: main thread only; the polls are read under the game-state lock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class ListBox;
class classGalaxy;

class CQuarterlyWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 20;
  static constexpr int kPollCount = 9;
  // What an empire that takes no part in the poll reads.
  static constexpr LONG kNotPolled = -9999;

  explicit CQuarterlyWnd(MWin* parent);
  ~CQuarterlyWnd() override;

  // Loads "screens\QuarterlyWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void Setup(LONG poll, const char* title, const char* body);
  static LONG GetPollValue(const classGalaxy& galaxy, LONG poll, LONG slot);
  void BuildRanking(LONG poll);

  // (value, slot), highest first.
  const std::vector<std::pair<LONG, LONG>>& Ranking() const { return m_ranking; }
  ListBox* GetList() const { return m_list; }
  WORD Field(const char* objId) const;

 private:
  std::vector<std::pair<LONG, LONG>> m_ranking;
  ListBox* m_list = nullptr;
  bool m_created = false;
  WORD m_title = 0, m_listTitle = 0, m_listField = 0, m_reportTitle = 0, m_reportText = 0, m_showTitle = 0,
       m_showCheck = 0, m_done = 0, m_picture = 0;

 public:
  WindowRegistration<CQuarterlyWnd> registration;
};

// The ranking's exchange order over (value, slot) pairs, kept as the
// report always ranked: equal values may leave slot order.
void RankPollEntries(std::vector<std::pair<LONG, LONG>>& entries);

extern CQuarterlyWnd* g_pQuarterlyWnd;
CQuarterlyWnd* CreateQuarterlyWindow(MWin* parent);
