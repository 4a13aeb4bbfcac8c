// CSaveItemWnd: the small dialog that asks for a name and a description
// before something is saved (a ship design, a custom map, a custom race).
// It knows nothing of what is saved: the caller hands it a request (a
// CMessageData subclass) and the starting texts; OK and Cancel answer the
// request (2 and 1) and the request's handler reads the name, the
// description and the template box back from the dialog.
//
// One dialog for the run, g_pSaveItemWnd, built hidden at start-up with the
// root window as parent. It opens as popup kind 25 (the popup manager hands
// it the request's record) or directly, when a caller finds it open.
//
// Ownership: the dialog owns the one request it holds; a new request
// deletes the one it replaces, and the destructor the last one. Main
// thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"

class CMessageData;

// It owns what the commands ask of the dialog (ISaveItemCommands).
class CSaveItemWnd : public classEditFieldWin, public ISaveItemCommands {
 public:
  static constexpr int kPopupKind = 25;
  // The room the description field gives, in characters.
  static constexpr DWORD kDetailsLength = 1000;

  explicit CSaveItemWnd(MWin* parent);
  ~CSaveItemWnd() override;

  void Create() override;
  // Every opening starts with the template box cleared.
  void UpdateFields() override;
  // The local player's interface colour, once per game (the game start
  // sets the refresh flag).
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Takes the request (null: none), deleting the one held so far.
  void SetRequest(CMessageData* request);
  CMessageData* Request() const { return m_request.get(); }
  // The controls are built first when they are not yet. (The name field's
  // accessors are not SetName/GetName: those name the window itself.)
  void SetItemName(const char* text);
  void SetDetails(const char* text);
  std::string GetItemName() const;
  std::string GetDetails() const;
  bool IsTemplateChecked() const;
  // The ship design's save shows the template box; maps and races hide it.
  void SetTemplateOptionHidden(bool hidden);
  // Its title (the item's name), text and mode (0 shows the template box).
  void SetUpItem(const char* title, const char* text, LONG mode) override;
  void TakePrompt(CMessageData* prompt) override { SetRequest(prompt); }
  // The name, the description and the template box as the player left them.
  void ReadFields(std::string& name, std::string& details, bool& asTemplate) override;

  WORD Field(const char* objId) const;

 private:
  // OK (2) or Cancel (1): the request hears the answer, then the dialog
  // hides so the popup manager goes on.
  void Answer(int button);

  std::unique_ptr<CMessageData> m_request;
  bool m_created = false;
  WORD m_name = 0xFFFF;
  WORD m_details = 0xFFFF;
  WORD m_ok = 0xFFFF;
  WORD m_cancel = 0xFFFF;
  WORD m_template = 0xFFFF;
  WORD m_templateTitle = 0xFFFF;

 public:
  WindowRegistration<CSaveItemWnd> registration;
};

extern CSaveItemWnd* g_pSaveItemWnd;

// The dialog, kept in g_pSaveItemWnd and hidden: the opener of kind 25 in
// the installed popup queue, and the prompts' reader of what the player
// typed.
CSaveItemWnd* CreateSaveItemWindow(MWin* parent);
