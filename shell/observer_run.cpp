/*
 * Plays a game among computer empires without a player and reports each turn to standard output.
 * StartObserverGameCreation makes the galaxy, RequestObserverRun marks the run as wanted, and the
 * next ObserverFrameBegin attaches the runner, round watch and report. After that each frame goes
 * through ObserverFrameStepLocked and then ObserverFrameEnd, which ends the run on a victory, the
 * turn limit or a stuck turn. The state lives in one ObserverState until StopObserverRun detaches
 * it from the galaxy.
 */
#include "shell/observer_run.h"

#include <cstdio>
#include <memory>

#include "core/command_line.h"
#include "core/debug_log.h"
#include "empire/civilization_records.h"
#include "galaxy/ai_round_watch.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "shell/game_start.h"
#include "platform/safeguards.h"

namespace {

// A run passes from requested to a non-null runner, then ended, then closeAsked. The runner
// remains after the end, so IsObserverRunActive stays true until StopObserverRun.
struct ObserverState {
  AiRunOptions options;
  // The setup the creation thread reads; kept until the next quick start
  // (StartObserverGameCreation stops a running creation before it goes).
  std::unique_ptr<GameSetupRecord> setup;
  bool requested = false;
  bool ended = false;
  bool closeAsked = false;
  int exitCode = kAiRunFinished;
  std::unique_ptr<aigame::CRoundWatch> round;
  std::unique_ptr<CAIGameRunner> runner;
  std::unique_ptr<CAiGameReport> report;
  CObserverVictory victory;
  // Frames since the last finished turn, the measure for a turn that does not come to an end.
  LONG framesThisTurn = 0;
};

ObserverState& Obs() {
  static ObserverState state;
  return state;
}

// Marks the end and keeps the code but frees nothing; ObserverFrameEnd sees the flag and asks for
// the close.
void EndObserverRunWith(int code) {
  Obs().ended = true;
  Obs().exitCode = code;
  DebugMessage("AI test run over (exit code %d)", code);
}

void SayCannotMakeGame() {
  const AiRunOptions& o = Obs().options;
  std::fprintf(stderr, "AI test run: no game of size %ld with %ld empires could be made\n",
               static_cast<long>(o.size), static_cast<long>(o.empires));
  DebugError("AI test run: no game of size %ld with %ld empires could be made", static_cast<long>(o.size),
             static_cast<long>(o.empires));
  EndObserverRunWith(kAiRunLoadOrSaveFailed);
}

bool HasEmpires(const classGalaxy& galaxy) {
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot)
    if (galaxy.GetCivilization(slot) != nullptr) return true;
  return false;
}

}  // namespace

// Checks the switches in table order and stops at the first bad one with its text in error. A
// switch that was not given leaves its option as it was. On false, options may already hold values
// from earlier switches, so the caller should not go on with them.
bool ReadObserverRunOptions(const CommandLineSwitches& switches, AiRunOptions& options, std::string& error) {
  using S = CommandLineSwitches;
  struct Number {
    int which;
    const char* name;
    LONG low;
    LONG high;
    LONG* out;
  };
  const Number numbers[] = {
      {S::RUN_SIZE, "SIZE", 0, AiRunOptions::kMaxSize, &options.size},
      {S::RUN_EMPIRES, "EMPIRES", AiRunOptions::kMinEmpires, NUM_MAJOR_CIV_SLOTS, &options.empires},
      {S::RUN_SEED, "SEED", 0, AiRunOptions::kMaxSeed, &options.seed},
      {S::RUN_TURNS, "TURNS", 1, AiRunOptions::kMaxTurns, &options.turns},
      {S::RUN_VIEW, "VIEW", 0, NUM_MAJOR_CIV_SLOTS - 1, &options.view},
  };
  for (const Number& n : numbers) {
    if (switches.m_bRunSeen[n.which] == 0) continue;
    const char* text = switches.m_szRun[n.which];
    if (ParseAiRunNumber(text, n.low, n.high, *n.out)) continue;
    // A long switch text is cut to fit, since snprintf writes no more than the buffer holds.
    char line[160];
    std::snprintf(line, sizeof line, "bad value for -%s: \"%s\" (%ld..%ld)", n.name, text,
                  static_cast<long>(n.low), static_cast<long>(n.high));
    error = line;
    return false;
  }
  if (switches.m_bRunSeen[S::RUN_WORKERS] != 0 &&
      !ParseAiRunWorkers(switches.m_szRun[S::RUN_WORKERS], options.workers)) {
    error = std::string("bad value for -WORKERS: \"") + switches.m_szRun[S::RUN_WORKERS] +
            "\" (sync or threaded)";
    return false;
  }
  return true;
}

AiRunOptions& ObserverRunOptions() { return Obs().options; }

