// CDomesticTradeWnd: page 1 of the domestic screen. It lists the local
// empire's twelve trade-route slots, shows the selected route's details
// with its home planet turning in a 3D view and the empire's trade income,
// draws the routes on the trade mini-map, and lets the player cancel a
// route (Kill, without confirmation) or show other empires' routes.
//
// The twelve rows are made once (row index = slot) and refreshed in place.
// The selected slot and the show-all state persist across openings and
// games of one run. Kill runs the route's Cancel under the game-state lock;
// the page reads the routes under it too.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_definition.h"

class CModelViewWindow;
class CTradeMiniMap;
class CTradeRoute;

// One slot's row: rank, home planet, destination, value, maximum value.
class CTradeRouteListEntry : public CCustomListBoxEntry {
 public:
  explicit CTradeRouteListEntry(MWin* list);
  // Handles nothing: the list and the page hear the row's events.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // Shows the route of the row's slot (null: none); the row's index is its
  // slot.
  void SetRoute(const CTradeRoute* route);
  int slot = 0;
};

class CDomesticTradeWnd : public classEditFieldWin {
 public:
  static constexpr int kSlots = 12;
  static constexpr DWORD kMapRouteCancelled = 1036;
  static constexpr float kPlanetTurnSpeed = 0.00005f;

  explicit CDomesticTradeWnd(MWin* parent);
  ~CDomesticTradeWnd() override;
  CDomesticTradeWnd(const CDomesticTradeWnd&) = delete;
  CDomesticTradeWnd& operator=(const CDomesticTradeWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void KillSelectedRoute();
  void ToggleShowAll();

  int SelectedSlot() const { return m_selected; }
  bool ShowsAll() const { return m_showAll; }
  CTradeRouteListEntry* Row(int slot) const { return slot >= 0 && slot < kSlots ? m_rows[slot] : nullptr; }
  CustomListBox* List() const { return m_list; }
  CTradeMiniMap* MiniMap() const { return m_miniMap; }
  CModelViewWindow* PlanetView() const { return m_planetView; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void FillDetails(const CTradeRoute* route);

  bool m_created = false;
  CustomListBox* m_list = nullptr;
  CTradeMiniMap* m_miniMap = nullptr;
  CModelViewWindow* m_planetView = nullptr;
  CTradeRouteListEntry* m_rows[kSlots] = {};
  int m_selected = -1;
  bool m_showAll = false;
  WORD m_kill = 0, m_showAllButton = 0, m_done = 0;
};

extern CDomesticTradeWnd* g_pDomesticTradeWnd;
