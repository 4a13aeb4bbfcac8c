// The one way a window or a list row builds its controls from its screen
// package. Loading makes device objects (the package's textures and fonts),
// so the render lock (core/render_lock.h) is held while the controls are
// built, here, for every caller: the lock is recursive, so a caller that
// already holds it loses nothing. The lock order stays the render lock's:
// a caller that wants the game-state lock too takes it first.
//
// A package that does not load leaves an error line naming the window and
// the package, and the window without controls; the window then stays empty
// rather than failing its caller.
//
// Main thread only.
#pragma once

#include <vector>

#include "ui/framework/screen_definition.h"

class classEditFieldWin;

// Builds the window's controls from the package (a path under the screens
// folder, "screens\\Name.dxpack"); false when it did not load. With a back
// control's OBJID, the window then takes that control's place and size
// (classEditFieldWin::FitToBackControl).
bool LoadScreenPackage(classEditFieldWin& window, const char* package, const char* back = nullptr);

// Builds a list row from its package: a control group of the row's own, so
// the row itself hears its controls' messages, built through the list
// owner's definition cache (null: none), and the row sized to its back
// control. False when the package did not load.
bool LoadRowPackage(classEditFieldWin& row, const char* package, std::vector<EFDXObjectDef>* cache,
                    const char* back);
