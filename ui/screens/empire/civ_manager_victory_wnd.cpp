/*
 * Fills the page that shows, for four victory conditions, how far the local empire has come and
 * what it still has to do. Create loads the screen package and sets the fixed titles. UpdateFields
 * then pairs a progress text from the galaxy's victory code with a requirement text built here,
 * which GetRequirementText gets from one builder per condition. The builders read the live galaxy
 * and choose a table text by what they find. The page order is military, cultural, alliance,
 * research, and every table indexed by condition must keep it.
 */
#include "ui/screens/empire/civ_manager_victory_wnd.h"

#include "control_ids/CivManagerVictoryWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_victory.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kVictoryPackage = "screens\\CivManagerVictoryWnd.dxpack";
constexpr const char* kVictoryTable = "CivManagerVictoryWnd";
// The empire that counts toward the military condition wherever it sits
// among the minor slots.
constexpr ULONG kMenaceSlot = 23;
// Influence the cultural condition needs, and the turns it must be held.
constexpr LONG kCulturalInfluence = 76;
// The count of turns left starts from this figure: with 7 turns held, 10 - 7 = 3 are left.
constexpr LONG kCulturalTurnsHeld = 10;

const char* VictoryText(const char* entry) { return ReportText(kVictoryTable, entry); }

// Null without a galaxy, so callers test the result before they use it.
classCivilization* VictoryCiv(ULONG slot) { return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(slot) : nullptr; }

// A null empire counts as not living, so a loop over the slots can pass its lookup straight in.
bool VictoryLiving(const classCivilization* civ) {
  return civ != nullptr && civ->Banner().m_Eliminated == 0;
}

// The galaxy's switch of each condition, in the page's order.
bool ConditionOn(int condition) {
  // Without a galaxy every condition reads as switched off. The index is not checked here;
  // GetRequirementText checks the range before it calls.
  if (g_pGalaxy == nullptr) return false;
  static constexpr int kRule[CCivManagerVictoryWnd::kConditionCount] = {
      classGalaxy::VICTORY_CONQUEST, classGalaxy::VICTORY_CULTURAL, classGalaxy::VICTORY_ALLIED,
      classGalaxy::VICTORY_TECH};
  // Only the value 1 means on; any other stored value reads as off.
  return g_pGalaxy->Victory().m_VictoryRules[kRule[condition]] == 1;
}

// The major empires other than the local one that are still in the game,
// the last one's name, and how many pass the test.
template <typename Test>
ULONG CountOtherMajors(ULONG local, Test test, std::string& lastName) {
  // The slot number is compared with the local empire's id, so the two must be the same number.
  // The test runs only for living empires, which lets it use the reference without a null check.
  // lastName keeps its old value when nothing passes, and with a count of 1 it names exactly that
  // empire, which is the only case where callers show it.
  ULONG count = 0;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
    const classCivilization* civ = VictoryCiv(slot);
    if (slot == local || !VictoryLiving(civ) || !test(*civ)) continue;
    ++count;
    lastName = civ->Banner().m_DisplayName;
  }
  return count;
}

// Builds the text in two parts: the empires still to be beaten, then, if there are any, a
// paragraph on those already conquered. It looks the local empire up itself and copes with its
// absence, so it can run without one.
void MilitaryRequirement(std::string& out) {
  const ULONG local = g_ulLocalPlayerID;
  ULONG count = 0;
  std::string lastName;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    const classCivilization* civ = VictoryCiv(slot);
    if (civ == nullptr || slot == local) continue;
    // The loop covers all slots, not just the major ones, so the type test is what keeps other
    // empires out of the count.
    bool counted = civ->Banner().m_Eliminated == 0 && civ->Banner().m_CivType == CIV_TYPE_MAJOR;
    // The slot-23 empire counts while it is in the game; its elimination
    // check would destroy an empire with nobody left, which a page must not
    // do, so its answer is read from the stored flag and population.
    if (slot == kMenaceSlot)
      counted = civ->Banner().m_Eliminated == 0 && civ->Statistics().m_Population > 0;
    if (!counted) continue;
    ++count;
    lastName = civ->Banner().m_DisplayName;
  }
  if (count == 0)
    out = VictoryText("MilitaryVictoryReqKillNone");
  else if (count == 1)
    FormatTableText(out, VictoryText("MilitaryVictoryReqKillOne"), "%s", lastName.c_str());
  else
    FormatTableText(out, VictoryText("MilitaryVictoryReqKillPlural"), "%lu", static_cast<unsigned long>(count));
  // The empires the player has driven out, as the conquests counted them
  // (the figure the saved game keeps).
  const classCivilization* player = VictoryCiv(local);
  const LONG conquered = player != nullptr ? player->Statistics().m_CivsDestroyed : 0;
  // With no conquests the text ends here, without a trailing blank paragraph.
  if (conquered <= 0) return;
  std::string line;
  if (conquered == 1)
    line = VictoryText("MilitaryVictoryCivsConqueredOne");
  else
    FormatTableText(line, VictoryText("MilitaryVictoryCivsConqueredPlural"), "%lu",
                    static_cast<unsigned long>(conquered));
  out += "\n\n";
  out += line;
}

