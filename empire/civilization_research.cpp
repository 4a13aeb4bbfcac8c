// Research points and grants: points into the target, granting a technology
// with its effects, the local player's next target, and the other ways a
// technology changes hands (theft, the senate's sharing, an event empire's
// inheritance, the Creativity ability).
#include "empire/civilization_research.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/empire_records.h"
#include "data/record_io.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_statistics.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_victory.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kKnown = -1;
// The senate's law that forbids changing governments.
constexpr LONG kLawNoGovernmentChange = 18;
// Statistics counters of the galaxy.
constexpr LONG kStatTechsResearched = 10;
constexpr LONG kStatTechsStolen = 11;
// A chain of prerequisites deeper than this comes from broken data (the
// technology table drops cycles when it loads); the walk stops there.
constexpr int kMaxPrerequisiteDepth = 256;
// Theft: the spy's chance grows with the espionage points toward the victim.
constexpr LONG kTheftThreshold = 1189;
// Only technologies of a lower AI value than this are worth stealing.
constexpr LONG kStealableAIValue = 20;

classTech* TechRecord(LONG id, bool includeDisabled) {
  return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTech(id, includeDisabled) : nullptr;
}

const char* TableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
}

bool IsLocalPlayer(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// The other living empires of the major slots.
classCivilization* LivingMajor(LONG slot, const classCivilization* except) {
  classCivilization* civ =
      g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  return civ != nullptr && civ != except && civ->Banner().m_Eliminated == 0 ? civ : nullptr;
}

// The headline of the researched news: by the technology's category.
const char* ResearchedNewsEntry(const classTech& tech) {
  if (tech.m_Category == "Military") return "MilitaryTechResearched";
  if (tech.m_Category == "Defenses") return "DefenseTechResearched";
  return "MiscTechResearched";
}

const char* TechName(const classTech& tech) {
  return tech.m_DisplayName.empty() ? tech.m_ID.c_str() : tech.m_DisplayName.c_str();
}

}  // namespace

LONG CivResearch::AddResearchPoints(LONG points) {
  if (m_ResearchTarget == -1) return 0;
  if (m_ResearchTarget < 0 || m_ResearchTarget >= m_NumTechs || HasTech(m_ResearchTarget)) {
    m_ResearchTarget = -1;
    return 0;
  }
  const classTech* tech = TechRecord(m_ResearchTarget, true);
  if (tech == nullptr) {
    m_ResearchCarry = ClampToLong(static_cast<LONGLONG>(m_ResearchCarry) + points);
    return 0;
  }
  LONG& entry = m_TechPoints[static_cast<size_t>(m_ResearchTarget)];
  // Held below the "known" mark: only reaching the cost makes it known.
  const LONGLONG sum = static_cast<LONGLONG>(entry) + points + m_ResearchCarry;
  entry = sum < 0 ? 0 : ClampToLong(sum);
  ++m_ResearchTurns;
  m_ResearchCarry = 0;
  const LONG cost = GetResearchCost(*tech);
  if (entry < cost) return 0;
  m_ResearchCarry = entry - cost;
  GiveTech(m_ResearchTarget, true, false, false);
  return 1;
}

void CivResearch::GiveTechNamed(const char* name, bool notify, bool withPrerequisites,
                                      bool deferUnlocks) {
  const LONG id = g_pGalaxy != nullptr ? g_pGalaxy->Techs().FindTechId(name, true) : -1;
  if (id >= 0) GiveTech(id, notify, withPrerequisites, deferUnlocks);
}

void CivResearch::GiveTech(LONG id, bool notify, bool withPrerequisites, bool deferUnlocks) {
  GiveTechAt(id, notify, withPrerequisites, deferUnlocks, 0);
}

