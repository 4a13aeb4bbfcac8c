// CivAI: the empire's virtual operations, which the AI classes replace, and the
// AI's own steps and tables.
//
// Reached as classCivilization::AI(); its state lives in the classCivilization object.
//
//
// The empire's virtual operations in the order of their slots (the slot
// after each). The plain empire carries the base behaviour; the AI
// classes replace some of them and add four of their own. The AI worker
// runs the planning slots 12..15 for every living empire but the local
// player's; the turn runs slot 45 for the others. The phases (12..15), the
// weapon planning (38), the economy rates (11), the research choice (20),
// the attitude and its factors (21, 23..44 but 26, 27 and 38), the role
// designs and their upkeep (1..6, 16; see ai/role_designs.h), the
// missions, targets, tributes, projects, spies and refits, and slot 66
// live in ai/. DoNothing (9), EmptyMethod (52) and the queries 62, 63 and
// 65 change nothing and answer 0 in every class.
//
//
// Worker steps run inside the planning phases under the game-state lock
// the round holds; main-thread steps run while no round is armed (they
// check it in debug builds). None takes a lock of its own.
//
//
// The worker runs them inside the diplomacy phase under the game-state
// lock the round holds for this empire; their payments, gifts of ships
// and relation changes touch other empires too, which is why every player
// command that changes a treasury, a relation or a ship's owner takes the
// same lock on the main thread. What the player sees goes through the UI
// port. Without a local player no proposal is made and nothing is said.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class QVObject;
class classColony;
class classPlanet;
class classShipTypes;
class classStarShip;

class CivAI : public CivPart {
 public:
  // The summed might of the living empires (not the special powers) at war
  // with this one, stored in m_EnemyMight (ai/ai_threat.cpp).
  LONG CalcEnemyMight();

  LONG m_NumInvasionShips = 0;
  LONG m_NumMission13Ships = 0;
  // The summed might of the empires at war with it.
  LONG m_EnemyMight = 0;

  LONG m_DesignYear = 0;

  LONG m_MilitaryRankClass = 0;

  // The attitude towards each slot (the scenario's hostile starts set 100).
  void SetAttitudeValue(ULONG slot, float value);
  float m_Attitude[NUM_CIV_SLOTS] = {};

