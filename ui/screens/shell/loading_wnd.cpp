/*
 * Keeps the loading hints and turns the shell's separate settings into one message for the loading
 * dialog. LoadingDialogSeam stores caption, background, hint choice and override, and marks them
 * changed; Apply passes them to LoadingDialog::SetContent, which draws a hint from g_Hints, builds
 * a record and gives it to CLoadSaveWnd. The window owns that record and deletes it on Hide, so
 * the seam's Show builds a new one when none is left. The hints should be read before the first
 * SetContent that wants one.
 */
#include "ui/screens/shell/loading_wnd.h"

#include <pugixml.hpp>
#include <string>

#include "control_ids/LoadingWnd.h"
#include "core/debug_log.h"
#include "core/string_table.h"
#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

std::vector<HintRecord> g_Hints;
LoadingDialog* g_pLoadingDialog = nullptr;

namespace {

constexpr const char* kLoadingPackage = "screens\\LoadingWnd.dxpack";
constexpr const char* kLoadingHintFolder = ".\\gfx\\loading\\";

}  // namespace

// ---- Hints

HintRecord CHintXMLParser::Parse(const pugi::xml_node& hint) const {
  HintRecord record;
  // Children other than Text and Image are ignored, and a repeated element overwrites the earlier
  // value. An image value of "a.png" becomes ".\gfx\loading\a.png", while an empty one stays empty
  // and so still means no picture.
  for (pugi::xml_node child = hint.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string name = child.name();
    if (name == "Text") {
      record.text = child.child_value();
    } else if (name == "Image") {
      record.image = child.child_value();
      // Always below the loading pictures' folder, whatever the value says.
      if (!record.image.empty()) record.image = kLoadingHintFolder + record.image;
    }
  }
  return record;
}

// Appends without clearing, so a second call would list the hints twice. A document without
// "Hints" gives a null node, the loop does not run and the result is still 0.
int ReadHintsXml(const pugi::xml_node& document) {
  const CHintXMLParser parser;
  for (pugi::xml_node hint = document.child("Hints").first_child(); hint; hint = hint.next_sibling()) {
    if (hint.type() != pugi::node_element || std::string(hint.name()) != "Hint") continue;
    g_Hints.push_back(parser.Parse(hint));
  }
  return 0;
}

// ---- The window

CLoadSaveWnd::CLoadSaveWnd(MWin* parent) : classEditFieldWin(parent) {}

CLoadSaveWnd::~CLoadSaveWnd() = default;

// Unknown names give 0xFFFF, and the lookup adds nothing to the map.
WORD CLoadSaveWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

void CLoadSaveWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kLoadingPackage)) return;
  FitToBackControl(Field(ids::LoadingWnd::MessageBox_Back));
}

void CLoadSaveWnd::Hide(int mode) {
  // Message() is null from here on, which is how LoadingDialogSeam::Show knows that the content
  // must be built again, whoever hid the window.
  m_message.reset();
  classEditFieldWin::Hide(mode);
}

// Takes ownership. The record must be a new one: passing the one already held would delete it and
// keep the dangling pointer.
void CLoadSaveWnd::SetMessage(CLoadingMessageData* record) {
  m_message.reset(record);
  UpdateFields();
}

void CLoadSaveWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  // Without a record the fields keep their last contents.
  if (!m_message) return;
  const CLoadingMessageData& record = *m_message;
  SetFieldText(Field(ids::LoadingWnd::Loading_Bottom_Title), record.strCaption.c_str());
  // The hint text box needs both title and text. With a picture override both are empty, so this
  // box hides while the picture container below is still shown.
  SetFieldHidden(Field(ids::LoadingWnd::Loading_Hint_Container),
                 record.strTitle.empty() || record.strText.empty(), false);
  SetPictureFrame(Field(ids::LoadingWnd::Loading_Background_Picture), record.strSecondPicture.c_str());
  const WORD pictureContainer = Field(ids::LoadingWnd::Loading_Picture_Container);
  if (record.bHintShown != 0) {
    SetFieldText(Field(ids::LoadingWnd::Loading_Hint_Title), record.strTitle.c_str());
    SetFieldFormattedText(Field(ids::LoadingWnd::Loading_Hint_Text), record.strText.c_str());
    SetPictureFrame(Field(ids::LoadingWnd::Loading_Campaing_Picture), record.szPicture);
    SetFieldHidden(pictureContainer, false, false);
  } else {
    SetFieldHidden(pictureContainer, true, false);
  }
}

LONG CLoadSaveWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return 0;
  }
}

