// classGalaxy: the victory and defeat checks, the end of a game, the
// progress figures of the victory displays and the clean-up of dead ships
// when the AI phase begins. Main thread only.
#include "galaxy/galaxy_victory.h"

#include <functional>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/campaign.h"
#include "data/scenario.h"
#include "data/scenario_event.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_defeat.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "flow/game_session.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/story_log.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// A share has to exceed this value: 75 does not count, 76 does. GetCultureProgress tests for the
// same boundary as "< 76", so the two must change together.
constexpr LONG kCultureVictoryShare = 75;
// Compared with "<", so a win on turn 12 still counts as too early and one on turn 13 does not.
constexpr LONG kCheaterTurns = 13;
// CheckStatusOfAllianceVictory also divides by this value to turn a relation into 0 or 1, so
// changing it affects that figure as well as the alliance test in CheckVictory.
constexpr DWORD kAllied = 9;
constexpr DWORD kTeam = 10;

// The fallback keeps callers working when no string table exists, because the null pointer is
// never dereferenced.
const char* Text(const char* section, const char* key) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(section, key) : StringTable::NOT_FOUND_TEXT;
}

// Null counts as not living, so slot loops can pass an empty slot straight in. It only reads the
// stored flag, whereas the elimination tests in CheckVictory call CheckEliminated.
bool IsLivingCiv(const classCivilization* civ) { return civ != nullptr && civ->Banner().m_Eliminated == 0; }

void WritePercent(std::string& out, DWORD percent) {
  FormatString(out, "%lu%%", static_cast<unsigned long>(percent));
}

}  // namespace

bool GalaxyVictory::IsVictoryCode(LONG code) {
  switch (code) {
    case GAME_OVER_CONQUEST:
    case GAME_OVER_TECHNOLOGY:
    case GAME_OVER_ALLIANCE:
    case GAME_OVER_CULTURE:
      return true;
    // CheckVictory builds scenario codes in pairs, an odd one for a loss and the next even one for
    // a win. Code 16 is therefore a victory and 15 is not, and the range ends at 22, which is a
    // won event of kind 5.
    default:
      // Scenario conditions decided for the player: 12, 14 ... 22.
      return code >= 12 && code <= 22 && code % 2 == 0;
  }
}

bool GalaxyScenario::IsCampaignMissionWon() const {
  // A campaign with no further mission ends with the last one won.
  return GetCampaign() != nullptr && GalaxyVictory::IsVictoryCode(Self().m_lGameOver) && GetCampaign()->IsLastMission(true);
}

// Scans the major empires other than the player's and stops at the first living one that holds the
// technology. m_lWinnerSlot is written during the scan, so on success it already names the winner.
// With the rule off, the function returns before touching it.
bool GalaxyVictory::CheckAITechVictory() {
  if (m_VictoryRules[VICTORY_TECH] != 1) return false;
  const LONG techId = Self().GetSpecialTechId(SPECIAL_TECH_VICTORY);
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    if (static_cast<ULONG>(slot) == g_ulLocalPlayerID) continue;
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Defeat().CheckEliminated()) continue;
    m_lWinnerSlot = slot;
    // The bounds test comes first because the technology id may be negative or lie beyond this
    // empire's list. An entry of -1 in m_TechPoints is what counts as holding the technology.
    if (techId >= 0 && static_cast<size_t>(techId) < civ->Research().m_TechPoints.size() &&
        civ->Research().m_TechPoints[techId] == -1) {
      m_lGameOver = GAME_OVER_AI_TECHNOLOGY;
      return true;
    }
  }
  // The scan left the last living candidate in m_lWinnerSlot, so it has to be cleared when nobody
  // qualified.
  m_lWinnerSlot = -1;
  return false;
}