// Names the first obstacle in a fixed order: the opening year, then wars with other majors, then
// too little influence, then the turns still to hold it. Later obstacles stay unmentioned until
// the earlier ones are gone. The caller has already made sure that there is a galaxy.
void CulturalRequirement(const classCivilization& local, std::string& out) {
  const LONG year = g_pGalaxy->Calendar().m_lYear;
  if (year <= classGalaxy::FIRST_YEAR) {
    FormatTableText(out, VictoryText("CulturalVictoryReqGameYear"), "%ld", static_cast<long>(year + 1));
    return;
  }
  std::string lastName;
  const ULONG atWar = CountOtherMajors(
      local.m_PlayerID,
      [&](const classCivilization& civ) { return local.Relations().IsAtWarWith(civ.m_PlayerID); }, lastName);
  if (atWar == 1) {
    FormatTableText(out, VictoryText("CulturalVictoryReqPeace"), "%s", lastName.c_str());
    return;
  }
  if (atWar > 1) {
    FormatTableText(out, VictoryText("CulturalVictoryReqPeacePlural"), "%lu", static_cast<unsigned long>(atWar));
    return;
  }
  const LONG influence = local.Statistics().m_TerritoryShare;
  // At influence 80 with 7 turns held, 3 are left and the plural text shows 80 and 3. With 9 held,
  // 1 is left and the singular text shows 80 alone; it also serves once all 10 are held. At
  // influence 75 the turns play no part and the control text is shown.
  const LONG turnsLeft = kCulturalTurnsHeld - g_pGalaxy->Victory().m_lCultureVictoryTurns;
  if (influence < kCulturalInfluence)
    FormatTableText(out, VictoryText("CulturalVictoryReqControl"), "%ld", static_cast<long>(influence));
  else if (g_pGalaxy->Victory().m_lCultureVictoryTurns < kCulturalTurnsHeld && turnsLeft >= 2)
    FormatTableText(out, VictoryText("CulturalVictoryReqTurns"), "%ld %ld", static_cast<long>(influence),
                    static_cast<long>(turnsLeft));
  else
    FormatTableText(out, VictoryText("CulturalVictoryReqTurn"), "%ld", static_cast<long>(influence));
}

void AllianceRequirement(const classCivilization& local, std::string& out) {
  std::string lastName;
  // Counts the living majors whose relation is neither allied nor team, so one such empire is
  // enough to keep the condition open.
  const ULONG apart = CountOtherMajors(
      local.m_PlayerID,
      [&](const classCivilization& civ) {
        const DWORD level = local.Relations().GetRelation(civ.m_PlayerID);
        return level != classCivilization::RELATION_ALLIED && level != classCivilization::RELATION_TEAM;
      },
      lastName);
  if (apart == 0)
    out = VictoryText("AllianceVictoryReqNone");
  else if (apart == 1)
    FormatTableText(out, VictoryText("AllianceVictoryReqCiv"), "%s", lastName.c_str());
  else
    FormatTableText(out, VictoryText("AllianceVictoryReqCivs"), "%lu", static_cast<unsigned long>(apart));
}

void ResearchRequirement(const classCivilization& local, std::string& out) {
  // The chain runs through each technology's first prerequisite. The
  // loader cuts cycles; the walk still ends after as many steps as there
  // are technologies, so damaged data cannot hold the page.
  const LONG techCount = g_pGalaxy->Techs().GetTechCount();
  const classTech* tech = g_pGalaxy->Techs().GetTech(
      g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY), true);
  const classTech* last = nullptr;
  LONG unresearched = 0;
  for (LONG steps = 0; tech != nullptr && steps < techCount; ++steps) {
    // The walk goes from the victory technology down towards the basics and stops at the first one
    // known, so last ends as the deepest unknown one, the next to research on this chain.
    if (local.Research().KnowsTech(tech->m_Id)) break;
    ++unresearched;
    last = tech;
    tech =
        tech->GetRequirementCount() > 0 ? g_pGalaxy->Techs().GetTech(tech->m_Requirements[0], true) : nullptr;
  }
  // The victory technology itself is left out. If it needs B, B needs A and none is known, three
  // are unresearched, count is 2 and the text names A. If only the victory technology is unknown
  // count is 0, and if it is known count is -1; both take the first text, before the cast to
  // unsigned.
  const LONG count = unresearched - 1;
  const char* name = last != nullptr ? last->m_DisplayName.c_str() : "";
  if (count < 1)
    out = VictoryText("TechVictoryReqVictory");
  else if (count == 1)
    FormatTableText(out, VictoryText("TechVictoryReqTech"), "%s", name);
  else
    FormatTableText(out, VictoryText("TechVictoryReqTechs"), "%lu %s", static_cast<unsigned long>(count), name);
}

}  // namespace

