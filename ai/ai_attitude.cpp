// An empire's attitude toward another: 5 plus eighteen small factors, each
// an operation of its own so that a personality can replace one, held to
// 1 (hostile) .. 8 (warm). The diplomacy rules consult it.
//
// Y is the galaxy's year (the first is 2226), "might" the military might,
// "rating" the AI intelligence rating, S the sectors across / 3. The factors
// read the records and change nothing but cached figures (enemy might,
// trade income), except factor 40, which runs the human-threat scan; the
// distance and aggression factors draw a planet of the other empire, so
// two calls in one turn can differ.
//
// Threads: the AI worker inside the diplomacy phase (game-state lock held
// by the round); reads other empires' records without locks of its own.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ai/ai_civilization.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_walks.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kRaceId1 = 1;
constexpr LONG kRaceId3 = 3;
constexpr LONG kRaceId4 = 4;

LONG Year() { return g_pGalaxy->Calendar().m_lYear; }
LONG SectorsThird() { return g_pGalaxy->Settings().GetSectorsAcross() / 3; }
LONG SlotOf(const classCivilization* civ) { return civ->m_PlayerID; }
ULONG USlot(const classCivilization* civ) { return static_cast<ULONG>(civ->m_PlayerID); }

// The range distance from the empire's supply to a random planet of the
// other; false when the other has none.
bool RandomPlanetDistance(const classCivilization& self, const classCivilization& other, float& out) {
  classPlanet* planet = other.Planets().GetRandomPlanet();
  if (planet == nullptr) return false;
  out = g_pGalaxy->Map().GetRangeDistance(USlot(&self), planet->GetTileX(), planet->GetTileY());
  return true;
}

// The empire's live ship of the highest combat value (no starbase); null
// for none.
classStarShip* StrongestShipOf(LONG owner) {
  classStarShip* best = nullptr;
  float bestValue = 0.0f;
  empire_walks::ForEachLiveShip([&](classStarShip& ship) {
    if (ship.GetOwner() != owner || ship.IsStarbase() || ship.IsInFleet()) return;
    const float value = ship.GetCombatValue();
    if (best == nullptr || value > bestValue) {
      best = &ship;
      bestValue = value;
    }
  });
  return best;
}

// The common steps 1 of both force comparisons: how far the other is ahead.
LONG ForceAhead(double A, double F, LONG Y) {
  LONG r = 0;
  if (1.5 * A < F && Y > 2227) ++r;
  if (2 * A < F && Y > 2228) ++r;
  if (3 * A < F && Y > 2229) ++r;
  if (6 * A < F && Y > 2226) ++r;
  return r;
}

// sqrt((100 - min(rating, 100)) / 10), both steps truncated: 0 for the
// strongest ratings, 3 for the weakest.
LONG RatingStep(LONG rating) {
  const LONG rest = (100 - std::min<LONG>(rating, 100)) / 10;
  return static_cast<LONG>(std::sqrt(static_cast<double>(std::max<LONG>(rest, 0))));
}

}  // namespace

LONG CivAI::GetAttitude(classCivilization* other) {
  if (other == nullptr) return RELATION_SELF;
  // The factors are called in this order (two of them draw from the stream).
  LONG sum = GetAttitudeFactor23(other);
  sum += GetAttitudeFactor25(other);
  sum += GetAttitudeFactor29(other);
  sum += GetAttitudeFactor37(other);
  sum += GetAttitudeFactor36(other);
  sum += GetAttitudeFactor35(other);
  sum += GetAttitudeFactor34(other);
  sum += GetAttitudeFactor33(other);
  sum += GetAttitudeFactor32(other);
  sum += GetAttitudeFactor30(other);
  sum += GetAttitudeFactor31(other);
  sum += GetAttitudeFactor39(other);
  sum += GetAttitudeFactor24(other);
  sum += GetAttitudeFactor40(other);
  sum += GetAttitudeFactor41(other);
  sum += GetAttitudeFactor42(other);
  sum += GetAttitudeFactor43(other);
  sum += GetAttitudeFactor44(other);
  return std::clamp<LONG>(5 + sum, 1, 8);
}

