// The stats page's lower half: nine bar pairs comparing the viewed empire
// with a chosen rival or with the leader of each statistic, the spinner
// that chooses, and the words of a selected pair.
#include <algorithm>
#include <string>

#include "control_ids/CivManagerStatsWnd.h"
#include "control_ids/DomesticGraphsEntryWnd.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_ratings.h"
#include "ports/interface_color.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/drawn_geometry.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/spinner.h"
#include "ui/screens/diplomacy/foreign_common.h"
#include "ui/screens/empire/civ_stats_page.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kCompareRowPackage = "screens\\DomesticGraphsEntryWnd.dxpack";
constexpr const char* kCompareTable = "CivManagerStatsWnd";

// The bars' rectangles within a row as the row package places them,
// recorded again by every row made (all rows share one package). Each bar
// keeps its own column; both grow from the floor of their rectangle.
RECT g_CompareBarRect[2] = {};

std::string CompareNumbered(const char* format, int n) {
  std::string out;
  FormatTableText(out, format, "%d", n);
  return out;
}

const char* CompareLogo(const classCivilization* civ) {
  return civ != nullptr && !civ->Banner().m_Logo.empty() ? civ->Banner().m_Logo.c_str() : nullptr;
}

}  // namespace

// ---- Bar rows

CDomesticGraphsEntryWnd::CDomesticGraphsEntryWnd(MWin* list, CivStatsRowCache* cache) : CCustomListBoxEntry(list) {
  SetName("DomesticGraphsEntryWnd");
  if (!LoadRowPackage(*this, kCompareRowPackage, cache, "Economic_Graphs_Entry_Back")) return;
  const WORD bar1 = ReportField(*this, ids::DomesticGraphsEntryWnd::Economic_Graphs_Entry_Bar_Status_1);
  const WORD bar2 = ReportField(*this, ids::DomesticGraphsEntryWnd::Economic_Graphs_Entry_Bar_Status_2);
  m_bar1 = GetFieldWindow(bar1);
  m_bar2 = GetFieldWindow(bar2);
  // Clicks on a bar belong to the row: it selects the pair.
  SetFieldTransparent(bar1, true, false);
  SetFieldTransparent(bar2, true, true);
  for (int k = 0; k < 2; ++k)
    if (MWin* bar = k == 0 ? m_bar1 : m_bar2) g_CompareBarRect[k] = bar->GetRect();
}

CDomesticGraphsEntryWnd::~CDomesticGraphsEntryWnd() = default;

int CDomesticGraphsEntryWnd::BarHeight(LONG value, DWORD maximum, int rectHeight) {
  const float ratio = maximum == 0 ? 0.0f : static_cast<float>(static_cast<DWORD>(value)) / static_cast<float>(maximum);
  // The unsigned value never exceeds the unsigned maximum, so the ratio is
  // at most 1 and the height fits the rectangle.
  const auto height = static_cast<SHORT>(ratio * static_cast<float>(rectHeight));
  return std::max<int>(height, kMinBarHeight);
}

void CDomesticGraphsEntryWnd::SizeBar(int k, LONG value, DWORD maximum) const {
  MWin* bar = Bar(k);
  const RECT& r = g_CompareBarRect[k - 1];
  const int height = BarHeight(value, maximum, r.bottom - r.top);
  // Bars grow upward from the bottom of the package's rectangle.
  bar->SetPosition(r.left, r.bottom - height);
  bar->SetSize(r.right - r.left, height);
}

void CDomesticGraphsEntryWnd::SetValues(const char* title, const char* logo1, const char* logo2, LONG value1,
                                        LONG value2, D3DCOLOR colour1, D3DCOLOR colour2) {
  m_value1 = value1;
  m_value2 = value2;
  SetColourARGB(GetInterfaceColor());
  const WORD titleField = ReportField(*this, ids::DomesticGraphsEntryWnd::Economic_Graphs_Entry_Title);
  SetFieldText(titleField, title != nullptr ? title : "");
  SetPictureFrame(ReportField(*this, ids::DomesticGraphsEntryWnd::Economic_Graphs_Entry_Bar_Logo_1), logo1);
  SetPictureFrame(ReportField(*this, ids::DomesticGraphsEntryWnd::Economic_Graphs_Entry_Bar_Logo_2), logo2);
  const DWORD maximum = std::max(static_cast<DWORD>(value1), static_cast<DWORD>(value2));
  const struct {
    int k;
    const char* objId;
    LONG value;
    D3DCOLOR colour;
  } bars[] = {{1, "Economic_Graphs_Entry_Bar_Status_1", value1, colour1},
              {2, "Economic_Graphs_Entry_Bar_Status_2", value2, colour2}};
  for (const auto& b : bars) {
    if (Bar(b.k) == nullptr) continue;
    SetFieldValue(ReportField(*this, b.objId), static_cast<int>(b.value), static_cast<int>(maximum));
    SizeBar(b.k, b.value, maximum);
    m_colours[b.k - 1] = b.colour;
  }
  SetFieldTextColour(titleField, 0xFFFFFFFF);
}

