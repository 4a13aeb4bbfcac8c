// The research choice of the default, Crazy, Diplomat and Vorkash
// personalities (see research_rules.h): the situation of the empire, the
// candidate test, the base weight, the rows in table order, the research
// time and the random score.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "ai/ai_civilization.h"
#include "ai/research_table.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace research_rules {

namespace {

// CountFriendlyMajors compares strictly, so a relation of 4 is the lowest that counts as friendly.
constexpr LONG kFriendlyRelation = 3;
constexpr LONG kHighAIAbilities = 20;
constexpr LONG kLowAIAbilitiesRange = 1000;
constexpr DWORD kScoreCeiling = 0x80000000u;  // 2^31
constexpr LONG kNoWarTarget = -1;

// The weight a row or a phase arrives at, made safe to score: NaN is no
// weight at all, and an infinite weight scores like any weight past 2^31.
float SafeWeight(float w) {
  // A negative weight becomes 0 as well, which keeps DrawScore from casting a negative float to an
  // unsigned number and the Diplomat score from taking a fractional power of one.
  if (std::isnan(w) || w < 0.0f) return 0.0f;
  return w;
}

}  // namespace

// rand modulo (trunc(scale x W) + 1), taken as unsigned; from 2^31 on the
// drawn number itself. One draw whatever the weight, so the stream does
// not depend on it.
DWORD DrawScore(float w, float scale) {
  const DWORD drawn = static_cast<DWORD>(crt_rand());
  const float scaled = SafeWeight(w) * scale;
  // The test has to come before the cast below, since converting a float outside the range of
  // DWORD is undefined. Being negated, it also sends an infinite weight to the raw number. With w
  // 0.5 and scale 100, scaled is 50, the range 51 and the score 0 to 50; a weight of 0 gives range
  // 1 and so the score 0.
  if (!(scaled < static_cast<float>(kScoreCeiling))) return drawn;
  const DWORD range = static_cast<DWORD>(scaled) + 1u;
  return drawn % range;
}

// With fromThousand set, the AI value, the exponent and the addend play no part and the weight may
// come out as 0, which no later factor can raise. Otherwise the addend is the floor of the weight:
// AI value 9 with exponent 1.4 gives 10^1.4 = 25.1, so m is 25, and addend 5 makes the weight 5 to
// 29.
float BaseWeight(const classTech& tech, bool fromThousand, float exponent, LONG addend) {
  if (fromThousand) return static_cast<float>(crt_rand() % kLowAIAbilitiesRange);
  // A value below -1 would take a negative base to a fractional power (NaN):
  // such a technology weighs as one of value -1.
  const double base = std::max(0.0, static_cast<double>(tech.m_AIValue) + 1.0);
  const double power = std::pow(base, static_cast<double>(exponent));
  // The power is capped before the cast because a double too large for the integer type has no
  // defined conversion.
  DWORD m = power >= 2147483647.0 ? 2147483647u : static_cast<DWORD>(power);
  // AI value -1 gives a power of 0, and a modulo by 0 would fault; with m at 1 the weight is just
  // the addend.
  if (m < 1) m = 1;
  return static_cast<float>(static_cast<DWORD>(crt_rand()) % m + static_cast<DWORD>(addend));
}

// Strictly greatest counter of a trio; -1 for none. Testing in the order
// last, middle, first finds the same one: a strict winner is unique.
int TrioWinner(const DWORD (&trio)[3]) {
  for (int i : {2, 1, 0}) {
    const DWORD a = trio[(i + 1) % 3];
    const DWORD b = trio[(i + 2) % 3];
    if (trio[i] > a && trio[i] > b) return i;
  }
  return -1;
}

// Rewrites the counters in place. A tie for the lead leaves all three as they are. With amount 5,
// divisor 2 and setWinner off, {8, 4, 3} becomes {13, 2, 1}; the winner is settled before the
// loop, so the changes made in it cannot shift the lead.
void NormaliseTrio(DWORD (&trio)[3], const TrioRule& rule) {
  const int winner = TrioWinner(trio);
  if (winner < 0) return;
  for (int i = 0; i < 3; ++i) {
    if (i == winner)
      trio[i] = rule.setWinner ? rule.amount : trio[i] + rule.amount;
    else
      trio[i] = rule.othersDivisor == 0 ? 0 : trio[i] / rule.othersDivisor;
  }
}

