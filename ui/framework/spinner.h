// Spinner: steps through a numeric range or a list of texts with an Up and
// a Down button (window ids 0 and 1) and the mouse wheel, showing the value
// in a static string (window id 3). It tells its parent of every selection
// (0x8050, wparam the index, lparam 1 when the program chose and 0 when the
// user did), of a double click (0x8049) and of a click on its text
// (0x8048).
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/mwin.h"

class PushButton;
class StaticString;

LONG SpinnerProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

enum : DWORD { kSpinnerDoubleClickKind = 0x8049, kSpinnerTextClickKind = 0x8048 };
// Window ids of the spinner's parts.
enum : WORD { kSpinnerUpId = 0, kSpinnerDownId = 1, kSpinnerDisplayId = 3 };

class Spinner : public MWin {
 public:
  explicit Spinner(MWin* parent);

  virtual LONG OnMessage(DWORD message, WPARAM wparam, LPARAM lparam);

  // Numeric mode only (else 0): value limited to the range and shown.
  int SetValue(LONG v);
  LONG GetValue() const { return value_; }
  void SetNumeric(bool on) { numeric_ = on; }
  void SetRange(LONG minimum, LONG maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  void SetStep(LONG step) { step_ = step; }
  void SetShowSign(bool on) { showSign_ = on; }

  // 1 when added; refused for null and, with unique, for a text present.
  int AddItem(const char* text, bool unique);
  bool ContainsItem(const char* text) const;
  // Text mode only; 0 for an index past the texts.
  int SelectItem(int index);
  int SelectItemByText(const char* text);
  // Null when there is none.
  const char* GetSelectedText() const;
  int GetSelectedIndex() const { return index_; }
  int GetCount() const { return static_cast<int>(items_.size()); }
  void ClearItems();
  void SetDisplayText(const char* text);

  void Increment();
  void Decrement();

  // The parts made by the screen builder.
  PushButton* upButton = nullptr;
  PushButton* downButton = nullptr;
  StaticString* display = nullptr;

 private:
  void ShowValue();
  void ShowItem();
  void NotifySelect(LPARAM byProgram);

  int index_ = 0;
  std::vector<std::string> items_;
  bool numeric_ = false;
  bool showSign_ = false;
  LONG minimum_ = 0, maximum_ = 1, value_ = 0, step_ = 1;
};
