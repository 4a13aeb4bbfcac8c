// CCivManagerGovernorWnd: the civilization manager's governors tab (tab 4).
// Five bulk commands over the local empire's colonies and ships, one per
// mode: the first list shows what the colonies or ships have now (a ship
// type in production, a rally point), the second what it can become, and
// Update applies the change to every match at once through the empire's
// orders (empire/civilization_orders.cpp). A CGovernorMiniMap beside the
// lists marks what the first list's selection concerns.
//
// Rows (CCivManagerGovernorEntryWnd) name their rally point by its object
// id and their ship type by its internal name and find them again at every
// use: a fill's rows outlive the objects a new game or a load deletes. The
// first row of each list may be a placeholder ("Nothing" or "None") that
// stands for no object. Rows come from a pool the page owns: they are
// refilled in place and the pool grows to the largest fill.
//
// The fills only read the game. Update is a player command and runs under
// the game-state lock; the mode and the lists' contents persist across
// openings and games, the mini-map's selection is dropped at every Refresh.
//
// Threads: main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"

class CGovernorMiniMap;
class classRallyPoint;
class classShipTypes;

using GovernorRowCache = std::vector<EFDXObjectDef>;

class CCivManagerGovernorEntryWnd : public CCustomListBoxEntry {
 public:
  // Made from the row package (through the cache), owned by the list given
  // (or by none), sized by its back control.
  CCivManagerGovernorEntryWnd(MWin* owner, GovernorRowCache* cache);
  ~CCivManagerGovernorEntryWnd() override;

  void SetShipType(const classShipTypes* design);
  void SetRallyPoint(classRallyPoint* point, bool colonyFlag);
  // A placeholder's texts; the row then stands for no object. (The
  // window's own one-text SetText stays reachable.)
  using CCustomListBoxEntry::SetText;
  void SetText(const char* title, const char* value, const char* picture);
  // The objects as they resolve now (null when the row has none or it is
  // gone).
  classRallyPoint* RallyPoint() const;
  const classShipTypes* ShipType() const;
  bool HasObject() const { return m_rallyId >= 0 || !m_typeName.empty(); }
  const std::string& ShipTypeName() const { return m_typeName; }
  LONG RallyId() const { return m_rallyId; }
  const char* Title() const;

  // A ship-type row opens the type's details, a rally-point row the rally
  // point window; a placeholder nothing.
  void ShowDetails();
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

 private:
  LONG m_rallyId = -1;
  std::string m_typeName;
};

class CCivManagerGovernorWnd : public classEditFieldWin {
 public:
  static constexpr int kModeCount = 5;
  enum Mode : int { MODE_STARPORT = 0, MODE_SHIP = 1, MODE_PLANET = 2, MODE_SHIPTYPE = 3, MODE_PLANET_RALLY = 4 };

  explicit CCivManagerGovernorWnd(MWin* parent);
  ~CCivManagerGovernorWnd() override;

  void Create() override;
  // Tints the page, drops the mini-map's selection (its objects may be gone
  // with the last game) and makes the mini-map paint anew.
  void Refresh() override;
  // Both lists filled anew for the mode.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetMode(int mode);
  int GetMode() const { return m_mode; }
  // The mode's change applied to the selected rows of both lists.
  void Apply();
  void RedrawMiniMap();

  CustomListBox* FirstList() const { return m_lists[0]; }
  CustomListBox* SecondList() const { return m_lists[1]; }
  CGovernorMiniMap* MiniMap() const { return m_miniMap; }
  size_t PoolSize() const { return m_pool.size(); }
  // Selects the row of the list by its title (tests and replays); false when
  // no row has it.
  bool SelectRowTitled(int list, const char* title);

  // Three-way, ascending; a row without an object first.
  static int CompareRowsByShipTypeName(const CCivManagerGovernorEntryWnd& a, const CCivManagerGovernorEntryWnd& b);
  static int CompareRowsByRallyPointName(const CCivManagerGovernorEntryWnd& a, const CCivManagerGovernorEntryWnd& b);

 private:
  void CreateControls();
  CCivManagerGovernorEntryWnd* GetRow();
  void AddRow(int list, CCivManagerGovernorEntryWnd* row);
  void PutPlaceholderFirst(bool& placed, const char* text);
  void AddStarportShipTypes();
  void AddBuildableShipTypes();
  void AddShipRallyPoints();
  void AddColonyRallyPoints();
  void AddRallyPoints();
  void OnRowSelected(const CCustomListBoxEntry* row);

  CustomListBox* m_lists[2] = {nullptr, nullptr};
  std::uint64_t m_listSerials[2] = {0, 0};
  CCivManagerGovernorEntryWnd* m_placeholders[2] = {nullptr, nullptr};
  std::vector<CCivManagerGovernorEntryWnd*> m_pool;
  size_t m_nextRow = 0;
  GovernorRowCache m_rowCache;
  CGovernorMiniMap* m_miniMap = nullptr;
  int m_mode = MODE_STARPORT;
  bool m_created = false;
  WORD m_updateButton = 0xFFFF;
  WORD m_modeButtons[kModeCount] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  WORD m_listTitles[2] = {0xFFFF, 0xFFFF};
};
