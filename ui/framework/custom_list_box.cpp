// Custom list box, its rows, and the list grid.
#include "ui/framework/custom_list_box.h"

#include <algorithm>
#include <vector>

#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kListInheritedFlag = 0x80;
constexpr DWORD kMouseKeyShift = 0x4;

bool Contains(const MWin* window, short px, short py) {
  // The right and bottom edges are outside: a window at x 10 with width 5 takes 10 to 14. The
  // point must be in the coordinates of the window's parent.
  return px >= window->x && px < window->x + window->width && py >= window->y && py < window->y + window->height;
}

// The topmost shown, not mouse-transparent child of window under the point
// (window coordinates); with intoFrames, also a child of a mouse-transparent
// child, as the window tree's own hit test finds it. *cx, *cy get the point
// in the found window's coordinates.
MWin* ChildAt(MWin* window, short px, short py, bool intoFrames, short* cx, short* cy) {
  // Children are drawn from first to last, so the search runs backwards to meet the topmost one
  // first.
  for (int i = window->ChildCount() - 1; i >= 0; --i) {
    MWin* child = window->GetChildAt(i);
    if (child == nullptr || (child->flags & (MWF_HIDDEN | MWF_SUBTREE_TRANSPARENT)) != 0) continue;
    if (!Contains(child, px, py)) continue;
    const auto lx = static_cast<short>(px - child->x), ly = static_cast<short>(py - child->y);
    if ((child->flags & MWF_MOUSE_TRANSPARENT) != 0) {
      if (!intoFrames) continue;
      if (MWin* inner = ChildAt(child, lx, ly, intoFrames, cx, cy)) return inner;
      // Nothing in the frame took the point, so the siblings beneath it still get their turn.
      continue;
    }
    *cx = lx;
    *cy = ly;
    return child;
  }
  return nullptr;
}

// A window under the point and the point in its coordinates.
struct PointerHit {
  MWin* window;
  short x, y;
};

// The parts of a control under the point (control coordinates), outermost
// first: each shown, not mouse-transparent descendant the window tree's own
// hit test passes through on its way to the innermost one. False when no
// part takes the point.
bool AppendPartsAt(MWin* control, short px, short py, std::vector<PointerHit>& path) {
  // Tests the control the caller passed in; the loop makes the same test for the parts below it.
  if ((control->flags & MWF_SUBTREE_TRANSPARENT) != 0) return false;
  for (int i = control->ChildCount() - 1; i >= 0; --i) {
    MWin* part = control->GetChildAt(i);
    if (part == nullptr || (part->flags & (MWF_HIDDEN | MWF_SUBTREE_TRANSPARENT)) != 0) continue;
    if (!Contains(part, px, py)) continue;
    const auto lx = static_cast<short>(px - part->x), ly = static_cast<short>(py - part->y);
    if ((part->flags & MWF_MOUSE_TRANSPARENT) != 0) {
      // A frame takes nothing itself: what lies in it may.
      if (AppendPartsAt(part, lx, ly, path)) return true;
      continue;
    }
    path.push_back({part, lx, ly});
    // The result does not matter: this part already takes the point, and deeper parts only
    // lengthen the path.
    AppendPartsAt(part, lx, ly, path);
    return true;
  }
  return false;
}

// Layout hides the same rows again and again, so Hide is called only for a row that is still
// shown.
void ShowRow(MWin* row, bool show) {
  if (show) {
    row->Show();
  } else if ((row->flags & MWF_HIDDEN) == 0) {
    row->Hide(0);
  }
}

}  // namespace

// ---- Rows ----------------------------------------------------------------------

CCustomListBoxEntry::CCustomListBoxEntry(MWin* parentWindow) : classEditFieldWin(nullptr) {
  // The list draws and routes its rows: the row only knows it.
  parent = parentWindow;
  // The base constructor was given nullptr, so the row is not among the list's children. That is
  // why FindRowById and the colour setters go through rows separately.
  owner = parentWindow;
  flags &= ~kListInheritedFlag;
  focusFlags &= ~static_cast<DWORD>(MWFF_NAVIGABLE);
  fieldType = EF_TYPE_LISTBOX_ENTRY;
  messageProc = &CustomListEntryProc;
}

CCustomListBoxEntry::~CCustomListBoxEntry() {
  // The rest of the teardown sees a row without a parent, in keeping with its never having been a
  // child of the list.
  parent = nullptr;
  DeleteChildren();
}

// Marks the row through its field window 0, or 1 when there is no 0. The list uses 1 for a plain
// row, 2 for a selected one and 3 for a highlighted one; shownImageState records the state even
// when neither window exists.
void CCustomListBoxEntry::SetImageState(UINT state) {
  MWin* target = GetFieldWindow(0);
  if (target == nullptr) target = GetFieldWindow(1);
  if (target != nullptr) target->SetImageState(state);
  shownImageState = state;
}

