// classColony: the per-turn formulas. Every number a colony yields comes
// from here: food and the population limit, growth, approval, production
// and its social, military and research shares, the bonuses on them, taxes,
// propaganda, maintenance and expenses.
//
// The formulas are kept exactly, odd as some of them look: a colony at
// approval 20 to 40 loses one person every turn (100 x pop x 0.01f truncates
// to pop - 1), AI colonies in the first ten turns get their financial
// factor twice, and a colony with rings gets a point of research for free.
// What is mended: a real that is NaN or infinite counts as 0 when it is
// turned into an integer, a division by a zero count or population gives 0,
// and sums saturate instead of overflowing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "data/planet_improvement.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/colony_rules.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starbase_assist.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using colony_rules::Keep;
using colony_rules::kPercent;
using colony_rules::Pow;
using colony_rules::SumClamped;

namespace {

// The menace empire's colonies hold at most 20 people.
constexpr LONG kMenaceMaxPopulation = 20;
// The cap binds from 100 units of food on, because CalcMaxPopulation allows 1000 people per unit.
constexpr LONG kMaxPopulation = 100000;
// Below this treasury production, research and the social overflow stop.
constexpr LONG kBankruptTreasury = -500;
// Mining-base bonus kinds.
constexpr LONG kMiningResearch = 1;
constexpr LONG kMiningMorale = 2;
constexpr LONG kMiningGrowth = 3;
constexpr LONG kMiningIndustry = 4;

// The comparison is strict: a treasury of exactly -500 still pays for production and research,
// -501 does not.
bool IsBankrupt(const classCivilization& civ) { return civ.Treasury().GetTreasury() < kBankruptTreasury; }

// The AI's production and research scale with its intelligence rating.
double ScaleForIntelligence(double value, DWORD intelligence) {
  // The factor is about 1 at a rating of 65, 1.58 at 99 and 0.28 at 20. Below 20 the extra halving
  // makes a step, so 19 gives about 0.13.
  value = value * Pow(static_cast<double>(intelligence) + 1.0, 1.1) * 0.01;
  if (intelligence < 20) value = value * 0.5;
  return value;
}

// Tax rate to the power by which the tax term of approval grows.
double TaxApprovalExponent(LONG taxRate) {
  // The exponent changes in steps, so the penalty jumps at a band's edge: a rate of 39 costs about
  // 42 points of approval, 40 about 46. The last band begins at 81, not at 80.
  if (taxRate < 40) return 1.02;
  if (taxRate < 50) return 1.04;
  if (taxRate < 60) return 1.07;
  if (taxRate < 70) return 1.08;
  if (taxRate < 81) return 1.1;
  return 1.15;
}

// The AI's financial factor grows with the game.
double FinancialExponent(LONG turn) {
  // The upper bounds are inclusive. With a financial value of 100, CalcTaxRevenue gets a factor of
  // about 1.10 from the first band and about 2.09 from the last.
  if (turn <= 32) return 1.02;
  if (turn <= 62) return 1.04;
  if (turn <= 102) return 1.05;
  if (turn <= 202) return 1.08;
  if (turn <= 452) return 1.12;
  if (turn <= 752) return 1.14;
  return 1.16;
}

}  // namespace

// ---- Food and the population limit ----

LONG classColony::CalcFoodProduction() const {
  // The bonus is a percentage on top of the base sum and the fraction is dropped: 10 food with a
  // bonus of 25 gives 12.5, so 12.
  return TruncToLong((m_Bonuses[COLONY_BONUS_FOOD_PRODUCTION] * kPercent + 1.0) *
                     m_Bonuses[COLONY_BONUS_FOOD]);
}

// The menace limit is tested before the food, so its colonies do not depend on their farms. A
// colony without an owner falls through to the food rule. The product is formed in 64 bits so that
// it cannot overflow before the cap is applied: 7 food gives 7000 people.
LONG classColony::CalcMaxPopulation() const {
  classCivilization* civ = GetOwnerCiv();
  if (civ != nullptr && civ->Banner().m_RaceID == RACE_ID_MENACE) return kMenaceMaxPopulation;
  const long long limit = static_cast<long long>(CalcFoodProduction()) * 1000;
  return SumClamped({std::min<long long>(kMaxPopulation, limit)});
}

// ---- Mining bases and starbases ----

