// The computer empires' colony production: the shared pass, the role
// weights of the General personality and each personality's differences,
// the draw, the build and the rush-buy, the guard measures, and the plain
// empire's rule list. See colony_production.h.
#include "ai/colony_production.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_civilization.h"
#include "ai/ai_military.h"
#include "ai/role_designs.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// Several rules single out this year: colony ships gain most of their weight in it, an undefended
// world does not yet earn the ordinary defender bonus, and some purchase rules apply only while it
// lasts.
constexpr LONG kFirstYear = 2226;
// Up to and including this year a defended colony that already has a project may still be weighed
// again while colonisable worlds remain. From the next year on, ExitsEarly leaves it alone.
constexpr LONG kColonyYear = 2227;
// The comparison is strict, so a relation of exactly 3 does not count as friendly.
constexpr LONG kFriendlyRelation = 3;
// RunAIColonyProduction reconsiders a project that needs this many turns or more, and the
// Diplomat's early exit keeps one that needs fewer. Both tests share the constant so that they
// agree on what slow means.
constexpr LONG kSlowBuildTurns = 15;

// Everything the weights read of the colony and the empire, as the rules
// name it.
struct Terms {
  // The first four members are references, so the objects must outlive the Terms. The numbers
  // below them are copies taken once: after an order or a purchase they still show the state from
  // before it, and code that needs the present value must go through civ or colony.
  classCivilization& civ;
  classColony& colony;
  classPlanet& planet;
  const ProductionPass& pass;
  LONG S;         // the planet's effective class
  bool D;         // the planet is defended
  bool A;         // the guards suffice (slot 69)
  LONG o;         // military share
  LONG v;         // own might
  LONG e;         // enemy might
  LONG H;         // invasion ships
  LONG P;         // invasion opportunity
  LONG L;         // occupied orbit slots
  LONG c;         // colonies
  LONG y;         // year
  LONG T;         // turn
  // Banked production is added to the running one, so a colony with savings can pass the tests for
  // 10 and 80 even when its yearly output alone would not.
  LONG Q;         // the colony's military production
  LONG s;         // scouts
  LONG standing;  // 1 the weakest among those it knows
  LONG rank;      // place in ranking statistic 0
  LONG colonisable;
  LONG colonyShips;
  LONG freighters;
  LONG idleConstructors;
  LONG spaceTrucks;
  LONG freeResources;
  LONG mission13;
  LONG routes;
  LONG maxRoutes;
  bool friendlyMajor;
  LONG sectors;
  LONG asteroidFields;
  LONG treasury;
  LONG rating;
};

// Reads what the others feel towards this empire, not the reverse. The empire's own slot, empty
// slots and eliminated empires are passed over. TermsFor only asks whether the count is above
// zero.
LONG CountFriendlyMajors(const classCivilization& civ) {
  LONG count = 0;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
    if (static_cast<LONG>(slot) == civ.m_PlayerID) continue;
    const classCivilization* other = g_pGalaxy->GetCivilization(slot);
    if (other != nullptr && !other->Banner().m_Eliminated &&
        static_cast<LONG>(other->Relations().GetRelation(static_cast<ULONG>(civ.m_PlayerID))) >
            kFriendlyRelation)
      ++count;
  }
  return count;
}

// Adds attack and defence of the leading other empire's strongest ship. The answer is -1 when
// there is no such empire or it has no ship, and IsDefenceAdequate then puts a small fixed number
// in its place (10 for the Diplomat, 4 for the Crazy).
LONG RivalStrength(const classCivilization& civ) {
  const LONG slot = g_pGalaxy->Ratings().GetLeadingCivExcept(static_cast<ULONG>(civ.m_PlayerID));
  const classCivilization* rival = slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  classStarShip* ship = rival != nullptr ? GetStrongestShip(*rival, false) : nullptr;
  return ship != nullptr ? ship->GetAttack(-1) + ship->GetDefense(-1) : -1;
}

// The values are matched to the members of Terms by position alone. Most of them are LONG, so
// swapping two lines here or in the struct still compiles and quietly feeds the rules wrong
// numbers; change both places together.
Terms TermsFor(classCivilization& civ, classColony& colony, classPlanet& planet, const ProductionPass& pass) {
  classGalaxy& galaxy = *g_pGalaxy;
  const CivAI::AICensus& census = civ.AI().m_AICensus;
  return Terms{civ,
               colony,
               planet,
               pass,
               planet.GetEffectivePlanetClass(),
               planet.IsDefended(),
               IsDefenceAdequate(civ, colony, pass),
               static_cast<LONG>(civ.Statistics().GetMilitaryShare()),
               civ.Statistics().m_MilitaryMight,
               pass.enemyMight,
               civ.AI().m_NumInvasionShips,
               civ.AI().m_InvasionOpportunity,
               classPlanet::MAX_ORBIT_SLOTS - planet.CountFreeOrbitSlots(),
               civ.Planets().m_ColonyCount,
               galaxy.Calendar().m_lYear,
               galaxy.Calendar().GetTurnNumber(),
               colony.m_lMilitaryProduction + colony.m_lBankedMilitary,
               census.scouts,
               civ.Statistics().m_MilitaryStanding,
               civ.Statistics().GetRank(0),
               civ.AI().m_CensusColonisable,
               census.colonyShips,
               census.freighters,
               census.idleConstructors,
               census.spaceTrucks,
               census.freeResources,
               civ.AI().m_NumMission13Ships,
               civ.TradeRoutes().m_NumTradeRoutes,
               civ.TradeRoutes().GetMaxTradeRoutes(),
               CountFriendlyMajors(civ) > 0,
               galaxy.Settings().GetSectorsAcross(),
               galaxy.Objects().GetAsteroidFieldCount(),
               civ.Treasury().m_Treasury,
               civ.Race().m_IntelligenceRating};
}

// w x factor, truncated.
void Scale(LONG& w, double factor) {
  // The product is clamped while still a double, because converting one outside the LONG range is
  // undefined. A result that is not finite becomes 0. Truncation happens at every call, so the
  // order of several factors can change the last unit: 55 x 1.5 gives 82, not 82.5.
  const double scaled = static_cast<double>(w) * factor;
  w = std::isfinite(scaled) ? static_cast<LONG>(std::clamp(scaled, -2147483648.0, 2147483647.0)) : 0;
}

// ---- The General rules, role by role

LONG GeneralColonyShip(const Terms& t) {
  // The bonuses add up. In 2226 with three colonisable worlds and no colony ship the weight is 50
  // + 180 + 100 + 50 + 50 = 430; in 2230 the same position gives only 50 + 50 = 100.
  LONG w = 0;
  if (t.y == kFirstYear && t.colonyShips == 0) w += 50;
  if (t.colonisable > 0) {
    if (t.y == kFirstYear) w += 180;
    if (t.y < 2229) w += 100;
    w += 50;
    if (t.colonyShips < t.colonisable) w += 50;
  }
  return w;
}

// A defended world gives 0. An undefended one gives 700 in the first year if there is enemy might,
// and 750 in later years.
LONG GeneralDefender(const Terms& t) {
  LONG w = 0;
  if (!t.D && t.y != kFirstYear) w += 50;
  if (!t.D && t.e > 0) w += 700;
  return w;
}

// Only a defended world of class 10 or more whose guards do not suffice wants a cruiser. The
// caller's base is 55 for General and 35 for Vorkash; above class 13 another 25 is added, so
// General reaches 80.
LONG GeneralCruiser(const Terms& t, LONG first) {
  LONG w = 0;
  if (t.S >= 10 && !t.A && t.D) w += first;
  if (t.S > 13 && !t.A && t.D) w += 25;
  return w;
}

LONG GeneralConstructor(const Terms& t) {
  LONG w = 0;
  const bool idle = t.idleConstructors > 0;
  // The quarter is a whole-number division, so an own might below 4 gives 0 and even an enemy
  // might of 0 fails the test.
  if (t.freeResources > 0 && t.e < t.v / 4) w += 30;
  if (t.standing == 1) {
    if (t.v > 200 && t.e < 150) w += 30;
    if (t.o > 200 && !idle) w += 200;
    if (t.o > 150) w += t.e <= 49 ? 60 : 20;
    if (t.v > 200) {
      if (t.o > 220) w += 50;
      if (t.e < 10) w += 60;
    }
  }
  if (t.freeResources > 0 && !idle && t.A) w += 20;
  if (t.freeResources > 3 && !idle) w += 10;
  if (t.friendlyMajor) w += 10;
  if (!idle) w += 25;
  w += t.e == 0 ? 35 : 5;
  return w;
}

// A share above 100 opens the larger terms. With o 120, A, D, class 12 and an enemy, the sum is 35
// + 25 + 25 + 35 + 15 = 135; with o at 100 and the rest unchanged it is 10 + 35 + 15 = 60.
LONG GeneralAttacker(const Terms& t) {
  LONG w = 0;
  if (t.o <= 100) {
    w += 10;
  } else {
    w += t.A ? 35 : 10;
    if (t.D) w += 25;
    w += 25;
  }
  w += t.S >= 10 ? 35 : 20;
  if (t.e > 0) w += 15;
  return w;
}

// An empire with no military share gets 200 at once, which outweighs all the other terms together:
// a small, slow world facing an enemy adds only 5 + 15 + 15.
LONG GeneralFighter(const Terms& t) {
  LONG w = t.o == 0 ? 200 : 0;
  w += 5;
  if (t.e > 0) {
    if (t.S < 10) w += 15;
    if (t.Q < 10) w += 15;
  }
  return w;
}

