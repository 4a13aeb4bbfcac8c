/*
 * Asks the player for a name, a description and a template choice, and passes the outcome to
 * whichever request the dialog holds at that moment. The popup opener at the end takes the record
 * out of the queue's request, fills the fields, gives the record to the dialog and shows it. A
 * button press arrives in OnMessage and goes to Answer, which calls the request's OnResult and
 * then hides the dialog, so the handler reads the fields while they still hold what was typed. The
 * setters build the controls on demand; the getters are const and do not.
 */
#include "ui/screens/shell/save_item_wnd.h"

#include <string>

#include "control_ids/SaveItemWnd.h"
#include "core/debug_log.h"
#include "core/string_table.h"
#include "ports/interface_color.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

CSaveItemWnd* g_pSaveItemWnd = nullptr;

namespace {

constexpr const char* kSaveItemPackage = "screens\\SaveItemWnd.dxpack";
// The entry fields centre their text vertically by default; a description
// of several lines reads from the top.
constexpr DWORD kSaveItemVerticalCentre = 0x4;

}  // namespace

CSaveItemWnd::CSaveItemWnd(MWin* parent) : classEditFieldWin(parent) { SetName("SaveItemWnd"); }

CSaveItemWnd::~CSaveItemWnd() = default;

// 0xFFFF stands for a control the package does not have. The id members start with the same value,
// so a control that was never looked up and one that was not found look alike.
WORD CSaveItemWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

void CSaveItemWnd::Create() {
  // The setters, UpdateFields and Refresh all come through here first, so the m_created guard is
  // what keeps the package from being loaded again under controls that already hold text.
  if (!CreateOnce(m_created)) return;
  // When the package fails to load, the ids below keep their initial 0xFFFF.
  if (!LoadScreenPackage(*this, kSaveItemPackage)) return;
  // The dialog takes the place and size of its back; the controls sit on it.
  FitToBackControl(Field(ids::SaveItemWnd::SaveItem_Back));
  // These six ids are kept because later calls need them: OnMessage compares against them and the
  // accessors address fields by them. The other controls are touched only during the build, so
  // their ids are looked up in place.
  m_name = Field(ids::SaveItemWnd::SaveItem_Name_Value);
  m_details = Field(ids::SaveItemWnd::SaveItem_Details_Value);
  m_ok = Field(ids::SaveItemWnd::SaveItem_Button_1);
  m_cancel = Field(ids::SaveItemWnd::SaveItem_Button_2);
  m_template = Field(ids::SaveItemWnd::SaveItem_Template_Checkbox);
  m_templateTitle = Field(ids::SaveItemWnd::SaveItem_Template_Title);
  SetFieldText(Field(ids::SaveItemWnd::SaveItem_Name_Title), ShellScreenText("SaveItemWnd", "NameTitle"));
  SetFieldText(Field(ids::SaveItemWnd::SaveItem_Details_Title),
               ShellScreenText("SaveItemWnd", "DetailsTitle"));
  SetFieldText(m_ok, ShellScreenText("SaveItemWnd", "OK"));
  SetFieldText(m_cancel, ShellScreenText("SaveItemWnd", "Cancel"));
  SetFieldText(m_templateTitle, ShellScreenText("SaveItemWnd", "SaveAsTemplate"));
  if (auto* details = FieldAs<EntryField>(m_details)) {
    // A longer description set by a caller grows the buffer; typing stops
    // at the room given here.
    details->SetFixedSize(false);
    details->SetMaxLength(kDetailsLength);
    // Only this one bit is cleared and the other format bits stay: 0x25 would become 0x21.
    details->textFormat &= ~kSaveItemVerticalCentre;
  }
  if (MWin* glare = GetFieldWindow(Field(ids::SaveItemWnd::SaveItem_Glare)))
    glare->flags |= MWF_MOUSE_TRANSPARENT;
}

// An opening resets the template box alone. The name and description must survive it, since the
// opener sets them before it calls Show.
void CSaveItemWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  // The box keeps its choice as the latched look; both looks go.
  if (auto* box = FieldAs<PushButton>(m_template)) box->SetLatched(0);
  SetFieldChecked(m_template, false);
}

void CSaveItemWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Takes ownership, so the object must come from new and have no other owner. Passing the pointer
// already held would delete the object and keep its address.
void CSaveItemWnd::SetRequest(CMessageData* request) { m_request.reset(request); }