// The first rule that matches decides the game, so the order of the blocks sets which outcome
// takes precedence: a rival's technology win comes before the player's elimination, and both come
// before scenario events. This is not a pure query. A call can advance the culture counter, roll
// random numbers, queue popups and switch a victory rule off, so how often it is called affects
// the game.
LONG GalaxyVictory::CheckVictory() {
  m_lWinnerSlot = -1;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  classCivilization* localCiv = Galaxy().GetCivilization(g_ulLocalPlayerID);
  if (localCiv == nullptr) return 0;
  if (CheckAITechVictory()) return 1;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot)); IsLivingCiv(civ))
      civ->Statistics().CalcTotalPopulation();

  // The comma expression stores the code and then returns 1. The same form is used for the other
  // endings below.
  if (localCiv->Defeat().CheckEliminated()) return m_lGameOver = GAME_OVER_ELIMINATED, 1;

  if (CScenario* scenario = Self().GetScenario()) {
    if (CQVEvent* decided = scenario->FindTriggeredEvent(Galaxy())) {
      const bool won = decided->GetOutcome() == 1;
      // A win starts at 12 and a loss at 11, with two codes for each event kind. Kind 2 gives 16
      // when won and 15 when lost, which is the even and odd split that IsVictoryCode relies on.
      m_lGameOver = (won ? 12 : 11) + 2 * decided->GetKind();
      m_lWinnerSlot = won ? local : -1;
      return 1;
    }
    // Retirement is tested after the scenario's events, so an event decided in the same check
    // takes precedence over it.
    if (localCiv->Identity().m_Retired != 0) return m_lGameOver = GAME_OVER_SCENARIO_RETIRED, 1;
  } else if (localCiv->Identity().m_Retired != 0) {
    return m_lGameOver = GAME_OVER_RETIRED, 1;
  }

  const LONG techId = Self().GetSpecialTechId(SPECIAL_TECH_VICTORY);
  // Stays null when the victory technology cannot be found, which disables both technology tests
  // below.
  const char* techName =
      techId >= 0 && Self().GetTech(techId, true) != nullptr ? Self().GetTech(techId, true)->m_ID.c_str() : nullptr;
  if (m_lAITechWinAnnounced == 0 && m_VictoryRules[VICTORY_TECH] != 0 && techName != nullptr &&
      localCiv->Research().HasTechNamed(techName))
    return m_lGameOver = GAME_OVER_TECHNOLOGY, 1;

  // Handles another empire that holds the victory technology without ending the game. The loop
  // covers all NUM_CIV_SLOTS slots, not just the major ones, and does not ask whether the empire
  // is still living.
  if (m_VictoryRules[VICTORY_AI_TECH] != 0 && m_VictoryRules[VICTORY_TECH] != 0 && techName != nullptr) {
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
      if (slot == local) continue;
      classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
      if (civ == nullptr || !civ->Research().HasTechNamed(techName)) continue;
      if (m_lAITechWinAnnounced == 0) {
        std::string text;
        FormatTableText(text, Text("EndOfGame", "AITechWin"), "%s", civ->Banner().m_Name.c_str());
        Self().QueueMessagePopup(nullptr, text.c_str(), nullptr, -1, -1, 0);
      }
      // With the rule at 0, CheckAITechVictory, the player's own test above and this block are all
      // skipped in later checks, and GetTechProgress shows the "OFF" text. The announced flag
      // separately blocks the player's technology win and a second popup.
      m_VictoryRules[VICTORY_TECH] = 0;
      m_lAITechWinAnnounced = 1;
      break;
    }
  }

  // Starts true and is disproved by the first surviving rival, so the loop can stop there. Only
  // major slots are looked at, which means other surviving empires do not prevent a conquest,
  // apart from the RACE_ID_MENACE one tested below.
  bool othersGone = true;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS && othersGone; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ != nullptr && !civ->Defeat().CheckEliminated() && slot != local) othersGone = false;
  }
  classCivilization* menace = Self().GetCivOfRace(RACE_ID_MENACE);
  if (othersGone && (menace == nullptr || menace->Defeat().CheckEliminated()))
    return m_lGameOver = GAME_OVER_CONQUEST, 1;

  if (m_VictoryRules[VICTORY_ALLIED] != 0) {
    bool allFriends = true;
    // Without this flag, a galaxy with no other living major empire would pass as an alliance,
    // because nothing would have cleared allFriends. Relations of 9, 10 and 9 win, while a single
    // 8 among them blocks the victory.
    bool anyAlly = false;
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
      if (slot == local || !IsLivingCiv(civ)) continue;
      const DWORD relation = civ->Relations().GetRelation(static_cast<ULONG>(local));
      if (relation != kAllied && relation != kTeam) allFriends = false;
      if (relation >= kAllied) anyAlly = true;
    }
    if (allFriends && anyAlly) {
      m_lWinnerSlot = local;
      return m_lGameOver = GAME_OVER_ALLIANCE, 1;
    }
  }

  if (m_VictoryRules[VICTORY_CULTURAL] != 0 && Self().m_lYear > FIRST_YEAR) {
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
      if (!IsLivingCiv(civ) || civ->Statistics().m_TerritoryShare <= kCultureVictoryShare) continue;
      bool atWar = false;
      for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other) {
        classCivilization* enemy = Galaxy().GetCivilization(static_cast<ULONG>(other));
        if (other != slot && IsLivingCiv(enemy) && civ->Relations().IsAtWarWith(static_cast<ULONG>(other)))
          atWar = true;
      }
      // The flag is refreshed here only for empires above the share threshold, since the others
      // were skipped before this point. Any war with a living major empire holds the culture
      // victory back for this check.
      civ->Identity().m_AtWarFlag = atWar ? 1 : 0;
      if (atWar) continue;
      if (slot == local) {
        // The first qualifying check only announces that the player is close, and counting begins
        // with the next one. Starting from 0, the following ten checks raise the counter to 10 and
        // the one after that wins. War or a lost share pauses the count, as nothing in this
        // function resets it.
        if (Self().m_FirstTimeEvents[FIRST_TIME_CLOSE_TO_CULTURE_WIN] != 0) {
          if (++m_lCultureVictoryTurns > 10) {
            m_lWinnerSlot = local;
            return m_lGameOver = GAME_OVER_CULTURE, 1;
          }
        } else {
          Self().QueueMessagePopup(nullptr, Text("EventScreen", "FirstCloseToCWin"), nullptr, -1, -1, 0);
          Self().m_FirstTimeEvents[FIRST_TIME_CLOSE_TO_CULTURE_WIN] = 1;
          if (Self().m_pStoryGenerator)
            Self().m_pStoryGenerator->RecordPlayerEvent(STORY_CLOSE_TO_CULTURE_VICTORY, Self().GetTurnNumber(), slot);
        }
        continue;
      }
      // An empire the player has never met cannot win, and it ends the
      // check for the empires after it.
      if (civ->Relations().GetRelation(static_cast<ULONG>(local)) == 0) break;
      // A rival's culture win takes two steps, each with a chance of about one in ten per check:
      // first the warning, then the defeat. An empire gets one roll per check, so its own warning
      // and win cannot fall in the same check. The warned flag is shared by all empires rather
      // than kept per slot.
      if (m_lCulturalDefeatWarned != 0) {
        if (crt_rand() % 10 == 5) {
          m_lWinnerSlot = slot;
          return m_lGameOver = GAME_OVER_CULTURE_LOST, 1;
        }
      } else if (crt_rand() % 10 == 5) {
        ShowCulturalDefeatWarning(slot);
        m_lCulturalDefeatWarned = 1;
      }
    }
  }
  // Clears any code left from before, so that IsGameOver does not report an ending that this check
  // did not find.
  m_lGameOver = GAME_OVER_NONE;
  return 0;
}

