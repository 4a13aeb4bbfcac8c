// The race legend: a small window, opened through the popup queue (kind
// 39), that lists the major empires with their race colour, name and logo,
// so the player can tell the colours of the map apart. With the galaxy
// option BlindExploration on, only the empires the local player has met are
// listed (its own row always: an empire's relation to itself is never 0).
//
// The legend is built again on every showing; an eliminated empire stays in
// it as long as its record exists. Showing it changes nothing in the game.
//
// Threads: main thread only; the empires are read under the game-state lock.
// Ownership: the program keeps the window in g_pRaceLegendWnd; its list owns
// the rows.
#pragma once

#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/window_registration.h"

class classCivilization;

using RaceLegendRowCache = std::vector<EFDXObjectDef>;

// One row ("screens\RaceLegendEntryWnd.dxpack").
class CRaceLegendEntryWnd : public CCustomListBoxEntry {
 public:
  CRaceLegendEntryWnd(MWin* list, RaceLegendRowCache* cache);
  ~CRaceLegendEntryWnd() override;
  // The row takes the empire's race colour, its name and its logo; null
  // clears the name and the logo.
  void SetCivilization(const classCivilization* civ);
  const char* GetName() const;

 private:
  WORD m_name = 0;
  WORD m_logo = 0;
};

class CRaceLegendWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 39;

  explicit CRaceLegendWnd(MWin* parent);
  ~CRaceLegendWnd() override;

  // Loads "screens\RaceLegendWnd.dxpack" once, then fills the list.
  void Create() override;
  // Nothing without the list or while the list holds the current legend;
  // else the list is filled again from the empires of slots 0 to 12.
  void UpdateFields() override;
  // The local empire's interface colour, and the legend built again.
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  CustomListBox* List() const { return m_list; }
  WORD DoneButton() const { return m_done; }

 private:
  bool m_created = false;
  bool m_built = false;
  CustomListBox* m_list = nullptr;
  WORD m_done = 0;
  RaceLegendRowCache m_rowCache;

 public:
  WindowRegistration<CRaceLegendWnd> registration;
};

extern CRaceLegendWnd* g_pRaceLegendWnd;

// The window, kept in g_pRaceLegendWnd and hidden, with the opener of kind
// 39 registered with the program's popup queue.
CRaceLegendWnd* CreateRaceLegendWindow(MWin* parent);
