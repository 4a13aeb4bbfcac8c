// The headline: a researched technology announced full screen, with the
// news robot of the player's race (its alignment variant), the
// technology's own movie, its name, description and what it unlocks:
// abilities, the player's designs it completes, the improvements it
// enables and the technologies it leads to. Popup kind 22.
//
// The movie controls ("Bink" in the package) are the program's media
// player, whose factory the shell gives (MovieControl); without one the
// controls are not made and the window shows no movie. A missing movie
// leaves its control empty.
//
// One window for the run, g_pHeadlineWnd, made by CreateMainWindows.
//
// Threads: main thread only; the unlock text is read under the game-state
// lock.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"

class classCivilization;
class classGalaxy;
class classTech;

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
  static std::string RobotMovie(const classCivilization& empire, bool alignmentVariant);

  MWin* TechMovie() const;
  MWin* RobotMovieWindow() const;
  WORD Field(const char* objId) const;

 private:
  const classTech* m_tech = nullptr;
  bool m_created = false;
  WORD m_techMovie = 0, m_robotMovie = 0, m_done = 0, m_improvements = 0, m_description = 0, m_screenBack = 0,
       m_raceLogo = 0, m_techName = 0, m_ticker = 0, m_mainTitle = 0, m_network = 0;
};

extern CHeadlineWnd* g_pHeadlineWnd;
CHeadlineWnd* CreateHeadlineWindow(MWin* parent);
