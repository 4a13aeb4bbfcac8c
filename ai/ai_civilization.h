// The computer empires: classAICivilization_General and its five
// personalities. Each is a classCivilization that replaces some of the
// empire's virtual operations; none adds data, so every AI empire has the
// empire's own layout, the saved record stays one shape and the factory
// (NewCivilizationForPersonality below) only chooses the class by the
// personality code: 11 General, 7 Vorkash, 3 MorVane, 5 MinorRace, 8 Diplomat,
// 10 Crazy; any other code makes a plain classCivilization (the pirates and
// the monster race, code 6), which plans with the base behaviour and has no
// AI-only operations.
//
// Threads: the planning phases and what they call run on the AI worker under
// the game-state lock the round holds for the empire; the AI-only
// operations below are asked from those phases. Nothing here takes a lock.
// An operation a class does not replace keeps the plain empire's behaviour.
#pragma once

#include <memory>
#include <string>

#include "empire/civilization.h"

class classColony;
class CFleet;

class classAICivilization_General : public CivilizationState {
 public:
  explicit classAICivilization_General(DWORD raceKind = 0) : CivilizationState(raceKind) {}
  // The colony projects by this personality's chooser (ai/colony_projects.cpp).
  void ChooseColonyProject(classColony* colony) override;

  // The production pass every personality shares, each colony choosing by
  // the personality's slot 67 rules (ai/colony_production.cpp).
  void ProcessColonyProduction() override;
  // The economy rates of the General personality (ai/economy_rates.cpp).
  void SetEconomyRates() override;

  // The AI-only operations (slots 67..70), which every personality has.
  // The next build of a colony (colony production rules).
  virtual void ChooseColonyProduction(classColony* colony);  // 67
  // Occupied orbit slots of the colony's planet whose ship can colonise.
  virtual LONG CountColonyShipsInOrbit(classColony* colony);  // 68
  // Whether the guards in the colony's orbit suffice for its defence.
  virtual bool IsColonyDefenceAdequate(classColony* colony);  // 69
  // 1 when the total attack of this empire's ships that target the ship
  // exceeds 3 x its defence and attack together.
  virtual LONG IsFleetStrongEnough(classStarShip* target);  // 70

  // The AI version of the mission assignment and of the mission walk,
  // shared by every personality (ai/military.cpp).
  void AssignShipMissions() override;
  void RunShipMissions() override;

  // The questions of the ships' goal dispatcher, answered by the mission
  // handlers (ai/missions.cpp): goal kind 3 runs the attack mission (the
  // target ship, else the target rally point); a ship that met an enemy
  // planet it could not attack sends the sector's troop ships there; goal
  // kind 14 takes the scout's planet; a planet is worth attacking when it
  // is a safe target (slot 48); the sectors of interest are the invasion
  // target sectors. A colony of an empire it may trade with is worth a
  // visit; a ship target is wanted until the ships sent at it outgun it
  // (slot 70); the galaxy-wide search from inside the invasion area stays
  // inside it.
  QVObject* ChooseShipTarget(classStarShip* ship) override;
  void OnShipBlockedByPlanet(classStarShip* ship, classPlanet* planet) override;
  classPlanet* ChoosePlanetGoal(classStarShip* ship) override;
  bool AcceptsPlanetToAttack(classStarShip* ship, classPlanet* planet) override;
  bool IsSectorOfInterest(LONG sectorKey) override;
  bool AcceptsVisitGoal(classStarShip* ship, classPlanet* planet) override;
  bool AcceptsShipTarget(classStarShip* ship, classStarShip* candidate) override;
  bool PassesSectorTests(LONG fromSectorKey, LONG toSectorKey) override;
};

class classAICivilization_Vorkash : public classAICivilization_General {
 public:
  explicit classAICivilization_Vorkash(DWORD raceKind = 0) : classAICivilization_General(raceKind) {}
  void ChooseColonyProject(classColony* colony) override;  // its own chooser
  // The role designs by this personality's rows and acceptance rules.
  classShipTypes* DesignShipForRole(DWORD role, LONG currentDesignId) override;
  // Research and economy rates by its own rules (ai/research_tables.cpp,
  // ai/economy_rates.cpp).
  void ChooseResearch() override;
  void SetEconomyRates() override;
  // The production phase with a nearer resource range, a smaller weight for
  // large near planets and refits every 20 turns.
  void PlanProductionTurn() override;
  // The base version, but the worker's stream is stirred by three dropped
  // draws instead of one.
  void PlanWeaponPreferences() override;
  // Keeps an own target planet until it is settled; weighs large worlds
  // higher in the first search.
  LONG ChooseColonyTarget(classStarShip* ship) override;
  LONG ChooseStarbaseSite(classStarShip* ship) override;
  // Refits in orbit too, only inside its own zone, only to stronger
  // designs, at a price the CPU usage lowers.
  void RefitOldShips() override;
};