HRESULT CDomesticGraphsEntryWnd::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  const HRESULT result = CCustomListBoxEntry::Render(device, fontManager);
  if (IsHidden()) return result;
  // Each bar is a plain block of its empire's colour over its window: the
  // package gives the bars no picture, so a bar sized anew has nothing to
  // stretch.
  for (int k = 1; k <= 2; ++k) {
    MWin* bar = Bar(k);
    if (bar == nullptr || bar->IsHidden()) continue;
    const RECT r = bar->GetScreenRect();
    const auto left = static_cast<float>(r.left), top = static_cast<float>(r.top);
    const auto right = static_cast<float>(r.right), bottom = static_cast<float>(r.bottom);
    const D3DCOLOR colour = m_colours[k - 1];
    const Vertex2D quad[4] = {MakeVertex2D(left, top, colour), MakeVertex2D(right, top, colour),
                              MakeVertex2D(left, bottom, colour), MakeVertex2D(right, bottom, colour)};
    DrawUntexturedPrimitives(device, D3DPT_TRIANGLESTRIP, quad, 2);
  }
  return result;
}

// ---- The page's comparison

void CCivManagerStatsWnd::CreateComparison() {
  m_compareList = FieldAs<CustomListBox>(Field(ids::CivManagerStatsWnd::Economic_Graphs_GridList_Back));
  if (m_compareList != nullptr) m_compareList->horizontal = true;
  m_spinnerField = Field(ids::CivManagerStatsWnd::Economic_Graphs_Compare_Spinner_Back);
  m_spinner = FieldAs<Spinner>(m_spinnerField);
  SetFieldText(Field(ids::CivManagerStatsWnd::Economic_Graphs_Compare_Title),
               ReportText(kCompareTable, "CompareAgainst"));
  SetFieldText(Field(ids::CivManagerStatsWnd::Economic_Graphs_Summary_Title),
               ReportText(kCompareTable, "Summary"));
  for (int s = 0; s < kStatistics; ++s)
    m_statTitles[static_cast<size_t>(s)] = ReportText(kCompareTable, CompareNumbered("GraphTitle%d", s).c_str());
  m_topPlayer = true;
}

LONG CCivManagerStatsWnd::GetStatisticValue(const classCivilization* civ, int statistic) {
  if (civ == nullptr) return 0;
  switch (statistic) {
    case 0:
      return static_cast<LONG>(civ->Statistics().GetMilitaryShare());
    case 1:
      return civ->Statistics().m_Population;
    case 2:
      return static_cast<LONG>(civ->Statistics().GetApprovalShare());
    case 3:
      return static_cast<LONG>(civ->Statistics().GetRelationShare());
    case 4:
      return static_cast<LONG>(civ->Statistics().GetEconomicShare());
    case 5:
      return static_cast<LONG>(civ->Statistics().GetTreasuryShare());
    case 6:
      return static_cast<LONG>(civ->Statistics().GetInfluenceShare());
    case 7:
      return static_cast<LONG>(civ->Statistics().GetRelativeProductionShare());
    case 8:
      // The technology statistic the turn stored (the tech score).
      return civ->Statistics().GetStatistic(8);
    default:
      return 0;
  }
}

classCivilization* CCivManagerStatsWnd::LeaderOf(int statistic) const {
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return nullptr;
  return foreign::CivAt(g_pGalaxy->Ratings().FindTopEmpireForStat(g_ulLocalPlayerID, statistic));
}

void CCivManagerStatsWnd::RebuildSpinner() {
  m_spinner->ClearItems();
  m_itemSlots.clear();
  const classCivilization* local = foreign::CivAt(static_cast<LONG>(g_ulLocalPlayerID));
  int items = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS && local != nullptr; ++slot) {
    const classCivilization* civ = foreign::CivAt(slot);
    if (slot == static_cast<LONG>(g_ulLocalPlayerID) || civ == nullptr || civ->Banner().m_Eliminated != 0 ||
        civ->Relations().GetRelation(g_ulLocalPlayerID) == 0)
      continue;
    m_spinner->AddItem(civ->Banner().m_DisplayName.c_str(), false);
    m_itemSlots[items++] = slot;
  }
  m_spinner->AddItem(ReportText(kCompareTable, "TopPlayer"), false);
  m_empireItems = items;
  if (items == 0) return;
  // The item that matches what the page compares: the chosen rival while it
  // is listed, else the leaders. The spinner reports this selection as the
  // program's, which the change handler leaves alone, so the rebuild does
  // not run again inside itself.
  int chosen = m_empireItems;
  if (!m_topPlayer)
    for (const auto& [item, slot] : m_itemSlots)
      if (slot == m_comparedSlot) chosen = item;
  if (chosen == m_empireItems) m_topPlayer = true;
  m_spinner->SelectItem(chosen);
}

