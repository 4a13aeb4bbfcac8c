// List box.
#include "ui/framework/list_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/mem_manager.h"
#include "core/name_hash.h"
#include "platform/text.h"
#include "render9/d3dx9core.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

namespace {

// A null bar counts as not shown, so callers may use the pointer once this is true.
bool ScrollbarShown(const Scrollbar* bar) { return bar != nullptr && (bar->flags & MWF_HIDDEN) == 0; }

}  // namespace

ListBox::ListBox(MWin* parentWindow, MemManager* memorySystem, WORD windowId)
    : MWin(parentWindow), memory(memorySystem) {
  // After the assertion the list still works as a window, but MakeItem refuses to make rows
  // without a memory manager.
  if (memory == nullptr) _AssertMsg("ListBox", 32);
  id = windowId;
  // A negative width means the rest of the row; Render works it out while drawing.
  std::fill(std::begin(columnWidth), std::end(columnWidth), static_cast<short>(-1));
  acceptsWheel = 1;
  messageProc = &ListBoxProc;
}

// Rows go back to the memory manager, so it must outlive the list. The entry painter is owned, the
// scrollbar is not.
ListBox::~ListBox() {
  FreeItems();
  delete entryPainter;
}

// Frees the rows only. The counts and the current pointer are left to the caller, as
// RemoveAllItems shows.
void ListBox::FreeItems() {
  ListBoxItem* item = items;
  items = nullptr;
  while (item != nullptr) {
    ListBoxItem* next = item->next;
    Free(item);
    item = next;
  }
}

// Made on first use and owned by the list. Until it exists, Render draws no look behind selected
// or current rows; UpdateLayout keeps its rectangle in step afterwards.
TexturePainter* ListBox::EnsureEntryPainter() {
  if (entryPainter == nullptr) {
    entryPainter = new TexturePainter();
    entryPainter->SetRect(GetScreenRect());
  }
  return entryPainter;
}

// ---- Items -------------------------------------------------------------------

std::size_t ListBox::ColumnBytes(const char* text) const {
  if (text == nullptr) return columnCount;
  std::size_t bytes = 0;
  // Columns lie back to back: kind 1 takes 6 bytes, any other kind is a string with its zero byte.
  // "AB", a kind 1 column and "C" give 3 + 6 + 2 = 11. The text must hold columnCount columns, or
  // the walk runs past its end.
  for (int c = 0; c < columnCount; ++c) {
    if (columnKind[c] == 1)
      bytes += 6;
    else
      bytes += std::strlen(text + bytes) + 1;
  }
  return bytes;
}

// Makes a row that is not yet linked into the list. Header and text share one block, so the
// caller's text may go away afterwards, and a row's text cannot grow in place.
ListBoxItem* ListBox::MakeItem(const char* text, DWORD identifier, DWORD itemFlags) {
  if (memory == nullptr) return nullptr;
  const std::size_t bytes = ColumnBytes(text);
  void* block = nullptr;
  if (memory->Allocate(&block, static_cast<DWORD>(sizeof(ListBoxItem) + bytes), __FILE__, __LINE__) !=
          ERRORSTATUS_OK ||
      block == nullptr) {
    _AssertMsg("ListBox", 1342);
    return nullptr;
  }
  auto* item = static_cast<ListBoxItem*>(block);
  item->next = nullptr;
  item->previous = nullptr;
  item->flags = itemFlags;
  item->identifier = identifier;
  item->reserved[0] = item->reserved[1] = 0xFFFF;
  if (text != nullptr)
    std::memcpy(item->Data(), text, bytes);
  else
    std::memset(item->Data(), 0, bytes);
  // The length stops at the first zero byte, so for a row of strings the hash covers only the
  // first column.
  item->hash = HashNameNoCase(item->Data(), static_cast<unsigned>(std::strlen(item->Data())));
  item->pixelHeight = lineHeight;
  item->lineCount = 1;
  return item;
}

void ListBox::Free(ListBoxItem* item) {
  void* block = item;
  if (memory != nullptr) memory->Free(&block);
}

