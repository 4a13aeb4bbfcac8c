/*
 * Runs a drop-down box whose entries and selection live in a child ListBox, while the box keeps
 * the chosen id, the open state, the typed prefix and one data word per entry id. Messages arrive
 * through ComboBoxProc and OnMessage, which open or close the list, step through it by wheel or
 * feed characters to the type-ahead. A choice goes into the list first, then into selectedId_ and
 * the shown text, and the owner hears of it last. The list, text and button are tested for null
 * before use.
 */
#include "ui/framework/combo_box.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kComboClipFlag = 0x80;

// Compares the prefix with the start of text, case ignored: <0, 0 or >0.
int ComparePrefix(const std::string& prefix, const char* text) {
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Going through unsigned char keeps bytes above 0x7F from comparing as negative numbers.
    const int a = static_cast<unsigned char>(plat::ToLowerAscii(prefix[i]));
    // The end of text counts as 0, so a text shorter than the prefix differs here and nothing past
    // its terminator is read: "ab" against "a" gives 'b' - 0 = 98.
    const int b = text[i] == '\0' ? 0 : static_cast<unsigned char>(plat::ToLowerAscii(text[i]));
    if (a != b) return a - b;
  }
  return 0;
}

}  // namespace

ComboBox::ComboBox(MWin* parentWindow, WORD windowId) : MWin(parentWindow) {
  id = windowId;
  messageProc = &ComboBoxProc;
  acceptsWheel = 1;
  flags &= ~kComboClipFlag;
}

void ComboBox::Create() {
  if (IsCreated() != 0) return;
  MWin::Create();
  UpdateLayout();
}

void ComboBox::SetDisabled(DWORD newDisabled, DWORD showLook) {
  MWin::SetDisabled(newDisabled, showLook);
  // The casts give the braced list one element type; the parts are windows of their own and need
  // the state passed on.
  for (MWin* part : {static_cast<MWin*>(list), static_cast<MWin*>(textWindow), static_cast<MWin*>(button)})
    if (part != nullptr) part->SetDisabled(newDisabled, showLook);
}

void ComboBox::BringToFront(DWORD flag) {
  MWin::BringToFront(flag);
  for (MWin* part : {static_cast<MWin*>(list), static_cast<MWin*>(textWindow), static_cast<MWin*>(button)})
    if (part != nullptr) part->BringToFront(flag);
}

DWORD ComboBox::HitTest(int px, int py) {
  // An open list hangs outside the box's own rectangle, so a miss here still has to be tried
  // against the children; a hidden list takes no clicks.
  if (MWin::HitTest(px, py) != 0) return 1;
  for (int i = 0; i < ChildCount(); ++i) {
    MWin* child = GetChildAt(i);
    if (child != nullptr && !child->IsHidden() && (child->flags & MWF_MOUSE_TRANSPARENT) == 0 &&
        child->HitTest(px, py) != 0)
      return 1;
  }
  return 0;
}

void ComboBox::ComputeBoundsWithChildren() {
  ComputeScreenRect();
  closedBounds = GetRect();
  // Grows to the union with the children, hidden ones included, while closedBounds stays the box
  // alone. A box from 100 to 120 with a child from 20 to 170 gets an open bottom of 100 + 170 =
  // 270.
  openBounds = closedBounds;
  for (int i = 0; i < ChildCount(); ++i) {
    MWin* child = GetChildAt(i);
    if (child == nullptr) continue;
    const RECT r = child->GetRect();
    // Children lie in the box's coordinates.
    openBounds.left = std::min<LONG>(openBounds.left, closedBounds.left + r.left);
    openBounds.top = std::min<LONG>(openBounds.top, closedBounds.top + r.top);
    openBounds.right = std::max<LONG>(openBounds.right, closedBounds.left + r.right);
    openBounds.bottom = std::max<LONG>(openBounds.bottom, closedBounds.top + r.bottom);
  }
}

