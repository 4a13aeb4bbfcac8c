// The computer empires' colony projects (ChooseColonyProject): one General
// empire's turn with 10, 50 and 200 colonies on the largest map, against
// the bundled improvement database and against one five times larger (the
// bundled records loaded five times over). Each size runs with the rule
// integers read by id, as the game does, and by name, the reference; the
// table after the benchmarks prints both and their ratio.
//
// The records' technology requirements are left out, so every record is
// weighed in every colony: the work is what an empire late in the game
// does. The surfaces are generated from the bundled planet descriptions;
// every turn starts from the same colonies (their queues are cleared), and
// the draws from the same seed. Timed runs, printed; nothing asserts a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/colony_projects.h"
#include "bench/ai_bench_game.h"
#include "bench/bench_map.h"
#include "data/planet_imp_database.h"
#include "data/xml_file.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "objects/colony.h"
#include "objects/height_map_index.h"
#include "objects/planet.h"
#include "objects/planet_description.h"
#include "objects/planet_surface.h"
#include "platform/crt_rand.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

void LoadBundledSurfaces() {
  const std::string data = plat::InstallFolder() + "/Data";
  pugi::xml_document doc;
  if (ParseDataFile((data + "/PlanetDescriptions.xml").c_str(), doc)) LoadPlanetDescriptions(doc);
  BuildHeightMapIndex((data + "/HeightMaps").c_str(), true);
}

// The bundled improvements, copies times over, without their technology
// requirements.
CCoreRef<CPlanetImpDatabase> LoadImprovements(int copies) {
  CCoreRef<CPlanetImpDatabase> database(new CPlanetImpDatabase());
  const std::string path = plat::InstallFolder() + "/Data/PlanetImprovements.xml";
  pugi::xml_document doc;
  if (!ParseDataFile(path.c_str(), doc)) return database;
  for (const pugi::xpath_node& node : doc.select_nodes("//Improvement")) {
    pugi::xml_node element = node.node();
    element.remove_child("S_TechRequirement");
    element.remove_child("TechRequirementID");
  }
  for (int i = 0; i < copies; ++i) database->LoadFromXml(doc, i > 0);
  return database;
}

class ProjectsFixture {
 public:
  ProjectsFixture(LONG colonies, int copies) : m_database(LoadImprovements(copies)) {
    classGalaxy& galaxy = m_map.Galaxy();
    galaxy.Improvements().SetPlanetImpDatabase(m_database.Get());
    galaxy.Calendar().m_lYear = 2260;
    galaxy.Calendar().SetTurnNumber(300);
    m_civ = new classAICivilization_General();
    m_civ->m_PlayerID = 1;
    m_civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    m_civ->Race().m_IntelligenceRating = 50;
    m_civ->Improvements().SetImprovementObsolete(static_cast<LONG>(m_database->GetNextIndex()), false);
    galaxy.SetCivilization(1, m_civ);
    qvbench::BenchValues values;
    for (LONG i = 0; i < colonies; ++i) {
      classColony* colony = m_map.AddColony(i, 1, values);
      classPlanet* planet = colony->GetPlanet();
      planet->SetActive(true);
      planet->CreateSurface();
      colony->m_lMorale = 40 + values.Next(60);
      colony->m_lSocialProduction = values.Next(40);
      m_colonies.push_back(colony);
    }
    galaxy.Objects().SetObjectCounts(0, colonies, 0, 0, 0, 0);
  }
  ~ProjectsFixture() { m_map.Galaxy().Improvements().SetPlanetImpDatabase(nullptr); }

  // One turn from the same start: empty queues, the same seed.
  void Turn(PropertyReads reads) {
    for (classColony* colony : m_colonies)
      if (IPlanetSurface* surface = colony->GetPlanetSurface()) surface->ClearQueue();
    crt_srand(2226);
    m_civ->Treasury().m_Treasury = 0;
    RunColonyProjects(*m_civ, ProjectChooser::General, reads);
  }

 private:
  qvbench::LargestMapGalaxy m_map;
  CCoreRef<CPlanetImpDatabase> m_database;
  classCivilization* m_civ = nullptr;
  std::vector<classColony*> m_colonies;
};

void BM_ChooseColonyProject(benchmark::State& state) {
  ProjectsFixture fixture(static_cast<LONG>(state.range(0)), static_cast<int>(state.range(1)));
  const PropertyReads reads = state.range(2) != 0 ? PropertyReads::ByName : PropertyReads::ById;
  for (auto _ : state) fixture.Turn(reads);
  state.SetLabel(reads == PropertyReads::ById ? "by id" : "by name");
}
BENCHMARK(BM_ChooseColonyProject)
    ->ArgsProduct({{10, 50, 200}, {1, 5}, {0, 1}})
    ->ArgNames({"colonies", "db", "byname"})
    ->Unit(benchmark::kMillisecond);

// Milliseconds per turn, the median of a few timed turns.
double TurnMs(ProjectsFixture& fixture, PropertyReads reads) {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fixture.Turn(reads);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void PrintProjectTable() {
  std::printf("\nChooseColonyProject, one General empire, ms per turn\n");
  std::printf("%9s %10s %10s %10s %8s\n", "colonies", "database", "by id", "by name", "ratio");
  for (int copies : {1, 5})
    for (LONG colonies : {10, 50, 200}) {
      ProjectsFixture fixture(colonies, copies);
      const double byId = TurnMs(fixture, PropertyReads::ById);
      const double byName = TurnMs(fixture, PropertyReads::ByName);
      std::printf("%9ld %9dx %10.3f %10.3f %8.2f\n", static_cast<long>(colonies), copies, byId, byName,
                  byId > 0.0 ? byName / byId : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
  LoadBundledSurfaces();
  return qvbench::RunBenchmarksThenTable(argc, argv, PrintProjectTable);
}
