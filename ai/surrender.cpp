// A beaten AI empire's surrender at the end of the AI moves: from turn 200,
// with the AllowSurrenders option, an empire whose people and forces are
// far below those of its enemies gives its worlds to a winner, chosen by a
// draw that the Hall of Empathy wonder sways; at war with that winner, it
// gives them to its own ally instead. It then says so to the local player.
//
// Threads: main thread, while no AI round is armed.
#include <cstdlib>

#include "ai/diplomacy_rules.h"
#include "data/planet_improvement.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_wonders.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using namespace aidiplo;

namespace {

constexpr LONG kFirstSurrenderTurn = 200;
constexpr int kPopulationSeries = 2;
constexpr LONG kLongWarTurns = 15;

// The owner of the Hall of Empathy, when it is built on a planet of another
// empire and no spy stands on its tile; -1 otherwise.
LONG EmpathyHallOwner(const classCivilization& civ) {
  IPlanetImprovement* hall = g_pGalaxy->Wonders().FindWonder("HallOfEmpathy");
  if (hall == nullptr || !hall->IsCompleted()) return -1;
  IPlanetSurface* surface = hall->GetSurface();
  classPlanet* planet = surface != nullptr ? surface->GetPlanet() : nullptr;
  if (planet == nullptr || planet->GetOwner() == civ.m_PlayerID) return -1;
  const PlanetTile tile = hall->GetTile();
  if (surface->HasAgent(tile.row, tile.column)) return -1;
  return planet->GetOwner();
}

bool IsWinnerSlot(LONG slot) { return CivAt(slot) != nullptr; }

}  // namespace

void CivAI::ConsiderSurrender() {
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG turn = Turn();
  if (galaxy.Settings().GetGameOption(classGalaxy::OPTION_ALLOW_SURRENDERS) == 0 ||
      turn < kFirstSurrenderTurn || Self().m_CivType != CIV_TYPE_MAJOR || Self().m_Eliminated != 0)
    return;
  const ULONG self = USlot(&Civ());
  const ULONGLONG P = UnsignedOf(Self().GetHistoryAt(kPopulationSeries, turn - 1));
  const ULONGLONG mC = Might(&Civ());
  const ULONGLONG eC = UnsignedOf(CalcEnemyMight());
  ULONGLONG sum = 0;
  ULONGLONG n = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* enemy = CivAt(slot);
    if (!IsLiving(enemy) || enemy == &Civ() || enemy->Banner().m_CivType != CIV_TYPE_MAJOR ||
        !enemy->Relations().IsAtWarWith(self))
      continue;
    sum += UnsignedOf(enemy->Statistics().GetHistoryAt(kPopulationSeries, turn - 1));
    ++n;
  }
  if (sum == 0) return;

  const DWORD military = Self().GetMilitaryShare();
  classCivilization* X = nullptr;
  if (Self().m_TerritoryShare > 0 || eC < 2 * mC) {
    const LONG strongest = Self().GetStrongestEnemy();
    X = CivAt(strongest);
    // The stored turn itself, not the turns since: any war declared from
    // turn 20 on passes.
    const bool holds = X != nullptr && std::labs(Self().m_WarDeclaredTurn[strongest]) >= 20 && n * P <= sum &&
                       !(Self().GetEconomicShare() > 80 && military > 60) && military <= 30 &&
                       !(Self().m_RaceID == 0 && mC > 50 && crt_rand() % 100 > 35) &&
                       !(Self().m_RaceID == 1 && mC > 100 && crt_rand() % 100 > 38);
    if (!holds) return;
  }
  if (Self().m_SoldiersKilled < 2500 && mC > 100) return;

  const bool beaten = (100 * n * P / sum < 20 && military < 10) || (Self().m_TerritoryShare < 5 && 5 * mC < eC);
  const bool longWarLost =
      X != nullptr && turn - std::labs(X->Relations().m_WarDeclaredTurn[self]) > 20 && military < 10;
  if (!(longWarLost || beaten) || crt_rand() % 5 != 1) return;

  LONG w = crt_rand() % 13;
  if (w == Civ().m_PlayerID || !IsWinnerSlot(w)) {
    const LONG hallOwner = EmpathyHallOwner(Civ());
    if (hallOwner >= 0) w = hallOwner;
  }
  // -1 (no strongest enemy) counts as an empty slot.
  if (!IsWinnerSlot(w)) w = Self().GetStrongestEnemy();
  classCivilization* winner = CivAt(w);
  if (winner == nullptr || winner == &Civ() || winner->Banner().m_Eliminated != 0 ||
      winner->Banner().m_CivType != CIV_TYPE_MAJOR)
    return;

  if (classCivilization* strongest = CivAt(Self().GetStrongestEnemy());
      strongest != nullptr && strongest->Relations().m_WarDeclaredTurn[self] > 0)
    ++strongest->Statistics().m_CivsDestroyed;

  bool teamSurrender = false;
  if (Self().IsAtWarWith(USlot(winner))) {
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      classCivilization* ally = CivAt(slot);
      if (IsLiving(ally) && Self().GetRelation(static_cast<ULONG>(slot)) >= RELATION_ALLIED) {
        winner = ally;
        teamSurrender = true;
      }
    }
  }

  const classCivilization* local = LocalCiv();
  const bool atWarWithPlayer = local != nullptr && Self().IsAtWarWith(USlot(local));
  const bool longWarWithPlayer =
      atWarWithPlayer && turn - std::labs(Self().m_WarDeclaredTurn[local->m_PlayerID]) >= kLongWarTurns;
  const bool toPlayer = IsLocal(winner);
  Self().SurrenderTo(winner->m_PlayerID);
  DWORD kind;
  if (teamSurrender)
    kind = toPlayer ? SPEECH_TEAM_SURRENDER_TO_PLAYER : SPEECH_TEAM_SURRENDER_TO_OTHER;
  else if (atWarWithPlayer)
    kind = toPlayer            ? SPEECH_SURRENDER_TO_PLAYER_AT_WAR
           : longWarWithPlayer ? SPEECH_SURRENDER_TO_OTHER_LONG_WAR
                               : SPEECH_SURRENDER_TO_OTHER_SHORT_WAR;
  else
    kind = toPlayer ? SPEECH_SURRENDER_TO_PLAYER : SPEECH_SURRENDER_TO_OTHER;
  SpeakToPlayer(kind);
}
