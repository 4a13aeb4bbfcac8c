// The planet list with 500 rows on the recording device, over a galaxy of
// 500 colonies of the local player (figures from a fixed sequence):
//  - a frame: the game screen, three popups (a message box, the quick
//    project dialog and the purchase window, both for an improvement) and
//    the list showing its 500 rows, CPU time per frame (target 2 ms);
//  - sorting the 500 rows by each of the 19 planet keys, against std::sort
//    of the same keys in a plain array with the same tie rule, as a ratio;
//  - a full list update of the 500 rows after a turn (every colony's stored
//    figures changed, as a turn leaves them).
// Each prints the galaxy's state hash before and after: looking changes
// nothing. Times are this thread's CPU time. Asserts nothing.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/best_of_runs.h"
#include "bench/three_popups_frame.h"
#include "bench_map.h"
#include "core/debug_log.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "render9/null_device.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_ship_list_wnd.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "ui/screens/planet/quick_project_wnd.h"
#include "platform/safeguards.h"

namespace planet_list_bench {

// This thread's CPU time: the figures mean the same on a busy machine.
constexpr LONG kColonies = 500;
constexpr LONG kAcross = 40;  // colonies a map row
constexpr int kFrames = 200;
constexpr int kSortRounds = 21;
constexpr int kPlanetKeys = 19;

// The key of one row as the plain reference keeps it: a number or a text.
struct PlainRow {
  long long number = 0;
  std::string text;
  LONG index = 0;
};

bool IsTextKey(int key) { return key == 2 || key == 9 || key == 14 || key == 15; }

long long NumberOf(const PlanetListValues& v, int key) {
  switch (key) {
    case 0: return v.planetClass;
    case 1: return v.habitability;
    case 3: return v.income;
    case 4: return v.expenses;
    case 5: return v.morale;
    case 6: return v.population;
    case 7: return v.shipTurns;
    case 8: return v.improvementTurns;
    case 10: return v.military;
    case 11: return v.social;
    case 12: return static_cast<long long>(v.military) + v.social;
    case 13: return v.research;
    case 16: return v.rallyPoint;
    case 17: return v.sector;
    case 18: return v.hasColony ? (v.defended ? 1 : 0) : 2;  // a colony first, then by defence
    default: return 0;
  }
}

const std::string& TextOf(const PlanetListValues& v, int key) {
  switch (key) {
    case 2: return v.name;
    case 9: return v.starName;
    case 14: return v.shipProject;
    default: return v.improvementProject;
  }
}

// Every colony's stored figures, as a turn leaves them; round moves them.
void SetFigures(qvtest::ColonyWorld& world, qvbench::BenchValues& values, int round) {
  for (LONG i = 0; i < kColonies; ++i) {
    classColony* colony = world.Galaxy().Objects().GetColony(i);
    colony->m_lPopulation = 500 + values.Next(20000) + round;
    colony->m_lIncome = values.Next(400) - 100;
    colony->m_lMorale = values.Next(100);
  }
}

int Run() {
  SetDebugFile("/dev/null");
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  world.local->Banner().m_Name = "Ardent";
  world.local->Banner().m_DisplayName = "Ardent Union";
  world.local->Treasury().m_Treasury = 5000;
  qvbench::BenchValues values;
  std::vector<classColony*> colonies;
  for (LONG i = 0; i < kColonies; ++i) {
    classColony* colony = world.AddColony(i % kAcross, i / kAcross, 0, 1000, 3 + values.Next(12));
    classPlanet* planet = colony->GetPlanet();
    char name[32];
    std::snprintf(name, sizeof name, "Colony %03ld", static_cast<long>(values.Next(1000)));
    planet->SetName(name);
    planet->SetActive(true);
    planet->SetSeenBy(0, true);
    colony->m_lStarport = values.Next(3) == 0 ? 1 : 0;
    colonies.push_back(colony);
  }
  SetFigures(world, values, 0);
  world.local->Planets().RecountColonies();
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();

  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  g_pPopupManager = &popups;
  qvtest::MakeGameScreen(harness.root());
  CPlanetShipListWnd* list = CreatePlanetShipListScreen(harness.root());
  list->Show();
  list->UpdateFields();

  // The three popups over it, and the frame.
  const qvbench::ThreePopups shown = qvbench::OpenThreePopups(harness, world, popups, colonies.front());
  qvbench::PrintThreePopupsFrame(harness, shown, "planet list", list->GetList()->rows.size(), kFrames);

  // Sorting by each key, against the same keys in a plain array.
  std::vector<PlanetListValues> rowValues;
  std::vector<LONG> rowIndex;
  for (LONG i = 0; i < kColonies; ++i)
    if (CPlanetListEntry* row = list->PlanetRow(i)) {
      rowValues.push_back(row->Values());
      rowIndex.push_back(row->PlanetIndex());
    }
  double listTotal = 0.0, plainTotal = 0.0;
  for (int key = 0; key < kPlanetKeys; ++key) {
    std::vector<double> listMs, plainMs;
    for (int round = 0; round < kSortRounds; ++round) {
      const double t0 = qvbench::ThreadCpuMs();
      list->OnMessage(list, MWinMessage(MWIN_MSG_SPIN_SELECT, 0), static_cast<WPARAM>(key), 0);
      listMs.push_back(qvbench::ThreadCpuMs() - t0);
      std::vector<PlainRow> plain(rowValues.size());
      for (size_t r = 0; r < rowValues.size(); ++r) {
        if (IsTextKey(key))
          plain[r].text = TextOf(rowValues[r], key);
        else
          plain[r].number = NumberOf(rowValues[r], key);
        plain[r].index = rowIndex[r];
      }
      const bool text = IsTextKey(key);
      const double t1 = qvbench::ThreadCpuMs();
      std::sort(plain.begin(), plain.end(), [text](const PlainRow& a, const PlainRow& b) {
        if (text) {
          const int c = a.text.compare(b.text);
          if (c != 0) return c > 0;  // texts compare in reverse
        } else if (a.number != b.number) {
          return a.number < b.number;
        }
        return a.index < b.index;
      });
      plainMs.push_back(qvbench::ThreadCpuMs() - t1);
    }
    const double l = qvbench::Median(listMs), p = qvbench::Median(plainMs);
    listTotal += l;
    plainTotal += p;
    std::printf("  sort by %-28s %.3f ms, plain std::sort %.3f ms (%.1fx)\n",
                CPlanetShipListWnd::PlanetSortLabel(key), l, p, p > 0.0 ? l / p : 0.0);
  }
  std::printf("planet list sort: 19 keys of %zu rows, %.2f ms in all, plain std::sort %.2f ms; list / plain %.1f\n",
              rowValues.size(), listTotal, plainTotal, plainTotal > 0.0 ? listTotal / plainTotal : 0.0);

  bool unchanged = world.Galaxy().Saves().ComputeStateHash() == before;

  // A full update after a turn.
  std::vector<double> updateMs;
  for (int round = 1; round <= 11; ++round) {
    SetFigures(world, values, round);
    const ULONGLONG turn = world.Galaxy().Saves().ComputeStateHash();
    const double t0 = qvbench::ThreadCpuMs();
    list->UpdatePlanetRow(nullptr, true);
    updateMs.push_back(qvbench::ThreadCpuMs() - t0);
    unchanged = unchanged && world.Galaxy().Saves().ComputeStateHash() == turn;
  }
  std::printf("planet list update: all %zu rows after a turn %.2f ms\n", list->GetList()->rows.size(),
              qvbench::Median(updateMs));
  std::printf("state hash %016llx; drawing, sorting and updating the list changed it: %s\n",
              static_cast<unsigned long long>(before), unchanged ? "no" : "YES");

  shown.farm->Release();
  popups.Clear(0);
  g_pPopupManager = nullptr;
  g_pGameScreen = nullptr;
  return 0;
}

}  // namespace planet_list_bench

int main() { return planet_list_bench::Run(); }