// Stores the row's height and line count and returns the latter. Fixed rows, and a list whose line
// height is still 0, count as one line, which also keeps the divisions below from dividing by
// zero. With a line height of 16, a text of 48 pixels gives 3 lines.
int ListBox::MeasureLines(ListBoxItem* item) {
  if (fixedLines != 0 || lineHeight == 0) {
    item->pixelHeight = lineHeight;
    item->lineCount = 1;
    return 1;
  }
  FontManager* fonts = GetAppHooks()->GetFontManager();
  int pixels = fonts != nullptr ? fonts->MeasureTextHeight(GetFontName(), item->Data(),
                                                           RECT{0, 0, width, height}, GetTextFormat())
                                : -1;
  if (pixels < 0) pixels = lineHeight;  // unmeasurable text: one line
  item->lineCount = pixels / lineHeight;
  item->pixelHeight = pixels + (pixels % lineHeight != 0 ? 1 : 0);
  return item->lineCount;
}

// The modes are tried in order: end, sorted, at index. With none of them, or with an index out of
// range, the row goes to the front.
int ListBox::AddItem(const char* text, DWORD identifier, DWORD mode, DWORD itemFlags, int index) {
  ListBoxItem* item = MakeItem(text, identifier, itemFlags);
  if (item == nullptr) return 1;
  // totalLines is the sum of lineCount over all rows, disabled ones too; RemoveItem takes the same
  // number off again.
  totalLines += MeasureLines(item);

  ListBoxItem* before = nullptr;  // insert before this one; null with atEnd
  bool placed = false, atEnd = false;
  if ((mode & LBI_END) != 0) {
    atEnd = true;
    placed = true;
  } else if ((mode & LBI_SORTED) != 0) {
    // Stops at the first row whose text is not less than the new one, so an equal text goes in
    // front of its equals. Between "Alpha" and "Gamma", "Beta" stops at "Gamma" and gets position
    // 1. The rows must already be in order.
    for (ListBoxItem* it = items; it != nullptr; it = it->next)
      if (plat::StrICmp(it->Data(), item->Data()) >= 0) {
        before = it;
        break;
      }
    // Past every existing text it goes last: the front would unsort the list.
    atEnd = before == nullptr;
    placed = true;
  } else if ((mode & LBI_AT_INDEX) != 0 && index >= 0 && index <= itemCount) {
    // The index counts disabled rows as well. An index equal to itemCount runs off the list and
    // means the end.
    ListBoxItem* it = items;
    for (int n = 0; n < index && it != nullptr; ++n) it = it->next;
    before = it;
    atEnd = it == nullptr;
    placed = true;
  }
  if (!placed) before = items;

  int position = 0;
  if (atEnd || items == nullptr) {
    ListBoxItem* last = items;
    // No tail pointer is kept, so each append walks the whole list.
    while (last != nullptr && last->next != nullptr) {
      last = last->next;
    }
    if (last == nullptr) {
      items = item;
    } else {
      last->next = item;
      item->previous = last;
    }
    position = itemCount;
  } else {
    for (ListBoxItem* it = items; it != before; it = it->next) ++position;
    item->next = before;
    // The old neighbour must be read from before->previous ahead of the last step, which
    // overwrites it.
    item->previous = before->previous;
    if (before->previous != nullptr)
      before->previous->next = item;
    else
      items = item;
    before->previous = item;
  }
  ++itemCount;
  RecalcScroll();
  OnStateChanged();
  return position;
}

// Takes the row out of the chain without freeing it or changing the counts. The current row is
// forgotten here, since the pointer would otherwise outlive the row.
void ListBox::Unlink(ListBoxItem* item) {
  if (item->previous != nullptr)
    item->previous->next = item->next;
  else
    items = item->next;
  if (item->next != nullptr) item->next->previous = item->previous;
  if (current == item) current = nullptr;
}

int ListBox::RemoveItem(DWORD identifier) {
  ListBoxItem* item = FindItemById(identifier);
  if (item == nullptr) return 1;
  Unlink(item);
  // The line count has to be read before the row is freed.
  totalLines -= item->lineCount;
  --itemCount;
  Free(item);
  OnStateChanged();
  RecalcScroll();
  return 0;
}

