// The two windows that show a message record: the message box (picture,
// title, formatted text, an optional entry field and up to two buttons; the
// player's answer goes to the record's OnResult) and the alert (a notice
// with a Done button). Single windows built at start-up, opened by the
// popup queue for kinds 10 and 11.
//
// The answered state belongs to the record it was given for: each window
// deletes every record it takes exactly once, answered or not.
#pragma once

#include <functional>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"

class CMessageData;
class CPopupManager;

class CMessageBoxWnd : public classEditFieldWin {
 public:
  explicit CMessageBoxWnd(MWin* parent);
  // Deletes a record still held.
  ~CMessageBoxWnd() override;

  void Create() override;
  // Hides the box; a record still held goes unanswered.
  void Hide(int mode) override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Takes the record; one held before is deleted unanswered (logged).
  void SetRecord(CMessageData* record);
  const CMessageData* Record() const { return m_record; }
  // The record's OnResult with the entry field's text and the button (1
  // "Yes"/"Cancel", 2 "No"/"Done"), then the record goes.
  void Answer(int button);

 private:
  void DropRecord();

  CMessageData* m_record = nullptr;
  bool m_created = false;
  WORD m_title = 0, m_text = 0, m_picture = 0, m_entry = 0, m_cancel = 0, m_ok = 0;
};

class CAlertWnd : public classEditFieldWin {
 public:
  explicit CAlertWnd(MWin* parent);
  ~CAlertWnd() override;

  void Create() override;
  // Hides a visible alert and finishes its record.
  void Hide(int mode) override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Only while free; a second record while one is held is deleted (logged).
  void SetRecord(CMessageData* record);
  bool IsFree() const { return m_record == nullptr; }
  // The record's OnResult with no text and button 2, then it goes.
  void Finish();

 private:
  CMessageData* m_record = nullptr;
  bool m_created = false;
  WORD m_title = 0, m_text = 0, m_picture = 0, m_done = 0;
};

extern CMessageBoxWnd* g_pMessageBoxWnd;
extern CAlertWnd* g_pAlertWnd;

// The openers of kinds 10 (message box) and 11 (alert) in the queue, over
// the two windows. `centreMap` is called with a record's map position when
// "AutoFocus" is on and both coordinates are 0 or above (the map issue's
// UICenterMapOn; may be empty).
void RegisterMessageWindows(CPopupManager& manager, CMessageBoxWnd* box, CAlertWnd* alert,
                            std::function<void(int, int)> centreMap);
