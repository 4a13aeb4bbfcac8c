// COmnirankLoginWnd: the ranking service's login. It takes the user name
// and password, starts the download of the account's characters (a
// COmnirankDownloadPlayerDataProcess on the session's client) and, once the
// process signals its event, opens the character screen, asks to create a
// character, or shows why the login failed. In re-login mode (popup kind 37,
// after a finished game found no valid login) the name is fixed, only the
// password is asked, and success posts the game's outcome again.
//
// Only one request runs at a time: Login and the confirm key do nothing
// (and the button is disabled) until the running one's event is seen.
// Without a client in the game session nothing is started and nothing is
// written. The user name goes to Prefs [Omnirank] "LastLoginName"; the
// password is never written or logged.
//
// The character screen owns its two login windows (GetLoginWindow); the
// event and the result live in the window, which outlives its process: a
// window that goes while its request runs kills the process first.
//
// Threads: main thread only (the process's worker writes nothing here).
#pragma once

#include <memory>
#include <string>

#include "core/threads.h"
#include "flow/process.h"
#include "ui/framework/edit_field_win.h"

class IOmnirankScreens;

// The 66 characters a user name may hold.
extern const char kOmnirankUserNameChars[];
constexpr DWORD kOmnirankUserNameMax = 30;

// Opens the address of the "OmnirankURLs" entry when it is an http or https
// address (in the platform's browser); any other text (a file, a program)
// is refused with a log line.
bool OpenOmnirankPage(const char* entry);

class COmnirankLoginWnd : public classEditFieldWin {
 public:
  COmnirankLoginWnd(MWin* parent, MWin* nextWindow, MWin* backWindow, bool reLogin);
  ~COmnirankLoginWnd() override;

  void Create() override;
  void Show() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Starts a login with the fields' name and password; false when none was
  // started (no client, or one already running).
  bool StartLogin();
  void OnLoginFinished();
  // Posts the finished game's record for the session's account; false when
  // nothing was started (no client, or this window's request still runs).
  bool PostGameOutcome();

  bool IsLoggingIn() const { return m_connectEvent != nullptr; }
  bool IsReLogin() const { return m_reLogin; }
  LONG Result() const { return m_result; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string Description();

 private:
  void LoadScreen();
  void ShowDescription(const char* entry);
  void Tick();

  MWin* m_next;
  MWin* m_back;
  bool m_reLogin;
  bool m_created = false;
  std::string m_userName;
  std::string m_password;
  std::unique_ptr<EventSem> m_connectEvent;
  SmartPtr<CProcess> m_process;
  std::unique_ptr<IOmnirankScreens> m_processScreens;
  LONG m_result = 0;
};
