// How the galaxy compares its empires: the leading empire, the relative
// economy and military ratings, the economic rank, the score and its ranks,
// and the end-of-game counters.
#include "galaxy/galaxy_ratings.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "data/game_types.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// The cap is applied to the score before the local player's factor, so a capped score of 1,000,000
// with a factor of 3.5 can still reach 3,500,000. The cap also keeps the 64-bit score within LONG
// before it is cast.
constexpr LONG kScoreCap = 1000000;
// GetScore's game-over code for a rank: a factor of 1.
constexpr LONG kRankingCode = 23;

// Takes null so that callers can pass the result of a slot lookup straight in; an empty slot and
// an eliminated empire then count alike.
bool IsLivingCiv(const classCivilization* civ) { return civ != nullptr && !civ->Banner().m_Eliminated; }

// The shares are added first and the sum is cast once, so any fraction is lost only from the
// total. Empires whose sums differ only in the fraction therefore tie, and the slot order decides
// between them.
LONG ShareSum(const classCivilization& civ) {
  return static_cast<LONG>(civ.Statistics().GetMilitaryShare() + civ.Statistics().GetEconomicShare());
}

// The slot whose view the relative ratings take: the local player's, or the
// viewed empire's in an AI-only test game; CIV_SLOT_NONE without either.
ULONG LocalViewSlot() {
  return IsCivSlot(g_ulLocalPlayerID) ? g_ulLocalPlayerID : ResolveCivSlot(CIV_SLOT_VIEWED);
}

using StrengthOf = LONG (*)(const classCivilization&);
// This and MilitaryStrength have the StrengthOf signature, so RateFromView can rate either value
// with the same rules.
LONG EconomicStrength(const classCivilization& civ) { return civ.Treasury().m_EconomicOutput; }
LONG MilitaryStrength(const classCivilization& civ) { return civ.Statistics().m_MilitaryMight; }

// The ratings of the empires of the first count slots as the viewer sees
// them; 0 for every slot without a rating.
void RateFromView(const classGalaxy& galaxy, ULONG viewer, LONG count, StrengthOf strength,
                  LONG ratings[NUM_CIV_SLOTS]) {
  // The ratings are cleared before anything can return, so a caller may pass an uninitialized
  // array and still read a valid 0 for every slot.
  std::fill(ratings, ratings + NUM_CIV_SLOTS, 0);
  count = std::clamp<LONG>(count, 0, NUM_CIV_SLOTS);
  const classCivilization* self = galaxy.GetCivilization(viewer);
  if (self == nullptr) return;
  // The extremes start from the viewer's own strength, so there is always a value to compare with.
  // This holds even when the viewer is not rated itself, being eliminated or at a slot beyond
  // count.
  LONG highest = strength(*self);
  LONG lowest = highest;
  long long sum = 0;
  LONG known = 0;
  bool isKnown[NUM_CIV_SLOTS] = {};
  for (LONG slot = 0; slot < count; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (!IsLivingCiv(civ)) continue;
    // A relation of 0 means the viewer does not know that empire. The viewer's own slot is exempt
    // from the test, so it takes part in its own comparison.
    if (static_cast<ULONG>(slot) != viewer && self->Relations().GetRelation(static_cast<ULONG>(slot)) == 0)
      continue;
    // Only living, known empires feed the sum and the extremes. The isKnown marks carry that
    // choice to the second loop, so both loops work on the same empires.
    const LONG value = strength(*civ);
    isKnown[slot] = true;
    sum += value;
    ++known;
    highest = std::max(highest, value);
    lowest = std::min(lowest, value);
  }
  const long long average = known > 0 ? sum / known : 0;
  // The middle band reaches a third of the average to either side. For strengths 100, 70, 45, 20
  // and 5 the average is 48 and the margin 16, so the band is 32 to 64 and the ratings are 5, 4,
  // 3, 2 and 1.
  const long long margin = average / 3;
  for (LONG slot = 0; slot < count; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || !isKnown[slot]) continue;
    const LONG value = strength(*civ);
    // The highest value is tested before the lowest, so when all known empires are equal, or the
    // viewer knows nobody, the rating is 5 and not 1.
    if (value == highest)
      ratings[slot] = 5;
    else if (value == lowest)
      ratings[slot] = 1;
    else if (value < average - margin)
      ratings[slot] = 2;
    else if (value > average + margin)
      ratings[slot] = 4;
    else
      ratings[slot] = 3;
  }
}

