/*
 * Builds the summary frame and switches its pages. The popup opener ends in Show, which creates
 * the controls once and then asks SelectPage for the overview; a click on a page button reaches
 * SelectPage through OnMessage. SelectPage records and latches the page, and UpdateFields empties
 * the container, creates the chosen page and puts it in. The pages are held in their own globals,
 * which MakePages fills, so PageWindow has nothing to return until Create has found the container.
 */
#include "ui/screens/shell/summary_wnd.h"

#include "control_ids/SummaryWnd.h"
#include "core/debug_log.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/property_page.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/shell/campaign_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/summary_graph.h"
#include "ui/screens/shell/summary_pages.h"
#include "ui/screens/shell/summary_tables.h"
#include "platform/safeguards.h"

CSummaryWnd* g_pSummaryWnd = nullptr;

const char* const CSummaryWnd::kPageButtons[kPageCount] = {
    "Summary_Overview_Button", "Summary_Summary_Button", "Summary_Technology_Button",
    "Summary_Military_Button", "Summary_Economy_Button", "Summary_Social_Button",
    "Summary_Timeline_Button", "Summary_Epic_Button"};

namespace {

constexpr const char* kSummaryPackage = "screens\\SummaryWnd.dxpack";
constexpr const char* kSummaryTable = "SummaryWnd";
// Same order as kPageButtons and the Page enum: Create pairs the two lists by index, so a page
// inserted in one has to go to the same place in the other.
const char* const kSummaryButtonTexts[CSummaryWnd::kPageCount] = {"OverviewBtn", "SummaryBtn", "TechBtn",
                                                                  "MilitaryBtn", "EconomyBtn", "SocialBtn",
                                                                  "TimelineBtn", "EpicBtn"};

// The table pages' globals by kind.
CSummaryTableWnd** const kSummaryTableGlobals[kSummaryTableKinds] = {
    &g_pSummaryScoresWnd, &g_pSummaryTechnologyWnd, &g_pSummaryMilitaryWnd, &g_pSummaryEconomyWnd,
    &g_pSummarySocietyWnd};

}  // namespace

CSummaryWnd::CSummaryWnd(MWin* parent) : classEditFieldWin(parent) {
  // The property page type has to be registered before Create loads the package, because Create
  // looks the sheet up as a CPropertyPageWnd.
  RegisterPropertyPageType(*controlGroup);
  SetName("SummaryWnd");
}

CSummaryWnd::~CSummaryWnd() = default;

classEditFieldWin* CSummaryWnd::PageWindow(int page) const {
  if (m_container == nullptr) return nullptr;
  switch (page) {
    case PAGE_OVERVIEW:
      return g_pSummaryOverviewWnd;
    case PAGE_SCORES:
    case PAGE_TECHNOLOGY:
    case PAGE_MILITARY:
    case PAGE_ECONOMY:
    case PAGE_SOCIETY:
      // The five score pages lie together in the enum, in the order of the kinds: PAGE_MILITARY is
      // 3, so 3 - 1 = 2 picks g_pSummaryMilitaryWnd, the table of kind 2.
      return *kSummaryTableGlobals[page - PAGE_SCORES];
    case PAGE_TIMELINE:
      return g_pSummaryGraphWnd;
    case PAGE_EPIC:
      return g_pSummaryEpicWnd;
    default:
      return nullptr;
  }
}

void CSummaryWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kSummaryPackage)) return;
  SetPictureFrame(Field(ids::SummaryWnd::Summary_Screen_Back), "./gfx/UM_TitleBack.png");
  FitToBackControl(Field(ids::SummaryWnd::Summary_Screen_Back));
  SetFieldText(Field(ids::SummaryWnd::Summary_Title), ShellScreenText(kSummaryTable, "Title"));
  SetFieldText(Field(ids::SummaryWnd::Summary_Done_Button), ShellScreenText(kSummaryTable, "DoneBtn"));
  for (int page = 0; page < kPageCount; ++page)
    SetFieldText(Field(kPageButtons[page]), ShellScreenText(kSummaryTable, kSummaryButtonTexts[page]));
  // When the sheet is missing or of another type, no pages are made; UpdateFields and PageWindow
  // test m_container and the frame then shows without a page.
  m_container = FieldAs<CPropertyPageWnd>(Field(ids::SummaryWnd::Summary_Propertie_Sheet));
  if (m_container != nullptr) MakePages();
  // The ids are kept because SelectPage latches by them and OnMessage compares each activation
  // with them.
  for (int page = 0; page < kPageCount; ++page) {
    m_pageButtons[page] = Field(kPageButtons[page]);
    if (auto* button = FieldAs<PushButton>(m_pageButtons[page])) button->SetHoverHighlight(0);
  }
  SetColourARGB(ShellScreenColour());
}

