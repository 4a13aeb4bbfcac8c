// The economy rates (slot 11, SetEconomyRates): the spending rate, the split
// of spending between military, social and research production, the tax
// rate and the espionage spending, set once per AI turn at the end of the
// research phase.
//
// The General, Vorkash, Diplomat and Crazy versions share one structure
// (spending, weights, tax, spending again, espionage) and differ in a few
// constants and rules, marked where they fall; the minor races and the
// MorVane have short versions of their own; a plain empire only nudges its
// spending rate.
//
// Every rate is a percent: each rule that moves one keeps it within 0..100,
// so no rule (the tax rules without a ceiling of their own among them) can
// carry a rate out of range over a long game.
//
// Threads: the AI worker in the research phase, under the game-state lock
// the round holds for the empire.
#include "ai/economy_rates.h"

#include <algorithm>

#include "ai/ai_civilization.h"
#include "data/game_types.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kMaxPercent = 100;
constexpr LONG kTaxYear = 2228;
constexpr LONG kMorVaneTreasury = 20000;
constexpr LONG kMorVaneLogisticsYear = 2231;
constexpr LONG kMorVaneLogistics = 10;
constexpr LONG kMorVaneSpendingCap = 40;
// Doubles as the start value and the "nothing found" result of GetLowestMajorRelation. Since it
// lies above the Diplomat's test for more than 4, an empire with no counted relation passes as
// having friends everywhere.
constexpr LONG kNoRelation = 9;

// Takes 64 bits so that a LONG rate plus its delta is summed without overflow and clamped before
// it is narrowed.
LONG Percent(LONGLONG value) { return static_cast<LONG>(std::clamp<LONGLONG>(value, 0, kMaxPercent)); }

// The rule verbs: each leaves the rate a percent.
void Add(LONG& rate, LONGLONG delta) { rate = Percent(static_cast<LONGLONG>(rate) + delta); }
void Set(LONG& rate, LONGLONG value) { rate = Percent(value); }
// Moves a single point per call and leaves a rate already at or above k alone. Several calls in
// one turn therefore add up, which the spending and tax rules use to climb faster when several
// conditions hold.
void RaiseToward(LONG& rate, LONG k) {
  if (rate < k) Add(rate, 1);
}
// The mirror of RaiseToward: one point down per call, and a rate at or below k stays.
void LowerToward(LONG& rate, LONG k) {
  if (rate > k) Add(rate, -1);
}

enum class Family { General, Vorkash, Diplomat, Crazy };

}  // namespace

// The two divisors differ most for small empires. With 3 idle colonies of 4 the plain share is 75
// and the plus-one share 60. With no colonies the plain form returns 100 (all idle) and the
// plus-one form 0, and the plus-one form can never reach 100.
LONG IdleColonyShare(const classCivilization& civ, bool plusOneDivisor) {
  LONG colonies = 0;
  LONG idle = 0;
  empire_walks::ForEachOwnColony(civ.m_PlayerID, [&](LONG index, classColony&) {
    ++colonies;
    const classPlanet* planet = g_pGalaxy->Objects().GetPlanet(index);
    // Only a generated surface is read (its ready flag publishes it to this
    // thread); asking for one could make and generate it. A surface not yet
    // made builds nothing.
    CPlanetSurface* surface =
        planet != nullptr && planet->IsSurfaceGenerated() ? planet->GetSurfaceObject() : nullptr;
    // A colony whose surface is absent counts as idle, the same as one with an empty queue, so it
    // still raises the share.
    if (surface == nullptr || surface->GetQueueSize() == 0) ++idle;
  });
  if (plusOneDivisor) return static_cast<LONG>(static_cast<LONGLONG>(idle) * 100 / (colonies + 1));
  if (colonies == 0) return 100;
  return static_cast<LONG>(static_cast<LONGLONG>(idle) * 100 / colonies);
}

// The weight falls by up to 20 in two steps, each tested afresh so that a small weight is not
// driven below 1: 30 becomes 10, 15 becomes 5, and 10 stays. Above 80 percent idle the result is 1
// whatever the steps gave. Nothing changes up to turn 150.
LONG SocialWeightAfterIdleRule(LONG social, LONG idle, LONG turn) {
  if (idle > 67 && turn > 150) {
    if (social > 10) social -= 10;
    if (social > 10) social -= 10;
    if (idle > 80) social = 1;
  }
  return social;
}