// Swaps in a new block at the same place in the list, because the text lives in the row's block.
// Pointers to the old row, or to its text, are dead afterwards.
int ListBox::SetItemText(DWORD identifier, const char* text) {
  ListBoxItem* old = FindItemById(identifier);
  if (old == nullptr) return 1;
  ListBoxItem* item = MakeItem(text, identifier, old->flags);
  if (item == nullptr) return 1;
  const int hash = item->hash;
  // The copied header brings the links, flags and line count, so totalLines still adds up. It
  // would also bring the old text's hash, hence the saved value that is put back.
  std::memcpy(item, old, sizeof(ListBoxItem));
  item->hash = hash;
  // The neighbours, the list head and the current pointer must all name the new block before the
  // old one is freed.
  if (item->previous != nullptr)
    item->previous->next = item;
  else
    items = item;
  if (item->next != nullptr) item->next->previous = item;
  if (current == old) current = item;
  Free(old);
  OnStateChanged();
  return 0;
}

void ListBox::RemoveAllItems() {
  FreeItems();
  itemCount = 0;
  firstVisible = 0;
  current = nullptr;
  firstLine = 0;
  totalLines = 0;
  // Runs after the counts are zeroed: with no lines the range becomes 0 and an attached scrollbar
  // is hidden.
  RecalcScroll();
  OnStateChanged();
}

// ---- Lookups -----------------------------------------------------------------

ListBoxItem* ListBox::FindItemById(DWORD identifier) const {
  // When two rows share an identifier, the first in list order is found.
  for (ListBoxItem* it = items; it != nullptr; it = it->next)
    if (it->identifier == identifier) return it;
  return nullptr;
}

// The first row that is both selected and enabled; in a list with several selected rows the others
// are not reported here.
ListBoxItem* ListBox::GetSelectedItem() const {
  for (ListBoxItem* it = items; it != nullptr; it = it->next)
    if (it->Selected() && it->Enabled()) return it;
  return nullptr;
}

// Points into the row's own block, so it is good only until the row is removed or its text is set.
const char* ListBox::GetSelectedText() const {
  const ListBoxItem* item = GetSelectedItem();
  return item != nullptr ? item->Data() : nullptr;
}

long ListBox::GetSelectedItemId() const {
  const ListBoxItem* item = GetSelectedItem();
  return item != nullptr ? static_cast<long>(item->identifier) : -1;
}

// Counts disabled rows, while ItemAtIndex skips them. With a disabled row in front, the two
// numberings differ by one.
int ListBox::GetSelectedIndex() const {
  int n = 0;
  for (ListBoxItem* it = items; it != nullptr; it = it->next, ++n)
    if (it->Selected() && it->Enabled()) return n;
  return -1;
}

// Counts enabled rows only. With A, a disabled B and C, index 1 gives C: A brings n down to 0 and
// B is passed over.
ListBoxItem* ListBox::ItemAtIndex(int n) const {
  if (n < 0) return nullptr;
  for (ListBoxItem* it = items; it != nullptr; it = it->next) {
    if (!it->Enabled()) continue;
    if (n-- == 0) return it;
  }
  return nullptr;
}

ListBoxItem* ListBox::FindItemAtLine(int line) const {
  if (line < 0) return nullptr;
  int sum = 0;
  for (ListBoxItem* it = items; it != nullptr; it = it->next) {
    if (!it->Enabled()) continue;
    const int lines = fixedLines != 0 ? 1 : it->lineCount;
    if (line < sum + lines) return it;
    sum += lines;
  }
  return nullptr;
}

ListBoxItem* ListBox::ItemAtPoint(int, int py) const {
  if (lineHeight == 0) return nullptr;
  const int y = py - textOffsetY;
  // Checked before the division, which rounds towards zero: a point just above the text would
  // otherwise hit the first visible line.
  if (y < 0) return nullptr;
  // With line height 20, text offset 4, firstLine 3 and py 50, y is 46 and the line is 3 + 2 = 5.
  return FindItemAtLine(firstLine + y / lineHeight);
}

int ListBox::SelectedCount() const {
  int n = 0;
  for (ListBoxItem* it = items; it != nullptr; it = it->next)
    if (it->Selected()) ++n;
  return n;
}

