// The movie player's stand-in for the screen tests (IMoviePlayer, installed
// for the stand-in's life, the earlier owner put back): the movie window
// lives in the program above the screens, so the controls are plain windows
// (or the test's factory's) and a movie opens by the test's `open` (1, no
// movie, when empty). One thread.
#pragma once

#include <functional>

#include "ui/framework/edit_fields.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/headline_wnd.h"

namespace qvtest {

inline MWin* MakeStandInMovie(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* control = new MWin(parent);
  control->id = windowId;
  return control;
}

class StandInMoviePlayer : public IMoviePlayer {
 public:
  StandInMoviePlayer() : m_previous(g_MoviePlayer.Install(this)) {}
  ~StandInMoviePlayer() override { g_MoviePlayer.Install(m_previous); }
  StandInMoviePlayer(const StandInMoviePlayer&) = delete;
  StandInMoviePlayer& operator=(const StandInMoviePlayer&) = delete;

  MWin* MakeMovieControl(MWin* parent, WORD windowId) override {
    EFDefinition definition{};
    return factory(parent, nullptr, windowId, definition, nullptr, nullptr);
  }
  int OpenMovie(MWin* control, const char* path, int framesPerSecond, int loop, int sound) override {
    return open ? open(control, path, framesPerSecond, loop, sound) : 1;
  }
  void CloseMovie(MWin* control) override {
    if (close) close(control);
  }
  void NotifyOwnerAtEnd(MWin*) override {}
  void CloseFullScreenMovie() override {}

  EFCustomFactory factory = &MakeStandInMovie;
  std::function<int(MWin* control, const char* path, int framesPerSecond, int loop, int sound)> open;
  std::function<void(MWin* control)> close;

 private:
  IMoviePlayer* m_previous;
};

}  // namespace qvtest
