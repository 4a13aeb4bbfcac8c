// ListBox: the text list of screens (and the combo box's drop-down). Items
// are blocks of a memory system, linked in display order, each with an
// identifier, flags (1 disabled: skipped by navigation, drawing and hit
// tests; 2 selected), its height and one text per column. Rows are one line
// each, or (FormattedListBox) as many lines as the wrapped text needs. An
// attached Scrollbar follows the lines; a per-row painter draws the selected
// (state 2) and current (state 3) looks behind rows.
//
// Notifications to the owner: (kind << 16) | the list's id, wparam the
// item's identifier, lparam the item: 0x802E current, 0x802F chosen, 0x8041
// right-clicked.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/framework/layered_canvas.h"
#include "ui/framework/mwin.h"

class MemManager;
class Scrollbar;
class TexturePainter;

enum : DWORD {
  MWIN_MSG_LIST_CURRENT = 0x802E,
  MWIN_MSG_LIST_CHOOSE = 0x802F,
  MWIN_MSG_LIST_RCLICK = 0x8041,
};

// List flags (window flag word).
enum : DWORD {
  LBF_FOLLOW_POINTER = 0x40000,
  LBF_KEEP_SELECTION = 0x100000,
  LBF_MULTIPLE = 0x200000,
  LBF_SELECT_UNMARKED = 0x400000,
  LBF_CLICK_SELECTS = 0x800000,
  LBF_TOGGLE = 0x1000000,
};

// Insertion modes of AddItem, tried in the order 2, 4, 8, 1.
enum : DWORD { LBI_FRONT = 1, LBI_END = 2, LBI_SORTED = 4, LBI_AT_INDEX = 8 };

// Item flags.
enum : DWORD { LBIF_DISABLED = 1, LBIF_SELECTED = 2 };

// One item, followed in its block by the column data (per column a
// zero-terminated text, or 6 bytes for a data column).
struct ListBoxItem {
  ListBoxItem* next;
  ListBoxItem* previous;
  DWORD flags;
  DWORD identifier;
  WORD reserved[2];
  int hash;
  int pixelHeight;
  int lineCount;
  char* Data() { return reinterpret_cast<char*>(this + 1); }
  const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
  bool Enabled() const { return (flags & LBIF_DISABLED) == 0; }
  bool Selected() const { return (flags & LBIF_SELECTED) != 0; }
};

LONG ListBoxProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

class ListBox : public MWin {
 public:
  static constexpr int kMaxColumns = 9;

  ListBox(MWin* parent, MemManager* memory, WORD windowId);
  ~ListBox() override;

  void SetSize(int newWidth, int newHeight) override;
  void UpdateLayout() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  void SetColour(BYTE red, BYTE green, BYTE blue) override;
  void SetColourARGB(D3DCOLOR argb) override;
  void SetTextOffset(int offsetX, int offsetY) override;
  // Slots 45 and 46.
  virtual void RecalcScroll();
  virtual void UpdateScrollArrows();

  void SetLineHeight(int h);
  void SetColumnCount(int n);
  // text holds one part per column, back to back (a zero-terminated text, or
  // 6 bytes for a data column). The new item's position, or 1 when it could
  // not be allocated (the list is left as it was).
  int AddItem(const char* text, DWORD identifier, DWORD mode, DWORD itemFlags, int index);
  // 0, or 1 when there is no such item.
  int RemoveItem(DWORD identifier);
  int SetItemText(DWORD identifier, const char* text);
  void RemoveAllItems();

  ListBoxItem* FindItemById(DWORD identifier) const;
  ListBoxItem* GetSelectedItem() const;
  const char* GetSelectedText() const;
  // -1 when none.
  long GetSelectedItemId() const;
  int GetSelectedIndex() const;
  ListBoxItem* ItemAtIndex(int n) const;
  ListBoxItem* FindItemAtLine(int line) const;

  void SelectItem(ListBoxItem* item);
  void DeselectItem(ListBoxItem* item);
  void ClearSelection();
  int SelectById(DWORD identifier, bool notify);
  int SelectByIndex(int index, bool notify);
  int SelectByText(const char* text, bool notify);
  int SetCurrentById(DWORD identifier, bool notify);
  int SetCurrentAtLine(int line, bool notify);
  // 0 when every item is disabled.
  int SelectFirstEnabledItem();

  void SetFirstVisible(int index);
  void AttachScrollbar(Scrollbar* bar);
  void OnScroll();

  // Selecting item (null: a click where there is no item) with kind 0x802F
  // or 0x8041, by the list's flag rules.
  void Choose(ListBoxItem* item, DWORD kind, bool notify);
  void MakeCurrent(ListBoxItem* item, bool notify);
  // The item under a point in the list's coordinates (null: none).
  ListBoxItem* ItemAtPoint(int px, int py) const;
  // The entry painter, made on first use; the list owns it.
  TexturePainter* EnsureEntryPainter();
  // The first column's text.
  static const char* ItemText(const ListBoxItem* item) { return item->Data(); }
  ListBoxItem* FirstItem() const { return items; }

  MemManager* memory;
  WORD lineHeight = 0;
  WORD visibleLines = 0;
  WORD itemCount = 0;
  WORD firstVisible = 0;
  int totalLines = 0;
  int firstLine = 0;
  ListBoxItem* items = nullptr;
  ListBoxItem* current = nullptr;
  Scrollbar* scrollbar = nullptr;
  int scrollRange = 0;
  WORD columnCount = 1;
  MWin* previousFocus = nullptr;
  short columnWidth[10];
  DWORD columnKind[10] = {};
  DWORD scrollArrows = 0;
  DWORD underline = 0;
  int underlineOffset = 0;
  DWORD fixedLines = 1;
  DWORD inputOff = 0;
  TexturePainter* entryPainter = nullptr;
  // The row looks of one frame, four corners a row.
  std::vector<SCREENVERTEX> entryQuads;

 private:
  // Bytes of the column data of text.
  std::size_t ColumnBytes(const char* text) const;
  ListBoxItem* MakeItem(const char* text, DWORD identifier, DWORD itemFlags);
  void Unlink(ListBoxItem* item);
  void Free(ListBoxItem* item);
  // Frees every item block and empties the chain (nothing else changes).
  void FreeItems();
  int MeasureLines(ListBoxItem* item);
  int SelectedCount() const;
  LONG Tell(DWORD kind, ListBoxItem* item);
  int ScrollbarCover();
};
