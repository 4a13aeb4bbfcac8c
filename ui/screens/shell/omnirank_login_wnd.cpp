/*
 * Runs a login as a background download that the window polls: a click or the confirm key starts
 * the process, and a tick notices its posted event. The event and the result code are shared with
 * the process by pointer, so both stay in place until the event is seen. The tick then frees the
 * request and acts on the result. The same process slot and screens object also serve the posting
 * of a finished game's outcome.
 */
#include "ui/screens/shell/omnirank_login_wnd.h"

#include <string>

#include "control_ids/OmnirankLoginWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_end_game_record.h"
#include "platform/debug_output.h"
#include "shell/omnirank_processes.h"
#include "shell/omnirank_screens.h"
#include "shell/shell_screens.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/shell/omnirank_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "platform/safeguards.h"

const char kOmnirankUserNameChars[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_- ";

namespace {

constexpr const char* kLoginTable = "OmnirankLoginWnd";
constexpr const char* kLoginScreenPackage = "screens\\OmnirankLoginWnd.dxpack";
constexpr const char* kLoginPrefsSection = "Omnirank";
constexpr const char* kLoginPrefsKey = "LastLoginName";

COmnirankClient* LoginSessionClient() {
  return g_pGameSession != nullptr ? g_pGameSession->GetAccountClient() : nullptr;
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// A scheme further into the text, or one written in capitals, does not pass.
bool IsWebAddress(const std::string& text) {
  return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

}  // namespace

// A missing table or entry becomes an empty text, which fails the same prefix test and returns
// false. Otherwise the result is the platform's.
bool OpenOmnirankPage(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("OmnirankURLs", entry) : nullptr;
  const std::string url = text != nullptr ? text : "";
  if (!IsWebAddress(url)) {
    // A table names any text; only a web page is ever opened.
    DebugMessage("OmnirankURLs/%s is not an http or https address; nothing is opened", entry);
    return false;
  }
  return plat::OpenUrl(url.c_str());
}

COmnirankLoginWnd::COmnirankLoginWnd(MWin* parent, MWin* nextWindow, MWin* backWindow, bool reLogin)
    : classEditFieldWin(parent), m_next(nextWindow), m_back(backWindow), m_reLogin(reLogin) {
  SetName("OmnirankLoginWnd");
  Hide(0);
  StartTicks();
}

COmnirankLoginWnd::~COmnirankLoginWnd() {
  // The process writes into this window: it ends before the window does.
  if (m_process && !m_process->IsDead()) m_process->Kill();
}

void COmnirankLoginWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, kLoginScreenPackage)) return;
  FitToBackControl(Field(ids::OmnirankLoginWnd::Omnirank_Login_Window));
  const struct {
    const char* objId;
    const char* entry;
  } kTexts[] = {{"Omnirank_Login_Title", "WindowTitle"},
                {"Omnirank_Login_User_Title", "UserName"},
                {"Omnirank_Login_Password_Title", "Password"},
                {"Omnirank_Login_Create_Title", "CreateAccount"},
                {"Omnirank_Login_Login_Button", "LoginBtn"},
                {"Omnirank_Login_Back_Button", "BackBtn"},
                {"Omnirank_Login_Discription_Button", "CreateAccountBtn"}};
  for (const auto& t : kTexts) SetFieldText(Field(t.objId), ShellScreenText(kLoginTable, t.entry));
  // In re-login mode the name cannot be edited, so the one filled in below is what StartLogin
  // reads back.
  if (auto* user = FieldAs<EntryField>(Field(ids::OmnirankLoginWnd::Omnirank_Login_User_Value))) {
    user->SetAllowedChars(kOmnirankUserNameChars);
    user->SetMaxLength(kOmnirankUserNameMax);
    user->SetReadOnly(m_reLogin);
  }
  if (auto* password = FieldAs<EntryField>(Field(ids::OmnirankLoginWnd::Omnirank_Login_Password_Value)))
    password->SetPassword(true);

  std::string user, password;
  // The session's credentials come first and are the only source of a prefilled password. The last
  // typed name is read from the preferences only if no name was found here.
  if (COmnirankClient* client = LoginSessionClient()) {
    OmnirankCredentials stored;
    if (client->GetCredentials(stored)) {
      user = stored.userName;
      password = stored.password;
    }
  }
  if (user.empty() && g_pPreferences != nullptr)
    g_pPreferences->GetString(user, kLoginPrefsSection, kLoginPrefsKey, "");
  SetFieldEntryText(Field(ids::OmnirankLoginWnd::Omnirank_Login_User_Value), user.c_str(), 0);
  SetFieldEntryText(Field(ids::OmnirankLoginWnd::Omnirank_Login_Password_Value), password.c_str(), 0);
}

