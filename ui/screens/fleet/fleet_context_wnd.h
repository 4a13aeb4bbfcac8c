// CFleetContextWnd: the game screen's side panel of a selected fleet. It
// shows the owner's emblem, the fleet's name and member count, logistics,
// moves, hit points, destination and the six combat values, and lists the
// members with their hit points. For the local player's fleets it offers
// Disband, Assign (a rally point), Rename (also by clicking the name) and
// Manage (the fleet manager) or, with a member selected, Details; a
// member's checkbox takes it out of the fleet. A foreign fleet's panel
// only informs: its Details open the ship report.
//
// One panel, g_pFleetContextWnd, made by the game screen's panel set-up
// (RegisterFleetContextPanel) in its side-panel area and kept for the run.
// The fleet is held by its identifier, so a fleet destroyed meanwhile is
// simply gone; ForgetFleet drops it when the game model removes it. Every
// change goes through the fleet's own operations under the game-state lock.
//
// The member rows come from a pool the panel owns: a rebuild hands them out
// again from the start and makes new ones only when the fleet has more
// members than any before; the list never owns them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CFleet;
class CGameScreen;
class QVObject;
class classStarShip;

class CFleetContextEntryWnd : public CCustomListBoxEntry {
 public:
  CFleetContextEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, classEditFieldWin* panel);
  ~CFleetContextEntryWnd() override;

  void SetShip(classStarShip* ship, CFleet* fleet);
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  LONG ShipId() const { return m_shipId; }

 private:
  classEditFieldWin* m_panel;
  LONG m_shipId = -1;
  LONG m_fleetId = -1;
};

// It is the game screen's fleet side panel (IContextPanel).
class CFleetContextWnd : public classEditFieldWin, public IContextPanel {
 public:
  MWin* PanelWindow() override { return this; }
  void ShowInPanel(QVObject* object) override;
  QVObject* ObjectInPanel() override;
  void RefreshPanel() override { UpdateFields(); }
  bool ForgetInPanel(const QVObject* object) override { return ForgetFleet(object); }
  // The member checkbox's notice (wparam the row's id, lparam the ship's).
  static constexpr DWORD kMemberUnticked = 0x042E;

  explicit CFleetContextWnd(MWin* parent);
  ~CFleetContextWnd() override;

  // Loads "screens\FleetContextWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetFleet(CFleet* fleet);
  // The shown fleet, null when none or gone.
  CFleet* GetFleet() const;
  // True (and the fleet dropped) when the object is the shown fleet.
  bool ForgetFleet(const QVObject* object);

  // For tests: a control by OBJID (0xFFFF when missing), its text, the
  // member list and the rows the pool holds.
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  CustomListBox* MemberList() const { return m_list; }
  size_t PoolSize() const { return m_pool.size(); }
  bool NeedsRebuild() const { return m_rebuild; }

 private:
  void RebuildList();
  void ShowSummary(CFleet& fleet);
  void OnButton(WORD field);
  void UntickMember(LONG shipId);
  classStarShip* SelectedMember() const;

  bool m_created = false;
  bool m_rebuild = false;
  LONG m_fleetId = -1;
  // Compared with a removed object's address, never read.
  const QVObject* m_fleetAddress = nullptr;
  CustomListBox* m_list = nullptr;
  std::uint64_t m_listSerial = 0;
  std::vector<CFleetContextEntryWnd*> m_pool;
  size_t m_poolIndex = 0;
  PlanetRowTemplate m_rowTemplate;

 public:
  WindowRegistration<CFleetContextWnd> registration;
};

extern CFleetContextWnd* g_pFleetContextWnd;

// Makes the panel in the game screen's side-panel area and registers it as
// the screen's fleet panel (PANEL_FLEET); null without the area.
CFleetContextWnd* RegisterFleetContextPanel(CGameScreen& screen);