class classAICivilization_MorVane : public classAICivilization_General {
 public:
  explicit classAICivilization_MorVane(DWORD raceKind = 0) : classAICivilization_General(raceKind) {}
  void ChooseColonyProject(classColony* colony) override;  // its own chooser
  // The role designs by this personality's rows and acceptance rules.
  classShipTypes* DesignShipForRole(DWORD role, LONG currentDesignId) override;
  // The short research choice; a fixed treasury and no research spending.
  void ChooseResearch() override;
  void SetEconomyRates() override;
  LONG ChooseStarbaseSite(classStarShip* ship) override;
};

class classAICivilization_MinorRace : public classAICivilization_General {
 public:
  explicit classAICivilization_MinorRace(DWORD raceKind = 0) : classAICivilization_General(raceKind) {}
  void ChooseColonyProject(classColony* colony) override;  // its own chooser
  // The short research choice and short economy rates.
  void ChooseResearch() override;
  void SetEconomyRates() override;
  LONG ChooseStarbaseSite(classStarShip* ship) override;
};

class classAICivilization_Diplomat : public classAICivilization_General {
 public:
  explicit classAICivilization_Diplomat(DWORD raceKind = 0) : classAICivilization_General(raceKind) {}
  void ChooseColonyProject(classColony* colony) override;  // its own chooser
  // The role designs by this personality's rows and acceptance rules.
  classShipTypes* DesignShipForRole(DWORD role, LONG currentDesignId) override;
  // Research and economy rates by its own rules.
  void ChooseResearch() override;
  void SetEconomyRates() override;
  // Force comparison without the 10 % margin on the other's might, and
  // trade ties weighed higher.
  LONG GetAttitudeFactor23(classCivilization* other) override;
  LONG GetAttitudeFactor25(classCivilization* other) override;
  LONG ChooseStarbaseSite(classStarShip* ship) override;
};

class classAICivilization_Crazy : public classAICivilization_General {
 public:
  explicit classAICivilization_Crazy(DWORD raceKind = 0) : classAICivilization_General(raceKind) {}
  void ChooseColonyProject(classColony* colony) override;  // its own chooser
  // Research and economy rates by its own rules.
  void ChooseResearch() override;
  void SetEconomyRates() override;
  LONG ChooseStarbaseSite(classStarShip* ship) override;
};

// The AI personality codes that make a class of their own.
enum AIPersonalityCode : LONG {
  AI_PERSONALITY_MORVANE = 3,
  AI_PERSONALITY_MINOR_RACE = 5,
  AI_PERSONALITY_PLAIN = 6,  // pirates and the monster race
  AI_PERSONALITY_VORKASH = 7,
  AI_PERSONALITY_DIPLOMAT = 8,
  AI_PERSONALITY_CRAZY = 10,
  AI_PERSONALITY_GENERAL = 11,
};

// A new empire of the class of the personality code, constructed for the
// requested index (the race picture sets depend on it); the caller stores
// the code. A loaded empire is made from its stored code, so it keeps its
// class. Null when it cannot be made.
std::unique_ptr<classCivilization> NewCivilizationForPersonality(LONG personality, ULONG requestedIndex);

// After a load, before the first AI round: each role's design, found by
// name in the design list. With stateSaved false (a game saved before the
// empire record held the AI's working state): also the census, the
// idle-colony share, the year of the last design refresh and the last
// research branch, worked out from the loaded game; nothing of those for
// the local player or an eliminated empire.
void RebuildAIWorkingState(classCivilization& civ, bool stateSaved);

// The name a refitted warship takes: the new design's name, the letter X,
// a blank and the number, cut to the 39 characters of a design name.
std::string RefitShipName(const char* designName, LONG number);
