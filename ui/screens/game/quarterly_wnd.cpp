/*
 * Shows a report popup with a dated title, the caller's text and a list ranking the empires by one
 * stored measure. A popup request reaches the opener registered in CreateQuarterlyWindow, which
 * calls Setup, UpdateFields and Show in that order on the single window. Setup builds the controls
 * if needed, then has BuildRanking collect GetPollValue for each slot and sort the pairs before it
 * fills the list. The galaxy is read under the game-state guard, and the check box goes through
 * the stored preference instead of a member.
 */
#include "ui/screens/game/quarterly_wnd.h"

#include <memory>

#include "control_ids/QuarterlyWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_calendar.h"
#include "objects/colony.h"
#include "ports/interface_color.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/option_value_hook.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CQuarterlyWnd* g_pQuarterlyWnd = nullptr;

namespace {

constexpr const char* kQuarterlyPackage = "screens\\QuarterlyWnd.dxpack";
constexpr const char* kQuarterlyTable = "YearlyStatsWin";
// Races that never take part in a poll.
constexpr LONG kUnpolledRaces[] = {26, 29, 30};

const char* QuarterlyText(const char* entry) { return ReportText(kQuarterlyTable, entry); }

// The colonies' production as the turn stored it on each colony.
LONG StoredColonyOutput(LONG slot) {
  // Added up in 64 bits so that the running total cannot wrap; the result is narrowed to LONG on
  // return.
  LONGLONG sum = 0;
  empire_walks::ForEachOwnColony(slot, [&](LONG, const classColony& colony) { sum += colony.m_lProduction; });
  return static_cast<LONG>(sum);
}

}  // namespace

CQuarterlyWnd::CQuarterlyWnd(MWin* parent) : classEditFieldWin(parent) { SetName("QuarterlyWnd"); }

CQuarterlyWnd::~CQuarterlyWnd() = default;

WORD CQuarterlyWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CQuarterlyWnd::Create() {
  // Setup tests the same m_created flag, so the controls are bound a single time and reused for
  // later reports.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kQuarterlyPackage)) return;
  FitReportToBack(*this, Field(ids::QuarterlyWnd::Quarterly_Window_Back));
  m_title = GetFieldId(ids::QuarterlyWnd::Quarterly_Diologue_Title);
  m_listTitle = GetFieldId(ids::QuarterlyWnd::Quarterly_list_Title);
  m_listField = GetFieldId(ids::QuarterlyWnd::Quarterly_ListBox);
  m_reportTitle = GetFieldId(ids::QuarterlyWnd::Quarterly_Report_Title);
  m_reportText = GetFieldId(ids::QuarterlyWnd::Quarterly_Report_FText);
  m_showTitle = GetFieldId(ids::QuarterlyWnd::Quarterly_Show_Title);
  m_showCheck = GetFieldId(ids::QuarterlyWnd::Quarterly_Show_Checkbox);
  m_done = GetFieldId(ids::QuarterlyWnd::Quarterly_Done_Button);
  m_picture = GetFieldId(ids::QuarterlyWnd::Quarterly_Desplay_Picture);
  m_list = FieldAs<ListBox>(m_listField);
  if (m_list == nullptr) DebugError("ASSERT ERROR in file %s at line %lu.\n", __FILE__, 106ul);
  if (GetFieldWindow(m_showCheck) == nullptr)
    DebugError("ASSERT ERROR in file %s at line %lu.\n", __FILE__, 121ul);
  SetFieldText(m_done, QuarterlyText("Done"));
  SetFieldText(m_showTitle, QuarterlyText("ShowReports"));
  Refresh();
}

void CQuarterlyWnd::Refresh() {
  SetColourARGB(GetInterfaceColor());
  std::string robot;
  {
    // The guard covers just the lookup. The image name is kept in a local string, so the picture
    // can be set after the lock is released.
    GameStateGuard state;
    classCivilization* local = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
    if (local != nullptr) robot = local->Identity().GetRobotImage(true);
  }
  SetPictureFrame(m_picture, robot.empty() ? nullptr : robot.c_str());
}

void CQuarterlyWnd::UpdateFields() {
  // A preference that is not stored reads as 1, so the box starts out checked.
  SetFieldChecked(m_showCheck, GetPreferenceInt("GameOptions", "ShowQuarterlyReport", 1) != 0);
}

LONG CQuarterlyWnd::GetPollValue(const classGalaxy& galaxy, LONG poll, LONG slot) {
  // The range test comes before the slot is cast to ULONG, where a negative slot would turn into a
  // huge index. An unknown poll gives kNotPolled for every slot and so an empty ranking.
  if (poll < 0 || poll >= kPollCount || slot < 0 || slot >= NUM_CIV_SLOTS) return kNotPolled;
  const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
  if (civ == nullptr || civ->Banner().m_Eliminated != 0 || civ->Banner().m_CivType == CIV_TYPE_SPECIAL)
    return kNotPolled;
  for (LONG race : kUnpolledRaces)
    if (civ->Banner().m_RaceID == race) return kNotPolled;
  // An empire whose relation to the local player reads 0 stays out of the ranking.
  if (civ->Relations().GetRelation(g_ulLocalPlayerID) == 0) return kNotPolled;
  // What the turn stored: the Calc* rules would store them again.
  switch (poll) {
    case 0:
      return civ->Statistics().m_MilitaryMight;
    case 1:
      return civ->Treasury().m_EconomicOutput;
    case 2:
      return civ->Statistics().GetApprovalRating();
    case 3:
      return civ->Planets().m_ColonyCount;
    case 4:
      return civ->Influence().m_InfluencePerTurn;
    case 5:
      return civ->Ethics().m_Alignment;
    // Poll 6 is poll 5 turned round: negating the alignment lets the same highest-first order put
    // the lowest alignment on top. Alignments 40 and -70 become -40 and 70, so the second empire
    // leads.
    case 6:
      return -civ->Ethics().m_Alignment;
    case 7:
      return StoredColonyOutput(slot);
    // The range test above lets through 0 to 8, so this is poll 8. A new poll needs its own case
    // here and a higher kPollCount.
    default:
      return civ->Treasury().m_TradeIncome;
  }
}

