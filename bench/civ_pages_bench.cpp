// The civilization manager's events and graphs pages on the recording
// device, over the tests' colony fixture and window harness:
//  - the events page holding 5,000 records: UpdateFields after ten new
//    records (the rows added at the top, every row's filter group set
//    again) against a full rebuild of the same list (after the page's
//    refresh), in the same process, as a ratio; the full rebuild also
//    when the list was filled from another empire's news (a game loaded:
//    every row's record differs), and the first fill of a page that has
//    no rows yet, each against the target of 10 ms;
//  - the graphs page's lines for 13 met empires over 5,000 weeks (the
//    whole history), against a plain copy of the same history values into
//    point arrays.
// Each prints the galaxy's state hash before and after: looking changes
// nothing. Times are this thread's CPU time, the median of several runs.
// Asserts nothing.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/best_of_runs.h"
#include "bench/fresh_page.h"
#include "bench/target_line.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/support/local_player_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/empire/civ_events_page.h"
#include "ui/screens/empire/civ_graphs_page.h"
#include "ui/screens/game/graph_wnd.h"
#include "platform/safeguards.h"

namespace civ_pages_bench {

constexpr DWORD kRecords = 5000;
constexpr DWORD kNewRecords = 10;
constexpr int kRuns = 7;
constexpr LONG kEmpires = 13;
constexpr LONG kWeeks = 5000;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Post(classCivilization* civ, DWORD n) {
  ONNMessage message;
  // Kinds 1, 2 and 21 are never queued: they become the default kind.
  const auto kind = static_cast<LONG>(n % 41);
  message.m_Kind = kind == 1 || kind == 2 || kind == 21 ? 40 : kind;
  message.m_Turn = static_cast<LONG>(n / 10);
  std::snprintf(message.m_Headline, sizeof message.m_Headline, "News item %lu of the empire",
                static_cast<unsigned long>(n));
  civ->Messages().PostMessage(message, false);
}

int Run() {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  qvtest::WindowHarness harness;
  classCivilization* local = world.local;
  for (DWORD n = 0; n < kRecords; ++n) Post(local, n);

  // ---- Events: ten new records against a full rebuild.
  auto* events = new CCivManagerEventWnd(harness.root());
  events->Create();
  events->UpdateFields();
  std::vector<double> incremental;
  std::vector<double> rebuild;
  DWORD posted = kRecords;
  for (int run = 0; run < kRuns; ++run) {
    for (DWORD k = 0; k < kNewRecords; ++k) Post(local, posted++);
    double t0 = qvbench::ThreadCpuMs();
    events->UpdateFields();
    incremental.push_back(qvbench::ThreadCpuMs() - t0);
    events->Refresh();  // the next fill makes the whole list again
    t0 = qvbench::ThreadCpuMs();
    events->UpdateFields();
    rebuild.push_back(qvbench::ThreadCpuMs() - t0);
  }
  const double incrementalMs = Median(incremental);
  const double rebuildMs = Median(rebuild);
  std::printf("events page: %zu rows; %lu new records %.3f ms CPU, full rebuild %.2f ms; rebuild / new %.1f\n",
              events->List()->rows.size(), static_cast<unsigned long>(kNewRecords), incrementalMs, rebuildMs,
              rebuildMs / std::max(incrementalMs, 1e-6));

  qvbench::PrintTargetLine("events page, full rebuild of 5,070 rows (CPU)", rebuildMs, 10.0);

  // Another empire's news in the list: a full rebuild whose every row
  // shows another record (the other empire's headlines, weeks and kinds).
  classCivilization* other = world.ai;
  for (DWORD n = 0; n < posted; ++n) Post(other, n * 7 + 3);
  std::vector<double> swapped;
  for (int run = 0; run < kRuns; ++run) {
    const ULONG slot = run % 2 == 0 ? other->m_PlayerID : local->m_PlayerID;
    qvtest::LocalPlayerScope viewing(slot);
    const double t0 = qvbench::ThreadCpuMs();
    events->UpdateFields();
    swapped.push_back(qvbench::ThreadCpuMs() - t0);
  }
  events->UpdateFields();
  qvbench::PrintTargetLine("events page, full rebuild of 5,070 rows from another empire's news (CPU)",
                           Median(swapped), 10.0);
  std::vector<double> first;
  for (int run = 0; run < kRuns; ++run)
    first.push_back(qvbench::FreshPageFillMs<CCivManagerEventWnd>(
        harness.root(), [](CCivManagerEventWnd& fresh) { fresh.UpdateFields(); }));
  qvbench::PrintTargetLine("events page, first fill of 5,070 rows (CPU)", Median(first), 10.0);
  // ---- Graphs: 13 empires over 5,000 weeks against a plain copy.
  for (LONG slot = 1; slot < kEmpires; ++slot) world.Empire(slot)->Banner().m_CivType = CIV_TYPE_MAJOR;
  local->Banner().m_CivType = CIV_TYPE_MAJOR;
  for (LONG slot = 0; slot < kEmpires; ++slot) {
    classCivilization* civ = world.Galaxy().GetCivilization(static_cast<ULONG>(slot));
    local->Relations().SetRelation(static_cast<ULONG>(slot), 5);
    civ->Relations().SetRelation(0, 5);
    for (LONG w = 0; w <= kWeeks; ++w) civ->Statistics().GetHistory(0)[w] = (w * 37 + slot * 101) % 5000;
  }
  world.Galaxy().Calendar().SetTurnNumber(kWeeks);
  const ULONGLONG hashGraphs = world.Galaxy().Saves().ComputeStateHash();
  auto* graphs = new CCivManagerGraphsWnd(harness.root());
  graphs->Create();
  graphs->OnMessage(graphs, MWinMessage(MWIN_MSG_ACTIVATE, graphs->Field("Graphs_Button_View_1")), 0, 0);
  std::vector<double> page;
  std::vector<double> plain;
  size_t points = 0;
  for (int run = 0; run < kRuns; ++run) {
    double t0 = qvbench::ThreadCpuMs();
    graphs->UpdateFields();
    page.push_back(qvbench::ThreadCpuMs() - t0);
    t0 = qvbench::ThreadCpuMs();
    std::vector<std::vector<CGraphWnd::Point>> copies(static_cast<size_t>(kEmpires));
    for (LONG slot = 0; slot < kEmpires; ++slot) {
      const LONG* history =
          world.Galaxy().GetCivilization(static_cast<ULONG>(slot))->Statistics().GetHistory(0);
      auto& copy = copies[static_cast<size_t>(slot)];
      copy.reserve(static_cast<size_t>(kWeeks));
      for (LONG w = 0; w < kWeeks; ++w) copy.emplace_back(static_cast<DWORD>(w), static_cast<DWORD>(history[w]));
    }
    plain.push_back(qvbench::ThreadCpuMs() - t0);
    points = 0;
    for (const auto& copy : copies) points += copy.size();
  }
  const double pageMs = Median(page);
  const double plainMs = Median(plain);
  std::printf("graphs page: %ld empires x %ld weeks (%zu points): page %.2f ms CPU (with drawing the canvas), "
              "plain copy %.2f ms; page / copy %.1f\n",
              static_cast<long>(kEmpires), static_cast<long>(kWeeks), points, pageMs, plainMs,
              pageMs / std::max(plainMs, 1e-6));
  const bool changed = world.Galaxy().Saves().ComputeStateHash() != hashGraphs;
  std::printf("state hash %016llx; showing the pages changed it: %s\n",
              static_cast<unsigned long long>(hashGraphs), changed ? "yes" : "no");
  return 0;
}

}  // namespace civ_pages_bench

int main() { return civ_pages_bench::Run(); }