void CSaveItemWnd::SetItemName(const char* text) {
  Create();
  SetFieldEntryText(m_name, text != nullptr ? text : "", 0);
}

void CSaveItemWnd::SetDetails(const char* text) {
  Create();
  SetFieldEntryText(m_details, text != nullptr ? text : "", 0);
}

// Returns a copy, which stays valid when the field is changed later. A field without text reads as
// an empty string, so callers need no null check.
std::string CSaveItemWnd::GetItemName() const {
  const char* text = GetFieldEntryText(m_name);
  return text != nullptr ? text : "";
}

std::string CSaveItemWnd::GetDetails() const {
  const char* text = GetFieldEntryText(m_details);
  return text != nullptr ? text : "";
}

// A layout without the box counts as not ticked.
bool CSaveItemWnd::IsTemplateChecked() const {
  return GetFieldWindow(m_template) != nullptr && IsFieldChecked(m_template);
}

// Hiding does not untick the box, and IsTemplateChecked does not ask whether it is hidden. That a
// hidden box reads as clear rests on the reset in UpdateFields.
void CSaveItemWnd::SetTemplateOptionHidden(bool hidden) {
  Create();
  SetFieldHidden(m_template, hidden, false);
  SetFieldHidden(m_templateTitle, hidden, false);
}

// The handler runs before the hide, because hiding lets the popup manager go on to its next entry.
// Without a request the buttons still close the dialog.
void CSaveItemWnd::Answer(int button) {
  // The request stays after its answer until the next one replaces it: its
  // handler may ask the dialog again (a name to type anew).
  if (m_request) m_request->OnResult(nullptr, button);
  Hide(1);
}

LONG CSaveItemWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE)
    return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (control == m_ok) {
        Answer(2);
        return 1;
      }
      if (control == m_cancel) {
        Answer(1);
        return 1;
      }
      if (control == m_template) {
        // Each press flips the box: a checked state of 0 latches 1, anything else latches 0.
        if (auto* box = FieldAs<PushButton>(m_template)) box->SetLatched(box->IsChecked() != 0 ? 0 : 1);
        return 1;
      }
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    // Mouse moves and clicks end here and do not reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// Sets the texts and the template option only. The request comes separately through TakePrompt,
// and nothing here shows the dialog.
void CSaveItemWnd::SetUpItem(const char* title, const char* text, LONG mode) {
  SetItemName(title);
  SetDetails(text);
  SetTemplateOptionHidden(mode != 0);
}

void CSaveItemWnd::ReadFields(std::string& name, std::string& details, bool& asTemplate) {
  name = GetItemName();
  details = GetDetails();
  asTemplate = IsTemplateChecked();
}

CSaveItemWnd* CreateSaveItemWindow(MWin* parent) {
  auto* dialog = new CSaveItemWnd(parent);
  dialog->registration.Register(dialog, g_pSaveItemWnd)
      .PopupKind(CSaveItemWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   CSaveItemWnd* window = g_pSaveItemWnd;
                   // This check stands before the record is taken, so a request that finds no
                   // dialog keeps its record.
                   if (window == nullptr) return nullptr;
                   CMessageData* record = request.pMessage;
                   // Clearing the pointer completes the handover: from here on the record belongs
                   // to the dialog, which stores it through SetRequest below.
                   request.pMessage = nullptr;
                   // A request that carries its starting texts fills the fields; one
                   // queued behind an open dialog keeps what its caller set there.
                   if (record != nullptr && (!record->strEntryText.empty() || !record->strText.empty())) {
                     // One non-empty text is enough to set both fields: a record with the entry
                     // text "Scout" and no description writes "Scout" and empties the description.
                     window->SetItemName(record->strEntryText.c_str());
                     window->SetDetails(record->strText.c_str());
                   }
                   // nParam: the template option is not offered (maps and races).
                   window->SetTemplateOptionHidden(request.nParam != 0);
                   // A null record is passed on too; it drops the previous request, so an old
                   // handler cannot receive this opening's answer.
                   window->SetRequest(record);
                   window->BringToFront(0);
                   window->Show();
                   return window;
                 })
      .CommandSlot(g_SaveItemCommands);
  dialog->Hide(0);
  return dialog;
}
