// InvasionResolver: setting up both sides of a ground invasion, the
// exchanges of fire and the outcome applied to the planet, the invader, the
// empires and their news.
#include "objects/invasion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/safe_format.h"
#include "data/empire_records.h"
#include "data/high_score.h"
#include "data/record_io.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The story log files an invasion under its result.
constexpr bool SameCode(LONG result, LONG story) { return result == story; }
static_assert(SameCode(INVASION_DEFENCE_HELD, STORY_INVASION_REPELLED) &&
              SameCode(INVASION_PLANET_TAKEN, STORY_PLANET_INVADED) &&
              SameCode(INVASION_STALEMATE, STORY_INVASION_STALEMATE));

// The statistic both empires count their fallen troops in.
constexpr LONG kStatTroopsLost = 23;
// The menace race lands at most this many troops (more become rand() % 20).
constexpr LONG kMenaceTroopLimit = 20;
// A planet whose defenders all fell keeps this many people when it holds.
constexpr LONG kSurvivorsOfAHeldPlanet = 10;
// Kinds of the invasion news: taken (the local player took it, or not) and
// held (the local player held it, or not).
constexpr LONG kNewsTakenByLocal = 37;
constexpr LONG kNewsTaken = 8;
constexpr LONG kNewsHeldByLocal = 38;
constexpr LONG kNewsHeld = 36;

classCivilization* EmpireOfSlot(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || !IsCivSlot(static_cast<ULONG>(slot))) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

// What the empire has put into research: the price of every technology it
// knows and the points stored toward the others (technology 0, known by
// everyone, is not counted).
long long ResearchStrength(classCivilization& civ) {
  long long total = 0;
  const LONG count = g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0;
  for (LONG id = 1; id < count; ++id) {
    const classTech* tech = g_pGalaxy->Techs().GetTech(id, true);
    if (tech != nullptr && civ.Research().HasTech(id))
      total += tech->GetResearchCost(&civ);
    else
      total += civ.Research().GetTechPoints(id);
  }
  return total;
}

// The soldiering of an empire: its race ability, 15 more for a neutral
// empire fighting one that is not.
LONG Soldiering(classCivilization& civ, const classCivilization& other) {
  LONG value = civ.Abilities().GetAbility(ABILITY_SOLDIERING);
  if (civ.Ethics().GetEthicalType() == ETHICS_NEUTRAL && other.Ethics().GetEthicalType() != ETHICS_NEUTRAL)
    value += 15;
  return value;
}

// The number of exchanges it takes one value to bring a side to 0 or below
// (at least one: the first exchange always happens); "never" for a value
// of 0.
long long RoundsToFall(long long side, long long value) {
  if (value <= 0) return std::numeric_limits<long long>::max();
  if (side <= 0) return 1;
  return std::max<long long>(1, (side + 10 * value - 1) / (10 * value));
}

}  // namespace

InvasionResolver::InvasionResolver(classPlanet* planet, classStarShip* invader,
                                   const classInvasionTacticType* tactic)
    : m_pPlanet(planet), m_pInvader(invader), m_pTactic(tactic) {
  const bool localPlanet = planet != nullptr && shiptext::IsLocal(planet->GetOwner());
  const bool localInvader = invader != nullptr && shiptext::IsLocal(invader->GetOwner());
  m_bResolveAtOnce = !localPlanet && !localInvader;
}

float InvasionResolver::ResearchRatio(long long own, long long other) {
  if (own <= 0 || other <= 0 || own <= other) return 1.0f;
  return static_cast<float>(static_cast<double>(own) / static_cast<double>(other));
}

InvasionExchange InvasionResolver::Exchange(LONG troops, LONG defenders, LONG attack, LONG defence) {
  // A negative value would heal the other side; the fight treats it as no
  // strength at all. Wide sums: 10 x a value from race data fits no LONG.
  const long long a = std::max<LONG>(attack, 0);
  const long long d = std::max<LONG>(defence, 0);
  long long t = troops;
  long long p = defenders;
  InvasionExchange out;
  if (a == 0 && d == 0 && t > 0 && p > 0) {
    // Neither side can hurt the other: the exchanges would never end.
    out.result = INVASION_STALEMATE;
    return out;
  }
  // The exchanges repeat while both sides stay above 0; counted at once
  // rather than one by one, since small values against large armies take
  // millions of exchanges.
  const long long rounds = std::min(RoundsToFall(t, d), RoundsToFall(p, a));
  t -= 10 * d * rounds;
  p -= 10 * a * rounds;
  if (t < p) {
    out.defendersLeft = ClampToLong(p - t);
    out.result = INVASION_DEFENCE_HELD;
  } else if (p < t) {
    out.troopsLeft = ClampToLong(t - p);
    out.result = INVASION_PLANET_TAKEN;
  } else {
    out.result = INVASION_STALEMATE;
  }
  return out;
}