// Needs a galaxy, which Choose has tested for before the call. The weapon and defence counters are
// not filled here: Choose copies them in once it has normalised them.
void FillSituation(classCivilization& civ, const Framework& fw, Situation& s) {
  classGalaxy& galaxy = *g_pGalaxy;
  s.civ = &civ;
  // The sum is taken in 64 bits so that large expenses and bonuses cannot wrap, then clamped to 1
  // up to the DWORD maximum. Choose divides by this rate, so it must not be 0.
  const LONGLONG rate = static_cast<LONGLONG>(civ.Treasury().m_ResearchExpenses) +
                        civ.Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH) + 1;
  s.rate = rate < 1 ? 1u : static_cast<DWORD>(std::min<LONGLONG>(rate, 0xFFFFFFFFll));
  s.friends = civ.AI().CountFriendlyMajors();
  s.share = civ.Statistics().GetMilitaryShare();
  s.might = civ.Statistics().m_MilitaryMight;
  s.enemyMight = civ.AI().m_EnemyMight;
  s.civs = galaxy.Empires().GetCivCount();
  s.half = s.civs / 2;
  s.rankMilitary = civ.Statistics().m_Rank[0];
  s.rankEconomy = civ.Statistics().m_Rank[4];
  s.rankProduction = civ.Statistics().m_Rank[7];
  s.rankTechnology = civ.Statistics().m_Rank[8];
  s.local = galaxy.GetCivilization(g_ulLocalPlayerID);
  s.localPlays = IsCivSlot(g_ulLocalPlayerID) && s.local != nullptr;
  s.humanLogistics = s.local != nullptr ? s.local->Abilities().GetAbility(ABILITY_LOGISTICS) : 0;
  s.routes = civ.TradeRoutes().CountTradeRoutes();
  s.routeLimit = civ.TradeRoutes().GetMaxTradeRoutes();
  s.turn = galaxy.Calendar().GetTurnNumber();
  s.galaxySize = galaxy.Settings().GetSectorsAcross();
  s.blocked = civ.AI().m_AICensus.notYet;
  for (int k = 0; k < 7; ++k) s.kindCount[k] = civ.AI().m_AICensus.weight[k];
  s.population = civ.Statistics().m_Population;
  // A negative id means that the galaxy has no such cure technology; the empire then counts as
  // lacking it, and HasTech is not asked about an invalid index.
  const auto lacksCure = [&](int which) {
    const LONG cure = galaxy.Techs().GetSpecialTechId(which);
    return cure < 0 || !civ.Research().HasTech(cure);
  };
  s.plague = galaxy.Events().m_EventState[classGalaxy::EVENT_PLAGUE] == 1 &&
             lacksCure(classGalaxy::SPECIAL_TECH_PLAGUE_CURE);
  s.disease = galaxy.Events().m_EventState[classGalaxy::EVENT_DISEASE] == 1 &&
              lacksCure(classGalaxy::SPECIAL_TECH_DISEASE_CURE);
  s.logistics = civ.Abilities().GetAbility(ABILITY_LOGISTICS);
  s.miniaturization = civ.Abilities().GetAbility(ABILITY_MINIATURIZATION);
  s.speed = civ.Abilities().GetAbility(ABILITY_SPEED);
  s.range = civ.Abilities().GetAbility(ABILITY_RANGE);
  s.morale = civ.Abilities().GetAbility(ABILITY_MORALE);
  s.superAbility = civ.Abilities().GetSuperAbility();
  s.lacksSpore = !civ.Research().HasTechNamed("SporeWeapons");
  s.lacksHabitat = !civ.Research().HasTechNamed("Habitat Improvement");
  s.lacksSoil = !civ.Research().HasTechNamed("Soil Enhancement");
  s.hasTrade = civ.Research().HasTechNamed("Trade");
  s.outGunned = civ.AI().m_OutGunned;
  s.humanThreat = civ.AI().m_HumanThreat;
  s.aiAbilities = civ.Race().m_AIAbilities;
  s.intelligence = civ.Race().m_IntelligenceRating;
  s.government = civ.Elections().m_Government;
  s.idleShare = civ.AI().m_IdleColonyShare;
  // These fields are filled only for a framework that asks for them. For the others they keep the
  // defaults of Situation, such as a lowestRelation of 9, so a row that reads them needs the
  // matching bit in its personality's needs.
  if (fw.needs & NEEDS_DIPLOMAT) {
    s.techScore = civ.Research().GetTechScore();
    s.lowestRelation = civ.AI().GetLowestMajorRelation();
    classCivilization* target = civ.AI().GetWarTargetCiv();
    s.warTargetLogistics = target != nullptr ? target->Abilities().GetAbility(ABILITY_LOGISTICS) : 0;
  }
  if (fw.needs & NEEDS_VORKASH) {
    s.relativeTechScore = civ.Research().GetRelativeTechScore();
    const LONG leader = galaxy.Ratings().GetLeadingCiv();
    classCivilization* leaderCiv = galaxy.GetCivilization(static_cast<ULONG>(leader));
    // The rows on the leader only watch a local player who leads: in a game
    // nobody plays they never fire.
    if (leaderCiv != nullptr && static_cast<ULONG>(leaderCiv->m_PlayerID) == g_ulLocalPlayerID) {
      // The two own flags are set only together with the leader. While s.leader is null their
      // false says nothing about what the empire knows, so a row must test the leader first.
      s.leader = leaderCiv;
      s.leaderMiniaturization = leaderCiv->Abilities().GetAbility(ABILITY_MINIATURIZATION);
      s.leaderLarge = leaderCiv->Research().HasTechNamed("Large Scale Building");
      s.leaderMedium = leaderCiv->Research().HasTechNamed("Medium Scale Building");
      s.ownLarge = civ.Research().HasTechNamed("Large Scale Building");
      s.ownMedium = civ.Research().HasTechNamed("Medium Scale Building");
    }
  }
}

