// classGalaxy: the single root of the game state, and the topics it is made
// of.
//
// One galaxy lives for the whole run, reached through g_pGalaxy; between
// games it is emptied and refilled, never recreated. Every other part of the
// game reaches stars, planets, ships, empires, definitions and the turn state
// through it and never frees what it owns. Main thread only, except where a
// topic says the AI worker may read it during the AI phases.
//
// The galaxy's state and rules are split by topic: each topic is a class in a
// header of its own (galaxy/galaxy_techs.h, galaxy/galaxy_objects.h, ...),
// handed out by the accessor of its name: g_pGalaxy->Techs().GetTech(id).
// Include the header of the topic you use. This header holds only the root:
// the accessors, the empire table that every topic reaches by slot, and the
// data definitions. The whole object is GalaxyState (galaxy/galaxy.h): the
// places that create a galaxy make one, and the operations on the whole game
// (saving, loading, clearing, the state hash, a new game) work on it.
#pragma once

#include <memory>

#include "data/game_types.h"
#include "galaxy/galaxy_types.h"
#include "platform/win_types.h"

class CGameDefinitions;
struct CPhraseDatabase;
class GalaxyState;
class classCivilization;
class classGalaxy;
class GalaxyCalendar;
class GalaxyCivTurn;
class GalaxyClearing;
class GalaxyCreation;
class GalaxyDataLoad;
class GalaxyDescriptions;
class GalaxyEmpires;
class GalaxyEndGameRecord;
class GalaxyEvents;
class GalaxyFleets;
class GalaxyGeneration;
class GalaxyImprovements;
class GalaxyLists;
class GalaxyMap;
class GalaxyMessages;
class GalaxyMusic;
class GalaxyObjects;
class GalaxyOrders;
class GalaxyOwnership;
class GalaxyRatings;
class GalaxyRegistries;
class GalaxySaves;
class GalaxyScenario;
class GalaxySenate;
class GalaxySettings;
class GalaxyShipRegistry;
class GalaxyShips;
class GalaxySmallObjects;
class GalaxyTechs;
class GalaxyTurn;
class GalaxyUnits;
class GalaxyVictory;
class GalaxyWonders;

// The base of every topic: the galaxy it is a part of. A topic reaches
// another topic the way any caller does, Galaxy().Ships(); the whole-game
// operations reach every topic's members at once through Self().
class GalaxyPart : public GalaxyTypes {
 protected:
  explicit GalaxyPart(classGalaxy& galaxy) : m_Galaxy(galaxy) {}
  ~GalaxyPart() = default;
  GalaxyPart(const GalaxyPart&) = delete;
  GalaxyPart& operator=(const GalaxyPart&) = delete;

  classGalaxy& Galaxy() { return m_Galaxy; }
  const classGalaxy& Galaxy() const { return m_Galaxy; }
  // Defined in galaxy/galaxy.h, which the whole-game operations include.
  inline GalaxyState& Self();
  inline const GalaxyState& Self() const;

 private:
  classGalaxy& m_Galaxy;
};

class classGalaxy : public GalaxyTypes {
 public:
  classGalaxy(const classGalaxy&) = delete;
  classGalaxy& operator=(const classGalaxy&) = delete;

