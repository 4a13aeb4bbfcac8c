// ComboBox: shows the chosen entry of a drop-down list in a static text and
// opens the list with its button. The list is a ListBox; typing while the
// box has the focus jumps to the first entry that starts with the typed
// letters (case ignored). The owner hears of each choice as 0x8045 with the
// entry's index.
//
// Threads: main thread only.
#pragma once

#include <map>
#include <string>

#include "ui/framework/mwin.h"

class ListBox;
struct ListBoxItem;
class PushButton;
class StaticString;

LONG ComboBoxProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

enum : DWORD { kComboSelectKind = 0x8045 };

class ComboBox : public MWin {
 public:
  ComboBox(MWin* parent, WORD windowId);

  // Slots 45 and 46.
  virtual void Refresh();
  virtual LONG OnMessage(DWORD message, WPARAM wparam, LPARAM lparam);

  void Create() override;
  void SetDisabled(DWORD newDisabled, DWORD showLook) override;
  void BringToFront(DWORD flag) override;
  DWORD HitTest(int px, int py) override;
  void ComputeBoundsWithChildren() override;

  // 1 when added; 0 without a list or for a null or empty text. id -1 is
  // the number of entries so far.
  int AddItem(const char* itemText, long itemId, DWORD data);
  void SelectById(DWORD itemId, bool notify);
  void SelectByText(const char* itemText, bool notify);
  void SelectFirst();
  void Clear();
  int GetCount() const;
  ListBoxItem* GetSelectedEntry() const;
  int GetSelectedIndex() const;
  // The data given with the entry (0 when none).
  DWORD GetItemData(DWORD itemId) const;
  void Open(int state);
  bool IsOpen() const { return isOpen_ != 0; }
  const std::string& TypedPrefix() const { return typedPrefix_; }
  DWORD SelectedId() const { return selectedId_; }

  ListBox* list = nullptr;
  StaticString* textWindow = nullptr;
  PushButton* button = nullptr;
  RECT openBounds{}, closedBounds{};

 private:
  void TypeAhead(DWORD code);
  void NotifySelection();

  int isOpen_ = 0;
  std::string typedPrefix_;
  DWORD selectedId_ = 0;
  std::map<DWORD, DWORD> data_;
};
