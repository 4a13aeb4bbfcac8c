// CTradeMiniMap: the domestic trade page's mini-map (control "MiniMap",
// 12346, made by CreateTradeMiniMap). It draws, in this order, the plain
// background, the grid, the stars, the trade routes, the planets and the
// trade ships; every other layer of the mini-map stays off.
//
// Routes: the local empire's active routes among its allowed slots in its
// race colour, and, while the show-other-empires flag is on, those of
// every other living empire the local empire has met (relation not 0), in
// theirs. Trade ships: each in its owner's "BaseColor"; a ship already on
// a route is a 2 x 2 square, a starbase a plus sign, any other a triangle.
//
// It redraws only when marked dirty (the page's updates, the zones of
// control message 1054), never on a plain tick. Drawing reads the galaxy
// and changes nothing.
//
// Threads: main thread only, under the game-state lock the caller holds
// (the page) or the mini-map takes.
#pragma once

#include "ui/screens/game/minimap.h"

class MWinEditFields;

class CTradeMiniMap : public CMiniMap {
 public:
  explicit CTradeMiniMap(MWin* parent);
  ~CTradeMiniMap() override;

  void UpdateCanvas() override;
  // Layer 8: the routes.
  void PaintTradeRoutes() override;
  // Layer 7: the trade ships.
  void PaintShips() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetShowOtherEmpires(bool show) { m_showOthers = show; }
  bool ShowsOtherEmpires() const { return m_showOthers; }
  // Dirty, then drawn at once.
  void Redraw();

 private:
  void PaintRoutesOf(const classCivilization& civ, D3DCOLOR colour, LineListBatch** batch);

  // Starts off, as the page's show-all state does, so the button and the
  // map agree from the first showing.
  bool m_showOthers = false;
};

// The trade page's factory for 12346 "MiniMap".
int RegisterTradeMiniMapType(MWinEditFields& group);
// Makes a CTradeMiniMap under the parent carrying the field id.
MWin* CreateTradeMiniMap(MWin* parent, WORD fieldId);
