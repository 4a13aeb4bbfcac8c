// CivAbilities: the empire's abilities.
//
// Reached as classCivilization::Abilities(); its state lives in the classCivilization object.
#pragma once

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivAbilities : public CivPart {
 public:
  // Every ability's total is the race's bonus + the lasting adjustment +
  // the empire's active trade goods + the senate's bonus + its starbases'
  // module bonuses, cached by RecalcAbility. The setters do not recompute:
  // whoever changes a table calls RecalcAbility or RecalcAllAbilities
  // afterwards. Indexes outside the abilities change nothing and read 0.
  LONG GetRaceAbility(int index) const;
  void SetRaceAbility(int index, LONG value);
  LONG GetAbilityAdjustment(int index) const;
  void SetAbilityAdjustment(int index, LONG value);
  // Returns the index.
  int AddAbilityAdjustment(int index, LONG amount);
  void ClearAbilities();
  // The cached total plus the galaxy's modifier of the ability; while the
  // Disease rages an empire without its cure reads 0 for every ability but
  // TradeRoutes. Never recomputes.
  LONG GetAbility(int index);
  // Sums the total anew, caches and returns it.
  LONG RecalcAbility(int index);
  // The total RecalcAbility would cache, summed without caching it.
  LONG SumAbility(int index) const;
  // RecalcAbility of every ability, with one walk of the ship list.
  void RecalcAllAbilities();
  // -1 in a game whose setup switched the super abilities off.
  LONG GetSuperAbility() const;
  void SetSuperAbility(LONG index) { m_SuperAbility = index; }
  // How well the empire settles a habitability kind: 2 for kind 1; for
  // kinds 2..6 by the fresh total of the matching colonisation ability (0
  // gives 0, 1 gives 1, anything else 2); 0 for other kinds.
  LONG GetColonizationLevel(LONG kind);
  // The same level from a fresh sum that is not cached: for displays, which
  // must not change a saved total by being shown.
  LONG PeekColonizationLevel(LONG kind) const;
  // 0.0, 0.5 or 1.0 by the colonisation level.
  float GetHabitabilityBonus(LONG kind);

  LONG m_RaceAbility[NUM_ABILITIES] = {};
  LONG m_AbilityAdjust[NUM_ABILITIES] = {};
  LONG m_Ability[NUM_ABILITIES] = {};
  LONG m_SuperAbility = -1;

 private:
  friend class CivilizationState;
  explicit CivAbilities(classCivilization& civ);
  ~CivAbilities();

  // The total without the starbases.
  LONG SumTradeGoodsAndSenate(int index) const;
};
