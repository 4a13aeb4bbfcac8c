// The waits a player feels, logged by the program itself, so that a timing
// tool reads them from the debug log instead of guessing from screenshots:
//
//   "Start-up: the main menu is shown after N ms; M ms of it the start-up
//    warnings waited for the player"
//   "New game: the game's first screen is drawn N ms after the setup's last
//    Next (the galaxy and its empires made in A ms, the game started in B
//    ms, the first frame in C ms)"
//   "Click: the next frame is drawn N ms after the click"  (only when N is
//    at least kSlowClickMs: a wait the player sees)
//
// End Turn's wait and the frame rate are logged by the frame loop itself
// (turn_steps.h, "Frame rate:").
//
// The marks use the platform's performance counter, not the frame clock
// door: the program's start comes before any door is installed, and a
// test's stepped frame clock must not make these figures up.
//
// Main thread only (the message loop and the frame loop).
#pragma once

#include "platform/win_types.h"

// A click whose next frame came this late is logged.
constexpr double kSlowClickMs = 100.0;

// The program began (RunProgram's first line).
void MarkProgramBegin();
// A start-up warning's box waited this many counter ticks for the player:
// left out of the start-up figure.
void AddStartUpWarningWait(LONGLONG ticks);
// The main menu shows for the first time: logs the start-up figure once.
void NoteMainMenuShown();

// The setup's last Next started the new game's making (the process that
// shows the loading dialog).
void MarkNewGameRequested();
// The new game's galaxy and empires are made (the creation thread is done),
// and then the game is started (its screens built for it).
void MarkNewGameGalaxyMade();
void MarkNewGameStarted();
// A left click was taken from the message queue.
void MarkClick();
// A frame was presented; `gameScreenShown`: the game is in progress and
// the loading dialog is gone (the new game's first screen is on it).
void NoteFramePresented(bool gameScreenShown);