LONG InvasionResolver::BonusType() const { return m_pTactic != nullptr ? m_pTactic->m_BonusType : 0; }

LONG InvasionResolver::AttackValue() {
  const LONG r = crt_rand() % 15 + 5;
  const LONG s = Soldiering(*m_Attacker.civ, *m_Defender.civ);
  double value = std::pow(static_cast<double>(m_Attacker.researchRatio), 0.2) * (s / 10 + r) * 1.1;
  const LONG type = BonusType();
  if (type == INVASION_BONUS_ATTACK || type == INVASION_BONUS_ATTACK_TOO) value *= 1.0 + m_ulBonus * 0.01;
  // Weak soldiers (negative soldiering) cannot strike back into the
  // defenders' favour: the value stops at 0, as the defence value does.
  return std::max<LONG>(TruncToLong(value), 0);
}

LONG InvasionResolver::DefenceValue() {
  const LONG r = crt_rand() % 3 + 1;
  const long long s = Soldiering(*m_Defender.civ, *m_Attacker.civ);
  const long long percent = static_cast<long long>(m_pPlanet->GetColonyBonus(COLONY_BONUS_DEFENSE)) +
                            m_pPlanet->GetPlanetBonus(PLANET_BONUS_GROUND_DEFENSE) + 100;
  const long long base = percent * (s / 10) / 100;
  double value = r + static_cast<double>(base) + std::pow(static_cast<double>(m_Defender.researchRatio), 0.2);
  const LONG type = BonusType();
  if (type == INVASION_BONUS_DEFENCE || type == INVASION_BONUS_DEFENCE_TOO) value -= value * m_ulBonus * 0.01;
  if (value < 0.0) value = 0.0;
  return TruncToLong(value);
}

bool InvasionResolver::Initialize() {
  if (m_bInitialized) return true;
  if (m_pPlanet == nullptr || m_pInvader == nullptr || g_pGalaxy == nullptr) return false;
  m_Attacker.slot = m_pInvader->GetOwner();
  m_Defender.slot = m_pPlanet->GetOwner();
  m_Attacker.civ = EmpireOfSlot(m_Attacker.slot);
  m_Defender.civ = EmpireOfSlot(m_Defender.slot);
  if (m_Attacker.civ == nullptr || m_Defender.civ == nullptr || m_Attacker.slot == m_Defender.slot)
    return false;
  m_bInitialized = true;

  const long long attackerResearch = ResearchStrength(*m_Attacker.civ);
  const long long defenderResearch = ResearchStrength(*m_Defender.civ);
  m_Attacker.researchTotal = ClampToLong(attackerResearch);
  m_Defender.researchTotal = ClampToLong(defenderResearch);
  m_Attacker.researchRatio = ResearchRatio(attackerResearch, defenderResearch);
  m_Defender.researchRatio = ResearchRatio(defenderResearch, attackerResearch);
  m_Defender.defenceBonus = static_cast<float>(m_pPlanet->GetColonyBonus(COLONY_BONUS_DEFENSE));

  m_Defender.troopsAtStart = m_Defender.troopsLeft = m_pPlanet->GetPopulation();
  if (m_Defender.troopsAtStart == 0) m_bResolveAtOnce = true;

  LONG troops =
      m_pInvader->IsFleet() ? static_cast<CFleet*>(m_pInvader)->CountTroops() : m_pInvader->m_lCargoCount;
  if (m_Attacker.civ->Banner().m_RaceID == RACE_ID_MENACE && troops > kMenaceTroopLimit)
    troops = crt_rand() % kMenaceTroopLimit;
  m_Attacker.troopsAtStart = m_Attacker.troopsLeft = troops;

  m_Attacker.value = AttackValue();
  m_Defender.value = DefenceValue();

  if (m_pTactic == nullptr) {
    // Nobody chose a tactic (an invasion between computer empires): the
    // attacker's empire weighs the odds on values drawn afresh, attack
    // first. A galaxy without tactics leaves it fighting without one.
    const LONG attack = AttackValue();
    const LONG defence = DefenceValue();
    m_pTactic = m_Attacker.civ->Orders().ChooseInvasionTactic(
        m_Attacker.troopsAtStart, m_Defender.troopsAtStart, attack, defence, m_pPlanet);
  }

  if (m_pTactic != nullptr && m_pTactic->m_BonusValueMax > 0 &&
      m_pTactic->m_BonusValueMax > m_pTactic->m_BonusValueMin) {
    const long long span = static_cast<long long>(m_pTactic->m_BonusValueMax) - m_pTactic->m_BonusValueMin;
    m_ulBonus = static_cast<DWORD>(m_pTactic->m_BonusValueMin + crt_rand() % span);
  }
  // The values above were drawn before the bonus was known: only a window
  // that draws them again while it plays the fight applies a bonus of
  // types 1 to 4.
  if (BonusType() == INVASION_BONUS_CONVERT) {
    // Never more than the planet has: a bonus above 100 % would leave
    // negative defenders.
    const LONG won =
        std::min(m_pPlanet->GetUnhappyPopulation(static_cast<LONG>(m_ulBonus)), m_Defender.troopsAtStart);
    m_Defender.troopsAtStart -= won;
    m_Defender.troopsLeft -= won;
    m_Attacker.troopsAtStart = ClampToLong(static_cast<long long>(m_Attacker.troopsAtStart) + won);
    m_Attacker.troopsLeft = m_Attacker.troopsAtStart;
    m_Attacker.troopsConverted = won;
  } else {
    m_Attacker.troopsConverted = 0;
  }
  return true;
}

