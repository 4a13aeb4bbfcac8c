/*
 * Builds the foreign-relations screen once from its package, with its tab row and six pages, and
 * then keeps one current page and one selected empire. Refresh starts on the relations page; a tab
 * click goes through SelectPage to UpdateFields, which enables tabs and repairs the selection
 * under the game-state lock, and ShowSelectedPage then hands the selection to the page. Pages
 * report back through OnMessage, which stores the new slot in m_selected without redrawing.
 * CreateControls has to run before UpdateFields, which otherwise returns at once.
 */
#include "ui/screens/diplomacy/foreign_wnd.h"

#include "control_ids/ForeignWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "data/game_types.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/diplomacy/foreign_relations_wnd.h"
#include "ui/screens/diplomacy/foreign_report_wnd.h"
#include "ui/screens/diplomacy/foreign_rz_wnd.h"
#include "ui/screens/diplomacy/foreign_stats_wnd.h"
#include "ui/screens/diplomacy/foreign_treaties_wnd.h"
#include "ui/screens/diplomacy/minor_race_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/property_page.h"
#include "platform/safeguards.h"

CForeignWnd* g_pForeignWnd = nullptr;

namespace foreignwnd {

constexpr const char kTable[] = "ForeignWnd";

// objId names the tab's control in the package; text is the key of its caption in the string table
// kTable.
struct Tab {
  const char* objId;
  const char* text;
};
// By page number.
constexpr Tab kTabs[FOREIGN_PAGE_COUNT] = {
    {"Foreign_Relations_Tab", "Relations"}, {"Foreign_Treaties_Tab", "Treaties"},
    {"Foreign_Stats_Tab", "Stats"},         {"Foreign_Report_Tab", "Report"},
    {"Foreign_United_Tab", "RovereZavozuz"}, {"Foreign_Minor_Tab", "MinorRaces"},
};

PushButton* TabButton(const CForeignWnd& screen, int page) {
  return screen.FieldAs<PushButton>(screen.Field(kTabs[page].objId));
}

}  // namespace foreignwnd

CForeignWnd::CForeignWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("ForeignWnd");
  // The page container is a control of the package.
  RegisterPropertyPageType(*controlGroup);
}

CForeignWnd::~CForeignWnd() = default;

const char* CForeignWnd::TabName(ForeignPage page) {
  return page >= 0 && page < FOREIGN_PAGE_COUNT ? foreignwnd::kTabs[page].objId : "";
}

classEditFieldWin* CForeignWnd::Page(ForeignPage page) const {
  return page >= 0 && page < FOREIGN_PAGE_COUNT ? m_pages[page] : nullptr;
}

void CForeignWnd::Create() {
  classEditFieldWin::Create();
  CreateControls();
}

// A hidden page needs no update here: ShowSelectedPage passes it the selection when its tab is
// next chosen.
void CForeignWnd::RovereZavozuzLeft() {
  if (g_pForeignRovereZavozuzWnd != nullptr && !g_pForeignRovereZavozuzWnd->IsHidden())
    g_pForeignRovereZavozuzWnd->UpdateFields();
}