void CCivManagerStatsWnd::RebuildComparison() {
  // The spinner first: a rival no longer listed gives way to the leaders
  // before the bars are drawn.
  if (m_spinner != nullptr && m_spinnerRebuild) RebuildSpinner();
  // A chosen rival is found again by its slot: a pointer kept from before
  // a load would name an empire the load deleted.
  if (!m_topPlayer) m_compared = foreign::CivAt(m_comparedSlot);
  if (m_compareList != nullptr) {
    m_compareList->ClearEntries();
    m_compareCache.clear();
    CDomesticGraphsEntryWnd* selected = nullptr;
    for (int s = 0; s < kStatistics; ++s) {
      if (m_topPlayer) m_compared = LeaderOf(s);
      auto* row = new CDomesticGraphsEntryWnd(m_compareList, &m_compareCache);
      row->SetValues(m_statTitles[static_cast<size_t>(s)].c_str(), CompareLogo(m_viewed),
                     CompareLogo(m_compared), GetStatisticValue(m_viewed, s),
                     GetStatisticValue(m_compared, s),
                     m_viewed != nullptr ? m_viewed->Banner().m_InterfaceColor : 0xFFFFFFFF,
                     m_compared != nullptr ? m_compared->Banner().m_InterfaceColor : 0xFFFFFFFF);
      row->key = static_cast<DWORD>(s);
      m_compareList->AddEntry(row, 0, true);
      if (s == m_selectedStat) selected = row;
    }
    m_compareList->Relayout();
    if (selected != nullptr) m_compareList->SelectEntry(selected, false);
  }
  const WORD name = Field(ids::CivManagerStatsWnd::Economic_Graphs_Compare_Name_Title);
  const WORD logo = Field(ids::CivManagerStatsWnd::Economic_Graphs_Compare_Logo);
  if (m_compared == nullptr) {
    SetFieldText(name, "");
    SetPictureFrame(logo, nullptr);
    SetFieldText(Field(ids::CivManagerStatsWnd::Economic_Graphs_Compare_Value),
                 ReportText(kCompareTable, "None"));
    return;
  }
  SetFieldText(Field(ids::CivManagerStatsWnd::Economic_Graphs_Compare_Value), "");
  if (m_topPlayer) {
    SetFieldText(name, "");
    SetPictureFrame(logo, nullptr);
  } else {
    const classCivilization* rival = foreign::CivAt(m_comparedSlot);
    SetFieldText(name, rival != nullptr ? rival->Banner().m_DisplayName.c_str() : "");
    SetPictureFrame(logo, CompareLogo(rival));
  }
}

void CCivManagerStatsWnd::OnSpinnerChanged(int item) {
  GameStateGuard state;
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
  if (m_spinner != nullptr && m_spinner->GetCount() > 0) {
    if (item >= m_empireItems) {
      m_topPlayer = true;
    } else if (const auto found = m_itemSlots.find(item); found != m_itemSlots.end()) {
      m_topPlayer = false;
      m_comparedSlot = found->second;
      m_compared = foreign::CivAt(m_comparedSlot);
    }
  }
  m_spinnerRebuild = false;
  RebuildComparison();
  m_spinnerRebuild = true;
}

void CCivManagerStatsWnd::ShowStatisticDetail(int statistic, LONG value1, LONG value2) {
  m_selectedStat = statistic;
  const std::string label = ReportText(kCompareTable, CompareNumbered("Label%d", statistic).c_str());
  const auto valueText = [&](LONG value, bool asSigned) {
    std::string out;
    if (statistic == 1) {
      std::string millions;
      FormatMillions(static_cast<DWORD>(value), millions);
      FormatTableText(out, "%s %s", "%s %s", millions.c_str(), label.c_str());
    } else if (asSigned) {
      FormatTableText(out, "%d %s", "%d %s", static_cast<int>(value), label.c_str());
    } else {
      FormatTableText(out, "%lu %s", "%lu %s", static_cast<unsigned long>(static_cast<ULONG>(value)), label.c_str());
    }
    return out;
  };
  if (m_viewed != nullptr) {
    SetFieldText(Field(ids::CivManagerStatsWnd::Economic_Graphs_Info_Stat_Title_1),
                 valueText(value1, false).c_str());
    SetPictureFrame(Field(ids::CivManagerStatsWnd::Economic_Graphs_Info_Stat_Logo_1), CompareLogo(m_viewed));
  }
  if (m_topPlayer) m_compared = LeaderOf(statistic);
  if (m_compared != nullptr) {
    SetFieldText(Field(ids::CivManagerStatsWnd::Economic_Graphs_Info_Stat_Title_2),
                 valueText(value2, true).c_str());
    SetPictureFrame(Field(ids::CivManagerStatsWnd::Economic_Graphs_Info_Stat_Logo_2),
                    CompareLogo(m_compared));
  }
  SetFieldText(Field(ids::CivManagerStatsWnd::Economic_Graphs_Info_Title),
               ReportText(kCompareTable, CompareNumbered("GraphTitle%d", statistic).c_str()));
}
