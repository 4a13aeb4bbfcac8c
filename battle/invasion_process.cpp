/*
 * Runs a planetary invasion as a process wrapped around m_Resolver: the first update initializes
 * the resolver, later ones recompute its values, and Kill resolves the fight before the process
 * ends. Initialize, RecomputeValues and Resolve run under GameStateGuard. StartInvasion performs
 * the first update itself and hands back a process only if the invasion is still going.
 */
#include "battle/invasion_process.h"

#include "core/game_state_lock.h"
#include "flow/process_types.h"
#include "platform/safeguards.h"

CInvasionProcess::CInvasionProcess(classPlanet* planet, classStarShip* invader,
                                   const classInvasionTacticType* tactic)
    : CProcess(PROCESS_INVASION), m_Resolver(planet, invader, tactic) {}

void CInvasionProcess::OnInitialize() {
  GameStateGuard guard;
  m_bStarted = true;
  if (!m_Resolver.Initialize()) m_bCannotStart = true;
}

void CInvasionProcess::OnUpdate(LONG elapsedMs) {
  if (IsDead()) return;
  // Read before the base call, because OnInitialize sets m_bStarted during it.
  const bool first = !m_bStarted;
  CProcess::OnUpdate(elapsedMs);  // OnInitialize on the first update
  if (m_bCannotStart || m_Resolver.IsResolveAtOnce()) {
    Kill();
    return;
  }
  // The first update drew the sides' values already.
  if (first) return;
  GameStateGuard guard;
  m_Resolver.RecomputeValues();
}

void CInvasionProcess::Kill() {
  if (IsDead()) return;
  // An invasion killed before its first update, or whose Initialize failed, is not resolved; the
  // check above keeps a second Kill from resolving again.
  if (m_bStarted && !m_bCannotStart) {
    GameStateGuard guard;
    m_Resolver.Resolve();
  }
  CProcess::Kill();
}

InvasionProcessResult CInvasionProcess::GetResult() const {
  InvasionProcessResult result;
  result.qualityLost = m_Resolver.GetQualityLost();
  result.improvementsDestroyed = m_Resolver.GetImprovementsDestroyed();
  result.influenceLost = m_Resolver.GetInfluenceLost();
  result.destroyedTiles = m_Resolver.GetDestroyedTiles();
  return result;
}

SmartPtr<CProcess> StartInvasion(classPlanet* planet, classStarShip* invader,
                                 const classInvasionTacticType* tactic, LONG* result) {
  auto* invasion = new CInvasionProcess(planet, invader, tactic);
  SmartPtr<CProcess> process(invasion);
  process->OnUpdate(0);
  if (result != nullptr) *result = invasion->GetOutcomeCode();
  if (process->IsDead()) return SmartPtr<CProcess>();
  return process;
}
