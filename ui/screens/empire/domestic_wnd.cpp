/*
 * Builds the frame around the domestic pages and routes its clicks. CreateControls runs once, from
 * Create or Refresh, whichever comes first, and makes the pages as children of one property sheet.
 * SelectPage records the page number in m_page and latches the tabs, then UpdateFields puts the
 * matching window into the sheet. Activations arrive in OnMessage, which either selects a page,
 * opens the civilization manager or closes the screen. Pages the edition lacks stay null in
 * m_pages, so code that uses them tests for null.
 */
#include "ui/screens/empire/domestic_wnd.h"

#include <utility>

#include "control_ids/DomesticWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/render_lock.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_settings.h"
#include "ports/interface_color.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/empire/domestic_espionage_wnd.h"
#include "ui/screens/empire/domestic_lease_wnd.h"
#include "ui/screens/empire/domestic_texts.h"
#include "ui/screens/empire/domestic_trade_wnd.h"
#include "ui/screens/empire/economic_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/property_page.h"
#include "ui/screens/shell/shell_window_links.h"
#include "platform/safeguards.h"

CDomesticWnd* g_pDomesticWnd = nullptr;

namespace domesticwnd {

constexpr const char kTable[] = "DomesticWnd";

// objId is the control's name in the screen package; text is the key looked up in kTable, not the
// words shown.
struct Tab {
  const char* objId;
  const char* text;
};
// The expansion's tabs by page number.
constexpr Tab kPageTabs[DOMESTIC_PAGE_COUNT] = {
    {"Domestic_Economic_Tab", "Economy"},
    {"Domestic_Trade_Tab", "Trade"},
    {"Domestic_Espionage_Tab", "Espionage"},
    {"Domestic_Lease_Tab", "Leases"},
};
// The base edition's four tabs that open the civilization manager.
struct ManagerTab {
  const char* objId;
  const char* text;
  CivManagerTab tab;
};
// Each row carries its own tab value, so the order here is free. The same rows supply the labels,
// the list to hide in the expansion and the click targets in OnMessage.
constexpr ManagerTab kManagerTabs[] = {
    {"Domestic_Government_Tab", "Government", CivManagerTab::Government},
    {"Domestic_Governor_Tab", "Governor", CivManagerTab::Governor},
    {"Domestic_Stats_Tab", "Stats", CivManagerTab::Stats},
    {"Domestic_Graphs_Tab", "Graphs", CivManagerTab::Graphs},
};
// The base edition's tab row, left to right.
constexpr const char* kBaseTabOrder[] = {"Domestic_Economic_Tab", "Domestic_Government_Tab",
                                         "Domestic_Governor_Tab", "Domestic_Trade_Tab",
                                         "Domestic_Stats_Tab",    "Domestic_Graphs_Tab"};
// CreateControls walks these two orders with fixed counts, 6 for the base row and 4 for this one;
// a tab added here needs its count changed there.
constexpr const char* kExpansionTabOrder[] = {"Domestic_Economic_Tab", "Domestic_Trade_Tab",
                                              "Domestic_Espionage_Tab", "Domestic_Lease_Tab"};

}  // namespace domesticwnd

CDomesticWnd::CDomesticWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("DomesticWnd");
  // Registered in the constructor, before CreateControls loads the package, because the package's
  // Domestic_Window control is then fetched as a CPropertyPageWnd.
  RegisterPropertyPageType(*controlGroup);
}

void CDomesticWnd::ShipsScrapped() {
  // The lease page is made only outside the base edition, hence the null test.
  if (g_pDomesticLeaseAndMaintWnd != nullptr && !g_pDomesticLeaseAndMaintWnd->IsHidden())
    g_pDomesticLeaseAndMaintWnd->FillMaintenanceList();
}

CDomesticWnd::~CDomesticWnd() = default;

void CDomesticWnd::OnShownForMode(int mode) {
  // The other mode leaves m_page alone, so the screen comes back on the page last used.
  if (mode == kEspionageMode) SelectPage(DOMESTIC_PAGE_ESPIONAGE);
}

classEditFieldWin* CDomesticWnd::Page(int page) const {
  // Null both for a number out of range and for a page this edition does not make.
  return page >= 0 && page < DOMESTIC_PAGE_COUNT ? m_pages[page] : nullptr;
}