namespace {

// The falloff flag is handed on to each base, which works out its own contribution. A missing
// planet or galaxy gives 0, and the wide sum is narrowed once, at the end.
LONG SumMiningBases(classPlanet* planet, LONG kind, bool falloff) {
  if (planet == nullptr || g_pGalaxy == nullptr) return 0;
  // A mining base sits at its asteroid field's index.
  const LONG count = std::min<LONG>(g_pGalaxy->Objects().GetAsteroidFieldCount(), MAX_MINING_BASES);
  long long sum = 0;
  for (LONG i = 0; i < count; ++i)
    if (CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(i))
      sum += base->GetPlanetBonus(planet, kind, falloff);
  return SumClamped({sum});
}

}  // namespace

LONG classColony::GetMiningBaseResearch() const { return SumMiningBases(m_pPlanet, kMiningResearch, true); }
LONG classColony::GetMiningBaseMorale() const { return SumMiningBases(m_pPlanet, kMiningMorale, true); }
LONG classColony::GetMiningBasePopulationGrowth() const {
  return SumMiningBases(m_pPlanet, kMiningGrowth, true);
}
LONG classColony::GetMiningBaseIndustry() const { return SumMiningBases(m_pPlanet, kMiningIndustry, true); }
// Same sum as GetMiningBaseIndustry but with the falloff switched off. CalcProduction uses the
// diminished one.
LONG classColony::GetMiningBaseIndustryUndiminished() const {
  return SumMiningBases(m_pPlanet, kMiningIndustry, false);
}

// Returns the extra alone, not the amount with the extra added. The percentages of the assisting
// starbases are summed first and then applied once: an amount of 200 with assists of 10 and 5
// gives 30. The division truncates, so 9 at 10 percent gives 0.
LONG classColony::GetStarbaseProductionAssist(LONG amount) const {
  // Nothing to scale, nothing to look up.
  if (amount == 0 || m_pPlanet == nullptr || GetOwnerCiv() == nullptr) return 0;
  long long assist = 0;
  ForEachAssistingStarbase(
      *m_pPlanet, m_lOwner, STARBASE_TYPE_ECONOMIC, true,
      [&](classStarShip&, classStarbase& record) { assist += record.GetAbilityValue(SB_PRODUCTION_ASSIST); });
  return SumClamped({static_cast<long long>(amount) * assist / 100});
}

// ---- Production and its shares ----

LONG classColony::CalcProduction() {
  // Stores m_lProduction, from which the social and military shares and the focus transfers are
  // taken, so it has to run before them whenever a bonus, the spending rate or the treasury has
  // changed.
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) {
    m_lProduction = 0;
    return 0;
  }
  double industry =
      Keep((m_Bonuses[COLONY_BONUS_MANUFACTURE] * kPercent + 1.0) * m_Bonuses[COLONY_BONUS_INDUSTRY]);
  if (IsRZPrison()) industry = 2.0 * industry;
  if (!colony_rules::IsLocalPlayer(m_lOwner))
    industry = ScaleForIntelligence(industry, civ->Race().GetAIIntelligenceRating());
  // Mining industry joins after the colony's percentage, the prison doubling and the AI scaling,
  // so none of these multiplies it, while the spending rate does. Industry 100 and mining 10 at a
  // rate of 50 give about 55 before habitability.
  double spent = Keep((GetMiningBaseIndustry() + industry) * civ->Treasury().m_SpendingRate * kPercent);
  if (IsBankrupt(*civ)) spent = 0.0;
  m_lProduction =
      m_pPlanet != nullptr
          ? TruncToLong(civ->Abilities().GetHabitabilityBonus(m_pPlanet->GetHabitabilityType()) * spent)
          : 0;
  return m_lProduction;
}

// Uses the m_lProduction of the last CalcProduction. The three part methods ignore the focus, so
// one share can borrow from another without the methods calling each other in a circle.
DWORD classColony::GetSocialPart() const {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return 0;
  return static_cast<DWORD>(TruncToLong(civ->Treasury().m_SpendingShare[0] * kPercent * m_lProduction));
}

DWORD classColony::GetMilitaryPart() const {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return 0;
  return static_cast<DWORD>(TruncToLong(civ->Treasury().m_SpendingShare[1] * kPercent * m_lProduction));
}

// Research is drawn from the research points, not from m_lProduction. The spending rate therefore
// has to be applied here, whereas the other two parts already have it inside m_lProduction.
DWORD classColony::GetResearchPart() const {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return 0;
  return static_cast<DWORD>(
      TruncToLong(civ->Treasury().m_SpendingShare[2] * kPercent * m_Bonuses[COLONY_BONUS_RESEARCH_POINTS] *
                  civ->Treasury().m_SpendingRate * kPercent));
}

