// Start-up to the main menu: the initial windows (the popup manager through
// the shell screens, the game objects, the title window), the intro or the
// title or a quick start, and the one-time creation of the game's main
// screens, each from a table of factories keyed by class name. A class
// without a factory gets a plain classEditFieldWin named after the class,
// which loads "screens\<name>.dxpack" when that package exists.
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
// Replaces the factory of a class (tests install their own).
void SetScreenFactory(const std::string& className, ScreenFactory factory);
// The screen made for a class, null before CreateMainWindows or when it
// failed.
MWin* FindMainScreen(const std::string& className);
// The title window (made by CreateInitialWindows), null before.
MWin* GetTitleWindow();
// The popup-window list (a plain list of the main thread).
const std::vector<MWin*>& PopupWindows();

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
// Forgets the start-up's objects and flags (after GameUninitialize; tests).
void ResetStartUpScreens();

// Waits for the initial windows, then creates the main windows (type 3).
class CGameInitializeProcess : public CProcess {
 public:
  CGameInitializeProcess();
  void OnUpdate(LONG elapsedMs) override;
};