  virtual classShipTypes* DesignShipForRole(DWORD role, LONG currentDesignId);               // 1
  virtual void RefreshShipDesigns();                                                         // 2
  virtual LONG FormatDesignName(std::string& out, const char* roleText, DWORD role);         // 3
  virtual LONG FormatDesignVersionName(std::string& out, const char* roleText, DWORD role);  // 4
  // Warships of design roles made at a point; how many were made.
  virtual LONG SpawnWarships(DWORD count, float x, float y, float z, LONG designFirst);  // 5
  virtual void PublishNewDesigns();                                                      // 6
  virtual void ProcessColonyProduction();                                                // 7
  virtual void HandleTributeDemands(classCivilization* other);                           // 8
  virtual void DoNothing();                                                              // 9
  virtual void ChooseColonyProject(classColony* colony);                                 // 10
  virtual void SetEconomyRates();                                                        // 11
  virtual void PlanMilitaryTurn();                                                       // 12
  virtual void PlanProductionTurn();                                                     // 13
  virtual void PlanResearchTurn();                                                       // 14
  virtual void PlanDiplomacyTurn();                                                      // 15
  virtual const char* FindBestDesignForRole(DWORD role);                                 // 16
  virtual void AssignShipMissions();                                                     // 17
  virtual void RunShipMissions();                                                        // 18
  virtual void ScanHumanThreats();                                                       // 19
  virtual void ChooseResearch();                                                         // 20
  virtual LONG GetAttitude(classCivilization* other);                                    // 21
  virtual void EvaluateDiplomacy();                                                      // 22
  virtual LONG GetAttitudeFactor23(classCivilization* other);                            // 23
  virtual LONG GetAttitudeFactor24(classCivilization* other);                            // 24
  virtual LONG GetAttitudeFactor25(classCivilization* other);                            // 25
  virtual void ConsiderPeace(classCivilization* other);                                  // 26
  virtual void HelpAllies(classCivilization* aggressor);                                 // 27
  // The local player's threat near this empire (a signed attitude term);
  // stores the threat level in m_HumanThreat.
  virtual LONG AssessHumanThreat();                                                                // 28
  virtual LONG GetAttitudeFactor29(classCivilization* other);                                      // 29
  virtual LONG GetAttitudeFactor30(classCivilization* other);                                      // 30
  virtual LONG GetAttitudeFactor31(classCivilization* other);                                      // 31
  virtual LONG GetAttitudeFactor32(classCivilization* other);                                      // 32
  virtual LONG GetAttitudeFactor33(classCivilization* other);                                      // 33
  virtual LONG GetAttitudeFactor34(classCivilization* other);                                      // 34
  virtual LONG GetAttitudeFactor35(classCivilization* other);                                      // 35
  virtual LONG GetAttitudeFactor36(classCivilization* other);                                      // 36
  virtual LONG GetAttitudeFactor37(classCivilization* other);                                      // 37
  virtual void PlanWeaponPreferences();                                                            // 38
  virtual LONG GetAttitudeFactor39(classCivilization* other);                                      // 39
  virtual LONG GetAttitudeFactor40(classCivilization* other);                                      // 40
  virtual LONG GetAttitudeFactor41(classCivilization* other);                                      // 41
  virtual LONG GetAttitudeFactor42(classCivilization* other);                                      // 42
  virtual LONG GetAttitudeFactor43(classCivilization* other);                                      // 43
  virtual LONG GetAttitudeFactor44(classCivilization* other);                                      // 44
  virtual void PlaceRallyPoints();                                                                 // 45
  virtual classCivilization* ChooseWarTarget();                                                    // 46
  virtual void ChooseInvasionTargets();                                                            // 47
  virtual LONG IsSafeTarget(classPlanet* planet);                                                  // 48
  virtual LONG IsPlanetKnown(classPlanet* planet);                                                 // 49
  virtual LONG AreEnemyWarshipsNear(LONG sectorKey);                                               // 50
  virtual void PlaceSpyAgents();                                                                   // 51
  virtual void EmptyMethod(LONG value);                                                            // 52
  virtual LONG ChooseColonyTarget(classStarShip* ship);                                            // 53
  virtual LONG ChooseStarbaseSite(classStarShip* ship);                                            // 54
  virtual LONG RunSpaceMinerMission(classStarShip* ship);                                          // 55
  virtual LONG RunAttackMission(classStarShip* ship);                                              // 56
  virtual LONG RunEscortMission(classStarShip* ship);                                              // 57
  virtual LONG ChooseShipTargetInSector(classStarShip* ship);                                      // 58
  virtual LONG ChooseScoutTarget(classStarShip* ship);                                             // 59
  virtual LONG ChooseInvasionTarget(classStarShip* ship);                                          // 60
  virtual void RefitOldShips();                                                                    // 61
  virtual LONG QueryStub62(LONG value);                                                            // 62
  virtual LONG QueryStub63(LONG value);                                                            // 63
  virtual LONG RunAttackMissionDeep(classStarShip* ship);                                          // 64
  virtual LONG QueryStub65(LONG value);                                                            // 65
  virtual classPlanet* FindNearestPlanetOfCiv(classCivilization* other, DWORD flags, LONG limit);  // 66

  // Hooks of the map objects' rules that the AI answers; the plain empire
  // declines each.
  // Forgets every reference to objects whose removed flag is set.
  virtual void DropRemovedReferences() {}
  virtual QVObject* ChooseShipTarget(classStarShip* ship) { return nullptr; }
  // A ship of this empire met an enemy planet it could not attack.
  virtual void OnShipBlockedByPlanet(classStarShip* ship, classPlanet* planet) {}
  // A planet for a ship of goal kind 14 (none: the ship heads home).
  virtual classPlanet* ChoosePlanetGoal(classStarShip* ship) { return nullptr; }
  // Whether a foreign colony is worth a visit by the ship, and whether the
  // planet is worth attacking.
  virtual bool AcceptsVisitGoal(classStarShip* ship, classPlanet* planet) { return false; }
  virtual bool AcceptsPlanetToAttack(classStarShip* ship, classPlanet* planet) { return false; }
  // The galaxy-wide target search: whether the AI wants the candidate, lists
  // its sector as of interest, and lets a search run between two sectors.
  virtual bool AcceptsShipTarget(classStarShip* ship, classStarShip* candidate) { return false; }
  virtual bool IsSectorOfInterest(LONG sectorKey) { return false; }
  virtual bool PassesSectorTests(LONG fromSectorKey, LONG toSectorKey) { return false; }