namespace {

// The two forms agree only for masks without bit 0: the key form would match a technology of
// category 0 on that bit, while the name form starts at 1 because name 0 is null. The mask is 64
// bits wide since the keys run past 31, with TECH_CAT_PD at 32.
template <bool kByNames>
bool CategoryIn(std::uint64_t mask, const Candidate& c) {
  if (mask == 0) return true;
  if constexpr (kByNames) {
    for (int k = 1; k < TECH_CAT_COUNT; ++k)
      if ((mask >> k & 1u) != 0 && c.tech->m_Category == kTechCategoryNames[k]) return true;
    return false;
  } else {
    return (mask >> c.category & 1u) != 0;
  }
}

// Unlike CategoryIn, an empty mask matches nothing here, so Matches tests for 0 before it calls.
template <bool kByNames>
bool BranchIn(std::uint8_t mask, const Candidate& c) {
  if constexpr (kByNames) {
    for (int k = 1; k < TECH_BRANCH_COUNT; ++k)
      if ((mask >> k & 1u) != 0 && c.tech->m_KindTag == kTechBranchNames[k]) return true;
    return false;
  } else {
    return (mask >> c.branch & 1u) != 0;
  }
}

template <bool kByNames>
bool Matches(const TechMatch& m, const Candidate& c) {
  if (!CategoryIn<kByNames>(m.categories, c)) return false;
  // The test for 0 is essential: CategoryIn answers true for an empty mask, and without the test
  // every row that excludes no category would reject every technology.
  if (m.notCategories != 0 && CategoryIn<kByNames>(m.notCategories, c)) return false;
  if (m.branches != 0 && !BranchIn<kByNames>(m.branches, c)) return false;
  if (m.notBranches != 0 && BranchIn<kByNames>(m.notBranches, c)) return false;
  if (m.id != TECH_NAME_OTHER) {
    if constexpr (kByNames) {
      if (c.tech->m_ID != kTechRuleIdNames[m.id]) return false;
    } else if (c.id != m.id) {
      return false;
    }
  }
  return true;
}

// A chance term draws only once everything else of its row has held.
bool Draw(const Chance& chance) { return chance.n == 0 || crt_rand() % chance.n == chance.k; }

// The first match that fits decides. Once the row's own match holds, a failed test or chance ends
// the row without trying the alternatives, and likewise the first fitting alternative shuts out
// the second. The row's test applies to the alternatives too.
template <bool kByNames>
bool RowHolds(const Row& row, const Situation& s, const Candidate& c) {
  bool way = Matches<kByNames>(row.match, c);
  if (way) {
    if (row.when != nullptr && !row.when(s, c)) return false;
    return Draw(row.chance);
  }
  for (int i = 0; i < row.altCount; ++i) {
    const Alternative& alt = row.alts[i];
    if (!Matches<kByNames>(alt.match, c)) continue;
    if (row.when != nullptr && !row.when(s, c)) return false;
    if (alt.when != nullptr && !alt.when(s, c)) return false;
    // The alternative's chance is drawn first, and the row's only if that one came up. Swapping
    // the two would change how many numbers are taken from the stream, and with it every later
    // draw.
    return Draw(alt.chance) && Draw(row.chance);
  }
  return false;
}

// Zero returns 0 outright instead of multiplying, because an infinite weight times 0 would be NaN.
float ApplyEffect(const Effect& e, float w, const Situation& s, const Candidate& c) {
  switch (e.kind) {
    case Effect::Zero:
      return 0.0f;
    case Effect::Multiply:
      return w * e.factor;
    case Effect::Computed:
      return w * e.fn(s, c);
  }
  return w;
}

// Every row is tested even after the weight has dropped to 0. Leaving early would skip the chance
// draws of the later rows and shift the random stream for all following candidates.
template <bool kByNames>
float ApplyRows(const std::vector<Row>& rows, float w, const Situation& s, const Candidate& c) {
  for (const Row& row : rows)
    if (RowHolds<kByNames>(row, s, c)) w = ApplyEffect(row.effect, w, s, c);
  return w;
}

// Adding 1 as a double cannot wrap and keeps the divisor at 1 or more, whatever t1 is. For t1 10
// the base is 11: exponent 0.88 gives about 8.2 and 1.3 about 22.6, so a higher exponent punishes
// slow technologies harder.
float TimePower(DWORD t1, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(t1) + 1.0, static_cast<double>(exponent)));
}

