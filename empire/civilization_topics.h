// classCivilization: one empire, and the topics it is made of.
//
// The galaxy owns one per occupied player slot and hands them out through
// classGalaxy::GetCivilization; the race and custom-race screens build
// temporary ones of their own and delete them themselves. Main thread, and
// the empire's own AI worker during the AI phases.
//
// An empire's state and rules are split by topic: each topic is a class in a
// header of its own (empire/civilization_treasury.h, ...), handed out by the
// accessor of its name: civ->Treasury().AddTreasury(amount). Include the
// header of the topic you use. This header holds only the root: the slot,
// the accessors and the virtual destructor. The whole object is
// CivilizationState (empire/civilization.h): what makes an empire makes one
// (or one of the AI classes, ai/ai_civilization.h, which derive from it),
// and the empire's whole-object operations (its saved record, a new game,
// the AI's own code) work on it.
//
// Ownership: the empire owns its message records and queue, its 50
// trade-good slot records, its 12 trade route records, its election record,
// its lease and payment lists, its espionage agents, its research table and
// its obsolete-improvement flags. It holds one reference on each treaty of
// its list (both parties hold one). Planets, colonies, ships, designs and
// the ship style are borrowed from the galaxy; role designs still waiting
// for publication are the empire's until the galaxy's design list takes
// them.
#pragma once

#include "empire/civilization_types.h"
#include "platform/win_types.h"

class CivilizationState;
class classCivilization;
class CivAI;
class CivAbilities;
class CivBanner;
class CivContact;
class CivDefeat;
class CivElections;
class CivEspionage;
class CivEthics;
class CivIdentity;
class CivImprovements;
class CivInfluence;
class CivLeases;
class CivLifecycle;
class CivMessages;
class CivOrders;
class CivPlanets;
class CivRace;
class CivRecords;
class CivRelations;
class CivResearch;
class CivShips;
class CivStatistics;
class CivTradeRoutes;
class CivTreasury;
class CivTreaties;
class CivTurnUpkeep;

// The base of every topic: the empire it is a part of. A topic reaches
// another topic the way any caller does, Civ().Treasury(); the whole-object
// operations reach every topic's members at once through Self().
class CivPart : public CivilizationTypes {
 protected:
  explicit CivPart(classCivilization& civ) : m_Civ(civ) {}
  ~CivPart() = default;
  CivPart(const CivPart&) = delete;
  CivPart& operator=(const CivPart&) = delete;

  classCivilization& Civ() { return m_Civ; }
  const classCivilization& Civ() const { return m_Civ; }
  // Defined in empire/civilization.h, which the whole-object operations
  // include.
  inline CivilizationState& Self();
  inline const CivilizationState& Self() const;

 private:
  classCivilization& m_Civ;
};

class classCivilization : public CivilizationTypes {
 public:
  // Frees everything owned; pending role designs are deleted, treaties are
  // told to end and given back. The AI classes share this destructor.
  virtual ~classCivilization();  // slot 0
  classCivilization(const classCivilization&) = delete;
  classCivilization& operator=(const classCivilization&) = delete;