void CCustomListBoxEntry::SetColour(BYTE red, BYTE green, BYTE blue) {
  // The alpha byte of the present colour is kept: 0xFF000000 with red 0x12, green 0x34 and blue
  // 0x56 gives 0xFF123456. An unchanged colour is not passed on.
  const D3DCOLOR argb = (colour & 0xFF000000u) | static_cast<D3DCOLOR>(red) << 16 |
                        static_cast<D3DCOLOR>(green) << 8 | blue;
  if (argb != colour) classEditFieldWin::SetColour(red, green, blue);
}

void CCustomListBoxEntry::SetColourARGB(D3DCOLOR argb) {
  if (argb != colour) classEditFieldWin::SetColourARGB(argb);
}

void CCustomListBoxEntry::UpdateFields() {
  if (!efGroup.definitions.empty()) EditFieldsUpdate(controlGroup, efGroup, 0xFFFF);
}

LONG CCustomListBoxEntry::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// Goes straight to the list's parent, past the list's own MessageProc, with the row's id in the
// message, its key in wparam and the row itself in lparam. A row taken out of its list has no
// ownerList and stays silent.
void CCustomListBoxEntry::NotifySelected() {
  if (ownerList != nullptr)
    ownerList->SendToParent(MWinMessage(MWIN_MSG_LIST_SELECT, id), key, reinterpret_cast<LPARAM>(this));
}

// Offers a message in turn to the control under the pointer, the row's fields and the row itself.
// The result matters to CustomListBox::MessageProc, which scrolls the list when a wheel message
// comes back as 0.
LONG CustomListEntryProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* entry = dynamic_cast<CCustomListBoxEntry*>(window);
  if (entry == nullptr) return 0;
  DWORD kind = MWinKind(message);
  LONG childResult = 0;
  bool childAnswered = false;
  // 1. The control under the point first: its innermost part (a spinner's
  // arrow, a combo box's button), then outward to the row's control, as the
  // window tree's own dispatch goes from the window under the point to its
  // parents.
  if (IsPointerKind(kind) || kind == MWIN_MSG_HOVER) {
    const short px = MWinPointX(lparam), py = MWinPointY(lparam);
    short cx = 0, cy = 0;
    if (MWin* child = ChildAt(entry, px, py, entry->pointerIntoFrames != 0, &cx, &cy)) {
      std::vector<PointerHit> path{{child, cx, cy}};
      AppendPartsAt(child, cx, cy, path);
      for (auto hit = path.rbegin(); hit != path.rend(); ++hit) {
        MWin* target = hit->window;
        if (target->messageProc == nullptr) continue;
        // Each part gets the message rebuilt with its own id and the point in its own coordinates.
        childResult = target->messageProc(target, MWinMessage(kind, target->id), wparam, MWinPoint(hit->x, hit->y));
        childAnswered = true;
        // A hover ends at the first part with a messageProc, whatever it answers; other kinds go
        // on outward until one answers nonzero.
        if (kind == MWIN_MSG_HOVER || childResult != 0) break;
      }
      if (kind == MWIN_MSG_HOVER && childAnswered) return childResult;
      if (childResult != 0) return 1;
    }
  }
  // 2. The row's own fields.
  if (entry->controlGroup != nullptr && !entry->efGroup.definitions.empty()) {
    const LONG consumed = entry->controlGroup->HandleMessage(entry->efGroup, message, wparam, lparam);
    if (consumed != 0) return consumed;
    // Worked out again so that the stages below go by the message as it stands after the group has
    // had it.
    kind = MWinKind(message);
  }
  CustomListBox* list = entry->ownerList;
  const DWORD keys = GetAppHooks()->GetMouseKeyFlags();
  auto tellList = [&](DWORD listKind) {
    if (list != nullptr) list->MessageProc(MWinMessage(listKind, entry->id), keys, 0);
  };
  // 3. The row's own pointer handling.
  if (kind >= 0x8004 && kind <= 0x8031) {
    switch (kind) {
      case MWIN_MSG_MOUSE_MOVE:
        if (list != nullptr && list->hoverHighlight != 0) {
          MWin::SetFocus(entry);
          list->SetHighlightedEntry(entry);
        }
        return 1;
      case MWIN_MSG_LCLICK:
        // A click carrying another id selects nothing, though it still counts as handled.
        if ((message & 0xFFFF) == entry->id && list != nullptr) {
          // Shift in a multiple-choice list comes before toggling, and toggling before a plain
          // click. A plain click on a selected row selects and reports it again only with
          // CLF_RESELECT.
          if ((keys & kMouseKeyShift) != 0 && (list->listFlags & CLF_MULTIPLE) != 0) {
            // A shift-click selects the range up to this row.
            list->MessageProc(MWinMessage(MWIN_MSG_LIST_SELECT, entry->id), kRangeSelectBit,
                              reinterpret_cast<LPARAM>(entry));
          } else if ((list->listFlags & CLF_TOGGLE) != 0) {
            if (entry->selected != 0)
              list->DeselectEntry(entry);
            else
              list->SelectEntry(entry, true);
          } else if (entry->selected == 0 || (list->listFlags & CLF_RESELECT) != 0) {
            list->SelectEntry(entry, true);
          }
          // Sent after the selection has changed, so the list already holds the new state.
          tellList(MWIN_MSG_ROW_CLICK);
        }
        return 1;
      case MWIN_MSG_LDOUBLECLICK:
        tellList(MWIN_MSG_ROW_DOUBLECLICK);
        return 1;
      case MWIN_MSG_RCLICK:
        tellList(MWIN_MSG_ROW_RCLICK);
        return 1;
      case MWIN_MSG_WHEEL:
        return entry->OnMessage(entry, message, wparam, lparam);
      case MWIN_MSG_SET_FOCUS:
        if (list != nullptr && list->hoverHighlight != 0) list->SetHighlightedEntry(entry);
        return 1;
      case MWIN_MSG_KILL_FOCUS:
        if (list != nullptr && list->hoverHighlight != 0) entry->SetImageState(1);
        return 1;
      default:
        break;
    }
  }
  // A control in the row had the message, so even with an answer of 0 the row's OnMessage is not
  // asked.
  if (childAnswered) return 1;
  return entry->OnMessage(entry, message, wparam, lparam);
}

