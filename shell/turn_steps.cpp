#include "shell/turn_steps.h"

#include <vector>

#include "core/debug_log.h"
#include "flow/process.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "flow/smart_ptr.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "shell/port_call_queue.h"
#include "shell/shell_links.h"
#include "platform/safeguards.h"

namespace {

// A frame runs at most this many further steps: a turn of many empires
// still shows a frame now and then.
constexpr int kMostQuietSteps = 64;

bool PhaseProcessAttached() {
  if (g_pProcessManager == nullptr) return false;
  std::vector<SmartPtr<CProcess>> phases;
  g_pProcessManager->FindByType(PROCESS_TURN_PHASE, phases);
  return !phases.empty();
}

// The player pressed End Turn and the turn is not back: the AI half runs,
// or the player's autopilot units finish their moves first.
bool EndTurnPending(const classGalaxy& galaxy) {
  return galaxy.Turn().GetTurnPhase() != 0 || galaxy.Turn().m_lEndTurnRequested != 0;
}

// ... or the next turn's begin work has yet to run (its process shows the
// turn button).
bool TurnInProgress(const classGalaxy& galaxy) { return EndTurnPending(galaxy) || PhaseProcessAttached(); }

// What a step changes when it gets anywhere: the phase, the turn, the
// moving slot, the queue of units, the phase processes waiting.
struct TurnMark {
  LONG phase, turn, slot;
  size_t units;
  bool processes;
  bool operator==(const TurnMark& o) const {
    return phase == o.phase && turn == o.turn && slot == o.slot && units == o.units &&
           processes == o.processes;
  }
};

TurnMark MarkOf(const classGalaxy& galaxy) {
  size_t units = 0;
  for (const classStarShip* unit : galaxy.Units().GetActiveUnits()) units += unit != nullptr ? 1 : 0;
  return TurnMark{galaxy.Turn().GetTurnPhase(), galaxy.Calendar().GetTurnNumber(),
                  galaxy.Turn().m_lMovingSlot, units, PhaseProcessAttached()};
}

struct EndTurnWatch {
  bool watching = false;
  LONGLONG start = 0;       // the frame of the press began
  LONGLONG frameBegin = 0;  // this frame began
  LONGLONG logicTicks = 0, drawTicks = 0, shownTicks = 0;
  int frames = 0, shownFrames = 0;
  bool shows = false;  // this frame's steps stopped on a move, a popup or a battle
  bool back = false;   // this frame's logic gave the turn back
  double lastMs = 0;
  // The galaxy and turn the last frame ended on: a quiet turn can run
  // whole inside the frame of its press, never seen pending.
  const classGalaxy* seenGalaxy = nullptr;
  LONG seenTurn = 0;
};

EndTurnWatch& Watch() {
  static EndTurnWatch watch;
  return watch;
}

double Milliseconds(LONGLONG ticks, LONGLONG frequency) {
  return frequency > 0 ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency) : 0.0;
}

}  // namespace

TurnStepsEnd RunQuietTurnSteps(const TurnStepClock& clock, LONGLONG deadline) {
  classGalaxy* galaxy = g_pGalaxy;
  if (galaxy == nullptr || g_pProcessManager == nullptr || clock.now == nullptr) return TurnStepsEnd::Idle;
  IGameFrame* game = g_GameFrame.Get();
  for (int steps = 0; steps < kMostQuietSteps && clock.now() < deadline; ++steps) {
    if (!TurnInProgress(*galaxy)) return TurnStepsEnd::Idle;
    // A battle or a popup holds the turn, and is shown by the next frame.
    if (g_bPreventMoveShip || UIIsPopupShowing()) return TurnStepsEnd::Shows;
    const TurnMark before = MarkOf(*galaxy);
    // A frame's logic step in its order, with no time passing: what the
    // workers queued, the deferred zone and range updates, the processes,
    // the popups they queued, the driver.
    GetPortCallQueue().RunQueued();
    if (game != nullptr) game->UpdateSectorMapper();
    g_pProcessManager->UpdateProcesses(0);
    if (game != nullptr) game->UpdatePopups();
    // A unit the player sees moves by the frames' time.
    if (galaxy->Turn().UpdateTurn(0) != 0) return TurnStepsEnd::Shows;
    if (MarkOf(*galaxy) == before) return TurnStepsEnd::Waits;
  }
  return TurnInProgress(*galaxy) ? TurnStepsEnd::OutOfTime : TurnStepsEnd::Idle;
}

void WatchEndTurnLogic(LONGLONG frameBegin, LONGLONG logicTicks, TurnStepsEnd steps) {
  EndTurnWatch& w = Watch();
  w.back = false;
  const classGalaxy* galaxy = g_pGalaxy;
  if (galaxy == nullptr) {
    w.watching = false;
    return;
  }
  const LONG turn = galaxy->Calendar().GetTurnNumber();
  const bool turned = w.seenGalaxy == galaxy && w.seenTurn != turn;
  if (!w.watching) {
    if (!EndTurnPending(*galaxy) && !turned) {
      w.seenGalaxy = galaxy;
      w.seenTurn = turn;
      return;
    }
    const double last = w.lastMs;
    w = EndTurnWatch{};
    w.watching = true;
    w.start = frameBegin;
    w.lastMs = last;
  }
  w.seenGalaxy = galaxy;
  w.seenTurn = turn;
  w.frameBegin = frameBegin;
  w.logicTicks += logicTicks;
  w.shows = steps == TurnStepsEnd::Shows;
  w.back = !TurnInProgress(*galaxy);
}

void WatchEndTurnPresented(const TurnStepClock& clock, LONGLONG drawTicks) {
  EndTurnWatch& w = Watch();
  if (!w.watching || clock.now == nullptr) return;
  const LONGLONG now = clock.now();
  w.drawTicks += drawTicks;
  ++w.frames;
  if (w.shows) {
    // The whole frame: what the turn asks to be seen needs it drawn.
    w.shownTicks += now - w.frameBegin;
    ++w.shownFrames;
  }
  if (!w.back) return;
  w.watching = false;
  w.lastMs = Milliseconds(now - w.start, clock.frequency);
  const double shown = Milliseconds(w.shownTicks, clock.frequency);
  const double logic = Milliseconds(w.logicTicks, clock.frequency);
  const double draw = Milliseconds(w.drawTicks, clock.frequency);
  DebugMessage(
      "End Turn: the turn button is back after %.1f ms, %d frames; %.1f ms beyond the %d frames that "
      "showed a move, a popup or a battle (%.1f ms); the frames' logic %.1f ms, drawing %.1f ms, the "
      "rest %.1f ms",
      w.lastMs, w.frames, w.lastMs - shown, w.shownFrames, shown, logic, draw, w.lastMs - logic - draw);
}

double LastEndTurnMilliseconds() { return Watch().lastMs; }

void ResetEndTurnWatch() { Watch() = EndTurnWatch{}; }