void RankPollEntries(std::vector<std::pair<LONG, LONG>>& entries) {
  // The report's own exchange order (not a stable sort): empires with equal
  // values come out in the order these exchanges leave them.
  const size_t n = entries.size();
  // Both loops run over the full range, and that gives the descending order although the test
  // reads "less than". Values 1, 3, 2 become 3, 1, 2 when i is 1 and 3, 2, 1 when i is 2. With
  // values 1, 1, 2 in slots 0, 1, 2, the last pass swaps the first and third entries, so the slots
  // come out as 2, 1, 0 and the tied pair is reversed. Starting j at i + 1 would sort the other
  // way.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (entries[j].first < entries[i].first) std::swap(entries[i], entries[j]);
}

void CQuarterlyWnd::BuildRanking(LONG poll) {
  // Cleared before the galaxy test, so without a galaxy the ranking is empty instead of left over
  // from the previous report.
  m_ranking.clear();
  if (g_pGalaxy == nullptr) return;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const LONG value = GetPollValue(*g_pGalaxy, poll, slot);
    if (value != kNotPolled) m_ranking.emplace_back(value, slot);
  }
  RankPollEntries(m_ranking);
}

void CQuarterlyWnd::Setup(LONG poll, const char* title, const char* body) {
  // Create comes before the guard below, because its Refresh takes the game-state guard itself.
  if (!m_created) Create();
  GameStateGuard state;
  if (g_pGalaxy == nullptr) return;
  std::string text;
  const char* month = g_pGalaxy->Calendar().GetMonthName(0);
  FormatTableText(text, QuarterlyText("ScreenTitle"), "%s %ld", month != nullptr ? month : "",
                  static_cast<long>(g_pGalaxy->Calendar().m_lYear));
  SetFieldText(m_title, text.c_str());
  // The window is reused, so a null title or body leaves the text of the previous report in place.
  if (title != nullptr) SetFieldText(m_reportTitle, title);
  if (body != nullptr) SetFieldFormattedText(m_reportText, body);
  BuildRanking(poll);
  if (m_list != nullptr) {
    m_list->RemoveAllItems();
    for (size_t i = 0; i < m_ranking.size(); ++i) {
      const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(m_ranking[i].second));
      if (civ == nullptr) {
        DebugError("ASSERT ERROR in file %s at line %lu.\n", __FILE__, 196ul);
        continue;
      }
      // The rank shown is the list position plus one, so tied empires get different numbers. The
      // item carries the slot as its identifier, not the rank.
      FormatTableText(text, QuarterlyText("PollValue"), "%lu %s", static_cast<unsigned long>(i + 1),
                      civ->Banner().m_DisplayName.c_str());
      m_list->AddItem(text.c_str(), static_cast<DWORD>(m_ranking[i].second), LBI_END, 0, 0);
    }
  }
  std::string pollName;
  // Builds the table entry's name from the poll number: poll 3 looks up "Poll3Title".
  FormatString(pollName, "Poll%luTitle", static_cast<unsigned long>(poll));
  FormatTableText(text, QuarterlyText("PollTitle"), "%lu %s", static_cast<unsigned long>(m_ranking.size()),
                  QuarterlyText(pollName.c_str()));
  SetFieldText(m_listTitle, text.c_str());
}

LONG CQuarterlyWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // A field id of 0 is the value the members start with, so the second test keeps an unbound
      // button from matching a message for field 0.
      if (field == m_done && m_done != 0) {
        Hide(0);
        return 1;
      }
      if (field == m_showCheck && m_showCheck != 0) {
        // Through the options screen, whose row follows.
        const int on = GetPreferenceInt("GameOptions", "ShowQuarterlyReport", 1) != 0 ? 0 : 1;
        // The new value is the opposite of the stored one, and UpdateFields then reads the
        // preference back, so the box shows what was stored and not what was clicked.
        WriteOptionValue("GameOptions", "ShowQuarterlyReport", on);
        UpdateFields();
        return 1;
      }
      break;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      // Pointer input is reported as handled here and does not reach the base class.
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

CQuarterlyWnd* CreateQuarterlyWindow(MWin* parent) {
  auto* window = new CQuarterlyWnd(parent);
  window->registration.Register(window, g_pQuarterlyWnd)
      .PopupKind(CQuarterlyWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CQuarterlyWnd* report = g_pQuarterlyWnd;
        if (report == nullptr) return nullptr;
        // Takes ownership of the message and clears the request's pointer, so it is deleted once,
        // when this function returns. The title and text pointers given to Setup stay valid until
        // then. With no window the function has already returned, and the message stays with the
        // request.
        std::unique_ptr<CMessageData> record(request.pMessage);
        request.pMessage = nullptr;
        report->SetPopup(1);
        report->Setup(request.nParam, record != nullptr ? record->strTitle.c_str() : nullptr,
                      record != nullptr ? record->strText.c_str() : nullptr);
        report->UpdateFields();
        report->Show();
        return report;
      });
  window->Hide(0);
  return window;
}