namespace {

// The story code of a game's outcome for the local player; 0 for outcomes
// the story log has no code for.
LONG OutcomeStoryCode(LONG gameOver) {
  switch (gameOver) {
    case classGalaxy::GAME_OVER_CULTURE:
      return 106;
    case classGalaxy::GAME_OVER_CONQUEST:
      return 107;
    case classGalaxy::GAME_OVER_TECHNOLOGY:
      return 108;
    case classGalaxy::GAME_OVER_ALLIANCE:
      return 109;
    case classGalaxy::GAME_OVER_ELIMINATED:
      return 110;
    case classGalaxy::GAME_OVER_AI_TECHNOLOGY:
      return 111;
    // Culture defeats and retirements outside scenarios end up here although they have a movie, so
    // EndGame still writes the story log for them but records no outcome event.
    default:
      return 0;
  }
}

}  // namespace

// A non-zero code is taken as given and no rule is tested. With 0, CheckVictory decides, and
// nothing further happens if the game is not over. The steps after that run in a fixed order:
// final statistics, cheater flag, save, ranking, leaving the session, story log and finally the
// end screen.
void GalaxyVictory::EndGame(LONG code) {
  if (g_bAITestMode) return;
  if (code != 0) {
    m_lGameOver = code;
  } else if (CheckVictory() == 0) {
    return;
  }
  GetUiPort().ClearPopupQueue();
  Self().SetTurnPhase(0);
  GetUiPort().SetTurnButtonHidden(false);
  DebugMessage("Doing final stat calculations.");
  // Eliminated empires are included, as only empty slots are skipped.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot)))
      civ->Statistics().UpdateEndGameStatistics();
  // Only wins are marked, never early defeats. The flag is set before the save and before
  // IsOmnirankGame is asked, so both come after it.
  if (IsVictoryCode(m_lGameOver) && Self().GetTurnNumber() < kCheaterTurns) {
    Self().m_lCheater = 1;
    DebugMessage("Won in 12 weeks or less. Cheater.");
  }
  DebugMessage("%s", Text("SaveGame", "End_Game_Save"));
  GetUiPort().SaveEndOfGame(Self().GetCampaign() != nullptr);
  // Evaluated while the session is still marked as in game; the next line ends that state.
  const bool ranked = IsOmnirankGame();
  if (g_pGameSession != nullptr) g_pGameSession->SetInGame(false);
  // Stays null for a scenario that was lost or has no victory scene of its own. A null movie also
  // skips the whole story log block below, not just the film.
  const char* movie = nullptr;
  if (Self().GetScenario() == nullptr) {
    movie = GetGameOverMovie(m_lGameOver);
  } else if (IsVictoryCode(m_lGameOver) && !Self().GetScenario()->GetVictoryScenePath().empty()) {
    movie = Self().GetScenario()->GetVictoryScenePath().c_str();
  }
  if (CStoryGenerator* story = Self().GetStoryGenerator(); story != nullptr && movie != nullptr) {
    if (const LONG outcome = OutcomeStoryCode(m_lGameOver); outcome != 0)
      story->RecordPlayerEvent(outcome, Self().GetTurnNumber(), static_cast<LONG>(g_ulLocalPlayerID));
    // Named by the game's start stamp, the game's identifier.
    const std::string game = Self().GetGameStartStamp();
    story->WriteStoryLog(("Final_Log_For_Game_" + game).c_str());
    // The base game tells no epic history: its story ends with the log.
    if (!IsBaseEdition()) story->WriteEpicHistory(("FinalEpic_" + game).c_str());
  }
  GetUiPort().ShowEndOfGame(m_lGameOver, movie, ranked);
}

