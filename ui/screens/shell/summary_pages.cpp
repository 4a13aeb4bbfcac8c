/*
 * Fills the summary's two text pages from the finished game in g_pGalaxy. Both pages work alike:
 * Refresh and UpdateFields each call Create first, so either may come first, and UpdateFields then
 * writes the texts and the logo. The overview picks its title and its story separately from the
 * game-over code and the winner's slot, while the epic page copies the story generator's text
 * under the game state lock. The message, colour and fitting helpers here are free functions
 * because the summary's graph and table pages use them too.
 */
#include "ui/screens/shell/summary_pages.h"

#include <string>

#include "control_ids/SummaryEpicWnd.h"
#include "control_ids/SummaryOverviewWnd.h"
#include "core/game_state_lock.h"
#include "core/string_table.h"
#include "core/text_arguments.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/scenario.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/story_log.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

CSummaryOverviewWnd* g_pSummaryOverviewWnd = nullptr;
CSummaryEpicWnd* g_pSummaryEpicWnd = nullptr;

namespace {

constexpr const char* kOverviewPackage = "screens\\SummaryOverviewWnd.dxpack";
constexpr const char* kEpicPackage = "screens\\SummaryEpicWnd.dxpack";
constexpr const char* kOverviewTable = "SummaryOverviewWnd";

const char* SummaryOverviewText(const char* entry) { return ShellScreenText(kOverviewTable, entry); }

classCivilization* SummaryLocalEmpire() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// Null covers three cases: no galaxy, no local empire and an empty logo name. Otherwise the
// pointer leads into the banner's own string, so use it at once and don't keep it.
const char* SummaryLocalLogo() {
  const classCivilization* civ = SummaryLocalEmpire();
  return civ != nullptr && !civ->Banner().m_Logo.empty() ? civ->Banner().m_Logo.c_str() : nullptr;
}

}  // namespace

// ---- What the pages share

LONG SummaryPageMessage(DWORD message) {
  // Looks only at the kind of the message, not at the control in it. A page with buttons, such as
  // the graph, must therefore act on an activation itself before it returns this answer.
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_ACTIVATE:
      return 1;
    default:
      return 0;
  }
}

// The fallback serves both a missing galaxy and an empty local slot.
D3DCOLOR SummaryPageColour() {
  const classCivilization* civ = SummaryLocalEmpire();
  return civ != nullptr ? civ->Banner().m_InterfaceColor : ShellScreenColour();
}

void SummaryPageFitTo(classEditFieldWin& page, const char* backObjId) {
  page.FitToBackControl(page.GetFieldId(backObjId));
}

// ---- The overview's texts

const char* SummaryOverviewTitleEntry(LONG code, LONG winnerSlot, ULONG localSlot) {
  // With null the caller skips the title field, so code 0 changes no title although it does have a
  // story.
  if (code < 1 || code > 22) return nullptr;
  // Code 10 is judged by the winner's slot: winner 3 with local slot 3 is "Victory", winner 2 with
  // local slot 0 is "Defeat". The test for a negative slot comes before the cast, which would turn
  // -1 into a huge unsigned number.
  if (code == 10)
    return winnerSlot >= 0 && static_cast<ULONG>(winnerSlot) == localSlot ? "Victory" : "Defeat";
  return GalaxyVictory::IsVictoryCode(code) ? "Victory" : "Defeat";
}

// Chooses the names first and the text second. A scenario's text takes precedence, so the stories
// by code are used only in a game without a scenario.
std::string SummaryOverviewStory(const classGalaxy& galaxy) {
  const LONG code = galaxy.Victory().GetGameOverCode();
  const LONG winner = galaxy.Victory().m_lWinnerSlot;
  std::string race;
  std::string leader;
  // The story tells of the local empire, or of the empire that beat it.
  if (winner != -1 && static_cast<ULONG>(winner) != g_ulLocalPlayerID) {
    // The slot is held to the civilization table before the lookup; one outside it gives "?" just
    // as an empty one does. A winner of -1 doesn't get here and is told with the local empire's
    // names.
    const classCivilization* civ =
        winner >= 0 && winner < NUM_CIV_SLOTS ? galaxy.GetCivilization(static_cast<ULONG>(winner)) : nullptr;
    race = civ != nullptr ? civ->Banner().m_DisplayName : "?";
    leader = civ != nullptr ? civ->Banner().m_RaceLeader : "?";
  } else if (const classCivilization* civ = galaxy.GetCivilization(g_ulLocalPlayerID)) {
    race = civ->Banner().m_DisplayName;
    leader = civ->Banner().m_RaceLeader;
  }
  // These point into race and leader, which must not change until the text is filled in.
  const char* const r = race.c_str();
  const char* const l = leader.c_str();
  if (const CScenario* scenario = galaxy.Scenario().GetScenario()) {
    // The scenario's texts are its author's: filled, never used as a format.
    const std::string& text =
        GalaxyVictory::IsVictoryCode(code) ? scenario->GetVictoryText() : scenario->GetDefeatText();
    return FillTextArguments(text.c_str(), {l, r, r});
  }
  // Each story has its own number and order of names, so a change to a text's places must be
  // matched in its list here. Codes 0 and 3 share one story; a code not listed, such as 8 or 10,
  // gives an empty one.
  switch (code) {
    case 0:
    case 3:
      return FillTextArguments(SummaryOverviewText("StoryLostQuick"), {r, r, l, r});
    case 1:
      return FillTextArguments(SummaryOverviewText("StoryMilitaryVictory"), {r, l});
    case 2:
      return FillTextArguments(SummaryOverviewText("StoryTechWin"), {r});
    case 4:
      return FillTextArguments(SummaryOverviewText("StoryAlliancesVictory"), {r, l});
    case 5:
      return FillTextArguments(SummaryOverviewText("StoryCulturalDefeat"), {r, r, r, r});
    case 6:
      return FillTextArguments(SummaryOverviewText("StoryCulturalVictory"), {r, l});
    case 7:
      return FillTextArguments(SummaryOverviewText("StoryTechLoss"), {r});
    case 9:
      return FillTextArguments(SummaryOverviewText("StoryRetire"), {l, r, r});
    default:
      return {};
  }
}

