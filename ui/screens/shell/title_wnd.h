// CTitleWnd: the main menu, the screen every way back to the menu leads to.
// One window for the run, g_pTitleWnd, made by the shell's start-up step
// before the other game windows exist. Until they exist it shows its
// start-up mask and the busy strip with every button disabled; the tick
// then plays the title movie and enables the menu, and keeps Continue on
// the session's in-game flag, Tutorials on the tutorial count and New game
// / Online on the galaxy-creation thread.
//
// A button whose target screen does not exist yet (FindShellWindow) does
// nothing, so screens made later plug in without a change here.
//
// Threads: main thread only.
#pragma once

#include <cstddef>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CTitleWnd : public classEditFieldWin {
 public:
  explicit CTitleWnd(MWin* parent);
  ~CTitleWnd() override;

  void Show() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // Closes the title movie, then hides the screen: every button that leaves
  // for a full screen does this.
  virtual void CloseAndHide();

  // The field id of a control ("NewGame_Btn"), 0xFFFF when the package has
  // none.
  WORD Field(const char* objId) const;
  MWin* MovieWindow() const;
  MWin* BusyAnimation() const;
  // Whether the start-up mask shows (tests).
  bool IsMaskShown() const;

 private:
  void ShowBusyAnimation();
  void TickReady();
  void OpenMovie(const char* path, int framesPerSecond);
  void PressButton(WORD field);

  bool m_busyPictureLoaded = false;
  WORD m_movie = 0xFFFF, m_busy = 0xFFFF, m_mask = 0xFFFF;

 public:
  WindowRegistration<CTitleWnd> registration;
};

extern CTitleWnd* g_pTitleWnd;

// The shell's factory of the title window (hidden until shown).
CTitleWnd* CreateTitleWindow(MWin* parent);

// The number of tutorials; the title screen enables its tutorial button only
// when it is not 0. 0 until the tutorial screen installs its count.
std::size_t GetTutorialCount();
using TutorialCountSource = std::size_t (*)();
void SetTutorialCountSource(TutorialCountSource source);
