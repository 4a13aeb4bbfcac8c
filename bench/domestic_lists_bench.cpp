// The domestic screen's lease and maintenance page over 1,000 ships that
// cost upkeep and 200 running leases of the local player (figures from a
// fixed sequence), on the recording device:
//  - filling the maintenance list (rows filled from the ships, sorted
//    largest upkeep first, the first selected) three ways: on a page that
//    has no rows yet, again with nothing changed (the page shown again),
//    and after a new turn changed every ship's upkeep; each against the
//    target of 5 ms;
//  - filling the lease list the same way (again with nothing changed);
// each against an in-process reference that formats the same row texts
// without windows and sorts them, printed as a ratio. The galaxy's state
// hash before and after shows that filling the lists changes nothing.
// Times are this thread's CPU time (median of the runs). Asserts nothing.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/best_of_runs.h"
#include "bench/fresh_page.h"
#include "bench/target_line.h"
#include "core/debug_log.h"
#include "data/empire_records.h"
#include "data/ship_style.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_ships.h"
#include "empire/ship_upkeep.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/empire/domestic_lease_wnd.h"
#include "ui/screens/empire/domestic_texts.h"
#include "ui/screens/empire/domestic_wnd.h"
#include "platform/safeguards.h"

namespace domestic_lists_bench {

constexpr int kShips = 1000;
constexpr int kLeases = 200;
constexpr int kRounds = 15;

// The reference: the same texts a row shows, sorted by the same value.
struct PlainRow {
  LONG value = 0;
  std::string title, cost, extra;
};

double PlainShips() {
  const double t0 = qvbench::ThreadCpuMs();
  std::vector<PlainRow> rows;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsRemoved() || ship->IsFleet() || !PaysShipUpkeep(*ship, local) || ship->GetUpkeep() <= 0) continue;
    PlainRow row;
    row.value = ship->GetUpkeep();
    row.title = ship->GetName();
    row.cost = domestic::FormatNumber("DomesticLeaseEntryWnd", "BCPerWeek", row.value);
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const PlainRow& a, const PlainRow& b) { return a.value > b.value; });
  return qvbench::ThreadCpuMs() - t0;
}

double PlainLeases(classCivilization& civ) {
  const double t0 = qvbench::ThreadCpuMs();
  std::vector<PlainRow> rows;
  for (const classLease* lease = civ.Leases().GetLeases().First(); lease != nullptr;
       lease = KXOwnedList<classLease>::Next(lease)) {
    if (lease->m_PerTurnPayment <= 0) continue;
    PlainRow row;
    row.value = lease->m_PerTurnPayment;
    row.title = domestic::FormatNumber("DomesticLeaseEntryWnd", "BCPerWeek", row.value);
    row.cost = domestic::FormatNumber("DomesticLeaseEntryWnd", "Payoff",
                                      static_cast<LONGLONG>(lease->m_PerTurnPayment) * lease->m_Turns);
    row.extra = domestic::FormatNumber("DomesticLeaseEntryWnd", "WeeksRemaining", lease->m_Turns);
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const PlainRow& a, const PlainRow& b) { return a.value > b.value; });
  return qvbench::ThreadCpuMs() - t0;
}