// Force comparison.
LONG CivAI::GetAttitudeFactor23(classCivilization* other) {
  const double A = Self().m_MilitaryMight;
  const double F = static_cast<LONG>(other->Statistics().m_MilitaryMight * 1.1);
  const double E = CalcEnemyMight();
  const bool W = A < E;
  const LONG L = RatingStep(Self().m_IntelligenceRating);
  const LONG Y = Year();
  const LONG S = SectorsThird();
  LONG r = ForceAhead(A, F, Y);
  if (A < 30) return r;
  if (F < A && Y > 2226) --r;
  if (!W && L < 2 && A > 1.5 * F && Y > 2228) --r;
  if (A > 2 * F && Y > 2230) --r;
  if (!W && L < 3 && A > 3 * F && Y > 2228) --r;
  if (A > 4 * F && Y > 2228) --r;

  if (A > 5 * F && Y > S + 2226) --r;
  if (!W && L < 3 && A > 3 * F && Y > S + 2227) --r;
  if (0.8 * A > E + F) {
    if (A > 1.5 * F && Y > S + 2229) --r;
    if (A > 1.8 * F && Y > S + 2230) --r;
  }
  if (A > 2 * F && Y > S + 2231) --r;
  if (A > 8 * F && Y > S + 2227) --r;
  if (L < 3 && A > 9 * F && Y > S + 2229) --r;
  if (A > 5 * F && Y > S + 2230) --r;

  if (!W) {
    if (L == 0 && A > 3 * F && Y > S + 2228) --r;
    if (A > F && Y > S + 2228 && SlotOf(other) == m_WarTarget) --r;
  }

  if (r < -2 && m_MilitaryRankClass > 2) ++r;
  if (r < -3 && Self().m_IntelligenceRating > 100) r -= 5;
  if (r < -5 && Self().m_IntelligenceRating < 60) r = -5;
  return r;
}

LONG classAICivilization_Diplomat::GetAttitudeFactor23(classCivilization* other) {
  const double A = m_MilitaryMight;
  const double F = other->Statistics().m_MilitaryMight;
  const double E = CalcEnemyMight();
  const bool W = A < E;
  const LONG L = RatingStep(m_IntelligenceRating);
  const LONG Y = Year();
  const LONG S = SectorsThird();
  LONG r = ForceAhead(A, F, Y);
  if (W) ++r;
  if (A < 30) return r;
  if (!W && L < 2 && A > 2 * F && Y > 2228) --r;
  if (A > 5 * F && Y > 2228) --r;
  if (!W && L < 3 && A > 3 * F && Y > 2228) --r;
  if (A > 2 * F && Y > 2228) --r;
  if (A > 3 * F && Y > S + 2226) --r;
  if (!W && L < 3 && A > 3 * F && Y > S + 2227) --r;
  if (A > 8 * F && Y > S + 2227) --r;
  if (L < 3 && A > 9 * F && Y > S + 2229) --r;
  if (A > 5 * F && Y > S + 2230) --r;
  if (W) return r;
  if (L == 0 && A > 3 * F && Y > S + 2228) --r;
  if (A > F && Y > S + 2228 && SlotOf(other) == m_WarTarget) --r;
  return r;
}

// Enemy of my enemy.
LONG CivAI::GetAttitudeFactor24(classCivilization* other) {
  const double a = CalcEnemyMight();
  const double b = Self().m_MilitaryMight;
  const DWORD rel = Self().GetRelation(USlot(other));
  const bool isTarget = SlotOf(other) == m_WarTarget;
  LONG r = (a > 0.9 * b ? 1 : 0) + (a > 2 * b ? 1 : 0) + (a > 5 * b ? 1 : 0);
  if (rel <= 5) {
    const DWORD s = Self().GetMilitaryShare();
    if (rel != RELATION_WAR) {
      if (a > 100) ++r;
      if (a > 0.5 * b) ++r;
    }
    if (s < 50) ++r;
    if (rel != RELATION_WAR && (a + other->Statistics().m_MilitaryMight) * 1.3 > b) ++r;
    if (s < 25) ++r;
    if (!isTarget) ++r;
  }
  if (isTarget) --r;
  // A local player that has destroyed empires makes the others stand
  // together; with nobody at this machine the count is 0.
  if (!empire_walks::IsLocalSlot(SlotOf(other))) {
    const classCivilization* local =
        IsCivSlot(g_ulLocalPlayerID) ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
    const LONG k = local != nullptr ? local->Statistics().m_CivsDestroyed : 0;
    if (Self().m_Alignment >= 50 && other->Ethics().m_Alignment >= 50) {
      if (k > 1) ++r;
      if (k > 2) ++r;
      if (k > 3) ++r;
    }
    if (k > 4) ++r;
  }
  return std::min<LONG>(r, 5);
}

