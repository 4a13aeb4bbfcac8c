// The galaxy view's graphics of map objects: the cell operations that place
// a factory's node in its sector, and the per-object builders that gather an
// object's values for them.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/core_unknown.h"
#include "core/render_lock.h"
#include "data/star_types.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "graphics/lit_node.h"
#include "graphics/map_object_factory.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kTilesPerSector = 15;
constexpr const char* kPlanetFolder = ".\\gfx\\planets\\";

// Stand-ins for the class textures 0..13 that are missing.
constexpr const char* kClassFallbacks[14] = {"jupiter.png", "mars.png",    "mercury.png", "moon.png",   "pluto.png",
                                             "saturn.png",  "saturnMap.png", "uranus.png", "venus.png", "jupiter.png",
                                             "mars.png",    "mercury.png", "saturn.png",  "mars.png"};

bool TileInside(LONG tile) { return tile >= 0 && tile < kTilesPerSector; }

D3DXCOLOR FromArgb(DWORD argb) {
  return D3DXCOLOR(static_cast<float>((argb >> 16) & 0xff) / 255.0f, static_cast<float>((argb >> 8) & 0xff) / 255.0f,
                   static_cast<float>(argb & 0xff) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
}

// The light from the star's tile to the planet's, in the map plane.
D3DXVECTOR3 LightDirection(LONG tileX, LONG tileY, LONG starTileX, LONG starTileY) {
  D3DXVECTOR3 direction(static_cast<float>(tileX - starTileX), 0.0f, static_cast<float>(tileY - starTileY));
  D3DXVECTOR3 unit(1.0f, -1.0f, 0.0f);
  if (D3DXVec3Length(&direction) > 0.0f) D3DXVec3Normalize(&unit, &direction);
  return unit;
}

void SetLightColour(ISceneNode* node, const float colour[4]) {
  CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(node, IID_ILitNode);
  if (!lit) return;
  const D3DXCOLOR c(colour[0], colour[1], colour[2], colour[3]);
  lit->SetLightColor(&c);
}

std::string SatelliteName(LONG row, LONG column, LONG tileX, LONG tileY, LONG starTileX, LONG starTileY) {
  char name[128];
  std::snprintf(name, sizeof name, "Satellite_%ld.%ld.%ld.%ld_HS[%ld.%ld]", static_cast<long>(row),
                static_cast<long>(column), static_cast<long>(tileX), static_cast<long>(tileY),
                static_cast<long>(starTileX), static_cast<long>(starTileY));
  return name;
}

void PlaceAtTileCentre(ISceneNode* node, LONG tileX, LONG tileY) {
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, kMapCellSize * (static_cast<float>(tileX) + 0.5f), 0.0f,
                        kMapCellSize * (static_cast<float>(tileY) + 0.5f));
  node->SetLocalMatrix(&at);
}

// The cell operations' last step: the node joins its sector, which then
// holds the only reference, unless the caller keeps it.
ISceneNode* AddToCell(ISceneNode* cell, ISceneNode* node, bool skip) {
  if (node == nullptr || skip) return node;
  cell->AddChild(node);
  node->Release();
  return node;
}

}  // namespace

ISceneNode* C3DWindow::CellNode(LONG row, LONG column, LONG tileX, LONG tileY) const {
  if (row < 0 || column < 0 || !TileInside(tileX) || !TileInside(tileY)) return nullptr;
  if (static_cast<std::size_t>(column) >= m_sectorCells.size()) return nullptr;
  const auto& cells = m_sectorCells[static_cast<std::size_t>(column)];
  if (static_cast<std::size_t>(row) >= cells.size()) return nullptr;
  return cells[static_cast<std::size_t>(row)];
}

ISceneNode* C3DWindow::CreateStarNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, float size,
                                            float brightness, const char* texture, const char* halo,
                                            const float colour[4], const float appearance[4], bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  if (!(size >= 0.0f) || !(brightness >= 1.0f) || texture == nullptr || halo == nullptr) return nullptr;
  StarGraphicParams params;
  params.rotationSpeed = size;
  params.sunSize = brightness;
  params.textureName = texture;
  params.glowTextureName = halo;
  params.noiseSeed0 = appearance[0];
  params.noiseSeed1 = appearance[1];
  params.quality = appearance[2];
  params.turbulence = appearance[3];
  params.red = colour[0];
  params.green = colour[1];
  params.blue = colour[2];
  params.alpha = colour[3];
  RenderLockGuard lock;
  return AddToCell(cell, ::CreateStarGraphic(m_pScene, column, row, tileX, tileY, params), skip);
}

