// The invasion as a process: the game model's InvasionResolver driven by the
// process manager. The first update sets both sides up; an invasion between
// two computer empires (or of an empty planet) is then resolved at once,
// while one the local player takes part in waits for the invasion window,
// which reads the sides, sees the values drawn anew each update and kills
// the process when the player ends the fight. Kill resolves and applies the
// outcome, once.
//
// A caller that wants an answer at once (the galaxy's invasion entry) uses
// StartInvasion: it gets no process back when the invasion was resolved on
// the first update.
//
// Ownership: the planet, the invader and the tactic are borrowed (the
// resolver's rule). Main thread; the game model's work runs under the
// game-state lock.
#pragma once

#include <vector>

#include "flow/process.h"
#include "flow/smart_ptr.h"
#include "objects/invasion.h"

class classInvasionTacticType;
class classPlanet;
class classStarShip;

// What an invasion cost the planet: its quality lost (percent), the
// improvements destroyed, the influence lost and the tiles whose
// improvements went.
struct InvasionProcessResult {
  LONG qualityLost = 0;
  LONG improvementsDestroyed = 0;
  LONG influenceLost = 0;
  std::vector<PlanetTile> destroyedTiles;
};

class CInvasionProcess : public CProcess {
 public:
  // tactic may be null: the attacker's empire then chooses one.
  CInvasionProcess(classPlanet* planet, classStarShip* invader, const classInvasionTacticType* tactic);

  // First update: OnInitialize, then Kill with the resolve-at-once flag;
  // each later update draws the attack and defence values anew.
  void OnUpdate(LONG elapsedMs) override;
  // Sets both sides up; an invasion that cannot start (no planet, invader
  // or empire) is killed without an outcome.
  void OnInitialize() override;
  // Resolves and applies the outcome (once), then dies.
  void Kill() override;

  const InvasionResolver& Resolver() const { return m_Resolver; }
  bool IsResolveAtOnce() const { return m_Resolver.IsResolveAtOnce(); }
  // The InvasionResult; INVASION_UNRESOLVED before Kill.
  LONG GetOutcomeCode() const { return m_Resolver.GetResult(); }
  // What the resolution cost the planet, for the invasion view's report.
  InvasionProcessResult GetResult() const;

 private:
  InvasionResolver m_Resolver;
  bool m_bStarted = false;
  bool m_bCannotStart = false;
};

// Constructs the process and updates it once: null when it is then dead
// (resolved at once, or it could not start; *result, when given, gets the
// outcome), else the running process for the invasion window.
SmartPtr<CProcess> StartInvasion(classPlanet* planet, classStarShip* invader,
                                 const classInvasionTacticType* tactic, LONG* result = nullptr);
