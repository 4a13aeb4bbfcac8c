/*
 * Shows queued messages in two windows, a message box with up to two buttons and an alert with
 * one, and passes the player's answer to the message's record. The handlers registered for kinds
 * 10 and 11 take the record out of the popup request, give it to the window, show the window and
 * fill its fields, which needs the record to be set first. The box answers its record and then
 * hides, so a box hidden any other way drops the record unanswered. The alert answers from Hide
 * itself, so hiding a visible alert by any route counts as an answer.
 */
#include "ui/screens/game/message_windows.h"

#include <string>
#include <utility>

#include "control_ids/AlertWnd.h"
#include "control_ids/MessageBoxWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "galaxy/galaxy_turn.h"
#include "ports/interface_color.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "platform/safeguards.h"

CMessageBoxWnd* g_pMessageBoxWnd = nullptr;
CAlertWnd* g_pAlertWnd = nullptr;

namespace {

// Without a string table the entry's key is shown instead, so a button still reads "Yes" or
// "Cancel".
const char* MessageWindowText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// The message's low word carries the field's id. An id of zero stands for no field, so a message
// with a zero low word cannot match a button that was never found.
bool IsActivationOf(DWORD message, WORD fieldId) {
  return MWinKind(message) == MWIN_MSG_ACTIVATE && fieldId != 0 && (message & 0xFFFF) == fieldId;
}

// Pointer moves and clicks stop at these windows.
LONG ConsumePointer(DWORD message) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// ---- The message box

CMessageBoxWnd::CMessageBoxWnd(MWin* parent) : classEditFieldWin(parent) { SetName("MessageBoxWnd"); }

// A record still held here is deleted without OnResult being called.
CMessageBoxWnd::~CMessageBoxWnd() { DropRecord(); }

// Clearing the pointer makes a second call harmless, which matters because Hide and the destructor
// both come through here.
void CMessageBoxWnd::DropRecord() {
  delete m_record;
  m_record = nullptr;
}

void CMessageBoxWnd::Create() {
  // Refresh calls Create every time; this check lets the loading below run only once.
  if (!CreateOnce(m_created)) return;
  // The window goes where the package laid its back control out (its
  // scripts centre it on the screen); without the package it stays empty.
  if (!LoadScreenPackage(*this, "screens\\MessageBoxWnd.dxpack", ids::MessageBoxWnd::MessageBox_Back)) return;
  // The ids can be looked up only after the package has created the controls.
  m_title = GetFieldId(ids::MessageBoxWnd::MessageBox_Title);
  m_text = GetFieldId(ids::MessageBoxWnd::MessageBox_FText_Container);
  m_picture = GetFieldId(ids::MessageBoxWnd::MessageBox_PictureFrame);
  m_entry = GetFieldId(ids::MessageBoxWnd::MessageBox_Entry_Value);
  m_ok = GetFieldId(ids::MessageBoxWnd::MessageBox_Button_OK);
  m_cancel = GetFieldId(ids::MessageBoxWnd::MessageBox_Button_Cancel);
}

void CMessageBoxWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  if (MWin* entry = GetFieldWindow(m_entry)) entry->SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Takes ownership. Setting the record already held changes nothing, as dropping it first would
// leave a deleted pointer. Null drops the current record and leaves the box without one.
void CMessageBoxWnd::SetRecord(CMessageData* record) {
  if (m_record != nullptr && m_record != record) {
    DebugMessage("CMessageBoxWnd: a record was replaced before it was answered; it goes unanswered");
    DropRecord();
  }
  m_record = record;
}

void CMessageBoxWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  // Without a record the fields keep what they showed last.
  if (m_record == nullptr) return;
  const CMessageData& r = *m_record;
  SetFieldText(m_title, r.strTitle.c_str());
  SetFieldFormattedText(m_text, r.strText.c_str());
  if (r.bTextureName != 0)
    SetPictureFrameTexture(m_picture, r.szPicture, nullptr, true, false);
  else
    SetPictureFrame(m_picture, r.szPicture);
  // Preset entry text is enough to show the entry field, even when bEntryField is 0.
  if (r.strEntryText.empty() && r.bEntryField == 0) {
    SetFieldHidden(m_entry, true, false);
  } else {
    SetFieldEntryText(m_entry, r.strEntryText.c_str(), 0);
    SetFieldHidden(m_entry, false, false);
  }
  // bNoButtons wins over bYesNo, and bYesNo over bCancel. With bYesNo the cancel control reads
  // "Yes" and the OK control "No", so Yes answers 1 and No answers 2.
  if (r.bNoButtons != 0) {
    SetFieldHidden(m_cancel, true, false);
    SetFieldHidden(m_ok, true, false);
  } else if (r.bYesNo != 0) {
    SetFieldText(m_cancel, MessageWindowText("MessageBoxWnd", "Yes"));
    SetFieldText(m_ok, MessageWindowText("MessageBoxWnd", "No"));
    // Both are shown explicitly, since an earlier message may have hidden them.
    SetFieldHidden(m_cancel, false, false);
    SetFieldHidden(m_ok, false, false);
  } else {
    SetFieldText(m_cancel, MessageWindowText("MessageBoxWnd", "Cancel"));
    SetFieldHidden(m_cancel, r.bCancel == 0, false);
    SetFieldText(m_ok, MessageWindowText("MessageBoxWnd", "Done"));
    SetFieldHidden(m_ok, false, false);
  }
}

