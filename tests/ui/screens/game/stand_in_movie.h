// The movie control's stand-in for the screen tests: the movie window lives
// in the program above the screens, so a test gives the screens this plain
// window as the control's factory (MovieControlType::factory) and its own
// open and close. One thread.
#pragma once

#include "ui/framework/mwin.h"
#include "ui/screens/game/headline_wnd.h"

namespace qvtest {

inline MWin* MakeStandInMovie(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* control = new MWin(parent);
  control->id = windowId;
  return control;
}

}  // namespace qvtest