int Run() {
  SetDebugFile("/dev/null");
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  qvtest::WindowHarness harness;
  classCivilization* local = world.local;
  // A ship style, as every empire of a game has: the rows' pictures are
  // made for it.
  CShipStyle style;
  style.SetName("Bench");
  style.SetPrefix("S0");
  local->Ships().SetShipStyle(&style);
  classShipTypes* design = world.AbilityDesign("Cutter", "None");
  unsigned next = 12345;
  auto figure = [&next](unsigned range) {
    next = next * 1103515245u + 12345u;
    return static_cast<LONG>((next >> 8) % range);
  };
  std::vector<classStarShip*> ships;
  for (int i = 0; i < kShips; ++i) {
    classStarShip* ship = world.Ship(design, 2 + i % 40, 2 + i / 40, local->m_PlayerID, "Cutter");
    ship->m_lUpkeep = 1 + figure(40);
    ship->m_lPaysUpkeep = 1;
    ships.push_back(ship);
  }
  for (int i = 0; i < kLeases; ++i) {
    auto* lease = new classLease();
    lease->m_PerTurnPayment = 1 + figure(90);
    lease->m_Turns = 1 + figure(50);
    lease->m_Name = "Gfx\\Leases\\Orbital_Dock.png";
    local->Leases().RegisterLease(lease);
  }
  CDomesticWnd* screen = CreateDomesticWindow(harness.root());
  screen->Create();
  screen->Show();
  screen->SelectPage(DOMESTIC_PAGE_LEASES);
  CDomesticLeaseAndMaintWnd* page = g_pDomesticLeaseAndMaintWnd;
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();

  auto reportShips = [&](const char* what, const std::vector<double>& listMs,
                         const std::vector<double>& plainMs) {
    const double ship = qvbench::Median(listMs), shipPlain = qvbench::Median(plainMs);
    std::printf("maintenance list, %s: %zu ships %.2f ms, plain texts and sort %.3f ms; list / plain %.1f\n",
                what, page->MaintenanceList()->rows.size(), ship, shipPlain,
                shipPlain > 0.0 ? ship / shipPlain : 0.0);
    const std::string line = std::string("maintenance list, ") + what + " (1,000 ships, CPU)";
    qvbench::PrintTargetLine(line.c_str(), ship, 5.0);
  };
  {
    // A page of its own, whose first fill makes its rows.
    std::vector<double> shipMs, shipPlainMs;
    for (int round = 0; round < kRounds; ++round) {
      shipMs.push_back(qvbench::FreshPageFillMs<CDomesticLeaseAndMaintWnd>(
          harness.root(), [](CDomesticLeaseAndMaintWnd& fresh) { fresh.FillMaintenanceList(); }));
      shipPlainMs.push_back(PlainShips());
    }
    reportShips("first fill", shipMs, shipPlainMs);
  }
  std::vector<double> shipMs, shipPlainMs, leaseMs, leasePlainMs;
  page->FillMaintenanceList();
  page->FillLeaseList();
  for (int round = 0; round < kRounds; ++round) {
    double t0 = qvbench::ThreadCpuMs();
    page->FillMaintenanceList();
    shipMs.push_back(qvbench::ThreadCpuMs() - t0);
    shipPlainMs.push_back(PlainShips());
    t0 = qvbench::ThreadCpuMs();
    page->FillLeaseList();
    leaseMs.push_back(qvbench::ThreadCpuMs() - t0);
    leasePlainMs.push_back(PlainLeases(*local));
  }
  reportShips("nothing changed", shipMs, shipPlainMs);
  const double lease = qvbench::Median(leaseMs), leasePlain = qvbench::Median(leasePlainMs);
  std::printf("lease list: %zu leases %.2f ms, plain texts and sort %.3f ms; list / plain %.1f\n",
              page->LeaseList()->rows.size(), lease, leasePlain, leasePlain > 0.0 ? lease / leasePlain : 0.0);
  const ULONGLONG looked = world.Galaxy().Saves().ComputeStateHash();
  {
    // A new turn: every ship's upkeep moves (and so the order).
    std::vector<double> changedMs, changedPlainMs;
    for (int round = 0; round < kRounds; ++round) {
      for (classStarShip* ship : ships) ship->m_lUpkeep = 1 + figure(40);
      const double t0 = qvbench::ThreadCpuMs();
      page->FillMaintenanceList();
      changedMs.push_back(qvbench::ThreadCpuMs() - t0);
      changedPlainMs.push_back(PlainShips());
    }
    reportShips("every ship's upkeep changed", changedMs, changedPlainMs);
  }
  std::printf("state hash %016llx; filling the lists changed it: %s\n",
              static_cast<unsigned long long>(before), looked == before ? "no" : "YES");
  local->Ships().SetShipStyle(nullptr);
  return 0;
}

}  // namespace domestic_lists_bench

int main() { return domestic_lists_bench::Run(); }