void CDomesticWnd::Create() {
  classEditFieldWin::Create();
  CreateControls();
}

void CDomesticWnd::CreateControls() {
  if (m_created) return;
  // Set before loading, so a package that fails to load is not tried again by a later Refresh.
  m_created = true;
  if (!LoadScreenPackage(*this, "screens\\DomesticWnd.dxpack", "Domestic_Window_Back")) return;
  using domestic::Text;
  SetFieldText(Field(ids::DomesticWnd::Domestic_Done_Button), Text(domesticwnd::kTable, "DoneBtn"));
  SetFieldText(Field(ids::DomesticWnd::Domestic_Title), Text(domesticwnd::kTable, "Title"));
  const bool base = IsBaseEdition();
  for (const auto& tab : domesticwnd::kPageTabs) SetFieldText(Field(tab.objId), Text(domesticwnd::kTable, tab.text));
  for (const auto& tab : domesticwnd::kManagerTabs)
    SetFieldText(Field(tab.objId), Text(domesticwnd::kTable, tab.text));
  // One package holds both editions' tabs: the edition's own stand in a row
  // from the first tab's place, the others are hidden.
  MWin* first = GetFieldWindow(Field(ids::DomesticWnd::Domestic_Economic_Tab));
  // The step is one tab width plus a gap of 8. With a first tab at x 20 and width 100 the step is
  // 108, so the third tab (k = 2) stands at 236.
  const int step = first != nullptr ? first->width + 8 : 0;
  const char* const* order = base ? domesticwnd::kBaseTabOrder : domesticwnd::kExpansionTabOrder;
  const int count = base ? 6 : 4;
  for (int k = 0; k < count; ++k)
    if (MWin* tab = GetFieldWindow(Field(order[k])); tab != nullptr && first != nullptr) {
      tab->SetPosition(first->x + k * step, first->y);
      // Clears only the hover bit and leaves the tab's other flags as the package set them.
      tab->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
    }
  if (base) {
    SetFieldHidden(Field(ids::DomesticWnd::Domestic_Espionage_Tab), true, false);
    SetFieldHidden(Field(ids::DomesticWnd::Domestic_Lease_Tab), true, false);
  } else {
    for (const auto& tab : domesticwnd::kManagerTabs) SetFieldHidden(Field(tab.objId), true, false);
  }

  m_sheet = FieldAs<CPropertyPageWnd>(Field(ids::DomesticWnd::Domestic_Window));
  // Without the sheet no page is made, and UpdateFields returns early on the same null.
  if (m_sheet == nullptr) return;
  m_sheet->Show();
  auto* economy = new CEconomicWnd(m_sheet);
  m_pages[DOMESTIC_PAGE_ECONOMY] = g_pEconomicWnd = economy;
  m_pages[DOMESTIC_PAGE_TRADE] = g_pDomesticTradeWnd = new CDomesticTradeWnd(m_sheet);
  if (!base) {
    m_pages[DOMESTIC_PAGE_ESPIONAGE] = g_pDomesticEspionageWnd = new CDomesticEspionageWnd(m_sheet);
    m_pages[DOMESTIC_PAGE_LEASES] = g_pDomesticLeaseAndMaintWnd = new CDomesticLeaseAndMaintWnd(m_sheet);
  }
  // Pages are hidden as they are added; from then on UpdateFields alone decides which one the
  // sheet shows.
  for (classEditFieldWin* page : m_pages) {
    if (page == nullptr) continue;
    page->Hide(0);
    // The frame hears the pages' notifications; the sheet holds them.
    page->SetOwner(this);
    m_sheet->AddPage(page);
  }
}

void CDomesticWnd::Refresh() {
  // Comes first because SelectPage needs the sheet and the tab controls.
  CreateControls();
  // A new game's first showing: the economy page takes its slider
  // positions from the empire again.
  if (g_pEconomicWnd != nullptr) classEditFieldWin::SetRefreshOnShow(g_pEconomicWnd, 1);
  SetColourARGB(GetInterfaceColor());
  SelectPage(DOMESTIC_PAGE_ECONOMY);
  classEditFieldWin::Refresh();
}