// ---- The list --------------------------------------------------------------------

CustomListBox::CustomListBox(MWin* parentWindow, WORD windowId) : MWin(parentWindow) {
  id = windowId;
  SetName("CustomListBox");
  acceptsWheel = 1;
  flags &= ~kListInheritedFlag;
  messageProc = &CustomListBoxProc;
}

CustomListBox::~CustomListBox() {
  for (CCustomListBoxEntry* row : rows) {
    if (row == nullptr) continue;
    // An owned row is freed later and one not owned lives on, so neither may keep a pointer to
    // this list.
    row->ownerList = nullptr;
    if (ownsRows != 0)
      MWin::DeleteWhenIdle(row);
    else
      row->parent = nullptr;
  }
  rows.clear();
  groups.clear();
}

LONG CustomListBoxProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* list = dynamic_cast<CustomListBox*>(window);
  return list != nullptr ? list->MessageProc(message, wparam, lparam) : 0;
}

// Records the row size along the scroll direction and derives the page size from it. While the
// recorded extent is below 1, MessageProc sends no pointer message to the rows.
void CustomListBox::SetRowExtent(int extent) {
  if (horizontal)
    entryExtentH = static_cast<WORD>(std::clamp(extent, 0, 0x7FFF));
  else
    entryExtentV = static_cast<WORD>(std::clamp(extent, 0, 0x7FFF));
  SetEntryExtent(extent);
}

void CustomListBox::SetEntryExtent(int extent) {
  // Whole rows only: a height of 100 with rows of 30 gives 3. An extent of 0 leaves the old value
  // and avoids dividing by zero.
  if (extent != 0) visiblePerPage = (horizontal ? width : height) / extent;
}

// Returns the new row count, or the present one for a null entry. With relayout false, callers can
// add many rows and lay them out once at the end.
int CustomListBox::Insert(CCustomListBoxEntry* entry, DWORD group, bool relayout, bool atFront) {
  if (entry == nullptr) return rowCount;
  entry->group = group;
  // Must come before the push, since an empty deque marks the first row, whose size sets the
  // extent.
  if (rows.empty()) SetRowExtent(RowExtent(entry));
  if (atFront) {
    rows.push_front(entry);
  } else {
    rows.push_back(entry);
    entry->selected = 0;
  }
  ++rowCount;
  entry->ownerList = this;
  entry->parent = this;
  // Group 0 means no group and is kept out of the map.
  if (group != 0) groups.emplace(group, entry);
  if (relayout) Relayout();
  return rowCount;
}

int CustomListBox::AddEntry(CCustomListBoxEntry* entry, DWORD group, bool relayout) {
  return Insert(entry, group, relayout, false);
}

// Keeps the row's selected flag.
int CustomListBox::AddEntryAtFront(CCustomListBoxEntry* entry, DWORD group, bool relayout) {
  return Insert(entry, group, relayout, true);
}