  // The topics, each in its own header.
  CivAI& AI() { return *m_pAITopic; }
  const CivAI& AI() const { return *m_pAITopic; }
  CivAbilities& Abilities() { return *m_pAbilitiesTopic; }
  const CivAbilities& Abilities() const { return *m_pAbilitiesTopic; }
  // The names, race, kind, logo and colours: the part of Identity() that
  // most files read (empire/civilization_banner.h).
  CivBanner& Banner() { return *m_pBannerTopic; }
  const CivBanner& Banner() const { return *m_pBannerTopic; }
  CivContact& Contact() { return *m_pContactTopic; }
  const CivContact& Contact() const { return *m_pContactTopic; }
  CivDefeat& Defeat() { return *m_pDefeatTopic; }
  const CivDefeat& Defeat() const { return *m_pDefeatTopic; }
  CivElections& Elections() { return *m_pElectionsTopic; }
  const CivElections& Elections() const { return *m_pElectionsTopic; }
  CivEspionage& Espionage() { return *m_pEspionageTopic; }
  const CivEspionage& Espionage() const { return *m_pEspionageTopic; }
  CivEthics& Ethics() { return *m_pEthicsTopic; }
  const CivEthics& Ethics() const { return *m_pEthicsTopic; }
  CivIdentity& Identity() { return *m_pIdentityTopic; }
  const CivIdentity& Identity() const { return *m_pIdentityTopic; }
  CivImprovements& Improvements() { return *m_pImprovementsTopic; }
  const CivImprovements& Improvements() const { return *m_pImprovementsTopic; }
  CivInfluence& Influence() { return *m_pInfluenceTopic; }
  const CivInfluence& Influence() const { return *m_pInfluenceTopic; }
  CivLeases& Leases() { return *m_pLeasesTopic; }
  const CivLeases& Leases() const { return *m_pLeasesTopic; }
  CivLifecycle& Lifecycle() { return *m_pLifecycleTopic; }
  const CivLifecycle& Lifecycle() const { return *m_pLifecycleTopic; }
  CivMessages& Messages() { return *m_pMessagesTopic; }
  const CivMessages& Messages() const { return *m_pMessagesTopic; }
  CivOrders& Orders() { return *m_pOrdersTopic; }
  const CivOrders& Orders() const { return *m_pOrdersTopic; }
  CivPlanets& Planets() { return *m_pPlanetsTopic; }
  const CivPlanets& Planets() const { return *m_pPlanetsTopic; }
  CivRace& Race() { return *m_pRaceTopic; }
  const CivRace& Race() const { return *m_pRaceTopic; }
  CivRecords& Records() { return *m_pRecordsTopic; }
  const CivRecords& Records() const { return *m_pRecordsTopic; }
  CivRelations& Relations() { return *m_pRelationsTopic; }
  const CivRelations& Relations() const { return *m_pRelationsTopic; }
  CivResearch& Research() { return *m_pResearchTopic; }
  const CivResearch& Research() const { return *m_pResearchTopic; }
  CivShips& Ships() { return *m_pShipsTopic; }
  const CivShips& Ships() const { return *m_pShipsTopic; }
  CivStatistics& Statistics() { return *m_pStatisticsTopic; }
  const CivStatistics& Statistics() const { return *m_pStatisticsTopic; }
  CivTradeRoutes& TradeRoutes() { return *m_pTradeRoutesTopic; }
  const CivTradeRoutes& TradeRoutes() const { return *m_pTradeRoutesTopic; }
  CivTreasury& Treasury() { return *m_pTreasuryTopic; }
  const CivTreasury& Treasury() const { return *m_pTreasuryTopic; }
  CivTreaties& Treaties() { return *m_pTreatiesTopic; }
  const CivTreaties& Treaties() const { return *m_pTreatiesTopic; }
  CivTurnUpkeep& TurnUpkeep() { return *m_pTurnUpkeepTopic; }
  const CivTurnUpkeep& TurnUpkeep() const { return *m_pTurnUpkeepTopic; }

  // The empire's slot in the galaxy's empire table.
  LONG m_PlayerID = 0;

 protected:
  // Made only as the whole object, CivilizationState (empire/civilization.h),
  // which fills in the topics.
  classCivilization() = default;

 private:
  friend class CivilizationState;

  // The topics of the whole object, set by CivilizationState's constructor.
  CivAI* m_pAITopic = nullptr;
  CivAbilities* m_pAbilitiesTopic = nullptr;
  CivContact* m_pContactTopic = nullptr;
  CivDefeat* m_pDefeatTopic = nullptr;
  CivElections* m_pElectionsTopic = nullptr;
  CivEspionage* m_pEspionageTopic = nullptr;
  CivEthics* m_pEthicsTopic = nullptr;
  CivIdentity* m_pIdentityTopic = nullptr;
  CivBanner* m_pBannerTopic = nullptr;
  CivImprovements* m_pImprovementsTopic = nullptr;
  CivInfluence* m_pInfluenceTopic = nullptr;
  CivLeases* m_pLeasesTopic = nullptr;
  CivLifecycle* m_pLifecycleTopic = nullptr;
  CivMessages* m_pMessagesTopic = nullptr;
  CivOrders* m_pOrdersTopic = nullptr;
  CivPlanets* m_pPlanetsTopic = nullptr;
  CivRace* m_pRaceTopic = nullptr;
  CivRecords* m_pRecordsTopic = nullptr;
  CivRelations* m_pRelationsTopic = nullptr;
  CivResearch* m_pResearchTopic = nullptr;
  CivShips* m_pShipsTopic = nullptr;
  CivStatistics* m_pStatisticsTopic = nullptr;
  CivTradeRoutes* m_pTradeRoutesTopic = nullptr;
  CivTreasury* m_pTreasuryTopic = nullptr;
  CivTreaties* m_pTreatiesTopic = nullptr;
  CivTurnUpkeep* m_pTurnUpkeepTopic = nullptr;
};
