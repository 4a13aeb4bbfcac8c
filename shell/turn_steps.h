// The player's End Turn as the frames carry it. The turn driver takes one
// step a frame; the steps of a turn that show nothing (the end of the
// player's half, the AI empires' hidden moves, the end of the AI half, the
// next turn's begin work) need no frame of their own, so the frame runs
// them one after another in its logic step, as a frame would run each
// (the workers' port calls, the deferred map updates, the process pass, the
// popups, the driver), while nothing on the map animates and no popup or
// battle holds the turn. A step that moves a unit the player sees, a popup,
// a battle or a wait for the AI round leaves the rest to the next frames,
// so every animation and popup keeps its frames.
//
// The wait from the press of End Turn to the frame that shows the turn
// button again is logged ("End Turn: the turn button is back after ..."),
// with the frames it took and what the main thread spent in the turn's
// logic and in drawing.
//
// Main thread only; RunQuietTurnSteps under the game-state lock (the
// frame's logic step).
#pragma once

#include "platform/win_types.h"

// The shell clock's counter and its ticks a second.
struct TurnStepClock {
  LONGLONG (*now)() = nullptr;
  LONGLONG frequency = 0;
};

// Why a frame's turn steps stopped.
enum class TurnStepsEnd {
  Idle,      // no turn in progress, or no game
  Shows,     // a unit the player sees moves, or a popup or a battle holds the turn
  Waits,     // a step got nowhere: the AI round is awaited
  OutOfTime  // the frame's share ran out (or its most steps)
};

// Further steps of a turn in progress after the frame's own step, until a
// step animates or waits, a popup or battle holds the turn, the turn is
// the player's again, or `deadline` (on the clock) has passed. Nothing
// without a galaxy or a process manager.
TurnStepsEnd RunQuietTurnSteps(const TurnStepClock& clock, LONGLONG deadline);

// The End Turn watch, once a frame: WatchEndTurnLogic after the frame's
// logic step (frameBegin: the counter when the frame began, right after the
// messages that may have pressed the button; logicTicks: the ticks of the
// frame's logic; steps: how its turn steps ended), WatchEndTurnPresented
// after its present (drawTicks: the ticks the drawing took). The frame that
// presents the player's turn again logs the wait, and in it the frames that
// showed something the turn asks to be seen (a move, a popup, a battle).
void WatchEndTurnLogic(LONGLONG frameBegin, LONGLONG logicTicks, TurnStepsEnd steps);
void WatchEndTurnPresented(const TurnStepClock& clock, LONGLONG drawTicks);
// The last wait logged, in milliseconds (0 before the first).
double LastEndTurnMilliseconds();
// Forgets a wait in progress (a game that ends, tests).
void ResetEndTurnWatch();
