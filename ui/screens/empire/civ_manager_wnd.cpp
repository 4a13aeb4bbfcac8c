/*
 * Builds a tabbed frame from its screen package, makes one page for each tab inside a shared
 * container, and routes button presses, refreshes and key input to those pages. Refresh creates
 * the frame on first use; Create then loads the package and MakePages fills the container and the
 * page globals. A button press travels from OnMessage through SelectTab to the container, with
 * PageOfTab turning the tab index into a window. Show and UpdateFields use the remembered tab to
 * refill whichever page is current. Page factories have to be installed before Create, because the
 * pages are made only once.
 */
#include "ui/screens/empire/civ_manager_wnd.h"

#include <array>
#include <utility>

#include "control_ids/CivManagerWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_scenario.h"
#include "objects/planet.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/empire/civ_graphs_page.h"
#include "ui/screens/empire/civ_manager_governor_wnd.h"
#include "ui/screens/empire/civ_manager_list_wnd.h"
#include "ui/screens/empire/civ_manager_victory_wnd.h"
#include "ui/screens/empire/civ_stats_page.h"
#include "ui/screens/game/campaign_victory_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/property_page.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CCivManagerWnd* g_pCivManagerWnd = nullptr;
CCivManagerListWnd* g_pCivManagerListWnd = nullptr;
CCivManagerVictoryWnd* g_pCivManagerVictoryWnd = nullptr;
CCivManagerGovernorWnd* g_pCivManagerGovernorWnd = nullptr;
// These three have the base type because any page may fill their slots; code that needs a
// particular page class casts first, as SelectTab does for the statistics.
classEditFieldWin* g_pCivManagerGraphsWnd = nullptr;
classEditFieldWin* g_pCivManagerStatsWnd = nullptr;
classEditFieldWin* g_pCivManagerEventWnd = nullptr;

const KeyBindingRecord kCivManagerKeys[] = {keymaps::Bind('T', 0, kCivManagerKeyRallyPoint), keymaps::kEnd};

namespace {

constexpr const char* kFramePackage = "screens\\CivManagerWnd.dxpack";
constexpr const char* kFrameTable = "CivManagerWnd";

// Indexed by the Tab values, so the order must follow that enum: entry 3 is the victory button
// because TAB_VICTORY is 3. The strings are lookup keys for the package's controls, so their
// spelling has to stay as it is.
const char* const kTabButtons[CCivManagerWnd::kTabCount] = {
    "CivManager_Details_Tab", "CivManager_Graphs_Tab",   "CivManager_Government_Tab", "CivManager_Victory_Tab",
    "CivManager_Govenors_Tab", "CivManager_Stats_Tab", "CivManager_Events_Tab"};

// Label, text entry.
const std::pair<const char*, const char*> kFrameLabels[] = {
    {"CivManager_Button_Place", "Done"},
    {"CivManager_Header_Back_Title", "Title"},
    {"CivManager_Screen_Discription_Title", "Description"},
    {"CivManager_Government_Title", "GovEthics"},
    {"CivManager_Graphs_Title", "GraphsTimeline"},
    {"CivManager_Details_Title", "PlanetDetails"},
    {"CivManager_Events_Tab_Title", "EventTab"},
    {"CivManager_Victory_Title", "VictoryStatus"},
    {"CivManager_Govenors_Title", "Governors"},
    {"CivManager_Stats_Title", "StatsAndGraphs"},
};

// The window names of the plain pages of slots without a page factory.
const char* const kPlainPageNames[CCivManagerWnd::kTabCount] = {
    "CivManagerListWnd",     "CivManagerGraphsWnd", "CivManagerGovernmentWnd", "CivManagerVictoryWnd",
    "CivManagerGovernorWnd", "CivManagerStatsWnd",  "CivManagerEventWnd"};

struct ManagerHooks {
  std::array<CCivManagerWnd::PageFactory, CCivManagerWnd::kTabCount> factories;
};

// The table is built at the first call, so a factory can be installed however early in start-up
// SetPageFactory runs.
ManagerHooks& Hooks() {
  static ManagerHooks hooks;
  return hooks;
}

classEditFieldWin* MakePlainManagerPage(MWin* container, int tab) {
  auto* page = new classEditFieldWin(container);
  page->SetName(kPlainPageNames[tab]);
  return page;
}

// The page of a slot: its installed factory's, else this frame's own page
// for the colony list, victory and governors, else a plain page.
classEditFieldWin* MakeManagerPage(MWin* container, int tab) {
  // An empty slot tests false, and a factory that returns null falls through to the choices below,
  // so a tab gets a page either way.
  if (const auto& factory = Hooks().factories[static_cast<size_t>(tab)]) {
    if (classEditFieldWin* page = factory(container)) return page;
  }
  switch (tab) {
    case CCivManagerWnd::TAB_DETAILS:
      return new CCivManagerListWnd(container);
    case CCivManagerWnd::TAB_VICTORY:
      return new CCivManagerVictoryWnd(container);
    case CCivManagerWnd::TAB_GOVERNORS:
      return new CCivManagerGovernorWnd(container);
    default:
      return MakePlainManagerPage(container, tab);
  }
}

bool GalaxyRunsCampaign() { return g_pGalaxy != nullptr && g_pGalaxy->Scenario().GetCampaign() != nullptr; }

// Returns null without a galaxy. Both callers hold the game-state lock around the call.
classCivilization* ManagerLocalCiv() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

bool ManagerVisible(const MWin* window) { return window != nullptr && !window->IsHidden(); }

}  // namespace

