// GalaxyCreation: a new game: the galaxy's creation, its empires and their starting ships.
//
// Reached as classGalaxy::Creation(); its state lives in the classGalaxy object.
//
//
// A new game runs on the galaxy-creation thread (galaxy/galaxy_creation.h)
// while the main thread shows the setup screens and touches nothing of
// the galaxy; the two meet only at the begin event and the end of the
// thread. Headless callers (tests, the AI-only runner) may run it on their
// own thread with the begin event already set.
#pragma once

#include <deque>
#include <string>

#include "core/owned_list.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CPropertyBucket;
struct GameSetupRecord;
class classCivilization;
class classPlanet;
class classStar;
class classTechIDList;

class GalaxyCreation : public GalaxyPart {
 public:
  // The creation-time stamp (NewGame); one size wherever it is kept.
  char m_szGameStartStamp[260] = {};

  // The setup played into a new game: the game id and stamps, CreateGalaxy,
  // then the AI workers and turn phase 0. False when creation failed or was
  // cancelled; the galaxy is then cleared (no empire, no map) and no worker
  // runs.
  bool NewGame(GameSetupRecord& setup);
  // The galaxy of the setup in its fixed order of steps: the map half, the
  // wait for the begin event, then the empires, the scenario rules, the
  // surfaces of the colonies and the starting ships. False (logged, the
  // galaxy cleared) for a missing setup, a size that cannot be made, a
  // custom map that gives no galaxy, a cancelled wait, or no local player
  // outside an AI-only game.
  bool CreateGalaxy(GameSetupRecord* setup);
  // The creation-time stamp: local time as "YYYYMMDDhhmmss" and the
  // milliseconds with at least two digits.
  const char* GetGameStartStamp() const { return m_szGameStartStamp; }

  // A new empire in a free slot: for a requested index below 13 the first
  // free major slot (never 23), from 13 on FindFreeCivSlot's rule, then
  // the first free slot from 13; null (logged) when every slot is taken.
  // The object fits the AI personality (MakeCivilizationFor), is set up
  // for a new game and dressed from the race configuration of that name
  // (the minor-race list for personality 5), or from the defaults of the
  // requested index when there is none.
  classCivilization* CreateCivilization(const char* raceName, ULONG requestedIndex, LONG personality,
                                        const char* description);
  // Reads a race configuration into the empire (keys as the race files
  // name them); false, changing nothing, for none.
  bool ApplyRaceConfiguration(classCivilization* civ, const CPropertyBucket* race, bool newGame);
  // The colony ship, survey ship and space miner of an empire at its home
  // planet; an AI empire whose ship style has other models for them builds
  // from private copies of the designs that carry its style's models.
  void CreateStartingShips(classCivilization* civ, classPlanet* home);
  // The menace empire in slot 23 with its home planet; true when it got one.
  bool CreateMenaceCiv();

 private:
  friend class GalaxyScenario;
  friend class GalaxyState;
  explicit GalaxyCreation(classGalaxy& galaxy);
  ~GalaxyCreation();

  // The empire half of CreateGalaxy.
  void CreateMajorEmpires(const GameSetupRecord& setup);
  void GiveHomeSystems();
  // A home planet from the free-planet queue (or the empire's own search
  // when the queue is empty) for an empire without a home system: the
  // planet, null when none.
  classPlanet* TakeFallbackHomePlanet(classCivilization* civ, bool menace);
  void CreatePirates();
  void CreateMinorRaces(const GameSetupRecord& setup);
  // Every star with planets but no colony, habitable ones first, into the
  // available-star queue; the count of minor races it can hold.
  LONG QueueStarsForMinorRaces(LONG wanted);
  // Fewer than 3 asteroid fields at the star: a group tops them up.
  void TopUpHomeAsteroidFields(classStar* star);
  // Steps 21 to 31 of CreateGalaxy.
  bool FinishCreation(GameSetupRecord& setup);
  // The menace empire's ship style (unless shipStyle is false) and colours
  // (its creation and its scenario).
  void DressMenaceCiv(classCivilization* civ, bool shipStyle = true);
  // A new empire's super ability at the start of a game.
  void GrantSuperAbility(classCivilization* civ);
  // The technology-transfer entries of the games made (one each).
  KXOwnedList<classTechIDList> m_TechTransfers;
  std::deque<classStar*> m_OtherAvailableStars;
};

// A game start stamp of the local time: "%04d%02d%02d%02d%02d%02d%02d" of
// year, month, day, hour, minute, second and millisecond.
std::string MakeGameStartStamp();
