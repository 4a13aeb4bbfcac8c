// InvasionResolver: the rules of a ground invasion, from the troops that
// land to the planet that changes hands (or holds), the tactic's bonus and
// penalties, the statistics and the news to both empires.
//
// The invasion window and the headless battle port drive the same resolver:
// Initialize sets both sides up (research strength, troops and defenders,
// the tactic, chosen by the attacker's empire when none was given, and its
// bonus, the attack and defence values); Resolve fights the
// exchanges and applies the outcome once. A window that plays the fight
// calls RecomputeValues while it runs; an invasion between two computer
// empires calls ResolveAtOnce. Every random draw comes from the calling
// thread's crt_rand, in the rules' order, so one seed gives one outcome.
//
// Ownership: the resolver borrows the planet, the invader and the tactic;
// they outlive it (the caller holds the game-state lock around Initialize
// and Resolve). Thread: one thread at a time, under the game-state lock.
#pragma once

#include <vector>

#include "data/game_types.h"
#include "platform/win_types.h"

class classCivilization;
class classInvasionTacticType;
class classPlanet;
class classStarShip;

// The outcome codes of an invasion; 0 before it is resolved.
enum InvasionResult : LONG {
  INVASION_UNRESOLVED = 0,
  INVASION_DEFENCE_HELD = 48,
  INVASION_PLANET_TAKEN = 49,
  INVASION_STALEMATE = 50,  // equal remainders: the planet keeps its owner
};

// Bonus types of an invasion tactic.
enum InvasionBonusType : LONG {
  INVASION_BONUS_ATTACK = 1,  // types 1 and 2 raise the attack value
  INVASION_BONUS_ATTACK_TOO = 2,
  INVASION_BONUS_DEFENCE = 3,  // types 3 and 4 lower the defence value
  INVASION_BONUS_DEFENCE_TOO = 4,
  INVASION_BONUS_CONVERT = 5,  // the disloyal share joins the invaders
};

// One side of an invasion, as the invasion window shows it.
struct InvasionSide {
  classCivilization* civ = nullptr;
  LONG slot = -1;
  // The attack value (attacker) or the defence value (defender).
  LONG value = 0;
  LONG troopsAtStart = 0;  // troops brought, or the planet's population
  LONG troopsLeft = 0;
  LONG troopsConverted = 0;  // attacker: inhabitants won over by the tactic
  LONG researchTotal = 0;
  float researchRatio = 1.0f;  // at least 1
  float factor = 0.0f;         // always 0
  float defenceBonus = 0.0f;   // defender: the colony's defence bonus, for display
};

// What the exchanges of fire leave of both sides.
struct InvasionExchange {
  LONG troopsLeft = 0;
  LONG defendersLeft = 0;
  LONG result = INVASION_UNRESOLVED;
};

class InvasionResolver {
 public:
  // tactic may be null: the attacker's empire then chooses one when both
  // sides are set up (ChooseInvasionTactic). Invasions between two computer
  // empires are resolved at once; the others wait for the invasion window.
  InvasionResolver(classPlanet* planet, classStarShip* invader, const classInvasionTacticType* tactic);

  // Sets both sides up. False (nothing drawn, nothing changed) without a
  // planet, an invader or either empire.
  bool Initialize();
  // The attack and defence values drawn anew, as the window does while the
  // fight is shown.
  void RecomputeValues();
  // Fights the exchanges, pays the tactic, applies the outcome and sends
  // the news; once (a second call returns the first result). The result.
  LONG Resolve();
  // Initialize and Resolve; INVASION_UNRESOLVED when it could not start.
  LONG ResolveAtOnce();

  // The exchanges of fire: each takes 10 x defence from the troops and
  // 10 x attack from the defenders while both stay above 0; the larger
  // remainder wins, equal remainders leave both at 0. Values below 0 count
  // as 0; two values of 0 would never end the fight: a stalemate.
  static InvasionExchange Exchange(LONG troops, LONG defenders, LONG attack, LONG defence);
  // A research ratio: the larger total over the smaller, 1 for the smaller
  // side and whenever a total is 0 or below.
  static float ResearchRatio(long long own, long long other);

  bool IsResolveAtOnce() const { return m_bResolveAtOnce; }
  bool IsResolved() const { return m_lResult != INVASION_UNRESOLVED; }
  LONG GetResult() const { return m_lResult; }
  const InvasionSide& Attacker() const { return m_Attacker; }
  const InvasionSide& Defender() const { return m_Defender; }
  const classInvasionTacticType* GetTactic() const { return m_pTactic; }
  DWORD GetRolledBonus() const { return m_ulBonus; }
  LONG GetQualityLost() const { return m_lQualityLost; }
  LONG GetImprovementsDestroyed() const { return m_lImprovementsDestroyed; }
  LONG GetInfluenceLost() const { return m_lInfluenceLost; }
  const std::vector<PlanetTile>& GetDestroyedTiles() const { return m_DestroyedTiles; }

 private:
  LONG AttackValue();
  LONG DefenceValue();
  LONG BonusType() const;
  // The invasion for the galaxy's story log, when it keeps one: the
  // result as the story code, at the planet's tile, both empires, the four
  // troop numbers and the morale, the planet's, the tactic's and the
  // star's texts.
  void TellTheStory() const;
  void ApplyPenalties();
  // The troops that land on a taken planet (the invader is used up).
  LONG UseInvader();
  void SendNews();

  classPlanet* m_pPlanet;
  classStarShip* m_pInvader;
  const classInvasionTacticType* m_pTactic;
  InvasionSide m_Attacker;
  InvasionSide m_Defender;
  DWORD m_ulBonus = 0;  // percent
  bool m_bResolveAtOnce = false;
  bool m_bInitialized = false;
  LONG m_lResult = INVASION_UNRESOLVED;
  LONG m_lQualityLost = 0;  // percent of the class
  LONG m_lImprovementsDestroyed = 0;
  LONG m_lInfluenceLost = 0;
  std::vector<PlanetTile> m_DestroyedTiles;
};
