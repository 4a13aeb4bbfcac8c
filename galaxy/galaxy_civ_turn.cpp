// The start of a turn for every empire: the order in which the galaxy runs
// the empires' own turn rules, and the colony ranking it does for each.
#include <algorithm>
#include <functional>
#include <vector>

#include "empire/civilization.h"
#include "empire/empire_walks.h"
#include "empire/treaty.h"
#include "galaxy/civ_turn_steps.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "platform/safeguards.h"

namespace {

using empire_walks::ForEachOwnColony;

bool IsLocalPlayer(const classCivilization& civ) {
  return static_cast<ULONG>(civ.m_PlayerID) == g_ulLocalPlayerID;
}

}  // namespace

void CivTurnSteps::Run(CivTurnStep step, classCivilization& civ) {
  switch (step) {
    case CivTurnStep::CALC_INCOME:
      civ.CalcIncome(0);
      break;
    case CivTurnStep::CALC_EXPENSES:
      civ.CalcExpenses();
      break;
    case CivTurnStep::AGE_MESSAGES:
      civ.AgeMessages();
      break;
    case CivTurnStep::APPLY_TECH_UNLOCKS:
      civ.ApplyEnhancements();
      ForEachOwnColony(civ.m_PlayerID, [&civ](LONG, classColony& colony) { civ.ApplyTechUnlocks(&colony); });
      break;
    case CivTurnStep::COLONY_TURNS:
      civ.m_ColonyResearch = 0;
      ForEachOwnColony(civ.m_PlayerID, [](LONG, classColony& colony) { colony.UpdateTurn(); });
      break;
    case CivTurnStep::PLACE_RALLY_POINTS:
      civ.PlaceRallyPoints();
      break;
    case CivTurnStep::CALC_TERRITORY_SHARE:
      civ.CalcTerritoryShare();
      break;
    case CivTurnStep::CALC_TOTAL_POPULATION:
      civ.CalcTotalPopulation();
      break;
    case CivTurnStep::CALC_TOTAL_PRODUCTION:
      civ.CalcTotalProduction();
      break;
    case CivTurnStep::ADD_INFLUENCE:
      civ.m_InfluenceTotal += civ.CalcInfluencePerTurn();
      break;
    case CivTurnStep::COUNT_SHIPS:
      civ.CountShips();
      break;
    case CivTurnStep::CALC_MILITARY_MIGHT:
      civ.CalcMilitaryMight();
      break;
    case CivTurnStep::CALC_ENEMY_MIGHT:
      civ.CalcEnemyMight();
      break;
    case CivTurnStep::UPDATE_LEASES:
      civ.UpdateLeases();
      break;
    case CivTurnStep::RANK_COLONIES:
      g_pGalaxy->RankCivColonies(civ.m_PlayerID);
      break;
    case CivTurnStep::PROCESS_TURN_MONEY:
      civ.ProcessTurnMoney();
      break;
    case CivTurnStep::UPDATE_PAYMENTS:
      civ.UpdatePayments();
      break;
    case CivTurnStep::APPLY_CREATIVE_ABILITY:
      civ.ApplyCreativeAbility();
      break;
    case CivTurnStep::ADD_SHARED_RESEARCH:
      civ.AddResearchPoints(civ.GetTreatyShareBonus(TREATY_SHARE_RESEARCH));
      break;
    case CivTurnStep::TRY_STEAL_TECH:
      civ.TryStealTech();
      break;
    case CivTurnStep::CHECK_FIRST_CONTACTS:
      civ.CheckFirstContacts();
      break;
    case CivTurnStep::UPDATE_TURN_SCORES:
      civ.UpdateTurnScores();
      break;
    case CivTurnStep::HOLD_ELECTION:
      // The local player's election goes through the senate screen, which
      // comes with the senate's rules; an AI empire holds its own.
      if (!IsLocalPlayer(civ)) civ.HoldElection();
      break;
    case CivTurnStep::RENEW_AUTOMATIC_ORDERS:
      civ.RenewAutomaticOrders();
      break;
    case CivTurnStep::UPDATE_DEBT_TURNS:
      civ.UpdateDebtTurns();
      break;
    case CivTurnStep::UPDATE_TREATIES:
      civ.UpdateTreaties();
      break;
  }
}

void classGalaxy::EndTurnForCivs() {
  CivTurnSteps steps;
  EndTurnForCivs(steps);
}

