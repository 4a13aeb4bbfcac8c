// CFleetManagerWnd: the window in which the player composes one of the
// player's own fleets. It lists the player's other ships on the fleet's
// tile (members of other fleets one by one) and the fleet's members, moves
// ships between the two lists under the empire's logistics limit, shows the
// whole fleet's figures and those of the ship selected in either list, and
// gives the fleet's standing orders (sweep, retreat, guard, sentry, survey,
// attack) and commands (rally, disband, build, upgrade, intelligence,
// details). Changes take effect at once, through the fleet's and the ships'
// own operations under the game-state lock; a fleet left with one member
// or none stays until Done or a command that leaves the window disbands
// it.
//
// One window, g_pFleetManagerWnd, made at start-up (CreateFleetManagerWindow)
// and opened by popup kind 45 (UIOpenFleetManager). The managed fleet and the
// upgrade candidate are held by identifier and looked up in the galaxy's
// ship list at each use, so a ship gone meanwhile is simply absent.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CFleet;
class QVObject;
class classStarShip;

class CFleetManagerEntryWnd : public CCustomListBoxEntry {
 public:
  CFleetManagerEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CFleetManagerEntryWnd() override;

  // The ship's name, picture, the fleet it belongs to and its logistics;
  // the row's key becomes the ship's identifier.
  void SetShip(classStarShip* ship);
};

class CFleetManagerWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 45;
  // The needed-logistics bar of a ship that would take the fleet over the
  // limit.
  static constexpr D3DCOLOR kOverLimitColour = 0xFFFF0000u;

  explicit CFleetManagerWnd(MWin* parent);
  ~CFleetManagerWnd() override;

  // Loads "screens\FleetManagerWnd.dxpack" once and sets the fixed texts.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The fleet to manage (anything but a fleet: none); no upgrade candidate.
  void SetFleet(QVObject* object);
  CFleet* GetFleet() const;
  classStarShip* UpgradeCandidate() const;

  void AddShipToFleet(classStarShip* ship);
  void RemoveShipFromFleet(classStarShip* ship);
  // A fleet with one member or none is disbanded.
  void DisbandIfSingle();

  // For tests: a control by OBJID (0xFFFF when missing), its text, the two
  // lists.
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  CustomListBox* StackedList() const { return m_stacked; }
  CustomListBox* FleetList() const { return m_members; }

 private:
  void FillStacked(CFleet& fleet);
  void FillMembers(CFleet& fleet);
  void ShowWholeFleet();
  void ShowShip(bool member, classStarShip* ship);
  void UpdateButtons();
  void ShowBuildButton(CFleet& fleet);
  void PreviewLogistics(classStarShip& ship);
  void OnSelect(DWORD key);
  void OnButton(WORD field);
  void ToggleOrder(WORD field);
  void BuildCommand(CFleet& fleet);
  void ShowInvalidFleet(CFleet& fleet);
  void AddRow(CustomListBox* list, classStarShip* ship);
  classStarShip* SelectedShip(CustomListBox* list) const;
  void Leave();

  bool m_created = false;
  LONG m_fleetId = -1;
  LONG m_upgradeId = -1;
  CustomListBox* m_stacked = nullptr;
  CustomListBox* m_members = nullptr;
  PlanetRowTemplate m_rowTemplate;

 public:
  WindowRegistration<CFleetManagerWnd> registration;
};

extern CFleetManagerWnd* g_pFleetManagerWnd;

// Makes the window (hidden) and registers popup kind 45: the request's
// object is managed, the window shown as a popup; a request without an
// object hides it.
CFleetManagerWnd* CreateFleetManagerWindow(MWin* parent);