// The transport rules; the personalities differ in the first four.
struct TransportHead {
  LONG hZeroD;      // H is 0 and D
  LONG hZero;       // H is 0 (no D test), and as much again with D
  LONG hBelow3D;    // H below 3 and D
  LONG hZeroA;      // H is 0 and A
  bool cWithA;      // + 50 for H < c with A instead of D
  bool lastNeedsA;  // + 35 rule also requires A
};
constexpr TransportHead kGeneralTransport{90, 0, 90, 90, false, false};
// Diplomat and Crazy: + 90 when H is 0, + 90 more when also D.
constexpr TransportHead kOpenTransport{0, 90, 0, 90, true, true};

// The part all the transport rules share. With H 0, c 2, P 1, v 150, e 50, A and D it yields 50 +
// 80 + 10 + 90 + 50 + 20 + 35 + 1 = 336. The final 1 keeps the weight above zero until the
// unbuildable roles are struck out.
LONG TransportTail(const Terms& t, bool lastNeedsA) {
  LONG w = 0;
  if (t.H < 3) {
    if (t.D) w += 50;
    if (t.D && t.H < t.c && t.v > 100) w += 80;
  }
  if (t.P != 0) w += 10;
  if (t.D && t.H < t.P) w += 90;
  if (t.H < 3 && t.A) w += 50;
  if (t.H < 2 * t.P && t.A) w += 20;
  if (t.H < t.P && t.e > 0 && t.e < t.v && (!lastNeedsA || t.A)) w += 35;
  return w + 1;
}

// The head's own terms come first and the shared tail is added. For General with H 0, c 2, A and D
// the head gives 90 + 90 + 90 + 50 = 320, which with a tail of 336 makes 656. A zero in the head
// switches that rule off.
LONG Transport(const Terms& t, const TransportHead& head) {
  LONG w = 0;
  if (t.H == 0 && t.D) w += head.hZeroD;
  if (t.H == 0) w += head.hZero + (t.D ? head.hZero : 0);
  if (t.H < 3 && t.D) w += head.hBelow3D;
  if (t.H == 0 && t.A) w += head.hZeroA;
  if (t.H < t.c && (head.cWithA ? t.A : t.D)) w += 50;
  return w + TransportTail(t, head.lastNeedsA);
}

// The larger term lasts only while fewer ships are on mission 13 than there are invasion ships, so
// the wish for escorts fades as their number catches up.
LONG GeneralEscort(const Terms& t, LONG missionWeight, bool needsD) {
  LONG w = 0;
  if (t.H > 0) w += 20;
  if (t.mission13 < t.H && (!needsD || t.D)) w += missionWeight;
  return w;
}

// The two slot rules overlap: with four slots occupied both apply and give 35, with five or six
// only the 10 remains.
LONG GeneralHeavyFighter(const Terms& t) {
  LONG w = 0;
  if (t.L < 5) w += 25;
  if (t.e > 0) w += 15;
  if (t.L < 7) w += 10;
  return w;
}

// standingOne: the General military standing 1, or the rank 1 of the
// personalities that read it.
LONG GeneralBattleship(const Terms& t, bool standingOne, LONG l2, LONG l6, bool sBig25) {
  // The slot bonuses l2 and l6 add up once more than six slots are occupied. For General with L 7,
  // no enemy, class 12 and a standing other than 1 the sum is 40 + 40 + 10 + 25 + 15 = 130.
  LONG w = 0;
  if (t.L > 2) w += l2;
  if (t.L > 6) w += l6;
  w += t.e > 0 ? 20 : 10;
  if (standingOne) w += t.e > 0 ? 50 : 25;
  if (t.S >= 10) {
    if (sBig25 && t.L > 2) w += 25;
    w += standingOne && t.A ? 40 : 15;
    if (t.S > 10 && t.e > 0 && t.D) w += 15;
  }
  return w;
}

// Starts from 10, so a dreadnought keeps some weight even when no rule applies. Class 14 with an
// enemy, D, A, standing 1 and a share above 100 reaches 10 + 20 + 20 + 30 + 20 + 10 = 110.
LONG GeneralDreadnought(const Terms& t, bool standingOne, bool needsA) {
  LONG w = 10;
  if (t.S >= 10 && t.e > 0 && t.D) w += 20;
  if (t.S > 13 && t.e > 0 && t.D) w += 20;
  if (t.S >= 10 && standingOne && (!needsA || t.A)) w += 30;
  if (t.S > 12 && t.e > 0) w += 20;
  if (t.o > 100) w += 10;
  return w;
}

LONG GeneralFreighter(const Terms& t) {
  LONG w = 0;
  if (t.freighters == 0 && t.routes == 0 && t.friendlyMajor) {
    w += 25;
    if (t.e == 0) w += 35;
  }
  // Freighters in hand count like routes already opened, so the empire does not order more of them
  // than it has routes left to fill.
  if (t.routes + t.freighters < t.maxRoutes && t.friendlyMajor) {
    w += 35;
    if (t.e == 0) w += 55 + 25;
  }
  return w;
}

struct ScoutRules {
  LONG firstTurns;   // the first rule's turn limit
  bool firstNeedsA;  // the first rule tests A
  LONG twoATurns;    // the "s below 2, e 0, A" rule below this turn (-1: always)
  bool thirdRule;    // the s < sectors / 3 rule exists
  bool thirdNeedsA;
  bool halfNeedsA;   // the s < sectors / 2 rule tests A
  LONG sectorTurns;  // the sector rules only below this turn (-1: always)
};
constexpr ScoutRules kGeneralScouts{400, true, -1, true, true, false, -1};

// The rules stack, which makes the first scouts urgent. For General on turn 3 with no scout, no
// enemy, A and nine sectors across, the sum is 150 + 150 + 200 + 100 + 50 + 80 = 730. The sector
// limits are whole-number divisions, here 3 and 4.
LONG Scout(const Terms& t, const ScoutRules& r) {
  LONG w = 0;
  if (t.s == 0 && t.e == 0 && t.T < r.firstTurns && (!r.firstNeedsA || t.A)) w += 150;
  if (t.s < 2 && t.e == 0 && t.T < 5) w += 150;
  if (t.s == 0 && t.T < 12) w += 200;
  if (t.s < 2 && t.e == 0 && t.A && (r.twoATurns < 0 || t.T < r.twoATurns)) w += 100;
  const bool sectorRules = r.sectorTurns < 0 || t.T < r.sectorTurns;
  if (sectorRules && r.thirdRule && t.s < t.sectors / 3 && (!r.thirdNeedsA || t.A)) w += 50;
  if (sectorRules && t.s < t.sectors / 2 && t.e == 0 && (!r.halfNeedsA || t.A)) w += 80;
  return w;
}

// An eighth of the constructor's weight is passed on even without asteroid fields, so the caller
// must have settled the constructor first.
LONG GeneralSpaceMiner(const Terms& t, LONG constructor) {
  LONG w = 0;
  if (t.asteroidFields > 0 && t.spaceTrucks == 0 && t.D) w += 30;
  return w + constructor / 8;
}

// Some entries are built from others: the miner reads the constructor, the spore ship copies the
// transport, and the dreadnought takes half the battleship. Keep that order. Vorkash, Diplomat and
// Crazy start from this table and overwrite roles, so a change here reaches them wherever they do
// not assign a role anew.
RoleWeights GeneralWeights(const Terms& t) {
  RoleWeights w{};
  w[AI_ROLE_COLONY_SHIP] = GeneralColonyShip(t);
  w[AI_ROLE_DEFENDER] = GeneralDefender(t);
  w[AI_ROLE_CRUISER] = GeneralCruiser(t, 55);
  w[AI_ROLE_CONSTRUCTOR] = GeneralConstructor(t);
  w[AI_ROLE_ATTACKER] = GeneralAttacker(t);
  w[AI_ROLE_FIGHTER] = GeneralFighter(t);
  w[AI_ROLE_TRANSPORT] = Transport(t, kGeneralTransport);
  w[AI_ROLE_ESCORT] = GeneralEscort(t, 90, true);
  w[AI_ROLE_HEAVY_FIGHTER] = GeneralHeavyFighter(t);
  w[AI_ROLE_BATTLESHIP] = GeneralBattleship(t, t.standing == 1, 40, 40, true);
  w[AI_ROLE_DREADNOUGHT] = GeneralDreadnought(t, t.standing == 1, false);
  w[AI_ROLE_FREIGHTER] = GeneralFreighter(t);
  w[AI_ROLE_SCOUT] = Scout(t, kGeneralScouts);
  w[AI_ROLE_SPACE_MINER] = GeneralSpaceMiner(t, w[AI_ROLE_CONSTRUCTOR]);
  w[AI_ROLE_SPORE_SHIP] = w[AI_ROLE_TRANSPORT];
  // A battleship weight of 130 adds 65 to the dreadnought. The three personalities that build on
  // this table assign the dreadnought again, which drops this share for them.
  if (t.D && t.S >= 10 && t.o <= 299) w[AI_ROLE_DREADNOUGHT] += w[AI_ROLE_BATTLESHIP] / 2;
  return w;
}

// ---- Vorkash: differences from General

LONG VorkashColonyShip(const Terms& t) {
  // The last three rules compare one, two and three times the ships with the worlds to settle, so
  // the pull weakens step by step. With four worlds, one ship gains 50 + 70 + 70 = 190, two ships
  // gain 120 and... three ships 50, as 2 x 2 is no longer below 4 only from the next step on.
  LONG w = 0;
  if (t.y == kFirstYear && t.colonyShips == 0) w += 50;
  if (t.colonisable > 0 && t.y == kFirstYear) w += 180;
  if (t.colonyShips < 3 && t.T < 10) w += 100;
  if (t.y < 2229 && t.colonyShips < t.colonisable) w += 100;
  if (t.colonyShips < t.colonisable) w += 50;
  if (2 * t.colonyShips < t.colonisable) w += 70;
  if (3 * t.colonyShips < t.colonisable) w += 70;
  return w;
}

