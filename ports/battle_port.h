// BattlePort: the battle display the game model hands its battles to: the
// instant result, the fleet battle viewer, the simple ship battle, the
// battle against a mining base, and invasions.
//
// One implementation is installed at a time; the headless default serves
// until the battle screens install theirs. A battle's outcome is always
// applied by the game model's ApplyBattleOutcome: the headless default calls
// it at once, and the battle window calls the same function when its
// playback ends, so an unattended game and a watched one end alike. An
// invasion is resolved by the game model's InvasionResolver
// (objects/invasion.h): the headless default resolves it at once, as two
// computer empires' invasions always are, and the invasion window drives
// the same resolver. A battle against a mining base ends in
// ApplyMiningBaseBattleOutcome, at once by the default.
//
// Threads: any thread may call the port; the default is thread-safe (its
// record has its own mutex, and ApplyBattleOutcome runs under the
// game-state lock). Ownership: InstallBattlePort borrows the port until it
// is replaced (null restores the default).
#pragma once

#include <vector>

#include "platform/win_types.h"

class CAsteroidFieldMiningBase;
class classPlanet;
class classStarShip;

// One battle between two ships (either may be a fleet), as the battle start
// reports it.
struct BattleReport {
  classStarShip* attacker = nullptr;
  classStarShip* defender = nullptr;
  classPlanet* planet = nullptr;  // the planet fought over, or none
  LONG result = 0;                // a ShipBattleResult
  // Which side the display shows as destroyed.
  bool attackerDestroyed = false;
  bool defenderDestroyed = false;
  LONG damageToDefender = 0;
  LONG damageToAttacker = 0;
};

// A request the headless default was handed: the invasions it resolved and
// the battles against mining bases it only records.
struct BattleRequestRecord {
  enum Kind { kInvasion, kMiningBaseBattle } kind = kInvasion;
  classStarShip* ship = nullptr;
  classPlanet* planet = nullptr;
  CAsteroidFieldMiningBase* miningBase = nullptr;
  LONG tactic = -1;
  LONG result = 0;  // an invasion's InvasionResult; 0 when it could not start
};

class BattlePort {
 public:
  virtual ~BattlePort() = default;
  // Whether a 3D battle can be shown now; false headless.
  virtual bool IsViewReady();
  // Whether the fleet battle window is on screen; false headless, where a
  // battle never holds the turn driver.
  virtual bool IsBattleWindowShown();
  // The three displays of a ship battle. Headless: ApplyBattleOutcome now.
  virtual void InstantBattle(const BattleReport& report);
  virtual void FleetBattle(const BattleReport& report);
  virtual void SimpleShipBattle(const BattleReport& report);
  // The battle of a ship against a mining base. Headless: recorded, and
  // the outcome applied at once (ApplyMiningBaseBattleOutcome); the game
  // model only asks for it with a view.
  virtual void SimpleShipBattleVsMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base);
  // An invasion of a planet by a troop ship or fleet with a tactic (the
  // galaxy's tactic index, -1: the attacker's empire chooses). Headless:
  // resolved at once (under the game-state lock) and recorded with its
  // result.
  virtual void Invasion(classStarShip* ship, classPlanet* planet, LONG tactic);
};

BattlePort& GetBattlePort();
BattlePort* InstallBattlePort(BattlePort* port);
// What the headless default was handed, oldest first (at most the last 256),
// and the total count since start.
std::vector<BattleRequestRecord> GetHeadlessBattleRequests(DWORD* total = nullptr);

// Applies a reported battle's outcome to both ships: the damage displays
// follow the hit points, destroyed fleet members leave their fleets (a
// fleet that lost some is redrawn), the losers are destroyed, the attack
// marks are cleared and ship movement is allowed again. The one function
// every battle display ends in: the instant battle at once, a shown battle
// when its playback ends (after its explosions may already have destroyed
// the losers; the result is the same). Game-model code, under the
// game-state lock.
void ApplyBattleOutcome(const BattleReport& report);
// Applies the outcome of a ship's attack on a mining base: the base is no
// longer under attack and is demolished, ship movement is allowed again and
// the ship's attack mark is cleared. Every display of such a battle ends in
// it (the headless default at once). A null base only lifts the ban and
// clears the mark. Game-model code, under the game-state lock.
void ApplyMiningBaseBattleOutcome(classStarShip* ship, CAsteroidFieldMiningBase* base);