// Sets both m_lSocialProduction and m_lSocialOverflow. CalcMilitaryProduction reads the overflow,
// so this has to run first, and with full false, or the diverted share is missing there.
LONG classColony::CalcSocialProduction(bool full) {
  classCivilization* civ = GetOwnerCiv();
  m_lSocialOverflow = 0;
  if (civ == nullptr) {
    m_lSocialProduction = 0;
    return 0;
  }
  // With full set the whole production counts as the social share, which answers what the colony
  // would make if everything went here.
  double share = Keep(m_lProduction * (full ? 1.0 : civ->Treasury().m_SpendingShare[0] * kPercent));
  if (m_lFocus == COLONY_FOCUS_MILITARY) {
    share = Keep(share * 0.5);
  } else if (m_lFocus == COLONY_FOCUS_SOCIAL) {
    // A social focus adds half the military part and a quarter of the research part. Parts of 40,
    // 41 and 20 give 40 + 20 + 5 = 65, as the divisions are on integers.
    share = Keep(GetMilitaryPart() / 2 + share + GetResearchPart() / 4);
  } else if (m_lFocus == COLONY_FOCUS_RESEARCH) {
    share = Keep(share * 0.75);
  }
  double result = share;
  // A full-rate query keeps its result even with no project chosen, so a window can still show a
  // figure. It leaves the overflow at 0.
  if (!full && GetSocialProjectName().empty()) {
    // Nothing to build: the share goes to the military production instead.
    m_lSocialOverflow = IsBankrupt(*civ) ? 0 : TruncToLong(share);
    result = 0.0;
  }
  m_lSocialProduction = TruncToLong(result);
  return m_lSocialProduction;
}

// Splits the outcome over three fields: m_lMilitaryProduction goes into the current project,
// m_lBankedMilitary is set aside when there is none, and m_lMilitarySpending is what CalcExpenses
// charges. Banked production is not charged, since the spending is then 0.
LONG classColony::CalcMilitaryProduction(bool full) {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) {
    m_lMilitaryProduction = m_lBankedMilitary = m_lMilitarySpending = 0;
    return 0;
  }
  const double rate = full ? 1.0 : civ->Treasury().m_SpendingShare[1] * kPercent;
  double share = Keep(m_lProduction * rate);
  if (m_lFocus == COLONY_FOCUS_MILITARY) {
    share = Keep(GetSocialPart() / 2 + share + GetResearchPart() / 4);
  } else if (m_lFocus == COLONY_FOCUS_SOCIAL) {
    share = Keep(share * 0.5);
  } else if (m_lFocus == COLONY_FOCUS_RESEARCH) {
    share = Keep(share * 0.75);
  }
  // The factor is a fraction added to 1, so 0.25 gives 1.25 times the share. The social overflow
  // is added further down and is not multiplied by it.
  if (IPlanetImprovement* slaves = civ->Improvements().FindOwnedImprovement("ArtificialSlaveCenter"))
    share = Keep((slaves->GetFloat("F_AbilityFactor") + 1.0) * share);
  // Building needs both a starport and a named project; a name left without a starport does not
  // count.
  const bool building = m_lStarport != 0 && m_szMilitaryProject[0] != '\0';
  double made = share;
  // With a military share of zero the overflow is not taken up. The value added is the one the
  // last CalcSocialProduction left behind.
  if (GetSocialProjectName().empty() && rate != 0.0) made = Keep(share + m_lSocialOverflow);
  double result = 0.0;
  if (!building && !full) {
    // Kept for the next project.
    m_lMilitaryProduction = 0;
    m_lBankedMilitary = TruncToLong(made);
  } else {
    m_lBankedMilitary = 0;
    m_lMilitaryProduction = TruncToLong(made);
    result = made;
  }
  m_lMilitarySpending = TruncToLong(result);
  return m_lMilitarySpending;
}

