// CivilizationState: one whole empire, every topic of classCivilization in
// one object.
//
// What makes an empire makes one: the galaxy (through the AI factory,
// empire/civilization_factory.h, which makes the AI classes derived from it),
// the race screens for their temporary empires, and the tools and tests that
// need an empire of their own. The empire's whole-object operations (its
// saved record, a new game's reset, the AI's own code) reach every topic's
// members through it (CivPart::Self). Everything else includes the header of
// the topic it uses (empire/civilization_topics.h names them).
//
// The topics are bases, so an empire stays one object whose members are
// those of the one class it was (the AI classes add none), constructed in the
// order of the state they hold.
#pragma once

#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_defeat.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_lifecycle.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_records.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/civilization_turn.h"

class CivilizationState : public classCivilization,
                          public CivIdentity,
                          public CivResearch,
                          public CivTreaties,
                          public CivEthics,
                          public CivLeases,
                          public CivMessages,
                          public CivImprovements,
                          public CivRace,
                          public CivShips,
                          public CivElections,
                          public CivAbilities,
                          public CivRelations,
                          public CivStatistics,
                          public CivTradeRoutes,
                          public CivPlanets,
                          public CivTreasury,
                          public CivEspionage,
                          public CivInfluence,
                          public CivAI,
                          public CivLifecycle,
                          public CivTurnUpkeep,
                          public CivRecords,
                          public CivOrders,
                          public CivContact,
                          public CivDefeat {
  // The saved record (civilization_save.cpp) reads and writes the private
  // tables too.
  friend class CivSaveRecord;

 public:
  // An empty empire. raceKind is the race slot number the galaxy creates
  // it for: below 13 it starts as the custom race with its pictures, from
  // 13 on as one of the five minor picture sets, drawn from the rule
  // generator. The race definition applied afterwards overwrites both. The
  // research table takes the installed galaxy's technology count (0 without
  // a galaxy).
  explicit CivilizationState(DWORD raceKind = 0);
  ~CivilizationState() override;
  CivilizationState(const CivilizationState&) = delete;
  // Copies another empire's state onto this one, the way the custom race
  // screen keeps its edited race. The internal race name, dialogue tag,
  // the two descriptive texts, capital, contacts, agents and their
  // counters, super ability, unlock sets, treaties, leases, payments,
  // message queue, obsolete-improvement flags and name hash stay as they
  // were. The alignment is clamped to 100. Assigning to itself does nothing.
  CivilizationState& operator=(const CivilizationState& other);

  // The whole empire of an empire: every classCivilization is a
  // CivilizationState.
  static CivilizationState& Of(classCivilization& civ) { return static_cast<CivilizationState&>(civ); }
  static const CivilizationState& Of(const classCivilization& civ) {
    return static_cast<const CivilizationState&>(civ);
  }
};

inline CivilizationState& CivPart::Self() { return CivilizationState::Of(m_Civ); }
inline const CivilizationState& CivPart::Self() const { return CivilizationState::Of(m_Civ); }
