// SetupAIIntelligence: the AI rating of an empire from the new-game setup,
// its personality values, and the starting bonuses of an AI empire.
#include <algorithm>

#include "core/debug_log.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/game_setup.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

// Indexed by intelligence level. The values have to keep rising, because LevelOfRating takes the
// last entry a rating reaches as the highest.
const LONG g_IntelligenceRatings[NUM_INTELLIGENCE_LEVELS] = {15, 20, 30, 40,  50,  65,
                                                             80, 85, 95, 100, 120, 150};

namespace {

constexpr LONG kBaseTreasury = 5000;
// A threshold tested before bonuses are added, not a ceiling: an economics value of 29 still
// receives its full bonus and may end above 30.
constexpr LONG kEconomicsCap = 30;
// Races with bonuses of their own (race ids).
constexpr LONG kRaceTerran = 0;
constexpr LONG kRaceVorkash = 1;
constexpr LONG kRaceQuelari = 4;
constexpr LONG kRaceVulnith = 7;
constexpr LONG kRaceMeskari = 8;
constexpr LONG kRaceTesskar = 10;
constexpr LONG kNeutralSlot = 12;

// The level a rating stands for: the highest level whose rating it reaches.
LONG LevelOfRating(LONG rating) {
  // A rating below the first entry also gives level 0. A rating of 70 reaches 65 but not 80, so it
  // gives level 5.
  LONG level = 0;
  for (LONG i = 0; i < NUM_INTELLIGENCE_LEVELS; ++i)
    if (rating >= g_IntelligenceRatings[i]) level = i;
  return level;
}

// The two values the AI reads beside the rating follow it: a value that
// stands for another level than the rating becomes the rating + 20.
void AlignWithRating(LONG& value, LONG rating) {
  // With a rating of 100 (level 9), a value of 110 is also level 9 and stays, while 90 is level 7
  // and becomes 120.
  if (LevelOfRating(value) != LevelOfRating(rating)) value = rating + 20;
}

}  // namespace