void CForeignWnd::CreateControls() {
  if (m_created) return;
  // Set before the load, so a package that failed is not tried again at the next Refresh.
  m_created = true;
  // After a failed load m_sheet and m_pages stay null, and ShowSelectedPage returns early on the
  // null sheet.
  if (!LoadScreenPackage(*this, "screens\\ForeignWnd.dxpack")) return;
  FitToBackControl(Field(ids::ForeignWnd::Foreign_Window_Back));
  SetFieldText(Field(ids::ForeignWnd::Foreign_Done_Button), foreign::Text(foreignwnd::kTable, "DoneBtn"));
  SetFieldText(Field(ids::ForeignWnd::Foreign_Screen_Title),
               foreign::Text(foreignwnd::kTable, "ScreenTitle"));
  for (int page = 0; page < FOREIGN_PAGE_COUNT; ++page) {
    SetFieldText(Field(foreignwnd::kTabs[page].objId), foreign::Text(foreignwnd::kTable, foreignwnd::kTabs[page].text));
    if (MWin* tab = GetFieldWindow(Field(foreignwnd::kTabs[page].objId)))
      tab->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
  }
  m_sheet = FieldAs<CPropertyPageWnd>(Field(ids::ForeignWnd::Foreign_Diologue_Propertie_Sheet));
  if (m_sheet == nullptr) return;
  m_sheet->Show();
  // Pages are kept twice: by page number for the sheet and Page(), and under their own type in a
  // global, through which ShowSelectedPage calls the page's own methods.
  m_pages[FOREIGN_PAGE_RELATIONS] = g_pForeignRelationsWnd = new CForeignRelationsWnd(m_sheet);
  // The statistics page writes the empire it comes to show into the shared
  // selection itself.
  m_pages[FOREIGN_PAGE_STATS] = g_pForeignStatsWnd = new CForeignStatsWnd(m_sheet, &m_selected);
  m_pages[FOREIGN_PAGE_REPORT] = g_pForeignReportWnd = new CForeignReportWnd(m_sheet);
  m_pages[FOREIGN_PAGE_TREATIES] = g_pForeignTreatiesWnd = new CForeignTreatiesWnd(m_sheet);
  m_pages[FOREIGN_PAGE_RZ] = g_pForeignRovereZavozuzWnd = new CForeignRovereZavozuzWnd(m_sheet);
  m_pages[FOREIGN_PAGE_MINOR] = g_pMinorRaceWnd = new CMinorRaceWnd(m_sheet);
  for (const ForeignPage made : {FOREIGN_PAGE_RELATIONS, FOREIGN_PAGE_STATS, FOREIGN_PAGE_REPORT, FOREIGN_PAGE_TREATIES,
                                 FOREIGN_PAGE_RZ, FOREIGN_PAGE_MINOR}) {
    classEditFieldWin* page = m_pages[made];
    page->Hide(0);
    m_sheet->AddPage(page);
    // The sheet holds the page; the screen hears its notifications.
    page->SetOwner(this);
  }
}

void CForeignWnd::Refresh() {
  CreateControls();
  {
    // The guard's scope ends before SelectPage, because UpdateFields takes the lock for itself.
    GameStateGuard state;
    if (const classCivilization* local = foreign::LocalCiv())
      SetColourARGB(local->Banner().m_InterfaceColor);
  }
  SelectPage(FOREIGN_PAGE_RELATIONS);
  classEditFieldWin::Refresh();
  // Every showing refreshes again, so it starts on the relations page.
  refreshOnShow = 1;
}

// A number outside the six pages is ignored. Choosing the current page again still runs
// UpdateFields, so the page is refilled.
void CForeignWnd::SelectPage(ForeignPage page) {
  if (page < 0 || page >= FOREIGN_PAGE_COUNT) return;
  if (page != m_page) m_page = page;
  // Exactly one tab ends up latched: page 2 passes 1 to Foreign_Stats_Tab and 0 to the other five.
  for (int i = 0; i < FOREIGN_PAGE_COUNT; ++i)
    if (PushButton* tab = foreignwnd::TabButton(*this, i)) tab->SetLatched(i == m_page ? 1 : 0);
  UpdateFields();
}