void InvasionResolver::RecomputeValues() {
  if (!m_bInitialized) return;
  m_Attacker.value = AttackValue();
  m_Defender.value = DefenceValue();
}

LONG InvasionResolver::ResolveAtOnce() {
  if (!Initialize()) return INVASION_UNRESOLVED;
  return Resolve();
}

LONG InvasionResolver::Resolve() {
  if (!m_bInitialized || IsResolved()) return m_lResult;
  const InvasionExchange fight =
      Exchange(m_Attacker.troopsLeft, m_Defender.troopsLeft, m_Attacker.value, m_Defender.value);
  m_lResult = fight.result;
  m_Attacker.troopsLeft = std::min(fight.troopsLeft, m_Attacker.troopsAtStart);
  m_Defender.troopsLeft = std::min(fight.defendersLeft, m_Defender.troopsAtStart);

  if (m_pTactic != nullptr) {
    m_Attacker.civ->Treasury().AddTreasury(-static_cast<LONGLONG>(m_pTactic->GetCostFor(m_Attacker.civ)));
    if (shiptext::IsLocal(m_Attacker.slot)) UIRequestTreasuryUpdate();
  }
  TellTheStory();

  const bool taken = m_lResult == INVASION_PLANET_TAKEN;
  if (taken && m_pTactic != nullptr) ApplyPenalties();

  g_pGalaxy->Ratings().AddCivStat(static_cast<ULONG>(m_Attacker.slot), kStatTroopsLost,
                                  m_Attacker.troopsAtStart - m_Attacker.troopsLeft);
  g_pGalaxy->Ratings().AddCivStat(static_cast<ULONG>(m_Defender.slot), kStatTroopsLost,
                                  m_Defender.troopsAtStart - m_Defender.troopsLeft);

  const LONG landed = UseInvader();
  classColony* colony = m_pPlanet->GetColony();
  if (!taken) {
    m_pPlanet->SubtractPopulation(m_Defender.troopsAtStart - m_Defender.troopsLeft);
    if (m_pPlanet->GetPopulation() <= 0) m_pPlanet->AddPopulation(kSurvivorsOfAHeldPlanet, true);
    if (colony != nullptr) {
      colony->m_lInvasionTurn = g_pGalaxy->Calendar().GetTurnNumber();
      colony->m_lInvader = m_Attacker.slot;
    }
  } else {
    const LONG oldOwner = m_pPlanet->GetOwner();
    m_pPlanet->Conquer(m_Attacker.slot, false);
    m_pPlanet->AddPopulation(std::max<LONG>(landed, 1), true);
    if (colony != nullptr) {
      colony->m_lInvasionTurn = -1;
      colony->m_lInvader = -1;
      classStarShip* attached = colony->m_pAttachedShip;
      if (attached != nullptr && (shiptext::IsLocal(m_Attacker.slot) || shiptext::IsLocal(oldOwner)))
        UIUpdateShipInList(attached, 0);
    }
    m_pPlanet->NotifyChanged();
  }
  SendNews();
  return m_lResult;
}