// Installing replaces the slot's earlier factory, and an empty one restores the built-in choice.
// Pages already made are not rebuilt. An index outside the table is ignored.
void CCivManagerWnd::SetPageFactory(int tab, PageFactory factory) {
  if (tab >= 0 && tab < kTabCount) Hooks().factories[static_cast<size_t>(tab)] = std::move(factory);
}

// Tells only whether a factory is installed: a tab served by one of this frame's own page classes
// still answers false.
bool CCivManagerWnd::HasPageFactory(int tab) {
  return tab >= 0 && tab < kTabCount && static_cast<bool>(Hooks().factories[static_cast<size_t>(tab)]);
}


// The container's type is registered here, ahead of the package load in Create, which then expects
// the sheet control to be a CPropertyPageWnd.
CCivManagerWnd::CCivManagerWnd(MWin* parent) : classEditFieldWin(parent) {
  RegisterPropertyPageType(*controlGroup);
  SetName("CivManagerWnd");
}

CCivManagerWnd::~CCivManagerWnd() {
  // Only the frame that the global names may clear the page globals; destroying another instance
  // leaves the live pages reachable.
  if (g_pCivManagerWnd != this) return;
  // The pages go with the window tree before the frame; their globals
  // must not outlive them.
  g_pCivManagerListWnd = nullptr;
  g_pCivManagerVictoryWnd = nullptr;
  g_pCivManagerGovernorWnd = nullptr;
  g_pCivManagerGraphsWnd = nullptr;
  g_pCivManagerStatsWnd = nullptr;
  g_pCivManagerEventWnd = nullptr;
}

void CCivManagerWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kFramePackage)) return;
  // The frame takes the size of its background picture, and both are moved to the origin so that
  // they coincide.
  if (MWin* back = GetFieldWindow(ReportField(*this, ids::CivManagerWnd::CivManager_Screen_Background))) {
    SetSize(back->width, back->height);
    SetPosition(0, 0);
    back->SetPosition(0, 0);
  }
  m_doneField = GetFieldId(ids::CivManagerWnd::CivManager_Button_Place);
  for (const auto& [control, entry] : kFrameLabels) SetFieldText(GetFieldId(control), ReportText(kFrameTable, entry));
  // The ids are looked up once and kept, so OnMessage can match a press by comparing numbers.
  for (int tab = 0; tab < kTabCount; ++tab) m_tabFields[tab] = GetFieldId(kTabButtons[tab]);
  m_pageContainer =
      FieldAs<CPropertyPageWnd>(ReportField(*this, ids::CivManagerWnd::CivManager_Propertie_Sheet));
  // Without the container no pages are made, and the later steps that use it test for null.
  if (m_pageContainer == nullptr) {
    DebugError("CivManagerWnd: the package has no page container");
    return;
  }
  m_pageContainer->Show();
  MakePages();
}