// ---- Selection ---------------------------------------------------------------

LONG ListBox::Tell(DWORD kind, ListBoxItem* item) {
  // The owner gets the identifier and the row pointer itself, which is good only as long as the
  // row exists.
  return SendToOwner(MWinMessage(kind, id), item != nullptr ? item->identifier : 0,
                     reinterpret_cast<LPARAM>(item));
}

// Sets the flag and nothing more: other selected rows stay selected, the current row does not move
// and the owner is not told. Choose applies the list's selection rules.
void ListBox::SelectItem(ListBoxItem* item) {
  if (item != nullptr) item->flags |= LBIF_SELECTED;
  OnStateChanged();
}

void ListBox::DeselectItem(ListBoxItem* item) {
  if (item != nullptr) item->flags &= ~static_cast<DWORD>(LBIF_SELECTED);
  OnStateChanged();
}

void ListBox::ClearSelection() {
  for (ListBoxItem* it = items; it != nullptr; it = it->next) it->flags &= ~static_cast<DWORD>(LBIF_SELECTED);
  OnStateChanged();
}

void ListBox::Choose(ListBoxItem* item, DWORD kind, bool notify) {
  // No row was hit, for instance by a click below the last one. With this flag a selection of no
  // row or one row stays; two or more go on to the clearing below.
  if (item == nullptr && (flags & LBF_KEEP_SELECTION) != 0 && SelectedCount() < 2) return;
  // Read before ClearSelection, which would wipe the flag that the toggle test needs.
  const bool wasSelected = item != nullptr && item->Selected();
  if ((flags & LBF_MULTIPLE) == 0) ClearSelection();
  if (item == nullptr) return;
  if (wasSelected && (flags & LBF_TOGGLE) != 0) {
    item->flags &= ~static_cast<DWORD>(LBIF_SELECTED);
  } else {
    // With this flag the row becomes current and the owner is told, but the row is not marked as
    // selected.
    if ((flags & LBF_SELECT_UNMARKED) == 0) item->flags |= LBIF_SELECTED;
    current = item;
  }
  OnStateChanged();
  // Telling the owner comes last, as its handler may remove the row; nothing touches the row after
  // this.
  if (notify) Tell(kind, item);
}

// The current row is where the arrow keys start and is separate from the selection. Null clears it
// without a message.
void ListBox::MakeCurrent(ListBoxItem* item, bool notify) {
  current = item;
  OnStateChanged();
  if (notify && item != nullptr) Tell(MWIN_MSG_LIST_CURRENT, item);
}

// Returns 0 when the row was found and 1 when not. Disabled rows are found too, unlike in
// SelectByIndex.
int ListBox::SelectById(DWORD identifier, bool notify) {
  ListBoxItem* item = FindItemById(identifier);
  if (item == nullptr) return 1;
  Choose(item, MWIN_MSG_LIST_CHOOSE, notify);
  return 0;
}

int ListBox::SelectByIndex(int index, bool notify) {
  ListBoxItem* item = ItemAtIndex(index);
  if (item == nullptr) return 1;
  Choose(item, MWIN_MSG_LIST_CHOOSE, notify);
  return 0;
}

int ListBox::SelectByText(const char* text, bool notify) {
  if (text == nullptr) return 1;
  for (ListBoxItem* it = items; it != nullptr; it = it->next)
    if (std::strcmp(it->Data(), text) == 0) {
      Choose(it, MWIN_MSG_LIST_CHOOSE, notify);
      return 0;
    }
  return 1;
}

int ListBox::SetCurrentById(DWORD identifier, bool notify) {
  ListBoxItem* item = FindItemById(identifier);
  if (item == nullptr) return 1;
  MakeCurrent(item, notify);
  return 0;
}

int ListBox::SetCurrentAtLine(int line, bool notify) {
  ListBoxItem* item = FindItemAtLine(line);
  if (item == nullptr) return 1;
  MakeCurrent(item, notify);
  return 0;
}

// Returns 1 when a row was chosen and 0 when there is none, the reverse of the other select calls.
int ListBox::SelectFirstEnabledItem() {
  ListBoxItem* item = ItemAtIndex(0);
  if (item == nullptr) return 0;
  Choose(item, MWIN_MSG_LIST_CHOOSE, true);
  return 1;
}

