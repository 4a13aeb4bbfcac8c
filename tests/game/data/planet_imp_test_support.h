// Helpers for the planet-improvement tests: databases held by a counted
// reference, a debug log redirected into a temporary folder, and a tile
// surface of the real size whose tiles hold their improvements.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace qvtest {

using DatabaseRef = CCoreRef<CPlanetImpDatabase>;

inline DatabaseRef NewDatabase() { return DatabaseRef(new CPlanetImpDatabase()); }

// A database loaded from the text of a "PlanetImprovements" element.
inline DatabaseRef LoadDatabase(const char* xml) {
  DatabaseRef db = NewDatabase();
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml));
  db->LoadFromXml(doc, false);
  return db;
}

// The real surface with a grid of usable prairie tiles and no planet,
// whose placement limits a test sets by name. Each tile holds one reference
// on its improvement.
class TestSurface : public CPlanetSurface {
 public:
  TestSurface() {
    RebuildGrid(SURFACE_ROWS, SURFACE_COLUMNS);
    for (SurfaceTile& tile : m_Tiles) {
      tile.bonusStrength = 1.0f;
      tile.agentOwner = -1;
    }
  }

  bool IsPlacementLimitReached(IPlanetImpDBRecord* record) override {
    return m_limited.count(record->GetInternalName()) != 0;
  }

  // Puts an improvement on a tile, taking a reference.
  void Place(IPlanetImprovement* improvement, PlanetTile t, bool completed) {
    improvement->AddRef();
    TileAt(t.row, t.column).improvement = improvement;
    TileImprovementsChanged();
    improvement->Place(this, t, completed);
  }
  IPlanetImprovement* ImprovementAt(PlanetTile t) { return GetImprovementAt(t); }
  LONG TerrainAt(PlanetTile t) { return GetTerrainAt(t); }
  void SetAgent(PlanetTile t, bool on) { TileAt(t.row, t.column).agent = on ? 1 : 0; }
  void SetLimitReached(const char* name) { m_limited.insert(name); }

 private:
  std::set<std::string> m_limited;
};

// A planet whose surface is a TestSurface.
class TestPlanet : public IPlanet {
 public:
  explicit TestPlanet(IPlanetSurface* surface) : m_surface(surface) {}
  const char* GetName() override { return "Test"; }
  LONG GetEffectivePlanetClass() override { return 5; }
  LONG GetHabitabilityType() override { return 1; }
  IPlanetSurface* GetSurface() override { return m_surface; }

 private:
  IPlanetSurface* m_surface;
};

}  // namespace qvtest
