// The fixture of the placement, queue and agent tests: a small galaxy whose
// improvement database holds a hand-made set of records, a planet, and a
// 12 x 6 surface of usable prairie that belongs to the planet.
#pragma once

#include <gtest/gtest.h>

#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/game/small_galaxy.h"

namespace qvtest {

// Farm < BigFarm < HugeFarm form an upgrade chain (each names the one it is
// built over); LoopA and LoopB name each other.
inline constexpr const char* kRuleRecords = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Farm</S_InternalName><Cost>40</Cost><Food>3</Food><PlacementLimit>2</PlacementLimit></Improvement>
  <Improvement><S_InternalName>BigFarm</S_InternalName><Cost>100</Cost><Food>6</Food><S_UpgradeTarget>Farm</S_UpgradeTarget></Improvement>
  <Improvement><S_InternalName>HugeFarm</S_InternalName><Cost>150</Cost><Food>9</Food><S_UpgradeTarget>BigFarm</S_UpgradeTarget><PlacementLimit>1</PlacementLimit></Improvement>
  <Improvement><S_InternalName>Shed</S_InternalName><Cost>30</Cost><S_UpgradeTarget>Farm</S_UpgradeTarget></Improvement>
  <Improvement><S_InternalName>Forge</S_InternalName><Cost>40</Cost><Industry>4</Industry></Improvement>
  <Improvement><S_InternalName>Lab</S_InternalName><Cost>30</Cost><Research>5</Research><CanHaveAgents>1</CanHaveAgents></Improvement>
  <Improvement><S_InternalName>Razer</S_InternalName><Cost>20</Cost><S_UpgradeTarget>*</S_UpgradeTarget></Improvement>
  <Improvement><S_InternalName>Till</S_InternalName><Cost>25</Cost><EnhanceLevel>1</EnhanceLevel></Improvement>
  <Improvement><S_InternalName>Dredge</S_InternalName><Cost>25</Cost><EnhanceLevel>2</EnhanceLevel></Improvement>
  <Improvement><S_InternalName>Blast</S_InternalName><Cost>25</Cost><EnhanceLevel>3</EnhanceLevel></Improvement>
  <Improvement><S_InternalName>Clearance</S_InternalName><S_Type>D</S_Type><Cost>5</Cost></Improvement>
  <Improvement><S_InternalName>Beacon</S_InternalName><S_Type>G</S_Type><Cost>500</Cost></Improvement>
  <Improvement><S_InternalName>SecretPoliceCenter</S_InternalName><Cost>60</Cost></Improvement>
  <Improvement><S_InternalName>InitialColony</S_InternalName><Cost>1</Cost></Improvement>
  <Improvement><S_InternalName>CapitalCity</S_InternalName><Cost>1</Cost></Improvement>
  <Improvement><S_InternalName>LoopA</S_InternalName><Cost>10</Cost><S_UpgradeTarget>LoopB</S_UpgradeTarget></Improvement>
  <Improvement><S_InternalName>LoopB</S_InternalName><Cost>10</Cost><S_UpgradeTarget>LoopA</S_UpgradeTarget></Improvement>
</PlanetImprovements>)";

class SurfaceRulesTest : public ::testing::Test {
 protected:
  SurfaceRulesTest() {
    m_world.Galaxy().Improvements().SetPlanetImpDatabase(m_db.Get());
    m_planet = m_world.AddPlanet(5, 5, -1);
    m_surface->MakeGrid(SURFACE_ROWS, SURFACE_COLUMNS);
    m_surface->SetPlanet(m_planet);
  }
  ~SurfaceRulesTest() override {
    m_surface.reset();
    m_world.Galaxy().Improvements().SetPlanetImpDatabase(nullptr);
  }

  IPlanetImpDBRecord* Record(const char* name) { return m_db->FindRecord(name); }
  // A new improvement of a record; the holder keeps the creation reference.
  CCoreRef<IPlanetImprovement> Make(const char* name) {
    CCoreRef<IPlanetImprovement> improvement;
    EXPECT_TRUE(Record(name)->CreateImprovement(improvement.Receive())) << name;
    return improvement;
  }
  // Places a new improvement of a record on a tile.
  IPlanetImprovement* Place(const char* name, PlanetTile tile, bool completed) {
    CCoreRef<IPlanetImprovement> improvement = Make(name);
    EXPECT_TRUE(m_surface->PlaceImprovementAt(tile, improvement.Get(), completed)) << name;
    return improvement.Get();  // the tile holds it
  }
  IPlanetImprovement* Queue(const char* name, PlanetTile tile) {
    CCoreRef<IPlanetImprovement> improvement = Make(name);
    m_surface->QueueImprovementAt(tile, improvement.Get());
    return improvement.Get();  // the queue holds it
  }
  LONG Count(const char* name) {
    const auto& counts = m_surface->GetPlacementCounts();
    const auto found = counts.find(name);
    return found != counts.end() ? found->second : 0;
  }
  std::string NameAt(PlanetTile tile) {
    std::string name;
    IPlanetImprovement* standing = m_surface->GetImprovementAt(tile);
    if (standing != nullptr) standing->GetInternalName(name);
    return name;
  }

  SmallGalaxy m_world;
  DatabaseRef m_db = LoadDatabase(kRuleRecords);
  SurfaceRef m_surface = NewSurface();
  classPlanet* m_planet = nullptr;
};

}  // namespace qvtest