// The remembered branch is the one Choose stored at the end of its previous call for this empire.
bool SameBranch(const Candidate& c, const classCivilization& civ) {
  return c.tech->m_KindTag == civ.Research().m_LastResearchBranch;
}

bool IsCategory(const Candidate& c, TechCategoryKey key) { return c.category == key; }
bool IsBranch(const Candidate& c, TechBranchKey key) { return c.branch == key; }

// The weight after the rows, turned into the candidate's score.
float FinalScore(ResearchPersonality personality, float w, const Situation& s, const Candidate& c) {
  classCivilization& civ = *s.civ;
  const DWORD t1 = c.t1;
  switch (personality) {
    case ResearchPersonality::Default: {
      // The default personality applies its factors to the weight, so they move the upper bound of
      // the draw. A weight of 30 at t1 10 becomes about 3.64 and scores 0 to 363; in the branch
      // researched last it becomes about 0.12 and scores 0 to 12.
      if (SameBranch(c, civ)) w *= 1.0f / 30.0f;
      w = w / TimePower(t1, 0.88f);
      if (IsBranch(c, TECH_BRANCH_WEAPONS) && s.turn > 20 && s.turn < 100) w *= 5.0f;
      return static_cast<float>(DrawScore(w, 100.0f));
    }
    case ResearchPersonality::Crazy: {
      w = w / TimePower(t1, 1.3f);
      if (SameBranch(c, civ)) w *= 0.25f;
      return static_cast<float>(DrawScore(w, 100.0f));
    }
    case ResearchPersonality::Diplomat: {
      w = w / TimePower(t1, 1.2f);
      if (t1 > 50) w *= 0.1f;
      // The scaling by 100 is done here and DrawScore gets scale 1, because the power below needs
      // the same scaled weight.
      w *= 100.0f;
      w = SafeWeight(w);
      float score = static_cast<float>(DrawScore(w, 1.0f));
      // This fixed part keeps a positive weight above 0 even when the draw is 0. A scaled weight
      // of 1000 adds about 15.8 to a draw of 0 to 1000.
      score += std::isinf(w) ? w : static_cast<float>(std::pow(static_cast<double>(w), 0.4));
      const bool warlike = IsBranch(c, TECH_BRANCH_WEAPONS) || IsCategory(c, TECH_CAT_HULL);
      // D39 and D40.
      if (warlike && s.turn > 120 && s.share < 200 && crt_rand() % 3 == 1) score *= 50.0f;
      // This factor stacks with the one above: with a share under 100 and a lucky draw the score
      // grows 7500 times.
      if (warlike && s.turn > 120 && (s.share < 100 || s.might < 100)) score *= 150.0f;
      // D41 to D43.
      if (SameBranch(c, civ)) score *= 0.01f;
      if (s.disease && IsCategory(c, TECH_CAT_BIOLOGY)) score *= 55000.0f;
      if (s.disease && IsCategory(c, TECH_CAT_CURE)) score *= 250000.0f;
      return score;
    }
    case ResearchPersonality::Vorkash: {
      // The spore case is tested before the turn, so its low exponent holds late in the game too.
      // For t1 99 the divisor is 10 with 0.5, about 63 with 0.9 and about 251 with 1.2.
      float e = 0.9f;
      if (s.superAbility == kSporeSuperAbility && IsCategory(c, TECH_CAT_BIOLOGICAL_WARFARE) &&
          s.lacksSpore && s.share > 100)
        e = 0.5f;
      else if (s.turn > 350)
        e = 1.2f;
      else if (s.turn > 100)
        e = 1.1f;
      w = w / TimePower(t1, e);
      float score = static_cast<float>(DrawScore(w, 100.0f));
      const bool weapons = IsBranch(c, TECH_BRANCH_WEAPONS);
      const bool starbase = IsCategory(c, TECH_CAT_STARBASE);
      // From here on the factors act on the drawn score and several may apply to one candidate: t1
      // above 50 before turn 100 leaves 0.05 of it, and a weapon outside the starbase category
      // gains 6.25 times after turn 100.
      if (t1 > 20 && s.turn < 100) score *= 0.5f;
      if (t1 > 50 && s.turn < 300) score *= 0.1f;
      if (s.turn > 100 && !starbase && weapons) score *= 2.5f;
      if (s.turn > 20 && !starbase && weapons) score *= 2.5f;
      // The technology score is asked of the empire directly, since s.techScore is filled only
      // under NEEDS_DIPLOMAT.
      if (s.turn > 120 && (IsCategory(c, TECH_CAT_HULL) || weapons) && !starbase &&
          (civ.Statistics().GetMilitaryShare() < 150 || civ.Research().GetTechScore() < 150))
        score *= 4.0f;
      if (t1 < 4 && s.turn > 100 && !weapons && !IsBranch(c, TECH_BRANCH_DEFENSES)) score *= 10.0f;
      if (SameBranch(c, civ)) score *= 0.01f;
      if (s.disease && IsCategory(c, TECH_CAT_BIOLOGY)) score *= 55000.0f;
      if (s.disease && IsCategory(c, TECH_CAT_CURE)) score *= 250000.0f;
      return score;
    }
  }
  return 0.0f;
}