// The member pointer selects which rating is written, so economy and military share this loop.
// Slots from count upward keep the rating they had, while unknown or eliminated empires below
// count are set to 0.
void StoreRatings(classGalaxy& galaxy, LONG count, const LONG ratings[NUM_CIV_SLOTS],
                  LONG CivStatistics::*field) {
  count = std::clamp<LONG>(count, 0, NUM_CIV_SLOTS);
  for (LONG slot = 0; slot < count; ++slot)
    if (classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot)))
      civ->Statistics().*field = ratings[slot];
}

// Turns the way the game ended into a multiplier for the local player's score: 1,000 becomes 3,500
// with code 1 and 500 with code 0. A code not listed here gives a quarter, so a new ending needs
// its own case.
double ScoreFactor(LONG gameOverCode) {
  switch (gameOverCode) {
    case 0:
      return 0.5;
    case 1:
      return 3.5;
    case 2:
      return 1.45;
    case 4:
      return 1.7;
    case 6:
    case 22:
      return 2.0;
    case 12:
    case 14:
      return 2.5;
    case 16:
      return 1.5;
    case 18:
    case 20:
    case kRankingCode:
      return 1.0;
    default:
      return 0.25;
  }
}

}  // namespace

LONG GalaxyRatings::GetLeadingCiv() const {
  LONG best = 0;
  LONG bestSum = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (!IsLivingCiv(civ)) continue;
    const LONG sum = ShareSum(*civ);
    // Only a sum above 0 can replace the starting value. The result is therefore slot 0 when no
    // living empire has a positive sum, even if slot 0 is empty or eliminated; callers cannot read
    // it as proof of a living leader.
    if (sum > bestSum) {
      best = slot;
      bestSum = sum;
    }
  }
  return best;
}

LONG GalaxyRatings::GetLeadingCivExcept(ULONG slot) const {
  slot = ResolveCivSlot(slot);
  if (!IsCivSlot(slot)) return -1;
  LONG best = -1;
  LONG bestSum = 0;
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other) {
    if (static_cast<ULONG>(other) == slot) continue;
    const classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(other));
    if (!IsLivingCiv(civ)) continue;
    const LONG sum = ShareSum(*civ);
    // Unlike GetLeadingCiv, the first living candidate is taken whatever its sum, so -1 strictly
    // means that no other major empire lives. After that only a larger sum wins, which leaves ties
    // with the lower slot.
    if (best == -1 || sum > bestSum) {
      best = other;
      bestSum = sum;
    }
  }
  return best;
}

// Works in two steps: RateFromView fills a local array from one empire's view, then StoreRatings
// copies it to the empires. The same count must go to both.
void GalaxyRatings::RateEmpiresEconomy(LONG count) {
  LONG ratings[NUM_CIV_SLOTS];
  RateFromView(Galaxy(), LocalViewSlot(), count, EconomicStrength, ratings);
  StoreRatings(Galaxy(), count, ratings, &CivStatistics::m_EconomicRating);
}

void GalaxyRatings::RateEmpiresMilitary(LONG count) {
  LONG ratings[NUM_CIV_SLOTS];
  RateFromView(Galaxy(), LocalViewSlot(), count, MilitaryStrength, ratings);
  StoreRatings(Galaxy(), count, ratings, &CivStatistics::m_MilitaryRating);
}

void GalaxyRatings::RateMilitaryStandings() {
  LONG ratings[NUM_CIV_SLOTS];
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(slot);
    if (civ == nullptr) continue;
    // The whole table is rated anew from each empire's own view and only that empire's entry is
    // kept, since two empires may know different rivals. An eliminated empire gets 0.
    RateFromView(Galaxy(), slot, NUM_CIV_SLOTS, MilitaryStrength, ratings);
    civ->Statistics().m_MilitaryStanding = ratings[slot];
  }
}

LONG GalaxyRatings::GetEconomicRank(ULONG slot, LONG* living) const {
  slot = ResolveCivSlot(slot);
  LONG values[NUM_CIV_SLOTS] = {};
  LONG alive = 0;
  for (LONG s = 0; s < NUM_CIV_SLOTS; ++s) {
    const classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(s));
    if (!IsLivingCiv(civ)) continue;
    values[s] = civ->Treasury().m_EconomicOutput;
    ++alive;
  }
  // Written before the slot is checked, so the caller gets the number of living empires even when
  // the slot names none.
  if (living != nullptr) *living = alive;
  if (!IsCivSlot(slot)) return NUM_CIV_SLOTS;
  // The own value must be read before the sort, which breaks the link between index and slot.
  const LONG own = values[slot];
  std::sort(values, values + NUM_CIV_SLOTS, std::greater<LONG>());
  // The first equal value gives the better place to all who share it: outputs of 300, 200, 200 and
  // 100 rank 1, 2, 2 and 4.
  for (LONG i = 0; i < NUM_CIV_SLOTS; ++i)
    if (values[i] == own) return i + 1;
  return NUM_CIV_SLOTS;
}