// Trade ties: the trade between the two (a) and this empire's own routes'
// share of it (b), also against the gross income (d, percent). The Diplomat
// weighs any trade double and asks for larger shares.
namespace {

struct TradeTiesWeights {
  LONG anyTrade;
  LONG share1;
  LONG share2;
};

LONG TradeTies(classCivilization& self, classCivilization* other, const TradeTiesWeights& w) {
  const LONG a = self.TradeRoutes().CalcTradeIncomeWith(SlotOf(other));
  const LONG b = self.TradeRoutes().CalcTradeIncomeTo(SlotOf(other));
  const LONGLONG d =
      static_cast<LONGLONG>(a) * 100 / (static_cast<LONGLONG>(self.Treasury().m_GrossIncome) + 1);
  const DWORD rel = self.Relations().GetRelation(USlot(other));
  LONG r = 0;
  if (a > 0) r += w.anyTrade;
  if (a > b) ++r;
  if (d > w.share1) ++r;
  if (d > w.share2) ++r;
  if (rel < 5 && a > b) ++r;
  if (rel > 5 && a < b) --r;
  return r;
}

}  // namespace

LONG CivAI::GetAttitudeFactor25(classCivilization* other) {
  return TradeTies(Civ(), other, {1, 5, 15});
}

LONG classAICivilization_Diplomat::GetAttitudeFactor25(classCivilization* other) {
  return TradeTies(*this, other, {2, 10, 33});
}

// Alignment affinity.
LONG CivAI::GetAttitudeFactor29(classCivilization* other) {
  const LONG A = Self().m_Alignment;
  const LONG B = other->Ethics().m_Alignment;
  const DWORD rel = Self().GetRelation(USlot(other));
  const bool stronger = Self().m_MilitaryMight > other->Statistics().m_MilitaryMight;
  const LONG Y = Year();
  LONG r = 0;
  if (A > 60) {
    if (B < 60) --r;
    if (B > 60) r += 1 + (Y > 2230) + (Y > 2232) + (Y > 2234);
    if (B < 40) --r;
    if (B < 25) {
      if (stronger) --r;
      r -= 1 + (Y > 2229) + (Y > 2231) + (Y > 2234) + (Y > 2236);
    }
    if (rel > 5) {
      if (B < 60) --r;
      if (B < 40) --r;
    } else if (rel < 5) {
      if (B > 40) ++r;
      if (B > 60) r += 2;
      if (other->Statistics().m_CivsDestroyed > 0) --r;
    }
  } else if (A < 40) {
    if (B > 60) r -= stronger ? 2 : 1;
    if (B > 40) --r;
    if (B < 40) ++r;
    if (B > 25) --r;
    if (stronger && B > 25 && other->Banner().m_RaceID == kRaceId3)
      r -= (Y > 2229) + (Y > 2232) + (Y > 2234);
    if (B > 60) r -= (Y > 2228) + (Y > 2229) + (Y > 2231) + (Y > 2232) + (Y > 2236);
    if (rel > 5 && B > 60) --r;
  } else if (B < 40) {
    r -= stronger ? 2 : 1;
    r -= (Y > 2231) + (Y > 2234);
  }
  return r;
}

// Trade goodwill the local player's deals left.
LONG CivAI::GetAttitudeFactor30(classCivilization* other) {
  const LONG g = m_TradeGoodwill[SlotOf(other)];
  return (g > 0) + (g > 5) - (g < 0) - (g < -10);
}

// Gratitude for help given.
LONG CivAI::GetAttitudeFactor31(classCivilization* other) {
  const float x = m_HelpGratitude[SlotOf(other)];
  return (x > 0.0f) + (x > 1.0f);
}