LONG VorkashConstructor(const Terms& t) {
  LONG w = 0;
  const bool idle = t.idleConstructors > 0;
  const bool rankOne = t.rank == 1;
  if (t.freeResources > 0 && t.e < t.v / 4) w += 30;
  if (rankOne && t.v > 200 && t.e < 150) w += 30;
  if (t.freeResources > 0 && t.o > 100 && t.v > 200 && t.e < 150) w += 30;
  if (t.e == 0 && t.o > 150 && !idle) w += 30;
  if (rankOne) {
    if (t.o > 200 && !idle) w += 30;
    if (t.o > 150) w += 20;
    if (t.freeResources > 0 && !idle) w += 50;
    if (t.o > 150 && t.e < 50) w += 20;
    if (t.v > 200) {
      if (t.o > 220) w += 50;
      if (t.e < 10) w += 60;
    }
  }
  if (t.freeResources > 0 && !idle && t.D) w += 30;
  if (t.freeResources > 3 && !idle) w += 10;
  if (t.friendlyMajor) w += 10;
  if (!idle) w += 25;
  w += t.e == 0 ? 35 : 5;
  // The cut comes after everything is summed, so it also covers the basic terms: with no enemy and
  // no idle constructor, 25 + 35 = 60 becomes 20 during the first turns.
  if (t.T < 10) w /= 3;
  return w;
}

// Vorkash pushes the first transport much harder than General. With H 0, A, D, o above 150 and e
// below v, the head alone gives 90 + 190 + 90 + 190 = 560, before the colony rule and the shared
// tail.
LONG VorkashTransport(const Terms& t) {
  LONG w = 0;
  if (t.H == 0 && t.D) w += 90;
  if (t.H == 0 && t.D && t.o > 150) w += 190;
  if (t.H == 0 && t.D && t.e < t.v) w += 90;
  if (t.H == 0 && t.A) w += 190;
  if (t.H < t.c && t.A) w += 50;
  return w + TransportTail(t, true);
}

// Takes no share from the constructor, unlike General. The last rule still applies with one space
// truck in hand, where the first two no longer do.
LONG VorkashSpaceMiner(const Terms& t) {
  LONG w = 0;
  if (t.asteroidFields > 0 && t.spaceTrucks == 0 && t.D) w += 30;
  if (t.asteroidFields > 10 && t.spaceTrucks == 0 && t.D && t.T > 100) w += 20;
  if (t.asteroidFields > 20 && t.spaceTrucks < 2 && t.D && t.o > 150) w += 200;
  return w;
}

constexpr ScoutRules kVorkashScouts{50, false, -1, true, false, false, 100};

RoleWeights VorkashWeights(const Terms& t) {
  RoleWeights w = GeneralWeights(t);
  const bool rankOne = t.rank == 1;
  w[AI_ROLE_COLONY_SHIP] = VorkashColonyShip(t);
  w[AI_ROLE_CRUISER] = GeneralCruiser(t, 35);
  // Insufficient guards raise the defender in small steps. The first of them stands in for the
  // cruiser when the empire has no cruiser design, since that role will later be struck out.
  if (!t.A) {
    if (t.e == 0) w[AI_ROLE_CRUISER] += 20;
    if (t.v > 100 && t.D && t.civ.AI().GetRoleDesign(AI_ROLE_CRUISER) == nullptr) w[AI_ROLE_DEFENDER] += 20;
    if (t.v > 10) w[AI_ROLE_DEFENDER] += 20;
    if (t.D && t.v > 0) w[AI_ROLE_DEFENDER] += 20;
    if (t.D && t.v / 10 < t.e) w[AI_ROLE_DEFENDER] += 20;
  }
  w[AI_ROLE_CONSTRUCTOR] = VorkashConstructor(t);
  w[AI_ROLE_TRANSPORT] = VorkashTransport(t);
  w[AI_ROLE_BATTLESHIP] = GeneralBattleship(t, rankOne, 10, 20, false);
  w[AI_ROLE_DREADNOUGHT] = GeneralDreadnought(t, rankOne, true);
  w[AI_ROLE_SPACE_MINER] = VorkashSpaceMiner(t);
  w[AI_ROLE_SCOUT] = Scout(t, kVorkashScouts);
  // Copied again because the transport was replaced above; without this the spore ship would keep
  // General's transport weight.
  w[AI_ROLE_SPORE_SHIP] = w[AI_ROLE_TRANSPORT];
  // In place of General's half-battleship mixing.
  if (t.S >= 10 && rankOne) {
    // Must run before the heavy fighter's weight is added below, since both lines read the plain
    // attacker. With attacker 100, battleship 50 and heavy fighter 35 the battleship becomes 100 +
    // 150 = 250, then 285. In the other order it would be 135 + 3 x 85 = 390.
    w[AI_ROLE_BATTLESHIP] = w[AI_ROLE_ATTACKER] + 3 * w[AI_ROLE_BATTLESHIP];
    w[AI_ROLE_DREADNOUGHT] = w[AI_ROLE_ATTACKER] + 3 * w[AI_ROLE_DREADNOUGHT];
  }
  if (t.S >= 10)
    for (int role : {AI_ROLE_ATTACKER, AI_ROLE_BATTLESHIP, AI_ROLE_DREADNOUGHT})
      w[role] += w[AI_ROLE_HEAVY_FIGHTER];
  return w;
}

// ---- Diplomat: differences from General

LONG DiplomatConstructor(const Terms& t) {
  LONG w = 0;
  const bool idle = t.idleConstructors > 0;
  const bool rankOne = t.rank == 1;
  if (t.freeResources > 0 && t.e < t.v / 4) {
    w += 30;
    // Late in the game a defended world raises the free-resource rule from 30 to 110.
    if (t.T > 400 && t.D) w += 80;
  }
  if (rankOne) {
    if (t.v > 200 && t.e < 150) w += 30;
    if (t.o > 200 && !idle) w += 30;
    if (t.o > 150) w += 20;
  }
  if (t.o > 100 && t.e == 0 && t.D) w += 30;
  if (rankOne) {
    if (t.o > 150 && t.e < 50) w += 20;
    if (t.v > 200 && t.o > 220) w += 50;
    if (t.v > 200 && t.e < 10) w += 60;
  }
  if (t.freeResources > 0 && !idle) {
    if (t.A) w += 20;
    if (t.D) w += 20;
  }
  if (t.freeResources > 3 && !idle) w += 10;
  if (t.friendlyMajor) w += 10;
  if (!idle) w += 25;
  w += t.e == 0 ? 35 : 5;
  return w;
}

// Has no basic amount: with a share of 50 or less and no enemy the attacker gets 0, where General
// would still give at least 30.
LONG DiplomatAttacker(const Terms& t) {
  LONG w = 0;
  if (t.o > 100 && t.A) w += 25;
  if (t.o > 100 && t.D) w += 25;
  if (t.o > 50) w += 25;
  if (t.e > 0) w += 15;
  return w;
}

LONG DiplomatBattleship(const Terms& t) {
  const bool rankOne = t.rank == 1;
  LONG w = 0;
  if (t.L > 2) w += 20;
  if (t.L > 6) w += 30;
  // The only battleship term that rewards not being first in rank. With L 7, rank 2, no enemy and
  // class 9 the sum is 20 + 30 + 45 + 10 = 105.
  if (t.L > 5 && !rankOne) w += 45;
  w += 10;
  if (t.e > 0) w += 10;
  if (rankOne) w += t.e > 0 ? 50 : 25;
  if (t.S >= 10) {
    w += 15;
    if (rankOne && t.D) w += 35;
  }
  if (t.S > 10 && t.e > 0 && t.D) w += 15;
  return w;
}

constexpr ScoutRules kDiplomatScouts{100, true, 150, true, true, true, -1};

RoleWeights DiplomatWeights(const Terms& t) {
  RoleWeights w = GeneralWeights(t);
  const bool rankOne = t.rank == 1;
  if (!t.A) {
    if (t.e == 0) w[AI_ROLE_CRUISER] += 60;
  }
  w[AI_ROLE_CONSTRUCTOR] = DiplomatConstructor(t);
  w[AI_ROLE_ATTACKER] = DiplomatAttacker(t);
  w[AI_ROLE_TRANSPORT] = Transport(t, kOpenTransport);
  w[AI_ROLE_FIGHTER] = GeneralFighter(t);
  w[AI_ROLE_BATTLESHIP] = DiplomatBattleship(t);
  if (!t.A && t.v > 100 && t.D && t.civ.AI().GetRoleDesign(AI_ROLE_CRUISER) == nullptr)
    w[AI_ROLE_BATTLESHIP] += 90;
  w[AI_ROLE_DREADNOUGHT] = GeneralDreadnought(t, rankOne, true);
  // Far larger than the other freighter terms, but only for an empire at peace with no world left
  // to settle, so it does not compete with the colony ship.
  if (t.routes + t.freighters < t.maxRoutes && t.friendlyMajor && t.e == 0 && t.D && t.colonisable == 0)
    w[AI_ROLE_FREIGHTER] += 475;
  w[AI_ROLE_SCOUT] = Scout(t, kDiplomatScouts);
  w[AI_ROLE_SPACE_MINER] = GeneralSpaceMiner(t, w[AI_ROLE_CONSTRUCTOR]);
  w[AI_ROLE_SPORE_SHIP] = w[AI_ROLE_TRANSPORT];
  // In place of General's half-battleship mixing.
  if (t.S >= 10 && t.D && crt_rand() % 2 == 1) {
    w[AI_ROLE_BATTLESHIP] += w[AI_ROLE_HEAVY_FIGHTER] + w[AI_ROLE_ATTACKER] / 2;
    w[AI_ROLE_DREADNOUGHT] += w[AI_ROLE_HEAVY_FIGHTER] + w[AI_ROLE_ATTACKER] / 2;
  }
  return w;
}

// ---- Crazy: differences from General

