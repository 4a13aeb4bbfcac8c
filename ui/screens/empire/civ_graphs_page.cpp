/*
 * Draws one statistic of several empires as lines over a chosen span of weeks. Three values steer
 * it: m_kind picks the statistic, m_span the number of weeks back, and m_firstWeek is worked out
 * from the span. Buttons, spinner and new weeks change these and lead to UpdateFields, which
 * brings the timeline up to date, clears the graph and has it filled by PlotHistory, or by
 * PlotCurrentValues when the span is under two weeks. A file-level pointer, set in Create and
 * cleared in the destructor, lets new weeks reach the page.
 */
#include "ui/screens/empire/civ_graphs_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control_ids/CivManagerGraphsWnd.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "ports/interface_color.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/spinner.h"
#include "ui/screens/empire/empire_page_support.h"
#include "ui/screens/game/graph_wnd.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kGraphsPagePackage = "screens\\CivManagerGraphsWnd.dxpack";
constexpr const char* kGraphsPageTable = "MainGraphWnd";
// All lines go into the control's first graph.
constexpr int kGraphsPageGraph = 0;

// The position in this table is the kind number itself. It must agree with the cases in
// CurrentValue, with the series GetHistoryAt is asked for and with the order of the numbered
// buttons, so an entry cannot be moved alone.
const char* const kGraphKindCaptions[CCivManagerGraphsWnd::kKinds] = {
    "Economy",  "Military", "Population", "Research",   "Manufacturing", "Production",
    "Influence", "Morale",  "Popularity", "Diplomacy", "Treasury"};

// Negative turn numbers and a missing galaxy both read as week 0. Without the clamp, -1 cast to
// DWORD would become a huge week and FillTimeline would add items almost without end.
DWORD GraphsPageWeek() {
  return g_pGalaxy != nullptr ? static_cast<DWORD>(std::max<LONG>(g_pGalaxy->Calendar().GetTurnNumber(), 0))
                              : 0;
}

// The page that answers UIRefreshGraphs, while it lives.
CCivManagerGraphsWnd* g_GraphsPageForNewWeeks = nullptr;

}  // namespace

CCivManagerGraphsWnd::CCivManagerGraphsWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("CivManagerGraphsWnd");
  // Registered in the constructor, ahead of Create, so that the graph control's type is known by
  // the time the package is loaded.
  RegisterGraphWndType(*controlGroup);
}

CCivManagerGraphsWnd::~CCivManagerGraphsWnd() {
  // Cleared only when it still points here: a page created later may have taken the pointer over,
  // and it must keep receiving new weeks.
  if (g_GraphsPageForNewWeeks == this) g_GraphsPageForNewWeeks = nullptr;
}

classEditFieldWin* MakeCivGraphsPage(MWin* container) { return new CCivManagerGraphsWnd(container); }

// Does nothing while no page has been created, so the caller need not know whether one exists.
void RefreshCivGraphsPageForNewWeek() {
  if (g_GraphsPageForNewWeeks != nullptr) g_GraphsPageForNewWeeks->OnNewWeek();
}

WORD CCivManagerGraphsWnd::Field(const char* objId) const { return ReportField(*this, objId); }

// Looked up by field id at each call instead of being kept; callers must be ready for null.
CGraphWnd* CCivManagerGraphsWnd::Graph() const { return FieldAs<CGraphWnd>(m_graphField); }