// Full replaces just the research share by 1; the spending rate, the AI scaling and the bankruptcy
// rule still apply. The result is stored in m_lResearchPoints, so a full-rate call must be
// followed by a normal one.
LONG classColony::CalcResearchPoints(bool full) {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) {
    m_lResearchPoints = 0;
    return 0;
  }
  double points =
      Keep((m_Bonuses[COLONY_BONUS_RESEARCH] * kPercent + 1.0) * m_Bonuses[COLONY_BONUS_RESEARCH_POINTS] *
           (full ? 1.0 : civ->Treasury().m_SpendingShare[2] * kPercent));
  if (m_lFocus == COLONY_FOCUS_MILITARY || m_lFocus == COLONY_FOCUS_SOCIAL) {
    points = Keep(points * 0.75);
  } else if (m_lFocus == COLONY_FOCUS_RESEARCH) {
    // These parts come from m_lProduction, so under a research focus the points depend on
    // CalcProduction having run.
    points = Keep(points + GetMilitaryPart() / 4 + GetSocialPart() / 4);
  }
  if (!colony_rules::IsLocalPlayer(m_lOwner))
    points = Keep(ScaleForIntelligence(points, civ->Race().GetAIIntelligenceRating()));
  points = Keep(points * civ->Treasury().m_SpendingRate * kPercent);
  if (IsBankrupt(*civ)) points = 0.0;
  m_lResearchPoints = TruncToLong(points);
  return m_lResearchPoints;
}

// ---- Bonuses on the shares ----

LONG classColony::CalcResearchBonus(bool full) {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return 0;
  // With full set this recomputes and overwrites m_lResearchPoints; otherwise it works from the
  // stored value. Either way base equals m_lResearchPoints afterwards, which the subtraction in
  // the bonus relies on.
  const LONG base = full ? CalcResearchPoints(full) : m_lResearchPoints;
  double planetShare = 0.0;
  if (m_pPlanet != nullptr) {
    planetShare = Keep(m_pPlanet->GetPlanetBonus(PLANET_BONUS_RESEARCH) * kPercent);
    if (m_pPlanet->m_lRings) planetShare = Keep(planetShare + colony_rules::kTenth);
  }
  const LONG starbases = GetStarbaseProductionAssist(base);
  const double mining = Keep(GetMiningBaseResearch() * kPercent);
  const double ability = Keep(civ->Abilities().GetAbility(ABILITY_RESEARCH) * kPercent);
  double advantage = 0.0;
  if (!colony_rules::IsLocalPlayer(m_lOwner) && g_pGalaxy != nullptr) {
    // An AI owner gets a tenth more while its current research target lies in the category of its
    // advantage. No target found means no advantage.
    const classTech* tech = g_pGalaxy->Techs().GetTech(civ->Research().m_ResearchTarget);
    if (tech != nullptr && tech->m_Category == civ->Identity().GetResearchAdvantage())
      advantage = colony_rules::kTenth;
  }
  // The percentages add up and do not compound; the 1.0 and the subtracted points cancel, leaving
  // the extra alone. Base 110 with ability 10, planet 20 and mining 5 gives 38.5, plus 8 from
  // starbases is 46.5, so 46. The positive planet share then adds one more, making 47.
  long long bonus =
      TruncToLong((advantage + ability + mining + planetShare + 1.0) * base + starbases - m_lResearchPoints);
  if (planetShare > 0.0 && m_lResearchPoints > 0) ++bonus;
  // While this event state is 1 the bonus grows by the whole of the points, before the
  // intelligence factor below.
  if (g_pGalaxy != nullptr && g_pGalaxy->Events().m_EventState[classGalaxy::EVENT_OMNICRON] == 1)
    bonus += m_lResearchPoints;
  const DWORD intelligence = civ->Race().GetAIIntelligenceRating();
  // The test is on the rating alone, whoever owns the colony. The factor is about 1.26 at 81 and
  // 1.63 at 100. The bonus is narrowed first so that the multiplication starts from a value in
  // range.
  if (intelligence > 80)
    bonus = TruncToLong(Pow(intelligence * 0.015, 1.2) * static_cast<double>(SumClamped({bonus})));
  return SumClamped({bonus});
}

namespace {

// The shared tail of the social and military bonuses: the ability's share,
// the starbases, the planet's production bonus; never negative; doubled for
// the strongest AI.
LONG ProductionBonus(const classColony& colony, classCivilization& civ, int ability, double share) {
  // Each part is a percentage of the same share, so they add and do not compound. A share of 205
  // with ability 10, starbases 10, planet bonus 10 and a moon gives 20.5 + 20 + 41 = 81.5, so 81.
  double bonus = civ.Abilities().GetAbility(ability) * kPercent * share +
                 colony.GetStarbaseProductionAssist(TruncToLong(share));
  if (const classPlanet* planet = colony.GetPlanet())
    bonus = bonus + (planet->GetPlanetBonus(PLANET_BONUS_PRODUCTION) + (planet->m_lMoon ? 10.0 : 0.0)) *
                        share * kPercent;
  if (bonus < 0.0) bonus = 0.0;
  if (!colony_rules::IsLocalPlayer(colony.GetOwner()) && civ.Race().GetAIIntelligenceRating() > 95)
    bonus = 2.0 * bonus;
  return TruncToLong(bonus);
}

}  // namespace

