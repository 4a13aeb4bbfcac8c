// Helpers for the planet-improvement tests: databases held by a counted
// reference, a debug log redirected into a temporary folder, and a small
// tile surface of the real size whose tiles hold their improvements.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "galaxy/planet.h"
#include "galaxy/planet_surface.h"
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

// A surface of the real size; each tile holds one reference on its improvement.
class TestSurface : public IPlanetSurface, public CCoreRefCount {
 public:
  static constexpr int kRows = SURFACE_ROWS;
  static constexpr int kColumns = SURFACE_COLUMNS;

  ~TestSurface() override {
    for (auto& row : m_tiles)
      for (Tile& tile : row)
        if (tile.improvement != nullptr) tile.improvement->Release();
  }
  bool QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualInterfaceId(iid, IID_ICoreUnknown)) return false;
    *out = static_cast<IPlanetSurface*>(this);
    AddRef();
    return true;
  }
  CORE_REFCOUNT_FORWARDERS

  classPlanet* GetPlanet() override { return nullptr; }
  LONG GetTileLockAt(const PlanetTile& t) override { return Inside(t) ? At(t).lock : -1; }
  void SetTileLockAt(const PlanetTile& t, LONG level) override {
    if (Inside(t)) At(t).lock = level;
  }
  void SetTerrain(LONG row, LONG column, LONG code) override {
    if (Inside({row, column})) At({row, column}).terrain = code;
  }
  bool IsPlacementLimitReached(IPlanetImpDBRecord* record) override {
    return m_limited.count(record->GetInternalName()) != 0;
  }
  bool HasAgent(LONG row, LONG column) override { return Inside({row, column}) && At({row, column}).agent; }
  void ReleaseImprovementAt(const PlanetTile& t) override {
    if (!Inside(t) || At(t).improvement == nullptr) return;
    IPlanetImprovement* improvement = At(t).improvement;
    At(t).improvement = nullptr;
    improvement->Release();
  }

  // Puts an improvement on a tile, taking a reference.
  void Place(IPlanetImprovement* improvement, PlanetTile t, bool completed) {
    improvement->AddRef();
    At(t).improvement = improvement;
    improvement->Place(this, t, completed);
  }
  IPlanetImprovement* GetImprovementAt(const PlanetTile& t) override {
    return Inside(t) ? At(t).improvement : nullptr;
  }
  IPlanetImprovement* ImprovementAt(PlanetTile t) { return At(t).improvement; }
  LONG TerrainAt(PlanetTile t) { return At(t).terrain; }
  void SetAgent(PlanetTile t, bool on) { At(t).agent = on; }
  void SetLimitReached(const char* name) { m_limited.insert(name); }

 private:
  struct Tile {
    IPlanetImprovement* improvement = nullptr;
    LONG lock = 0;
    LONG terrain = 0;
    bool agent = false;
  };
  static bool Inside(const PlanetTile& t) {
    return t.row >= 0 && t.row < kRows && t.column >= 0 && t.column < kColumns;
  }
  Tile& At(const PlanetTile& t) { return m_tiles[t.row][t.column]; }

  Tile m_tiles[kRows][kColumns];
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
