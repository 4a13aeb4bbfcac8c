// COmnirankWnd: the ranking service's character screen. It shows one of
// the account's downloaded characters (figures, portrait, empire, medals),
// lets the player choose another, refresh from the service, open the
// service's pages, and start a ranked game with the character shown.
// Service traffic goes through the session's client and the download
// process; the screen starts them and shows their result.
//
// A refresh, like a login, runs one at a time: Refresh does nothing while
// one is running. The race value stays empty: a character has no race.
//
// One window for the run, g_pOmnirankWnd, made hidden by the shell's
// start-up; it owns its two login windows (normal and re-login, popup kind
// 37), made at first use. It keeps the character shown across closing.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/threads.h"
#include "flow/process.h"
#include "shell/omnirank_client.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/window_registration.h"

class COmnirankLoginWnd;
class ComboBox;
class IOmnirankScreens;

class COmnirankMedalsEntryWnd : public CCustomListBoxEntry {
 public:
  COmnirankMedalsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache, const OmnirankMedal& medal);
  ~COmnirankMedalsEntryWnd() override;
};

class COmnirankWnd : public classEditFieldWin, public IOmnirankPrompts {
 public:
  static constexpr int kReLoginPopupKind = 37;

  explicit COmnirankWnd(MWin* parent);
  ~COmnirankWnd() override;

  void Create() override;
  void Show() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void Open(bool selectSessionCharacter, bool forceLogin);
  COmnirankLoginWnd* GetLoginWindow(bool reLogin);
  void ShowCharacters(COmnirankClient* client, bool selectSessionCharacter);
  void FillCharacter(const OmnirankCharacter& record);
  // False when none was started (no client, or one already running).
  bool StartRefresh();
  void OnRefreshFinished();

  // The answers of the end-of-game questions (IOmnirankPrompts): the post
  // runs behind the re-login window, which keeps what its request needs.
  bool PostGameOutcome() override;
  void OpenRankingScreen() override;
  void OpenAddCharacterPage() override;

  DWORD CurrentCharacter() const { return m_current; }
  const std::vector<DWORD>& CharacterIds() const { return m_ids; }
  bool IsRefreshing() const { return m_updateEvent != nullptr; }
  ComboBox* Chooser() const;
  CustomListBox* Medals() const { return m_medals; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void LoadScreen();
  void Tick();
  void Play();
  void CloseToTitle();
  void AskToCreateCharacter();

  COmnirankLoginWnd* m_login = nullptr;
  COmnirankLoginWnd* m_reLogin = nullptr;
  CustomListBox* m_medals = nullptr;
  std::vector<EFDXObjectDef> m_medalCache;
  DWORD m_current = 0;
  std::vector<DWORD> m_ids;
  OmnirankCharacter m_record;
  std::unique_ptr<EventSem> m_updateEvent;
  SmartPtr<CProcess> m_process;
  std::unique_ptr<IOmnirankScreens> m_processScreens;
  LONG m_updateResult = 16;
  bool m_created = false;

 public:
  WindowRegistration<COmnirankWnd> registration;
};

extern COmnirankWnd* g_pOmnirankWnd;

// The shell's factory (hidden until shown): it opens popup kind 37 and the
// title screen's fresh login.
COmnirankWnd* CreateOmnirankWindow(MWin* parent);