void CustomListBox::SetEntryGroup(DWORD group, CCustomListBoxEntry* entry) {
  if (entry == nullptr) return;
  // The map is keyed by group, so the row's old place has to be found by value.
  for (auto it = groups.begin(); it != groups.end(); ++it)
    if (it->second == entry) {
      groups.erase(it);
      break;
    }
  entry->group = group;
  if (group != 0) groups.emplace(group, entry);
  Relayout();
}

void CustomListBox::SwapKeys(DWORD a, DWORD b) {
  CCustomListBoxEntry* first = FindEntryByKey(a);
  // Both rows are looked up before either key changes; after first->key = b, a search for b could
  // find the first row again.
  CCustomListBoxEntry* second = FindEntryByKey(b);
  if (first != nullptr) first->key = b;
  if (second != nullptr) second->key = a;
  LayoutRows();
  Relayout();
}

// Leaves the selection pointer alone; callers must clear or move it themselves.
void CustomListBox::Unmark(CCustomListBoxEntry* row) {
  row->selected = 0;
  row->SetImageState(1);
}

// Cuts the ties to a row already taken out of rows: selection, highlight, focus and group entry
// would otherwise go on pointing at it. Callers do the layout.
void CustomListBox::DropRow(CCustomListBoxEntry* row) {
  if (selection == row) selection = nullptr;
  if (highlight == row) highlight = nullptr;
  if (row->ContainsWindow(g_pFocusWindow)) MWin::KillFocus();
  for (auto it = groups.begin(); it != groups.end(); ++it)
    if (it->second == row) {
      groups.erase(it);
      break;
    }
  row->ownerList = nullptr;
  if (ownsRows != 0) {
    // Freed once the message being delivered (perhaps the row's own click)
    // has returned.
    MWin::DeleteWhenIdle(row);
  } else {
    row->parent = nullptr;
  }
}

int CustomListBox::RemoveEntryAt(int index) {
  // Here 1 means that the index was out of range and 0 that the row was removed; RemoveEntry
  // returns 1 either way.
  if (index < 0 || index >= rowCount) return 1;
  CCustomListBoxEntry* row = rows[static_cast<std::size_t>(index)];
  rows.erase(rows.begin() + index);
  --rowCount;
  DropRow(row);
  Relayout();
  return 0;
}

int CustomListBox::RemoveEntry(CCustomListBoxEntry* entry) {
  const int index = IndexOfEntry(entry);
  if (index >= 0) RemoveEntryAt(index);
  return 1;
}

int CustomListBox::RemoveEntryByKey(DWORD key) {
  // Only the first row with the key goes; an unknown key yields null, which RemoveEntry ignores.
  RemoveEntry(FindEntryByKey(key));
  return 1;
}

void CustomListBox::ClearEntries() {
  const std::deque<CCustomListBoxEntry*> old = std::move(rows);
  // A moved-from deque has no specified content, so it is emptied explicitly.
  rows.clear();
  for (CCustomListBoxEntry* row : old) {
    if (row == nullptr) continue;
    if (row->ContainsWindow(g_pFocusWindow)) MWin::KillFocus();
    // Rows the list does not own go back to their holder unmarked, so they can be used again;
    // owned ones are about to be freed.
    if (ownsRows == 0 && (row->selected != 0 || row->highlighted != 0)) {
      row->selected = 0;
      row->highlighted = 0;
      row->SetImageState(1);
    }
    row->ownerList = nullptr;
    if (ownsRows != 0)
      MWin::DeleteWhenIdle(row);
    else
      row->parent = nullptr;
  }
  firstVisible = rowCount = 0;
  selection = highlight = nullptr;
  // Dropping the filter lets rows of other groups show when the list is filled again.
  groupFilter = 0;
  shownRows = 0;
  if (scrollbar != nullptr) scrollbar->SetPosition(0);
  groups.clear();
  Relayout();
}

CCustomListBoxEntry* CustomListBox::FindEntryByKey(DWORD key) const {
  for (CCustomListBoxEntry* row : rows)
    if (row->key == key) return row;
  return nullptr;
}

// Steps through rows sharing a key: with keys 7, 3, 7 a search for 7 from 0 finds row 0 and sets
// *next to 1, and from 1 it finds row 2 and sets 3. When nothing is found *next is left as it was.
CCustomListBoxEntry* CustomListBox::FindEntryByKeyFrom(DWORD key, int start, int* next) const {
  for (int i = std::max(0, start); i < rowCount; ++i)
    if (rows[static_cast<std::size_t>(i)]->key == key) {
      if (next != nullptr) *next = i + 1;
      return rows[static_cast<std::size_t>(i)];
    }
  return nullptr;
}

int CustomListBox::IndexOfEntry(const CCustomListBoxEntry* entry) const {
  for (int i = 0; i < rowCount; ++i)
    if (rows[static_cast<std::size_t>(i)] == entry) return i;
  return -1;
}

