// What the planet screen draws for a tile (terrain, bonus, build and agent
// pictures) and what the surface's planet description says about its look
// (colour scheme, colour, flavour text, usable elevations).
//
// The colour schemes come from the galaxy's definitions; a surface whose
// scheme is unknown (none loaded) falls back to its terrain's own pictures.
#include <iterator>
#include <string>

#include "core/random.h"
#include "data/name_tables.h"
#include "data/planet_improvement.h"
#include "data/terrain_color_schemes.h"
#include "objects/planet_description.h"
#include "objects/planet_surface.h"
#include "platform/files.h"
#include "ports/graphics_port.h"
#include "platform/safeguards.h"

namespace {

const char* const kBonusImages[NUM_TILE_BONUS_KINDS] = {
    nullptr,
    "DistrictBonus_Artifacts.png",
    "DistrictBonus_FertileSoil.png",
    "DistrictBonus_MineralDeposits.png",
    "DistrictBonus_MysticSpring.png",
    "DistrictBonus_Ruins.png",
    "DistrictBonus_PrecursorArtifacts.png",
    "DistrictBonus_SplendidSoil.png",
    "DistrictBonus_RareElements.png",
    "DistrictBonus_PrecursorLibrary.png",
    "DistrictBonus_PrecursorMine.png",
};

// Terrain codes 0..10; codes 5 and 6 look like 3 and 4.
const char* const kTerrainQueryImages[] = {
    "Prairie_Query.png",  "Tundra_Query.png",    "Swamp_Query.png",  "Foothills_Query.png",
    "Jungle_Query.png",   "Foothills_Query.png", "Jungle_Query.png", "Water_Query.png",
    "Mountain_Query.png", "Wasteland_Query.png", "Desert_Query.png",
};

}  // namespace

std::string CPlanetSurface::GetBonusImage(LONG row, LONG column) {
  if (!IsInside(row, column)) return std::string();
  const LONG kind = TileAt(row, column).bonusKind;
  if (kind == 0) return std::string();
  // A kind without a picture (a broken record) shows the folder alone.
  const bool known = kind > 0 && kind < NUM_TILE_BONUS_KINDS;
  return std::string(kPlanetBonusFolder) + (known ? kBonusImages[kind] : "");
}

std::string CPlanetSurface::GetBuildOverlay(LONG row, LONG column) {
  IPlanetImprovement* improvement = GetImprovement(row, column);
  if (improvement == nullptr) return std::string();
  if (!improvement->IsCompleted()) return std::string(kPlanetBonusFolder) + "Building_Overlay.png";
  // A finished improvement with something else queued on its tile is being
  // upgraded.
  IPlanetImprovement* queued = FindQueueEntry(row, column);
  if (queued != nullptr && queued != improvement)
    return std::string(kPlanetBonusFolder) + "Upgrading_Overlay.png";
  return std::string();
}

std::string CPlanetSurface::GetAgentOverlay(LONG row, LONG column) {
  if (!IsInside(row, column)) return std::string();
  const SurfaceTile& tile = TileAt(row, column);
  if (tile.agent != 0) return "Gfx/Improvements/Planet_Spy_Overlay_Large.png";
  if (m_bAgentHighlight && tile.improvement != nullptr && tile.improvement->CanHaveAgents())
    return "Gfx/Terrain/GreenHighlight.png";
  return std::string();
}

std::string CPlanetSurface::GetColorSchemeName() {
  PlanetDescription description;
  return FindPlanetDescription(m_DescriptionName, &description) ? description.colorScheme : std::string();
}

bool CPlanetSurface::GetColorSchemeColor(BYTE* red, BYTE* green, BYTE* blue) {
  const std::string name = GetColorSchemeName();
  const CTerrainColorScheme* scheme = name.empty() ? nullptr : FindTerrainColorScheme(name);
  if (scheme == nullptr) return false;
  if (red != nullptr) *red = scheme->lightRed;
  if (green != nullptr) *green = scheme->lightGreen;
  if (blue != nullptr) *blue = scheme->lightBlue;
  return true;
}

bool CPlanetSurface::PickSchemeText(std::string& name, std::string& text) {
  const std::string schemeName = GetColorSchemeName();
  const CTerrainColorScheme* scheme = schemeName.empty() ? nullptr : FindTerrainColorScheme(schemeName);
  if (scheme == nullptr || scheme->invasionTextures.empty()) return false;
  // Drawn from the surface seed, so a planet always tells the same text.
  CCoreRandomSimple random;
  random.m_dwSeed = m_dwSeed;
  const auto& pair =
      scheme->invasionTextures[random.UniformBelow(static_cast<DWORD>(scheme->invasionTextures.size()))];
  name = pair.first;
  text = pair.second;
  return true;
}

void CPlanetSurface::GetUsableElevationRange(float* low, float* high) {
  PlanetDescription description;
  const bool found = FindPlanetDescription(m_DescriptionName, &description);
  if (low != nullptr) *low = found ? description.usableLow : 0.0f;
  if (high != nullptr) *high = found ? description.usableHigh : 1.0f;
}

std::string GetTerrainQueryImage(IPlanetSurface* surface, LONG row, LONG column) {
  if (surface == nullptr) return std::string();
  GraphicsPort& graphics = GetGraphicsPort();
  const std::string schemeName = surface->GetColorSchemeName();
  const CTerrainColorScheme* scheme = schemeName.empty() ? nullptr : FindTerrainColorScheme(schemeName);
  if (scheme != nullptr) {
    // The scheme's picture for the tile's terrain kind.
    const LONG slot = surface->GetTerrain(row, column);
    const std::string image =
        slot >= 0 && slot < NUM_TERRAIN_SLOTS ? scheme->slots[slot].queryPicture : std::string();
    if (!image.empty()) {
      const std::string found = graphics.FindResourceFile((std::string(kTerrainFolder) + image).c_str());
      if (!found.empty() && plat::FileExists(found)) return found;
    }
  }
  const LONG terrain = surface->GetTerrain(row, column);
  const bool named = terrain >= 0 && terrain < static_cast<LONG>(std::size(kTerrainQueryImages));
  const std::string path = std::string(kTerrainFolder) + (named ? kTerrainQueryImages[terrain] : "");
  const std::string found = graphics.FindResourceFile(path.c_str());
  return found.empty() ? path : found;
}
