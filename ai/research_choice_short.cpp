// The short research choice of the MorVane and minor-race empires: a random
// base over the research time, a few category factors, the weapon and
// defence priorities and a random score; no situation and no memory of the
// last branch. The two differ only in the base weight's addend.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ai/ai_civilization.h"
#include "ai/research_table.h"
#include "core/debug_log.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_techs.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kMorVaneAddend = 5;
// The addend is the floor of the base weight, so a large one flattens the differences between AI
// values: value 9 gives 200 to 218 here, against 5 to 23 with the MorVane addend.
constexpr LONG kMinorRaceAddend = 200;
constexpr DWORD kPriorityBump = 9;
constexpr float kBaseExponent = 1.3f;

// The 1 makes a counter of 0 a neutral factor of 1 instead of wiping out the weight; a counter of
// 15 gives 4. It is added as a double, so a full counter cannot wrap.
float PriorityRoot(DWORD priority) {
  return static_cast<float>(std::sqrt(static_cast<double>(priority) + 1.0));
}

// A counter of the trio that leads the other two grows by the bump.
void BumpLeader(DWORD (&trio)[3]) {
  // A tie for the lead gives -1 and leaves the trio unchanged.
  const int winner = research_rules::TrioWinner(trio);
  if (winner >= 0) trio[winner] += kPriorityBump;
}

}  // namespace

void FormatResearchLogLine(char* out, std::size_t size, const char* empire, LONG slot, const char* tech) {
  // With no room there is not even space for the terminator, so nothing is written. Null names
  // print as empty text, since passing null to %s is undefined.
  if (out == nullptr || size == 0) return;
  // snprintf cuts a long technology name and always terminates.
  std::snprintf(out, size, "%s (%d): Researching: %s", empire != nullptr ? empire : "",
                static_cast<int>(slot), tech != nullptr ? tech : "");
}

// Works in one pass over the technologies, with a base draw and a score draw for each candidate
// and no chance draws between them.
void ChooseResearchShort(classCivilization& civ, LONG baseAddend) {
  if (g_pGalaxy == nullptr) return;
  classGalaxy& galaxy = *g_pGalaxy;
  const LONGLONG wideRate = static_cast<LONGLONG>(civ.Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH)) +
                            civ.Treasury().m_ResearchExpenses + 1;
  // At least 1, because the cost of each candidate is divided by it.
  const DWORD rate = wideRate < 1 ? 1u : static_cast<DWORD>(std::min<LONGLONG>(wideRate, 0xFFFFFFFFll));
  float best = 0.0f;
  LONG chosen = 0;

  const LONG count = galaxy.Techs().GetTechCount();
  for (LONG t = 0; t < count; ++t) {
    if (!civ.Research().CanResearchTech(t) || civ.Research().HasTech(t)) continue;
    const classTech* tech = galaxy.Techs().GetTech(t, false);
    if (tech == nullptr || !civ.Research().IsTechAllowed(t)) continue;
    const DWORD cost = static_cast<DWORD>(tech->GetResearchCost(&civ));
    // The short choice always draws from the AI value.
    float w = research_rules::BaseWeight(*tech, false, kBaseExponent, baseAddend);
    // The time counts in full here, without an exponent: a cost of 500 at rate 51 divides the
    // weight by 10.
    w = w / static_cast<float>(cost / rate + 1u);

    const std::uint8_t category = tech->m_RuleCategory;
    switch (category) {
      case TECH_CAT_PROPULSION:
        w *= 1.5f;
        break;
      case TECH_CAT_HULL:
      case TECH_CAT_GOVERNMENT:
      case TECH_CAT_INVASION:
        w *= 2.0f;
        break;
      default:
        break;
    }
    // Trade also meets the next test and so gains 6 times in all; diplomacy gains 3 times, and
    // only until the empire has Trade.
    if (category == TECH_CAT_TRADE ||
        (category == TECH_CAT_DIPLOMACY && !civ.Research().HasTechNamed("Trade")))
      w *= 3.0f;
    if (category == TECH_CAT_TRADE) w *= 2.0f;
    if (category == TECH_CAT_MILITARY) w *= 10.0f;

    // This runs once per candidate and changes the empire's own counters, so later candidates see
    // a larger lead: {3, 1, 0} is {12, 1, 0} for the first and {21, 1, 0} for the second. The
    // growth outlasts the call.
    BumpLeader(civ.AI().m_WeaponClassPriority);
    BumpLeader(civ.AI().m_DefenseClassPriority);
    // The slots are beam, missile and mass driver for weapons, and shields, point defence and
    // armour for defences, the same order as in Situation.
    switch (category) {
      case TECH_CAT_BEAM:
        w *= PriorityRoot(civ.AI().m_WeaponClassPriority[0]);
        break;
      case TECH_CAT_MISSILE:
        w *= PriorityRoot(civ.AI().m_WeaponClassPriority[1]);
        break;
      case TECH_CAT_MD:
        w *= PriorityRoot(civ.AI().m_WeaponClassPriority[2]);
        break;
      case TECH_CAT_SHIELDS:
        w *= PriorityRoot(civ.AI().m_DefenseClassPriority[0]);
        break;
      case TECH_CAT_PD:
        w *= PriorityRoot(civ.AI().m_DefenseClassPriority[1]);
        break;
      case TECH_CAT_ARMOR:
        w *= PriorityRoot(civ.AI().m_DefenseClassPriority[2]);
        break;
      default:
        break;
    }
    // These two tests go by the model key, not the category, so their factor comes on top of any
    // category factor above.
    if (tech->m_RuleModel == TECH_NAME_UNIVERSAL_TRANSLATOR) w *= 5.0f;
    if (tech->m_RuleModel == TECH_NAME_DIPLOMATIC_RELATIONS) w *= 5.0f;

    const float score = static_cast<float>(research_rules::DrawScore(w, 100.0f));
    // Equal scores keep the lower index, and index 0 is required if nothing scores above 0.
    if (score > best) {
      best = score;
      chosen = t;
    }
  }
  civ.Research().RequireTech(chosen);
  if (const classTech* tech = galaxy.Techs().GetTech(chosen, false)) {
    char line[256];
    FormatResearchLogLine(line, sizeof line, civ.Banner().m_DisplayName.c_str(), civ.m_PlayerID,
                          tech->m_DisplayName.c_str());
    // The finished line is passed as an argument, not as the format, so a percent sign in a name
    // is printed as it stands.
    DebugMessage("%s", line);
  }
}

void classAICivilization_MorVane::ChooseResearch() { ChooseResearchShort(*this, kMorVaneAddend); }
void classAICivilization_MinorRace::ChooseResearch() { ChooseResearchShort(*this, kMinorRaceAddend); }