MWin* CustomListBox::FindRowById(WORD windowId) {
  // Children such as the scrollbar come first, so a child wins over a row with the same id.
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i); child != nullptr && child->id == windowId) return child;
  for (CCustomListBoxEntry* row : rows)
    if (row->id == windowId) return row;
  return nullptr;
}

// Goes by the flags of the displayed rows, not by the selection pointer. The callback returns
// false to end the walk.
CCustomListBoxEntry* CustomListBox::GetSelectedEntry() const {
  CCustomListBoxEntry* found = nullptr;
  ForEachDisplayed([&](CCustomListBoxEntry* row) {
    if (row->selected == 0) return true;
    found = row;
    return false;
  });
  return found;
}

// ---- Selection and highlight -------------------------------------------------------

void CustomListBox::SelectEntry(CCustomListBoxEntry* entry, bool notify) {
  // In a single-choice list the old row is unmarked first. In a multiple-choice list the others
  // stay marked and selection is just the latest one, while a null entry clears them all.
  if (selection != nullptr && selection != entry && !Multiple()) {
    Unmark(selection);
    selection = nullptr;
  }
  if (entry != nullptr) {
    selection = entry;
    entry->selected = 1;
    entry->SetImageState(2);
  } else if (Multiple()) {
    if (selection != nullptr) Unmark(selection);
    selection = nullptr;
    for (CCustomListBoxEntry* row : rows)
      if (row->selected != 0) Unmark(row);
  }
  // Selecting the current row again reports it again; a null entry reports nothing.
  if (selection != nullptr && notify) selection->NotifySelected();
}

int CustomListBox::SelectEntryByKey(DWORD key, bool notify) {
  CCustomListBoxEntry* row = FindEntryByKey(key);
  if (row == nullptr) return 0;
  SelectEntry(row, notify);
  return 1;
}

bool CustomListBox::SelectFirstEntry() {
  CCustomListBoxEntry* first = nullptr;
  ForEachDisplayed([&](CCustomListBoxEntry* row) {
    first = row;
    return false;
  });
  if (first != nullptr) SelectEntry(first, true);
  // Tells whether a displayed row is selected now, not whether this call selected one.
  return GetSelectedEntry() != nullptr;
}

void CustomListBox::DeselectEntry(CCustomListBoxEntry* entry) {
  if (entry == nullptr) return;
  if (selection == entry) selection = nullptr;
  Unmark(entry);
  // While other rows are still marked, selection moves to the first of them, so it is null only
  // when no mark remains.
  if (Multiple() && selection == nullptr)
    for (CCustomListBoxEntry* row : rows)
      if (row->selected != 0) {
        selection = row;
        break;
      }
}

void CustomListBox::ClearSelection() {
  if (Multiple()) {
    for (CCustomListBoxEntry* row : rows)
      if (row->selected != 0) Unmark(row);
    selection = nullptr;
  } else {
    ClearCurrentSelection();
  }
}

// Only the current row is unmarked; in a multiple-choice list the other marks stay.
void CustomListBox::ClearCurrentSelection() {
  if (selection != nullptr) Unmark(selection);
  selection = nullptr;
}

void CustomListBox::SetHighlightedEntry(CCustomListBoxEntry* entry) {
  if (highlight != nullptr) {
    highlight->highlighted = 0;
    // A selected row keeps its own image whether highlighted or not; only the highlighted flag
    // changes.
    if (highlight->selected == 0) highlight->SetImageState(1);
  }
  highlight = entry;
  if (entry != nullptr) {
    entry->highlighted = 1;
    if (entry->selected == 0) entry->SetImageState(3);
  }
}

// The range runs from the first other selected row, in row order, to the clicked one. With rows 2
// and 5 selected, a click on 8 marks 2 to 8, and a click on 1 marks 1 to 2 and leaves 5 marked.
// The parent gets one message for the whole range.
void CustomListBox::SelectRange(CCustomListBoxEntry* clicked) {
  const int to = IndexOfEntry(clicked);
  if (to < 0) return;
  int from = -1;
  for (int i = 0; i < rowCount; ++i)
    if (rows[static_cast<std::size_t>(i)] != clicked && rows[static_cast<std::size_t>(i)]->selected != 0) {
      from = i;
      break;
    }
  // No other row is selected, so the range is the clicked row alone.
  if (from < 0) from = to;
  for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
    rows[static_cast<std::size_t>(i)]->selected = 1;
    rows[static_cast<std::size_t>(i)]->SetImageState(2);
  }
  selection = clicked;
  SendToParent(MWinMessage(MWIN_MSG_ROW_RANGE, id), 0, reinterpret_cast<LPARAM>(clicked));
}

// ---- Scrolling and layout -----------------------------------------------------------