// The weights are relative and need not add up to 100. The arguments come as military, social,
// research, but the table stores social at 0, military at 1 and research at 2, so keep the
// crossing when editing. Division truncates, so the shares can total slightly less than 100:
// weights 33, 33, 33 store 33 each.
void SetSpendingShares(classCivilization& civ, LONG military, LONG social, LONG research) {
  const LONGLONG sum = static_cast<LONGLONG>(military) + social + research;
  // No weight at all leaves the shares as they were rather than dividing by 0.
  if (sum <= 0) return;
  civ.Treasury().m_SpendingShare[0] = static_cast<LONG>(static_cast<LONGLONG>(social) * 100 / sum);
  civ.Treasury().m_SpendingShare[1] = static_cast<LONG>(static_cast<LONGLONG>(military) * 100 / sum);
  civ.Treasury().m_SpendingShare[2] = static_cast<LONG>(static_cast<LONGLONG>(research) * 100 / sum);
}

namespace {

// What every version reads, computed once.
struct Figures {
  LONG income = 0;    // I
  LONG expenses = 0;  // X
  LONG net = 0;
  LONG civs = 0;         // n
  LONG idle = 0;         // f
  LONG share = 0;        // l
  LONG techScore = 0;    // m
  LONG enemyMight = 0;   // o
  LONG might = 0;        // v
  LONG rank0 = 0;        // r0
  LONG rank8 = 0;        // r8
  LONG threat = 0;       // H
  LONG colonisable = 0;  // C0
  LONG trait1 = 0;       // T1
  LONG approval = 0;     // F
  LONG agents = 0;       // A
  // ComputeFigures leaves this at its default; RunFamilyRates fills it for the Diplomat alone, the
  // one version whose weights read it.
  LONG lowestRelation = kNoRelation;
  LONG turn = 0;
  LONG year = 0;
  bool noTechTrading = false;
  bool hasTarget = false;
};

// Takes one snapshot before the rates move, so later rules judge the turn by the same income, net
// and idle share even after they have changed the spending rate. withTemples adds temple income;
// plusOneDivisor is passed on to IdleColonyShare.
Figures ComputeFigures(classCivilization& civ, bool withTemples, bool plusOneDivisor) {
  classGalaxy& galaxy = *g_pGalaxy;
  Figures f;
  // Summed in 64 bits and clamped afterwards, so huge incomes saturate instead of wrapping to a
  // negative figure that would read as a loss.
  LONGLONG income =
      static_cast<LONGLONG>(civ.Treasury().CalcColonyIncome()) + civ.TradeRoutes().CalcTradeIncome();
  if (withTemples) income += civ.Treasury().CalcTempleIncome();
  f.income = ClampToLong(income);
  f.expenses = civ.Treasury().CalcExpenses();
  f.net = ClampToLong(static_cast<LONGLONG>(f.income) - f.expenses);
  f.civs = galaxy.Empires().GetCivCount();
  f.idle = IdleColonyShare(civ, plusOneDivisor);
  // The unsigned share is capped at the largest LONG before the cast. Without the cap a very large
  // share would turn negative and pass the tests for a weak empire, such as l < 50. The threat
  // below is capped for the same reason.
  f.share = static_cast<LONG>(std::min<DWORD>(civ.Statistics().GetMilitaryShare(), 0x7FFFFFFFu));
  f.techScore = civ.Research().GetRelativeTechScore();
  f.enemyMight = civ.AI().CalcEnemyMight();
  f.might = civ.Statistics().m_MilitaryMight;
  f.rank0 = civ.Statistics().m_Rank[0];
  f.rank8 = civ.Statistics().m_Rank[8];
  f.threat = static_cast<LONG>(std::min<DWORD>(civ.AI().m_HumanThreat, 0x7FFFFFFFu));
  f.colonisable = civ.AI().m_CensusColonisable;
  f.trait1 = civ.AI().m_AITraits[1];
  f.approval = civ.Statistics().GetApprovalRating();
  f.agents = civ.AI().CountAgentsOnOwnPlanets();
  f.turn = galaxy.Calendar().GetTurnNumber();
  f.year = galaxy.Calendar().m_lYear;
  f.noTechTrading = galaxy.Settings().GetGameOption(classGalaxy::OPTION_DISABLE_TECH_TRADING) != 0;
  f.hasTarget = civ.Research().m_ResearchTarget >= 0;
  return f;
}

// Weights, military M, social S, research R.
struct Weights {
  LONG m = 0;
  LONG s = 0;
  LONG r = 0;
};

// Used with nested thresholds, so it works as a step count: a technology score of 80 fails m < 50
// but passes m < 100 and m < 150, giving 2.
LONG Count(bool a, bool b, bool c) {
  return static_cast<LONG>(a) + static_cast<LONG>(b) + static_cast<LONG>(c);
}

// General step 3.11, which the other three repeat.
void ReduceSocialWhenIdle(const Figures& f, Weights& w) { w.s = SocialWeightAfterIdleRule(w.s, f.idle, f.turn); }

// General step 3.15, which Vorkash and Crazy repeat.
void ResearchByTechRank(const Figures& f, Weights& w, LONG rankAboveHalf) {
  // The two bonuses stack: an empire ranked 8th of 10 gets 5 plus rankAboveHalf.
  if (f.rank8 >= 2) w.r += 5;
  if (f.rank8 > f.civs / 2) w.r += rankAboveHalf;
  // Must stay the last change to the research weight. Without a target the production would have
  // nothing to work on, and a bonus added after this line would bring the weight back.
  if (!f.hasTarget) w.r = 0;
}

// General steps 3.5 to 3.10, which the others repeat with their own
// amounts: the research an empire leading in might can afford, and the
// military it can spare.
struct MightRules {
  LONG leaderResearch;     // rank 1, might above 100
  LONG strongResearch;     // share above 150, stronger than its enemies, behind in technology
  LONG behindResearch;     // technology below the average
  LONG spareMilitary;      // rank 1, more than twice its enemies: M - this while M is above it
  LONG dominantResearch;   // rank 1, might above 200
  LONG dominantWithShare;  // the same with a share above 200 and few enemies
};

// Worked with the General's numbers: rank 1, might 250, enemy might 90, share 210 and technology
// 90 give research 5 + 25 + 15 + 5 + 25 = 75 more, and military loses 20 if it was above 20. The
// rules are independent, so a leading empire collects several at once.
void ApplyMightRules(const Figures& f, const MightRules& r, Weights& w) {
  const LONG l = f.share, m = f.techScore, o = f.enemyMight, v = f.might;
  if (f.rank0 == 1 && v > 100) w.r += r.leaderResearch;
  if (l > 150 && v > 100 && o < v && m < 150) w.r += r.strongResearch;
  if (m < 100) w.r += r.behindResearch;
  // The product is taken in 64 bits so that doubling a large enemy might cannot overflow. The test
  // on w.m keeps the military weight above zero after the cut.
  if (f.rank0 == 1 && v > 200 && 2LL * o < v && w.m > r.spareMilitary) w.m -= r.spareMilitary;
  if (l > 200) w.r += 5;
  if (f.rank0 == 1 && v > 200) w.r += (l > 200 && o < 100) ? r.dominantWithShare : r.dominantResearch;
}

// Builds the weights from a base by game stage, then adjusts them in order. Most steps add, but a
// few assign and discard what came before, so moving a step can change the result.
Weights GeneralWeights(const Figures& f) {
  const LONG l = f.share, m = f.techScore, o = f.enemyMight, v = f.might;
  Weights w;
  w.m = f.turn < 40 ? 30 : 35;
  w.r = f.noTechTrading ? 65 : 40;
  w.s = 30;
  if (o > 50) w.m += 10, w.r += 5;
  // The share tiers add up: a share of 80 adds 10 + 5 = 15 military, one of 40 adds 35. The social
  // weight is assigned here, not added to.
  if (v < o) {
    w.m += (l < 50 ? 20 : 0) + (l < 100 ? 10 : 0) + (l < 150 ? 5 : 0);
    w.s = 30 + Count(m < 50, m < 100, m < 150);
    w.r += (l < 100 ? 5 : 0) + 5 * Count(m < 50, m < 100, m < 150);
    // A large technology lead throws away the research gathered so far, but the steps below still
    // add to the 5.
    if (m > 300) w.r = 5;
  }
  if (o == 0) {
    w.s += 5 + (f.idle < 20 ? 10 : 0);
    w.r += l > 150 ? 30 : 20;
    // Tiers again accumulate: a score of 90 adds 15 + 15 + 10 = 40 on top of the 20 or 30 from the
    // line above.
    w.r += (m < 200 ? 15 : 0) + (m < 150 ? 15 : 0) + (m < 100 ? 10 : 0) + (m < 50 ? 20 : 0);
    if (m > 150 && f.turn > 50) w.s += 10;
  }
  ApplyMightRules(f, {5, 25, 15, 20, 10, 25}, w);
  ReduceSocialWhenIdle(f, w);
  if (f.idle < 20 && f.turn > 50) w.s += 15;
  // Once past turn 50 with no idle colony, the bonus moves from research to social, because each
  // colony then has something to build.
  if (f.idle > 0 || f.turn <= 50)
    w.r += 25;
  else
    w.s += 25;
  if (f.colonisable > 0) w.m += 10;
  if (f.rank0 > f.civs / 2) w.m += 7;
  // A threat of 40 adds 5 + 10 + 15 = 30 military; above 50 the total is 60.
  w.m +=
      (f.threat > 0 ? 5 : 0) + (f.threat > 10 ? 10 : 0) + (f.threat > 30 ? 15 : 0) + (f.threat > 50 ? 30 : 0);
  w.m += 2 * f.trait1;
  ResearchByTechRank(f, w, 7);
  return w;
}

// Unlike the other weight functions this one takes the empire itself, because it also changes the
// spending and tax rates. It has to run after SpendingRules and before TaxRules, which then reads
// the raised spending rate.
Weights VorkashWeights(classCivilization& civ, const Figures& f) {
  const LONG l = f.share, m = f.techScore, o = f.enemyMight, v = f.might;
  Weights w;
  w.r = (f.turn <= 49 ? 80 : 30) + (f.noTechTrading ? 25 : 0);
  w.m = f.turn <= 49 ? 30 : 40;
  w.s = 30;
  if (o > 50) w.m += 10, w.r += 5;
  if (v < o) {
    w.m += (l < 50 ? 10 : 0) + (l < 100 ? 15 : 0) + (l < 150 ? 10 : 0);
    w.s = 30 + Count(m < 50, m < 100, m < 150);
    // With share and technology score both at 80 this adds 5 + 5 + 2 * 20 = 50 research, far more
    // than the General's 15 for the same figures.
    w.r += (l < 100 ? 5 : 0) + (l < 150 ? 5 : 0) + 20 * Count(m < 50, m < 100, m < 150);
    if (m > 300) w.r = 5;
  }
  if (o == 0) {
    w.s += f.idle < 20 ? 45 : 5;
    w.r += l > 150 ? 15 : 10;
    w.r += (m < 200 ? 5 : 0) + (m < 150 ? 10 : 0) + (m < 100 ? 10 : 0) + (m < 50 ? 10 : 0);
    if (m > 150 && f.turn > 50) w.s += 10;
  }
  ApplyMightRules(f, {5, 25, 10, 20, 5, 10}, w);
  ReduceSocialWhenIdle(f, w);
  // Between turns 20 and 50 neither of these two bonuses applies, and their turn ranges cannot
  // overlap, so at most one is given.
  if (f.idle < 50 && f.turn > 50) w.s += 25;
  if (f.idle < 20 && f.turn < 20) w.s += 25;
  if (f.colonisable > 0) w.m += 10;
  if (f.idle > 0 || f.turn <= 50)
    w.r += 10;
  else
    w.s += 25;
  if (f.rank0 >= 2) w.m += 7;
  if (f.rank0 >= 2 && f.rank0 > f.civs / 2) w.m += 7;
  if (f.threat > 0) w.m += 10;
  if (f.threat >= 11) w.m += 20;
  // A threatening local player makes the Vorkash spend and tax harder.
  if (f.threat > 30 && o > 200 && f.approval > 50) {
    // The larger step is kept for a treasury of -299 or better; deeper in debt the rate still
    // rises, but by 1.
    Add(civ.Treasury().m_SpendingRate, civ.Treasury().m_Treasury >= -299 ? 2 : 1);
    Add(civ.Treasury().m_TaxRate, 1);
  }
  // Comes on top of the two threat steps above: a threat of 45 brings 10 + 20 + 30 + 40 = 100
  // military in all, enough to dominate the split.
  w.m += (f.threat >= 26 ? 30 : 0) + (f.threat >= 41 ? 40 : 0) + (f.threat >= 61 ? 55 : 0);
  w.m += 2 * f.trait1;
  if (civ.Ethics().m_Alignment <= 24) w.m += 10;
  ResearchByTechRank(f, w, 7);
  return w;
}

// Free planets to colonise count twice here, 20 in the base military weight and 10 further down,
// for 30 in total.
Weights DiplomatWeights(const Figures& f) {
  const LONG l = f.share, m = f.techScore, o = f.enemyMight, v = f.might;
  Weights w;
  w.r = (f.noTechTrading ? 60 : 35) + (f.turn < 50 ? 15 : 0) + (o > 50 ? 5 : 0);
  w.m = (f.turn < 50 ? 30 : 40) + (o > 50 ? 10 : 0) + (f.colonisable > 0 ? 20 : 0);
  if (v < o) w.m += (l < 50 ? 15 : 0) + (l < 100 ? 15 : 0) + (l < 150 ? 10 : 0);
  w.s = f.turn < 50 ? 40 : 30;
  if (v < o) w.s += Count(m < 50, m < 100, m < 150);
  // A technology score above 200 replaces the research weight whether or not the enemies are
  // stronger; the catch-up tiers are reached only at 200 or below.
  if (m > 300)
    w.r = 15;
  else if (m > 200)
    w.r = 20;
  else if (v < o)
    w.r += (l < 100 ? 5 : 0) + (l < 150 ? 5 : 0) + (m < 50 ? 20 : 0) + (m < 100 ? 10 : 0) + (m < 150 ? 5 : 0);
  if (o == 0) {
    w.s += f.idle < 20 ? 35 : 5;
    w.r += l > 150 ? 20 : 10;
    w.r += (m < 200 ? 5 : 0) + (m < 150 ? 10 : 0) + (m < 100 ? 10 : 0) + (m < 50 ? 10 : 0);
    if (m > 150 && f.turn > 50) w.s += 10;
  }
  // Friends everywhere: some military goes to research (before the might
  // rules, whose cut then sees the lower M, as in their own order).
  if (f.lowestRelation > 4 && w.m > 20 && l > 80) w.m -= 15, w.r += 30;
  ApplyMightRules(f, {5, 15, 10, 20, 5, 20}, w);
  ReduceSocialWhenIdle(f, w);
  if (f.idle < 20 && f.turn > 50) w.s += 25;
  if (f.idle < 20 && f.turn < 50) w.s += 15;
  if (f.colonisable > 0) w.m += 10;
  if (f.idle > 0 || f.turn <= 50)
    w.r += 10;
  else
    w.s += 10;
  if (f.rank0 > f.civs / 2) w.m += 7;
  w.m += (f.threat > 0 ? 5 : 0) + (f.threat >= 11 ? 5 : 0) + (f.threat >= 41 ? 15 : 0) +
         (f.threat >= 61 ? 15 : 0);
  // A weak share adds military even when no enemy is stronger: 15 up to a share of 99, and 30 up
  // to 59.
  w.m += (l <= 99 ? 15 : 0) + (l <= 59 ? 15 : 0) + 2 * f.trait1;
  ResearchByTechRank(f, w, 5);
  return w;
}

// Here a weaker empire's social weight is added to, where the General and Vorkash assign it, so
// the early base of 20 and the later 33 both survive. The might rules also spare less military, 10
// instead of 20.
Weights CrazyWeights(const Figures& f) {
  const LONG l = f.share, m = f.techScore, o = f.enemyMight, v = f.might;
  const bool early = f.turn <= 35;
  Weights w;
  w.m = early ? 30 : 50;
  w.r = (early ? 50 : 30) + (f.noTechTrading ? 25 : 0);
  w.s = early ? 20 : 33;
  if (o > 50) w.m += 10;
  if (v < o) {
    w.s += Count(m < 50, m < 100, m < 150);
    w.m += (l < 50 ? 20 : 0) + (l < 100 ? 15 : 0) + (l < 150 ? 10 : 0);
    w.r += (l < 100 ? 5 : 0) + (l < 150 ? 5 : 0) + (m < 50 ? 20 : 0) + (m < 100 ? 10 : 0) + (m < 150 ? 5 : 0);
    if (m > 300) w.r = 5;
  }
  if (o == 0) {
    w.s += f.idle < 20 ? 15 : 5;
    w.r += l > 150 ? 25 : 20;
    w.r += (m < 200 ? 5 : 0) + (m < 150 ? 5 : 0) + (m < 100 ? 10 : 0) + (m < 50 ? 5 : 0);
    if (m > 150 && f.turn > 50 && f.idle < 50) w.s += 10;
  }
  ApplyMightRules(f, {5, 10, 15, 10, 5, 10}, w);
  ReduceSocialWhenIdle(f, w);
  if (f.idle < 20 && f.turn > 50) w.s += 5;
  if (f.idle > 0 || f.turn <= 50)
    w.r += 25;
  else
    w.s += 25;
  if (f.colonisable > 0) w.m += 10;
  if (f.rank0 > f.civs / 2) w.m += 7;
  w.m += (f.threat > 0 ? 5 : 0) + (f.threat >= 11 ? 5 : 0) + (f.threat >= 41 ? 15 : 0) +
         (f.threat >= 61 ? 15 : 0);
  w.m += 2 * f.trait1;
  ResearchByTechRank(f, w, 7);
  return w;
}

// The rules run in sequence on the live rate while treasury and income stay fixed, so later rules
// see earlier moves. A General on turn 60 with 12000 in the treasury, a surplus and a rate of 70
// gains a point from five rules and ends at 75. When income equals expenses neither gains nor
// loses holds.
void SpendingRules(classCivilization& civ, const Figures& f, Family family) {
  LONG& rate = civ.Treasury().m_SpendingRate;
  const LONG treasury = civ.Treasury().m_Treasury;
  const LONG rating = civ.Race().m_IntelligenceRating;
  const bool gains = f.income > f.expenses;
  const bool loses = f.income < f.expenses;

  switch (family) {
    case Family::Diplomat:
      if (f.turn < 10 && rating > 40 && treasury > 1000) Set(rate, 100);
      break;
    case Family::Crazy:
      if (f.turn < 35 && rating > 60) Set(rate, 100);
      break;
    default:
      if (f.turn < 10 && rating > 60 && treasury > 1500) Set(rate, 100);
      break;
  }
  if (gains && treasury > 500 && rate < 100)
    Add(rate, 1);
  else if (loses && rate > 40 && treasury < 500)
    Add(rate, -1);
  if (family == Family::Vorkash && gains && treasury > 300 && rate < 100 && f.enemyMight > 0) Add(rate, 1);
  // Full spending at the start regardless of the treasury, though the low-treasury and debt rules
  // below can still cut it in the same turn.
  if (family == Family::General && f.turn < 10) Set(rate, 100);
  if (treasury < 1000 && rate > 90 && loses) Add(rate, -1);
  if (treasury < 500) LowerToward(rate, 80);
  if (family == Family::Diplomat) {
    if (treasury > 2000) RaiseToward(rate, 100);
  } else if (treasury > 10000) {
    RaiseToward(rate, 98);
  }
  if (gains) {
    // Below a rate of 80 and with more than 5000 in the treasury both lines fire, for two points;
    // from 80 upward only the first does.
    if (treasury > 1000) RaiseToward(rate, 98);
    if (treasury > 5000) RaiseToward(rate, 80);
  }
  if (treasury > 500 && rate < 25 && gains) Set(rate, 25);
  if (treasury > 1000) RaiseToward(rate, 80);
  if (treasury > 20000 && rating > 45) Set(rate, 100);
  // Vorkash tolerates some debt. At a treasury of -50 with a loss and a rate of 50, the General
  // falls to 49, then 45, then is set to 20, while Vorkash stops at 49.
  const LONG debtLine = family == Family::Vorkash ? -100 : 0;
  if (loses && rate > 5 && treasury < debtLine) Add(rate, -4);
  const LONG deepDebtLine = family == Family::Vorkash ? -200 : 0;
  if (treasury < deepDebtLine && rate > 20) Set(rate, 20);
  // Stands last so that deep debt overrides whatever the rules above decided, for each family.
  if (treasury < -400) Set(rate, 5);
}

// Reads the spending rate as SpendingRules and the weights left it, before the late bonus in
// RunFamilyRates. Tax moves by stacked single points: a General in 2230 with approval 85, spending
// 60, treasury 2000 and tax 50 ends at 53.
void TaxRules(classCivilization& civ, const Figures& f, Family family) {
  LONG& tax = civ.Treasury().m_TaxRate;
  const LONG spend = civ.Treasury().m_SpendingRate;
  const LONG treasury = civ.Treasury().m_Treasury;
  const LONG approval = f.approval;
  const bool general = family == Family::General;

  if (family == Family::Crazy && f.turn < 30) Set(tax, 33);
  // The General's low-treasury raise starts in the tax year itself, the others' one year later.
  // The remaining raises tied to the year include the tax year for each family.
  const bool taxYear = general ? f.year >= kTaxYear : f.year > kTaxYear;
  if (approval > 55 && treasury < 1000 && spend < 30 && tax < 45 && taxYear) Add(tax, 1);
  switch (family) {
    case Family::General:
      if (approval > 60 && f.year >= kTaxYear) Add(tax, 1);
      break;
    case Family::Vorkash:
      if (approval > 65 && f.year >= kTaxYear) RaiseToward(tax, 80);
      if (approval > 90 && f.year >= kTaxYear) Add(tax, 1);
      break;
    default:
      if (approval > 65 && f.year >= kTaxYear) Add(tax, 1);
      break;
  }
  if (approval < 60) LowerToward(tax, 39);
  if (approval > 80 && spend < 100) RaiseToward(tax, 60);
  if (approval > 90 && spend < 100) RaiseToward(tax, 70);
  if (approval < 60 && treasury > 1000 && spend > 95) LowerToward(tax, family == Family::Diplomat ? 33 : 30);
  if (approval > 55 && spend < 100 && tax < 70 && f.year >= kTaxYear) Add(tax, 1);
  switch (family) {
    case Family::Vorkash:
      if (approval < 54 && spend > 80) LowerToward(tax, 30);
      break;
    case Family::Diplomat:
      if (approval < 50 && spend > 50) LowerToward(tax, 30);
      break;
    case Family::Crazy:
      if (approval < 40 && spend > 10) LowerToward(tax, 10);
      break;
    case Family::General:
      if (approval < 54 && spend > 10) LowerToward(tax, 10);
      break;
  }
  // The cap comes before the debt rule, which may add one point to it: with a low rating and a
  // treasury under -1000, a tax of 40 ends the turn at 41 and is capped again the next turn.
  if (civ.Race().m_IntelligenceRating < 50) Set(tax, std::min<LONG>(tax, 40));
  if (treasury < -1000) RaiseToward(tax, 55);
}

// Between the two branches lies a band where spending stays put: Vorkash with a surplus, a
// spending rate of 90 and at least 1000 in the treasury neither raises nor lowers it.
void EspionageRules(classCivilization& civ, const Figures& f, Family family) {
  const LONG spend = civ.Treasury().m_SpendingRate;
  const LONG raiseAbove = family == Family::Vorkash ? 95 : 80;
  LONG espionage = civ.Espionage().GetEspionageSpending();
  if (f.net > 0 && spend > raiseAbove)
    Add(espionage, 1);
  else if (civ.Treasury().m_Treasury < 1000 || spend < 80)
    Add(espionage, -1);
  civ.Espionage().SetEspionageSpending(static_cast<DWORD>(espionage));
  if (f.agents > 0) {
    // Read back after the first store, so the agents' bonus builds on the value the empire
    // actually holds.
    espionage = civ.Espionage().GetEspionageSpending();
    switch (family) {
      case Family::General:
        // Whole division, so fewer than 3 agents add nothing here, and a single agent adds nothing
        // under the halving rule below. Seven agents add 2 here and 3 there.
        Add(espionage, f.agents / 3);
        break;
      case Family::Crazy:
        Add(espionage, 2);
        break;
      default:
        Add(espionage, f.agents / 2);
        break;
    }
    civ.Espionage().SetEspionageSpending(static_cast<DWORD>(espionage));
  }
}

// The order is part of the rules: spending first, then weights and shares, then tax, which looks
// at the new spending rate, and espionage last, which looks at the final one.
void RunFamilyRates(classCivilization& civ, Family family) {
  if (g_pGalaxy == nullptr) return;
  Figures f = ComputeFigures(civ, true, false);
  // Stored on the AI as well, so the share outlives this call for these two versions.
  if (family == Family::Vorkash || family == Family::Crazy) civ.AI().m_IdleColonyShare = f.idle;
  if (family == Family::Diplomat) f.lowestRelation = civ.AI().GetLowestMajorRelation();

  SpendingRules(civ, f, family);
  Weights w;
  switch (family) {
    case Family::General:
      w = GeneralWeights(f);
      break;
    case Family::Vorkash:
      w = VorkashWeights(civ, f);
      break;
    case Family::Diplomat:
      w = DiplomatWeights(f);
      break;
    case Family::Crazy:
      w = CrazyWeights(f);
      break;
  }
  SetSpendingShares(civ, w.m, w.s, w.r);
  TaxRules(civ, f, family);

  LONG& rate = civ.Treasury().m_SpendingRate;
  // Each step tests the rate again: with a net above 100, 75 becomes 79, but 79 becomes 81 and
  // stops. The net is the snapshot's, not one recomputed after the rate changes.
  if (f.net > 50 && rate < 80) Add(rate, 2);
  if (f.net > 100 && rate < 80) Add(rate, 2);
  EspionageRules(civ, f, family);
}

}  // namespace

