/*
 * Draws one statistic of the major empires as lines over the turns. Create loads the page once,
 * keeps the field ids of logos, swatches and buttons, and makes the first drawing through
 * SelectKind. After that a button press runs from OnMessage to SelectKind, which stores m_kind and
 * calls UpdateFields; that rebuilds legend, lines, ranges and labels from g_pGalaxy. m_largest is
 * worked out on the way and sets both the height of the plot and its top label.
 */
#include "ui/screens/shell/summary_graph.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "control_ids/SummaryGraphWnd.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/graph_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/summary_pages.h"
#include "platform/safeguards.h"

CSummaryGraphWnd* g_pSummaryGraphWnd = nullptr;

// The three button tables, kButtonKinds, kButtonNames and kGraphButtonTexts, share one index and
// must keep the same order: index 4 is series 6, the influence button and the text "Influence".
// Series 5 has no button.
const LONG CSummaryGraphWnd::kButtonKinds[kButtons] = {1, 2, 3, 4, 6};
const char* const CSummaryGraphWnd::kButtonNames[kButtons] = {
    "Summary_Graphs_Military_Button", "Summary_Population_Button", "Summary_Research_Button",
    "Summary_Manufacturing_Button", "Summary_Influence_Button"};

namespace {

constexpr const char* kGraphPackage = "screens\\SummaryGraphWnd.dxpack";
const char* const kGraphButtonTexts[CSummaryGraphWnd::kButtons] = {"Military", "Population", "Research",
                                                                   "Manufacturing", "Influence"};

// A swatch takes a colour only while colourising is on, so the page's own
// colour, set when it first shows, leaves the legend alone.
void SummaryTintSwatch(MWin* swatch, D3DCOLOR colour) {
  if (swatch == nullptr) return;
  swatch->colourize = 1;
  swatch->SetColourARGB(colour);
  swatch->colourize = 0;
}

}  // namespace

CSummaryGraphWnd::CSummaryGraphWnd(MWin* parent) : classEditFieldWin(parent) {
  // Done in the constructor, hence before Create loads the package whose graph field is taken as a
  // CGraphWnd.
  RegisterGraphWndType(*controlGroup);
  SetName("SummaryGraphWnd");
}

CSummaryGraphWnd::~CSummaryGraphWnd() {
  if (g_pSummaryGraphWnd == this) g_pSummaryGraphWnd = nullptr;
}

void CSummaryGraphWnd::Create() {
  // This guard also ends a loop: SelectKind below calls UpdateFields, which calls Create again
  // while the first call is still running.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kGraphPackage)) return;
  SummaryPageFitTo(*this, "Summary_Graphs_Back");
  for (int i = 0; i < kLogos; ++i) {
    std::string objId;
    FormatString(objId, "Summary_Graphs_Logo_%lu", static_cast<unsigned long>(i));
    m_logos[i] = Field(objId.c_str());
    FormatString(objId, "Summary_Graphs_Logo_Container_%lu", static_cast<unsigned long>(i));
    m_swatches[i] = Field(objId.c_str());
  }
  for (int i = 0; i < kButtons; ++i) m_buttons[i] = Field(kButtonNames[i]);
  m_graph = FieldAs<CGraphWnd>(Field(ids::SummaryGraphWnd::Summary_Graph_Window));
  if (m_graph != nullptr) {
    m_graph->Create();
    m_graph->Show();
    // Comes after the ids and the graph are stored, since it latches a button and draws at once.
    SelectKind(1);
  }
  for (int i = 0; i < kButtons; ++i)
    SetFieldText(m_buttons[i], ShellScreenText("SummaryGraphWnd", kGraphButtonTexts[i]));
}

void CSummaryGraphWnd::Refresh() {
  Create();
  SetColourARGB(SummaryPageColour());
  classEditFieldWin::Refresh();
}

void CSummaryGraphWnd::SelectKind(LONG kind) {
  const LONG* found = std::find(std::begin(kButtonKinds), std::end(kButtonKinds), kind);
  // A kind without a button leaves m_kind, the latches and the drawing as they were. Kind 6 is
  // found at index 4, so the fifth button is latched and the other four are released.
  if (found == std::end(kButtonKinds)) return;
  m_kind = kind;
  const int chosen = static_cast<int>(found - std::begin(kButtonKinds));
  for (int i = 0; i < kButtons; ++i)
    if (auto* button = FieldAs<PushButton>(m_buttons[i])) button->SetLatched(i == chosen ? 1 : 0);
  UpdateFields();
}

void CSummaryGraphWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  if (g_pGalaxy == nullptr) return;
  const classGalaxy& galaxy = *g_pGalaxy;

  // The legend: the first ten empires by slot; the positions left over
  // show no logo on the local empire's interface colour.
  int position = 0;
  // Empty slots take no legend position: with empires in slots 0 and 2 only, they fill positions 0
  // and 1. The legend stops at ten logos, while the loop for the lines below runs over every major
  // slot.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS && position < kLogos; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    SetPictureFrame(m_logos[position],
                    civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
    // The same race colour is given to the empire's line, which is what ties a logo to its line.
    SummaryTintSwatch(GetFieldWindow(m_swatches[position]), civ->Banner().m_RaceColor);
    ++position;
  }
  const classCivilization* local = galaxy.GetCivilization(g_ulLocalPlayerID);
  for (; position < kLogos; ++position) {
    SetPictureFrame(m_logos[position], nullptr);
    if (local != nullptr)
      SummaryTintSwatch(GetFieldWindow(m_swatches[position]), local->Banner().m_InterfaceColor);
  }

  // The lines: turns 0..T, but never more points than the history holds.
  const LONG turn = std::max<LONG>(galaxy.Calendar().GetTurnNumber(), 0);
  // The last index is one below the history's size, so turns 0 to lastTurn are at most
  // NUM_HISTORY_TURNS points. On turn 3 a line has four points.
  const LONG lastTurn = std::min<LONG>(turn, classCivilization::NUM_HISTORY_TURNS - 1);
  // Starts from zero for each drawing; otherwise a large value of the statistic shown before would
  // flatten the new lines.
  m_largest = 0;
  if (m_graph != nullptr) m_graph->ClearGraph(0);
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    std::vector<CGraphWnd::Point> points;
    points.reserve(static_cast<size_t>(lastTurn) + 1);
    for (LONG t = 0; t <= lastTurn; ++t) {
      const DWORD value = static_cast<DWORD>(civ->Statistics().GetHistoryAt(static_cast<int>(m_kind), t));
      m_largest = std::max(m_largest, value);
      points.emplace_back(static_cast<DWORD>(t), value);
    }
    if (m_graph != nullptr) m_graph->AddSeries(0, civ->Banner().m_RaceColor, points);
  }
  if (m_graph != nullptr) {
    // Turn 0 gives an empty span, which the control widens to 1.
    const DWORD maxX = lastTurn > 0 ? static_cast<DWORD>(lastTurn - 1) : 0;
    // Has to follow the loop, as m_largest is final only when every empire has been read. One
    // range for all the lines keeps them comparable.
    m_graph->SetRanges(0, 0, maxX, 0, m_largest);
    m_graph->DrawGraph(0);
  }

  SetFieldText(Field(ids::SummaryGraphWnd::Summary_Left_Date_Value), galaxy.Calendar().FormatDate(0).c_str());
  SetFieldText(Field(ids::SummaryGraphWnd::Summary_Right_Date_Value),
               galaxy.Calendar().FormatDate(static_cast<DWORD>(turn)).c_str());
  SetFieldText(Field(ids::SummaryGraphWnd::Summary_Grid_Bottom_Left_Value), "0");
  std::string top;
  FormatString(top, "%lu", static_cast<unsigned long>(m_largest));
  SetFieldText(Field(ids::SummaryGraphWnd::Summary_Grid_Top_Left_Value), top.c_str());
}

LONG CSummaryGraphWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  if (MWinKind(message) == MWIN_MSG_ACTIVATE) {
    // The low word of the message names the control. The value 0xFFFF is refused as a button even
    // where a stored id equals it.
    const WORD control = static_cast<WORD>(message & 0xFFFF);
    for (int i = 0; i < kButtons; ++i)
      if (control == m_buttons[i] && control != 0xFFFF) SelectKind(kButtonKinds[i]);
  }
  return SummaryPageMessage(message);
}