std::string SummaryOverviewScoreLine(const classGalaxy& galaxy) {
  // Without a local empire there is no slot to ask a score for, and the caller leaves the score
  // field alone too.
  if (galaxy.GetCivilization(g_ulLocalPlayerID) == nullptr) return {};
  std::string line;
  const LONG score = galaxy.Ratings().GetScore(g_ulLocalPlayerID, galaxy.Victory().GetGameOverCode());
  FormatString(line, "%s %lu %s", SummaryOverviewText("TotalScore"),
               static_cast<unsigned long>(static_cast<DWORD>(score)), ShellScreenText("Units", "pts"));
  return line;
}

// ---- The overview

CSummaryOverviewWnd::CSummaryOverviewWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("SummaryOverviewWnd");
}

CSummaryOverviewWnd::~CSummaryOverviewWnd() {
  if (g_pSummaryOverviewWnd == this) g_pSummaryOverviewWnd = nullptr;
}

void CSummaryOverviewWnd::Create() {
  // Keeps the package from being loaded again, as Create runs at every Refresh and UpdateFields.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kOverviewPackage)) return;
  SummaryPageFitTo(*this, "Summary_OverView_Container");
}

void CSummaryOverviewWnd::Refresh() {
  Create();
  SetColourARGB(SummaryPageColour());
  classEditFieldWin::Refresh();
}

void CSummaryOverviewWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  if (g_pGalaxy == nullptr) return;
  const classGalaxy& galaxy = *g_pGalaxy;
  if (const char* title = SummaryOverviewTitleEntry(galaxy.Victory().GetGameOverCode(),
                                                    galaxy.Victory().m_lWinnerSlot, g_ulLocalPlayerID))
    SetFieldText(Field(ids::SummaryOverviewWnd::Summary_OverView_Title), SummaryOverviewText(title));
  // Kept in the member so that Story() returns what the page last showed.
  m_story = SummaryOverviewStory(galaxy);
  SetFieldFormattedText(Field(ids::SummaryOverviewWnd::Summary_OverView_Text), m_story.c_str());
  // Without a local empire the score and the logo keep what they had; title and story are still
  // written.
  if (galaxy.GetCivilization(g_ulLocalPlayerID) != nullptr) {
    SetFieldText(Field(ids::SummaryOverviewWnd::Summary_OverView_Score_Title),
                 SummaryOverviewScoreLine(galaxy).c_str());
    SetPictureFrame(Field(ids::SummaryOverviewWnd::Summary_OverView_Logo), SummaryLocalLogo());
  }
}

LONG CSummaryOverviewWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  return SummaryPageMessage(message);
}

// ---- The epic page

CSummaryEpicWnd::CSummaryEpicWnd(MWin* parent) : classEditFieldWin(parent) { SetName("SummaryEpicWnd"); }

CSummaryEpicWnd::~CSummaryEpicWnd() {
  if (g_pSummaryEpicWnd == this) g_pSummaryEpicWnd = nullptr;
}

void CSummaryEpicWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kEpicPackage)) return;
  SummaryPageFitTo(*this, "Summary_Epic_Container");
  // The title is the same in every game and is set once here; the text starts empty and is written
  // by UpdateFields.
  SetFieldText(Field(ids::SummaryEpicWnd::Summary_Epic_Title),
               ShellScreenText("SummaryEpicWnd", "EpicTitle"));
  SetFieldFormattedText(Field(ids::SummaryEpicWnd::Summary_Epic_Text), "");
}

void CSummaryEpicWnd::Refresh() {
  Create();
  SetColourARGB(SummaryPageColour());
  classEditFieldWin::Refresh();
}

void CSummaryEpicWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  // Only a game that keeps a story (-STORYLOG) holds a story generator; it
  // wrote its epic history when the game ended.
  std::string epic;
  bool told = false;
  if (g_pGalaxy != nullptr) {
    // The lock covers finding the generator and copying its text. The copy in epic lets the field
    // be set after the lock is released at the end of this block.
    GameStateGuard lock;
    if (const CStoryGenerator* story = g_pGalaxy->DataLoad().GetStoryGenerator()) {
      epic = story->GetEpicText();
      told = true;
    }
  }
  // A game without a story shows none, whatever the last game's page told.
  SetFieldFormattedText(Field(ids::SummaryEpicWnd::Summary_Epic_Text), told ? epic.c_str() : "");
  SetPictureFrame(Field(ids::SummaryEpicWnd::Summary_Epic_Logo), SummaryLocalLogo());
}

LONG CSummaryEpicWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) { return SummaryPageMessage(message); }