LONG CrazyConstructor(const Terms& t) {
  LONG w = 0;
  const bool idle = t.idleConstructors > 0;
  const bool standingOne = t.standing == 1;
  if (t.freeResources > 0 && t.e < t.v / 4) w += 60;
  if (standingOne) {
    if (t.v > 200 && t.e < 150) w += 50;
    if (t.o > 200 && !idle) w += 90;
    if (t.o > 150) w += 20;
  }
  if (t.o > 100 && t.e == 0 && t.D) w += 80;
  if (standingOne) {
    if (t.o > 150 && t.e < 50) w += 20;
    if (t.v > 200 && t.o > 220) w += 50;
    // Unlike the same rule of the other personalities, this one waits until no colonisable world
    // remains.
    if (t.v > 200 && t.e < 10 && t.colonisable == 0) w += 60;
  }
  if (t.freeResources > 0 && !idle && t.A) w += 20;
  if (t.freeResources > 3 && !idle) w += 20;
  if (t.friendlyMajor) w += 10;
  if (!idle) w += 25;
  w += t.e == 0 ? 35 : 5;
  return w;
}

// Enemy might plays no part here. At a share of 100 or less only the class term is left, 35 or 20.
LONG CrazyAttacker(const Terms& t) {
  LONG w = 0;
  if (t.o > 100) {
    if (t.A) w += 35;
    if (t.D) w += 25;
    w += 25;
  }
  w += t.S >= 10 ? 35 : 20;
  return w;
}

LONG CrazyFighter(const Terms& t) {
  LONG w = 15;
  if (t.o == 0) w += 200;
  if (t.e > 0) {
    w += 50;
    if (t.S < 10) w += 15;
    if (t.Q < 10) w += 15;
  }
  if (t.L < 7) w += 10;
  return w;
}

LONG CrazyBattleship(const Terms& t) {
  const bool standingOne = t.standing == 1;
  LONG w = 0;
  if (t.L > 2) w += 10;
  if (t.L > 6) w += 20;
  w += t.e > 0 ? 20 : 10;
  if (standingOne) w += t.e > 0 ? 50 : 25;
  if (t.S >= 10) w += standingOne && t.A ? 40 : 15;
  if (t.S > 10 && t.e > 0 && t.D) w += 15;
  return w;
}

constexpr ScoutRules kCrazyScouts{100, false, -1, false, false, false, -1};

RoleWeights CrazyWeights(const Terms& t) {
  RoleWeights w = GeneralWeights(t);
  if (!t.A) {
    // Only the second of these rules reaches an undefended world; the others ask for D. With all
    // four met the defender gains 90 + 50 + 50 + 80 = 270.
    if (t.v > 100 && t.D && t.civ.AI().GetRoleDesign(AI_ROLE_CRUISER) == nullptr) w[AI_ROLE_DEFENDER] += 90;
    if (t.v > 10) w[AI_ROLE_DEFENDER] += 50;
    if (t.D && t.v > 0) w[AI_ROLE_DEFENDER] += 50;
    if (t.D && t.v / 10 < t.e) w[AI_ROLE_DEFENDER] += 80;
  }
  w[AI_ROLE_CRUISER] = t.S >= 10 && !t.A && t.D ? 55 : 0;
  w[AI_ROLE_CONSTRUCTOR] = CrazyConstructor(t);
  w[AI_ROLE_ATTACKER] = CrazyAttacker(t);
  w[AI_ROLE_HEAVY_FIGHTER] = t.L < 5 ? 25 : 0;
  w[AI_ROLE_TRANSPORT] = Transport(t, kOpenTransport);
  w[AI_ROLE_FIGHTER] = CrazyFighter(t);
  w[AI_ROLE_BATTLESHIP] = CrazyBattleship(t);
  w[AI_ROLE_DREADNOUGHT] = GeneralDreadnought(t, t.standing == 1, true);
  LONG freighter = 0;
  // Gives a peaceful empire a reason to build its first freighter even without a friendly major
  // empire, which every term of GeneralFreighter requires.
  if (t.freighters == 0 && t.routes == 0 && t.e == 0) freighter += t.D ? 70 : 35;
  w[AI_ROLE_FREIGHTER] = freighter + GeneralFreighter(t);
  w[AI_ROLE_SCOUT] = Scout(t, kCrazyScouts);
  const LONG miner = t.asteroidFields > 0 && t.spaceTrucks == 0 && t.D ? 30 : 0;
  w[AI_ROLE_SPACE_MINER] = miner + w[AI_ROLE_CONSTRUCTOR] / 8 + miner;
  w[AI_ROLE_SPORE_SHIP] = w[AI_ROLE_TRANSPORT];
  // In place of General's half-battleship mixing.
  if (t.S >= 10) {
    // Uses the Crazy attacker assigned above, in full and not halved, so these lines must stay
    // behind that assignment.
    w[AI_ROLE_BATTLESHIP] += w[AI_ROLE_ATTACKER];
    w[AI_ROLE_DREADNOUGHT] += w[AI_ROLE_ATTACKER];
  }
  return w;
}

// ---- MorVane and MinorRace: their own, smaller tables

LONG QuotaDefenderExtras(const Terms& t, RoleWeights& w) {
  // Works in two ways at once: the cruiser's share is added straight into the table, the
  // defender's is returned for the caller to add. A caller that assigned the cruiser after this
  // call would lose its share.
  LONG defender = 0;
  if (!t.A) {
    defender += 20;
    if (t.D) w[AI_ROLE_CRUISER] += 20;
    if (t.D && t.v / 10 < t.e) w[AI_ROLE_CRUISER] += 60;
  }
  return defender;
}

// Writes its roles by assignment, so anything put there earlier is lost. The attacker runs
// opposite to General's: a share of 40 gives 35 + 25 + 25 = 85 before the class and enemy terms, a
// share of 100 only 10.
void QuotaSharedWeights(const Terms& t, RoleWeights& w) {
  w[AI_ROLE_ATTACKER] = t.o < 100 ? 35 : 10;
  if (t.o < 50) w[AI_ROLE_ATTACKER] += 25;
  if (t.o < 100) w[AI_ROLE_ATTACKER] += 25;
  if (t.S > 9) w[AI_ROLE_ATTACKER] += 15;
  if (t.e > 0) w[AI_ROLE_ATTACKER] += 15;
  LONG transport = 0;
  if (t.H == 0) transport += 80;
  if (t.H < 3) transport += 50;
  if (t.H < t.P) transport += 35;
  transport += 1;
  if (t.P != 0) transport += 10;
  w[AI_ROLE_TRANSPORT] = transport;
  w[AI_ROLE_SPORE_SHIP] = transport;
  w[AI_ROLE_ESCORT] = (t.H > 0 ? 20 : 0) + (t.mission13 < t.H ? 100 : 0);
  LONG fighter = t.L < 5 ? 30 : 5;
  if (t.e > 0) {
    if (t.S < 10) fighter += 15;
    if (t.Q < 10) fighter += 5;
  }
  w[AI_ROLE_FIGHTER] = fighter;
  w[AI_ROLE_HEAVY_FIGHTER] = (t.e > 0 ? 15 : 0) + (t.L < 7 ? 20 : 0);
}

RoleWeights MorVaneWeights(const Terms& t) {
  RoleWeights w{};
  // Never a colony ship, freighter or space miner.
  w[AI_ROLE_DEFENDER] = (!t.D && t.y != kFirstYear ? 50 : 0) + (!t.D ? 500 : 0);
  w[AI_ROLE_DEFENDER] += QuotaDefenderExtras(t, w);
  w[AI_ROLE_CONSTRUCTOR] = (t.e == 0 ? 50 : 20) + (t.freeResources > 0 && t.e < t.v / 4 ? 30 : 0);
  QuotaSharedWeights(t, w);
  // Draws one random number at every weighing, whether or not a battleship design exists; when the
  // remainder is 2 the battleship gains 50. Merely computing these weights therefore moves the
  // random stream on.
  LONG battleship = crt_rand() % 5 == 2 ? 50 : 0;
  if (t.L > 2) battleship += 20;
  if (t.L > 6) battleship += 50;
  battleship += t.e > 0 ? 25 : 15;
  if (t.S > 10) battleship += t.e > 0 ? 30 : 15;
  if (t.o > 100) battleship += 30;
  w[AI_ROLE_BATTLESHIP] = battleship;
  LONG dreadnought = t.y > 2229 ? 40 : 10;
  // The class steps add up: class 14 facing an enemy gains 10 + 20 + 20, so from 2230 on the
  // weight is 90.
  if (t.e > 0) {
    if (t.S > 10) dreadnought += 10;
    if (t.S > 13) dreadnought += 20;
    if (t.S > 12) dreadnought += 20;
  }
  w[AI_ROLE_DREADNOUGHT] = dreadnought;
  LONG scout = 0;
  if (t.s == 0 && t.e == 0) scout += 150;
  if (t.s < 2 && t.e == 0) scout += 100;
  if (t.s < t.sectors / 3 && t.e == 0) scout += 80;
  w[AI_ROLE_SCOUT] = scout;
  return w;
}