void CivResearch::GiveTechAt(LONG id, bool notify, bool withPrerequisites, bool deferUnlocks,
                                   int depth) {
  classTech* tech = TechRecord(id, true);
  if (tech == nullptr) return;
  // A game saved before the data gained technologies holds a shorter table.
  GrowResearchTable();

  if (withPrerequisites) {
    if (depth >= kMaxPrerequisiteDepth) {
      DebugError("GiveTech: the prerequisites of %s go deeper than %d; the rest are not given",
                 tech->m_ID.c_str(), kMaxPrerequisiteDepth);
    } else {
      for (int i = TECH_MAX_REQUIREMENTS - 1; i >= 0; --i) {
        const LONG r = tech->m_Requirements[i];
        if (r < 0 || GetTechPoints(r) == kKnown) continue;
        GiveTechAt(r, notify, true, false, depth + 1);
      }
    }
  }

  ApplyTechAbilities(*tech);
  MarkTechKnown(id, "GiveTech");

  const bool local = IsLocalPlayer(Civ().m_PlayerID);
  if (id == m_ResearchTarget) {
    if (g_pGalaxy != nullptr) g_pGalaxy->Ratings().AddCivStat(Civ().m_PlayerID, kStatTechsResearched, 1);
    if (m_ResearchTurns > static_cast<LONG>(Civ().Statistics().m_LongestResearchTurns)) {
      Civ().Statistics().m_LongestResearchTurns = static_cast<WORD>(m_ResearchTurns);
      Civ().Statistics().m_LongestResearchName = TechName(*tech);
    }
    m_ResearchTurns = 0;
    m_ResearchTarget = -1;
    if (local) ChooseNextResearch(id);
  }

  if (deferUnlocks)
    m_NewTechAcquired = 1;
  else
    Civ().Improvements().ApplyTechUnlocksForTech(tech);

  const LONG ethicsTech =
      g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_XENO_ETHICS) : -1;
  if (local) {
    if (notify) UIShowTechResearched(tech);
    UIRefreshResearchDisplay();
    if (IsGameInProgress() && g_pGalaxy != nullptr) {
      if (!g_pGalaxy->Senate().IsRZLawActive(kLawNoGovernmentChange)) {
        // The technologies of governments 1, 2 and 3, in that order.
        for (LONG government = 1; government <= 3; ++government) {
          const int which = classGalaxy::SPECIAL_TECH_STAR_REP + static_cast<int>(government) - 1;
          if (id == g_pGalaxy->Techs().GetSpecialTechId(which)) UIOfferGovernmentChange(government);
        }
      }
      if (id == ethicsTech) UIShowEthicsChoice();
    }
  } else {
    if (!deferUnlocks && id == ethicsTech) {
      // The AI commits to the side its alignment leans to.
      LONG type = ETHICS_NEUTRAL;
      const char* text = "AI set alignment to Neutral";
      if (Civ().Ethics().m_Alignment >= 61) {
        type = ETHICS_GOOD;
        text = "AI set alignment to Good";
      } else if (Civ().Ethics().m_Alignment < 40) {
        type = ETHICS_EVIL;
        text = "AI set alignment to Evil";
      }
      Civ().Ethics().SetEthics(type, true);
      DebugTrace("%s", text);
    }
    if (g_pGalaxy != nullptr && g_pGalaxy->Victory().m_VictoryRules[classGalaxy::VICTORY_AI_TECH] != 0 &&
        Civ().Banner().m_RaceID < NUM_MAJOR_CIV_SLOTS) {
      classTech* victory =
          TechRecord(g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY), true);
      if (victory != nullptr && victory->RequiresTech(id, false)) {
        bool all = true;
        for (LONG r : victory->m_Requirements) {
          if (r == -1) break;
          if (!HasTech(r)) all = false;
        }
        if (all) UIWarnAITechVictory(&Civ(), victory);
      }
    }
  }

  if (g_pGalaxy != nullptr && g_pGalaxy->Calendar().GetTurnNumber() != 0) {
    ONNMessage news;
    news.m_Kind = NEWS_TECH_RESEARCHED;
    std::string headline;
    FormatTableText(headline, TableText("Dialog", ResearchedNewsEntry(*tech)), "%s", TechName(*tech));
    CopyToField(news.m_Headline, sizeof(news.m_Headline), headline.c_str());
    Civ().Messages().PostMessage(news, true);
  }
}

void CivResearch::ApplyTechAbilities(const classTech& tech) {
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const LONG value = tech.m_Abilities[i];
    if (value == 0) continue;
    Civ().Abilities().AddAbilityAdjustment(i, value);
    Civ().Abilities().RecalcAbility(i);
    // The colonisation abilities open planet classes 2..6.
    if (value > 0 && i >= ABILITY_COLONIZE_HEAVY_GRAVITY && i <= ABILITY_COLONIZE_RADIOACTIVE)
      UIRefreshPlanetClass(i - (ABILITY_COLONIZE_HEAVY_GRAVITY - 2));
  }
}

void CivResearch::ChooseNextResearch(LONG finished) {
  if (g_pGalaxy == nullptr) return;
  const LONG count = g_pGalaxy->Techs().GetTechCount();
  for (LONG id = 0; id < count; ++id) {
    const classTech* tech = g_pGalaxy->Techs().GetTech(id, false);
    if (tech == nullptr || HasTech(id)) continue;
    if (!CanResearchTech(id) || !IsTechAllowed(id) || !tech->RequiresTech(finished, false)) continue;
    m_ResearchTarget = id;
    return;
  }
}

void CivResearch::TryStealTech() {
  if (g_pGalaxy == nullptr) return;
  bool any = false;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS && !any; ++slot) any = LivingMajor(slot, &Civ()) != nullptr;
  if (!any) return;
  // One exists, so the draw ends.
  classCivilization* victim = nullptr;
  while (victim == nullptr) victim = LivingMajor(crt_rand() % NUM_MAJOR_CIV_SLOTS, &Civ());
  const LONG slot = victim->m_PlayerID;
  if (slot < 0 || slot >= NUM_CIV_SLOTS || Civ().Espionage().m_AgentsOnCiv[slot] <= 0) return;
  const LONGLONG points = static_cast<DWORD>(Civ().Espionage().m_EspionagePoints[slot]);
  if (crt_rand() % (points + 1) > kTheftThreshold && crt_rand() % 10 == 5 &&
      victim->Banner().m_Eliminated == 0)
    StealTech(slot);
}

