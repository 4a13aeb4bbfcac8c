// GalaxyCivTurn: the start of a turn for every empire: the sectors' owners and the
// colonies' ranks.
//
// Reached as classGalaxy::CivTurns(); its state lives in the classGalaxy object.
#pragma once

#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CivTurnSteps;

class GalaxyCivTurn : public GalaxyPart {
 public:
  // Planet defections (galaxy_defections.cpp)
  // Once a turn after the AI round, on the AI worker: the holdings of major
  // empires under foreign cultural pressure are warned, and warned ones may
  // change sides. Takes the game-state lock; callable inline.
  void ProcessDefections();

  // The start of a turn for every empire (galaxy_civ_turn.cpp)
  // Runs the empires' turn rules at the start of the player's turn, every
  // living empire in slot order: on the first turn of a game a short
  // initialisation pass, on every other turn both passes. The overload takes
  // the object that carries the steps out (a test's records them).
  void EndTurnForCivs();
  void EndTurnForCivs(CivTurnSteps& steps);
  // m_lTotalPopulation = the population of every colony of the table.
  LONG CalcTotalPopulation();

  void ComputeSectorInfluence(LONG i, LONG j);
  LONG GetSectorOwner(LONG i, LONG j) const;
  // Marks the sector seen when the local player's visibility grid has seen
  // one of its tiles; true when it is seen.
  bool NoteSectorSeen(LONG i, LONG j);
  // Unseen sectors next to a seen one become "near seen".
  void NoteSectorsNearSeen();
  // The colonies' galaxy-wide ranks (1 the best), the major empires'
  // statistics and ranks, the colony values.
  void RankColonies();
  void UpdateCivStatistics();
  void RecalcColonyValues();

  // Ranks the slot's colonies among themselves by colony value into the
  // empire's colony ranks (1 the best; equal values share a rank); nothing
  // for an eliminated empire.
  void RankCivColonies(LONG slot);

  LONG m_lTotalPopulation = 0;

  // Sectors and the calendar.
  LONG m_SectorInfluence[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS][NUM_MAJOR_CIV_SLOTS] = {};
  LONG m_BestEmpireInSector[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS] = {};
  LONG m_SectorOwner[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS] = {};
  LONG m_SectorKnowledge[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS] = {};

  LONG m_PlanetAdjacency[MAX_PLANETS] = {};

 private:
  friend class GalaxyState;
  explicit GalaxyCivTurn(classGalaxy& galaxy);
  ~GalaxyCivTurn();

  // The galaxy's own work before the empires' turn: the cheater check, the
  // returning empire, the autosave countdown, the laws' expiry, the sector
  // owners and knowledge.
  void BeginTurnForGalaxy();
};