// Works from the stored m_lSocialProduction and changes nothing. It gives 0 after the share went
// to the overflow, because the stored production is then 0.
LONG classColony::PeekSocialProductionBonus() const {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return 0;
  return ProductionBonus(*this, *civ, ABILITY_SOCIAL_PRODUCTION, m_lSocialProduction);
}

// Works from the values of the last calculation. Spending 100 with an overflow of 30 earns a bonus
// on 70. When production was banked, spending is 0 and the difference negative, so the spending
// itself is used and the bonus is 0.
LONG classColony::PeekMilitaryProductionBonus() const {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return 0;
  const LONG military = m_lMilitarySpending;
  // The overflow came from the social share; its bonus is not counted twice.
  const long long own = static_cast<long long>(military) - m_lSocialOverflow;
  return ProductionBonus(*this, *civ, ABILITY_MILITARY_PRODUCTION,
                         static_cast<double>(own >= 0 ? own : military));
}

// Recomputes the share at the given rate and then reads the bonus from it, so the stored social
// fields are left at that rate.
LONG classColony::CalcSocialProductionBonus(bool full) {
  if (GetOwnerCiv() == nullptr) return 0;
  CalcSocialProduction(full);
  return PeekSocialProductionBonus();
}

// Does not refresh m_lSocialOverflow; the social calculation has to come before this one.
LONG classColony::CalcMilitaryProductionBonus(bool full) {
  if (GetOwnerCiv() == nullptr) return 0;
  CalcMilitaryProduction(full);
  return PeekMilitaryProductionBonus();
}

// ---- Population growth ----

LONG classColony::CalcPopulationGrowth() {
  // Returns the change and leaves m_lPopulation alone. Above approval 40 it can draw from the rule
  // generator, so calling it an extra time for display would shift later draws and may give
  // another answer.
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return 0;
  const LONG approval = m_lMorale;
  const double pop = m_lPopulation;
  long long result = 0;
  if (approval < 20) {
    result = TruncToLong(pop * -colony_rules::kTenth);
  } else {
    // The rate is a percentage and stays 0 up to approval 40. Planet class 8, government 0 and
    // approval 56 give the fourth root of 3 x 1 x 27 = 81, so 3 percent.
    const double planetClass = GetPlanetClass();
    double rate = 0.0;
    if (approval > 40)
      rate = Keep(Pow(std::sqrt(planetClass + 1.0) *
                          (static_cast<double>(civ->Elections().m_Government) + 1.0) * (approval - 29.0),
                      0.25));
    // A broken government value must not wipe a population out.
    if (!std::isfinite(rate)) rate = 0.0;
    const LONG mining = GetMiningBasePopulationGrowth();
    // This sum includes the planet's own bonus and raises the rate. The one further down leaves
    // the planet out and raises the resulting head count, so ability, colony and mining bonuses
    // act twice.
    const long long bonus = static_cast<long long>(civ->Abilities().GetAbility(ABILITY_POPULATION_GROWTH)) +
                            m_Bonuses[COLONY_BONUS_GROWTH] +
                            (m_pPlanet != nullptr ? m_pPlanet->GetPlanetBonus(PLANET_BONUS_GROWTH) : 0) +
                            mining;
    if (rate != 0.0) rate = Keep(rate * static_cast<double>(bonus) * kPercent + rate);
    long long growth = static_cast<long long>(TruncToLong((rate + 100.0) * pop * kPercent)) - m_lPopulation;
    // The crowding test applies to growth, never to a loss. Its limit is 20 x (class + 1) cubed,
    // so 14580 people at class 8. Returning here also skips the random draw and the plague loss.
    if (growth > 0) {
      if (g_pGalaxy != nullptr && g_pGalaxy->Events().m_EventState[classGalaxy::EVENT_POPULATION_BOOM] == 1)
        growth *= 2;
      // A crowded world stops growing at once.
      if (pop > 20.0 * (planetClass + 1.0) * (planetClass + 1.0) * (planetClass + 1.0)) return 0;
    }
    if (approval > 40) growth += crt_rand() % 3;
    // The cap comes before the last multipliers, so the result may exceed it: with no own bonus,
    // 75 becomes 93 above approval 75, 150 at approval 100, and 600 there with super ability 4.
    growth = std::min<long long>(growth, 75);
    const long long ownBonus =
        static_cast<long long>(civ->Abilities().GetAbility(ABILITY_POPULATION_GROWTH)) +
        m_Bonuses[COLONY_BONUS_GROWTH] + mining;
    const long long grown =
        TruncToLong((static_cast<double>(ownBonus) * kPercent + 1.0) * static_cast<double>(growth));
    if (approval == 100)
      result = civ->Abilities().GetSuperAbility() == 4 ? 8 * grown : 2 * grown;
    else
      result = approval > 75 ? TruncToLong(static_cast<double>(grown) * 1.25) : grown;
  }
  // The plague loss is taken off whatever came before, growth or decline. With 1010 people and a
  // growth of 30 it is 30 - 50.5, which truncates to -20.
  if (g_pGalaxy != nullptr && g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_PLAGUE) &&
      !civ->Research().HasTechNamed("Plague Cure"))
    result = TruncToLong(static_cast<double>(result) - pop * colony_rules::kTwentieth);
  return SumClamped({result});
}