const char* GalaxyVictory::GetGameOverMovie(LONG code) {
  switch (code) {
    case GAME_OVER_CONQUEST:
      return "movies\\Victory_Military.bik";
    case GAME_OVER_TECHNOLOGY:
      return "movies\\Victory_Research.bik";
    case GAME_OVER_ALLIANCE:
      return "movies\\Victory_Alliance.bik";
    case GAME_OVER_CULTURE:
      return "movies\\Victory_Culture.bik";
    case GAME_OVER_ELIMINATED:
    case GAME_OVER_CULTURE_LOST:
    case GAME_OVER_AI_TECHNOLOGY:
    case GAME_OVER_RETIRED:
      return "movies\\You_Lose.bik";
    // Scenario outcomes have no movie here; EndGame takes a scenario's film from its victory scene
    // path instead.
    default:
      return nullptr;
  }
}

// Only shows the message. CheckVictory sets m_lCulturalDefeatWarned itself, so calling this from
// elsewhere does not open the way to a culture defeat.
void GalaxyVictory::ShowCulturalDefeatWarning(LONG slot) {
  classCivilization* leader = Galaxy().GetCivilization(static_cast<ULONG>(slot));
  classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  if (leader == nullptr) return;
  std::string text;
  FormatTableText(text, Text("SocialNews", "CulturalDefeat_Warning"), "%s %s %s",
                  leader->Banner().m_Name.c_str(), leader->Banner().m_Name.c_str(),
                  local != nullptr ? local->Banner().m_Name.c_str() : "");
  UIShowEventScreen("mini_meanwhile", text.c_str());
}

// The player's part of the planets held by major empires and the RACE_ID_MENACE empire. Unowned
// planets and those of other empires count on neither side. With 10 of 40 such planets the result
// is 25, and 1 of 3 gives 33 because the division truncates. The actual conquest test goes by
// eliminated empires, not by planets.
LONG GalaxyVictory::GetConquestProgress(std::string& out) const {
  out = "0%";
  if (Self().m_lStarCount == 0) return 0;
  LONG total = 0;
  LONG local = 0;
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
    const classPlanet* planet = Self().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() < 0) continue;
    const LONG owner = planet->GetOwner();
    const classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(owner));
    // The major empires are slots 0..12 (the check once counted 13 too).
    const bool counted =
        owner < NUM_MAJOR_CIV_SLOTS || (civ != nullptr && civ->Banner().m_RaceID == RACE_ID_MENACE);
    if (!counted) continue;
    ++total;
    if (static_cast<ULONG>(owner) == g_ulLocalPlayerID) ++local;
  }
  if (total == 0) return 0;
  const LONG percent = local * 100 / total;
  WritePercent(out, static_cast<DWORD>(percent));
  return percent;
}