// ---- Geometry and scrolling ----------------------------------------------------

void ListBox::SetLineHeight(int h) {
  // A row object of height 0 would make every division by the line height
  // fail: a line is at least 1 pixel.
  lineHeight = static_cast<WORD>(std::clamp(h, 1, 0x7FFF));
  // Whole lines only: a height of 100 with lines of 16 shows 6.
  visibleLines = static_cast<WORD>(height / lineHeight);
  RecalcScroll();
}

// Set the count before adding rows. Their blocks are sized and filled for the columns known at
// that time, and Render walks them with the present count.
void ListBox::SetColumnCount(int n) { columnCount = static_cast<WORD>(std::clamp(n, 1, kMaxColumns)); }

void ListBox::SetSize(int newWidth, int newHeight) {
  const int h = std::clamp(newHeight, 0, 0x7FFF);
  // Uses the new height directly, because the base class stores it only further down. With no line
  // height yet, SetLineHeight fills this in later.
  if (lineHeight != 0) visibleLines = static_cast<WORD>(h / lineHeight);
  RecalcScroll();
  MWin::SetSize(newWidth, newHeight);
  if (columnCount == 1) columnWidth[0] = width;
}

void ListBox::SetTextOffset(int offsetX, int offsetY) {
  // An x offset with bit 0x8000 set, such as -3, becomes 0; the y offset is passed on unchanged.
  MWin::SetTextOffset((offsetX & 0x8000) != 0 ? 0 : offsetX, offsetY);
}

void ListBox::UpdateLayout() {
  MWin::UpdateLayout();
  if (entryPainter != nullptr) entryPainter->SetRect(GetScreenRect());
}

void ListBox::SetColour(BYTE red, BYTE green, BYTE blue) {
  MWin::SetColour(red, green, blue);
  // The colour reaches the entry painter only if it exists already, so call EnsureEntryPainter
  // first when the rows should be tinted.
  if (colourize != 0 && entryPainter != nullptr)
    for (UINT state = 1; state <= 3; ++state) entryPainter->SetStateColourRGB(red, green, blue, state);
}

void ListBox::SetColourARGB(D3DCOLOR argb) {
  MWin::SetColourARGB(argb);
  if (colourize != 0 && entryPainter != nullptr)
    for (UINT state = 1; state <= 3; ++state) entryPainter->SetStateColour(argb, state);
}

// Brings the range, the first row, the first line and the scrollbar into step; run it after any
// change to the rows or the height. With 10 lines and 6 visible the range is 4. When everything
// fits, the list goes back to the top.
void ListBox::RecalcScroll() {
  if (visibleLines < totalLines) {
    scrollRange = totalLines - visibleLines;
    if (scrollbar != nullptr) scrollbar->Show();
  } else {
    scrollRange = 0;
    firstVisible = 0;
    if (scrollbar != nullptr) scrollbar->Hide(0);
  }
  // firstVisible is a row index and may point past the end after a removal.
  if (firstVisible >= itemCount) firstVisible = itemCount > 0 ? static_cast<WORD>(itemCount - 1) : 0;
  if (fixedLines != 0) {
    firstLine = firstVisible;
  } else {
    firstLine = 0;
    int n = 0;
    // firstLine counts lines, not rows: with rows of 1, 3 and 2 lines and firstVisible 2, it is 4.
    for (ListBoxItem* it = items; it != nullptr && n < firstVisible; it = it->next, ++n)
      if (it->Enabled()) firstLine += it->lineCount;
  }
  if (scrollbar != nullptr) {
    scrollbar->SetRange(scrollRange);
    scrollbar->SetPosition(firstLine);
    scrollbar->slider->pageStep = 1;
    scrollbar->slider->lineStep = 1;
  }
  // Last, since the arrows depend on the firstVisible and firstLine settled above.
  UpdateScrollArrows();
}