RoleWeights MinorRaceWeights(const Terms& t) {
  RoleWeights w{};
  // The average rating is asked for only in the first ten turns, and 80 is the lowest that passes.
  const bool strongAIs = t.T < 10 && g_pGalaxy->Ratings().GetAverageAIIntelligence() > 79;
  if (strongAIs) {
    w[AI_ROLE_COLONY_SHIP] += 20;
    w[AI_ROLE_SCOUT] += 20;
  }
  if (t.s < t.sectors / 3 && t.e == 0) w[AI_ROLE_SCOUT] += 80;
  w[AI_ROLE_DEFENDER] = (!t.D && t.y != kFirstYear ? 50 : 0) + (!t.D && t.e > 0 ? 200 : 0);
  w[AI_ROLE_DEFENDER] += QuotaDefenderExtras(t, w);
  w[AI_ROLE_CONSTRUCTOR] = (t.freeResources > 0 && t.e < t.v / 4 ? 30 : 0) + (t.e == 0 ? 50 : 20);
  QuotaSharedWeights(t, w);
  LONG battleship = 0;
  if (t.L > 2) battleship += 20;
  if (t.L > 6) battleship += 50;
  battleship += t.e > 0 ? 20 : 10;
  if (t.S > 10) battleship += t.e > 0 ? 30 : 15;
  w[AI_ROLE_BATTLESHIP] = battleship;
  LONG dreadnought = t.S > 10 && t.e > 0 ? 20 : 10;
  if (t.S > 13 && t.e > 0) dreadnought += 20;
  if (t.S > 12 && t.e > 0) dreadnought += 20;
  if (t.o > 100) dreadnought += 10;
  w[AI_ROLE_DREADNOUGHT] = dreadnought;
  LONG freighter = 5;
  // With no freighter, no route, no enemy, a friendly major and room for routes the sum is 5 + 5 +
  // 25 + 35 + 45 + 25 = 140.
  if (t.freighters == 0) {
    freighter += 5;
    if (t.routes == 0) {
      freighter += 25;
      if (t.e == 0) freighter += 35;
    }
  }
  if (t.routes < t.maxRoutes && t.friendlyMajor) freighter += 45;
  if (t.routes < t.maxRoutes && t.e == 0) freighter += 25;
  if (t.routes > 2 * t.maxRoutes) freighter = 0;
  w[AI_ROLE_FREIGHTER] = freighter;
  return w;
}

// ---- Zeroing and scaling

void ZeroUnbuildable(const Terms& t, RoleWeights& w) {
  // A role without a design must drop to 0 here, because BuildAndBuy hands the design on without
  // testing it. The scaling that follows only multiplies and divides, so a 0 stays 0; a rule that
  // added weight after this point would bring such a role back.
  for (int role = 0; role < NUM_PRODUCTION_ROLES; ++role)
    if (t.civ.AI().GetRoleDesign(role) == nullptr) w[role] = 0;
  if (t.idleConstructors > t.sectors) w[AI_ROLE_CONSTRUCTOR] = 0;
  if (t.routes > t.maxRoutes) w[AI_ROLE_FREIGHTER] = 0;
  if (t.H > t.sectors && t.H > t.P) w[AI_ROLE_TRANSPORT] = 0;
  // The last free orbit slots are withheld from these four roles. This holds for an undefended
  // world too, and no later factor can undo it.
  if (t.planet.CountFreeOrbitSlots() < 5)
    for (int role : {AI_ROLE_DEFENDER, AI_ROLE_ESCORT, AI_ROLE_TRANSPORT, AI_ROLE_CRUISER}) w[role] = 0;
}

constexpr int kWarshipGroup[] = {AI_ROLE_HEAVY_FIGHTER, AI_ROLE_BATTLESHIP, AI_ROLE_ATTACKER,
                                 AI_ROLE_DREADNOUGHT};

void ScaleGroup(RoleWeights& w, double factor) {
  for (int role : kWarshipGroup) Scale(w[role], factor);
}

// The fourth root flattens large traits: 16 gives a factor of 2 and 81 gives 3. Callers use it
// only above 4, so it raises weights and does not lower them.
double TraitFactor(const Terms& t) { return std::pow(static_cast<double>(t.civ.AI().m_AITraits[1]), 0.25); }

bool PoorInColonies(const Terms& t) {
  return t.civ.Treasury().m_GrossIncome < t.pass.colonyUpkeep && t.treasury < 5000;
}

// The end of every scaling: the colony-ship rule, and small worlds and
// small production build no capital ships.
void ScaleTail(const Terms& t, RoleWeights& w, LONG smallDivisor) {
  // These cuts follow one another. A battleship weight of 120 on a world below class 10 with Q
  // below 10 becomes 120 / 3 / 2 = 20 for General and 120 / 2 / 2 = 30 for the Diplomat.
  if (PoorInColonies(t)) w[AI_ROLE_COLONY_SHIP] /= 3;
  if (t.S < 10) {
    w[AI_ROLE_BATTLESHIP] /= smallDivisor;
    w[AI_ROLE_DREADNOUGHT] /= smallDivisor;
  }
  if (t.Q < 10) {
    w[AI_ROLE_BATTLESHIP] /= 2;
    w[AI_ROLE_DREADNOUGHT] /= 2;
  }
}

void ScaleByThreat(const Terms& t, RoleWeights& w, bool defender) {
  if (t.civ.AI().m_HumanThreat <= 20) return;
  // A threat of 50 gives k 1.5: warships grow by half, while transports are multiplied by 0.75.
  // Transports lose weight until the threat reaches 100, where their factor is exactly 1.
  const double k = static_cast<double>(t.civ.AI().m_HumanThreat) * 0.01 + 1.0;
  Scale(w[AI_ROLE_TRANSPORT], k * 0.5);
  ScaleGroup(w, k);
  if (defender) Scale(w[AI_ROLE_DEFENDER], k);
}

// Which of General's rules 4.1 to 4.7 also scale the defender: the Vorkash
// scale it by the might ratio, the enemy's might and the player's threat,
// the Crazy by the threat alone.
struct DefenderScaling {
  bool byMight;
  bool byThreat;
};

// General's rules 4.1 to 4.7.
void ScaleGeneralMiddle(const Terms& t, RoleWeights& w, DefenderScaling defender) {
  // The rules are independent and their factors multiply. With v 100 and e 90, 100 is below 112.5
  // and 90 is above 50, so the warships get 2 x 1.5 = 3. The three tests of H against c hold their
  // warship bonus back until there is an invasion ship for every colony.
  const LONG civs = g_pGalaxy->Empires().GetCivCount();
  if (t.civ.AI().m_AITraits[1] > 4) {
    const double f = TraitFactor(t);
    ScaleGroup(w, f);
    Scale(w[AI_ROLE_TRANSPORT], f);
  }
  if (t.o < 175 && t.H >= t.c) ScaleGroup(w, 2.0);
  if (static_cast<double>(t.v) < 1.25 * static_cast<double>(t.e)) {
    ScaleGroup(w, 2.0);
    if (defender.byMight) Scale(w[AI_ROLE_DEFENDER], 2.0);
  }
  if (t.rank > 1 && t.H >= t.c) {
    for (int role : {AI_ROLE_HEAVY_FIGHTER, AI_ROLE_BATTLESHIP, AI_ROLE_ATTACKER}) Scale(w[role], 1.5);
    Scale(w[AI_ROLE_DREADNOUGHT], 1.22);
  }
  // Comes on top of the rule for any rank below first. With ten empires it starts at rank 7, where
  // a battleship has gained 1.5 x 1.5 = 2.25.
  if (t.rank > civs / 2 + 1 && t.H >= t.c) ScaleGroup(w, 1.5);
  if (t.e >= 51) {
    Scale(w[AI_ROLE_ESCORT], 1.5);
    Scale(w[AI_ROLE_TRANSPORT], 1.5);
    ScaleGroup(w, 1.5);
    if (defender.byMight) Scale(w[AI_ROLE_DEFENDER], 1.5);
  }
  ScaleByThreat(t, w, defender.byThreat);
}

void ScaleGeneral(const Terms& t, RoleWeights& w, bool crazy) {
  ScaleGeneralMiddle(t, w, {false, crazy});
  // Crazy keeps no rule for a small military share.
  if (!crazy && t.o < 80) {
    Scale(w[AI_ROLE_TRANSPORT], 3.0);
    ScaleGroup(w, 6.0);
  }
  // Applies before the tail, so a colony with Q below 10 takes this quarter off and is then halved
  // as well.
  if (t.Q < 80) {
    Scale(w[AI_ROLE_BATTLESHIP], 0.75);
    Scale(w[AI_ROLE_DREADNOUGHT], 0.75);
  }
  ScaleTail(t, w, 3);
}

bool EnemyWarshipsNear(const Terms& t) {
  return t.civ.AI().AreEnemyWarshipsNear(t.planet.GetSectorKey()) != 0;
}

void ScaleVorkash(const Terms& t, RoleWeights& w) {
  if (t.o <= 89) {
    Scale(w[AI_ROLE_TRANSPORT], 2.0);
    ScaleGroup(w, 6.0);
  }
  ScaleGeneralMiddle(t, w, {true, true});
  // An undefended world drops the warships, escorts and transports and multiplies its defender, so
  // 70 becomes 7000. Colony ships, constructors, scouts and the other remaining roles keep their
  // weights, so a defender is very likely but not certain to win the draw.
  if (!t.D) {
    w[AI_ROLE_ESCORT] = 0;
    w[AI_ROLE_TRANSPORT] = 0;
    for (int role : kWarshipGroup) w[role] = 0;
    Scale(w[AI_ROLE_DEFENDER], 100.0);
  }
  if (t.Q < 80) {
    Scale(w[AI_ROLE_BATTLESHIP], 0.75);
    Scale(w[AI_ROLE_DREADNOUGHT], 0.75);
  }
  ScaleTail(t, w, 3);
  // Comes last and overrides all that was weighed before: with enemy warships near the planet's
  // sector neither constructors nor freighters are started.
  if (EnemyWarshipsNear(t)) w[AI_ROLE_CONSTRUCTOR] = w[AI_ROLE_FREIGHTER] = 0;
}

