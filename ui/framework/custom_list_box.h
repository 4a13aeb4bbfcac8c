// CustomListBox: a list whose rows are small screens (CCustomListBoxEntry,
// each built from its own row package). The list stacks its rows (or, as
// ListGrid, wraps them into grid rows), hides those that do not fit,
// scrolls with an attached Scrollbar, keeps a single or multiple selection
// (image state 2) and a highlight (state 3), may show only the rows of one
// group, and tells its parent of row events.
//
// Rows are not children of the list: each knows the list as its parent
// pointer, and the list draws them and routes pointer messages to them.
// Rows removed while a message is delivered are freed when the delivery
// ends (MWin::DeleteWhenIdle), so a row's click may clear its own list.
//
// Threads: main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "ui/framework/edit_field_win.h"

class CustomListBox;
class Scrollbar;

// Row notifications.
enum : DWORD {
  MWIN_MSG_ROW_CLICK = 0x8400,
  MWIN_MSG_ROW_DOUBLECLICK = 0x8401,
  MWIN_MSG_ROW_RCLICK = 0x8402,
  MWIN_MSG_ROW_RANGE = 0x8403,
  MWIN_MSG_LIST_SCROLLED = 0x8404,
};

// listFlags.
enum : DWORD { CLF_MULTIPLE = 0x4, CLF_RESELECT = 0x8, CLF_TOGGLE = 0x10 };

// The bit of a 0x8405's wparam that asks for a range selection.
constexpr WPARAM kRangeSelectBit = 0x8000;

LONG CustomListEntryProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
LONG CustomListBoxProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

class CCustomListBoxEntry : public classEditFieldWin {
 public:
  explicit CCustomListBoxEntry(MWin* parent);
  ~CCustomListBoxEntry() override;

  void SetImageState(UINT state) override;
  void SetColour(BYTE red, BYTE green, BYTE blue) override;
  void SetColourARGB(D3DCOLOR argb) override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  virtual void NotifySelected();

  DWORD key = 0xFFFFFFFF;
  DWORD selected = 0;
  DWORD highlighted = 0;
  DWORD group = 0;
  CustomListBox* ownerList = nullptr;
  // 1: pointer messages reach the controls inside the row's mouse-transparent
  // frames (row packages whose check boxes and spinners sit in a back frame).
  // Rows that hit-test their framed controls themselves keep 0.
  BYTE pointerIntoFrames = 0;
};

class CustomListBox : public MWin {
 public:
  using Compare = std::function<bool(const CCustomListBoxEntry*, const CCustomListBoxEntry*)>;

  CustomListBox(MWin* parent, WORD windowId);
  ~CustomListBox() override;

  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  void SetColour(BYTE red, BYTE green, BYTE blue) override;
  void SetColourARGB(D3DCOLOR argb) override;
  // Slots 45 to 51.
  virtual void Relayout();
  virtual void LayoutRows();
  virtual int ScrollBy(int n);
  virtual void OnWheel(DWORD message, WPARAM wparam, LPARAM lparam);
  virtual void SetEntryExtent(int extent);
  virtual LONG MessageProc(DWORD message, WPARAM wparam, LPARAM lparam);
  virtual MWin* FindRowById(WORD windowId);

  int AddEntry(CCustomListBoxEntry* entry, DWORD group, bool relayout);
  int AddEntryAtFront(CCustomListBoxEntry* entry, DWORD group, bool relayout);
  void SetEntryGroup(DWORD group, CCustomListBoxEntry* entry);
  void SwapKeys(DWORD a, DWORD b);
  int RemoveEntry(CCustomListBoxEntry* entry);
  int RemoveEntryByKey(DWORD key);
  int RemoveEntryAt(int index);
  void ClearEntries();

  CCustomListBoxEntry* FindEntryByKey(DWORD key) const;
  // From index start; *next gets the index after the match.
  CCustomListBoxEntry* FindEntryByKeyFrom(DWORD key, int start, int* next) const;
  int IndexOfEntry(const CCustomListBoxEntry* entry) const;
  CCustomListBoxEntry* GetSelectedEntry() const;

  void SelectEntry(CCustomListBoxEntry* entry, bool notify);
  int SelectEntryByKey(DWORD key, bool notify);
  bool SelectFirstEntry();
  void DeselectEntry(CCustomListBoxEntry* entry);
  void ClearSelection();
  void ClearCurrentSelection();
  void SetHighlightedEntry(CCustomListBoxEntry* entry);
  // Marks the rows from the anchor (the first other selected row) to the
  // clicked one and tells the parent (0x8403).
  void SelectRange(CCustomListBoxEntry* clicked);

  void SetFirstVisibleIndex(int index);
  void ScrollToEntry(CCustomListBoxEntry* entry);
  void AttachScrollbar(Scrollbar* bar);
  void SetRowExtent(int extent);
  int SetGroupFilter(DWORD group, bool rebuild);
  // Orders the rows and lays the list out again (also with one row or none).
  void SortEntries(const Compare& compare, bool ascending);

  // The rows in display order: the shown group in the order added, or the
  // queue.
  template <typename F>
  void ForEachDisplayed(F&& visit) const {
    if (groupFilter != 0) {
      const auto range = groups.equal_range(groupFilter);
      for (auto it = range.first; it != range.second; ++it)
        if (!visit(it->second)) return;
    } else {
      for (CCustomListBoxEntry* row : rows)
        if (!visit(row)) return;
    }
  }
  int RowExtent(const MWin* row) const { return horizontal ? row->width : row->height; }

  CCustomListBoxEntry* highlight = nullptr;
  CCustomListBoxEntry* selection = nullptr;
  std::deque<CCustomListBoxEntry*> rows;
  WORD entryExtentV = 0, entryExtentH = 0;
  int rowCount = 0;
  int visiblePerPage = 0;
  int firstVisible = 0;
  Scrollbar* scrollbar = nullptr;
  int maxScroll = 0;
  int offsetX = 0, offsetY = 0;
  DWORD hoverHighlight = 0;
  DWORD listFlags = 0;
  DWORD ownsRows = 1;
  DWORD rowColours = 1;
  DWORD groupFilter = 0;
  std::multimap<DWORD, CCustomListBoxEntry*> groups;
  int shownRows = 0;
  int laidOut = 0;
  bool horizontal = false;

 protected:
  int Insert(CCustomListBoxEntry* entry, DWORD group, bool relayout, bool atFront);
  void UpdateScrollbar();
  void DropRow(CCustomListBoxEntry* row);
  void RebuildGroups();
  void Unmark(CCustomListBoxEntry* row);
  bool Multiple() const { return (listFlags & CLF_MULTIPLE) != 0; }
};

// A CustomListBox whose rows wrap into grid rows; it scrolls by grid rows.
class ListGrid : public CustomListBox {
 public:
  ListGrid(MWin* parent, WORD windowId);

  void Relayout() override;
  void LayoutRows() override;
  void SetEntryExtent(int extent) override;
  LONG MessageProc(DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Rows placed in the first grid row by the last layout.
  int columns = 0;
};

// An image window: its painter's image scaled to the window.
class ScaledImage : public MWin {
 public:
  explicit ScaledImage(MWin* parent) : MWin(parent) {}
  ~ScaledImage() override = default;

  float scale = 1.0f;
  std::string imageName;
};