void ListBox::UpdateScrollArrows() {
  if (scrollArrows == 0 || !ScrollbarShown(scrollbar)) return;
  scrollbar->backButton->SetDisabled(firstVisible > 0 ? 0 : 1, 1);
  // With 10 lines, 6 visible and firstLine 4, the last line is in view and the forward button is
  // hidden.
  if (visibleLines + firstLine < totalLines)
    scrollbar->forwardButton->Show();
  else
    scrollbar->forwardButton->Hide(0);
}

void ListBox::SetFirstVisible(int index) {
  // Clamped here only to what a WORD can hold; RecalcScroll then limits it to the rows there are.
  firstVisible = static_cast<WORD>(std::clamp(index, 0, 0xFFFF));
  RecalcScroll();
  OnVisibilityChanged(0);
}

void ListBox::AttachScrollbar(Scrollbar* bar) {
  scrollbar = bar;
  if (bar == nullptr) return;
  RecalcScroll();
  bar->flags |= SLF_SELF_MOVING;
  bar->slider->flags |= SLF_SELF_MOVING;
  // As the slider's owner the list is told of its moves, which ListBoxProc hands to OnScroll.
  bar->slider->SetOwner(this);
}

void ListBox::OnScroll() {
  if (scrollbar == nullptr) return;
  const int p = scrollbar->slider->value;
  if (fixedLines != 0) {
    firstVisible = static_cast<WORD>(std::clamp(p, 0, 0xFFFF));
    firstLine = firstVisible;
  } else {
    int n = 0, sum = 0;
    for (ListBoxItem* it = items; it != nullptr; it = it->next, ++n) {
      if (!it->Enabled()) continue;
      if (sum + it->lineCount > p) break;
      sum += it->lineCount;
    }
    firstVisible = static_cast<WORD>(n);
    firstLine = sum;
  }
  UpdateScrollArrows();
  OnVisibilityChanged(0);
}

// ---- Drawing -------------------------------------------------------------------

int ListBox::ScrollbarCover() {
  // The width at the right edge that a shown scrollbar takes from the rows: a list from 0 to 200
  // with a bar from 184 gives 16. A bar beside the list takes nothing.
  if (!ScrollbarShown(scrollbar)) return 0;
  const RECT& mine = GetScreenRect();
  const RECT& bar = scrollbar->GetScreenRect();
  if (bar.right <= mine.left || bar.left >= mine.right) return 0;
  return static_cast<int>(mine.right - std::max(bar.left, mine.left));
}