LONG CivResearch::StealTech(LONG slot) {
  classCivilization* victim =
      g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  if (victim == nullptr) return 0;
  if (crt_rand() % 5 == 2) return 0;
  const LONG count = g_pGalaxy->Techs().GetTechCount();
  if (count <= 1) return 0;
  LONG worth = 0;  // technologies worth the attempt
  for (LONG id = 0; id < count; ++id) {
    const classTech* tech = g_pGalaxy->Techs().GetTech(id, false);
    if (tech != nullptr && tech->m_CanBeStolen != 0 && tech->m_AIValue < kStealableAIValue &&
        victim->Research().HasTech(id) && !HasTech(id))
      ++worth;
  }
  if (worth == 0) return 0;

  // Any technology the victim knows and this empire lacks may come up; one
  // worth stealing exists, so the draw ends, but a draw that found nothing
  // after this many tries means broken data and stops.
  const LONG maxDraws = 1000 * count;
  LONG drawn = -1;
  for (LONG draws = 0; draws < maxDraws && drawn < 0; ++draws) {
    const LONG id = crt_rand() % count;
    if (id != 0 && victim->Research().HasTech(id) && !HasTech(id)) drawn = id;
  }
  if (drawn < 0) {
    DebugError("StealTech: no technology drawn after %d tries", static_cast<int>(maxDraws));
    return 1;
  }
  classTech* tech = g_pGalaxy->Techs().GetTech(drawn, true);
  if (tech == nullptr || tech->m_CanBeStolen == 0 || !IsTechAllowed(drawn)) return 1;
  if (IsLocalPlayer(Civ().m_PlayerID)) {
    std::string text;
    FormatTableText(text, TableText("EspionageText", "StolenTech"), "%s %s", TechName(*tech),
                    victim->Banner().m_DisplayName.c_str());
    g_pGalaxy->Messages().QueueMessagePopup("gfx\\Breakthrough01.png", text.c_str(), "Spy", -1, -1, 0);
    DebugMessage("%s", text.c_str());
  }
  GiveTech(drawn, true, false, false);
  g_pGalaxy->Ratings().AddCivStat(Civ().m_PlayerID, kStatTechsStolen, 1);
  return 1;
}

LONG CivResearch::ShareTechsWithMajors(LONG count) {
  if (g_pGalaxy == nullptr) return 0;
  const LONG techs = g_pGalaxy->Techs().GetTechCount();
  LONG given = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* other = LivingMajor(slot, &Civ());
    if (other == nullptr) continue;
    other->Research().GrowResearchTable();
    LONG toThis = 0;
    for (LONG id = 0; id < techs && (count == 0 || toThis < count); ++id) {
      if (GetTechPoints(id) != kKnown || id >= other->Research().m_NumTechs ||
          other->Research().GetTechPoints(id) == kKnown)
        continue;
      const classTech* tech = g_pGalaxy->Techs().GetTech(id, true);
      if (tech == nullptr || tech->m_CanBeTraded == 0) continue;
      other->Research().GiveTech(id, true, false, false);
      ++toThis;
    }
    given += toThis;
  }
  return given;
}

void CivResearch::GiveAllTechsOf(classCivilization* other) {
  if (other == nullptr || g_pGalaxy == nullptr) return;
  GrowResearchTable();
  const LONG techs = g_pGalaxy->Techs().GetTechCount();
  for (LONG id = 0; id < techs; ++id) {
    if (other->Research().HasTech(id) && IsTechAllowed(id)) GiveTech(id, false, false, true);
  }
}

void CivResearch::ApplyCreativeAbility() {
  // The galaxy's modifier and the empire's own total (none under the
  // Disease without its cure, as GetAbility reads them).
  const LONG creativity = Civ().Abilities().GetAbility(ABILITY_CREATIVITY);
  if (creativity == 0) return;
  // Drawn unsigned, as it always was: a negative creativity is a huge
  // divisor and (almost) never fires.
  if (static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(creativity) != 0) return;
  const classTech* tech = TechRecord(m_ResearchTarget, true);
  if (tech == nullptr) return;
  const float share = static_cast<float>(GetResearchCost(*tech)) * (static_cast<float>(creativity) * 0.01f);
  const LONG points = std::min(TruncToLong(share), CREATIVE_POINTS_CAP);
  AddResearchPoints(points);
  DebugMessage("***Creative ability gives %lu free research points***", static_cast<unsigned long>(points));
}
