// The steps of the start of a turn that the galaxy runs for each living
// empire (classGalaxy::EndTurnForCivs), and the object that runs one step.
//
// The galaxy owns the order: which steps run, for which empires, on which
// turn. CivTurnSteps::Run carries one step out on one empire; a test hands
// the galaxy its own CivTurnSteps to watch the order without the rules.
// Main thread, while no AI worker runs.
#pragma once

class classCivilization;

enum class CivTurnStep {
  // The first turn of a game: a short initialisation pass instead of both
  // passes below (it shares the steps of the same names).
  CALC_INCOME,
  CALC_EXPENSES,
  // First pass.
  AGE_MESSAGES,
  APPLY_TECH_UNLOCKS,  // enhancements, then the unlocks on every colony
  COLONY_TURNS,        // the colonies' research restarts, then each colony's turn
  // Second pass, in this order.
  PLACE_RALLY_POINTS,
  CALC_TERRITORY_SHARE,
  CALC_TOTAL_POPULATION,
  CALC_TOTAL_PRODUCTION,
  ADD_INFLUENCE,  // the turn's influence joins the total
  COUNT_SHIPS,
  CALC_MILITARY_MIGHT,
  CALC_ENEMY_MIGHT,
  UPDATE_LEASES,
  RANK_COLONIES,  // the galaxy ranks the empire's colonies
  PROCESS_TURN_MONEY,
  UPDATE_PAYMENTS,
  APPLY_CREATIVE_ABILITY,
  ADD_SHARED_RESEARCH,  // the research-sharing treaties' share
  TRY_STEAL_TECH,
  CHECK_FIRST_CONTACTS,
  UPDATE_TURN_SCORES,
  HOLD_ELECTION,
  RENEW_AUTOMATIC_ORDERS,
  UPDATE_DEBT_TURNS,
  UPDATE_TREATIES,
};

class CivTurnSteps {
 public:
  virtual ~CivTurnSteps() = default;
  // Runs the empire's rule of the step.
  virtual void Run(CivTurnStep step, classCivilization& civ);
};
