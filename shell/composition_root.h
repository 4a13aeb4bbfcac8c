// The program's composition root: the one place that makes the game's
// screens and installs every door between them, and between them and the
// shell (Seam, ui/framework/seam.h). Both programs reach it through the
// start-up, in two steps: the initial windows (the popup manager through
// the shell screens, the game objects, the title window) before the data is
// read, so the intro and the title show at once; then, once, the game's
// main screens, each from a table of factories keyed by class name, and
// every door's owner. A class whose screen is not built gets a plain
// classEditFieldWin named after the class, which loads
// "screens\<name>.dxpack" when that package exists.
//
// The second step ends with the root's check: every door the program
// declares must have its owner now (or be marked absent, with the reason,
// for an edition without that window); the debug log names each one left
// without ("Composition: ..."), and the program's wholeness test fails on
// it. A new door is one line here: its owner installed in InstallDoors.
//
// Nothing else installs a door; the windows only implement them.
//
// Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow/process.h"

class MWin;

// The full screens in creation order (the root window's child order).
const std::vector<std::string>& MainScreenClassNames();
// A screen's factory: the parent is the root window; null when it cannot be
// made (logged; the screen's global stays null).
using ScreenFactory = std::function<MWin*(MWin* parent)>;
// Replaces the factory of a class (the screen issues install theirs).
void SetScreenFactory(const std::string& className, ScreenFactory factory);
// The screen made for a class, null before CreateMainWindows or when it
// failed.
MWin* FindMainScreen(const std::string& className);
// The title window (made by CreateInitialWindows), null before.
MWin* GetTitleWindow();
// The popup-window list (a plain list of the main thread).
const std::vector<MWin*>& PopupWindows();

// The main window's step: makes the root window and installs its door and
// the frame's clock (a test's own owner of either, put in before, stays).
void ComposeRootWindow();
// The intro step of GameInitialize.
void StartIntro();
// Once: the popup manager, the game objects, the title window, then the
// initial-windows flag. 0.
int CreateInitialWindows();
// Once: the data definitions, the screens, their key maps, then the
// game-windows flag. 0.
int CreateMainWindows();
// Attaches the game-initialise process unless it was started already (the
// end of the intro movie, or at once without one).
void StartGameInitializeProcess();
// Whether the main menu is reached: the game windows exist and the title is
// shown.
bool IsAtMainMenu();
// Forgets the start-up's objects and flags, every door's owner among them
// (after GameUninitialize; tests).
void ResetStartUpScreens();
// The doors declared by the program that have no owner, by interface name
// (those the root marked absent aside); empty once the main windows exist.
std::vector<std::string> UninstalledSeams();

// Waits for the initial windows, then creates the main windows (type 3).
class CGameInitializeProcess : public CProcess {
 public:
  CGameInitializeProcess();
  void OnUpdate(LONG elapsedMs) override;
};