void CustomListBox::SetFirstVisibleIndex(int index) {
  if (index >= 0 && index < rowCount) firstVisible = index;
}

int CustomListBox::ScrollBy(int n) {
  firstVisible = std::clamp(firstVisible + n, 0, std::max(0, maxScroll));
  LayoutRows();
  return firstVisible;
}

void CustomListBox::ScrollToEntry(CCustomListBoxEntry* entry) {
  // firstVisible counts displayed rows, so the target's index is taken among those.
  std::vector<CCustomListBoxEntry*> shown;
  ForEachDisplayed([&](CCustomListBoxEntry* row) {
    shown.push_back(row);
    return true;
  });
  const auto at = std::find(shown.begin(), shown.end(), entry);
  if (at == shown.end()) return;
  const int index = static_cast<int>(at - shown.begin());
  const bool after = index > firstVisible;
  firstVisible = index;
  // Going down, the target need not be the top row: the space left is given to the rows after it,
  // then to those before it. With 10 rows of 20 in a height of 100, target 8 leaves 80; row 9 and
  // rows 7, 6 and 5 fill it, and firstVisible becomes 5.
  if (after) {
    int free = (horizontal ? width - offsetX : height - offsetY) - RowExtent(entry);
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < shown.size() && RowExtent(shown[i]) <= free; ++i)
      free -= RowExtent(shown[i]);
    for (int i = index - 1; i >= 0 && RowExtent(shown[static_cast<std::size_t>(i)]) <= free; --i) {
      free -= RowExtent(shown[static_cast<std::size_t>(i)]);
      --firstVisible;
    }
  }
  Relayout();
}

void CustomListBox::AttachScrollbar(Scrollbar* bar) {
  scrollbar = bar;
  // MessageProc knows the bar's slider messages by this id.
  if (bar != nullptr) bar->id = 1;
  Relayout();
}

void CustomListBox::UpdateScrollbar() {
  // Everything fits, so the view returns to the top.
  if (maxScroll < 1) {
    firstVisible = 0;
    if (scrollbar != nullptr) scrollbar->Hide(0);
  } else if (scrollbar != nullptr) {
    scrollbar->Show();
  }
  if (scrollbar != nullptr) {
    scrollbar->SetRange(maxScroll);
    scrollbar->SetPosition(firstVisible);
    // At least 1, so that a page step still moves when no whole row fits.
    scrollbar->slider->pageStep = std::max(1, visiblePerPage);
    scrollbar->slider->lineStep = 1;
  }
}

void CustomListBox::Relayout() {
  // maxScroll is the number of rows ending past the free space: 8 rows of 20 in 100 give 3.
  // UpdateScrollbar runs before LayoutRows because it may reset firstVisible, which the layout
  // reads.
  const int free = horizontal ? width - offsetX : height - offsetY;
  int sum = 0, beyond = 0;
  ForEachDisplayed([&](CCustomListBoxEntry* row) {
    sum += RowExtent(row);
    if (sum > free) ++beyond;
    return true;
  });
  maxScroll = beyond;
  UpdateScrollbar();
  LayoutRows();
}

void CustomListBox::LayoutRows() {
  int remaining = horizontal ? width - offsetX : height - offsetY;
  int px = offsetX, py = offsetY, index = 0;
  bool full = false;
  laidOut = 0;
  ForEachDisplayed([&](CCustomListBoxEntry* row) {
    const int extent = RowExtent(row);
    if (index++ < firstVisible || full || extent > remaining) {
      // Once a row from firstVisible on does not fit, all after it are hidden too, even a smaller
      // one. The shown rows thus stay consecutive, which Render relies on.
      if (index > firstVisible) full = true;
      ShowRow(row, false);
      return true;
    }
    row->SetPosition(px, py);
    ShowRow(row, true);
    ++laidOut;
    remaining -= extent;
    (horizontal ? px : py) += extent;
    return true;
  });
}

void CustomListBox::OnWheel(DWORD message, WPARAM wparam, LPARAM lparam) {
  // With a bar the wheel goes to it, and the rows move when its slider message reaches
  // MessageProc.
  if (scrollbar != nullptr && scrollbar->messageProc != nullptr) {
    scrollbar->messageProc(scrollbar, MWinMessage(MWIN_MSG_WHEEL, scrollbar->id), wparam, lparam);
    return;
  }
  // A delta of 120 moves one row up and -240 two rows down; less than 120 rounds to no move.
  ScrollBy(-GetAppHooks()->GetMouseWheelDelta() / 120);
}