// ---- Approval ----

LONG classColony::CalcApprovalDetailed(ApprovalBreakdown* out) {
  ApprovalBreakdown terms;
  // The caller's moraleAbility is carried in because the early return copies all the terms back.
  if (out != nullptr) terms.moraleAbility = out->moraleAbility;
  classCivilization* civ = GetOwnerCiv();
  // This path returns 0 but does not touch m_lMorale, so the colony keeps its last approval.
  if (m_pPlanet == nullptr || civ == nullptr) {
    // The morale term is left as the caller had it.
    if (out != nullptr) *out = terms;
    return 0;
  }
  // Crowding grows faster than the population: 10000 people take about 25 points. The cap of 90,
  // reached near 24900 people, leaves at least 10 points of room.
  const double people = Keep(m_lPopulation * colony_rules::kPerMille);
  terms.crowding = static_cast<float>(std::min(90.0, Pow(people, 1.4)));
  const double room = 100.0 - terms.crowding;

  double taxes = Pow(civ->Treasury().m_TaxRate, TaxApprovalExponent(civ->Treasury().m_TaxRate));
  if (g_pGalaxy != nullptr && g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_SUPER_TOURISM))
    taxes = taxes * 1.25;
  terms.taxes = static_cast<float>(taxes);
  terms.planetClass = GetPlanetClass() > 10 ? 10.0f : 0.0f;
  // Percentage bonuses act on the room left by crowding, not on 100: with a room of 75 a bonus of
  // 20 is worth 15 points.
  terms.improvements = static_cast<float>((m_Bonuses[COLONY_BONUS_MORALE] * kPercent + 1.0) * room - room);
  terms.planet =
      static_cast<float>((m_pPlanet->GetPlanetBonus(PLANET_BONUS_MORALE) * 0.01 + 1.0) * room - room);
  // Debt weighs less with each further turn: 10 turns cost about 6 points.
  terms.debt = static_cast<float>(1.5 * Pow(civ->Treasury().m_DebtTurns, 0.6));
  LONG morale = civ->Abilities().GetAbility(ABILITY_MORALE);
  if (g_pGalaxy != nullptr && g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_SOMBER))
    morale = TruncToLong(morale * 0.6666666666666666);
  // A negative morale ability counts as none, so it cannot lower approval.
  if (morale < 0) morale = 0;
  terms.moraleAbility = static_cast<float>(std::min(100.0, (morale * kPercent + 1.0) * room - room));

  double total = Keep(static_cast<double>(terms.planet) + terms.moraleAbility + room + terms.improvements -
                      terms.debt + terms.planetClass - terms.taxes);
  IPlanetSurface* surface = GetPlanetSurface();
  if (IPlanetImprovement* police =
          surface != nullptr ? surface->FindImprovementByName("SecretPoliceCenter", true) : nullptr) {
    // This lift is flat and not scaled by the room: a factor of 0.1 gives 10 points. The total was
    // formed before it, so it must be added there as well as to the reported improvements term.
    const double lift = police->GetFloat("F_AbilityFactor") * 100.0;
    terms.improvements = static_cast<float>(terms.improvements + lift);
    total = Keep(total + lift);
  }

  long long approval = TruncToLong(total);
  if (approval < 100) {
    // Propaganda works by the square root of the money, so 100 spent gives 10 points. The spending
    // follows m_lIncome, so CalcTaxRevenue sets what is available here.
    if (m_ulPropagandaPercent != 0)
      approval += TruncToLong(std::sqrt(static_cast<double>(static_cast<DWORD>(GetPropagandaSpending()))));
    if (approval < 100) {
      // The squared gap asks for far more than is missing, 900 at approval 70; the boost cap in
      // ApplyApprovalBoost then decides how much is granted.
      const double gap = 100.0 - static_cast<double>(approval);
      approval += ApplyApprovalBoost(TruncToLong(gap * gap));
    }
  }
  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(classGalaxy::RZ_LAW_APPROVAL)) {
    const LONG law = g_pGalaxy->Senate().GetRZLawValue(classGalaxy::RZ_LAW_APPROVAL);
    approval += law;
    terms.senate = static_cast<float>(law);
  }
  // The senate law is added after the boosts and may push the value either way, so the clamp comes
  // last. A computed approval is never below 1.
  m_lMorale = static_cast<LONG>(std::clamp<long long>(approval, 1, 100));
  if (out != nullptr) *out = terms;
  return m_lMorale;
}

