// GalaxyEvents: the random events, the mega events, the yearly status report and the
// galaxy's event state.
//
// Reached as classGalaxy::Events(); its state lives in the classGalaxy object.
//
//
// Main thread: the events run in the end of the AI turn after both
// workers are done, the report at the start of the player's turn; nothing
// here locks. "The player" is the local player's empire, or in an AI-only
// test game the viewed one (slot 36 resolved); a game with neither has no
// events. Draws come from the main thread's crt_rand stream in the order
// the rules give. Each action answers 1 when it did something and 0,
// having changed nothing and shown nothing, when an empire, planet, star
// or design it needs is missing.
#pragma once

#include <string>
#include <vector>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classAnomaly;
class classAnomalyType;
class classCivilization;

class GalaxyEvents : public GalaxyPart {
 public:
  // The random events of the turn (phase 3), below.
  void RunRandomEvents();

  // Turns on which the dispatcher got past its gates (a diagnostic for the
  // AI-only runner; not saved, not part of the state hash).
  LONG m_lRandomEventTurns = 0;
  // A new anomaly spawn in 1 of oneIn + 1 calls (every call for 0): up to
  // (sectors across + 2) / 2 - 1 anomalies at free tiles of the map, in
  // the empty entries of the table, each of a type drawn among those that
  // exist (none without types).
  void SpawnRandomAnomalies(LONG oneIn);
  // The developer key's anomaly on a tile, in the first empty entry below
  // the anomaly count (none when the table is full).
  void CreateAnomalyAt(LONG col, LONG row);
  // A new anomaly in the empty table entry index, of a type drawn among
  // types (not empty), on the tile and known to the sector mapper; null
  // when it cannot be made.
  classAnomaly* PutNewAnomaly(LONG index, const std::vector<classAnomalyType*>& types, LONG col, LONG row,
                              bool show);
  // A minor race (special races 13..20) on speaking terms with the slot's
  // empire, drawn among them; null when none is.
  classCivilization* FindFriendlyMinorRace(LONG slot);
  LONG RunPhilosophyShift();
  LONG RunCometStrike();
  LONG RunPrisonBreakout();
  LONG RunComeback();
  LONG RunPhoenixWorld();
  LONG RunMiracleWorlds();
  LONG RunReligiousWar();
  LONG RunShipFinds();
  LONG RunRebellion();
  LONG RunAlienAssassination();
  LONG RunVengeance();
  LONG RunAlienInsult();
  LONG RunPlayerInsult();
  LONG RunMoralUprising();
  LONG RunPirateRaid();
  // The league of independent worlds forms, takes one unhappy colony a
  // turn, or turns from rebels into a league.
  LONG RunNonAlignedWorlds();
  // A new minor empire in the first free race id of 31..35; null once they
  // are all used, when the texts run out or the empire gets no home.
  classCivilization* CreateNewMinorEmpire();
  // Two random major empires other than the player's may gain abilities.
  LONG DriftRaceAbilities();
  // The first mega event that may happen; force != 0 (the developer keys)
  // skips every year and chance gate. 1 when one took place.
  LONG RunMegaEvents(LONG force);
  // Turn above 0 and a multiple of 12, with a player: the screens then
  // show the report when the player's preference asks for it.
  bool IsYearlyStatusReportDue() const;
  // Composes the player's yearly status report and queues its dialog.
  void ShowYearlyStatusReport();

  // Galaxy-wide event state: entries 0..12 the lasting effects of random
  // events, 13..29 the mega events that happened (the names below); the
  // entries above 29 are saved with the galaxy and no rule reads them.
  LONG m_EventState[NUM_EVENT_STATES] = {};

  bool IsEventInForce(LONG entry) const {
    return entry >= 0 && entry < NUM_EVENT_STATES && m_EventState[entry] != 0;
  }

  LONG m_FirstTimeEvents[NUM_FIRST_TIME_EVENTS] = {};

  LONG m_lFirstTimeHints = 0;

  LONG m_lFirstFreighterLostShown = 0;

 private:
  friend class GalaxyState;
  explicit GalaxyEvents(classGalaxy& galaxy);
  ~GalaxyEvents();

  void RunEspionageEvent(LONG player);
  void RunNativeCultureEvent();
  bool RunEconomySwitches();
  void RunPopulationBoomSwitch(classCivilization* player);
  bool MakeCureResearchable(const char* cure);
  LONG RunMenaceEvent(LONG player);
  bool RunPirateWar();
  bool RunOrganizedCrime();
  // The number of peacekeeper ships made; -1 when the empire could not be
  // made or was taken out again.
  LONG RunPeacekeepers();
  void ShowYearlyOverview(classCivilization& e, std::string& title, std::string& message);
};

// The program-wide memory of the random events and the yearly report back
// to program start: the next new minor empire takes the first names again,
// and the report's introductions show again (tests).
void ResetNewMinorEmpireCounterForTests();
void ResetYearlyStatusReportForTests();