// A surplus with 500 or less in the treasury matches neither branch and leaves the rate alone. The
// shares, tax and espionage are not touched.
void CivAI::SetEconomyRates() {
  if (g_pGalaxy == nullptr) return;
  const LONGLONG income = static_cast<LONGLONG>(Self().CalcColonyIncome()) + Self().CalcTradeIncome();
  const LONG expenses = Self().CalcExpenses();
  if (income > expenses && Self().m_Treasury > 500)
    Add(Self().m_SpendingRate, 1);
  else if (income < expenses)
    Add(Self().m_SpendingRate, -1);
}

void classAICivilization_General::SetEconomyRates() { RunFamilyRates(*this, Family::General); }
void classAICivilization_Vorkash::SetEconomyRates() { RunFamilyRates(*this, Family::Vorkash); }
void classAICivilization_Diplomat::SetEconomyRates() { RunFamilyRates(*this, Family::Diplomat); }
void classAICivilization_Crazy::SetEconomyRates() { RunFamilyRates(*this, Family::Crazy); }

// Leaves temple income out and uses the plus-one idle share, so a race without colonies counts as
// 0 percent idle and keeps its social weight.
void classAICivilization_MinorRace::SetEconomyRates() {
  if (g_pGalaxy == nullptr) return;
  const Figures f = ComputeFigures(*this, false, true);
  LONG& rate = m_SpendingRate;
  const LONG treasury = m_Treasury;
  const bool gains = f.income > f.expenses;
  const bool loses = f.income < f.expenses;

  if (gains && treasury > 500 && rate < 100)
    Add(rate, 1);
  else if (loses && rate > 40 && treasury < 3000)
    Add(rate, -1);
  // Losses stack quickly here: at a treasury of 40 and a rate of 50, past turn 35, the rate goes
  // 49, 48, 47 and then 43.
  if (treasury < 1000 && rate > 30 && loses) Add(rate, -1);
  if (treasury < 100 && rate > 10) Add(rate, -1);
  if (treasury > 10000) RaiseToward(rate, 98);
  if (gains) {
    if (treasury > 1000) RaiseToward(rate, 98);
    if (treasury > 5000) RaiseToward(rate, 80);
  }
  if (treasury > 1000) RaiseToward(rate, 30);
  if (treasury > 20000 && m_IntelligenceRating > 45) Set(rate, 100);
  if (loses && rate > 5 && treasury < 50) Add(rate, -4);
  // Any debt stops spending altogether, but up to turn 35 the next line lifts the rate back to 1.
  if (treasury < 0) Set(rate, 0);
  if (f.turn <= 35) Add(rate, 1);

  const LONG l = f.share, m = f.techScore;
  // The braces fill military, social, research in that order, while the values start from 50, 25,
  // 30 early on.
  Weights w = f.turn <= 35 ? Weights{50, 25, 30} : Weights{33, 33, 33};
  if (f.enemyMight > 0) w.m += 10;
  if (f.might < f.enemyMight) {
    if (m < 100) w.s += 1;
    if (l < 100) w.m += 20;
    if (l < 100) w.r += 5;
    if (m < 100) w.r += 20;
    if (m > 300) w.r = 5;
  }
  if (f.enemyMight == 0) {
    w.r += m <= 149 ? 30 : 20;
    if (m < 100) w.r += 10;
    w.s += m > 150 ? 20 : 10;
  }
  // The idle steps apply from the first turn, unlike the shared idle rule: at 60 percent idle a
  // social weight of 33 falls to 23 and then 13.
  if (f.idle > 0 && w.s > 10) w.s -= 10;
  if (f.idle > 50 && w.s > 10) w.s -= 10;
  if (f.idle > 80) w.s = 1;
  if (f.colonisable > 0) w.m += 10;
  // Whole division: a threat of 10 and a trait of 2 add 3 + 8 = 11.
  w.m += f.threat / 3 + 4 * f.trait1;
  SetSpendingShares(*this, w.m, w.s, f.hasTarget ? w.r : 0);

  LONG& tax = m_TaxRate;
  const LONG spend = m_SpendingRate;
  if (f.approval > 50 && treasury < 1000 && spend < 30) RaiseToward(tax, 45);
  // With money in the treasury the last line takes this point back whenever the tax ends above 40,
  // so high approval alone cannot push it past 40.
  if (f.approval > 70) Add(tax, 1);
  if (f.approval < 60 && treasury > 1000 && spend > 95) LowerToward(tax, 30);
  if (treasury < -1000 && tax < 55) {
    Add(tax, 1);
    return;
  }
  if (treasury > 0) LowerToward(tax, 40);
}