  // The current design of a role slot 0..19, null above.
  classShipTypes* GetRoleDesign(LONG role) const;
  // The best tile of the colony's surface for an improvement of a bonus
  // kind 0..14 (the spies' and the events' placement); kinds 0 and 6 always
  // look with flag 1. (-1, -1) without a planet, surface or tile
  // (ai/spies_refits.cpp).
  PlanetTile FindImprovementTile(classColony* colony, LONG kind, LONG flag);

  // Rebuilds m_ShipMap from the ship list: own armed or troop-carrying
  // ships and fleets not in orbit, not starbases, not inside a fleet.
  void BuildShipMap();
  // Main thread: drops the map entries whose ship is gone or destroyed.
  void ClearDeadShipsFromShipMap();
  // Main thread, start of the AI moves: own ships that share a tile of the
  // ship map join into one fleet (mission 1 when it can invade, else 3).
  void FormNewFleets();
  // Main thread, start of the AI moves: surplus ships are destroyed (from
  // the year 2228 on).
  void DisbandSurplusShips();
  // Main thread, end of the AI moves: a beaten empire may surrender, from
  // turn 200 and only with the AllowSurrenders option (ai/surrender.cpp).
  void ConsiderSurrender();
  // The reference colony by military production (stored as its planet
  // number); null without colonies.
  classColony* ChooseShipyardColony();
  // The stored reference colony while this empire still owns its planet;
  // null otherwise.
  classColony* GetShipyardColony() const;
  // One government stage on when the approval and the technologies allow.
  void AdvanceGovernment();
  // Ship upkeep anew, and the troop-ship and escort counts.
  void CountSpecialShips();
  // 100 with the galaxy's "AIMaxCPU" option, else m_CPUUsage.
  LONG GetEffectiveCPUUsage() const;

  // The first role design of that name; null for none.
  classShipTypes* FindRoleDesignByName(const char* name) const;
  // Schedules a war on the empire unless one is pending: kind 1 when the
  // force comparison is below the alignment affinity, else 2.
  void ScheduleWar(classCivilization* other);
  // Sectors of the galaxy whose owner is this empire.
  LONG CountOwnedSectors() const;
  // The research choice's and the economy rates' questions
  // (ai/research_choice.cpp, ai/economy_rates.cpp).
  // Other major slots 0..12 toward which the stored relation is above 3.
  LONG CountFriendlyMajors() const;
  // The lowest non-zero relation toward another living empire of slots
  // 0..12; 9 when there is none.
  LONG GetLowestMajorRelation() const;
  // The empire of m_WarTarget; null for -1 or an empty slot.
  classCivilization* GetWarTargetCiv() const;
  // The agents sitting on the planets this empire owns.
  LONG CountAgentsOnOwnPlanets() const;

  // Technologies for technologies (or for money) with the other empire.
  void TradeTechs(classCivilization* other);
  // A mutual 10 percent economy or research sharing between two AIs.
  void ProposeShareTreaties(classCivilization* other);
  // Calls for help, alliances and the proposals to the local player.
  void ConsiderAlliance(classCivilization* other);
  // A sharing treaty in which this empire gives other the percent, made,
  // carried out and held by both; false for a null empire.
  bool ShareEconomyWith(classCivilization* other, LONG percent);
  bool ShareResearchWith(classCivilization* other, LONG percent);
  // One of this empire's warships drawn from the ship list; null for none.
  classStarShip* PickWarshipToGive();
  // The speech of that kind to the local player: a phrase of the kind's
  // topic with its tags replaced, in a diplomatic message box (also when no
  // phrase is found). Nothing without a local player.
  void SpeakToPlayer(DWORD kind);