void CCivManagerWnd::MakePages() {
  // The order of making is the container's child order.
  constexpr int kMakeOrder[] = {TAB_DETAILS, TAB_GRAPHS, TAB_VICTORY, TAB_GOVERNMENT,
                                TAB_GOVERNORS, TAB_STATS, TAB_EVENTS};
  for (int tab : kMakeOrder) {
    classEditFieldWin* page = MakeManagerPage(m_pageContainer, tab);
    // Where a typed global is set by cast, a factory page of another class leaves that global
    // null, although the page itself still joins the container.
    switch (tab) {
      case TAB_DETAILS: g_pCivManagerListWnd = dynamic_cast<CCivManagerListWnd*>(page); break;
      case TAB_GRAPHS: g_pCivManagerGraphsWnd = page; break;
      case TAB_VICTORY: g_pCivManagerVictoryWnd = dynamic_cast<CCivManagerVictoryWnd*>(page); break;
      case TAB_GOVERNMENT: m_governmentPage = page; break;
      case TAB_GOVERNORS: g_pCivManagerGovernorWnd = dynamic_cast<CCivManagerGovernorWnd*>(page); break;
      case TAB_STATS: g_pCivManagerStatsWnd = page; break;
      default: g_pCivManagerEventWnd = page; break;
    }
    page->Hide(0);
    m_pageContainer->AddPage(page);
    page->Create();
  }
  // The campaign page is made in every run, beside the ordinary victory page, so PageOfTab can
  // switch between the two whenever a campaign starts or ends.
  auto* campaign = new CCampaignVictoryWnd(m_pageContainer);
  campaign->registration.Register(campaign, g_pCampaignVictoryWnd);
  campaign->Hide(0);
  m_pageContainer->AddPage(campaign);
  campaign->Create();
}

MWin* CCivManagerWnd::PageOfTab(int tab) const {
  switch (tab) {
    case TAB_DETAILS: return g_pCivManagerListWnd;
    case TAB_GRAPHS: return g_pCivManagerGraphsWnd;
    case TAB_GOVERNMENT: return m_governmentPage;
    case TAB_VICTORY:
      return GalaxyRunsCampaign() ? static_cast<MWin*>(g_pCampaignVictoryWnd)
                                  : static_cast<MWin*>(g_pCivManagerVictoryWnd);
    case TAB_GOVERNORS: return g_pCivManagerGovernorWnd;
    case TAB_STATS: return g_pCivManagerStatsWnd;
    case TAB_EVENTS: return g_pCivManagerEventWnd;
    default: return nullptr;
  }
}

void CCivManagerWnd::LatchTab(int tab) {
  // The old button is released before the new one is latched, so pressing the current tab again
  // still ends with its button latched. A latched button has its hover highlight turned off.
  if (auto* old = dynamic_cast<PushButton*>(m_latchedTab)) {
    old->SetLatched(0);
    old->SetHoverHighlight(1);
  }
  m_latchedTab = GetFieldWindow(m_tabFields[tab]);
  if (auto* button = dynamic_cast<PushButton*>(m_latchedTab)) {
    button->SetLatched(1);
    button->SetHoverHighlight(0);
  }
}

// The range test here also protects LatchTab, which indexes the field table unchecked.
void CCivManagerWnd::SelectTab(int tab) {
  if (tab < 0 || tab >= kTabCount) return;
  LatchTab(tab);
  // Each press of the stats tab views the local empire again and keeps the
  // empire it is compared with.
  // (A plain page in the slot has no subjects.)
  auto* stats = dynamic_cast<CCivManagerStatsWnd*>(g_pCivManagerStatsWnd);
  if (tab == TAB_STATS && stats != nullptr) {
    classCivilization* local = nullptr;
    {
      GameStateGuard state;
      local = ManagerLocalCiv();
    }
    classCivilization* viewed = nullptr;
    classCivilization* compared = nullptr;
    stats->GetSubjects(&viewed, &compared);
    stats->SetSubjects(local, compared);
  }
  if (m_pageContainer != nullptr) m_pageContainer->SetPage(PageOfTab(tab));
  // Recorded even when there is no container, so the -1 start value is left behind after the first
  // selection.
  m_currentTab = tab;
}

// The fields are filled before the base class shows the window. Before Create there is nothing to
// fill.
void CCivManagerWnd::Show() {
  if (m_created) UpdateFields();
  classEditFieldWin::Show();
}

