// The headline: a researched technology announced full screen, with the
// news robot of the player's race (its alignment variant), the
// technology's own movie, its name, description and what it unlocks:
// abilities, the player's designs it completes, the improvements it
// enables and the technologies it leads to. Popup kind 22.
//
// The movie controls ("Bink" in the package) are the program's media
// player's (IMoviePlayer); without one the controls are not made and the
// window shows no movie. A missing movie leaves its control empty.
//
// One window for the run, g_pHeadlineWnd, made by CreateMainWindows.
//
// Threads: main thread only; the unlock text is read under the game-state
// lock.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/seam.h"
#include "ui/screens/game/window_registration.h"

class classCivilization;
class classGalaxy;
class classTech;

// The program's movie control, "Bink" in screen packages (code
// 0x80000001).
struct MovieControlType {
  static constexpr int kCode = static_cast<int>(0x80000001u);
  static constexpr const char* kTag = "Bink";
  // The control's window flag while it plays a movie (not a still picture).
  static constexpr DWORD kMovieOpenFlag = 0x80;
};

// What the screens ask of the program's movie player (the shell's movie
// window owns it): the "Bink" control made for a screen package, a movie
// opened in one (0 when it or its picture shows, 1 when neither could) and
// closed; the control's natural end sent to its owner screen (0x0400)
// instead of the main window; the full-screen movie window's movie closed.
class IMoviePlayer {
 public:
  virtual ~IMoviePlayer() = default;
  virtual MWin* MakeMovieControl(MWin* parent, WORD windowId) = 0;
  virtual int OpenMovie(MWin* control, const char* path, int framesPerSecond, int loop, int sound) = 0;
  virtual void CloseMovie(MWin* control) = 0;
  virtual void NotifyOwnerAtEnd(MWin* control) = 0;
  virtual void CloseFullScreenMovie() = 0;
};
extern Seam<IMoviePlayer> g_MoviePlayer;

// Registers "Bink" in a screen's control group when the player is there;
// 1 when not registered (the screen then makes no movie control).
int RegisterMovieControlType(MWinEditFields& group);
// A movie opened in a control (0 when it or its picture shows; 1 without a
// control or a player), and closed.
int OpenMovieIn(MWin* control, const char* path, int framesPerSecond, int loop, int sound);
void CloseMovieIn(MWin* control);

class CHeadlineWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 22;

  explicit CHeadlineWnd(MWin* parent);
  ~CHeadlineWnd() override;

  // Loads "screens\HeadlineWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetTech(const classTech* tech) { m_tech = tech; }
  const classTech* Tech() const { return m_tech; }

  // The unlock description of tech for the empire: up to four sections,
  // each only when it has lines; empty when none has.
  static std::string UnlockDescription(const classGalaxy& galaxy, const classCivilization& empire,
                                       const classTech& tech);
  // The empire's robot movie for its alignment ("_Evil", "_Neutral",
  // "_Good"); the plain one with plain.
  static std::string RobotMovie(classCivilization& empire, bool alignmentVariant);

  MWin* TechMovie() const;
  MWin* RobotMovieWindow() const;
  WORD Field(const char* objId) const;

 private:
  const classTech* m_tech = nullptr;
  bool m_created = false;
  WORD m_techMovie = 0, m_robotMovie = 0, m_done = 0, m_improvements = 0, m_description = 0, m_screenBack = 0,
       m_raceLogo = 0, m_techName = 0, m_ticker = 0, m_mainTitle = 0, m_network = 0;

 public:
  WindowRegistration<CHeadlineWnd> registration;
};

extern CHeadlineWnd* g_pHeadlineWnd;
CHeadlineWnd* CreateHeadlineWindow(MWin* parent);