  // The topics, each in its own header.
  GalaxyCalendar& Calendar() { return *m_pCalendarTopic; }
  const GalaxyCalendar& Calendar() const { return *m_pCalendarTopic; }
  GalaxyCivTurn& CivTurns() { return *m_pCivTurnsTopic; }
  const GalaxyCivTurn& CivTurns() const { return *m_pCivTurnsTopic; }
  GalaxyClearing& Clearing() { return *m_pClearingTopic; }
  const GalaxyClearing& Clearing() const { return *m_pClearingTopic; }
  GalaxyCreation& Creation() { return *m_pCreationTopic; }
  const GalaxyCreation& Creation() const { return *m_pCreationTopic; }
  GalaxyDataLoad& DataLoad() { return *m_pDataLoadTopic; }
  const GalaxyDataLoad& DataLoad() const { return *m_pDataLoadTopic; }
  GalaxyDescriptions& Descriptions() { return *m_pDescriptionsTopic; }
  const GalaxyDescriptions& Descriptions() const { return *m_pDescriptionsTopic; }
  GalaxyEmpires& Empires() { return *m_pEmpiresTopic; }
  const GalaxyEmpires& Empires() const { return *m_pEmpiresTopic; }
  GalaxyEndGameRecord& EndGameRecord() { return *m_pEndGameRecordTopic; }
  const GalaxyEndGameRecord& EndGameRecord() const { return *m_pEndGameRecordTopic; }
  GalaxyEvents& Events() { return *m_pEventsTopic; }
  const GalaxyEvents& Events() const { return *m_pEventsTopic; }
  GalaxyFleets& Fleets() { return *m_pFleetsTopic; }
  const GalaxyFleets& Fleets() const { return *m_pFleetsTopic; }
  GalaxyGeneration& Generation() { return *m_pGenerationTopic; }
  const GalaxyGeneration& Generation() const { return *m_pGenerationTopic; }
  GalaxyImprovements& Improvements() { return *m_pImprovementsTopic; }
  const GalaxyImprovements& Improvements() const { return *m_pImprovementsTopic; }
  GalaxyLists& Lists() { return *m_pListsTopic; }
  const GalaxyLists& Lists() const { return *m_pListsTopic; }
  GalaxyMap& Map() { return *m_pMapTopic; }
  const GalaxyMap& Map() const { return *m_pMapTopic; }
  GalaxyMessages& Messages() { return *m_pMessagesTopic; }
  const GalaxyMessages& Messages() const { return *m_pMessagesTopic; }
  GalaxyMusic& Music() { return *m_pMusicTopic; }
  const GalaxyMusic& Music() const { return *m_pMusicTopic; }
  GalaxyObjects& Objects() { return *m_pObjectsTopic; }
  const GalaxyObjects& Objects() const { return *m_pObjectsTopic; }
  GalaxyOrders& Orders() { return *m_pOrdersTopic; }
  const GalaxyOrders& Orders() const { return *m_pOrdersTopic; }
  GalaxyOwnership& Ownership() { return *m_pOwnershipTopic; }
  const GalaxyOwnership& Ownership() const { return *m_pOwnershipTopic; }
  GalaxyRatings& Ratings() { return *m_pRatingsTopic; }
  const GalaxyRatings& Ratings() const { return *m_pRatingsTopic; }
  GalaxyRegistries& Registries() { return *m_pRegistriesTopic; }
  const GalaxyRegistries& Registries() const { return *m_pRegistriesTopic; }
  GalaxySaves& Saves() { return *m_pSavesTopic; }
  const GalaxySaves& Saves() const { return *m_pSavesTopic; }
  GalaxyScenario& Scenario() { return *m_pScenarioTopic; }
  const GalaxyScenario& Scenario() const { return *m_pScenarioTopic; }
  GalaxySenate& Senate() { return *m_pSenateTopic; }
  const GalaxySenate& Senate() const { return *m_pSenateTopic; }
  GalaxySettings& Settings() { return *m_pSettingsTopic; }
  const GalaxySettings& Settings() const { return *m_pSettingsTopic; }
  GalaxyShipRegistry& ShipRegistry() { return *m_pShipRegistryTopic; }
  const GalaxyShipRegistry& ShipRegistry() const { return *m_pShipRegistryTopic; }
  GalaxyShips& Ships() { return *m_pShipsTopic; }
  const GalaxyShips& Ships() const { return *m_pShipsTopic; }
  GalaxySmallObjects& SmallObjects() { return *m_pSmallObjectsTopic; }
  const GalaxySmallObjects& SmallObjects() const { return *m_pSmallObjectsTopic; }
  GalaxyTechs& Techs() { return *m_pTechsTopic; }
  const GalaxyTechs& Techs() const { return *m_pTechsTopic; }
  GalaxyTurn& Turn() { return *m_pTurnTopic; }
  const GalaxyTurn& Turn() const { return *m_pTurnTopic; }
  GalaxyUnits& Units() { return *m_pUnitsTopic; }
  const GalaxyUnits& Units() const { return *m_pUnitsTopic; }
  GalaxyVictory& Victory() { return *m_pVictoryTopic; }
  const GalaxyVictory& Victory() const { return *m_pVictoryTopic; }
  GalaxyWonders& Wonders() { return *m_pWondersTopic; }
  const GalaxyWonders& Wonders() const { return *m_pWondersTopic; }