void classAICivilization_MorVane::SetEconomyRates() {
  if (g_pGalaxy == nullptr) return;
  // The income terms are refreshed as every version does, but this one
  // lives on its fixed treasury.
  ComputeFigures(*this, false, true);
  // Reset on each call, so neither income nor expenses carry over in the treasury from turn to
  // turn.
  m_Treasury = kMorVaneTreasury;
  if (g_pGalaxy->Calendar().m_lYear >= kMorVaneLogisticsYear) {
    // The adjustment is set first because the recalculation that follows is what brings it into
    // the ability.
    SetAbilityAdjustment(ABILITY_LOGISTICS, kMorVaneLogistics);
    RecalcAbility(ABILITY_LOGISTICS);
  }
  const LONG idle = IdleColonyShare(*this, true);
  // No idle share, or no colonies, gives weights 50 and 100, stored as 33 military and 66 social.
  // The lowest weight needs more than 90, which the plus-one divisor first allows at eleven
  // colonies: ten idle of ten is 90, eleven of eleven is 91.
  const LONG social = idle == 0 ? 100 : (idle <= 90 ? 50 : 30);
  SetSpendingShares(*this, 50, social, 0);
  // Has to precede the cap on the next line, after which the spending rate could no longer exceed
  // 95.
  if (GetApprovalRating() < 60 && m_SpendingRate > 95) LowerToward(m_TaxRate, 30);
  Set(m_SpendingRate, std::min<LONG>(m_SpendingRate, kMorVaneSpendingCap));
  LowerToward(m_TaxRate, 40);
}

// Skips the empire itself and relations of 0, which would otherwise always win as the lowest. With
// nothing left to compare, the result is kNoRelation.
LONG CivAI::GetLowestMajorRelation() const {
  LONG lowest = kNoRelation;
  empire_walks::ForEachLivingMajor([&](const classCivilization& other) {
    if (&other == &Civ()) return;
    const LONG relation = static_cast<LONG>(Self().GetRelation(static_cast<ULONG>(other.m_PlayerID)));
    if (relation != 0 && relation < lowest) lowest = relation;
  });
  return lowest;
}

// Adds up the agent counts of the planets this empire owns, whether colonised or not, skipping
// empty slots. The sum is 64-bit and clamped at the end.
LONG CivAI::CountAgentsOnOwnPlanets() const {
  if (g_pGalaxy == nullptr) return 0;
  LONGLONG agents = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i)
    if (const classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
        planet != nullptr && planet->GetOwner() == Civ().m_PlayerID)
      agents += planet->m_lAgentCount;
  return ClampToLong(agents);
}