ISceneNode* C3DWindow::CreatePlanetNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, float orbitSize,
                                              float planetSize, IDirect3DTexture9* texture, const char* textureFile,
                                              DWORD population, LONG planetClass, LONG starTileX, LONG starTileY,
                                              bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  if (!(planetSize >= 1.0f) || (texture == nullptr && (textureFile == nullptr || *textureFile == '\0')) ||
      !TileInside(starTileX) || !TileInside(starTileY))
    return nullptr;
  const float lights = std::fmin(static_cast<float>(population) * 0.0001f, 1.0f);
  RenderLockGuard lock;
  ISceneNode* node =
      texture != nullptr
          ? CreatePlanetoidGraphic(m_pScene, column, row, tileX, tileY, std::fabs(orbitSize), planetSize, texture,
                                   starTileX, starTileY, lights, planetClass)
          : CreatePlanetoidGraphicFromFile(m_pScene, column, row, tileX, tileY, std::fabs(orbitSize), planetSize,
                                           textureFile, starTileX, starTileY, lights, planetClass);
  return AddToCell(cell, node, skip);
}

ISceneNode* C3DWindow::CreateMoonNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, const char* texture,
                                            float size, float orbitRadius, float planetSize, LONG starTileX,
                                            LONG starTileY, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  if (texture == nullptr || *texture == '\0' || !TileInside(starTileX) || !TileInside(starTileY)) return nullptr;
  OrbitingGraphicParams params;
  params.size = size;
  params.orbitRadius = orbitRadius;
  params.planetSize = planetSize;
  params.texturePath = texture;
  params.lightDirection = LightDirection(tileX, tileY, starTileX, starTileY);
  ISceneNode* node = CreateOrbitingGraphic(m_pScene, params);
  if (node == nullptr) return nullptr;
  node->SetName(SatelliteName(row, column, tileX, tileY, starTileX, starTileY).c_str());
  PlaceAtTileCentre(node, tileX, tileY);
  return AddToCell(cell, node, skip);
}

ISceneNode* C3DWindow::CreateRingNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, const char* texture,
                                            float innerRadius, float outerRadius, float planetSize, LONG starTileX,
                                            LONG starTileY, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  if (texture == nullptr || *texture == '\0' || !TileInside(starTileX) || !TileInside(starTileY)) return nullptr;
  RingGraphicParams params;
  params.innerRadius = innerRadius;
  params.outerRadius = outerRadius;
  params.planetSize = planetSize;
  params.texturePath = texture;
  params.lightDirection = LightDirection(tileX, tileY, starTileX, starTileY);
  RenderLockGuard lock;
  ISceneNode* node = CreateRingGraphic(m_pScene, params);
  if (node == nullptr) return nullptr;
  node->SetName(SatelliteName(row, column, tileX, tileY, starTileX, starTileY).c_str());
  PlaceAtTileCentre(node, tileX, tileY);
  return AddToCell(cell, node, skip);
}

ISceneNode* C3DWindow::CreateStarGraphic(classStar* star, bool skip) {
  if (star == nullptr) return nullptr;
  const char* texture = star->GetTextureName();
  const char* halo = star->GetHaloName();
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Without a star type the star is drawn white with its own names, which
  // the default data set keeps empty: such a star gets no graphic.
  if (texture != nullptr && halo != nullptr) star->GetStarColor(colour);
  ISceneNode* node =
      CreateStarNodeInCell(star->GetSectorY(), star->GetSectorX(), star->GetTileInSectorX(), star->GetTileInSectorY(),
                           star->m_fSize, star->GetOrbitScale(), texture, halo, colour, star->m_Appearance, skip);
  if (node != nullptr && !skip) star->SetInternalName(node->GetName());
  return node;
}

std::string C3DWindow::PlanetTexturePath(const classPlanet* planet) {
  if (!planet->m_Texture.empty()) return planet->m_Texture;
  const auto planetClass = static_cast<unsigned long>(planet->GetPlanetClass());
  char name[64];
  std::snprintf(name, sizeof name, "Class_%lu.png", planetClass);
  std::string path = std::string(kPlanetFolder) + name;
  if (ResourceManagerFindFile(path.c_str()) != nullptr) return path;
  const char* fallback = planetClass < 14   ? kClassFallbacks[planetClass]
                         : planetClass < 20 ? "earth.png"
                                            : "Class_27.png";
  return std::string(kPlanetFolder) + fallback;
}