// Distance: a near empire is a threat, a far one a harmless friend.
LONG CivAI::GetAttitudeFactor32(classCivilization* other) {
  const LONG Y = Year();
  if (Y <= 2226 || Self().m_IntelligenceRating <= 40) return 0;
  float e = 0.0f;
  if (!RandomPlanetDistance(Civ(), *other, e)) return 0;
  const DWORD rel = Self().GetRelation(USlot(other));
  LONG r = 0;
  if (e < 8)
    r -= 2;
  else if (e < 15)
    --r;
  if (e < 15 && Y > 2229 && Self().m_IntelligenceRating > 60) --r;
  if (e > 30) ++r;
  if (e > 236) ++r;
  if (rel < 5) {
    if (e > 15) ++r;
    if (e > 30) r += 2;
    if (e > 40) ++r;
    if (e > 60) r += 2;
    // An empire our best ship cannot reach is no threat (no ship: nothing
    // reaches it).
    classPlanet* first = other->Planets().GetPlanetByRank(1);
    classStarShip* strongest = StrongestShipOf(Civ().m_PlayerID);
    if (first != nullptr &&
        (strongest == nullptr || !strongest->IsTileInRange(first->GetTileX(), first->GetTileY(), false)))
      r += 2;
  }
  return r;
}

// Neighbours of another mind: own colonies inside the other's zone.
LONG CivAI::GetAttitudeFactor33(classCivilization* other) {
  LONG inside = 0;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    const classPlanet* planet = colony.GetPlanet();
    if (planet != nullptr &&
        g_pGalaxy->Map().GetZOCOwner(planet->GetTileX(), planet->GetTileY()) == SlotOf(other))
      ++inside;
  });
  const LONG d = std::labs(Self().m_Alignment - other->Ethics().m_Alignment);
  LONG r = 0;
  if (inside >= 1) {
    if (d < 30) ++r;
    if (inside > 3 && d < 30) ++r;
    if (d > 30) --r;
    if (inside > 3 && d > 60) --r;
  }
  // The other's share of the sectors, in whole units: 0, or 1 when it owns
  // every sector. Compared as if it were a percentage these terms never
  // apply; they stay dormant as the rule has them.
  const LONG sectors = g_pGalaxy->Settings().GetSectorCount();
  const LONG share = sectors > 0 ? other->AI().CountOwnedSectors() / sectors : 0;
  const bool stronger = Self().m_MilitaryMight > other->Statistics().m_MilitaryMight;
  if (share > 33 && d > 30) r -= stronger ? 2 : 1;
  if (share > 50 && d > 30) r -= stronger ? 2 : 1;
  if (share > 40 && d > 50) --r;
  if (share > 60 && d > 20 && stronger) --r;
  if (share > 70 && stronger) --r;
  return r;
}

// Own aggression trait: an aggressive empire eyes a weaker neighbour.
LONG CivAI::GetAttitudeFactor34(classCivilization* other) {
  const LONG T = m_AITraits[1];
  const LONG Y = Year();
  LONG r = 0;
  if (Y >= 2227 && T > 2) --r;
  if (Y > 2227 && T > 3) --r;
  if (Y > 2228 && Self().m_IntelligenceRating > 45 &&
      other->Statistics().m_MilitaryMight < Self().m_MilitaryMight && m_EnemyMight < Self().m_MilitaryMight) {
    float e = 0.0f;
    if (RandomPlanetDistance(Civ(), *other, e)) {
      if (e < 10 && T > 3) --r;
      if (e < 15 && T > 4) --r;
      if (e < 20 && T > 5) --r;
      if (e < 30) r -= (Y > 2228 && T > 4) + (Y > 2229 && T > 5) + (Y > 2230 && T > 6);
    }
  }
  return r;
}

// Racial enmity between the races of id 4 and 1.
LONG CivAI::GetAttitudeFactor35(classCivilization* other) {
  if (Self().m_RaceID == kRaceId4 && other->Banner().m_RaceID == kRaceId1) return Year() > 2228 ? -2 : -1;
  if (Self().m_RaceID == kRaceId1 && other->Banner().m_RaceID == kRaceId4) return -1;
  return 0;
}

// Time since peace: a fresh peace is fragile, an old one trusted.
LONG CivAI::GetAttitudeFactor36(classCivilization* other) {
  const LONG peaceTurn = Self().m_PeaceTurn[SlotOf(other)];
  const LONG t = std::labs(g_pGalaxy->Calendar().GetTurnNumber() - peaceTurn);
  const LONG destroyed = other->Statistics().m_CivsDestroyed;
  const DWORD rel = Self().GetRelation(USlot(other));
  const LONG Y = Year();
  LONG r = 0;
  if (rel < 5) r -= (Y > 2231) + (Y > 2233);
  if (peaceTurn != 0 && t < 52) --r;
  if (t > 200) ++r;
  if (t > 250 && destroyed < 2) r += 1 + (rel < 7);
  r += (t > 300) + (t > 400) + (t > 500) + (t > 600);
  return r;
}