// Show calls this every time; the flag limits the package load to the first call.
void COmnirankLoginWnd::Create() {
  // The package first: the base Create makes the controls' own parts (a
  // combo box's list).
  if (m_created) return classEditFieldWin::Create();
  m_created = true;
  LoadScreen();
  SetColourARGB(ShellScreenColour());
  classEditFieldWin::Create();
}

// Create comes first so that the description control is loaded before its text is set. Showing the
// window again replaces an earlier error with the opening prompt.
void COmnirankLoginWnd::Show() {
  Create();
  classEditFieldWin::Show();
  ShowDescription(m_reLogin ? "EnterPassword" : "Description");
}

void COmnirankLoginWnd::ShowDescription(const char* entry) {
  SetFieldFormattedText(Field(ids::OmnirankLoginWnd::Omnirank_Login_Discription_Title),
                        ShellScreenText(kLoginTable, entry));
}

std::string COmnirankLoginWnd::Description() {
  auto* text = FieldAs<FormattedTextWin>(Field(ids::OmnirankLoginWnd::Omnirank_Login_Discription_Title));
  return text != nullptr ? text->text : "";
}

// The process gets the credentials by value, but raw pointers to the event, the result and the
// screens, which this window owns. True only means that the request was started; its outcome
// arrives later through Tick and OnLoginFinished.
bool COmnirankLoginWnd::StartLogin() {
  // One request at a time: a second would leave the first one's event
  // behind and drive the client from two workers.
  if (m_connectEvent != nullptr) return false;
  const char* user = GetFieldEntryText(Field(ids::OmnirankLoginWnd::Omnirank_Login_User_Value));
  const char* password = GetFieldEntryText(Field(ids::OmnirankLoginWnd::Omnirank_Login_Password_Value));
  m_userName = user != nullptr ? user : "";
  m_password = password != nullptr ? password : "";
  COmnirankClient* client = LoginSessionClient();
  if (client == nullptr || g_pProcessManager == nullptr) return false;
  m_connectEvent = std::make_unique<EventSem>();
  // Cleared so that the code of an earlier failed attempt is not left in place for this one.
  m_result = 0;
  m_processScreens = std::make_unique<COmnirankShellScreens>(ShellScreens(), g_pStringTable,
                                                             static_cast<long>(g_ulLocalPlayerID));
  m_process = SmartPtr<CProcess>(new COmnirankDownloadPlayerDataProcess(
      m_connectEvent.get(), &m_result, client, OmnirankCredentials{m_userName, m_password},
      m_processScreens.get()));
  g_pProcessManager->Attach(m_process);
  SetFieldDisabled(Field(ids::OmnirankLoginWnd::Omnirank_Login_Login_Button), 1, 1);
  // Saved when the request starts, not when it succeeds, so a name whose login fails is remembered
  // too.
  if (g_pPreferences != nullptr) g_pPreferences->SetString(kLoginPrefsSection, kLoginPrefsKey, m_userName);
  return true;
}

// Returns without waiting for the post to end. No event is made for it, so Tick does not react to
// its end; a later call learns of it through IsDead.
bool COmnirankLoginWnd::PostGameOutcome() {
  COmnirankClient* client = LoginSessionClient();
  if (client == nullptr || g_pProcessManager == nullptr) return false;
  // One request at a time: the process reports through this window's
  // screens, which it must not lose while it runs.
  if (m_connectEvent != nullptr || (m_process && !m_process->IsDead())) return false;
  // The finished game's record, as the galaxy writes it.
  std::string record;
  if (g_pGalaxy != nullptr) g_pGalaxy->EndGameRecord().WriteEndGameRecord(record);
  m_processScreens = std::make_unique<COmnirankShellScreens>(ShellScreens(), g_pStringTable,
                                                             static_cast<long>(g_ulLocalPlayerID));
  m_process = SmartPtr<CProcess>(new COmnirankPostGameOutcomeProcess(client, record, m_processScreens.get()));
  g_pProcessManager->Attach(m_process);
  return true;
}