// Scores every technology the empire may research, in index order, and hands the best to
// RequireTech. Each candidate draws for its base weight, then its rows, then its score, so the
// order of these steps and of the loop fixes the result for a given random stream.
template <bool kByNames>
void Choose(classCivilization& civ, ResearchPersonality personality) {
  if (g_pGalaxy == nullptr) return;
  classGalaxy& galaxy = *g_pGalaxy;
  const Framework& fw = FrameworkOf(personality);
  const std::vector<Row>& rows = RowsOf(personality);

  Situation s;
  FillSituation(civ, fw, s);
  float best = 0.0f;
  LONG chosen = 0;
  // The counters of the empire itself are changed, so the effect carries over to its next choice.
  // The copies follow afterwards so that the rows see the normalised values.
  NormaliseTrio(civ.AI().m_WeaponClassPriority, fw.weapons);
  NormaliseTrio(civ.AI().m_DefenseClassPriority, fw.defenses);
  std::copy(std::begin(civ.AI().m_WeaponClassPriority), std::end(civ.AI().m_WeaponClassPriority), s.weapons);
  std::copy(std::begin(civ.AI().m_DefenseClassPriority), std::end(civ.AI().m_DefenseClassPriority),
            s.defenses);

  const LONG count = galaxy.Techs().GetTechCount();
  for (LONG t = 0; t < count; ++t) {
    if (!civ.Research().CanResearchTech(t) || civ.Research().HasTech(t)) continue;
    const classTech* tech = galaxy.Techs().GetTech(t, false);
    if (tech == nullptr || !civ.Research().IsTechAllowed(t)) continue;
    Candidate c;
    c.index = t;
    c.tech = tech;
    c.category = tech->m_RuleCategory;
    c.branch = tech->m_RuleBranch;
    c.id = tech->m_RuleId;
    // The asking empire prices the technology, so the cost is never -1 here.
    const DWORD cost = static_cast<DWORD>(tech->GetResearchCost(&civ));
    // Whole-number division plus 1: a cost of 500 at rate 51 gives 9 + 1 = 10.
    c.t1 = cost / s.rate + 1u;

    float w = BaseWeight(*tech, s.aiAbilities < kHighAIAbilities, fw.baseExponent, fw.baseAddend);
    w = ApplyRows<kByNames>(rows, w, s, c);
    const float score = FinalScore(personality, w, s, c);
    // Strictly greater, so on equal scores the lower index stays. When no candidate scores above
    // 0, chosen is still 0 and that index goes to RequireTech.
    if (score > best) {
      best = score;
      chosen = t;
    }
  }
  civ.Research().RequireTech(chosen);
  // Remembered for SameBranch, which makes the next choice turn away from this branch.
  if (const classTech* tech = galaxy.Techs().GetTech(chosen, false))
    civ.Research().m_LastResearchBranch = tech->m_KindTag;
}

}  // namespace

}  // namespace research_rules