int ComboBox::AddItem(const char* itemText, long itemId, DWORD data) {
  if (list == nullptr || itemText == nullptr || *itemText == '\0') return 0;
  // Read before the entry goes in, so in an empty list -1 becomes id 0.
  const DWORD identifier = itemId == -1 ? static_cast<DWORD>(list->itemCount) : static_cast<DWORD>(itemId);
  // The list's text holds one part per column: one zero-terminated text.
  list->AddItem(itemText, identifier, LBI_END, 0, 0);
  // A repeated id overwrites the data stored for it earlier.
  data_[identifier] = data;
  return 1;
}

DWORD ComboBox::GetItemData(DWORD itemId) const {
  const auto found = data_.find(itemId);
  return found != data_.end() ? found->second : 0;
}

void ComboBox::Refresh() {
  if (textWindow == nullptr) return;
  const ListBoxItem* entry = GetSelectedEntry();
  textWindow->SetText(entry != nullptr ? ListBox::ItemText(entry) : "");
}

void ComboBox::NotifySelection() {
  SendToOwner(MWinMessage(kComboSelectKind, id), static_cast<WPARAM>(GetSelectedIndex()), 0);
}

void ComboBox::SelectById(DWORD itemId, bool notify) {
  // A nonzero result from the list ends the call with selectedId_, text and owner untouched. The
  // list is asked not to report, since notify decides here whether the owner hears.
  if (list == nullptr || list->SelectById(itemId, false) != 0) return;
  selectedId_ = itemId;
  Refresh();
  if (notify) NotifySelection();
}

void ComboBox::SelectByText(const char* itemText, bool notify) {
  if (list == nullptr || list->SelectByText(itemText, false) != 0) return;
  if (const ListBoxItem* entry = GetSelectedEntry()) selectedId_ = entry->identifier;
  Refresh();
  if (notify) NotifySelection();
}

void ComboBox::SelectFirst() {
  if (list == nullptr) return;
  list->SelectByIndex(0, false);
  // Without a selected entry selectedId_ keeps its value, yet the owner is still told below.
  if (const ListBoxItem* entry = GetSelectedEntry()) selectedId_ = entry->identifier;
  Refresh();
  NotifySelection();
}

void ComboBox::Clear() {
  if (list != nullptr) list->RemoveAllItems();
  // Ids can be dealt out again after a clear (the count restarts at 0), so old data must not stay
  // behind them.
  data_.clear();
  if (textWindow != nullptr) textWindow->SetText("");
}

int ComboBox::GetCount() const { return list != nullptr ? list->itemCount : 0; }
ListBoxItem* ComboBox::GetSelectedEntry() const { return list != nullptr ? list->GetSelectedItem() : nullptr; }
int ComboBox::GetSelectedIndex() const { return list != nullptr ? list->GetSelectedIndex() : -1; }

void ComboBox::Open(int state) {
  if (IsCreated() == 0) Create();
  isOpen_ = state != 0 ? 1 : 0;
  if (list != nullptr) {
    if (isOpen_ != 0) {
      list->Show();
      // The list hangs below the box over whatever the window placed there:
      // the box and the frames holding it go last among their siblings, so
      // the open list is drawn over the window's other controls and takes
      // their clicks. The window that hears the box (or, failing that, the
      // top-level screen) keeps its place among the screens.
      for (MWin* w = this; w != owner && w->parent != nullptr && w->parent->parent != nullptr; w = w->parent)
        w->MWin::BringToFront(1);
      // The loop above names MWin::BringToFront, so the box's override does not raise the text and
      // button along the way. The list is raised here by itself, after them.
      list->BringToFront(1);
    } else {
      list->Hide(1);
    }
  }
  typedPrefix_.clear();
  Refresh();
}