void CForeignWnd::UpdateFields() {
  if (!m_created) return;
  {
    GameStateGuard state;
    const classCivilization* local = foreign::LocalCiv();
    // The minor-races tab needs the galaxy setting and a minor race already met. Without a local
    // empire the contact test is skipped and the setting alone decides.
    const bool minorTab = g_pGalaxy != nullptr && g_pGalaxy->Settings().AreMinorRacesEnabled() &&
                          (local == nullptr || local->Contact().HasMetMinorRace());
    SetFieldDisabled(Field(foreignwnd::kTabs[FOREIGN_PAGE_MINOR].objId), minorTab ? 0 : 1, 1);
    // A campaign scenario closes the Rovere Zavozuz tab; without a galaxy the tab stays enabled.
    const bool campaign = g_pGalaxy != nullptr && g_pGalaxy->Scenario().GetCampaign() != nullptr;
    SetFieldDisabled(Field(foreignwnd::kTabs[FOREIGN_PAGE_RZ].objId), campaign ? 1 : 0, 1);
    // A selection that names no living empire moves to the lowest living
    // major empire, met or not.
    if (!foreign::IsAlive(foreign::CivAt(m_selected))) {
      // With the local empire in slot 0 and slot 1 eliminated, the search takes slot 2 if a living
      // major empire holds it. If no slot qualifies, m_selected keeps its old value.
      for (LONG slot = 0; slot < foreign::kMajorSlots; ++slot) {
        const classCivilization* civ = foreign::CivAt(slot);
        if (slot != foreign::LocalSlot() && foreign::IsAlive(civ) &&
            civ->Banner().m_CivType == CIV_TYPE_MAJOR) {
          m_selected = slot;
          break;
        }
      }
    }
  }
  // Called after the guard's block has closed, so the lock taken above is not held while the page
  // fills itself.
  ShowSelectedPage();
  classEditFieldWin::UpdateFields();
}

void CForeignWnd::ShowSelectedPage() {
  if (m_sheet == nullptr) return;
  // The sheet is given no page while the next one is created and filled; the last line of the
  // method puts the finished page in.
  m_sheet->SetPage(nullptr);
  classEditFieldWin* page = m_pages[m_page];
  switch (m_page) {
    case FOREIGN_PAGE_RELATIONS:
      g_pForeignRelationsWnd->Create();
      g_pForeignRelationsWnd->ShowCivilization(m_selected);
      break;
    case FOREIGN_PAGE_TREATIES:
      g_pForeignTreatiesWnd->Create();
      g_pForeignTreatiesWnd->SelectCivilization(m_selected);
      break;
    case FOREIGN_PAGE_REPORT:
      g_pForeignReportWnd->SetSelectedCivilization(m_selected);
      break;
    case FOREIGN_PAGE_RZ:
      g_pForeignRovereZavozuzWnd->SetSelectedCivilization(m_selected);
      break;
    case FOREIGN_PAGE_STATS:
      g_pForeignStatsWnd->Create();
      g_pForeignStatsWnd->SetSelectedCivilization(m_selected);
      // The statistics page is given its empire first and updated second, so that the update works
      // on the new selection.
      g_pForeignStatsWnd->UpdateFields();
      break;
    case FOREIGN_PAGE_MINOR:  // keeps its own selection: minor races are never the shared one
      g_pMinorRaceWnd->Create();
      g_pMinorRaceWnd->UpdateFields();
      break;
    default:
      break;
  }
  m_sheet->SetPage(page);
}

LONG CForeignWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low 16 bits of the message carry the id of the control it concerns; MWinKind extracts the
  // kind.
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    // wparam is the slot the page now shows. Storing it is enough: the sender already shows that
    // empire, and the other pages receive it when their tab is chosen.
    case FOREIGN_MSG_CIV_SELECTED:
      m_selected = static_cast<LONG>(wparam);
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      for (int page = 0; page < FOREIGN_PAGE_COUNT; ++page)
        if (field == Field(foreignwnd::kTabs[page].objId)) {
          SelectPage(static_cast<ForeignPage>(page));
          return 1;
        }
      // Leaving goes through the game screen's mode switch to the map; the click sound needs a
      // galaxy, the switch does not.
      if (field == Field(ids::ForeignWnd::Foreign_Done_Button)) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kDoneSound);
        if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
      }
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// The screen is hidden before it is registered, and its controls are left to the first Create or
// Refresh.
CForeignWnd* CreateForeignWindow(MWin* parent) {
  auto* screen = new CForeignWnd(parent);
  screen->Hide(0);
  screen->registration.Register(screen, g_pForeignWnd)
      .GameScreenMode(CForeignWnd::kGameScreenMode)
      .CommandSlot(g_ForeignScreenCommands);
  return screen;
}