// ---- Taxes and propaganda ----

LONG classColony::CalcTaxRevenue() {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr || g_pGalaxy == nullptr) {
    m_lIncome = 0;
    return 0;
  }
  // The rate is truncated before it is used, so small tax changes may have no effect: 30 gives
  // 21.35, so 21. With 10000 people and no bonuses that is about 21 before the later factors.
  const LONG rate = TruncToLong(Pow(civ->Treasury().m_TaxRate, 0.9));
  double taxes = rate * std::sqrt(static_cast<double>(m_lPopulation)) * kPercent *
                 (static_cast<double>(m_Bonuses[COLONY_BONUS_ECONOMIC]) + 100.0) * kPercent;
  const LONG planetBonus = m_pPlanet != nullptr ? m_pPlanet->GetPlanetBonus(PLANET_BONUS_ECONOMIC) : 0;
  taxes = taxes + taxes * planetBonus * kPercent;
  // The economics ability counts as at least 1 percent, even when it is zero or negative.
  taxes = taxes + taxes * std::max<LONG>(1, civ->Abilities().GetAbility(ABILITY_ECONOMICS)) * kPercent;
  static const double kGovernmentFactor[4] = {1.0, 1.1, 1.2, 1.4};
  // The range test guards the table index. Government 0 and values outside the table leave the
  // taxes as they are.
  if (civ->Elections().m_Government >= 1 && civ->Elections().m_Government <= 3)
    taxes = taxes * kGovernmentFactor[civ->Elections().m_Government];

  double revenue = Keep(taxes * (100.0 + 10.0 * civ->Treasury().m_EconomyLevel) * kPercent);
  if (g_pGalaxy->Senate().IsRZLawActive(classGalaxy::RZ_LAW_TRIPLE_TAXES) &&
      g_pGalaxy->Senate().GetRZLawValue(classGalaxy::RZ_LAW_TRIPLE_TAXES) == m_lPlanetId)
    revenue = Keep(3.0 * revenue);
  if (g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_BOOM)) revenue = Keep(2.0 * revenue);
  if (g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_RECESSION)) revenue = Keep(revenue * 0.75);

  const LONG turn = g_pGalaxy->Calendar().GetTurnNumber();
  if (colony_rules::IsLocalPlayer(m_lOwner)) {
    const LONG difficulty = g_pGalaxy->Settings().m_lDifficulty;
    if (difficulty < 30)
      revenue = Keep(revenue * 1.3);
    else if (difficulty < 40)
      revenue = Keep(revenue * 1.2);
    else if (difficulty < 50)
      revenue = Keep(revenue * 1.1);
  } else {
    double financial = civ->Race().m_FinancialResources;
    // The order matters: the turn bonus comes first and may lift a value past 80, which then
    // misses the 20. A value of 79 becomes 99 while 80 stays 80.
    if (civ->Race().GetAIIntelligenceRating() >= 120) financial += turn / 50;
    if (financial < 80) financial += 20;
    // The first ten turns take the factor twice, on purpose.
    if (turn <= 10) revenue = Keep(Pow(financial, 1.0) * revenue * 0.01);
    revenue = Keep(Pow(financial, FinancialExponent(turn)) * revenue * 0.01);
  }
  // A rich treasury dampens large revenues most: 1000 becomes about 708.
  if (civ->Treasury().GetTreasury() > 20000) revenue = Keep(Pow(revenue, 0.95));

  const LONG planets = civ->Planets().m_ColonyCount;
  // The loss starts at the 17th colony, since 16 gives 1 to a power. With 25 colonies each keeps
  // about 89 percent.
  const double share = planets <= 15 ? 1.0 : 1.0 / Pow(planets - 15.0, 0.05);
  double income = share * revenue;
  if (g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_CORRUPTION))
    income = income * colony_rules::kCorruptionShare;
  m_lIncome = TruncToLong(income);
  return m_lIncome;
}