bool StartObserverGameCreation() {
  // The creation thread reads the record: none may run when it is replaced.
  StopGalaxyCreationThread();
  Obs().setup = std::make_unique<GameSetupRecord>();
  // On failure the run counts as ended although no runner exists, so the next ObserverFrameEnd
  // still asks for the close and the exit code tells of the failure.
  if (!MakeAiRunSetup(Obs().options, *Obs().setup)) {
    SayCannotMakeGame();
    return false;
  }
  return StartGalaxyCreationThread(Obs().setup.get());
}

void RequestObserverRun() { Obs().requested = true; }

bool IsObserverRunActive() { return Obs().runner != nullptr; }

size_t ObservedTurnsFinished() { return Obs().runner ? Obs().runner->Records().size() : 0; }

void ObserverFrameBegin() {
  ObserverState& o = Obs();
  if (!o.requested || o.ended) return;
  // Cleared before the galaxy is checked, so one request gives one attempt, even when it fails.
  o.requested = false;
  classGalaxy* galaxy = g_pGalaxy;
  if (galaxy == nullptr || !HasEmpires(*galaxy)) {
    SayCannotMakeGame();
    return;
  }
  // From here on as aigame: the observed game, the runner in the run's
  // worker mode, the round watched for its time, the record's header.
  BeginObservedGame(*galaxy);
  ObserveAiRun(*galaxy, o.options);
  // No autosave handler is set during the run; StopObserverRun installs the shell's again.
  SetAutosaveHandler(nullptr);
  o.round = std::make_unique<aigame::CRoundWatch>();
  o.runner = std::make_unique<CAIGameRunner>(*galaxy, o.options.workers);
  // The body is swapped only while no round runs.
  galaxy->Turn().AIWorker().WaitForRound();
  // The worker gets a bare pointer while ObserverState owns the object, so the round must not be
  // freed before the body is taken back.
  galaxy->Turn().AIWorker().SetBody(o.round.get());
  o.report = std::make_unique<CAiGameReport>(stdout);
  o.report->Begin(*galaxy);
  o.victory = CObserverVictory();
  o.framesThisTurn = 0;
  DebugMessage("AI test run: size %ld, %ld empires, seed %ld, %ld turns, %s workers",
               static_cast<long>(o.options.size), static_cast<long>(o.options.empires),
               static_cast<long>(o.options.seed), static_cast<long>(o.options.turns),
               AiRunWorkersName(o.options.workers));
}

// Tells the caller whether the run took this frame's step; false before the run starts and after
// it ends.
bool ObserverFrameStepLocked() {
  if (!Obs().runner || Obs().ended) return false;
  Obs().runner->StepLocked();
  return true;
}

// Returns true exactly once for a run, on the frame where its end is first seen, so the caller
// asks for the close a single time.
bool ObserverFrameEnd() {
  ObserverState& o = Obs();
  if (o.runner && !o.ended && g_pGalaxy != nullptr) {
    classGalaxy& galaxy = *g_pGalaxy;
    if (o.runner->AfterStep()) {
      o.framesThisTurn = 0;
      const AiTurnRecord& r = o.runner->Records().back();
      o.report->Turn(galaxy, r, o.round->TakeRoundMs());
      const ObserverVictory result = o.victory.Check(galaxy);
      // With a limit of 3 the run ends at the record of turn 3 even without a victory; result.code
      // is then 0.
      if (result.code != 0 || r.turn >= o.options.turns) {
        o.report->End(galaxy, o.options, result);
        std::fflush(stdout);
        EndObserverRunWith(kAiRunFinished);
      }
    } else if (++o.framesThisTurn >= CAIGameRunner::kFramesPerTurnLimit) {
      // Counts frames in which no turn finished. Reaching the limit ends the run as broken,
      // without the report's closing part; the lines written so far are flushed ahead of the
      // error.
      std::fflush(stdout);
      std::fprintf(stderr, "AI test run: turn %ld did not finish within %ld frames\n",
                   static_cast<long>(galaxy.Calendar().GetTurnNumber() + 1),
                   static_cast<long>(CAIGameRunner::kFramesPerTurnLimit));
      EndObserverRunWith(kAiRunBroken);
    }
  }
  if (!o.ended || o.closeAsked) return false;
  o.closeAsked = true;
  return true;
}

int ObserverExitCode() { return Obs().exitCode; }

// Also serves when no run was started, and makes the state ready for another one. The options stay
// as they are, and so does the set-up record, which a creation thread may still be reading.
void StopObserverRun() {
  ObserverState& o = Obs();
  if (o.runner) {
    if (g_pGalaxy != nullptr) {
      // The order is needed: wait until no round runs, take the body away, and only then free the
      // runner and the round it pointed to.
      g_pGalaxy->Turn().AIWorker().WaitForRound();
      g_pGalaxy->Turn().AIWorker().SetBody(nullptr);
    }
    o.runner.reset();
    InstallShellAutosave();
  }
  o.round.reset();
  o.report.reset();
  o.requested = false;
  o.ended = false;
  o.closeAsked = false;
  // Puts the code back to finished, so ObserverExitCode has to be read before this call.
  o.exitCode = kAiRunFinished;
}
