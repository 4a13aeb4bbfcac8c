/*
 * Messages reach OnMessage through SpinnerProc, and the wheel and the two buttons end in Increment
 * or Decrement. numeric_ decides what these change: value_ within its range, or index_ into
 * items_. Both refresh the display before they call NotifySelect, so a parent that handles the
 * message already finds the new state. SetValue and AddItem change the spinner without telling the
 * parent.
 */
#include "ui/framework/spinner.h"

#include <algorithm>
#include <cstdio>

#include "ui/framework/app_hooks.h"
#include "ui/framework/push_button.h"
#include "platform/safeguards.h"

Spinner::Spinner(MWin* parentWindow) : MWin(parentWindow) {
  messageProc = &SpinnerProc;
  acceptsWheel = 1;
}

void Spinner::SetDisplayText(const char* newText) {
  if (display != nullptr) display->SetText(newText);
}

void Spinner::ShowValue() {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, showSign_ ? "%+ld" : "%ld", static_cast<long>(value_));
  SetDisplayText(buffer);
}

void Spinner::ShowItem() {
  if (index_ >= 0 && index_ < GetCount()) SetDisplayText(items_[static_cast<std::size_t>(index_)].c_str());
}

void Spinner::NotifySelect(LPARAM byProgram) {
  SendToParent(MWinMessage(MWIN_MSG_SPIN_SELECT, id), static_cast<WPARAM>(index_), byProgram);
}

int Spinner::SetValue(LONG v) {
  if (!numeric_) return 0;
  // std::clamp needs a low bound that is not above the high one, so the limits are put in order
  // first: with a range set as 10 to 2, a value of 15 becomes 10.
  value_ = std::clamp(v, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  ShowValue();
  return 1;
}

int Spinner::AddItem(const char* newText, bool unique) {
  if (newText == nullptr || (unique && ContainsItem(newText))) return 0;
  items_.emplace_back(newText);
  // index_ starts at 0 and so already selects the first text, which is why it is shown at once.
  if (items_.size() == 1) SetDisplayText(newText);
  return 1;
}

bool Spinner::ContainsItem(const char* newText) const {
  return newText != nullptr && std::find(items_.begin(), items_.end(), newText) != items_.end();
}

int Spinner::SelectItem(int newIndex) {
  if (numeric_ || newIndex < 0 || newIndex >= GetCount()) return 0;
  index_ = newIndex;
  ShowItem();
  NotifySelect(1);
  return 1;
}

int Spinner::SelectItemByText(const char* newText) {
  if (numeric_ || newText == nullptr) return 0;
  const auto found = std::find(items_.begin(), items_.end(), newText);
  if (found == items_.end()) return 0;
  index_ = static_cast<int>(found - items_.begin());
  SetDisplayText(newText);
  NotifySelect(1);
  return 1;
}

const char* Spinner::GetSelectedText() const {
  if (index_ < 0 || index_ >= GetCount()) return nullptr;
  return items_[static_cast<std::size_t>(index_)].c_str();
}

// Also leaves numeric mode and sets the range back to 0 to 1, so a numeric spinner has to be set
// up again; step_ and showSign_ stay.
void Spinner::ClearItems() {
  items_.clear();
  index_ = 0;
  numeric_ = false;
  minimum_ = 0;
  maximum_ = 1;
  value_ = 0;
  SetDisplayText("");
}

void Spinner::Increment() {
  if (numeric_) {
    // The last step is cut short at the limit: from 8 with step 5 and maximum 10 the value becomes
    // 10.
    if (value_ < maximum_) value_ = std::min(maximum_, value_ + step_);
    ShowValue();
  } else if (!items_.empty()) {
    // Wraps round: with three texts, index 2 is followed by 0.
    index_ = (index_ + 1) % GetCount();
    ShowItem();
  }
  // A numeric spinner at its maximum still notifies.
  NotifySelect(0);
}

void Spinner::Decrement() {
  if (numeric_) {
    if (value_ > minimum_) value_ = std::max(minimum_, value_ - step_);
    ShowValue();
  } else if (!items_.empty()) {
    // Without texts the index stays; it would otherwise become -1.
    index_ = index_ == 0 ? GetCount() - 1 : index_ - 1;
    ShowItem();
  }
  NotifySelect(0);
}

LONG Spinner::OnMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  if (disabled != 0) return 1;
  const DWORD kind = MWinKind(message);
  if (kind < MWIN_MSG_LDOUBLECLICK || kind > MWIN_MSG_STATIC_CLICK) return 0;
  switch (kind) {
    case MWIN_MSG_LDOUBLECLICK:
      SendToParent(MWinMessage(kSpinnerDoubleClickKind, id), wparam, lparam);
      return 1;
    case MWIN_MSG_WHEEL:
      if (GetAppHooks()->GetMouseWheelDelta() / 120 >= 1)
        Increment();
      else
        Decrement();
      return 1;
    case MWIN_MSG_ACTIVATE: {
      // The low word of the message holds the id of the button that sent it.
      const WORD sender = static_cast<WORD>(message & 0xFFFF);
      if (sender == kSpinnerUpId) Increment();
      if (sender == kSpinnerDownId) Decrement();
      return 1;
    }
    case MWIN_MSG_STATIC_CLICK:
      SendToParent(MWinMessage(kSpinnerTextClickKind, id), wparam, lparam);
      return 1;
    default:
      return 0;
  }
}

LONG SpinnerProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* spinner = dynamic_cast<Spinner*>(window);
  return spinner != nullptr ? spinner->OnMessage(message, wparam, lparam) : 0;
}