// All scores are gathered before any rank is given, because each rank compares against every other
// living major empire. Eliminated and missing empires keep rank 0. Scores of 500, 400, 400 and 100
// give ranks 1, 2, 2 and 4.
void GalaxyRatings::ComputeScoreRanks() {
  LONG scores[NUM_MAJOR_CIV_SLOTS] = {};
  bool alive[NUM_MAJOR_CIV_SLOTS] = {};
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    m_ScoreRank[slot] = 0;
    alive[slot] = IsLivingCiv(Galaxy().GetCivilization(static_cast<ULONG>(slot)));
    // The ranking code has a factor of 1, so the local player's score is compared on the same
    // scale as the others.
    if (alive[slot]) scores[slot] = GetScore(static_cast<ULONG>(slot), kRankingCode);
  }
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    if (!alive[slot]) continue;
    LONG rank = 1;
    for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other)
      if (other != slot && alive[other] && scores[other] > scores[slot]) ++rank;
    m_ScoreRank[slot] = rank;
  }
}

// Only reads what ComputeScoreRanks stored last; it does not notice scores that have changed
// since.
LONG GalaxyRatings::GetScoreRank(ULONG slot) const {
  slot = ResolveCivSlot(slot);
  return IsCivSlot(slot) ? m_ScoreRank[slot] : NUM_CIV_SLOTS;
}

LONG GalaxyRatings::GetScore(ULONG slot, LONG gameOverCode) const {
  const classCivilization* civ = Galaxy().GetCivilization(slot);
  if (civ == nullptr) return 0;
  const long long sum = static_cast<long long>(civ->Statistics().m_Scores[classCivilization::SCORE_SOCIETY]) +
                        civ->Statistics().m_Scores[classCivilization::SCORE_ECONOMY] +
                        civ->Statistics().m_Scores[classCivilization::SCORE_MILITARY] +
                        civ->Statistics().m_Scores[classCivilization::SCORE_TECHNOLOGY];
  // The turn is widened before 1 is added, so the divisor is at least 1. The division drops the
  // remainder before the multiplication, so scores move in steps of 100: a sum of 1,259 on turn 9
  // gives 125 * 100 = 12,500.
  long long score = sum / (static_cast<long long>(static_cast<DWORD>(Galaxy().Calendar().GetTurnNumber())) + 1) * 100;
  if (score > kScoreCap) score = kScoreCap;
  // The slot is resolved for this test so that a symbolic slot standing for the local player is
  // scaled like the player's own number.
  if (ResolveCivSlot(slot) != g_ulLocalPlayerID) return static_cast<LONG>(score);
  return static_cast<LONG>(static_cast<double>(score) * ScoreFactor(gameOverCode));
}

LONG GalaxyRatings::GetAverageAIIntelligence() const {
  long long sum = 0;
  LONG count = 0;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
    const classCivilization* civ = Galaxy().GetCivilization(slot);
    // Only missing empires and the local player are left out; eliminated empires still count in
    // the average.
    if (civ == nullptr || slot == g_ulLocalPlayerID) continue;
    sum += civ->Race().GetAIIntelligenceRating();
    ++count;
  }
  if (count > 0) return static_cast<LONG>(sum / count);
  const classCivilization* menace = Galaxy().Empires().GetCivOfRace(RACE_ID_MENACE);
  return menace != nullptr ? static_cast<LONG>(menace->Race().GetAIIntelligenceRating()) : 0;
}

LONG GalaxyRatings::FindTopEmpireForStat(ULONG slot, LONG statistic) const {
  slot = ResolveCivSlot(slot);
  if (!IsCivSlot(slot) || statistic < 0 || statistic >= classCivilization::NUM_STATISTICS) return -1;
  LONG best = -1;
  LONG bestValue = 0;
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other) {
    if (static_cast<ULONG>(other) == slot) continue;
    const classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(other));
    // The relation is read from the candidate's side, not from that of the slot asked about.
    if (!IsLivingCiv(civ) || civ->Relations().GetRelation(slot) == 0) continue;
    if (best == -1 || civ->Statistics().m_Statistics[statistic] >= bestValue) {
      best = other;
      bestValue = civ->Statistics().m_Statistics[statistic];
    }
  }
  return best;
}

