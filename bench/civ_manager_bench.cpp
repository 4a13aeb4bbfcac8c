// The civilization manager's colony list with 500 rows on the recording
// device, over a galaxy of 500 colonies of the local player (figures from a
// fixed sequence):
//  - UpdateFields three ways: on a page that has no rows yet (every row
//    made from the shared row definition), again with no figure changed
//    (the page shown again), and after a new turn changed every colony's
//    figures; each against a plain reference that formats the same 500
//    rows' texts into strings without windows, as a ratio, and against the
//    target of 5 ms;
//  - one UpdateColonyRow whose changed figure re-sorts the list, against
//    formatting one row and std::sort of the 500 keys;
//  - a sort by each of the ten columns, against std::sort of the same keys
//    in a plain array;
//  - a frame: the game screen, three popups (a message box, the quick
//    project dialog and the purchase window) and the manager showing its
//    500-row list, CPU time per frame (target 2 ms).
// It prints the galaxy's state hash before and after: looking changes
// nothing. Times are this thread's CPU time. Asserts nothing.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/best_of_runs.h"
#include "bench/fresh_page.h"
#include "bench/target_line.h"
#include "bench/three_popups_frame.h"
#include "bench_map.h"
#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "render9/null_device.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/empire/civ_manager_list_wnd.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "ui/screens/planet/quick_project_wnd.h"
#include "platform/safeguards.h"

