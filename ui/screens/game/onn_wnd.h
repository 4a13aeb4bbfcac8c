// The news window: the local empire's turn messages of this turn, one row
// each with its picture; "go to" jumps to the selected story's subject and
// a check box switches the automatic news off. The turn start fills it
// (AddMessage after ClearMessages) and queues it as popup kind 34 when it
// would list anything (UIShowONN counts with CountEntries).
//
// The window keeps its own copy of each message: the model's slots may be
// written again (by the diplomacy rules, on any thread) while the window
// waits in the queue or shows. A story's needs-orders mark (a colony with
// nothing to build) is the news entry's, not the saved record's.
//
// One window for the run, g_pONNWnd, made by CreateMainWindows.
//
// Threads: main thread only; Go to takes the game-state lock to read the
// planet it goes to.
#pragma once

#include <string>
#include <vector>

#include "data/empire_records.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CInfoIcon;
class CustomListBox;

class CONNWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 34;
  // A message kind's row: the planet (only when it needs orders while
  // "EmptyQueue" is on), the ones always listed, and the rest never.
  static bool ListsKind(LONG kind, bool needsOrders, bool emptyQueue);

  struct Story {
    ONNMessage message;
    bool needsOrders = false;
    bool hasIcon = false;
  };

  explicit CONNWnd(MWin* parent);
  ~CONNWnd() override;

  // Loads "screens\ONNWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void AddMessage(const ONNMessage& message, CInfoIcon* icon, bool needsOrders);
  void ClearMessages();
  // The rows the list would show; kinds the list never shows count too.
  LONG CountEntries() const;

  const std::vector<Story>& Stories() const { return m_stories; }
  CustomListBox* GetList() const { return m_list; }
  WORD Field(const char* objId) const;

 private:
  void BuildList();
  void GoTo();
  int SelectedStory() const;

  std::vector<Story> m_stories;
  CustomListBox* m_list = nullptr;
  bool m_created = false;
  WORD m_goTo = 0, m_done = 0, m_showCheck = 0, m_showTitle = 0, m_storiesTitle = 0, m_listField = 0;

 public:
  WindowRegistration<CONNWnd> registration;
};

// One story row: its index in the news window's stories.
class CONNEntryWnd : public CCustomListBoxEntry {
 public:
  explicit CONNEntryWnd(MWin* parent);
  // Loads "screens\ONNEntryWnd.dxpack" once.
  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // Null clears the title and the pictures.
  void SetMessage(int index, const CONNWnd::Story* story);
  int Index() const { return m_index; }
  WORD Field(const char* objId) const;

 private:
  int m_index = -1;
  bool m_created = false;
};

extern CONNWnd* g_pONNWnd;
// Makes the news window (hidden), registers kind 34 and the count
// UIShowONN asks for.
CONNWnd* CreateONNWindow(MWin* parent);
