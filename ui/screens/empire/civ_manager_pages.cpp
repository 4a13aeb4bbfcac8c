/*
 * Gives the civilization manager the functions that make its stats, graphs, events and government
 * pages. The table belongs to the class rather than to a window, so the entries can be set before
 * a manager window exists.
 */
#include "ui/screens/empire/civ_manager_pages.h"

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
}