// The form of comparison is fixed at compile time, so the key form carries no string tests in its
// row loop.
void ChooseResearchFor(classCivilization& civ, ResearchPersonality personality, bool byNames) {
  if (byNames)
    research_rules::Choose<true>(civ, personality);
  else
    research_rules::Choose<false>(civ, personality);
}

void CivAI::ChooseResearch() { ChooseResearchFor(Civ(), ResearchPersonality::Default); }
void classAICivilization_Crazy::ChooseResearch() { ChooseResearchFor(*this, ResearchPersonality::Crazy); }
void classAICivilization_Diplomat::ChooseResearch() {
  ChooseResearchFor(*this, ResearchPersonality::Diplomat);
}
void classAICivilization_Vorkash::ChooseResearch() { ChooseResearchFor(*this, ResearchPersonality::Vorkash); }

LONG CivAI::CountFriendlyMajors() const {
  LONG friends = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (slot != Civ().m_PlayerID &&
        static_cast<LONG>(Self().GetRelation(static_cast<ULONG>(slot))) > research_rules::kFriendlyRelation)
      ++friends;
  return friends;
}

// Gives null for no target, a slot out of range or no galaxy; FillSituation then takes the
// target's logistics as 0. The range is tested before the cast because a negative slot would turn
// into a huge index.
classCivilization* CivAI::GetWarTargetCiv() const {
  if (m_WarTarget == research_rules::kNoWarTarget || g_pGalaxy == nullptr || m_WarTarget < 0 ||
      m_WarTarget >= NUM_CIV_SLOTS)
    return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(m_WarTarget));
}
