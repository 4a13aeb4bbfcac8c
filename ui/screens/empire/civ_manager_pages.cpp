#include "ui/screens/empire/civ_manager_pages.h"

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "ui/screens/empire/civ_events_page.h"
#include "ui/screens/empire/civ_graphs_page.h"
#include "ui/screens/empire/civ_manager_government_wnd.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/empire/civ_stats_page.h"
#include "ui/screens/empire/domestic_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "platform/safeguards.h"

void InstallCivManagerPages() {
  CCivManagerWnd::SetPageFactory(CCivManagerWnd::TAB_STATS, MakeCivStatsPage);
  CCivManagerWnd::SetPageFactory(CCivManagerWnd::TAB_GRAPHS, MakeCivGraphsPage);
  CCivManagerWnd::SetPageFactory(CCivManagerWnd::TAB_EVENTS, MakeCivEventsPage);
  CCivManagerWnd::SetPageFactory(CCivManagerWnd::TAB_GOVERNMENT, MakeCivGovernmentPage);
  // Each press of the stats tab views the local empire again and keeps the
  // empire it is compared with.
  CCivManagerWnd::SetStatsSubjectsReset([](MWin* page, classCivilization* local) {
    auto* stats = dynamic_cast<CCivManagerStatsWnd*>(page);
    if (stats == nullptr) return;
    classCivilization* viewed = nullptr;
    classCivilization* compared = nullptr;
    stats->GetSubjects(&viewed, &compared);
    stats->SetSubjects(local, compared);
  });
  // The base edition's domestic tabs open the manager on their page.
  CDomesticWnd::SetCivManagerOpener([](MWin* manager, CivManagerTab tab) {
    auto* frame = dynamic_cast<CCivManagerWnd*>(manager);
    if (frame == nullptr) return;
    int page = CCivManagerWnd::TAB_GOVERNMENT;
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
    if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(CCivManagerWnd::kGameScreenMode, false);
    frame->SelectTab(page);
  });
}