void ScaleDiplomat(const Terms& t, RoleWeights& w) {
  const LONG civs = g_pGalaxy->Empires().GetCivCount();
  if (t.civ.AI().m_AITraits[1] > 4) {
    const double f = TraitFactor(t);
    ScaleGroup(w, f);
    Scale(w[AI_ROLE_TRANSPORT], f);
  }
  if (t.o < 80) {
    ScaleGroup(w, 5.0);
    Scale(w[AI_ROLE_TRANSPORT], 5.0);
  }
  if (t.o < 175 && t.H >= t.c) ScaleGroup(w, 2.0);
  // Compares the mights directly, where General already reacts when its own is below 1.25 times
  // the enemy's.
  if (t.v < t.e) {
    Scale(w[AI_ROLE_HEAVY_FIGHTER], 2.0);
    for (int role : {AI_ROLE_BATTLESHIP, AI_ROLE_ATTACKER, AI_ROLE_DREADNOUGHT}) Scale(w[role], 3.0);
  }
  if (t.rank > 1 && t.H >= t.c) {
    Scale(w[AI_ROLE_HEAVY_FIGHTER], 1.5);
    Scale(w[AI_ROLE_BATTLESHIP], 2.0);
    Scale(w[AI_ROLE_ATTACKER], 2.0);
    Scale(w[AI_ROLE_DREADNOUGHT], 3.0);
  }
  if (t.rank > civs / 2 + 1 && t.H >= t.c) ScaleGroup(w, 1.5);
  // The threat counts only together with an enemy might above 50; the other personalities that use
  // it look at the threat alone.
  if (t.e > 50 && t.civ.AI().m_HumanThreat > 20) {
    Scale(w[AI_ROLE_ESCORT], 1.5);
    Scale(w[AI_ROLE_TRANSPORT], 1.5);
    ScaleGroup(w, 1.5);
    ScaleByThreat(t, w, false);
  }
  if (t.Q < 80) {
    Scale(w[AI_ROLE_BATTLESHIP], 0.5);
    Scale(w[AI_ROLE_DREADNOUGHT], 0.5);
  }
  ScaleTail(t, w, 2);
  if (EnemyWarshipsNear(t)) w[AI_ROLE_CONSTRUCTOR] = w[AI_ROLE_FREIGHTER] = 0;
}

void ScaleMorVane(const Terms& t, RoleWeights& w) {
  if (t.civ.AI().m_AITraits[1] > 4) {
    const double f = TraitFactor(t);
    Scale(w[AI_ROLE_ATTACKER], f);
    Scale(w[AI_ROLE_TRANSPORT], f);
    Scale(w[AI_ROLE_DREADNOUGHT], f);
    Scale(w[AI_ROLE_DREADNOUGHT], f);
  }
  ScaleTail(t, w, 3);
}

void ScaleMinorRace(const Terms& t, RoleWeights& w) {
  if (t.civ.AI().m_AITraits[1] > 4) {
    const double f = TraitFactor(t);
    for (int role : {AI_ROLE_ATTACKER, AI_ROLE_FIGHTER, AI_ROLE_DREADNOUGHT}) Scale(w[role], f);
  }
  ScaleTail(t, w, 3);
}

// The order is fixed: weigh, strike out what cannot be built, then scale. Scaling last lets the
// struck roles stay at 0. The Diplomat and MorVane tables draw random numbers, so weighing a
// colony twice can give two results.
RoleWeights Weigh(const Terms& t) {
  RoleWeights w{};
  switch (t.pass.rules) {
    case ProductionRules::General:
      w = GeneralWeights(t);
      break;
    case ProductionRules::Vorkash:
      w = VorkashWeights(t);
      break;
    case ProductionRules::Diplomat:
      w = DiplomatWeights(t);
      break;
    case ProductionRules::Crazy:
      w = CrazyWeights(t);
      break;
    case ProductionRules::MorVane:
      w = MorVaneWeights(t);
      break;
    case ProductionRules::MinorRace:
      w = MinorRaceWeights(t);
      break;
  }
  ZeroUnbuildable(t, w);
  if (t.pass.rules == ProductionRules::MorVane && t.v > 800)
    w[AI_ROLE_BATTLESHIP] = w[AI_ROLE_DREADNOUGHT] = w[AI_ROLE_HEAVY_FIGHTER] = 0;
  switch (t.pass.rules) {
    case ProductionRules::General:
      ScaleGeneral(t, w, false);
      break;
    case ProductionRules::Crazy:
      ScaleGeneral(t, w, true);
      break;
    case ProductionRules::Vorkash:
      ScaleVorkash(t, w);
      break;
    case ProductionRules::Diplomat:
      ScaleDiplomat(t, w);
      break;
    case ProductionRules::MorVane:
      ScaleMorVane(t, w);
      break;
    case ProductionRules::MinorRace:
      ScaleMinorRace(t, w);
      break;
  }
  return w;
}

// ---- Exits, draw, build, purchase

bool HasProject(const classColony& colony) { return colony.m_szMilitaryProject[0] != '\0'; }

bool QuotaRules(ProductionRules rules) {
  return rules == ProductionRules::MorVane || rules == ProductionRules::MinorRace;
}

// Step 1: true when the colony is left as it is.
bool ExitsEarly(const Terms& t) {
  // Every exit below asks for D, so an undefended colony is weighed whatever its project or the
  // treasury.
  const bool project = HasProject(t.colony);
  switch (t.pass.rules) {
    case ProductionRules::MorVane:
    case ProductionRules::MinorRace:
      if (project && t.D) return true;
      return t.pass.upkeepShare > 50 && t.treasury < 2000 && t.D;
    case ProductionRules::Diplomat:
      if (project && t.D) {
        // With nothing left to settle, a project due in fewer than 15 turns is kept and a slower
        // one may be replaced. While worlds remain, the year decides as it does for General.
        if (t.colonisable == 0) {
          const LONG turns = t.colony.CalcTurnsToFinishProject();
          if (turns < kSlowBuildTurns) return true;
        } else if (t.y > kColonyYear) {
          return true;
        }
      }
      return t.pass.upkeepShare > 50 && t.treasury < 1000 && t.D;
    case ProductionRules::Vorkash:
      if (project && t.D && (t.colonisable == 0 || t.y > kColonyYear)) return true;
      return t.pass.upkeepShare > 65 && t.treasury < 1000 && t.D;
    default:
      if (project && t.D && (t.colonisable == 0 || t.y > kColonyYear)) return true;
      return t.pass.upkeepShare > 50 && t.treasury < 1000 && t.D;
  }
}

// Step 5: the winning role and its score g, or role -1.
struct Winner {
  int role = -1;
  LONGLONG g = 0;
};

Winner Draw(const Terms& t, const RoleWeights& w) {
  const LONG r = t.rating;
  const LONG treasury = t.treasury;
  Winner best;
  for (int role = 0; role < NUM_PRODUCTION_ROLES; ++role) {
    // Negative weights are raised to 0 first, since -1 would make the divisor below 0. A weight of
    // 0 gives a divisor of 1 and a score of 0, yet still uses a draw, so each call takes the same
    // number of draws.
    const LONG weight = std::max<LONG>(w[role], 0);
    LONGLONG x = static_cast<LONGLONG>(static_cast<DWORD>(crt_rand()) % (static_cast<DWORD>(weight) + 1u));
    // Richer and stronger AIs pass the purchase thresholds more often.
    if (treasury > 2000) x *= r / 40 + 1;
    // The factors build on each other. With rating 80 and a treasury of 12000 they are 3, 5 and 5,
    // so x grows 75 times. All roles are multiplied alike, which leaves their order unchanged but
    // helps a low draw past the limit of 5.
    if (treasury > 8000 && r > 40) x *= r / 20 + 1;
    if (treasury > 10000 && r > 70) x *= r / 20 + 1;
    if (treasury > 20000 && r > 40) x *= r / 20 + 1;
    // Scores of 5 or less are ignored, so there may be no winner. On a tie the role with the lower
    // number stays.
    if (x > 5 && x > best.g) {
      best.role = role;
      best.g = x;
    }
  }
  return best;
}

// Buys the colony's project at the price: the spent production becomes the
// cost and the treasury pays.
void Buy(classCivilization& civ, classColony& colony, LONGLONG price) {
  // The treasury is charged only after the colony has accepted the purchase.
  if (colony.PurchaseShip(static_cast<LONG>(std::clamp<LONGLONG>(price, 0, 2147483647))) != 0)
    civ.Treasury().AddTreasury(-price);
}

void PurchaseGeneral(const Terms& t, int role, LONGLONG g) {
  const LONGLONG k = t.colony.m_lProjectCost;
  const LONGLONG p = t.colony.m_lMilitaryProgress;
  // Read through civ instead of the copy in t, which was taken before the ship was ordered.
  const LONGLONG treasury = t.civ.Treasury().m_Treasury;
  const LONG r = t.rating;
  const bool diplomat = t.pass.rules == ProductionRules::Diplomat;
  const LONGLONG left = k - p;
  // The first rule that fits buys and ends the method. With cost 100, progress 40, treasury 2500
  // and g 141, the 60 left cost 360, or 240 for the Diplomat, since 20 x 100 is below 2500.
  if (g > 140 && 20 * k < treasury && role != AI_ROLE_SCOUT && r > 50)
    return Buy(t.civ, t.colony, (diplomat ? 4 : 6) * left);
  if (g > 150) {
    if (10 * k < treasury && r > 50 && t.y == kFirstYear)
      return Buy(t.civ, t.colony, (diplomat ? 5 : 6) * left);
    if (20 * k < treasury && role == AI_ROLE_DEFENDER && r > 30) return Buy(t.civ, t.colony, 6 * left);
  }
  if (r > 80 && g > 150 && 10 * k < treasury && role == AI_ROLE_DEFENDER)
    return Buy(t.civ, t.colony, 6 * left);
  // From here on g no longer matters: colony ships, transports and early scouts are bought on the
  // rating and a fixed treasury floor.
  const LONGLONG quickThreshold = diplomat ? 800 : 1000;
  if (r >= 80 && role == AI_ROLE_COLONY_SHIP && treasury > quickThreshold)
    return Buy(t.civ, t.colony, (diplomat ? 4 : 6) * left);
  const LONGLONG transportThreshold = diplomat ? 5000 : 1000;
  // The limit is inclusive, so Vorkash may buy scouts up to turn 49 and the others up to turn 19.
  const LONG scoutTurns = t.pass.rules == ProductionRules::Vorkash ? 49 : 19;
  if ((r >= 80 && role == AI_ROLE_TRANSPORT && treasury > transportThreshold) ||
      (r >= 51 && t.T <= scoutTurns && role == AI_ROLE_SCOUT && treasury > 1000))
    Buy(t.civ, t.colony, 4 * left);
}