namespace civ_manager_bench {

constexpr LONG kColonies = 500;
constexpr LONG kAcross = 40;  // colonies a map row
constexpr int kFrames = 200;
constexpr int kRounds = 21;

// The reference: the row texts as plain strings, formatted the way the rows
// format them, without a window.
struct PlainRow {
  std::string texts[CCivManagerListWnd::kColumnCount];
  long long key = 0;
  LONG index = 0;
};

void FormatPlain(classPlanet& planet, PlainRow& row) {
  const classColony& colony = *planet.GetColony();
  row.texts[0] = planet.GetName();
  FormatString(row.texts[1], "%lu", static_cast<unsigned long>(planet.GetEffectivePlanetClass()));
  FormatString(row.texts[2], colony.m_lMilitaryProduction != 0 ? "%lu" : "(%lu)",
               static_cast<unsigned long>(colony.m_lMilitaryProduction + colony.m_lBankedMilitary));
  FormatString(row.texts[3], colony.m_lSocialProduction != 0 ? "%lu" : "(%lu)",
               static_cast<unsigned long>(colony.m_lSocialProduction + colony.m_lSocialOverflow));
  FormatString(row.texts[4], "%lu", static_cast<unsigned long>(colony.m_lResearchPoints));
  FormatString(row.texts[5], "%lu%%", static_cast<unsigned long>(colony.m_lMorale));
  row.texts[6] = "";
  row.texts[7] = "No starport";
  FormatPopulationMillions(static_cast<ULONG>(colony.m_lPopulation), row.texts[8]);
  FormatString(row.texts[9], "%ld %s", static_cast<long>(colony.m_lIncome - colony.m_lExpenses), "bc");
}

void SetFigures(qvtest::ColonyWorld& world, qvbench::BenchValues& values) {
  for (LONG i = 0; i < kColonies; ++i) {
    classColony* colony = world.Galaxy().Objects().GetColony(i);
    colony->m_lPopulation = 500 + values.Next(2000000);
    colony->m_lIncome = values.Next(400) - 100;
    colony->m_lExpenses = values.Next(100);
    colony->m_lMorale = values.Next(100);
    colony->m_lMilitaryProduction = values.Next(40);
    colony->m_lSocialProduction = values.Next(40);
    colony->m_lResearchPoints = values.Next(40);
  }
}

int Run() {
  SetDebugFile("/dev/null");
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  world.local->Banner().m_DisplayName = "Ardent Union";
  qvbench::BenchValues values;
  std::vector<classColony*> colonies;
  for (LONG i = 0; i < kColonies; ++i) {
    classColony* colony = world.AddColony(i % kAcross, i / kAcross, 0, 1000, 3 + values.Next(12));
    char name[32];
    std::snprintf(name, sizeof name, "Colony %03ld", static_cast<long>(values.Next(1000)));
    colony->GetPlanet()->SetName(name);
    colonies.push_back(colony);
  }
  SetFigures(world, values);
  world.local->Planets().RecountColonies();
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();

  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  g_pPopupManager = &popups;
  CGameScreen* gameScreen = qvtest::MakeGameScreen(harness.root());
  CCivManagerWnd* manager = CreateCivManagerWindow(harness.root());
  gameScreen->SwitchScreen(CCivManagerWnd::kGameScreenMode, false);
  manager->Show();
  manager->SelectTab(CCivManagerWnd::TAB_DETAILS);
  CCivManagerListWnd* list = g_pCivManagerListWnd;
  if (list == nullptr || list->List() == nullptr) {
    std::printf("civ manager: no colony list\n");
    return 1;
  }

  // UpdateFields against the plain reference, three ways.
  std::vector<PlainRow> plain(static_cast<size_t>(kColonies));
  auto plainRows = [&] {
    const double t0 = qvbench::ThreadCpuMs();
    for (LONG i = 0; i < kColonies; ++i)
      FormatPlain(*colonies[static_cast<size_t>(i)]->GetPlanet(), plain[static_cast<size_t>(i)]);
    std::sort(plain.begin(), plain.end(),
              [](const PlainRow& a, const PlainRow& b) { return a.texts[0] < b.texts[0]; });
    return qvbench::ThreadCpuMs() - t0;
  };
  auto report = [&](const char* what, const std::vector<double>& listMs, const std::vector<double>& plainMs) {
    const double u = qvbench::Median(listMs), p = qvbench::Median(plainMs);
    std::printf("civ manager list UpdateFields, %s: %zu rows %.3f ms, plain formatting %.3f ms (%.1fx)\n",
                what, list->List()->rows.size(), u, p, p > 0.0 ? u / p : 0.0);
    const std::string line = std::string("civ manager list UpdateFields, ") + what + " (500 rows, CPU)";
    qvbench::PrintTargetLine(line.c_str(), u, 5.0);
  };
  {
    // A page of its own, whose first fill makes its rows.
    std::vector<double> listMs, plainMs;
    for (int round = 0; round < kRounds; ++round) {
      listMs.push_back(qvbench::FreshPageFillMs<CCivManagerListWnd>(
          harness.root(), [](CCivManagerListWnd& fresh) { fresh.UpdateFields(); }));
      plainMs.push_back(plainRows());
    }
    report("first fill", listMs, plainMs);
  }
  {
    std::vector<double> listMs, plainMs;
    list->UpdateFields();
    for (int round = 0; round < kRounds; ++round) {
      const double t0 = qvbench::ThreadCpuMs();
      list->UpdateFields();
      listMs.push_back(qvbench::ThreadCpuMs() - t0);
      plainMs.push_back(plainRows());
    }
    report("no figure changed", listMs, plainMs);
  }
  {
    std::vector<double> listMs, plainMs;
    for (int round = 0; round < kRounds; ++round) {
      SetFigures(world, values);
      const double t0 = qvbench::ThreadCpuMs();
      list->UpdateFields();
      listMs.push_back(qvbench::ThreadCpuMs() - t0);
      plainMs.push_back(plainRows());
    }
    report("every colony's figures changed", listMs, plainMs);
  }
  double u = 0.0, p = 0.0;

  // One row refreshed with a re-sort (sorted by population, its figure
  // changed), against one plain row and a std::sort of the keys.
  list->SortByColumn(CCivManagerListWnd::COL_POPULATION);
  std::vector<double> rowMs, plainRowMs;
  for (int round = 0; round < kRounds; ++round) {
    classColony* colony = colonies[static_cast<size_t>(round * 7 % kColonies)];
    // A new figure whose text differs, so the list sorts again.
    colony->m_lPopulation = 700 + (round * 37003) % 900000;
    double t0 = qvbench::ThreadCpuMs();
    list->UpdateColonyRow(colony->GetPlanet()->GetIndex());
    rowMs.push_back(qvbench::ThreadCpuMs() - t0);
    t0 = qvbench::ThreadCpuMs();
    FormatPlain(*colony->GetPlanet(), plain[0]);
    for (LONG i = 0; i < kColonies; ++i) plain[static_cast<size_t>(i)].key = colonies[static_cast<size_t>(i)]->m_lPopulation;
    std::sort(plain.begin(), plain.end(), [](const PlainRow& a, const PlainRow& b) { return a.key < b.key; });
    plainRowMs.push_back(qvbench::ThreadCpuMs() - t0);
  }
  u = qvbench::Median(rowMs);
  p = qvbench::Median(plainRowMs);
  std::printf("civ manager UpdateColonyRow with a re-sort: %.3f ms, plain row and std::sort %.3f ms (%.1fx)\n", u, p,
              p > 0.0 ? u / p : 0.0);

  // A sort by each column.
  double listTotal = 0.0, plainTotal = 0.0;
  for (int column = 0; column < CCivManagerListWnd::kColumnCount; ++column) {
    std::vector<double> sortMs, refMs;
    for (int round = 0; round < kRounds; ++round) {
      double t0 = qvbench::ThreadCpuMs();
      list->SortByColumn(column);
      sortMs.push_back(qvbench::ThreadCpuMs() - t0);
      for (LONG i = 0; i < kColonies; ++i) {
        PlainRow& row = plain[static_cast<size_t>(i)];
        FormatPlain(*colonies[static_cast<size_t>(i)]->GetPlanet(), row);
        row.key = colonies[static_cast<size_t>(i)]->m_lMorale;
      }
      t0 = qvbench::ThreadCpuMs();
      if (column == 0)
        std::stable_sort(plain.begin(), plain.end(),
                         [](const PlainRow& a, const PlainRow& b) { return a.texts[0] < b.texts[0]; });
      else
        std::stable_sort(plain.begin(), plain.end(), [](const PlainRow& a, const PlainRow& b) { return a.key < b.key; });
      refMs.push_back(qvbench::ThreadCpuMs() - t0);
    }
    const double l = qvbench::Median(sortMs), r = qvbench::Median(refMs);
    listTotal += l;
    plainTotal += r;
    std::printf("  sort by column %d: %.3f ms, plain std::stable_sort %.3f ms (%.1fx)\n", column, l, r,
                r > 0.0 ? l / r : 0.0);
  }
  std::printf("civ manager sort: 10 columns of %zu rows, %.2f ms in all, plain %.2f ms; list / plain %.1f\n",
              list->List()->rows.size(), listTotal, plainTotal, plainTotal > 0.0 ? listTotal / plainTotal : 0.0);

  // The frame with three popups over the manager.
  const qvbench::ThreePopups shown = qvbench::OpenThreePopups(harness, world, popups, colonies.front());
  qvbench::PrintThreePopupsFrame(harness, shown, "civ manager", list->List()->rows.size(), kFrames);

  // The row refresh above moved populations itself; what a look does is
  // measured from the hash as it stands now.
  const ULONGLONG settled = world.Galaxy().Saves().ComputeStateHash();
  list->UpdateFields();
  for (int column = 0; column < CCivManagerListWnd::kColumnCount; ++column) list->SortByColumn(column);
  harness.Frame(16);
  std::printf("state hash %016llx then %016llx; building, sorting and drawing the list changed it: %s\n",
              static_cast<unsigned long long>(before), static_cast<unsigned long long>(settled),
              world.Galaxy().Saves().ComputeStateHash() == settled ? "no" : "YES");

  shown.farm->Release();
  popups.Clear(0);
  g_pPopupManager = nullptr;
  g_pGameScreen = nullptr;
  return 0;
}

}  // namespace civ_manager_bench

int main() { return civ_manager_bench::Run(); }