ISceneNode* C3DWindow::CreatePlanetGraphic(classPlanet* planet, bool withSatellites, bool skip, float size) {
  if (planet == nullptr) return nullptr;
  classStar* star = planet->GetStar();
  const LONG starTileX = star != nullptr ? star->GetTileInSectorX() : planet->GetTileInSectorX();
  const LONG starTileY = star != nullptr ? star->GetTileInSectorY() : planet->GetTileInSectorY();
  std::string path = PlanetTexturePath(planet);
  // The surface's own texture is not made yet: the class texture stands in
  // for it. Uninhabitable planets show their variant.
  if (planet->m_Texture.empty() && planet->GetPlanetClass() == 0) {
    char name[32];
    std::snprintf(name, sizeof name, "C0%ld.png", static_cast<long>(planet->m_lGraphicVariant));
    path = name;
  }
  if (size < 0.0f) size = skip || star == nullptr ? 0.0f : star->m_fSize;
  const LONG population = planet->GetPopulation();
  ISceneNode* node = CreatePlanetNodeInCell(planet->GetSectorY(), planet->GetSectorX(), planet->GetTileInSectorX(),
                                            planet->GetTileInSectorY(), size, planet->m_fSize, nullptr, path.c_str(),
                                            static_cast<DWORD>(population > 0 ? population : 0),
                                            planet->GetPlanetClass(), starTileX, starTileY, skip);
  if (node == nullptr) return nullptr;

  D3DXCOLOR colour = planet->GetPlanetClass() < 18 ? D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f)
                                                   : D3DXCOLOR(1.0f, 0.75f, 0.75f, 1.0f);
  if (classCivilization* owner = g_pGalaxy != nullptr && planet->GetOwner() >= 0
                                     ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner()))
                                     : nullptr)
    colour = FromArgb(owner->m_RaceColor);
  if (CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(node, IID_IColoredNode))
    coloured->SetColor(0, &colour);

  planet->m_ThumbnailName = "Thumbnails\\" + path;
  float light[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (star != nullptr) star->GetLightColor(light);
  if (!skip) planet->SetInternalName(node->GetName());
  if (withSatellites) {
    const LONG row = planet->GetSectorY(), column = planet->GetSectorX();
    const LONG tx = planet->GetTileInSectorX(), ty = planet->GetTileInSectorY();
    ISceneNode* satellite = nullptr;
    char name[32];
    if (planet->m_lMoon != 0) {
      std::snprintf(name, sizeof name, "M%02ld.png",
                    static_cast<long>(planet->m_lMoonVariant >= 1 ? planet->m_lMoonVariant : 0));
      const std::string texture = !planet->m_MoonTexture.empty() ? planet->m_MoonTexture : std::string(name);
      satellite = CreateMoonNodeInCell(row, column, tx, ty, texture.c_str(), planet->m_fSize * 0.25f,
                                       planet->m_fSize * 2.0f, planet->m_fSize * 4.0f, starTileX, starTileY, true);
    } else if (planet->m_lRings != 0) {
      std::snprintf(name, sizeof name, "R%02ld.png",
                    static_cast<long>(planet->m_lRingsVariant >= 1 ? planet->m_lRingsVariant : 0));
      const std::string texture = !planet->m_RingTexture.empty() ? planet->m_RingTexture : std::string(name);
      satellite = CreateRingNodeInCell(row, column, tx, ty, texture.c_str(), planet->m_fSize * 0.25f,
                                       planet->m_fSize * 2.0f, planet->m_fSize * 4.0f, starTileX, starTileY, true);
    }
    if (satellite != nullptr) {
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      satellite->SetLocalMatrix(&identity);
      node->AddChild(satellite);
      satellite->Release();
      if (!skip) {
        SetLightColour(satellite, light);
        if (planet->m_lMoon != 0)
          planet->SetMoonNodeName(satellite->GetName());
        else
          planet->SetRingNodeName(satellite->GetName());
      }
    }
  }
  if (!skip) {
    SetLightColour(node, light);
    if (planet->IsDefended()) planet->PostMapMessage(MAP_MSG_ORBIT_SLOTS);
  }
  return node;
}
