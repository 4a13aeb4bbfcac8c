// A message another empire addresses to the player: the speaker's title, an
// animated portrait chosen by the speaker's attitude toward the player, its
// emblem and home world, the conversation text, and two answers: Done, and
// Speak To, which asks for diplomacy with the speaker. Popup kind 33 opens
// it with the record UIShowAlienMessage built.
//
// The window owns the record it shows and deletes it when it closes; the
// record's own answer is not called (nothing waits on it). The portrait is
// the program's movie control ("Bink", MovieControlType); without one the
// control is not made and the window shows no movie.
//
// One window for the run, g_pAlienMsgWnd, made by CreateMainWindows.
//
// Threads: main thread only; the speaker's records are read under the
// game-state lock.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CMessageData;
class classCivilization;

class CAlienMsgWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 33;

  explicit CAlienMsgWnd(MWin* parent);
  ~CAlienMsgWnd() override;

  // Loads "screens\AlienMsgWnd.dxpack" once.
  void Create() override;
  void Show() override;
  // Nothing when already hidden; an unanswered record is closed with
  // button 2 first, and the event music fades back.
  void Hide(int mode) override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Takes the record (a held one is closed first).
  void SetMessage(CMessageData* record);
  const CMessageData* Message() const { return m_message; }
  // Deletes the held record and closes the portrait's movie; the record's
  // answer is not called.
  void CloseRecord(int button);

  // The speaker's movie for its relation toward the player: 7 and up the
  // happy one, 4 to 6 the neutral one, 3 and below the angry one.
  static const std::string& AttitudeMovie(const classCivilization& speaker, DWORD relation);

  MWin* Portrait() const;
  WORD Field(const char* objId) const;

 private:
  CMessageData* m_message = nullptr;
  bool m_resultGiven = false;
  bool m_created = false;
  WORD m_back = 0, m_title = 0, m_conversation = 0, m_portrait = 0, m_logo = 0, m_homeworld = 0, m_done = 0,
       m_speakTo = 0;

 public:
  WindowRegistration<CAlienMsgWnd> registration;
};

extern CAlienMsgWnd* g_pAlienMsgWnd;
CAlienMsgWnd* CreateAlienMsgWindow(MWin* parent);
