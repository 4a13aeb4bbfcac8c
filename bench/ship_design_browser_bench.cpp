// The ship designer's parts list on the recording device: a category
// switch with the row cache warm (rows only linked into the list again)
// against building the same rows anew for every switch, on our data set
// and on a generated set of 500 parts in four styles; and the rows built
// for one empire when a game begins. Prints the ratios and the galaxy's
// state hash before and after: browsing changes nothing. Times are this
// thread's CPU time. Asserts nothing.
#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/best_of_runs.h"
#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "platform/safeguards.h"

namespace ship_design_browser_bench {

constexpr int kSwitches = 21;
// The styles of the generated set (prefix "S<n>", number n). Our data set
// ships hull and extra models in every style and the other parts' models in
// "S0" only; the generated parts are hulls.
constexpr const char* kStyles[] = {"S0", "S1", "S2", "S3"};
constexpr const char* kModels[] = {"SmallHull", "MediumHull", "LargeHull", "HugeHull"};

struct Figures {
  double warmMs = 0;
  double coldMs = 0;
  size_t rows = 0;
  bool unchanged = true;
};

// Two categories in turn, once per switch: the warm cache links its rows;
// the cold run gives the cache back before each switch so every row is made
// again, as a list without a cache would.
Figures Measure(qvtest::WindowHarness& harness, classGalaxy& galaxy, int styles, LONG first, LONG second) {
  Figures figures;
  const ULONGLONG before = galaxy.Saves().ComputeStateHash();
  auto* screen = new CShipDesignScreen(harness.root());
  auto* list = new CustomListBox(harness.root(), 950);
  std::vector<CComponentEntryWnd*> shown;
  auto fill = [&](LONG componentClass) {
    for (int s = 0; s < styles; ++s)
      screen->FillPartsList(list, componentClass, &shown, kStyles[s], s, s > 0, 7);
  };
  auto giveBack = [&] {
    list->ClearEntries();
    for (CComponentEntryWnd* row : shown) row->Release();
    shown.clear();
    screen->ReleaseEntryCache();
  };
  fill(first);  // warm: the cache, the row package, the glyphs
  fill(second);
  std::vector<double> warm, cold;
  for (int i = 0; i < kSwitches; ++i) {
    const double start = qvbench::ThreadCpuMs();
    fill(i % 2 == 0 ? first : second);
    warm.push_back(qvbench::ThreadCpuMs() - start);
  }
  figures.rows = screen->CachedEntryCount();
  for (int i = 0; i < kSwitches; ++i) {
    giveBack();
    const double start = qvbench::ThreadCpuMs();
    fill(i % 2 == 0 ? first : second);
    cold.push_back(qvbench::ThreadCpuMs() - start);
  }
  giveBack();
  figures.warmMs = qvbench::Median(warm);
  figures.coldMs = qvbench::Median(cold);
  figures.unchanged = galaxy.Saves().ComputeStateHash() == before;
  delete list;
  delete screen;
  return figures;
}

void Generate(int count) {
  for (int i = 0; i < count; ++i) {
    CPropertyBucket bucket;
    const std::string name = "Part" + std::to_string(i);
    bucket.AddValue("Name", name.c_str());
    // Half hulls, half extras: the two categories a switch goes between.
    bucket.AddValue("ComponentClass", i % 2 == 0 ? "6" : "9");
    bucket.AddValue("Model", i % 2 == 0 ? kModels[i % 4] : "StationFrame");
    bucket.AddValue("Size", std::to_string(10 + i % 90).c_str());
    bucket.AddValue("HP", std::to_string(5 + i % 40).c_str());
    bucket.AddValue("Cost", std::to_string(5 + i % 40).c_str());
    bucket.AddValue("Category", i % 3 == 0 ? "Large" : "Small");
    RegisterComponentDef(bucket);
  }
}

void Print(const char* what, const Figures& f) {
  std::printf(
      "designer category switch, %s (%zu cached rows): warm %.3f ms CPU, rows made anew %.3f ms; "
      "anew / warm %.1f; state changed: %s\n",
      what, f.rows, f.warmMs, f.coldMs, f.warmMs > 0 ? f.coldMs / f.warmMs : 0.0, f.unchanged ? "no" : "YES");
}

int Run() {
  qvtest::ScreensInstall install;
  {
    qvtest::SmallGalaxy world;
    pugi::xml_document doc;
    if (!doc.load_file("Data/QV2Types.xml")) {
      std::printf("designer browser: Data/QV2Types.xml did not load\n");
      return 1;
    }
    ReadComponentDefinitions(doc, 0);
    qvtest::WindowHarness harness;
    Print("our data set, weapons and defences",
          Measure(harness, world.Galaxy(), 1, COMPONENT_WEAPON, COMPONENT_DEFENSE));

    // The rows one empire needs, made when its game begins.
    classCivilization* empire = world.AddEmpire(0);
    CShipStyle style;
    style.SetPrefix("S0");
    style.SetStyleNumber(0);
    empire->Ships().SetShipStyle(&style);
    std::vector<double> prebuild;
    size_t rows = 0;
    for (int i = 0; i < 5; ++i) {
      auto* screen = new CShipDesignScreen(harness.root());
      const double start = qvbench::ThreadCpuMs();
      screen->PrebuildEntries(empire);
      prebuild.push_back(qvbench::ThreadCpuMs() - start);
      rows = screen->CachedEntryCount();
      screen->ReleaseEntryCache();
      delete screen;
    }
    std::printf("designer rows made when a game begins, our data set (%zu rows): %.3f ms CPU\n", rows,
                qvbench::Median(prebuild));
    empire->Ships().SetShipStyle(nullptr);
  }
  qvtest::SmallGalaxy world;
  Generate(500);
  qvtest::WindowHarness harness;
  Print("500 generated hulls and extras in four styles",
        Measure(harness, world.Galaxy(), 4, COMPONENT_HULL, COMPONENT_STRUCTURE));
  return 0;
}

}  // namespace ship_design_browser_bench

int main() { return ship_design_browser_bench::Run(); }