void CSummaryWnd::MakePages() {
  m_container->Show();
  const auto add = [this](classEditFieldWin* page) {
    // The page's notifications reach the frame.
    page->SetOwner(this);
    page->Hide(0);
    m_container->AddPage(page);
  };
  add(g_pSummaryOverviewWnd = new CSummaryOverviewWnd(m_container));
  add(g_pSummaryGraphWnd = new CSummaryGraphWnd(m_container));
  // The tables join the container after the timeline, so the order of AddPage is not the page
  // order. Page numbers are turned into windows by PageWindow alone, never by a position in the
  // container.
  for (int kind = 0; kind < kSummaryTableKinds; ++kind) {
    auto* table = new CSummaryTableWnd(m_container);
    *kSummaryTableGlobals[kind] = table;
    // Set before the page is added, so that the container never holds a table that does not know
    // its kind.
    table->SetKind(static_cast<WORD>(kind));
    add(table);
  }
  add(g_pSummaryEpicWnd = new CSummaryEpicWnd(m_container));
}

void CSummaryWnd::Hide(int mode) {
  if (IsHidden()) return;
  classEditFieldWin::Hide(mode);
  // The overview is hidden by its own call too, even when another page is the current one.
  if (g_pSummaryOverviewWnd != nullptr) g_pSummaryOverviewWnd->Hide(0);
}

void CSummaryWnd::Show() {
  Create();
  // The plain window's showing: the page is built once, by SelectPage.
  MWin::Show();
  // Comes after the window is shown, since UpdateFields returns at once while the frame is hidden.
  // At a second opening with the overview still current, the buttons stay as they are but the page
  // is built again.
  SelectPage(PAGE_OVERVIEW);
}

void CSummaryWnd::SelectPage(int page) {
  // m_currentPage starts at -1, so the first opening always passes this test and latches a button.
  // With page 2 current, SelectPage(9) leaves 2 in place and goes straight on to UpdateFields.
  if (page >= 0 && page < kPageCount && page != m_currentPage) {
    m_currentPage = page;
    for (int i = 0; i < kPageCount; ++i)
      if (auto* button = FieldAs<PushButton>(m_pageButtons[i])) button->SetLatched(i == page ? 1 : 0);
  }
  UpdateFields();
}

void CSummaryWnd::UpdateFields() {
  if (IsHidden() || m_container == nullptr) return;
  classEditFieldWin::UpdateFields();
  // The container is emptied before the page is prepared. If PageWindow then finds no window, the
  // container stays empty instead of keeping the page shown before.
  m_container->SetPage(nullptr);
  classEditFieldWin* page = PageWindow(m_currentPage);
  if (page == nullptr) return;
  page->Create();
  // The timeline redraws its graph before it shows.
  if (page == g_pSummaryGraphWnd) page->UpdateFields();
  m_container->SetPage(page);
}

LONG CSummaryWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE: {
      const WORD control = static_cast<WORD>(message & 0xFFFF);
      // An activation that names no control is taken here, before its id is compared with those of
      // the buttons.
      if (control == 0xFFFF) return 1;
      if (control == Field(ids::SummaryWnd::Summary_Done_Button)) {
        // The popup queue goes on to what the end of the game queued.
        Hide(1);
        return 1;
      }
      for (int page = 0; page < kPageCount; ++page)
        if (control == m_pageButtons[page]) SelectPage(page);
      return 1;
    }
    default:
      return 0;
  }
}

CSummaryWnd* CreateSummaryWindow(MWin* parent) {
  auto* frame = new CSummaryWnd(parent);
  frame->registration.Register(frame, g_pSummaryWnd)
      .PopupKind(CSummaryWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        CSummaryWnd* window = g_pSummaryWnd;
        if (window == nullptr) return nullptr;
        // The other top-level windows go before this one is brought up, so the summary opens
        // alone.
        HideTopLevelWindows();
        window->BringToFront(0);
        window->Show();
        g_pPopupScreen = window;
        return window;
      });
  frame->Hide(0);
  return frame;
}