  // The attitude toward each slot at the last evaluation.
  LONG m_LastAttitude[NUM_CIV_SLOTS] = {};
  // The year this empire last asked the slot for help.
  LONG m_HelpAskedYear[NUM_CIV_SLOTS] = {};
  // The empire it last acted against on an ally's behalf, and that ally;
  // borrowed (empires keep their slots for the whole game), not saved.
  classCivilization* m_HelpTarget = nullptr;
  classCivilization* m_HelpedAlly = nullptr;
  // Galaxy years of the last threat warning and starbase complaint; not
  // saved.
  LONG m_ThreatWarnYear = 0;
  LONG m_StarbaseWarnYear = 0;
  // Ship indexes of the local player's military and influence starbases
  // the last threat scan found near this empire, -1 none.
  LONG m_NearMilitaryBase = -1;
  LONG m_NearInfluenceBase = -1;

  // The colonisation census of the production phase (working state, not
  // saved); its colonisable count is m_CensusColonisable, which the ships'
  // colony search also clears.
  struct AICensus {
    LONG notYet = 0;       // planets in range that cannot be settled yet
    LONG weight[7] = {};   // per habitability kind 2..6
    LONG colonyShips = 0;  // own ships able to colonise
    LONG freighters = 0;   // own trade ships
    LONG idleConstructors = 0;
    LONG spaceTrucks = 0;
    LONG scouts = 0;         // own ships of AI role 17
    LONG freeResources = 0;  // unowned space resources in range
  };
  AICensus m_AICensus;
  // Tile (column, row) -> own ship or fleet, by ship index: ship indexes are
  // never reused within a game, so an entry can always be checked against
  // the galaxy instead of trusting a pointer kept across a phase.
  std::multimap<std::pair<LONG, LONG>, LONG> m_ShipMap;

  // 1 while a new role design waits for publication.
  LONG m_RoleDesignsMade = 0;
  LONG m_RoleDesignVersion[NUM_ROLE_SLOTS] = {};
  classShipTypes* m_RoleDesign[NUM_ROLE_SLOTS] = {};  // pending ones are owned
  LONG m_RoleDesignPending[NUM_ROLE_SLOTS] = {};
  LONG m_AITraits[NUM_AI_TRAITS] = {};
  DWORD m_HumanThreat = 0;
  LONG m_CensusColonisable = 1;
  // What the AI tells its constructors: the weights of the military,
  // economic and culture starbase kinds, and whether to upgrade its
  // starbases before building new ones.
  LONG m_AIStarbaseWeights[3] = {};
  LONG m_AIStarbaseUpgrade = 0;
  // The planet number of the AI's reference colony, -1 none; checked for
  // owner on each use (GetShipyardColony).
  LONG m_ShipyardColony = -1;
  LONG m_TradeGoodwill[NUM_CIV_SLOTS] = {};
  // The per-slot counter the trade screen raises.
  LONG m_TradeDeals[NUM_CIV_SLOTS] = {};
  LONG m_LastApproachYear[NUM_CIV_SLOTS] = {};
  DWORD m_ThreatAnnoyance[NUM_CIV_SLOTS] = {};
  float m_HelpGratitude[NUM_CIV_SLOTS] = {};
  float m_Grievance[NUM_CIV_SLOTS] = {};
  DWORD m_PlanetsLostTo[NUM_CIV_SLOTS] = {};
  LONG m_TargetSectors[NUM_TARGET_SECTORS] = {};
  LONG m_WarTarget = -1;
  LONG m_InvasionOpportunity = 0;
  // Beam, missile, mass driver; -1 until drawn. Three counters no rule
  // reads follow them in the saved game.
  DWORD m_WeaponBasePreference[3] = {};
  DWORD m_WeaponBaseCounters[3] = {};
  DWORD m_WeaponClassPriority[3] = {};
  DWORD m_DefenseClassPriority[3] = {};
  LONG m_OutGunned = 0;
  // Percent of the colonies building no improvement, as the last economy
  // rates saw it (working state, not saved; rebuilt after a load).
  LONG m_IdleColonyShare = 0;

 private:
  friend class CivilizationState;
  explicit CivAI(classCivilization& civ);
  ~CivAI();
};