void PurchaseMorVane(const Terms& t, int role) {
  if (role == AI_ROLE_DEFENDER && t.y == kFirstYear && t.rating > 20)
    Buy(t.civ, t.colony, 2 * (static_cast<LONGLONG>(t.colony.m_lProjectCost) - t.colony.m_lMilitaryProgress));
}

void PurchaseMinorRace(const Terms& t, int role, LONGLONG g) {
  if (g <= 150) return;
  const LONGLONG k = t.colony.m_lProjectCost;
  const LONGLONG left = k - t.colony.m_lMilitaryProgress;
  const LONGLONG treasury = t.civ.Treasury().m_Treasury;
  // The richest case comes first and pays the most: with cost 100 and no progress, a treasury
  // above 5000 pays 1000. Below that, the next rule pays 700.
  if (50 * k < treasury && role != AI_ROLE_SCOUT) return Buy(t.civ, t.colony, 10 * left);
  if (20 * k < treasury && t.rating > 30 && (t.y == kFirstYear || role == AI_ROLE_DEFENDER))
    return Buy(t.civ, t.colony, 7 * left);
  if (t.rating > 80 && 10 * k < treasury && role == AI_ROLE_DEFENDER) Buy(t.civ, t.colony, 2 * left);
}

void BuildAndBuy(Terms& t, const Winner& winner) {
  const ProductionRules rules = t.pass.rules;
  const int role = winner.role;
  LONGLONG g = winner.g;
  // A colony of the quota personalities with a project switches only to a
  // defender.
  if (QuotaRules(rules) && HasProject(t.colony) && role != AI_ROLE_DEFENDER) return;
  // The role is already chosen, so doubling g only helps the first transport past the purchase
  // limits: 80 becomes 160 and clears 150.
  if (role == AI_ROLE_TRANSPORT && t.H == 0 && rules != ProductionRules::MorVane) g *= 2;
  if (t.pass.upkeepShare > 60 && t.treasury < 1000 && t.D && role != AI_ROLE_FREIGHTER) return;
  if (rules == ProductionRules::MinorRace && t.o > 400 && t.D) return;
  // Above a share of 400 a defended colony of these personalities builds only constructors; the
  // minor races stop altogether, and MorVane has no such limit.
  if (!QuotaRules(rules) && t.o > 400 && t.D && role != AI_ROLE_CONSTRUCTOR) return;

  classCivilization& civ = t.civ;
  const LONG built = t.colony.BuildShip(civ.AI().GetRoleDesign(role), role);
  // These counters carry the pass from colony to colony. TermsFor reads them anew for the next
  // one, so the choices made here already change its weights, while t keeps the old numbers.
  if (role == AI_ROLE_TRANSPORT || (role == AI_ROLE_SPORE_SHIP && rules != ProductionRules::Vorkash))
    ++civ.AI().m_NumInvasionShips;
  if (role == AI_ROLE_CONSTRUCTOR && civ.AI().m_AICensus.freeResources > 0)
    --civ.AI().m_AICensus.freeResources;
  if (role == AI_ROLE_COLONY_SHIP) --civ.AI().m_CensusColonisable;
  // A refused build orders nothing, so nothing is paid for.
  if (built == 0) return;

  switch (rules) {
    case ProductionRules::MorVane:
      PurchaseMorVane(t, role);
      return;
    case ProductionRules::MinorRace:
      PurchaseMinorRace(t, role, g);
      return;
    default:
      // Ensures that something is left to pay for, so the price in PurchaseGeneral is above zero.
      if (t.colony.m_lMilitaryProgress < t.colony.m_lProjectCost) PurchaseGeneral(t, role, g);
      return;
  }
}

// A cast also accepts classes derived from the one named, which then share its rules. Whatever
// matches none of the five is treated as General.
ProductionRules RulesOf(classCivilization& civ) {
  if (dynamic_cast<classAICivilization_Vorkash*>(&civ) != nullptr) return ProductionRules::Vorkash;
  if (dynamic_cast<classAICivilization_Diplomat*>(&civ) != nullptr) return ProductionRules::Diplomat;
  if (dynamic_cast<classAICivilization_Crazy*>(&civ) != nullptr) return ProductionRules::Crazy;
  if (dynamic_cast<classAICivilization_MorVane*>(&civ) != nullptr) return ProductionRules::MorVane;
  if (dynamic_cast<classAICivilization_MinorRace*>(&civ) != nullptr) return ProductionRules::MinorRace;
  return ProductionRules::General;
}

// ---- The guard measures

bool GuardsWithin(LONG d, LONG population, LONG limit) {
  // Without guards the answer is no, which also keeps the division from a zero divisor. The added
  // 5000 asks for guards even on a thinly settled world: at limit 1000 an empty colony needs d 5,
  // and a population of 20000 needs d 25.
  if (d <= 0) return false;
  const LONGLONG n = static_cast<LONGLONG>(population) + 5000;
  return n / d <= limit;
}

LONG PassRivalStrength(const classCivilization& civ, const ProductionPass& pass) {
  return pass.rivalCached ? pass.rivalStrength : RivalStrength(civ);
}

}  // namespace

ProductionPass BeginProductionPass(classCivilization& civ, ProductionRules rules, bool cacheRival) {
  ProductionPass pass;
  pass.rules = rules;
  pass.rivalCached = cacheRival;
  // Only these two personalities read the rival's strength, so the search for its strongest ship
  // is spared for the others.
  if (cacheRival && (rules == ProductionRules::Diplomat || rules == ProductionRules::Crazy))
    pass.rivalStrength = RivalStrength(civ);
  pass.enemyMight = civ.AI().CalcEnemyMight();
  const LONGLONG upkeep = civ.Treasury().CalcShipMaintenance();
  // A percentage of gross income; the added 1 keeps an income of 0 from dividing by zero. Upkeep
  // 600 at income 999 gives 60000 / 1000 = 60.
  pass.upkeepShare =
      static_cast<LONG>(upkeep * 100 / (static_cast<LONGLONG>(civ.Treasury().m_GrossIncome) + 1));
  pass.colonyUpkeep = civ.Treasury().CalcColonyMaintenance();
  return pass;
}

bool IsDefenceAdequate(classCivilization& civ, classColony& colony, const ProductionPass& pass) {
  classPlanet* planet = colony.GetPlanet();
  if (planet == nullptr) return false;
  const LONG d = static_cast<LONG>(planet->m_ulGuardDefense);
  const LONG population = colony.m_lPopulation;
  const bool fleetManager = colony.m_bOrbitalFleetManager != 0;
  switch (pass.rules) {
    case ProductionRules::General:
      return GuardsWithin(d, population, 1000);
    case ProductionRules::MorVane:
    case ProductionRules::MinorRace:
      return GuardsWithin(d, population, 750);
    case ProductionRules::Vorkash:
      // With the orbital fleet manager the demand is about three times as strict, since the limit
      // is the population that one point of d may cover.
      return GuardsWithin(d, population, fleetManager ? 800 : 2500);
    case ProductionRules::Diplomat: {
      const LONG strength = PassRivalStrength(civ, pass);
      const LONGLONG b = strength >= 0 ? strength : 10;
      const LONG occupied = classPlanet::MAX_ORBIT_SLOTS - planet->CountFreeOrbitSlots();
      // For a rival strength of 100 the guards need d 5, or d 20 where the fleet manager is on,
      // and more than three occupied orbit slots in both cases.
      return occupied > 3 && d > 0 && 20LL * d >= b && (5LL * d >= b || !fleetManager);
    }
    case ProductionRules::Crazy: {
      const LONG strength = PassRivalStrength(civ, pass);
      const LONGLONG b = strength >= 0 ? strength : 4;
      const LONG planetClass = planet->GetEffectivePlanetClass();
      // The guard strength that is enough by itself. Class 12 with population 8000 gives 12 + 8 =
      // 20, doubled for the class and tripled for a capital, so 120.
      LONGLONG f = planetClass + population / 1000;
      if (planetClass > 10) f *= 2;
      if (planet->IsCapital()) f *= 3;
      if (d > 0 && 10LL * d < b && fleetManager) return false;
      // Without the fleet manager, d above f settles the matter. In the other cases the population
      // test decides, with limit 1200, or in effect 1000 with the manager.
      if (fleetManager || f >= d)
        return GuardsWithin(d, population, 1200) && (!fleetManager || GuardsWithin(d, population, 1000));
      return true;
    }
  }
  return false;
}

// Orders nothing, but for the Diplomat and MorVane it may use draws from the random stream. A
// colony without a planet gets a table of zeros.
RoleWeights WeighColonyProduction(classCivilization& civ, classColony& colony, const ProductionPass& pass) {
  classPlanet* planet = colony.GetPlanet();
  if (planet == nullptr) return RoleWeights{};
  return Weigh(TermsFor(civ, colony, *planet, pass));
}

void ChooseProductionWith(classCivilization& civ, classColony& colony, const ProductionPass& pass) {
  classPlanet* planet = colony.GetPlanet();
  if (planet == nullptr) return;
  Terms t = TermsFor(civ, colony, *planet, pass);
  // Tested before the weighing, so a colony that is left alone uses no random draws.
  if (ExitsEarly(t)) return;
  const RoleWeights w = Weigh(t);
  const Winner winner = Draw(t, w);
  if (winner.role < 0) return;
  BuildAndBuy(t, winner);
}