LONG classColony::GetPropagandaSpending() const {
  if (m_ulPropagandaPercent == 0) return 0;
  // Unsigned, as the spending has always been figured.
  return static_cast<LONG>(m_ulPropagandaPercent * static_cast<DWORD>(m_lIncome) / 100u);
}

LONG classColony::CalcPropagandaCost() const {
  // People count in steps of 20, and the 1.0 keeps the base above zero. With 1000 people at 50
  // percent the cost is 3.25 x 65.7 x 0.01 + 1, so 3; the added 1 makes active propaganda cost
  // something even in a tiny colony.
  const double crowd = static_cast<double>(static_cast<DWORD>(m_lPopulation) / 20u) + 1.0;
  return TruncToLong(Pow(crowd, 0.3) * Pow(static_cast<double>(m_ulPropagandaPercent), 1.07) * 0.01 +
                     (m_ulPropagandaPercent > 0 ? 1.0 : 0.0));
}

LONG classColony::ApplyApprovalBoost(LONG amount) {
  // Negatives are zeroed before the unsigned comparison, where -1 would look huge and be granted
  // the full cap.
  if (amount < 0) amount = 0;
  if (static_cast<DWORD>(amount) > m_ulApprovalBoostCap) amount = static_cast<LONG>(m_ulApprovalBoostCap);
  // The stored boost is scaled while the returned one is not: with a cap of 10, a request for 900
  // returns 10 and stores 4 with propaganda or 12 without.
  m_lApprovalBoost = TruncToLong(amount * (m_ulPropagandaPercent != 0 ? 0.4 : 1.2));
  return amount;
}

// ---- Maintenance and expenses ----

LONG classColony::CalcImprovementMaintenance() const {
  long long upkeep = 0;
  // Upkeep is summed from the surface itself; the colony's maintenance bonus sum is not read here.
  if (IPlanetSurface* surface = GetPlanetSurface()) upkeep = surface->SumCompletedMaintenance();
  // A barren rock needs upkeep of its own.
  if (GetPlanetClass() == 0) upkeep += 5;
  return SumClamped({upkeep});
}

LONG classColony::CalcExpenses() {
  const long long fixed = static_cast<long long>(CalcPropagandaCost()) + CalcImprovementMaintenance();
  // The order carries the data: production feeds the shares, and the social step sets the overflow
  // the military step takes up. The bonuses these calls return are dropped, so they are not
  // charged.
  CalcProduction();
  CalcResearchBonus(false);
  CalcSocialProductionBonus(false);
  CalcMilitaryProductionBonus(false);
  // The production the colony spends is paid out of the treasury.
  m_lExpenses =
      SumClamped({m_lMilitarySpending, CalcResearchPoints(false), CalcSocialProduction(false), fixed});
  return m_lExpenses;
}

// ---- Full-rate values for the planet windows ----

LONG classColony::CalcSocialAtFullRate() {
  // The full-rate calls overwrite the stored social fields and clear the overflow. The normal call
  // afterwards puts them back; without it the next military calculation would miss the overflow.
  const LONG full = SumClamped({CalcSocialProductionBonus(true), CalcSocialProduction(true)});
  CalcSocialProductionBonus(false);
  return full;
}

LONG classColony::CalcMilitaryAtFullRate() {
  const LONG full = SumClamped({CalcMilitaryProductionBonus(true), CalcMilitaryProduction(true)});
  // Restores the military fields, which would otherwise show a full-rate spending and no banked
  // production.
  CalcMilitaryProductionBonus(false);
  return full;
}

LONG classColony::CalcResearchAtFullRate() {
  const LONG full = SumClamped({CalcResearchBonus(true), CalcResearchPoints(true)});
  // The bonus itself stores nothing, so recomputing the points is enough to restore the state.
  CalcResearchPoints(false);
  return full;
}