// Diplomatic standing: the other's Diplomacy against our own.
LONG CivAI::GetAttitudeFactor37(classCivilization* other) {
  const double a = Self().GetAbility(ABILITY_DIPLOMACY);
  const double b = other->Abilities().GetAbility(ABILITY_DIPLOMACY);
  const DWORD rel = Self().GetRelation(USlot(other));
  const LONG Y = Year();
  LONG r = 0;
  if (rel <= 4) r += (b > 1.5 * a) + (b > 2 * a);
  if (rel > 5 && 2 * b < a && Self().m_RaceID != 0) --r;
  if (2 * b < a && Y > 2226) --r;
  if (rel > 4 && 3 * b < a && Self().m_RaceID != 0 && Y > 2227) --r;
  r += (b > 1.75 * a && Y > 2229) + (b > 1.25 * a && Y > 2226) + (b > 3 * a && Y > 2231) +
       (b > 5 * a && Y > 2233);
  if (Self().m_IntelligenceRating >= 80) r = std::min<LONG>(r, 3);
  // The Diplomat super ability charms every AI.
  if (other->Abilities().GetSuperAbility() == 0) r += 3;
  return r;
}

// Own simplicity: a dim AI is an easy friend.
LONG CivAI::GetAttitudeFactor39(classCivilization*) {
  const LONG r = Self().m_IntelligenceRating;
  if (r >= 30) return 0;
  if (r >= 20) return 1;
  return Year() > 2228 ? 2 : 1;
}

// The local player's understanding (only toward the local player).
LONG CivAI::GetAttitudeFactor40(classCivilization* other) {
  if (!empire_walks::IsLocalSlot(SlotOf(other)) || Self().m_IntelligenceRating <= 15) return 0;
  AssessHumanThreat();
  if (!other->Research().HasTechNamed("Galactic Understanding")) return 0;
  const bool weaker = other->Statistics().m_MilitaryMight < Self().m_MilitaryMight;
  LONG r = -1;
  if (weaker) --r;
  if (weaker && other->Treasury().m_EconomicOutput < Self().m_EconomicOutput) --r;
  if (Self().m_IntelligenceRating > 65) {
    --r;
    if (weaker) --r;
  }
  return r;
}

// Warmonger: an empire that has destroyed others.
LONG CivAI::GetAttitudeFactor41(classCivilization* other) {
  const LONG k = other->Statistics().m_CivsDestroyed;
  const DWORD rel = Self().GetRelation(USlot(other));
  const bool X = rel <= 7 && other->Statistics().m_MilitaryMight > Self().m_MilitaryMight &&
                 other->Ethics().m_Alignment < 50;
  LONG r = 0;
  if (k > 1 && X) --r;
  if (k > 2 && X) --r;
  if (k > 2 && rel <= 6) --r;
  if (k > 3 && X) --r;
  if (k > 4 && X) r -= 2;
  return r;
}

// Shared wealth: the other's economy and research sharing with us.
LONG CivAI::GetAttitudeFactor42(classCivilization* other) {
  LONG r = 0;
  if (Self().CountTreatiesAsSecondParty(TREATY_SHARE_ECONOMY, other, true) > 0) r += 3;
  if (Self().CountTreatiesAsSecondParty(TREATY_SHARE_RESEARCH, other, true) > 0) r += 3;
  return r;
}

// Grievance: every step of the offences held against the other.
LONG CivAI::GetAttitudeFactor43(classCivilization* other) {
  const float x = m_Grievance[SlotOf(other)];
  return -((x > 1.0f) + (x > 1.5f) + (x > 2.0f) + (x > 2.5f) + (x > 2.8f) + (x > 3.0f));
}

// Own aggression ("Aggression" of the race): 50 is neutral.
LONG CivAI::GetAttitudeFactor44(classCivilization*) {
  const LONG a = Self().m_Aggression;
  return (a < 30) + (a < 96) - (a > 50) - (a > 70) - (a > 90) - 1;
}