void CCivManagerWnd::UpdateFields() {
  if (m_keepPage == 1) return;
  if (m_currentTab == -1) SelectTab(TAB_GOVERNMENT);
  if (m_pageContainer == nullptr) return;
  // The tab outlives a game, but its page may not suit the next one: with tab 3 current, loading a
  // campaign changes the wanted page from the ordinary victory page to the campaign page, and the
  // container is switched here.
  if (m_currentTab == TAB_VICTORY) {
    MWin* wanted = PageOfTab(TAB_VICTORY);
    if (wanted != m_pageContainer->GetPage()) m_pageContainer->SetPage(wanted);
  }
  // The container's own UpdateFields runs only the base of the page's;
  // the page's override is what fills it.
  if (auto* page = dynamic_cast<classEditFieldWin*>(m_pageContainer->GetPage())) page->UpdateFields();
}

void CCivManagerWnd::Refresh() {
  if (!m_created) Create();
  // Opaque red stands in when there is no galaxy or no local empire. The lock covers just the
  // colour read, not the tinting that follows.
  D3DCOLOR colour = 0xFFFF0000;
  {
    GameStateGuard state;
    if (const classCivilization* local = ManagerLocalCiv()) colour = local->Banner().m_InterfaceColor;
  }
  SetColourARGB(colour);
  MWin* const order[] = {g_pCivManagerListWnd,  m_governmentPage, g_pCivManagerGovernorWnd,
                         g_pCivManagerStatsWnd, g_pCivManagerVictoryWnd,    g_pCivManagerGraphsWnd};
  // A null page fails the cast and is skipped, so this also works when Create made no pages.
  for (MWin* page : order)
    if (auto* screen = dynamic_cast<classEditFieldWin*>(page)) screen->Refresh();
  classEditFieldWin::Refresh();
}

LONG CCivManagerWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const auto field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // 0xFFFF marks a control that was not found, so a message carrying that value must match
      // neither the Done button nor a tab.
      if (field == m_doneField && m_doneField != 0xFFFF) {
        if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
        return 1;
      }
      for (int tab = 0; tab < kTabCount; ++tab)
        if (field == m_tabFields[tab] && field != 0xFFFF) {
          SelectTab(tab);
          break;
        }
      return 1;
    // Mouse moves and clicks are reported as handled; kinds not listed return 0.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return 0;
  }
  (void)window, (void)wparam, (void)lparam;
}

void CivManagerKeyCallback(void*, DWORD action, DWORD state) {
  if (state != 1 || action != kCivManagerKeyRallyPoint) return;
  // Visibility is tested on the frame, not on the colony list, so the key works from any tab as
  // long as the list has a selected planet.
  if (!ManagerVisible(g_pCivManagerWnd) || g_pCivManagerListWnd == nullptr) return;
  classPlanet* planet = g_pCivManagerListWnd->GetSelectedPlanet();
  if (planet != nullptr) UIShowRallyPoints(nullptr, planet, nullptr, 0);
}

// Adapts the handler signature to the callback: the value carries the key state, and the target
// window is not used.
void CivManagerKeyHandler(MWin*, DWORD action, std::uintptr_t value) {
  CivManagerKeyCallback(nullptr, action, static_cast<DWORD>(value));
}

bool CCivManagerWnd::IsColonyListShown() {
  return g_pCivManagerListWnd != nullptr && !g_pCivManagerListWnd->IsHidden();
}

// Before the pages exist the update is dropped; the same holds for the version taking several
// rows.
void CCivManagerWnd::UpdateColonyRow(LONG planetIndex) {
  if (g_pCivManagerListWnd != nullptr) g_pCivManagerListWnd->UpdateColonyRow(planetIndex);
}

void CCivManagerWnd::UpdateColonyRows(const std::vector<LONG>& planetIndices) {
  if (g_pCivManagerListWnd != nullptr) g_pCivManagerListWnd->UpdateColonyRows(planetIndices);
}

void CCivManagerWnd::RefreshGraphsPage() { RefreshCivGraphsPageForNewWeek(); }

// Only the empty, hidden frame is made and registered here; its package and pages wait for the
// first Refresh.
CCivManagerWnd* CreateCivManagerWindow(MWin* parent) {
  auto* frame = new CCivManagerWnd(parent);
  frame->registration.Register(frame, g_pCivManagerWnd)
      .GameScreenMode(CCivManagerWnd::kGameScreenMode)
      .CommandSlot(g_CivManagerCommands);
  frame->Hide(0);
  return frame;
}