void CCivManagerGraphsWnd::Create() {
  if (!CreateOnce(m_created)) return;
  // From now on the game model's new weeks reach this page.
  g_GraphsPageForNewWeeks = this;
  if (!LoadScreenPackage(*this, kGraphsPagePackage)) return;
  if (MWin* back = GetFieldWindow(Field(ids::CivManagerGraphsWnd::Graphs_Screen_Background))) {
    SetSize(back->width, back->height);
    SetPosition(0, 0);
    back->SetPosition(0, 0);
  }
  m_graphField = Field(ids::CivManagerGraphsWnd::Graphs_Graph_Window);
  if (CGraphWnd* graph = Graph()) graph->Show();
  for (int k = 0; k < kKinds; ++k) {
    const auto index = static_cast<size_t>(k);
    // Button names count from 1 and kinds from 0, so kind 0 is Graphs_Desplay_Button_1.
    m_kindButtons[index] = Field(EmpirePageNumbered("Graphs_Desplay_Button_%lu", static_cast<ULONG>(k + 1)).c_str());
    // A checked button marks the kind shown; the hover look would hide it.
    if (auto* button = FieldAs<PushButton>(m_kindButtons[index])) button->SetHoverHighlight(0);
    SetFieldText(m_kindButtons[index], ReportText(kGraphsPageTable, kGraphKindCaptions[k]));
  }
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Desplay_Button_Title),
               ReportText(kGraphsPageTable, "AvailableGraphs"));
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Ledgend_Button),
               ReportText(kGraphsPageTable, "Legend"));
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Timeline_Title),
               ReportText(kGraphsPageTable, "Timeline"));
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Button_View_1), ReportText(kGraphsPageTable, "MaxBtn"));
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Button_View_2), ReportText(kGraphsPageTable, "MinBtn"));
  m_spinnerField = Field(ids::CivManagerGraphsWnd::Graphs_Timeline_Spinner_Back);
  m_spinner = FieldAs<Spinner>(m_spinnerField);
  // Marks the starting kind before the first draw, so that button and graph agree from the start.
  // SelectGraphKind later relies on m_kind naming the checked button.
  SetFieldChecked(m_kindButtons[static_cast<size_t>(m_kind)], true);
  UpdateFields();
}

void CCivManagerGraphsWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  // Emptying the spinner makes the next FillTimeline write every item again, with the text table's
  // present wording.
  if (m_spinner != nullptr) m_spinner->ClearItems();
  classEditFieldWin::Refresh();
}

void CCivManagerGraphsWnd::SelectGraphKind(int kind) {
  if (kind < 0 || kind >= kKinds) return;
  // The old button is unchecked before the new one is checked. In the other order, choosing the
  // kind already shown would leave no button checked.
  SetFieldChecked(m_kindButtons[static_cast<size_t>(m_kind)], false);
  SetFieldChecked(m_kindButtons[static_cast<size_t>(kind)], true);
  m_kind = kind;
  UpdateFields();
}

// Keeps one spinner item per week from 0 to the current one, so that an item's index equals the
// span it stands for. It only appends; a timeline that has become too long has to be cleared by
// the caller.
void CCivManagerGraphsWnd::FillTimeline() {
  const DWORD week = GraphsPageWeek();
  // Recorded even without a spinner, because UpdateFields compares against it to notice that the
  // game has gone back in time.
  m_filledWeek = week;
  if (m_spinner == nullptr) return;
  const auto items = static_cast<DWORD>(m_spinner->GetCount());
  if (items == week + 1 && week != 0) return;
  const char* format = ReportText(kGraphsPageTable, "PastWeeks");
  // Starts at the present count, so only missing weeks are added: with 6 items (0 to 5) at week 7,
  // items 6 and 7 are appended. An empty spinner gets the full range.
  for (DWORD i = items; i <= week; ++i) {
    std::string text;
    FormatTableText(text, format, "%lu", static_cast<unsigned long>(i));
    m_spinner->AddItem(text.c_str(), false);
  }
}

// Gives the figure for PlotCurrentValues, where no history is drawn. An unknown kind gives 0,
// which plots as a line along the bottom.
LONG CCivManagerGraphsWnd::CurrentValue(classCivilization& civ, int kind) {
  switch (kind) {
    case 0:
    case 9:
      // Diplomacy has no current figure of its own: the economic share
      // stands in, as manufacturing's is the military share.
      return static_cast<LONG>(civ.Statistics().GetEconomicShare());
    case 1:
    case 4:
      return static_cast<LONG>(civ.Statistics().GetMilitaryShare());
    case 2:
      // The total the turn's planet count stored.
      return civ.Statistics().m_Population;
    case 3:
      return civ.Research().GetRelativeTechScore();
    case 5:
      return civ.Treasury().m_SocialExpenses;
    case 6:
      return static_cast<LONG>(civ.Statistics().GetInfluenceShare());
    case 7:
      return static_cast<LONG>(civ.Statistics().GetApprovalShare());
    case 8:
      return static_cast<LONG>(civ.Statistics().GetRelationShare());
    case 10:
      return static_cast<LONG>(civ.Statistics().GetTreasuryShare());
    default:
      return 0;
  }
}

void CCivManagerGraphsWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  // Taken before the local empire is looked up and held while the plot methods run, since they
  // read other empires' statistics, relations and banners.
  GameStateGuard state;
  if (EmpirePageLocal() == nullptr) return;
  const DWORD week = GraphsPageWeek();
  // This test has to come before FillTimeline, which overwrites m_filledWeek with the current week
  // and would hide the step back. Clearing the spinner lets the fill start again from item 0.
  if (week < m_filledWeek || week == 0) {
    // A new or loaded game went back in time: the whole (short) history.
    // The turn records the week's history itself; the page only reads it.
    m_span = week;
    if (m_spinner != nullptr) m_spinner->ClearItems();
  }
  FillTimeline();
  if (m_spinner != nullptr && m_spinner->GetSelectedIndex() <= 0 &&
      (static_cast<DWORD>(m_spinner->GetCount()) != week + 1 || week == 0))
    m_spinner->SelectItem(static_cast<int>(week));
  // The span is compared with the week first because both are unsigned: week 3 less a span of 5
  // would wrap to a huge number. In the normal case week 20 with a span of 8 starts at week 12.
  if (m_span > week) {
    m_span = week;
    m_firstWeek = 0;
  } else {
    m_firstWeek = static_cast<LONG>(week - m_span);
  }
  CGraphWnd* graph = Graph();
  if (graph == nullptr) return;
  // AddSeries adds to what the graph holds, so the old lines are cleared before either plot method
  // runs; DrawGraph follows once the series and ranges are in place.
  graph->ClearGraph(kGraphsPageGraph);
  // History ends at the week before the current one, so a span of 2 is the least that gives a
  // line: at week 10 it covers weeks 8 and 9. A span of 1 would give a single point.
  if (m_span >= 2)
    PlotHistory(week);
  else
    PlotCurrentValues(week);
  graph->DrawGraph(kGraphsPageGraph);
}

// Called from UpdateFields, which holds the lock and has checked the graph and the local empire;
// neither is tested again here. A span of at least 2 also means the week is not 0, so there is a
// galaxy.
void CCivManagerGraphsWnd::PlotHistory(DWORD week) {
  CGraphWnd* graph = Graph();
  const classCivilization* local = EmpirePageLocal();
  // The series hold kMaxWeeksPlotted weeks; an older start would read the
  // last entry again and again.
  const LONG first = std::max<LONG>(m_firstWeek, static_cast<LONG>(week) - kMaxWeeksPlotted);
  // The current week is left out of the lines; they stop at the last one before it.
  const LONG last = static_cast<LONG>(week) - 1;
  DWORD largest = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    // Empty slots and empires with which the local one has a relation of 0 get no line, and their
    // values do not stretch the y range either.
    if (civ == nullptr || local->Relations().GetRelation(static_cast<ULONG>(slot)) == 0) continue;
    std::vector<CGraphWnd::Point> points;
    points.reserve(static_cast<size_t>(last - first + 1));
    for (LONG w = first; w <= last; ++w) {
      const auto value = static_cast<DWORD>(civ->Statistics().GetHistoryAt(m_kind, w));
      // Collected over all drawn empires before the ranges are set, so the highest point of any
      // line touches the top of the graph.
      largest = std::max(largest, value);
      points.emplace_back(static_cast<DWORD>(w), value);
    }
    graph->AddSeries(kGraphsPageGraph, civ->Banner().m_RaceColor, points);
  }
  graph->SetRanges(kGraphsPageGraph, static_cast<DWORD>(m_firstWeek), static_cast<DWORD>(last), 0, largest);
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Left_Date_Value),
               g_pGalaxy->Calendar().FormatDate(static_cast<DWORD>(m_firstWeek)).c_str());
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Right_Date_Value),
               g_pGalaxy->Calendar().FormatDate(week).c_str());
  SetFieldNumber(Field(ids::CivManagerGraphsWnd::Graphs_Grid_Bottom_Left_Value), 0, false, nullptr);
  SetFieldNumber(Field(ids::CivManagerGraphsWnd::Graphs_Grid_Top_Left_Value), static_cast<LONG>(largest),
                 false, nullptr);
}

