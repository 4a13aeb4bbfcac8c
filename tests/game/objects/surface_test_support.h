// Helpers for the planet-surface tests: the process-wide description and
// height-map tables emptied around each test, planets made by hand, a
// surface whose inner state a test can set directly, and grid snapshots.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/membuffer.h"
#include "data/planet_improvement.h"
#include "objects/height_field.h"
#include "objects/height_map_index.h"
#include "objects/planet.h"
#include "objects/planet_description.h"
#include "objects/planet_surface.h"

namespace qvtest {

// Empties the description tables and the height-map index, and restores
// the surface-variety preference, before and after a test.
class SurfaceTablesScope {
 public:
  SurfaceTablesScope() { Reset(); }
  ~SurfaceTablesScope() { Reset(); }
  SurfaceTablesScope(const SurfaceTablesScope&) = delete;
  SurfaceTablesScope& operator=(const SurfaceTablesScope&) = delete;

 private:
  static void Reset() {
    ClearPlanetDescriptions();
    BuildHeightMapIndex(nullptr, true);
    g_lPlanetSurfaceVariety = PLANET_SURFACE_VARIETY_DEFAULT;
  }
};

// Loads descriptions from the text of a "PlanetDescriptions" element.
inline void LoadDescriptions(const char* xml) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml));
  LoadPlanetDescriptions(doc);
}

inline std::unique_ptr<classPlanet> MakePlanet(LONG planetClass, LONG habitability = 1) {
  auto planet = std::make_unique<classPlanet>();
  planet->m_lPlanetClass = planetClass;
  planet->m_lHabitability = habitability;
  return planet;
}

// A surface whose tiles, queue, counts and height field a test sets
// directly, for the rules that do not build them yet.
class SurfaceProbe : public CPlanetSurface {
 public:
  // Generates the planet's 12 x 6 surface from a given seed.
  void GenerateFor(classPlanet* planet, DWORD seed) {
    SetSeed(seed);
    Generate(planet, SurfaceSize{SURFACE_ROWS, SURFACE_COLUMNS}, SURFACE_GENERATE_PARAM);
  }
  // Puts an improvement on a tile (the tile takes a reference).
  void PutOnTile(IPlanetImprovement* improvement, PlanetTile tile, bool completed) {
    improvement->AddRef();
    ClearTile(TileAt(tile.row, tile.column), false);
    TileAt(tile.row, tile.column).improvement = improvement;
    TileImprovementsChanged();
    improvement->Place(this, tile, completed);
  }
  // Appends a queue entry standing for a tile (the queue takes a reference).
  void Enqueue(IPlanetImprovement* improvement, PlanetTile tile) {
    improvement->AddRef();
    improvement->Place(this, tile, false);
    m_Queue.push_back(improvement);
  }
  void SetCount(const std::string& name, LONG count) { m_PlacementCounts[name] = count; }
  void SetBonus(PlanetTile tile, LONG kind, float strength) {
    TileAt(tile.row, tile.column).bonusKind = kind;
    TileAt(tile.row, tile.column).bonusStrength = strength;
  }
  void SetAgent(PlanetTile tile, LONG owner) {
    TileAt(tile.row, tile.column).agent = 1;
    TileAt(tile.row, tile.column).agentOwner = owner;
  }
  void UseHeightField(std::unique_ptr<CHeightField> field, LONG parameter) {
    m_pHeightField = std::move(field);
    m_lGenerateParam = parameter;
  }
  // The planet the surface belongs to (its owner decides the owner rules).
  void SetPlanet(classPlanet* planet) { m_pPlanet = planet; }
  // The grid without generation: rows x columns of usable prairie.
  void MakeGrid(LONG rows, LONG columns) {
    RebuildGrid(rows, columns);
    for (SurfaceTile& tile : m_Tiles) {
      tile.bonusStrength = 1.0f;
      tile.agentOwner = -1;
    }
  }
};

// Lock level and terrain of every tile, rows outer.
inline std::vector<std::pair<LONG, LONG>> LocksAndTerrain(IPlanetSurface& surface) {
  std::vector<std::pair<LONG, LONG>> out;
  const SurfaceSize size = surface.GetSize();
  for (LONG row = 0; row < size.rows; ++row)
    for (LONG column = 0; column < size.columns; ++column)
      out.emplace_back(surface.GetTileLock(row, column), surface.GetTerrain(row, column));
  return out;
}

// The saved record of a surface: the whole block, length word first.
inline std::string SavedRecord(IPlanetSurface& surface) {
  MemBuffer buffer(nullptr);
  surface.Save(buffer);
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  return std::string(static_cast<const char*>(data), size);
}

// A surface made on the heap, holding the test's one reference.
struct ReleaseSurface {
  void operator()(CPlanetSurface* surface) const { surface->Release(); }
};
using SurfaceRef = std::unique_ptr<SurfaceProbe, ReleaseSurface>;
inline SurfaceRef NewSurface() {
  auto* surface = new SurfaceProbe();
  surface->AddRef();
  return SurfaceRef(surface);
}

}  // namespace qvtest