// Edits the prefix, then walks from the selected entry towards it, which relies on entries sorted
// ascending with case ignored. With Alpha, Beta, Gamma, Golf and Alpha selected, "g" walks two
// steps to Gamma and "go" one more to Golf. The owner is not told.
void ComboBox::TypeAhead(DWORD code) {
  if (code == kKeyBackspace || code == kKeyDelete) {
    if (!typedPrefix_.empty()) typedPrefix_.pop_back();
  } else if (code < 256 && ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') ||
                           code == '-')) {
    typedPrefix_ += static_cast<char>(code);
  }
  if (typedPrefix_.empty() || list == nullptr || list->itemCount == 0) return;
  int index = list->GetSelectedIndex();
  if (index < 0) {
    list->SelectByIndex(0, false);
    index = 0;
  }
  const int count = list->itemCount;
  auto textAt = [&](int n) {
    const ListBoxItem* item = list->ItemAtIndex(n);
    return item != nullptr ? ListBox::ItemText(item) : "";
  };
  int steps = 0;
  if (ComparePrefix(typedPrefix_, textAt(index)) < 0) {
    // Backwards until an entry does not sort after the prefix.
    while (index > 0 && ComparePrefix(typedPrefix_, textAt(index)) < 0) {
      --index;
      ++steps;
    }
    // The view moves up as far as the selection did, but not above the first entry: first visible
    // 5 less 3 steps gives 2.
    list->SetFirstVisible(std::max(0, static_cast<int>(list->firstVisible) - steps));
  } else {
    while (index < count - 1 && ComparePrefix(typedPrefix_, textAt(index)) > 0) {
      ++index;
      ++steps;
    }
    int top = list->firstVisible + steps;
    // Keeps the last page full: with 20 entries and 6 lines, a top of 17 becomes 14.
    if (top + list->visibleLines > count) top = std::max(0, count - static_cast<int>(list->visibleLines));
    list->SetFirstVisible(top);
  }
  list->SelectByIndex(index, false);
  if (const ListBoxItem* entry = GetSelectedEntry()) selectedId_ = entry->identifier;
  Refresh();
}

LONG ComboBox::OnMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // A case added to the switch must have a kind inside these bounds, or it is not reached.
  if (kind < MWIN_MSG_WHEEL || kind > MWIN_MSG_STATIC_CLICK) return 0;
  const auto code = static_cast<DWORD>(wparam & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_WHEEL: {
      if (list == nullptr) return 0;
      if (isOpen_ != 0) return list->messageProc != nullptr ? list->messageProc(list, message, wparam, lparam) : 0;
      const int count = list->itemCount;
      if (count == 0) return 0;
      if (textWindow != nullptr) {
        short sx = 0, sy = 0;
        // The point comes in the box's coordinates, the text's rectangle in the screen's.
        ClientToScreen(MWinPointX(lparam), MWinPointY(lparam), &sx, &sy);
        if (sy > textWindow->GetScreenRect().bottom) return 0;  // below the text
      }
      const int index = list->GetSelectedIndex();
      const int delta = GetAppHooks()->GetMouseWheelDelta();
      // One notch moves one entry whatever the size of the delta; at either end next stays equal
      // to index and nothing is reported.
      int next = index;
      if (delta > 0 && index < count - 1) next = index + 1;
      if (delta < 0 && index > 0) next = index - 1;
      if (index < 0) next = 0;
      if (next != index) list->SelectByIndex(next, true);  // the list reports the choice
      return 1;
    }
    case MWIN_MSG_ACTIVATE:
    case MWIN_MSG_STATIC_CLICK:
      Open(isOpen_ == 0 ? 1 : 0);
      return 1;
    case MWIN_MSG_LIST_CHOOSE: {
      if (list == nullptr) return 0;
      if (const ListBoxItem* entry = GetSelectedEntry()) selectedId_ = entry->identifier;
      // Closing before notifying means the owner's handler finds the box closed and the new text
      // in place.
      Open(0);
      NotifySelection();
      return 1;
    }
    case MWIN_MSG_CHAR:
      if (code != kKeyEscape && code != kKeyEnter) TypeAhead(code);
      return 0;
    case MWIN_MSG_KEY_DOWN:
      if (code == kKeyEscape && isOpen_ != 0) Open(0);
      return 0;
    default:
      return 0;
  }
}

LONG ComboBoxProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* combo = dynamic_cast<ComboBox*>(window);
  return combo != nullptr ? combo->OnMessage(message, wparam, lparam) : 0;
}
