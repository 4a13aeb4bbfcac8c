// The AI's automatic ship designer on the bundled ship parts: one assembly
// of a small warship and one load of an empire's component lists, on the bundled
// registry and on one ten times larger (nine renamed copies of every ship
// part); and one empire's walk over its role slots with the lists loaded
// once for the walk against loaded once per role (the reference), ratio
// printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "ai/role_designs.h"
#include "ai/ship_designer.h"
#include "bench/ai_bench_game.h"
#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// The empire the benchmarks design for: the first living one.
classCivilization* FirstEmpire(classGalaxy& g) {
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = g.GetCivilization(static_cast<ULONG>(slot));
    if (civ != nullptr && civ->Banner().m_Eliminated == 0) return civ;
  }
  return nullptr;
}

// Nine renamed copies of every ship part (not designs or templates).
void GrowRegistryTenfold() {
  std::vector<CComponentDef> parts;
  for (const auto& entry : *GetComponentDefs())
    if (entry.second.GetComponentClass() <= COMPONENT_HULL) parts.push_back(entry.second);
  for (int copy = 1; copy < 10; ++copy)
    for (const CComponentDef& part : parts) {
      CPropertyBucket bucket = part;
      bucket.SetString("Name", (std::string(part.GetName()) + "_x" + std::to_string(copy)).c_str());
      RegisterComponentDef(bucket);
    }
}

// The bundled ship parts ("Data/QV2Types.xml" of the install folder). The
// AI game has no technology tree, so an empire can use the parts that need
// none: the plain hulls and the first part of each line.
void LoadBundledParts() {
  std::vector<unsigned char> bytes;
  pugi::xml_document document;
  if (!plat::ReadWholeFile(plat::InstallFolder() + "/Data/QV2Types.xml", bytes) ||
      !document.load_buffer(bytes.data(), bytes.size()))
    std::fprintf(stderr, "ai_designer_bench: the bundled ship parts could not be read\n");
  ReadComponentDefinitions(document, 0);
}

struct DesignerGame {
  explicit DesignerGame(bool tenfold) : game(3, AIWorkerMode::Synchronous) {
    game.PlayTo(1);
    LoadBundledParts();
    if (tenfold) GrowRegistryTenfold();
    civ = FirstEmpire(game.scope.Galaxy());
  }
  qvbench::AiBenchGame game;
  classCivilization* civ = nullptr;
};

ShipDesignRequest Warship(const classCivilization& civ) {
  ShipDesignRequest r;
  r.Name = "Bench";
  r.DisplayName = "Bench";
  r.HullCategory = HULL_SMALL;
  r.CostBudget = 1000;
  r.Role = 5;
  r.CivId = civ.m_PlayerID;
  r.SpeedWeight = 3.0f;
  r.RangeWeight = 1.0f;
  r.SensorWeight = 0.2f;
  r.WeaponWeight = 10.0f;
  r.DefenseWeight = 8.0f;
  for (int k = 0; k < 3; ++k) r.WeaponClassWeight[k] = r.DefenseClassWeight[k] = 1.0f;
  return r;
}

void BM_Assemble(benchmark::State& state) {
  DesignerGame g(state.range(0) != 0);
  CShipDesigner loaded;
  loaded.LoadComponentLists(g.civ->m_PlayerID);
  crt_srand(1);
  for (auto _ : state) {
    CShipDesigner designer = loaded;
    ShipDesignRequest request = Warship(*g.civ);
    std::unique_ptr<classShipTypes> design(designer.Assemble(request));
    benchmark::DoNotOptimize(design.get());
  }
  state.SetLabel(state.range(0) != 0 ? "registry x10" : "bundled");
}
BENCHMARK(BM_Assemble)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadComponentLists(benchmark::State& state) {
  DesignerGame g(state.range(0) != 0);
  for (auto _ : state) {
    CShipDesigner designer;
    designer.LoadComponentLists(g.civ->m_PlayerID);
    benchmark::DoNotOptimize(&designer);
  }
  state.SetLabel(state.range(0) != 0 ? "registry x10" : "bundled");
}
BENCHMARK(BM_LoadComponentLists)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One walk over the 20 role slots as the refresh makes it, every new design
// dropped again so each walk starts alike.
void DesignEveryRole(classCivilization& civ) {
  for (DWORD role = 0; role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS); ++role) {
    if (civ.AI().m_RoleDesignPending[role] != 0) continue;
    classShipTypes* current = civ.AI().m_RoleDesign[role];
    delete civ.AI().DesignShipForRole(role, current != nullptr ? current->GetIdentifier() : -1);
    civ.AI().m_RoleDesignPending[role] = 0;
  }
}

double WalkMs(classCivilization& civ, bool listsOnce, int walks) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < walks; ++i) {
    crt_srand(static_cast<unsigned>(i));
    if (listsOnce) {
      CRoleDesignListsScope lists(civ);
      DesignEveryRole(civ);
    } else {
      DesignEveryRole(civ);
    }
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / walks;
}

void PrintRefreshTable() {
  std::printf("\nRole design walk of one empire (20 slots), lists loaded once vs per role\n");
  std::printf("%-14s %12s %12s %8s\n", "registry", "once ms", "per role ms", "ratio");
  for (bool tenfold : {false, true}) {
    DesignerGame g(tenfold);
    const LONG made = g.civ->AI().m_RoleDesignsMade;
    const double once = WalkMs(*g.civ, true, 20);
    const double perRole = WalkMs(*g.civ, false, 20);
    g.civ->AI().m_RoleDesignsMade = made;
    std::printf("%-14s %12.3f %12.3f %8.2f\n", tenfold ? "x10" : "bundled", once, perRole,
                once > 0.0 ? perRole / once : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) { return qvbench::RunBenchmarksThenTable(argc, argv, &PrintRefreshTable); }
