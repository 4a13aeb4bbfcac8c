// The random event window: a full-screen dialog that puts an event with
// its three moral choices (good, neutral, evil) before the player and, on
// Done or a double click on a choice, applies the chosen one; and in
// message mode a plain picture-and-text screen for event messages. Popup
// kind 12 opens it: with the request's event for its target, else with
// its message record.
//
// The amounts the choices offer are drawn by the game model when the event
// is set (random_event_choice.h); the window shows them and asks the model
// to apply the choice under the game-state lock.
//
// One window for the run, g_pRandomEventWnd, made by CreateMainWindows.
// Main thread only. Ownership: the window owns its message record (deleted
// when replaced and with the window); the event and target are borrowed
// from the galaxy, which outlives the popup.
#pragma once

#include <memory>
#include <string>

#include "galaxy/random_event_choice.h"
#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CMessageData;
class CModelViewWindow;
class QVObject;
class classCivilization;
class classRandomEventType;

class CRandomEventWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 12;
  static constexpr int kChoices = 3;

  explicit CRandomEventWnd(MWin* parent);
  ~CRandomEventWnd() override;

  // Loads "screens\EventWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Event mode: the event about the target (its owner's empire, or the
  // local player's without a target) with its three amounts drawn now.
  void SetEvent(const classRandomEventType* event, QVObject* target);
  // Message mode: the window takes the record (deleting the one it held).
  void SetMessage(CMessageData* message);
  // Applies a choice (0 good, 1 neutral, 2 evil) of the event set; without
  // one only logs. Takes the game-state lock.
  void ApplyChoice(LONG choice);

  bool IsMessageMode() const { return m_messageMode; }
  const classRandomEventType* Event() const { return m_event; }
  const random_events::EventRolls& Rolls() const { return m_rolls; }
  const CMessageData* Message() const { return m_message.get(); }
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;
  MWin* PictureControl() const;
  CModelViewWindow* PlanetView() const { return m_planetView; }

 private:
  // The target's empire, or the local player's.
  classCivilization* ChoosingEmpire() const;
  void ShowEventTexts(const std::string& title);
  void ShowMessageTexts();
  // Closes the movie (resuming the music when asked) and the window.
  void Close(bool resumeMusic);

  const classRandomEventType* m_event = nullptr;
  QVObject* m_target = nullptr;
  classCivilization* m_civ = nullptr;
  random_events::EventRolls m_rolls;
  bool m_messageMode = false;
  std::unique_ptr<CMessageData> m_message;
  bool m_created = false;
  WORD m_choice[kChoices] = {0xFFFF, 0xFFFF, 0xFFFF};
  WORD m_choiceTitle[kChoices] = {0xFFFF, 0xFFFF, 0xFFFF};
  WORD m_picture = 0xFFFF;
  CModelViewWindow* m_planetView = nullptr;
  WORD m_planetViewField = 0xFFFF;
  WORD m_logo = 0xFFFF;
  WORD m_detailsTitle = 0xFFFF;
  WORD m_detailsText = 0xFFFF;
  WORD m_moreDetails = 0xFFFF;
  WORD m_cancel = 0xFFFF;
  WORD m_displayBack = 0xFFFF;

 public:
  WindowRegistration<CRandomEventWnd> registration;
};

extern CRandomEventWnd* g_pRandomEventWnd;

// The window, kept in g_pRandomEventWnd and hidden, with the opener of
// kind 12 in the installed popup queue.
CRandomEventWnd* CreateRandomEventWindow(MWin* parent);
