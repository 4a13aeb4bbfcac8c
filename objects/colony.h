// classColony: the economic record of an owned planet, in the galaxy's
// colony table at the planet's index: population, approval, production,
// research, taxes, the military build project and the fifteen bonus sums
// of its improvements.
//
// Units: colony.cpp (record, turn update, save), colony_economy.cpp (the
// formulas), colony_production.cpp (ships and social projects) and
// colony_improvements.cpp (improvement effects, initial colony, texts).
// Ownership: the galaxy owns colonies. Threads: the main thread and the AI
// worker under the game-state lock.
#pragma once

#include <string>

#include "platform/win_types.h"

class IPlanetImprovement;
class MemBuffer;
class QVObject;
class classPlanet;

class classColony {
 public:
  static constexpr LONG NUM_BONUSES = 15;

  classColony();
  ~classColony();

  classPlanet* GetPlanet() const;
  LONG GetPopulation() const { return m_lPopulation; }
  // Sets the population and posts the population notification.
  void SetPopulation(LONG population);
  void SetOwner(LONG slot);
  LONG GetOwner() const { return m_lOwner; }
  LONG GetBonus(LONG category) const;
  LONG GetMaxPopulation();
  LONG CalcApproval();
  bool HasInfluenceBoost() const;
  void SetRallyDestination(QVObject* destination);
  void RecordOwnerChange(LONG turn, LONG reason, LONG oldOwner);
  void DockAttachedShip();
  void UpdateTurn();
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  // ---- Improvement effects (colony_improvements.cpp)
  // Adds or subtracts a completed improvement's bonuses and yields, with the
  // extra share of a tile multiplier of a kind.
  void AddImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind);
  void RemoveImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind);
  void ApplyImprovementEffects(IPlanetImprovement* improvement);
  // What a destroyed improvement leaves behind.
  void RemoveImprovementEffects(IPlanetImprovement* improvement);
  void RecalcFromImprovements();
  void SetupInitialColony();

  LONG m_lPopulation = 0;  // first field, as the planet reads it
  LONG m_lMorale = 0;
  LONG m_lIncome = 0;
  LONG m_lExpenses = 0;
  LONG m_lStarport = 0;
  LONG m_lRankValue = 0;
  LONG m_lOwner = -1;
  LONG m_lPlanetIndex = -1;
  QVObject* m_pAttachedShip = nullptr;      // borrowed
  QVObject* m_pRallyDestination = nullptr;  // borrowed
  LONG m_Bonuses[NUM_BONUSES] = {};
  LONG m_lFocus = 0;
  LONG m_lMilitaryProgress = 0;
  std::string m_LastOrderedType;  // the colony's own copy of the design name
};