void CMessageBoxWnd::Answer(int button) {
  if (m_record != nullptr) {
    const MWin* entry = GetFieldWindow(m_entry);
    // Text in a hidden entry field is not read; the record then gets an empty string.
    const char* text = entry != nullptr && !entry->IsHidden() ? GetFieldEntryText(m_entry) : nullptr;
    // The record may queue further prompts from its answer; it is ours
    // until it is deleted here.
    CMessageData* record = m_record;
    // Cleared before the callback, so if OnResult causes the box to hide, DropRecord finds nothing
    // and the record is not deleted twice.
    m_record = nullptr;
    record->OnResult(text != nullptr ? text : "", button);
    delete record;
  }
  SetFieldHidden(m_entry, true, false);
}

LONG CMessageBoxWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const int button = IsActivationOf(message, m_ok) ? 2 : IsActivationOf(message, m_cancel) ? 1 : 0;
  if (button != 0) {
    // Must come before Hide, which would delete the record unanswered.
    Answer(button);
    Hide(1);
    return 1;
  }
  if (ConsumePointer(message) != 0) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CMessageBoxWnd::Hide(int mode) {
  classEditFieldWin::Hide(mode);
  // Hidden by anything but an answer (AI-test mode, a screen change): the
  // record goes unanswered.
  DropRecord();
  SetFieldHidden(m_entry, true, false);
}

// ---- The alert

CAlertWnd::CAlertWnd(MWin* parent) : classEditFieldWin(parent) { SetName("AlertWnd"); }

// Deletes a pending record without answering it, unlike Hide.
CAlertWnd::~CAlertWnd() {
  delete m_record;
  m_record = nullptr;
}

void CAlertWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\AlertWnd.dxpack", ids::AlertWnd::Alert_Window_Back)) return;
  m_text = GetFieldId(ids::AlertWnd::Alert_FText);
  m_picture = GetFieldId(ids::AlertWnd::Alert_Picture);
  m_title = GetFieldId(ids::AlertWnd::Alert_Title_Text);
  m_done = GetFieldId(ids::AlertWnd::Alert_Done_Button);
  // The button's label is fixed once here. The other fields start blank and are filled from each
  // record in UpdateFields.
  SetFieldText(m_done, MessageWindowText("AlertWnd", "DoneBtn"));
  SetFieldFormattedText(m_text, "");
  SetPictureFrame(m_picture, "");
  SetFieldText(m_title, "");
}

void CAlertWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

void CAlertWnd::SetRecord(CMessageData* record) {
  // Setting the shown record again must not reach the delete below.
  if (record == nullptr || record == m_record) return;
  if (m_record != nullptr) {
    // The alert shows one record at a time; a second one would be lost
    // without an owner.
    DebugMessage("CAlertWnd: a second record while one is shown; it goes unanswered");
    // The opposite of the message box: the record on show stays and the newcomer is deleted.
    delete record;
    return;
  }
  m_record = record;
}

void CAlertWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (m_record == nullptr) return;
  SetFieldFormattedText(m_text, m_record->strText.c_str());
  SetPictureFrame(m_picture, m_record->szPicture);
  SetFieldText(m_title, m_record->strTitle.c_str());
}

void CAlertWnd::Finish() {
  // Taken out of the member first, so a callback that reaches Finish again finds no record.
  CMessageData* record = m_record;
  m_record = nullptr;
  if (record == nullptr) return;
  record->OnResult(nullptr, 2);
  delete record;
}

LONG CAlertWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  if (IsActivationOf(message, m_done)) {
    // The galaxy posts the map updates it held back while the alert showed.
    {
      // The inner block releases the game state before Hide, so this guard is not held while the
      // record's OnResult runs.
      GameStateGuard state;
      if (g_pGalaxy != nullptr) {
        g_pGalaxy->Turn().FlushMapUpdates();
        g_pGalaxy->Turn().FlushPlanetUpdates();
      }
    }
    Hide(1);
    return 1;
  }
  if (ConsumePointer(message) != 0) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CAlertWnd::Hide(int mode) {
  // An alert that is already hidden must not answer, so a repeated Hide leaves a waiting record
  // alone.
  if (IsHidden()) return;
  classEditFieldWin::Hide(mode);
  Finish();
}

// ---- The queue's kinds 10 and 11

void RegisterMessageWindows(CPopupManager& manager, CMessageBoxWnd* box, CAlertWnd* alert,
                            std::function<void(int, int)> centreMap) {
  manager.RegisterKind(10, [box, centreMap = std::move(centreMap)](PopupRequest& request) -> MWin* {
    if (box == nullptr) return nullptr;
    CMessageData* record = request.pMessage;
    // From here the request no longer owns the record. If the box is missing, the return above
    // leaves it with the request.
    request.pMessage = nullptr;
    // Coordinates default to -1, so a message without a position never moves the map, while tile
    // (0, 0) is valid. AutoFocus counts as on unless stored as 0.
    if (record != nullptr && centreMap && GetPreferenceInt("GameOptions", "AutoFocus", 1) != 0 &&
        record->nMapX >= 0 && record->nMapY >= 0)
      centreMap(record->nMapX, record->nMapY);
    box->SetRecord(record);
    box->Show();
    box->UpdateFields();  // also when the box was showing already
    return box;
  });
  manager.RegisterKind(11, [alert](PopupRequest& request) -> MWin* {
    if (alert == nullptr) return nullptr;
    CMessageData* record = request.pMessage;
    request.pMessage = nullptr;
    // If the alert already holds another record, this one is deleted here, and the update below
    // fills the fields from the earlier one again.
    alert->SetRecord(record);
    alert->Show();
    alert->UpdateFields();
    return alert;
  });
}
