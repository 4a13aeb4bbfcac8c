// The programs' AI test run (-AITEST): an AI-only game played to its end in
// the real shell, as apps/aigame plays it, with nobody at the machine.
//
// The quick start makes the runner's setup (MakeAiRunSetup, the run options
// of the command line) and starts the creation thread with it; once
// UIBeginGame has begun the game, the next frame starts the run: the game
// becomes an observed one (BeginObservedGame, ObserveAiRun: local player
// 36, viewed player 36 unless -VIEW) and a CAIGameRunner takes over the
// frame's game-logic step on its fixed 20 ms (rendering and ticks keep the
// clock). Each finished turn is printed through the runner's record
// (CAiGameReport) on standard output; the run ends at the turn cap or a
// victory, or when a turn does not finish, with aigame's exit codes.
//
// While it runs the autosave is the runner's (saved at once, not through
// the shell's save process), and the planet-surface thread is left to the
// runner, so the game plays exactly as aigame plays it: the same per-turn
// hashes for the same seed.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "galaxy/ai_game.h"

struct CommandLineSwitches;

// The run options of the command line, checked against the runner's
// ranges. false with a one-line reason in error when a value is out of
// range or malformed; options keeps the values read before it.
bool ReadObserverRunOptions(const CommandLineSwitches& switches, AiRunOptions& options, std::string& error);

// The run's options (ApplyCommandLine fills them).
AiRunOptions& ObserverRunOptions();

// The AI test quick start: the runner's setup for the run options, and the
// creation thread started on it. false (logged; the run then ends with
// kAiRunLoadOrSaveFailed) when the data set cannot give that game.
bool StartObserverGameCreation();
// The game has begun (UIBeginGame): the run starts at the next frame.
void RequestObserverRun();
bool IsObserverRunActive();
// The turns the running run has finished (0 without a run).
size_t ObservedTurnsFinished();

// The frame's three steps. Begin, outside the game-state lock: starts a
// requested run. StepLocked, under it: the runner's game-logic step; true
// when it ran (the frame's own process pass is then skipped). End, outside
// the lock again: the wait for a planning round, and a finished turn's line.
// End returns true once the run is over: the program then closes with
// ObserverExitCode().
void ObserverFrameBegin();
bool ObserverFrameStepLocked();
bool ObserverFrameEnd();
int ObserverExitCode();

// Ends a run (the runner and its workers go, the shell's autosave comes
// back): before the galaxy goes, and when a test resets the shell.
void StopObserverRun();
