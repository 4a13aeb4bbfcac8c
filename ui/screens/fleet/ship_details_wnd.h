// CShipDetailsWnd: the popup that shows one ship or fleet of any empire, or
// a ship design, in detail: a turning model, the type picture, owner's
// emblem, name and design, seven statistic rows, attack and defence per
// weapon type, destination, a description (the design's component readout
// or a fleet's members) and, for the local player's ships, the standing
// orders (check buttons) and the commands; Last and Next step through the
// owner's single ships. Opened through popup kind 32 for a ship that is not
// a starbase (UIShowShipDetails; starbases go to the starbase details) or
// for a design (UIShowShipTypeDetails).
//
// CShipDetailsEntryWnd: one statistic row (title and value), shared with the
// starbase details.
//
// Showing the window changes no game state: a design is shown through the
// map's model of the type, never through a ship made for it. Orders and
// commands run under the game-state lock through the ship's own orders, the
// shared build command and the prompts and windows of the screens.
//
// Threads: main thread only. The ship is held by its identifier between
// messages; the design is borrowed from the galaxy's designs.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CModelViewWindow;
class classShipTypes;
class classStarShip;
struct EFDXObjectDef;

class CShipDetailsEntryWnd : public CCustomListBoxEntry {
 public:
  // Builds the row from "screens\ShipDetailsEntryWnd.dxpack" (the converted
  // records shared through rowDefinitions; null: read the package).
  CShipDetailsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions);
  void SetRow(const char* title, const char* value);
  std::string Title() const;
  std::string Value() const;
};

class CShipDetailsWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 32;
  static constexpr int kRowCount = 7;

  // Registers "ModelViewWindow" (12348); names the window "ShipDetailsWnd".
  explicit CShipDetailsWnd(MWin* parent);
  ~CShipDetailsWnd() override;
  CShipDetailsWnd(const CShipDetailsWnd&) = delete;
  CShipDetailsWnd& operator=(const CShipDetailsWnd&) = delete;

  // Loads "screens\ShipDetailsWnd.dxpack" and makes the seven rows (once).
  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetShip(classStarShip* ship);
  void SetDesign(classShipTypes* design);
  // -1 the owner's previous single ship (no wrapping), +1 the next one
  // (wrapping to the first).
  void ShowOtherShip(int direction);

  classStarShip* GetShip() const;
  classShipTypes* GetDesign() const { return m_design; }
  bool IsReadOnly() const { return m_readOnly; }

  // ---- What the window shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  bool IsFieldChecked(const char* objId) const;
  const CShipDetailsEntryWnd* Row(int index) const;
  CModelViewWindow* GetModelView() const { return m_modelView; }

 private:
  void LoadScreen();
  void ShowShip(classStarShip& ship);
  void ShowDesign(classShipTypes& design);
  void ShowNothing();
  void ShowCombatValues(LONG (*attack)(void*, LONG), LONG (*defense)(void*, LONG), void* subject);
  void SetCommandButtons(bool enabled);
  void ShowChecks(const classStarShip* ship);
  void SetRow(int index, const char* titleEntry, const std::string& value);
  void RunCommand(classStarShip& ship, WORD field);

  bool m_readOnly = false;
  LONG m_shipId = -1;
  classShipTypes* m_design = nullptr;
  CustomListBox* m_statList = nullptr;
  std::vector<CShipDetailsEntryWnd*> m_rows;
  CModelViewWindow* m_modelView = nullptr;
  bool m_created = false;

 public:
  WindowRegistration<CShipDetailsWnd> registration;
};

extern CShipDetailsWnd* g_pShipDetailsWnd;

// Makes the window under the parent, hidden, keeps it in g_pShipDetailsWnd
// and registers it as the opener of popup kind 32: a ship (a starbase opens
// the starbase details) or, without one, the design the request names.
CShipDetailsWnd* CreateShipDetailsWindow(MWin* parent);