void CustomListBox::SortEntries(const Compare& compare, bool ascending) {
  if (!compare) return;
  // A single row has no order to change, but its callers add rows without
  // laying them out and leave the layout to the sort: it is laid out too.
  if (rowCount < 2) {
    Relayout();
    return;
  }
  // Descending order swaps the arguments instead of reversing the result, so equal rows keep their
  // order both ways.
  if (ascending)
    std::stable_sort(rows.begin(), rows.end(), compare);
  else
    std::stable_sort(rows.begin(), rows.end(),
                     [&compare](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) { return compare(b, a); });
  // Refilled from rows so that the filtered view follows the new order.
  if (groupFilter != 0) RebuildGroups();
  Relayout();
}

void CustomListBox::RebuildGroups() {
  groups.clear();
  for (CCustomListBoxEntry* row : rows)
    if (row->group != 0) groups.emplace(row->group, row);
}

int CustomListBox::SetGroupFilter(DWORD group, bool rebuild) {
  groupFilter = group;
  if (rebuild) RebuildGroups();
  firstVisible = 0;
  shownRows = static_cast<int>(groups.count(group));
  // The rows of other groups leave the screen.
  for (CCustomListBoxEntry* row : rows)
    if (group != 0 && row->group != group) ShowRow(row, false);
  // The layout walks only the displayed rows, so those of other groups had to be hidden
  // beforehand.
  Relayout();
  firstVisible = 0;
  return maxScroll;
}

HRESULT CustomListBox::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  // With a painter the base draws first, beneath the rows, and a scrollbar that is a child is
  // drawn once more at the end. Without one the children are drawn after the rows.
  if (texturePainter != nullptr) MWin::Render(device, fontManager);  // painter, text, scrollbar below
  // Under a filter the shown rows need not be neighbours in rows, so the hidden flag decides
  // instead of an index range.
  if (groupFilter != 0) {
    ForEachDisplayed([&](CCustomListBoxEntry* row) {
      if ((row->flags & MWF_HIDDEN) == 0) row->Render(device, fontManager);
      return true;
    });
  } else {
    const int end = std::min(rowCount, firstVisible + laidOut);
    for (int i = firstVisible; i < end; ++i) rows[static_cast<std::size_t>(i)]->Render(device, fontManager);
  }
  if (texturePainter == nullptr) {
    std::lock_guard<std::recursive_mutex> lock(childLock);
    for (int i = 0; i < ChildCount(); ++i)
      if (MWin* child = GetChildAt(i)) child->Render(device, fontManager);
  } else if (scrollbar != nullptr && scrollbar->parent == this) {
    scrollbar->Render(device, fontManager);  // last, over the rows
  }
  return S_OK;
}

void CustomListBox::SetColour(BYTE red, BYTE green, BYTE blue) {
  MWin::SetColour(red, green, blue);
  // The rows are not children, so the list passes the colour on itself.
  if (rowColours != 0)
    for (CCustomListBoxEntry* row : rows) row->SetColour(red, green, blue);
}

void CustomListBox::SetColourARGB(D3DCOLOR argb) {
  MWin::SetColourARGB(argb);
  if (rowColours != 0)
    for (CCustomListBoxEntry* row : rows) row->SetColourARGB(argb);
}

// Pointer messages go to the row under the point; the rest are the rows' reports, the scrollbar's
// messages and messages passed up to the parent.
LONG CustomListBox::MessageProc(DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD low = static_cast<WORD>(message & 0xFFFF);
  if ((kind >= 0x8004 && kind <= 0x801E) || kind == MWIN_MSG_HOVER) {
    const short px = MWinPointX(lparam), py = MWinPointY(lparam);
    if (scrollbar != nullptr && !scrollbar->IsHidden() && scrollbar->parent == this && Contains(scrollbar, px, py))
      return 1;
    if ((horizontal ? entryExtentH : entryExtentV) < 1 || rowCount == 0) return 1;
    CCustomListBoxEntry* hit = nullptr;
    ForEachDisplayed([&](CCustomListBoxEntry* row) {
      // A hidden row keeps its last position, so without the flag test it could still catch the
      // point.
      if ((row->flags & MWF_HIDDEN) == 0 && Contains(row, px, py)) {
        hit = row;
        return false;
      }
      return true;
    });
    // The wheel scrolls even over a gap or a disabled row; other kinds end here as handled.
    if (hit == nullptr || hit->disabled != 0) {
      if (kind == MWIN_MSG_WHEEL) OnWheel(message, wparam, lparam);
      return 1;
    }
    const LONG handled = hit->messageProc != nullptr
                             ? hit->messageProc(hit, MWinMessage(kind, hit->id), wparam,
                                                MWinPoint(px - hit->x, py - hit->y))
                             : 0;
    if (handled != 0) return 1;
    if (kind == MWIN_MSG_WHEEL) {
      OnWheel(message, wparam, lparam);
      return 1;
    }
    return 0;
  }
  switch (kind) {
    case MWIN_MSG_ROW_DOUBLECLICK:
    case MWIN_MSG_ROW_RCLICK:
      return SendToParent(MWinMessage(kind, low), wparam, lparam);
    case MWIN_MSG_ROW_CLICK:
      return 1;  // the row's click stays here
    case MWIN_MSG_LIST_SELECT:
      if (low == id) break;
      if ((wparam & kRangeSelectBit) != 0 && Multiple()) {
        // The row is found again by its window id; the cast drops a child that happens to have
        // that id.
        if (auto* clicked = dynamic_cast<CCustomListBoxEntry*>(FindRowById(low))) SelectRange(clicked);
        return 1;
      }
      // The list's id replaces the row's, so the parent can tell which list spoke.
      return SendToParent(MWinMessage(kind, id), wparam, lparam);
    case MWIN_MSG_SLIDER:
    case 0x8301:
      if (low != 1 || scrollbar == nullptr) break;
      firstVisible = scrollbar->slider->value;
      LayoutRows();
      OnVisibilityChanged(0);
      SendToParent(MWinMessage(MWIN_MSG_LIST_SCROLLED, id), 1, firstVisible);
      return 1;
    default:
      break;
  }
  // Messages with a high word from 0x0400 to 0x7FFF go up unchanged; the others end here with 0.
  if (message >= 0x04000000u && message < 0x80000000u) return SendToParent(message, wparam, lparam);
  return 0;
}