// Not const because it refreshes the player's m_AtWarFlag. The first 90 percent stand for gaining
// territory and the last 10 for holding it over successive checks. A war with any living major
// empire drops the figure to 0.
LONG GalaxyVictory::GetCultureProgress(std::string& out) {
  if (m_VictoryRules[VICTORY_CULTURAL] != 1) {
    out = Text("OptionsMenu", "OFF");
    return 0;
  }
  out = "0%";
  classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  if (!IsLivingCiv(local) || Self().m_lYear <= FIRST_YEAR) return 0;
  bool atWar = false;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (static_cast<ULONG>(slot) != g_ulLocalPlayerID && IsLivingCiv(civ) &&
        civ->Relations().IsAtWarWith(g_ulLocalPlayerID))
      atWar = true;
  }
  local->Identity().m_AtWarFlag = atWar ? 1 : 0;
  if (atWar) return 0;
  LONG percent = 0;
  if (local->Statistics().m_TerritoryShare < 76) {
    // The factor is 1/76, so the share is scaled against the 76 needed and then stretched to 90. A
    // share of 40 gives 47 and a share of 75 gives 88, both cut down to whole numbers.
    percent =
        static_cast<LONG>(static_cast<float>(local->Statistics().m_TerritoryShare) * 0.013157895f * 90.0f);
  } else {
    // Five counted checks show as 95. The cap matters at the moment of victory, when the counter
    // stands at 11 and would otherwise give 101.
    percent = 90 + m_lCultureVictoryTurns;
    if (percent > 100) percent = 100;
  }
  WritePercent(out, static_cast<DWORD>(percent));
  return percent;
}

LONG GalaxyVictory::CheckStatusOfAllianceVictory(std::string& out) const {
  const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  if (local == nullptr) {
    DebugMessage("Could not find player civ in CheckStatusOfAllianceVictory");
    out.clear();
    return 0;
  }
  if (m_VictoryRules[VICTORY_ALLIED] != 1) {
    out = Text("OptionsMenu", "OFF");
    return 0;
  }
  LONG allies = 0;
  LONG counted = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    // Empires at war with the player are left out of the total altogether, so they do not lower
    // the percentage.
    if (static_cast<ULONG>(slot) == g_ulLocalPlayerID || !IsLivingCiv(civ) ||
        civ->Relations().IsAtWarWith(g_ulLocalPlayerID))
      continue;
    ++counted;
    // Integer division makes this a yes or no value: 9 and 10 give 1, and 0 to 8 give 0.
    allies += static_cast<LONG>(civ->Relations().GetRelation(g_ulLocalPlayerID) / kAllied);
  }
  // The divisor of 1 avoids a division by zero when no empire was counted, and the result is then
  // 0. Two allies among three counted empires give 66.
  const LONG percent = allies * 100 / (counted == 0 ? 1 : counted);
  WritePercent(out, static_cast<DWORD>(percent));
  return percent;
}