void RunAIColonyProduction(classCivilization& civ, ProductionRules rules, bool cacheRival) {
  if (g_pGalaxy == nullptr) return;
  classGalaxy& galaxy = *g_pGalaxy;
  const ProductionPass pass = BeginProductionPass(civ, rules, cacheRival);
  // Only an AI with a rating above 50 and some CPU allowance measures its projects. For the rest
  // turns stays 0, and a defended colony with a project is passed over.
  const bool timesProjects = civ.AI().GetEffectiveCPUUsage() > 0 && civ.Race().m_IntelligenceRating > 50;
  const LONG planets = galaxy.Objects().GetPlanetCount();
  for (LONG i = 0; i < planets; ++i) {
    classColony* colony = galaxy.Objects().GetColony(i);
    if (colony == nullptr || colony->m_lOwner != civ.m_PlayerID || colony->m_lStarport == 0) continue;
    classPlanet* planet = colony->GetPlanet();
    if (planet == nullptr) continue;
    LONG turns = 0;
    if (timesProjects) {
      turns = colony->CalcTurnsToBuildShip(colony->GetProjectDesign(), 0);
      // No project or no production: very many turns.
      if (turns < 0) turns = 0x7FFFFFFF;
    }
    // Being slow only earns the colony another look: ExitsEarly may still keep the project.
    if (!HasProject(*colony) || !planet->IsDefended() || turns >= kSlowBuildTurns)
      ChooseProductionWith(civ, *colony, pass);
  }
}

// ---- The classes' slots

void classAICivilization_General::ProcessColonyProduction() { RunAIColonyProduction(*this, RulesOf(*this)); }

void classAICivilization_General::ChooseColonyProduction(classColony* colony) {
  if (colony == nullptr) return;
  ChooseProductionWith(*this, *colony, BeginProductionPass(*this, RulesOf(*this)));
}

bool classAICivilization_General::IsColonyDefenceAdequate(classColony* colony) {
  if (colony == nullptr) return false;
  // Only the rules and the cache flag are set, as IsDefenceAdequate reads nothing else when the
  // rival is not cached. It then looks up the rival's strength afresh.
  ProductionPass pass;
  pass.rules = RulesOf(*this);
  pass.rivalCached = false;
  return IsDefenceAdequate(*this, *colony, pass);
}

// ---- The plain empire's rule list

namespace {

// Builds the role's design at the colony; the design when it was ordered.
classShipTypes* Order(classCivilization& civ, classColony& colony, int role, LONG aiRole) {
  // The two role numbers may differ: role picks the design, aiRole is what the colony is told to
  // build it as. The fighter rule below uses this to order fighters as attackers.
  classShipTypes* design = civ.AI().GetRoleDesign(role);
  if (design == nullptr || colony.BuildShip(design, aiRole) == 0) return nullptr;
  return design;
}

LONGLONG Remaining(const classColony& colony) {
  return static_cast<LONGLONG>(colony.m_lProjectCost) - colony.m_lMilitaryProgress;
}

// The rules are tried from top to bottom and most of them end the method once they apply, even if
// the order failed, so their sequence is their priority. Many conditions contain a random draw
// behind other tests; moving a test changes which draws are used.
void PlainColony(classCivilization& civ, classColony& colony, classPlanet& planet,
                 const ProductionPass& pass) {
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG rating = civ.Race().m_IntelligenceRating;
  const bool defended = planet.IsDefended();
  const LONGLONG treasury = civ.Treasury().m_Treasury;
  const LONG share = static_cast<LONG>(civ.Statistics().GetMilitaryShare());

  if (civ.AI().m_CensusColonisable > 0 && galaxy.Calendar().m_lYear < 2250 &&
      civ.Banner().m_CivType == CIV_TYPE_MAJOR) {
    const bool ordered = Order(civ, colony, AI_ROLE_COLONY_SHIP, AI_ROLE_COLONY_SHIP) != nullptr;
    --civ.AI().m_CensusColonisable;
    // The remainder is at most the rating, so an empire rated 50 or less does not buy here. At
    // rating 80, 30 of the 81 possible remainders pass.
    if (ordered && crt_rand() % (rating + 1) > 50) {
      const LONGLONG left = Remaining(colony);
      if (treasury > 7 * left)
        Buy(civ, colony, 7 * left);
      else if (rating > 90 && treasury > 3 * left)
        Buy(civ, colony, 3 * left);
    }
    return;
  }
  if (civ.AI().m_CensusColonisable > 0 && defended) {
    Order(civ, colony, AI_ROLE_COLONY_SHIP, AI_ROLE_COLONY_SHIP);
    return;
  }
  // Every rule after this block can rely on the planet being defended.
  if (!defended) {
    if (Order(civ, colony, AI_ROLE_DEFENDER, AI_ROLE_DEFENDER) != nullptr && treasury > 3 * Remaining(colony))
      Buy(civ, colony, 10 * Remaining(colony));
    return;
  }
  const LONG p = civ.AI().m_InvasionOpportunity;
  // With an opportunity of 1 an order is still possible at four invasion ships but not at five. A
  // military share of 7 or less cannot pass the first draw.
  if (p != 0 && civ.AI().m_NumInvasionShips <= 2 * p + 2 && crt_rand() % (share + 1) > 7 &&
      crt_rand() % 3 == 1) {
    Order(civ, colony, AI_ROLE_TRANSPORT, AI_ROLE_TRANSPORT);
    return;
  }
  const LONGLONG might = civ.Statistics().m_MilitaryMight;
  // Own might as a percentage of the enemy's, with 1 added against division by zero: 300 against
  // 99 gives 300.
  const LONGLONG ratio = might * 100 / (static_cast<LONGLONG>(pass.enemyMight) + 1);
  classShipTypes* battleship = civ.AI().GetRoleDesign(AI_ROLE_BATTLESHIP);
  // The cast to DWORD turns a negative number of turns into a huge one, so a ship that cannot be
  // timed fails the limit of 100.
  if ((ratio < 400 || share < 80) && battleship != nullptr && pass.upkeepShare < 50 && crt_rand() % 10 < 5 &&
      static_cast<DWORD>(colony.CalcTurnsToBuildShip(battleship, 0)) < 100u) {
    // A rating of 0 (the pirates' default) draws against 1, not 0.
    if (colony.BuildShip(battleship, AI_ROLE_ATTACKER) != 0 && crt_rand() % std::max<LONG>(rating, 1) > 20) {
      // The price factor falls as the difficulty rises: 10 times what is left at difficulty 20,
      // and 0 from 120 on, where the max keeps the root from a negative number.
      const double s = std::sqrt(std::max(0.0, 120.0 - static_cast<double>(galaxy.Settings().m_lDifficulty)));
      const LONGLONG left = Remaining(colony);
      const double price = s * static_cast<double>(left);
      if (static_cast<double>(civ.Treasury().m_Treasury) > price) {
        Buy(civ, colony, static_cast<LONGLONG>(price));
        return;
      }
      if (rating > 90 && civ.Treasury().m_Treasury > 2 * left) {
        Buy(civ, colony, 2 * left);
        return;
      }
    }
    // Not bought: the rules below may still replace it.
  }
  if (civ.AI().GetRoleDesign(AI_ROLE_FREIGHTER) != nullptr && crt_rand() % 10 == 3 &&
      civ.TradeRoutes().m_NumTradeRoutes < civ.TradeRoutes().GetMaxTradeRoutes()) {
    // At a rating of 21 or less the remainder cannot exceed 30, so the freighter is ordered but
    // not bought.
    if (Order(civ, colony, AI_ROLE_FREIGHTER, AI_ROLE_FREIGHTER) != nullptr &&
        crt_rand() % (rating + 10) > 30 && civ.Treasury().m_Treasury > Remaining(colony))
      Buy(civ, colony, 5 * static_cast<LONGLONG>(colony.m_lProjectCost) - colony.m_lMilitaryProgress);
    return;
  }
  if (civ.AI().GetRoleDesign(AI_ROLE_ATTACKER) != nullptr && (ratio < 300 || share < 25) &&
      pass.upkeepShare < 60 && crt_rand() % 6 == 1) {
    Order(civ, colony, AI_ROLE_ATTACKER, AI_ROLE_ATTACKER);
    return;
  }
  if (civ.AI().GetRoleDesign(AI_ROLE_FIGHTER) != nullptr && (ratio < 300 || share < 20) &&
      pass.upkeepShare < 70 && crt_rand() % 8 == 1) {
    Order(civ, colony, AI_ROLE_FIGHTER, AI_ROLE_ATTACKER);
    return;
  }
  // One draw in four, and only while the orbital defence is below one point per 1000 people: a
  // population of 12000 asks for 12. If this fails too, the colony gets no new order from this
  // rule.
  if (civ.AI().GetRoleDesign(AI_ROLE_CRUISER) != nullptr && crt_rand() % 4 == 2 &&
      static_cast<LONG>(planet.m_ulOrbitalDefense) < colony.m_lPopulation / 1000)
    Order(civ, colony, AI_ROLE_CRUISER, AI_ROLE_CRUISER);
}

}  // namespace

void CivAI::ProcessColonyProduction() {
  if (g_pGalaxy == nullptr) return;
  classGalaxy& galaxy = *g_pGalaxy;
  const ProductionPass pass = BeginProductionPass(Civ(), ProductionRules::General, false);
  const LONG planets = galaxy.Objects().GetPlanetCount();
  for (LONG i = 0; i < planets; ++i) {
    classColony* colony = galaxy.Objects().GetColony(i);
    if (colony == nullptr || colony->m_lOwner != Civ().m_PlayerID) continue;
    classPlanet* planet = colony->GetPlanet();
    if (planet == nullptr) continue;
    // A defended colony keeps its project however long it takes; the plain empire does not time
    // projects, nor does this loop ask for a starport.
    if (HasProject(*colony) && planet->IsDefended()) continue;
    // Colonies are served in planet order, and the counts that PlainColony lowers are seen by the
    // next one, so earlier planets get the colony ships first.
    PlainColony(Civ(), *colony, *planet, pass);
  }
}