// ---- List grid ------------------------------------------------------------------------

ListGrid::ListGrid(MWin* parentWindow, WORD windowId) : CustomListBox(parentWindow, windowId) {}

void ListGrid::SetEntryExtent(int extent) {
  // An extent of 0 leaves the page size as it was.
  if (extent != 0) visiblePerPage = height / extent;
}

// Fills lines of cells from left to right. At 100 by 60 with cells of 30 by 20 and no offsets,
// each line holds 3 and the tenth cell is hidden.
void ListGrid::LayoutRows() {
  int freeWidth = width - offsetX;
  // The first line's height is taken off at once: freeHeight is the space below the line being
  // filled.
  int freeHeight = height - entryExtentV - offsetY;
  int px = offsetX, py = offsetY, index = 0;
  laidOut = 0;
  columns = 0;
  ForEachDisplayed([&](CCustomListBoxEntry* row) {
    if (index++ < firstVisible) {
      ShowRow(row, false);
      return true;
    }
    if (freeHeight < row->height && freeWidth < row->width) {
      ShowRow(row, false);
      // With both at 0 the cells that follow are hidden as well.
      freeWidth = freeHeight = 0;
      return true;
    }
    freeWidth -= row->width;
    // A cell stays on the line only if at least 1 of width is left after it; otherwise it opens
    // the next one.
    if (freeWidth < 1) {
      if (freeHeight < row->height) {
        ShowRow(row, false);
        freeWidth = freeHeight = 0;
        return true;
      }
      freeHeight -= row->height;
      freeWidth = width - row->width - offsetX;
      py += row->height;
      px = offsetX;
    }
    ++laidOut;
    // The cells of the first line give the factor MessageProc needs to turn lines into cells.
    if (py == offsetY) ++columns;
    row->SetPosition(px, py);
    ShowRow(row, true);
    px += row->width;
    return true;
  });
}

// Here maxScroll counts lines, not cells: 14 cells of 30 by 20 in 100 by 60 make 5 lines, of which
// 2 lie beyond.
void ListGrid::Relayout() {
  const int freeWidth = width - offsetX, freeHeight = height - offsetY;
  int widthSum = 0, heightSum = 0, beyond = 0;
  bool first = true;
  ForEachDisplayed([&](CCustomListBoxEntry* row) {
    if (first) {
      heightSum = row->height;
      first = false;
    }
    widthSum += row->width;
    if (widthSum > freeWidth) {
      heightSum += row->height;
      if (heightSum > freeHeight) ++beyond;
      // The cell that did not fit is the first of the new line.
      widthSum = row->width;
    }
    return true;
  });
  maxScroll = beyond;
  UpdateScrollbar();
  LayoutRows();
}

LONG ListGrid::MessageProc(DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // Handled before the base class, which would take the slider's value as a row index. The value
  // counts lines and firstVisible counts cells: value 2 with 3 columns gives 6.
  if ((kind == MWIN_MSG_SLIDER || kind == 0x8301) && (message & 0xFFFF) == 1 && scrollbar != nullptr) {
    // Whole grid rows.
    firstVisible = scrollbar->slider->value * std::max(1, columns);
    LayoutRows();
    OnVisibilityChanged(0);
    SendToParent(MWinMessage(MWIN_MSG_LIST_SCROLLED, id), 1, firstVisible);
    return 1;
  }
  return CustomListBox::MessageProc(message, wparam, lparam);
}