// The event and the process are dropped before OnLoginFinished, because a successful re-login
// calls PostGameOutcome there, and that refuses while the event exists or the process is alive.
void COmnirankLoginWnd::Tick() {
  if (m_connectEvent == nullptr || m_connectEvent->IsPosted() == 0) return;
  m_connectEvent.reset();
  m_process = SmartPtr<CProcess>();
  SetFieldDisabled(Field(ids::OmnirankLoginWnd::Omnirank_Login_Login_Button), 0, 1);
  OnLoginFinished();
}

// Result 0 is success. A re-login window is made without a next window, so the cast yields null
// and the outcome is posted instead of the character screen being opened.
void COmnirankLoginWnd::OnLoginFinished() {
  if (m_result == 0) {
    Hide(0);
    if (auto* ranking = dynamic_cast<COmnirankWnd*>(m_next)) ranking->Open(false, false);
    if (m_reLogin) PostGameOutcome();
    return;
  }
  // Result 5 stands for an account without characters. A re-login skips this branch and ends with
  // the general error text below.
  if (m_result == 5 && !m_reLogin) {
    Hide(0);
    if (m_back != nullptr) m_back->Show();
    UIPromptCreateOmnirankCharacter();
    return;
  }
  // Codes without a case keep this entry, for example 4, or 5 in a re-login. The window stays up
  // with its button enabled again, so the player can retry.
  const char* entry = "ErrorUnexpectedServerResponse";
  switch (m_result) {
    case 1:
      entry = "ErrorNoInternetConnection";
      break;
    case 2:
      entry = "ErrorOmnirankLoginFailure";
      break;
    case 3:
      entry = "ErrorOmnirankTokenExpired";
      break;
    case 6:
      entry = "ErrorOmnirankTimeout";
      break;
    default:
      break;
  }
  ShowDescription(entry);
}

// The low 16 bits of the message name the control it came from. Ticks are handled before the range
// test, so that test cannot turn them away.
LONG COmnirankLoginWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_TICK) {
    Tick();
    return 0;
  }
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > kEntryTabKind) return 0;
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (control == 0xFFFF) return 0;
      if (control == Field(ids::OmnirankLoginWnd::Omnirank_Login_Login_Button)) {
        PlayShellCue(kMenuClickCue);
        StartLogin();
        return 1;
      }
      // The window behind is shown only after this one and the next one are hidden. The game
      // screen is hidden too, since a re-login can follow a finished game.
      if (control == Field(ids::OmnirankLoginWnd::Omnirank_Login_Back_Button)) {
        if (m_back == nullptr) return 1;
        PlayShellCue(kMenuClickCue);
        if (m_next != nullptr) m_next->Hide(0);
        Hide(0);
        m_back->Show();
        if (g_pGameScreen != nullptr) g_pGameScreen->Hide(0);
        return 1;
      }
      if (control == Field(ids::OmnirankLoginWnd::Omnirank_Login_Discription_Button)) {
        PlayShellCue(kMenuClickCue);
        OpenOmnirankPage("OmnirankCreateAccount");
        return 1;
      }
      return 0;
    // The confirm key does not pass through the Login button, so the button's disabled state does
    // not hold it back; the check in StartLogin does.
    case kEntryEnterKind:
      PlayShellCue(kMenuClickCue);
      StartLogin();
      return 1;
    case kEntryTabKind: {
      const WORD user = Field(ids::OmnirankLoginWnd::Omnirank_Login_User_Value);
      const WORD password = Field(ids::OmnirankLoginWnd::Omnirank_Login_Password_Value);
      // Tab swaps the two fields: name to password, password to name. From another control it
      // moves nothing.
      if (control == user) MWin::SetFocus(GetFieldWindow(password));
      if (control == password) MWin::SetFocus(GetFieldWindow(user));
      return 1;
    }
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return 0;
  }
}