void InvasionResolver::TellTheStory() const {
  // Only a galaxy that keeps a story log has a generator; during play there
  // is none and the invasion goes untold.
  CStoryGenerator* story = g_pGalaxy->DataLoad().GetStoryGenerator();
  if (story == nullptr) return;
  auto event = std::make_unique<CStoryEvent>(m_lResult, g_pGalaxy->Calendar().GetTurnNumber(),
                                             m_pPlanet->GetTileX(), m_pPlanet->GetTileY());
  event->SetPlayer(m_Attacker.slot, -1);
  event->SetPlayer(m_Defender.slot, -1);
  for (LONG value : {m_Attacker.troopsAtStart, m_Attacker.troopsLeft, m_Defender.troopsAtStart,
                     m_Defender.troopsLeft, m_pPlanet->GetMorale()})
    event->SetLong(value, -1);
  event->SetString(m_pPlanet->GetName(), -1);
  event->SetString(m_pTactic != nullptr ? m_pTactic->m_DisplayName : std::string(), -1);
  event->SetString(m_pTactic != nullptr ? m_pTactic->m_Description : std::string(), -1);
  const classStar* star = m_pPlanet->GetStar();
  event->SetString(star != nullptr ? star->GetName() : std::string(), -1);
  story->AddEvent(std::move(event));
}

void InvasionResolver::ApplyPenalties() {
  const classInvasionTacticType& tactic = *m_pTactic;
  // Tactic values are held to their ranges when tactics are loaded; the
  // bounds here only keep a hand-made tactic from dividing by zero.
  const LONG qualityMax = std::max<LONG>(tactic.m_PlanetQualityPenaltyMax, 0);
  m_lQualityLost = crt_rand() % (qualityMax + 1);
  const long long planetClass = m_pPlanet->GetPlanetClass();
  m_pPlanet->SetPlanetClass(std::max<LONG>(ClampToLong(planetClass - planetClass * m_lQualityLost / 100), 1));

  if (tactic.m_ImprovementPenaltyMax > 0) {
    const LONG percent = crt_rand() % tactic.m_ImprovementPenaltyMax;
    m_lImprovementsDestroyed = m_pPlanet->DestroyImprovements(percent, &m_DestroyedTiles);
  }
  if (tactic.m_InfluencePenaltyMax > 0) {
    const long long percent = std::min(crt_rand() % tactic.m_InfluencePenaltyMax, 99);
    // The base influence is kept as unsigned, as the saved value always was.
    const long long influence = static_cast<DWORD>(m_pPlanet->m_lBaseInfluence);
    m_lInfluenceLost = ClampToLong(percent * influence / 100);
    m_pPlanet->SetBaseInfluence(ClampToLong(std::max<long long>(influence - m_lInfluenceLost, 0)));
  }
}

LONG InvasionResolver::UseInvader() {
  if (!m_pInvader->IsFleet()) {
    // The troops are down there: the transport is used up. Its loss was
    // counted with the troops, so the removal counts nothing more.
    m_pInvader->Destroy(0);
    return m_Attacker.troopsLeft;
  }
  auto* fleet = static_cast<CFleet*>(m_pInvader);
  const LONG spent = m_Attacker.troopsAtStart - m_Attacker.troopsConverted - m_Attacker.troopsLeft;
  const LONG landed = fleet->UseTroops(std::max<LONG>(spent, 0));
  // The inhabitants won over land with the fleet's own survivors; the
  // landing never holds more than the fight left.
  const long long total = static_cast<long long>(std::max<LONG>(landed, 0)) + m_Attacker.troopsConverted;
  return ClampToLong(std::min<long long>(total, m_Attacker.troopsLeft));
}

void InvasionResolver::SendNews() {
  const bool taken = m_lResult == INVASION_PLANET_TAKEN;
  std::string headline;
  FormatTableText(headline, shiptext::Text("ONNWnd", taken ? "InvasionWin" : "InvasionLose"), "%s %s %s",
                  m_Attacker.civ->Banner().m_DisplayName.c_str(),
                  m_Defender.civ->Banner().m_DisplayName.c_str(), m_pPlanet->GetName());
  ONNMessage news;
  CopyToField(news.m_Headline, ONNMessage::TEXT_SIZE, headline.c_str());
  CopyToField(news.m_Picture, ONNMessage::TEXT_SIZE, m_pPlanet->GetThumbnailPath().c_str());
  news.m_Object = m_pPlanet->GetIndex();
  news.m_Planet = m_pPlanet->GetIndex();
  if (taken)
    news.m_Kind = shiptext::IsLocal(m_Attacker.slot) ? kNewsTakenByLocal : kNewsTaken;
  else
    news.m_Kind = shiptext::IsLocal(m_Defender.slot) ? kNewsHeldByLocal : kNewsHeld;
  m_Attacker.civ->Messages().AddMessage(news);
  m_Defender.civ->Messages().AddMessage(news);
  UIRefreshContextPanel(false);
}
