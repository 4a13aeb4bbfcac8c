// The interface glue: the functions through which game logic and the shell
// reach the galaxy map and the game screen without touching a window. Each
// checks that the window it addresses exists and does nothing otherwise, so
// it may be called at any time, also before the windows are built.
//
// The map notifications, refresh requests and sensor reveals the game model
// sends go through its UiPort (ports/ui_port.h: UIUpdateObjectOnMap,
// UIRefreshTradeRoute, UIRemoveSensorReveal, ...), which the screens
// install (ScreensUiPort); the functions here are the screens' and the
// shell's own.
//
// Main thread only (the game model's calls from other threads come through
// ScreensUiPort).
#pragma once

#include <string>

#include "platform/win_types.h"
#include "ui/framework/seam.h"

class MWin;

// While set, every map notification is dropped. The shell sets it while the
// program closes.
extern bool g_bSuppressMapNotify;

// ---- The program's shell, as the screens ask of it (the shell's start-up
// owns it): the close of the program (after the frame), the screen the
// start-up made for a class (a class whose screen is not built counts as
// none), whether the game's main windows exist, the version text, and
// whether a galaxy is being created in the background.
class IProgramShell {
 public:
  virtual ~IProgramShell() = default;
  virtual void PostClose() = 0;
  virtual MWin* FindScreen(const std::string& className) = 0;
  virtual bool GameWindowsCreated() = 0;
  virtual const char* VersionText() = 0;
  virtual bool IsGalaxyCreationRunning() = 0;
};
extern Seam<IProgramShell> g_ProgramShell;

// ---- Values and formatting

// True when any component differs by more than 0.0001.
bool VectorsDiffer(const float a[3], const float b[3]);
// As FormatMillions (core/text_helpers.h, which the game model uses too),
// but values up to 999 get `precision` decimals (3 above).
void FormatMillionsPrecision(DWORD millions, std::string& out, int precision);
// IsGameInProgress and IsOmnirankGame are the game session's (flow/game_session.h).

// 255, 0, 0 (each out value may be null) and 0xFFFF0000: the colour of the
// screens shown before a game exists.
DWORD GetDefaultInterfaceColor(BYTE* red, BYTE* green, BYTE* blue);
// The galaxy's click sound n (nothing without a galaxy).
void UIPlayClickSound(DWORD n);
// Sends the message to the program's main window; its answer, 0 without one.
LRESULT SendMainWindowMessage(UINT message, WPARAM wparam, LPARAM lparam);

// ---- Map notifications

// The galaxy map window's OnMessage with the notification (the kind in the
// high 16 bits, the map window's id in the low 16) and the two values; its
// answer, 0 when dropped (suppressed, or no map window).
LONG UISendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam);
// The local player's sensor reveal moves from the old tile (-1, -1: none)
// to the new one in the visibility grid, and the map gets message 1037
// with the changed rectangle; another player's: nothing. The installed
// port's work (ScreensUiPort::UpdateSensorReveal).
void UIMoveSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow);

// ---- Turn controls (the game screen's, g_pGameScreen; nothing before it
// exists)

void UISetTurnGlow(bool on);
// The end-turn button and its key: the glow goes off; in the player's turn
// with no end already requested the galaxy is asked for the next turn
// (refused while a popup shows, except in AI-test mode); the info icons
// fade one step.
void UIEndTurn();