HRESULT ListBox::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (texturePainter != nullptr) texturePainter->Render(device);
  const RECT screen = GetScreenRect();
  const int cover = ScrollbarCover();
  const int rowWidth = width - cover;
  // The text offset is taken off on both sides: width 200, offset 4 and cover 16 leave 176.
  const int textWidth = width - 2 * textOffsetX - cover;

  struct Row {
    ListBoxItem* item;
    int top;
  };
  std::vector<Row> rows;
  {
    int n = 0, lines = 0;
    int top = screen.top + textOffsetY;
    for (ListBoxItem* it = items; it != nullptr && lines < visibleLines; it = it->next, ++n) {
      // n counts disabled rows too, because firstVisible is an index over all rows, but they take
      // no room on screen.
      if (n < firstVisible || !it->Enabled()) continue;
      if (top >= screen.bottom) break;
      rows.push_back({it, top});
      lines += fixedLines != 0 ? 1 : it->lineCount;
      top += it->pixelHeight;
    }
  }
  // Row looks first (the entry painter's image stretched over each row,
  // all rows of one state in one call), then every text in one sprite batch.
  if (entryPainter != nullptr && entryPainter->vertices().size() >= 4) {
    const std::vector<SCREENVERTEX>& look = entryPainter->vertices();
    for (UINT state = 2; state <= 3; ++state) {
      entryQuads.clear();
      const D3DCOLOR tint = entryPainter->StateColour(state);
      for (const Row& row : rows) {
        // State 2 is for selected rows and state 3 for the current row when it is not selected;
        // all others get no look.
        if ((state == 2) != row.item->Selected() || (state == 3 && row.item != current)) continue;
        // Direct3D 9 puts pixel centres on whole coordinates, so the half pixel shift lines texels
        // up with pixels.
        const float left = static_cast<float>(screen.left) - 0.5f,
                    right = static_cast<float>(screen.left + rowWidth) - 0.5f;
        const float top = static_cast<float>(row.top) - 0.5f,
                    bottom = static_cast<float>(row.top + row.item->pixelHeight) - 0.5f;
        const float xs[4] = {left, left, right, right}, ys[4] = {bottom, top, bottom, top};
        for (int corner = 0; corner < 4; ++corner) {
          // The painter's vertex supplies the texture coordinates, so its corners must come in the
          // order used here: bottom left, top left, bottom right, top right. A tint of 0 keeps its
          // colour too.
          SCREENVERTEX vertex = look[static_cast<std::size_t>(corner)];
          vertex.x = xs[corner];
          vertex.y = ys[corner];
          if (tint != 0) vertex.colour = tint;
          entryQuads.push_back(vertex);
        }
      }
      if (!entryQuads.empty())
        entryPainter->RenderState(device, state, entryQuads, static_cast<UINT>(entryQuads.size() / 4));
    }
  }
  ID3DXSprite* drawSprite = FindSprite();
  if (fontManager != nullptr && drawSprite != nullptr && !rows.empty() &&
      SUCCEEDED(drawSprite->Begin(D3DXSPRITE_ALPHABLEND))) {
    const std::string font = GetFontName();
    const DWORD format = GetTextFormat();
    for (const Row& row : rows) {
      const char* column = row.item->Data();
      int left = screen.left + textOffsetX;
      int remaining = textWidth;
      for (int c = 0; c < columnCount && remaining > 0; ++c) {
        if (columnKind[c] == 1) {
          // Steps over the column as ColumnBytes counted it; it is not drawn and uses up no width.
          column += 6;
          continue;
        }
        // With 176 pixels left and widths of 100 and -1, the columns get 100 and 76. Nothing
        // remains after a negative width, so columns behind it are not drawn.
        const int w = columnWidth[c] < 0 ? remaining : std::min<int>(columnWidth[c], remaining);
        const RECT rect{left, row.top, left + w, row.top + row.item->pixelHeight};
        fontManager->DrawText(font, column, rect, format, textColour, drawSprite, GetTextEffectDistance(),
                              IsTextOutlined() != 0, GetTextEffectColour(), 0);
        if (underline != 0) {
          // The underline is text as well: one underscore for each character, set at the bottom of
          // a rectangle moved down by underlineOffset.
          const std::string bar(std::strlen(column), '_');
          const RECT under{rect.left, rect.top, rect.right, rect.bottom + underlineOffset};
          fontManager->DrawText(font, bar, under, format | DT_BOTTOM, textColour, drawSprite, 0, false, 0, 0);
        }
        column += std::strlen(column) + 1;
        left += w;
        remaining -= w;
      }
    }
    drawSprite->End();
  }
  // Children are drawn last and so lie over the rows. The lock is recursive, so a call on the same
  // thread may take it again.
  std::lock_guard<std::recursive_mutex> lock(childLock);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->Render(device, fontManager);
  return S_OK;
}

// ---- Messages ------------------------------------------------------------------