void CCivManagerGraphsWnd::PlotCurrentValues(DWORD week) {
  CGraphWnd* graph = Graph();
  LONG lastValue = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Relations().GetRelation(g_ulLocalPlayerID) == 0) continue;
    lastValue = CurrentValue(*civ, m_kind);
    const auto y = static_cast<DWORD>(lastValue);
    // Two points of equal height at x 0 and 1 make a flat line across the whole width, to match
    // the x range set below.
    graph->AddSeries(kGraphsPageGraph, civ->Banner().m_RaceColor, {{0, y}, {1, y}});
  }
  // The y range follows the last empire drawn, as the flat lines always
  // have; another empire's line may stand above it.
  const LONG top = lastValue * 2;
  graph->SetRanges(kGraphsPageGraph, 0, 1, 0, lastValue > 0 ? static_cast<DWORD>(top) : 1);
  // Both ends carry the same date, since the flat lines describe a single moment.
  const std::string date = g_pGalaxy->Calendar().FormatDate(week);
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Left_Date_Value), date.c_str());
  SetFieldText(Field(ids::CivManagerGraphsWnd::Graphs_Right_Date_Value), date.c_str());
  SetFieldNumber(Field(ids::CivManagerGraphsWnd::Graphs_Grid_Bottom_Left_Value), 0, false, nullptr);
  SetFieldNumber(Field(ids::CivManagerGraphsWnd::Graphs_Grid_Top_Left_Value), top, false, nullptr);
}

void CCivManagerGraphsWnd::OnNewWeek() {
  if (!m_created) return;
  // Must be read before FillTimeline: once it has added the new week, the item that was last is no
  // longer last. With item 9 selected at week 9, week 10 adds item 10 and the selection moves on
  // to it.
  const bool lastSelected = m_spinner != nullptr && m_spinner->GetSelectedIndex() == m_spinner->GetCount() - 1;
  FillTimeline();
  // A span that showed the whole history keeps showing it.
  if (lastSelected) m_spinner->SelectItem(m_spinner->GetCount() - 1);
  UpdateFields();
}

LONG CCivManagerGraphsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE: {
      if (control == 0) return 1;
      const DWORD week = GraphsPageWeek();
      // The first view button sets the span to every week so far, the second to 1, which is below
      // the limit for history and so brings up the flat current values. The spinner is moved along
      // so that it shows the same span.
      if (control == Field(ids::CivManagerGraphsWnd::Graphs_Button_View_1)) {
        m_span = week;
        if (m_spinner != nullptr) m_spinner->SelectItem(static_cast<int>(week));
        UpdateFields();
      } else if (control == Field(ids::CivManagerGraphsWnd::Graphs_Button_View_2)) {
        m_span = 1;
        if (m_spinner != nullptr) m_spinner->SelectItem(1);
        UpdateFields();
      } else if (control == Field(ids::CivManagerGraphsWnd::Graphs_Ledgend_Button)) {
        UIShowRaceLegend();
      } else {
        for (int k = 0; k < kKinds; ++k)
          if (control == m_kindButtons[static_cast<size_t>(k)]) SelectGraphKind(k);
      }
      return 1;
    }
    case MWIN_MSG_SPIN_SELECT:
      if (control != 0 && control == m_spinnerField) {
        // The selected value becomes the span at once, but the graph is redrawn only when lparam
        // is 0. UpdateFields cuts a span longer than the game down to the current week.
        m_span = static_cast<DWORD>(wparam);
        if (lparam == 0) UpdateFields();
      }
      return 0;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}
