// GalaxySettings: the settings of the game being played: the size of the map, the options,
// the setup values and the rules' switches.
//
// Reached as classGalaxy::Settings(); its state lives in the classGalaxy object.
//
//
// Plain values, public to the rules as the design keeps them; the rules
// that change them come with their own topics. Saved with the "Galaxy"
// section unless a comment says otherwise.
#pragma once

#include "data/custom_map_players.h"
#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class GalaxySettings : public GalaxyPart {
 public:
  // The technology-rate setting of the galaxy setup (scenario TechRate).
  LONG GetTechRate() const { return m_SetupValues[SETUP_TECH_RATE]; }
  void SetTechRate(LONG rate) { m_SetupValues[SETUP_TECH_RATE] = rate; }
  // Sectors across, squared.
  LONG GetSectorCount() const { return m_SectorsAcross * m_SectorsAcross; }

  // The range each range-giving component adds, from the galaxy's size.
  // Set by ComputeRangeUnit from the galaxy's size.
  LONG GetRangeUnit() const { return m_lRangeUnit; }

  // Options 0..5; 0 (and no change) for any other index.
  LONG GetGameOption(LONG index) const;
  void SetGameOption(LONG index, LONG value);
  // One modifier per slot; another index reports an assertion and answers 0.
  LONG GetGalaxyModifier(LONG index) const;
  void SetGalaxyModifier(LONG index, LONG value);
  bool IsRangeDisabled() const { return m_bRangeDisabled; }
  bool IsEspionageDisabled() const { return m_bEspionageDisabled; }
  bool AreMinorRacesEnabled() const { return m_bMinorRacesEnabled; }
  // Stores the interval and lowers a running countdown above it.
  void SetAutosaveInterval(LONG turns);
  LONG GetAutosaveInterval() const { return m_lAutosaveInterval; }
  LONG GetTurnsUntilAutosave() const { return m_lTurnsUntilAutosave; }

  // Sizes the galaxy: value is a size index 0..5 (3, 4, 5, 8, 12 or 18
  // sectors across), or in count mode the number of sectors across, one of
  // those six. Anything else is refused (1, logged; nothing changes). Sets
  // the range unit, the star and planet counts, and creates (once) and
  // sizes the sector mapper. 0 when done.
  LONG SetGalaxySize(DWORD value, bool countMode);
  // The range each range-giving component adds: sectors across / 3 plus one
  // for each of n > 3, 4, 5, 6, 8, 10, 12.
  void ComputeRangeUnit();
  // The star count from the star frequency and the size (13..320), and the
  // planet count from it and the planet frequency.
  void CalcMaxStars();
  void CalcMaxPlanets();
  LONG GetSectorsAcross() const { return m_SectorsAcross; }
  LONG GetTilesAcross() const { return m_lTilesAcross; }
  LONG GetWorldUnitsAcross() const { return m_lWorldUnitsAcross; }

  // Remembered list filters (0..2; other values are ignored).
  void SetBuildListFilter(LONG filter);
  void SetDesignListFilter(LONG filter);
  LONG GetBuildListFilter() const { return m_lBuildListFilter; }
  LONG GetDesignListFilter() const { return m_lDesignListFilter; }

  // Settings of the game being played.
  LONG m_lGameSeed = 1;
  LONG m_lPlanetVariantCount = 10;
  LONG m_lAutosaveInterval = 12;
  LONG m_lTurnsUntilAutosave = 12;
  LONG m_lFirstAISlot = -1;

  LONG m_SetupValues[NUM_SETUP_VALUES] = {};

  LONG m_lMaxStarValue = 0;
  LONG m_lTilesAcross = 0;
  LONG m_lWorldUnitsAcross = 0;

  LONG m_lDifficulty = 1;
  LONG m_lDifficultyLevel = 0;
  LONG m_lBaseTradeRoutes = 1;
  LONG m_lGameNumber = 0;

  char m_szProgramVersion[260] = {};

  char m_szCustomMapName[260] = {};
  bool m_bRangeDisabled = false;
  bool m_bMinorRacesEnabled = true;
  bool m_bEspionageDisabled = false;
  // The blockade rule: ships at war may not path through an enemy's route
  // freighters (while the empire's own blockade setting is on too).
  LONG m_lBlockadeRule = 0;
  // Movement rules of the game being played: starbases never move (not
  // even ruin stars); constructors get at least a minimum speed. (No ship
  // has more than five moves while the Subspace Tear's event entry is set.)
  LONG m_lImmobileStarbases = 0;
  LONG m_lConstructorMinSpeedRule = 0;
  LONG m_lConstructorMinSpeed = 0;
  LONG m_lCustomMapMenace = 0;
  LONG m_lCustomMapHomePlacement = 0;
  CustomMapPlayers m_CustomMapPlayers;

 private:
  friend class GalaxyCivTurn;
  friend class GalaxyClearing;
  friend class GalaxyCreation;
  friend class GalaxyEndGameRecord;
  friend class GalaxyEvents;
  friend class GalaxyGeneration;
  friend class GalaxyMap;
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxySettings(classGalaxy& galaxy);
  ~GalaxySettings();

  LONG m_SectorsAcross = 0;

  LONG m_lRangeUnit = 0;

  LONG m_GameOptions[NUM_GAME_OPTIONS] = {};
  LONG m_GalaxyModifiers[NUM_CIV_SLOTS] = {};

  LONG m_lBuildListFilter = 0;
  LONG m_lDesignListFilter = 0;
};