void CDomesticWnd::SelectPage(int page) {
  if (page != m_page) m_page = page;
  // Latched also when the page stays: the first showing of a game opens on
  // the economy page with its tab down.
  for (int k = 0; k < DOMESTIC_PAGE_COUNT; ++k)
    if (auto* tab = FieldAs<PushButton>(Field(domesticwnd::kPageTabs[k].objId)))
      tab->SetLatched(k == m_page ? 1 : 0);
  UpdateFields();
}

void CDomesticWnd::UpdateFields() {
  // While the frame is hidden only m_page and the latches change; the sheet catches up at the next
  // UpdateFields after showing.
  if (IsHidden() || m_sheet == nullptr) return;
  // The sheet is emptied first, so a null page leaves it blank and a page that stays the same is
  // taken out and put in again.
  m_sheet->SetPage(nullptr);
  classEditFieldWin* page = Page(m_page);
  if (page != nullptr) m_sheet->SetPage(page);
}

void CDomesticWnd::PressDone() {
  Hide(0);
  if (g_pEconomicWnd != nullptr) g_pEconomicWnd->OnClose();
  if (g_pDomesticTradeWnd != nullptr) g_pDomesticTradeWnd->Hide(0);
  if (g_pGameScreen != nullptr) {
    g_pGameScreen->UpdateAgentButton();
    g_pGameScreen->SwitchScreen(eScreenMap, false);
  }
}

void CDomesticWnd::OpenCivManager(CivManagerTab tab) {
  auto* manager = dynamic_cast<CCivManagerWnd*>(FindShellWindow("CCivManagerWnd"));
  // Tested before the switch, so that without a manager the player stays on this screen.
  if (manager == nullptr) return;
  int page = CCivManagerWnd::TAB_GOVERNMENT;
  // The two enumerations are separate, so the tab is mapped case by case and not cast.
  switch (tab) {
    case CivManagerTab::Government:
      page = CCivManagerWnd::TAB_GOVERNMENT;
      break;
    case CivManagerTab::Governor:
      page = CCivManagerWnd::TAB_GOVERNORS;
      break;
    case CivManagerTab::Stats:
      page = CCivManagerWnd::TAB_STATS;
      break;
    case CivManagerTab::Graphs:
      page = CCivManagerWnd::TAB_GRAPHS;
      break;
  }
  // The switch comes before SelectTab, so the tab asked for is applied after whatever showing the
  // manager does.
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(CCivManagerWnd::kGameScreenMode, false);
  manager->SelectTab(page);
}

LONG CDomesticWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low 16 bits of the message hold the control's id, which is compared with the ids looked up
  // by name.
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE) return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  // Within this range only activations act. Moves and the two clicks are reported as handled, the
  // remaining kinds as not handled.
  if (kind != MWIN_MSG_ACTIVATE)
    return kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK ? 1 : 0;
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kTabSound);
  if (field == Field(ids::DomesticWnd::Domestic_Done_Button)) {
    PressDone();
    return 1;
  }
  if (field == Field(ids::DomesticWnd::Domestic_Espionage_Tab)) {
    // The rule belongs to the tab only: the agent icon opens the page all
    // the same.
    if (g_pGalaxy != nullptr && g_pGalaxy->Settings().IsEspionageDisabled())
      UIShowEspionageDisabled();
    else
      SelectPage(DOMESTIC_PAGE_ESPIONAGE);
    return 1;
  }
  // Espionage is missing from this list because its tab was dealt with above, with its own check.
  for (const int page : {DOMESTIC_PAGE_ECONOMY, DOMESTIC_PAGE_TRADE, DOMESTIC_PAGE_LEASES})
    if (field == Field(domesticwnd::kPageTabs[page].objId)) {
      SelectPage(page);
      return 1;
    }
  for (const auto& tab : domesticwnd::kManagerTabs)
    if (field == Field(tab.objId)) {
      OpenCivManager(tab.tab);
      return 1;
    }
  return 1;
}

CDomesticWnd* CreateDomesticWindow(MWin* parent) {
  auto* screen = new CDomesticWnd(parent);
  screen->Hide(0);
  // Both modes show the same window; OnShownForMode tells them apart.
  screen->registration.Register(screen, g_pDomesticWnd)
      .GameScreenMode(CDomesticWnd::kGameScreenMode)
      .GameScreenMode(CDomesticWnd::kEspionageMode)
      .CommandSlot(g_DomesticScreenCommands);
  return screen;
}