CCivManagerVictoryWnd::CCivManagerVictoryWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("CivManagerVictoryWnd");
}

CCivManagerVictoryWnd::~CCivManagerVictoryWnd() {
  // The global is cleared only if it still points to this page, so destroying an old page cannot
  // drop a newer one.
  if (g_pCivManagerVictoryWnd == this) g_pCivManagerVictoryWnd = nullptr;
}

WORD CCivManagerVictoryWnd::Field(const char* objId) const { return GetFieldId(objId); }

void CCivManagerVictoryWnd::Create() {
  if (!CreateOnce(m_created)) return;
  // If the package fails to load, the titles are not set, since there are no controls to take
  // them.
  if (!LoadScreenPackage(*this, kVictoryPackage)) return;
  static const char* const kKinds[kConditionCount] = {"MilitaryVictory", "CulturalVictory", "AllianceVictory",
                                                      "ResearchVictory"};
  std::string objId, entry;
  for (int n = 1; n <= kConditionCount; ++n) {
    // Control and text names are built at run time from n, which counts from 1, so the compiler
    // cannot catch a mismatch with the package. The arrays count from 0, hence n - 1.
    FormatString(objId, "Victory_Condtion_Title_%d", n);
    FormatString(entry, "Condition%d", n);
    SetFieldText(Field(objId.c_str()), VictoryText(entry.c_str()));
    FormatString(objId, "Victory_Condtion_Type_Descripton_Title_%d", n);
    SetFieldFormattedText(Field(objId.c_str()), VictoryText(kKinds[n - 1]));
  }
  SetFieldText(Field(ids::CivManagerVictoryWnd::Victory_Desplay_Title),
               ReportText("CivManagerWnd", "VictoryStatus"));
}

// Only tints the page in the local empire's interface colour; the texts change in UpdateFields
// alone.
void CCivManagerVictoryWnd::Refresh() {
  GameStateGuard state;
  if (const classCivilization* local = VictoryCiv(g_ulLocalPlayerID))
    SetColourARGB(local->Banner().m_InterfaceColor);
}

// Leaves out empty for a condition out of range, without a galaxy, or when a condition other than
// the military one finds no local empire. It takes no lock itself; UpdateFields calls it while
// holding the game state.
void CCivManagerVictoryWnd::GetRequirementText(int condition, std::string& out) const {
  out.clear();
  if (condition < 0 || condition >= kConditionCount || g_pGalaxy == nullptr) return;
  if (!ConditionOn(condition)) {
    out = VictoryText("VictoryConditionDisabled");
    return;
  }
  // Handled before the local empire is looked up, because this text can do without it. That is
  // also why the null first entry of kMissing is never printed.
  if (condition == COND_MILITARY) {
    MilitaryRequirement(out);
    return;
  }
  const classCivilization* local = VictoryCiv(g_ulLocalPlayerID);
  if (local == nullptr) {
    static const char* const kMissing[kConditionCount] = {
        nullptr, "CivManagerVictoryWnd: Could not find player civ for influence victory.",
        "Could not find player civ for alliance victory status", "Could not find player civ for tech victory status"};
    DebugMessage("%s", kMissing[condition]);
    return;
  }
  if (condition == COND_CULTURAL)
    CulturalRequirement(*local, out);
  else if (condition == COND_ALLIANCE)
    AllianceRequirement(*local, out);
  else
    ResearchRequirement(*local, out);
}

void CCivManagerVictoryWnd::UpdateFields() {
  if (!m_created) Create();
  if (g_pGalaxy == nullptr) return;
  GameStateGuard state;
  std::string military, cultural, alliance, research;
  classCivilization* local = VictoryCiv(g_ulLocalPlayerID);
  // The cultural check stores the war state it finds; the turn's own check
  // is the one that may, so the mark goes back as the turn left it.
  const LONG atWar = local != nullptr ? local->Identity().m_AtWarFlag : 0;
  g_pGalaxy->Victory().GetCultureProgress(cultural);
  if (local != nullptr) local->Identity().m_AtWarFlag = atWar;
  g_pGalaxy->Victory().GetConquestProgress(military);
  g_pGalaxy->Victory().CheckStatusOfAllianceVictory(alliance);
  g_pGalaxy->Victory().GetTechProgress(research);
  // The progress texts were fetched in another order; this array puts them back in page order, so
  // that each lands beside the requirement text for the same condition.
  const std::string* values[kConditionCount] = {&military, &cultural, &alliance, &research};
  std::string objId, text;
  for (int n = 1; n <= kConditionCount; ++n) {
    FormatString(objId, "Victory_Condtion_Value_%d", n);
    SetFieldText(Field(objId.c_str()), values[n - 1]->c_str());
    GetRequirementText(n - 1, text);
    FormatString(objId, "Victory_Discription_Text_%d", n);
    SetFieldFormattedText(Field(objId.c_str()), text.c_str());
  }
}