void classGalaxy::EndTurnForCivs(CivTurnSteps& steps) {
  // Every pass goes over the living empires in slot order.
  const auto forEachLiving = [this](const std::function<void(classCivilization&)>& fn) {
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
      classCivilization* civ = GetCivilization(static_cast<ULONG>(slot));
      if (civ != nullptr && civ->m_Eliminated == 0) fn(*civ);
    }
  };

  if (m_lFirstTurn != 0) {
    forEachLiving([&steps](classCivilization& civ) {
      steps.Run(CivTurnStep::CALC_TOTAL_POPULATION, civ);
      if (civ.m_InfluenceTotal == 0) steps.Run(CivTurnStep::ADD_INFLUENCE, civ);
      steps.Run(CivTurnStep::CALC_INCOME, civ);
      steps.Run(CivTurnStep::CALC_EXPENSES, civ);
      steps.Run(CivTurnStep::CHECK_FIRST_CONTACTS, civ);
      steps.Run(CivTurnStep::CALC_MILITARY_MIGHT, civ);
      steps.Run(CivTurnStep::CALC_ENEMY_MIGHT, civ);
      steps.Run(CivTurnStep::UPDATE_TREATIES, civ);
    });
    m_lMapRefresh = 1;
    return;
  }

  forEachLiving([&steps](classCivilization& civ) {
    steps.Run(CivTurnStep::AGE_MESSAGES, civ);
    if (civ.m_NewTechAcquired != 0) steps.Run(CivTurnStep::APPLY_TECH_UNLOCKS, civ);
    steps.Run(CivTurnStep::COLONY_TURNS, civ);
  });

  // The galaxy's own passes between the two (the galaxy's population total,
  // the galaxy-wide colony ranks, the empires' statistics, the colony
  // values) come with the galaxy's turn rules.
  m_lMapRefresh = 1;

  const LONG turn = GetTurnNumber();
  forEachLiving([&steps, turn](classCivilization& civ) {
    // With nobody at this machine (an AI-only game) every empire places its
    // rally points.
    if (!IsLocalPlayer(civ)) steps.Run(CivTurnStep::PLACE_RALLY_POINTS, civ);
    steps.Run(CivTurnStep::CALC_TERRITORY_SHARE, civ);
    steps.Run(CivTurnStep::CALC_TOTAL_POPULATION, civ);
    steps.Run(CivTurnStep::CALC_TOTAL_PRODUCTION, civ);
    steps.Run(CivTurnStep::ADD_INFLUENCE, civ);
    steps.Run(CivTurnStep::COUNT_SHIPS, civ);
    steps.Run(CivTurnStep::CALC_MILITARY_MIGHT, civ);
    steps.Run(CivTurnStep::CALC_ENEMY_MIGHT, civ);
    steps.Run(CivTurnStep::UPDATE_LEASES, civ);
    steps.Run(CivTurnStep::RANK_COLONIES, civ);
    steps.Run(CivTurnStep::PROCESS_TURN_MONEY, civ);
    steps.Run(CivTurnStep::UPDATE_PAYMENTS, civ);
    steps.Run(CivTurnStep::APPLY_CREATIVE_ABILITY, civ);
    steps.Run(CivTurnStep::ADD_SHARED_RESEARCH, civ);
    steps.Run(CivTurnStep::TRY_STEAL_TECH, civ);
    steps.Run(CivTurnStep::CHECK_FIRST_CONTACTS, civ);
    steps.Run(CivTurnStep::UPDATE_TURN_SCORES, civ);
    // Compared unsigned: a next election turn of -1 (none due) is never
    // reached.
    if (static_cast<DWORD>(turn) >= static_cast<DWORD>(civ.m_NextElectionTurn))
      steps.Run(CivTurnStep::HOLD_ELECTION, civ);
    if (IsLocalPlayer(civ)) steps.Run(CivTurnStep::RENEW_AUTOMATIC_ORDERS, civ);
    steps.Run(CivTurnStep::UPDATE_DEBT_TURNS, civ);
    steps.Run(CivTurnStep::UPDATE_TREATIES, civ);
  });
}

void classGalaxy::RankCivColonies(LONG slot) {
  classCivilization* civ = GetCivilization(static_cast<ULONG>(slot));
  if (civ == nullptr || civ->m_Eliminated != 0) return;
  std::vector<LONG> values;
  ForEachOwnColony(civ->m_PlayerID,
                   [&values](LONG, classColony& colony) { values.push_back(colony.m_lRankValue); });
  std::sort(values.begin(), values.end(), std::greater<LONG>());
  // A colony's rank is 1 + the number of the empire's colonies of a higher
  // value, so equal values share a rank.
  ForEachOwnColony(civ->m_PlayerID, [&](LONG planet, classColony& colony) {
    const auto higher =
        std::lower_bound(values.begin(), values.end(), colony.m_lRankValue, std::greater<LONG>());
    civ->m_ColonyRank[planet] = 1 + static_cast<LONG>(higher - values.begin());
  });
}

LONG classGalaxy::CalcTotalPopulation() {
  LONGLONG total = 0;
  for (LONG i = 0; i < MAX_PLANETS; ++i)
    if (const classColony* colony = GetColony(i)) total += colony->GetPopulation();
  return m_lTotalPopulation = ClampToLong(total);
}