// ---- The dialog

LoadingDialog::LoadingDialog() {
  m_window = new CLoadSaveWnd(g_pRootWindow);
  m_window->SetName("Loading dialog.");
  // The controls are built up front, then hidden, which agrees with m_hidden starting at 1.
  m_window->Create();
  m_window->Hide(0);
  m_window->BringToFront(1);
}

bool LoadingDialog::IsHidden() const { return m_hidden != 0 || m_window == nullptr || m_window->IsHidden(); }

const CLoadingMessageData* LoadingDialog::Message() const {
  return m_window != nullptr ? m_window->Message() : nullptr;
}

void LoadingDialog::Show() {
  // A dialog already visible is left alone and not raised again.
  if (!IsHidden() || m_window == nullptr) return;
  m_window->BringToFront(1);
  m_window->Show();
  m_hidden = 0;
}

void LoadingDialog::Hide() {
  if (m_window != nullptr) m_window->Hide(0);
  m_hidden = 1;
}

void LoadingDialog::SetContent(const char* caption, const char* background, bool withHint,
                               const char* pictureOverride) {
  auto* record = new CLoadingMessageData;
  if (withHint) {
    record->bHintShown = 1;
    if (!g_Hints.empty()) {
      int index = 0;
      {
        // Switches crt_rand to the display stream for this one draw; the inner braces end the
        // switch straight after it.
        CrtStreamScope display(g_DisplayRandom);
        // The remainder keeps the index inside the list: with 12 hints a draw of 31 picks hint 7.
        // The list is known not to be empty here, so there is no division by zero.
        index = crt_rand() % static_cast<int>(g_Hints.size());
      }
      const HintRecord& hint = g_Hints[static_cast<size_t>(index)];
      record->strText = hint.text;
      record->strTitle = ShellScreenText("Dialog", "Hint");
      if (pictureOverride != nullptr) {
        // A scenario's own picture stands alone: no hint text beside it.
        record->SetPicture(pictureOverride);
        record->strText.clear();
        record->strTitle.clear();
      } else {
        record->SetPicture(hint.image.c_str());
      }
    }
  }
  record->strSecondPicture = background != nullptr ? background : "";
  record->strCaption = caption != nullptr ? caption : "";
  // SetMessage takes the record over; with no window to own it, it is deleted here.
  if (m_window != nullptr)
    m_window->SetMessage(record);
  else
    delete record;
}

// ---- The shell's seam

void LoadingDialogSeam::SetTitle(const char* title) {
  m_caption = title != nullptr ? title : "";
  m_changed = true;
}

void LoadingDialogSeam::SetPicture(const char* picture) {
  m_background = picture != nullptr ? picture : "";
  m_changed = true;
}

void LoadingDialogSeam::SetHint(bool shown) {
  m_hint = shown;
  m_changed = true;
}

void LoadingDialogSeam::SetPictureOverride(const char* picture) {
  m_override = picture != nullptr ? picture : "";
  m_changed = true;
}

// Without a dialog the change mark stays set, so the settings wait for a later call. Empty strings
// are passed as null, which SetContent reads as no background and no override.
void LoadingDialogSeam::Apply() {
  if (g_pLoadingDialog == nullptr) return;
  m_changed = false;
  g_pLoadingDialog->SetContent(m_caption.c_str(), m_background.empty() ? nullptr : m_background.c_str(),
                               m_hint, m_override.empty() ? nullptr : m_override.c_str());
}

void LoadingDialogSeam::Show() {
  if (g_pLoadingDialog == nullptr) return;
  // The content is put in before the dialog becomes visible. The second test covers a dialog
  // hidden since the last Apply, whose record is gone although no setting changed.
  if (m_changed || g_pLoadingDialog->Message() == nullptr) Apply();
  g_pLoadingDialog->Show();
}

void LoadingDialogSeam::Hide() {
  // A scenario's picture belongs to the game it began; the next load or
  // save shows its own content.
  if (!m_override.empty()) {
    m_override.clear();
    m_changed = true;
  }
  if (g_pLoadingDialog != nullptr) g_pLoadingDialog->Hide();
}

bool LoadingDialogSeam::IsShown() const {
  return g_pLoadingDialog != nullptr && !g_pLoadingDialog->IsHidden();
}

// Several setter calls within a frame become one update. With hints on, each update draws again,
// so the hint may change while the dialog is open. Changes made while hidden wait for Show.
void LoadingDialogSeam::NextFrame() {
  if (m_changed && IsShown()) Apply();
}
