// The processes of the turn phases and their three small companions.
//
// classGalaxy::SetTurnPhase attaches one phase process to g_pProcessManager;
// it waits where its phase must wait (a game in progress, the AI round
// finished), then runs the phase's one-time work in the galaxy
// (classGalaxy::RunBeginPlayerTurn ... RunEndAITurn) and ends. The phase-0
// process chains a CResetAIThreadsProcess, which starts the next AI round
// while the player plays. Every phase waits for the AI round, phases 1 and
// 2 included, so no phase changes an empire the worker is planning.
//
// Threads: created on any thread (the AI worker queues the next-turn
// request), updated on the main thread only.
#pragma once

#include "flow/process.h"

class CBeginPlayerTurnProcess : public CProcess {
 public:
  CBeginPlayerTurnProcess();
  void OnUpdate(LONG elapsedMs) override;
  void OnInitialize() override;
  // Chains the re-arm of the AI round, then ends.
  void Kill() override;
};

class CEndPlayerTurnProcess : public CProcess {
 public:
  CEndPlayerTurnProcess();
  void OnUpdate(LONG elapsedMs) override;
};

class CBeginAIPlayerTurnProcess : public CProcess {
 public:
  CBeginAIPlayerTurnProcess();
  void OnUpdate(LONG elapsedMs) override;
  // Marks the zone-of-control map for a rebuild.
  void OnInitialize() override;
};

class CEndAIPlayerTurnProcess : public CProcess {
 public:
  CEndAIPlayerTurnProcess();
  void OnUpdate(LONG elapsedMs) override;
};

// Starts the next AI round once the previous one has finished.
class CResetAIThreadsProcess : public CProcess {
 public:
  CResetAIThreadsProcess();
  void OnUpdate(LONG elapsedMs) override;
};

// Asks the galaxy for the next turn from within the process list.
class CRequestNextTurnProcess : public CProcess {
 public:
  CRequestNextTurnProcess();
  void OnInitialize() override;
};

// Lifts the ban on ship movement that a shown battle set.
class CAllowShipMovingProcess : public CProcess {
 public:
  CAllowShipMovingProcess();
  void OnInitialize() override;
};

// Attaches a CRequestNextTurnProcess unless one is already listed or
// queued; any thread.
void QueueRequestNextTurn();