LONG ListBoxProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* list = dynamic_cast<ListBox*>(window);
  if (list == nullptr) return 0;
  const DWORD kind = MWinKind(message);
  // A disabled list answers 1 to this range of messages without acting on them; those outside it,
  // such as ones with higher numbers, still get through.
  if ((list->disabled != 0 || list->inputOff != 0) && kind >= 0x8004 && kind <= 0x801E) return 1;
  if (kind < 0x8001 || kind > 0x8031) return 0;
  const short px = MWinPointX(lparam), py = MWinPointY(lparam);
  auto takeFocus = [list]() {
    // Remembers the window that had the focus, but not the list itself when it is clicked again.
    if (g_pFocusWindow != list) list->previousFocus = g_pFocusWindow;
    MWin::SetFocus(list);
  };
  switch (kind) {
    case MWIN_MSG_MOUSE_ENTER:
      return 1;
    case MWIN_MSG_MOUSE_LEAVE:
      if ((list->flags & LBF_KEEP_SELECTION) == 0) list->ClearSelection();
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      // Over an empty area the current row stays as it was.
      if ((list->flags & LBF_FOLLOW_POINTER) != 0)
        if (ListBoxItem* item = list->ItemAtPoint(px, py)) list->MakeCurrent(item, true);
      return 1;
    case MWIN_MSG_LCLICK:
      if (list->lineHeight == 0) return 1;
      // With either flag a click selects by the rules of Choose; otherwise it only moves the
      // current row, and a click on no row clears that.
      if ((list->flags & (LBF_FOLLOW_POINTER | LBF_CLICK_SELECTS)) != 0)
        list->Choose(list->ItemAtPoint(px, py), MWIN_MSG_LIST_CHOOSE, true);
      else
        list->MakeCurrent(list->ItemAtPoint(px, py), true);
      return 1;
    case MWIN_MSG_LDOUBLECLICK:
      takeFocus();
      list->Choose(list->ItemAtPoint(px, py), MWIN_MSG_LIST_CHOOSE, true);
      return 1;
    case MWIN_MSG_RCLICK:
      // Selects just as a left click can, but the owner gets a different message kind.
      list->Choose(list->ItemAtPoint(px, py), MWIN_MSG_LIST_RCLICK, true);
      return 1;
    case MWIN_MSG_LBUTTON_DOWN:
      takeFocus();
      return 1;
    case MWIN_MSG_WHEEL: {
      Scrollbar* bar = list->scrollbar;
      if (bar == nullptr || bar->messageProc == nullptr) return 0;
      short sx = 0, sy = 0;
      list->ClientToScreen(px, py, &sx, &sy);
      const RECT& barRect = bar->GetScreenRect();
      // The point is turned into screen coordinates to compare it with the bar. Over the bar the
      // answer is 0; elsewhere the wheel is passed on under the bar's id.
      if (sx >= barRect.left && sx < barRect.right && sy >= barRect.top && sy < barRect.bottom) return 0;
      return bar->messageProc(bar, MWinMessage(MWIN_MSG_WHEEL, bar->id), wparam, lparam);
    }
    case MWIN_MSG_CHAR: {
      // Bit 0x4000 is masked off, so a key code matches the cases with or without it.
      const DWORD key = wparam & 0xFFFF & ~0x4000u;
      switch (key) {
        case kKeyLeft:
          list->MoveFocus(0);
          return 1;
        case kKeyRight:
          list->MoveFocus(1);
          return 1;
        case kKeyUp:
        case kKeyDown: {
          const bool up = key == kKeyUp;
          if (list->current == nullptr) {
            list->SetCurrentAtLine(0, true);
            return 1;
          }
          // Steps over disabled rows: from A, with B disabled, down goes to C. Past either end the
          // current row stays and the focus moves on instead.
          ListBoxItem* next = up ? list->current->previous : list->current->next;
          while (next != nullptr && !next->Enabled()) next = up ? next->previous : next->next;
          if (next != nullptr)
            list->MakeCurrent(next, true);
          else
            list->MoveFocus(up ? 2 : 3);
          return 1;
        }
        case kKeyEnter:
          if (list->current != nullptr) {
            list->Choose(list->current, MWIN_MSG_LIST_CHOOSE, true);
          } else if ((list->flags & LBF_MULTIPLE) == 0) {
            // Enter without a current row clears the selection through Choose, subject to
            // LBF_KEEP_SELECTION. A list with multiple selection keeps its rows.
            list->Choose(nullptr, MWIN_MSG_LIST_CHOOSE, true);
          }
          list->MoveFocus(4);
          return 1;
        default:
          return 0;
      }
    }
    case MWIN_MSG_SLIDER:
      list->OnScroll();
      return 1;
    case MWIN_MSG_SET_FOCUS:
      // Gives the arrow keys a row to start from when the focus arrives for the first time.
      if (list->current == nullptr) list->SetCurrentAtLine(0, true);
      list->SendToParent(MWinMessage(MWIN_MSG_CHILD_FOCUS, list->id), 0, 0);
      return 0;
    case MWIN_MSG_KILL_FOCUS:
      list->previousFocus = nullptr;
      list->SendToParent(MWinMessage(MWIN_MSG_CHILD_UNFOCUS, list->id), 0, 0);
      return 0;
    default:
      return 0;
  }
}