void SetupAIIntelligence(const GameSetupRecord* setup, LONG row, classCivilization* civ) {
  if (setup == nullptr || civ == nullptr || row < 0 || row >= GameSetupRecord::NUM_RACES) return;
  const LONG level = std::clamp<LONG>(setup->RaceIntelligence[row], 0, NUM_INTELLIGENCE_LEVELS - 1);
  LONG r = g_IntelligenceRatings[level];
  // Shifts the rating by -10 to 10, so level 9 gives 90 to 110. Without variation no random number
  // is drawn.
  if (setup->IntelligenceVariation != 0) r += crt_rand() % 21 - 10;
  civ->Race().m_IntelligenceRating = r;
  AlignWithRating(civ->Race().m_AIAbilities, r);
  AlignWithRating(civ->Race().m_FinancialResources, r);
  DebugMessage("%s: Intellence -> %lu", civ->Banner().m_DisplayName.c_str(), static_cast<unsigned long>(r));
  // Set before the traits, so the neutral slot does not get the extra draw for an alignment below
  // 50.
  if (civ->m_PlayerID == kNeutralSlot) civ->Ethics().m_Alignment = 50;

  LONG* traits = civ->AI().m_AITraits;
  for (LONG i = 0; i < classCivilization::NUM_AI_TRAITS; ++i) traits[i] = crt_rand() % 10;
  if (civ->Ethics().m_Alignment < 50) traits[1] += crt_rand() % 4;

  // The local player leaves with a rating and traits but without the treasury and ability bonuses
  // below.
  if (IsCivSlot(g_ulLocalPlayerID) && static_cast<ULONG>(civ->m_PlayerID) == g_ulLocalPlayerID) return;

  // A rating of 80 gives 5000, one of 81 already 7025, and 100 gives 7500.
  civ->Treasury().m_Treasury = r > 80 ? 25 * r + kBaseTreasury : kBaseTreasury;
  LONG* adj = civ->Abilities().m_AbilityAdjust;
  // Reads the current value at each call, so the test after the switch sees what the race bonus
  // has added.
  const auto economicsLow = [&] { return adj[ABILITY_ECONOMICS] < kEconomicsCap; };
  // Drawn even for races that set their own style, so the number of draws does not depend on the
  // race.
  LONG style = crt_rand() % 3;
  switch (civ->Banner().m_RaceID) {
    case kRaceVulnith:
      adj[ABILITY_DIPLOMACY] += r / 8;
      style = 1;
      break;
    case kRaceTerran:
      if (!economicsLow()) break;
      adj[ABILITY_DIPLOMACY] += r / 4;
      adj[ABILITY_MORALE] += r / 4;
      adj[ABILITY_ECONOMICS] += r / 8;
      style = 0;
      break;
    case kRaceTesskar:
      if (!economicsLow()) break;
      adj[ABILITY_HITPOINTS] += r / 8;
      adj[ABILITY_ECONOMICS] += r / 8;
      style = 2;
      break;
    case kRaceVorkash:
      if (!economicsLow()) break;
      adj[ABILITY_HITPOINTS] += 10;
      adj[ABILITY_WEAPONS] += 20;
      adj[ABILITY_ESPIONAGE] += 20;
      adj[ABILITY_POPULATION_GROWTH] += r / 8;
      adj[ABILITY_ECONOMICS] += r / 8;
      style = 2;
      break;
    case kRaceMeskari:
      if (!economicsLow()) break;
      adj[ABILITY_RESEARCH] += 30;
      adj[ABILITY_POPULATION_GROWTH] += r / 8;
      adj[ABILITY_ECONOMICS] += r / 8;
      style = 2;
      break;
    default:
      break;
  }
  // A Terran empire at 24 with a rating of 100 gains 12 in the switch, stands at 36 and gets no
  // style bonus.
  if (economicsLow()) {
    if (style == 0) {
      adj[ABILITY_DIPLOMACY] += r / 4;
      adj[ABILITY_MORALE] += r / 4;
      adj[ABILITY_RESEARCH] += r / 4;
      adj[ABILITY_ECONOMICS] += r / 4;
      adj[ABILITY_CULTURE] += r / 16;
    } else if (style == 1) {
      adj[ABILITY_CULTURE] += r / 4;
      adj[ABILITY_MORALE] += r / 4;
      adj[ABILITY_ECONOMICS] += r / 4;
      adj[ABILITY_RESEARCH] += r / 8;
      adj[ABILITY_DIPLOMACY] += r / 8;
    } else {
      adj[ABILITY_MORALE] += r / 4;
      adj[ABILITY_ECONOMICS] += r / 4;
      adj[ABILITY_RESEARCH] += r / 8;
      adj[ABILITY_SOLDIERING] += r / 8;
      adj[ABILITY_HITPOINTS] += 10;
    }
    // Scales the whole economics value, not just the bonus, and drops the fraction: 25 becomes 17.
    if (civ->Banner().m_RaceID == kRaceQuelari)
      adj[ABILITY_ECONOMICS] = static_cast<LONG>(static_cast<float>(adj[ABILITY_ECONOMICS]) * 0.7f);
  }
  if (r > 80) {
    // Splits 20 points between research and arms: a draw of 7 gives research 7 and, by integer
    // division, weapons and defense 6 each.
    const LONG m = crt_rand() % 20;
    adj[ABILITY_RESEARCH] += m;
    adj[ABILITY_WEAPONS] += (20 - m) / 2;
    adj[ABILITY_DEFENSE] += (20 - m) / 2;
    adj[ABILITY_TRADE_ROUTES] += 1;
    adj[ABILITY_RANGE] += 20;
  }
  // Comes on top of the bonuses for ratings above 80.
  if (r > 90) {
    if (traits[0] > 5) adj[ABILITY_DIPLOMACY] += 10;
    if (traits[1] > 5) adj[ABILITY_HITPOINTS] += 10;
    adj[ABILITY_RESEARCH] += 10;
    adj[ABILITY_LOGISTICS] += 3;
    adj[ABILITY_CULTURE] += traits[2] > 5 ? 20 : 10;
    adj[ABILITY_WEAPONS] += 10;
    adj[ABILITY_DEFENSE] += 10;
    // Not held back by the economics threshold: a rating of 100 adds 20 whatever the value already
    // is.
    adj[ABILITY_ECONOMICS] += r - 80;
  }
}
