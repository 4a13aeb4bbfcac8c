// CDomesticLeaseAndMaintWnd: page 3 of the domestic screen (the expansion
// only). It lists the local empire's running leases (per-week payment,
// pay-off sum, weeks left) and its ships that cost upkeep; from it the
// player pays a lease off in one sum or scraps ships.
//
// Rows keep what names their object, never the object: a lease row its
// lease's place in the empire's list with its name and terms, a ship row
// the ship's object id. The AI worker may end a lease or destroy a ship
// between two frames, so every command finds its objects again under the
// game-state lock, and one that is gone is skipped.
//
// The listed ships are the local player's that are not removed, not
// fleets, and pay upkeep above 0: the set whose upkeep the empire's ship
// maintenance sums (PaysShipUpkeep).
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_definition.h"

class classCivilization;
class classLease;
class classStarShip;

// One running lease.
class CDomesticLeaseEntry : public CCustomListBoxEntry {
 public:
  CDomesticLeaseEntry(MWin* list, std::vector<EFDXObjectDef>* cache);
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  void SetLease(const classLease& lease, LONG position);
  LONG GetPayment() const { return m_payment; }
  // The lease this row was filled from, when the empire still has it at
  // the same place with the same terms; null otherwise.
  classLease* FindLease(classCivilization& civ) const;

 private:
  LONG m_position = -1;
  LONG m_payment = 0;
  LONG m_turns = 0;
  std::string m_name;
};

// One ship that costs upkeep.
class CDomesticMaintenanceEntry : public CCustomListBoxEntry {
 public:
  CDomesticMaintenanceEntry(MWin* list, std::vector<EFDXObjectDef>* cache);
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // Shows the ship's name, upkeep (through the table's "BCPerWeek" format,
  // which a fill of many rows looks up once) and picture; a row that shows
  // this ship with these figures already is left as it is.
  void SetShip(classStarShip& ship, LONG upkeep);
  void SetShip(classStarShip& ship, LONG upkeep, const char* costFormat);
  LONG GetUpkeep() const { return m_upkeep; }
  LONG ShipId() const { return m_shipId; }

 private:
  // What the row shows of its ship: name, upkeep, and what its picture is
  // made from.
  struct Shown {
    LONG shipId = -1;
    std::string name;
    LONG upkeep = 0;
    const void* design = nullptr;  // compared, never read through
    const void* style = nullptr;   // the local empire's ship style, likewise
    LONG moduleStyle = 0;
    LONG player = -1;
    bool operator==(const Shown&) const = default;
  };

  LONG m_shipId = -1;
  LONG m_upkeep = 0;
  Shown m_shown;
  bool m_filled = false;
  // The row's text controls and its picture's field, found once.
  MWin* m_title = nullptr;
  MWin* m_cost = nullptr;
  WORD m_icon = 0xFFFF;
};

class CDomesticLeaseAndMaintWnd : public classEditFieldWin {
 public:
  explicit CDomesticLeaseAndMaintWnd(MWin* parent);
  ~CDomesticLeaseAndMaintWnd() override;
  CDomesticLeaseAndMaintWnd(const CDomesticLeaseAndMaintWnd&) = delete;
  CDomesticLeaseAndMaintWnd& operator=(const CDomesticLeaseAndMaintWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void FillLeaseList();
  void FillMaintenanceList();
  void UpdateButtons(CustomListBox* list);
  void OnButton(WORD controlId);
  static int CompareLeaseRows(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b);
  static int CompareMaintenanceRows(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b);

  CustomListBox* LeaseList() const { return m_leaseList; }
  CustomListBox* MaintenanceList() const { return m_maintenanceList; }
  LONG LeaseTotal() const { return m_leaseTotal; }
  LONG UpkeepTotal() const { return m_upkeepTotal; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void PayOff();
  void Decommission();

  bool m_created = false;
  CustomListBox* m_leaseList = nullptr;
  CustomListBox* m_maintenanceList = nullptr;
  WORD m_pay = 0, m_decommission = 0;
  // The local empire the maintenance rows were filled for; compared, never
  // read through. Another one (a new game, a load) has its rows made anew.
  const classCivilization* m_maintenanceFrom = nullptr;
  LONG m_leaseTotal = 0;
  LONG m_upkeepTotal = 0;
  std::vector<EFDXObjectDef> m_leaseRowCache;
  std::vector<EFDXObjectDef> m_shipRowCache;
};

extern CDomesticLeaseAndMaintWnd* g_pDomesticLeaseAndMaintWnd;