  // Component definitions, race lists, ability tags and custom star systems,
  // owned here so that a new galaxy starts from the same known tables.
  CGameDefinitions& Definitions() const { return *m_pDefinitions; }
  // The diplomacy phrases: topic lists and their race table
  // (empire/phrase_database.h).
  CPhraseDatabase& Phrases() const { return *m_pPhrases; }

  // The empire of a slot, CIV_SLOT_VIEWED resolved by ResolveCivSlot; null
  // for an empty slot or one out of range. The galaxy owns the empires.
  // Inline: the rules ask it for a ship's or a planet's owner everywhere.
  classCivilization* GetCivilization(ULONG slot) const {
    slot = ResolveCivSlot(slot);
    return IsCivSlot(slot) ? m_Civilizations[slot].get() : nullptr;
  }
  // Stores (and takes ownership of) an empire in a slot, deleting the one
  // there. Out-of-range slots delete civ and change nothing.
  void SetCivilization(ULONG slot, classCivilization* civ);

 protected:
  // Made only as the whole object, GalaxyState (galaxy/galaxy.h), which
  // fills in the topics.
  classGalaxy();
  ~classGalaxy();

 private:
  friend class GalaxyClearing;
  friend class GalaxyEndGameRecord;
  friend class GalaxySaves;
  friend class GalaxyState;

  std::unique_ptr<CGameDefinitions> m_pDefinitions;
  std::unique_ptr<CPhraseDatabase> m_pPhrases;
  std::unique_ptr<classCivilization> m_Civilizations[NUM_CIV_SLOTS];
  // The topics of the whole object, set by GalaxyState's constructor.
  GalaxyCalendar* m_pCalendarTopic = nullptr;
  GalaxyCivTurn* m_pCivTurnsTopic = nullptr;
  GalaxyClearing* m_pClearingTopic = nullptr;
  GalaxyCreation* m_pCreationTopic = nullptr;
  GalaxyDataLoad* m_pDataLoadTopic = nullptr;
  GalaxyDescriptions* m_pDescriptionsTopic = nullptr;
  GalaxyEmpires* m_pEmpiresTopic = nullptr;
  GalaxyEndGameRecord* m_pEndGameRecordTopic = nullptr;
  GalaxyEvents* m_pEventsTopic = nullptr;
  GalaxyFleets* m_pFleetsTopic = nullptr;
  GalaxyGeneration* m_pGenerationTopic = nullptr;
  GalaxyImprovements* m_pImprovementsTopic = nullptr;
  GalaxyLists* m_pListsTopic = nullptr;
  GalaxyMap* m_pMapTopic = nullptr;
  GalaxyMessages* m_pMessagesTopic = nullptr;
  GalaxyMusic* m_pMusicTopic = nullptr;
  GalaxyObjects* m_pObjectsTopic = nullptr;
  GalaxyOrders* m_pOrdersTopic = nullptr;
  GalaxyOwnership* m_pOwnershipTopic = nullptr;
  GalaxyRatings* m_pRatingsTopic = nullptr;
  GalaxyRegistries* m_pRegistriesTopic = nullptr;
  GalaxySaves* m_pSavesTopic = nullptr;
  GalaxyScenario* m_pScenarioTopic = nullptr;
  GalaxySenate* m_pSenateTopic = nullptr;
  GalaxySettings* m_pSettingsTopic = nullptr;
  GalaxyShipRegistry* m_pShipRegistryTopic = nullptr;
  GalaxyShips* m_pShipsTopic = nullptr;
  GalaxySmallObjects* m_pSmallObjectsTopic = nullptr;
  GalaxyTechs* m_pTechsTopic = nullptr;
  GalaxyTurn* m_pTurnTopic = nullptr;
  GalaxyUnits* m_pUnitsTopic = nullptr;
  GalaxyVictory* m_pVictoryTopic = nullptr;
  GalaxyWonders* m_pWondersTopic = nullptr;
};

extern classGalaxy* g_pGalaxy;