LONG GalaxyVictory::GetTechProgress(std::string& out) const {
  if (m_VictoryRules[VICTORY_TECH] != 1) {
    out = Text("OptionsMenu", "OFF");
    return 0;
  }
  out = "0%";
  classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  const classTech* victory = Self().GetTech(Self().GetSpecialTechId(SPECIAL_TECH_VICTORY), true);
  if (local == nullptr || victory == nullptr) return 0;
  if (local->Research().HasTech(victory->m_Id)) {
    WritePercent(out, 100);
    return 100;
  }
  // Both sums run along every path through the prerequisites. The cycles
  // were cut when the technologies loaded, so each sum is kept per
  // technology once worked out: the same figures as walking every path,
  // without the walk growing with the number of paths.
  const LONG count = Self().GetTechCount();
  // Both tables are indexed by technology id, which is why ids outside 0 to count - 1 are skipped
  // before use. A value of -1 means not worked out yet.
  std::vector<long long> researchedBelow(static_cast<size_t>(count), -1);
  std::vector<long long> unresearchedBelow(static_cast<size_t>(count), -1);
  // A std::function captured by reference, because the lambda has to call itself by name.
  std::function<void(const classTech&)> sums = [&](const classTech& tech) {
    const size_t at = static_cast<size_t>(tech.m_Id);
    if (researchedBelow[at] >= 0) return;
    // Set before descending so that the entry counts as visited. Should a technology be reached
    // again from below itself, the call returns instead of recursing without end.
    researchedBelow[at] = unresearchedBelow[at] = 0;
    long long researched = 0;
    long long unresearched = 0;
    for (int r = 0; r < tech.GetRequirementCount(); ++r) {
      const classTech* need = Self().GetTech(tech.m_Requirements[r], true);
      if (need == nullptr || need->m_Id < 0 || need->m_Id >= count) continue;
      sums(*need);
      const size_t n = static_cast<size_t>(need->m_Id);
      // A researched prerequisite adds its cost divided by 98, so one costing 980 adds 10, while
      // an unresearched one adds just 1. A technology reached through two paths is added twice, as
      // intended by the sums described above.
      if (local->Research().HasTech(need->m_Id))
        researched += need->GetResearchCost() / 98;
      else
        ++unresearched;
      researched += researchedBelow[n];
      unresearched += unresearchedBelow[n];
    }
    researchedBelow[at] = researched;
    unresearchedBelow[at] = unresearched;
  };
  // Must come before sums, which uses the id as an index without checking it.
  if (victory->m_Id < 0 || victory->m_Id >= count) return 0;
  sums(*victory);
  // The extra 1 keeps the figure above zero before anything has been researched, as long as the
  // needed sum is not over 100.
  const long long researched = 1 + researchedBelow[static_cast<size_t>(victory->m_Id)];
  // The remaining work is the victory technology's own cost plus, for each unresearched direct
  // prerequisite, its cost and the count of unresearched ones below it. A cost of 5000 gives 50,
  // and one prerequisite costing 1000 with three open below adds 13, making 63. A researched sum
  // of 21 then shows 33 percent.
  long long needed = victory->GetResearchCost() / 100;
  for (int r = 0; r < victory->GetRequirementCount(); ++r) {
    const classTech* need = Self().GetTech(victory->m_Requirements[r], true);
    if (need == nullptr || need->m_Id < 0 || need->m_Id >= count || local->Research().HasTech(need->m_Id))
      continue;
    needed += need->GetResearchCost() / 100 + unresearchedBelow[static_cast<size_t>(need->m_Id)];
  }
  // Integer division can leave 0 when the costs are under 100, and the next line divides by this
  // value.
  if (needed <= 0) needed = 1;
  const long long percent = researched * 100 / needed;
  WritePercent(out, static_cast<DWORD>(percent));
  return static_cast<LONG>(percent);
}

// Walks the ship list once and skips the local player's ships. Besides destroying lingering dead
// ships, it frees ships that sit in orbit with a planet as their target.
void GalaxyObjects::CleanUpDeadShips() {
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  for (classStarShip* ship = GetFirstShip(); ship != nullptr;) {
    // Fetched before anything is done to the ship, because destroying it may take it out of the
    // list.
    classStarShip* next = static_cast<classStarShip*>(ship->GetNext());
    if (ship->GetOwner() == local) {
      ship = next;
      continue;
    }
    if (ship->m_lHitPoints < 1 && !ship->IsRemoved() && ship->IsActive()) {
      DebugError("ERROR: Had to force clean up on dead ships that were lingering! (Ship Name: %s)",
                 ship->GetName().c_str());
      ship->Destroy(0);
    } else if (classPlanet* orbited = ship->m_pOrbitedPlanet) {
      // The ship is already at its target. One that can colonize leaves the orbit, and any other
      // drops its orders.
      if (orbited == ship->m_pTargetPlanet) {
        if (ship->CanColonizeShip())
          ship->LeaveOrbit(DIRECTION_NONE);
        else
          ship->ClearOrders(false);
      } else if (ship->m_pTargetPlanet != nullptr &&
                 ship->IsTileInRange(ship->m_pTargetPlanet->GetTileX(), ship->m_pTargetPlanet->GetTileY(),
                                     false)) {
        ship->LeaveOrbit(DIRECTION_NONE);
      }
    }
    ship = next;
  }
}
