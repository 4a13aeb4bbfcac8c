// The planet image both devices must draw alike: a generated 12 x 6
// surface with the bundled "Loam" scheme and the generated edge masks,
// made into a 256 x 128 image from its 32-pixel tiles.
#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/terrain_color_schemes.h"
#include "galaxy/galaxy_scope.h"
#include "graphics/planet_terrain_graphic.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/support/test_support.h"

namespace graphics_test {

inline std::string SourceRoot() { return qvtest::FixturePath("../.."); }

// Loads the bundled colour schemes into the galaxy's definitions.
inline bool LoadBundledSchemes() {
  pugi::xml_document doc;
  if (!doc.load_file((SourceRoot() + "/gamedata/Data/TerrainColorSchemes.xml").c_str())) return false;
  LoadTerrainColorSchemes(doc);
  return true;
}

inline HRESULT DrawPlanetImage(IDirect3DDevice9* device, std::vector<std::uint32_t>& pixels) {
  qvtest::SurfaceTablesScope tables;
  GalaxyScope galaxy;
  if (!LoadBundledSchemes()) return E_FAIL;
  ReleaseTerrainEdgeMasks();
  RegisterTerrainEdgeMasks(SourceRoot() + "/gamedata/gfx/Terrain");
  auto planet = qvtest::MakePlanet(3);
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(planet.get(), 5);
  const HRESULT hr = BuildPlanetImage(device, surface.get(), "Loam", 32, 256, 128, pixels);
  ReleaseTerrainEdgeMasks();
  return hr;
}

}  // namespace graphics_test
