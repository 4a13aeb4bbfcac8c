// CivTreaties: the treaties the empire is party to.
//
// Reached as classCivilization::Treaties(); its state lives in the classCivilization object.
#pragma once

#include <vector>

#include "core/core_unknown.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class ITreaty;

class CivTreaties : public CivPart {
 public:
  // Adds a reference and appends the treaty; 0 for null, else 1.
  LONG AddTreaty(ITreaty* treaty);
  // A copy of the list, each entry holding its own reference.
  void GetTreaties(std::vector<CCoreRef<ITreaty>>& out) const;
  // The per-turn upkeep: a treaty in force whose first party is this empire
  // recomputes its share; one no longer in force leaves the list and is
  // given back, and the walk goes on with the one that took its place.
  void UpdateTreaties();
  size_t GetTreatyCount() const { return m_Treaties.size(); }
  bool IsTreatyAvailableWith(LONG kind, classCivilization* other);
  // The first treaty in force of that kind whose second party or (unless
  // secondPartyOnly) first party is the slot's empire; null for none.
  ITreaty* FindActiveTreaty(LONG kind, LONG slot, bool secondPartyOnly) const;
  // Treaties of the kind (in force only, when asked) with this empire as
  // the first (second) party and, when given, other as the other party.
  LONG CountTreatiesAsFirstParty(LONG kind, const classCivilization* other, bool activeOnly) const;
  LONG CountTreatiesAsSecondParty(LONG kind, const classCivilization* other, bool activeOnly) const;
  LONG CountTreatiesAsFirstPartyBySlot(LONG kind, LONG slot, bool activeOnly) const;
  LONG CountTreatiesAsSecondPartyBySlot(LONG kind, LONG slot, bool activeOnly) const;
  // The amount this empire receives each turn from the sharing treaties in
  // force of a kind (TREATY_SHARE_ECONOMY, _RESEARCH) in which it is the
  // second party.
  LONG GetTreatyShareBonus(LONG kind);

 private:
  friend class CivLifecycle;
  friend class CivRelations;
  friend class CivilizationState;
  explicit CivTreaties(classCivilization& civ);
  ~CivTreaties();

  std::vector<CCoreRef<ITreaty>> m_Treaties;
};
