// The root window's message procedure: keys and characters reach the
// keyboard-focus window first and then the key maps; Ctrl+PrintScreen takes
// a screenshot; a hover that reaches the root hides the tooltip; the end of
// a full-screen movie starts the game-initialise process or a pending game
// start; game notifications go to the game screen.
//
// Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

class MWin;

// Message kinds of the movie window and the popup manager, sent to the main
// window and passed on to the hook.
constexpr DWORD kMovieEndedMessage = 0x0400;
constexpr DWORD kMovieFailedMessage = 0x0401;
// The game notifications handed to the game screen.
constexpr DWORD kFirstGameNotification = 0x0404;
constexpr DWORD kLastGameNotification = 0x041D;

// 1 when the message was consumed (for a key: when no key map took it).
LONG RootInputHook(MWin* window, DWORD message, WPARAM wParam, LPARAM lParam);
// Makes RootInputHook the root window's message procedure (GameInitialize).
void InstallRootInputHook();

// ---- Screenshots

// GameOptions/ScreenShotFormat: 0 jpg, 1 bmp, 2 tga, 3 png, 4 dib (a BMP
// file); any other value writes nothing.
void SetScreenShotFormat(int format);
int GetScreenShotFormat();
// The file the next screenshot goes to: "<user data>/ScreenShots/QV2UM_
// <empire>_<seconds>.<ext>" in a game with a local empire (the empire's name
// made a plain file name), else without the empire. Empty for an unknown
// format. seconds: the time since 1970.
std::string ScreenShotFileName(std::int64_t seconds);
// Writes the screen at the back buffer's size into ScreenShotFileName (the
// folder made when missing). false when nothing was written.
bool TakeScreenShot();