LONG GalaxyRatings::GetLocalIntelLevel(ULONG slot) const {
  slot = ResolveCivSlot(slot);
  const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  // The own slot is answered here with 0, so callers that treat their own empire differently must
  // test for it first, as GetLocalPlanetScreenAccess does.
  if (local == nullptr || !IsCivSlot(slot) || slot == g_ulLocalPlayerID) return 0;
  return local->Espionage().m_EspionageLevel[slot];
}

// The order of the tests matters: ownership comes before the intelligence level, which would be 0
// for the player's own planets, and the range test keeps minor owners from reaching the espionage
// lookup.
PlanetScreenAccess GalaxyRatings::GetLocalPlanetScreenAccess(LONG owner) const {
  if (owner < 0) return PlanetScreenAccess::Unowned;
  if (owner == static_cast<LONG>(g_ulLocalPlayerID)) return PlanetScreenAccess::Own;
  if (owner >= NUM_MAJOR_CIV_SLOTS) return PlanetScreenAccess::Closed;
  return GetLocalIntelLevel(static_cast<ULONG>(owner)) >= kPlanetScreenIntelLevel
             ? PlanetScreenAccess::Known
             : PlanetScreenAccess::NeedsIntelligence;
}

bool GalaxyRatings::HasLocalMetAnyone() const {
  const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  if (local == nullptr) return false;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
    if (slot == g_ulLocalPlayerID || !IsLivingCiv(Galaxy().GetCivilization(slot))) continue;
    if (local->Relations().GetRelation(slot) != 0) return true;
  }
  return false;
}

LONG GalaxyRatings::GetTotalTradeIncome() const {
  LONG total = 0;
  // Eliminated empires are included as long as their slot still holds one.
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot)
    if (const classCivilization* civ = Galaxy().GetCivilization(slot)) total += civ->Treasury().m_TradeIncome;
  return total;
}

void GalaxyRatings::AddCivStat(ULONG slot, LONG kind, LONG amount) {
  classCivilization* civ = Galaxy().GetCivilization(slot);
  if (civ == nullptr) return;
  switch (kind) {
    case 10:
      civ->Research().m_TechsResearchedStat =
          static_cast<SHORT>(civ->Research().m_TechsResearchedStat + amount);
      break;
    case 11:
      civ->Statistics().m_TechsStolenStat = static_cast<SHORT>(civ->Statistics().m_TechsStolenStat + amount);
      break;
    case 20:
      civ->Statistics().m_EnemyShipsDestroyed += amount;
      break;
    case 21:
      civ->Statistics().m_OwnShipsLost += amount;
      break;
    case 23:
      civ->Statistics().m_SoldiersKilled += amount;
      break;
    default:
      break;
  }
}

// Returns the match in the lowest slot and does not ask whether that empire has been eliminated,
// so callers that need a living one must check.
classCivilization* GalaxyEmpires::FindCivOfRace(LONG raceId) const {
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(slot);
    if (civ != nullptr && civ->Banner().m_RaceID == raceId) return civ;
  }
  return nullptr;
}

void GalaxyRatings::GetRefitTimeRange(ULONG owner, const classShipTypes* design, classShipTypes* target,
                                    LONG* longest, LONG* shortest) const {
  // -1 marks that no ship has been measured yet, so the first match sets both ends. Ships needing
  // 4, 7 and 5 turns give 7 and 4.
  LONG high = -1;
  LONG low = -1;
  owner = ResolveCivSlot(owner);
  if (IsCivSlot(owner) && design != nullptr) {
    for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr;
         ship = KXOwnedList<classStarShip>::Next(ship)) {
      // Designs are compared by address, so only ships that point to this very design object
      // count, not ships of an equal one.
      if (ship->IsRemoved() || ship->GetOwner() != static_cast<LONG>(owner) || ship->GetDesign() != design)
        continue;
      const LONG turns = ship->CalcRefitTurns(target);
      if (high == -1 || turns > high) high = turns;
      if (low == -1 || turns < low) low = turns;
    }
  }
  if (longest != nullptr) *longest = high;
  if (shortest != nullptr) *shortest = low;
}
