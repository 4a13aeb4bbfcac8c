// The galaxy view's graphics of map objects: the cell operations that place
// a factory's node in its sector, and the per-object builders that gather an
// object's values for them.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/core_unknown.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_ratings.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "graphics/lit_node.h"
#include "graphics/map_object_factory.h"
#include "graphics/marker_graphics.h"
#include "graphics/overlay_wrapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/main_thread.h"
#include "ui/framework/named_textures.h"
#include "platform/safeguards.h"

namespace {

// Tile coordinates inside a sector run from 0 to 14, so TileInside accepts 14 and refuses 15.
constexpr LONG kTilesPerSector = 15;
// The folder ends in a backslash because file names are appended to it directly.
constexpr const char* kPlanetFolder = ".\\gfx\\planets\\";

// Stand-ins for the class textures 0..13 that are missing.
constexpr const char* kClassFallbacks[14] = {
    "jupiter.png", "mars.png",  "mercury.png", "moon.png", "pluto.png",   "saturn.png", "saturnMap.png",
    "uranus.png",  "venus.png", "jupiter.png", "mars.png", "mercury.png", "saturn.png", "mars.png"};

// Serves for an object's own tile and for the tile of the star that lights it.
bool TileInside(LONG tile) { return tile >= 0 && tile < kTilesPerSector; }

// Overlay icons, relative to the wrapper's folder.
constexpr const char* kAnomalyIcon = "Overlays\\Anomaly_16.png";
constexpr const char* kResourceIcon = "Overlays\\Resource_16.png";
constexpr const char* kRallyPointIcon = "Overlays\\RallyPoint_16.png";
constexpr const char* kAsteroidFieldIcon = "Overlays\\AsteroidField_16.png";
constexpr const char* kDestinationIcon = "Overlays\\Destination_16.png";
// The anomaly category whose icon is tinted yellow.
constexpr LONG kYellowAnomalyCategory = 8;
// The slot of the status pictures that shows an upgrade or a mining base.
constexpr int kUpgradeSlot = 5;

// The light from the star's tile to the planet's, in the map plane.
D3DXVECTOR3 LightDirection(LONG tileX, LONG tileY, LONG starTileX, LONG starTileY) {
  // The tile difference fills x and z, and y stays 0. A planet at tile (7, 4) with its star at (4,
  // 0) gives (3, 0, 4), which is normalised to (0.6, 0, 0.8).
  D3DXVECTOR3 direction(static_cast<float>(tileX - starTileX), 0.0f, static_cast<float>(tileY - starTileY));
  // Kept when both tiles are the same, since a zero difference has no direction and cannot be
  // normalised. CreatePlanetGraphic causes this for a planet without a star, because it then
  // passes the planet's own tile as the star's.
  D3DXVECTOR3 unit(1.0f, -1.0f, 0.0f);
  if (D3DXVec3Length(&direction) > 0.0f) D3DXVec3Normalize(&unit, &direction);
  return unit;
}

// Takes red, green, blue and alpha in that order. A node that does not offer ILitNode is left as
// it is, so callers need not know what kind of node they hold.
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

// The half tile moves the node from the tile's corner to its middle: tile 7 lies at 7.5 cell
// sizes. Tiles are counted within the sector, so the matrix is relative to the sector node that
// becomes the parent.
void PlaceAtTileCentre(ISceneNode* node, LONG tileX, LONG tileY) {
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, kMapCellSize * (static_cast<float>(tileX) + 0.5f), 0.0f,
                        kMapCellSize * (static_cast<float>(tileY) + 0.5f));
  node->SetLocalMatrix(&at);
}

// A null node or one that is no overlay wrapper gives an empty reference, which callers test
// before use.
CCoreRef<IOverlayWrapper> AsOverlayWrapper(ISceneNode* node) {
  return node != nullptr ? CoreQueryInterface<IOverlayWrapper>(node, IID_IOverlayWrapper)
                         : CCoreRef<IOverlayWrapper>();
}

classCivilization* OwnerEmpire(const QVObject* object) {
  const LONG owner = object->GetOwner();
  // The sign is tested before the cast, as an owner of -1 would turn into a huge unsigned index.
  // Callers take null as "no empire" and fall back to white.
  return g_pGalaxy != nullptr && owner >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)) : nullptr;
}

// The cell operations' last step: the node joins its sector, which then
// holds the only reference, unless the caller keeps it.
ISceneNode* AddToCell(ISceneNode* cell, ISceneNode* node, bool skip) {
  // A null node passes straight through, so a factory's failure reaches the caller as null. With
  // skip the node stays out of the sector and the creation reference becomes the caller's to
  // release.
  if (node == nullptr || skip) return node;
  cell->AddChild(node);
  // Must come after AddChild: until the sector holds the node, this is the reference that keeps it
  // alive.
  node->Release();
  return node;
}

// Null until SetPlanetSurfaceTextureMaker is called. Until then planets are drawn from a texture
// file.
PlanetSurfaceTextureMaker g_planetSurfaceTextureMaker = nullptr;

// The planet's globe texture from the named-texture cache, made from its
// surface when absent; the caller's reference, or null (no maker, no
// surface, or the maker failed).
IDirect3DTexture9* SharedPlanetSurfaceTexture(classPlanet* planet, IDirect3DDevice9* device) {
  if (g_planetSurfaceTextureMaker == nullptr || device == nullptr) return nullptr;
  // The access object lives to the end of the function, so it outlasts each use of the surface
  // below, including the maker's call. Narrowing its scope would leave the surface in use without
  // it.
  classPlanet::SurfaceAccess access(*planet);
  CPlanetSurface* surface = access.Get() != nullptr ? planet->GetSurfaceObject() : nullptr;
  if (surface == nullptr) return nullptr;
  // The key holds only the colour scheme and the description, so planets that agree in both share
  // one texture and the maker runs for the first of them.
  const std::string name = PlanetSurfaceTextureName(surface);
  if (IDirect3DTexture9* cached = FindNamedTexture(name.c_str())) return cached;
  IDirect3DTexture9* made = nullptr;
  {
    // The render lock covers the maker's call alone; the cache is searched before it and filled
    // after it.
    RenderLockGuard lock;
    // A failed call may have left something in the output pointer, so it is reset to keep that out
    // of the cache and away from the caller.
    if (FAILED(g_planetSurfaceTextureMaker(device, surface, &made))) made = nullptr;
  }
  // A failure is not recorded, so the next planet with the same name tries the maker again.
  if (made != nullptr) AddNamedTexture(name.c_str(), made);
  return made;
}

}  // namespace

// Affects later requests only. The cache is searched before the maker runs, so a name already
// cached keeps its old texture. Passing null turns surface textures off, cached ones included,
// because the null test comes first.
void SetPlanetSurfaceTextureMaker(PlanetSurfaceTextureMaker maker) { g_planetSurfaceTextureMaker = maker; }

// A scheme "A" with a description "B" gives "PlanetTex_A_B"; a null surface gives an empty name.
std::string PlanetSurfaceTextureName(CPlanetSurface* surface) {
  if (surface == nullptr) return std::string();
  return "PlanetTex_" + surface->GetColorSchemeName() + "_" + surface->GetDescriptionName();
}

// The sector table is indexed by column first and then by row, the reverse of the argument order:
// row 2, column 3 reads m_sectorCells[3][2]. The tile is only checked for range and does not
// affect which node is returned. Null means the place is off the map.
ISceneNode* C3DWindow::CellNode(LONG row, LONG column, LONG tileX, LONG tileY) const {
  // Negative values must be refused before the casts below, where they would become very large
  // indices.
  if (row < 0 || column < 0 || !TileInside(tileX) || !TileInside(tileY)) return nullptr;
  if (static_cast<std::size_t>(column) >= m_sectorCells.size()) return nullptr;
  const auto& cells = m_sectorCells[static_cast<std::size_t>(column)];
  if (static_cast<std::size_t>(row) >= cells.size()) return nullptr;
  return cells[static_cast<std::size_t>(row)];
}

// The builders pass the sector's Y as row and its X as column, while the factory takes column
// before row. Keep both orders when editing, since the types are equal and a swap would still
// compile.
ISceneNode* C3DWindow::CreateStarNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, float size,
                                            float brightness, const char* texture, const char* halo,
                                            const float colour[4], const float appearance[4], bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  // The comparisons are negated so that a NaN is refused too: NaN >= 0 is false, whereas a test
  // for size < 0 would let it through. Null names, which a star may supply, end here as well.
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
  // The lock is held until the return expression is complete, so it spans both the making of the
  // node and its joining the sector.
  RenderLockGuard lock;
  // The leading colons reach the free factory function; without them the name would find this
  // class's own CreateStarGraphic, which takes a star object.
  return AddToCell(cell, ::CreateStarGraphic(m_pScene, column, row, tileX, tileY, params), skip);
}

// Takes either a ready texture or a file name; the texture wins when both are given. The texture's
// reference stays with the caller, who releases it after the call.
ISceneNode* C3DWindow::CreatePlanetNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, float orbitSize,
                                              float planetSize, IDirect3DTexture9* texture,
                                              const char* textureFile, DWORD population, LONG planetClass,
                                              LONG starTileX, LONG starTileY, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  // Written as a negation, the size test refuses NaN along with sizes below 1. A missing or empty
  // file name matters only when there is no texture.
  if (!(planetSize >= 1.0f) || (texture == nullptr && (textureFile == nullptr || *textureFile == '\0')) ||
      !TileInside(starTileX) || !TileInside(starTileY))
    return nullptr;
  // City lights grow with population and are capped at full strength: 2500 gives 0.25, while 10000
  // and more give 1.
  const float lights = std::fmin(static_cast<float>(population) * 0.0001f, 1.0f);
  RenderLockGuard lock;
  // Both factories get the same values apart from the texture source. The orbit size is passed
  // without its sign, so -2 and 2 look alike to them.
  ISceneNode* node =
      texture != nullptr
          ? CreatePlanetoidGraphic(m_pScene, column, row, tileX, tileY, std::fabs(orbitSize), planetSize,
                                   texture, starTileX, starTileY, lights, planetClass)
          : CreatePlanetoidGraphicFromFile(m_pScene, column, row, tileX, tileY, std::fabs(orbitSize),
                                           planetSize, textureFile, starTileX, starTileY, lights,
                                           planetClass);
  return AddToCell(cell, node, skip);
}

ISceneNode* C3DWindow::CreateMoonNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                            const char* texture, float size, float orbitRadius,
                                            float planetSize, LONG starTileX, LONG starTileY, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  if (texture == nullptr || *texture == '\0' || !TileInside(starTileX) || !TileInside(starTileY))
    return nullptr;
  // The factory is given no tile, only sizes and the light's direction; that is why the name and
  // the position are set on the node afterwards.
  OrbitingGraphicParams params;
  params.size = size;
  params.orbitRadius = orbitRadius;
  params.planetSize = planetSize;
  params.texturePath = texture;
  params.lightDirection = LightDirection(tileX, tileY, starTileX, starTileY);
  ISceneNode* node = CreateOrbitingGraphic(m_pScene, params);
  if (node == nullptr) return nullptr;
  node->SetName(SatelliteName(row, column, tileX, tileY, starTileX, starTileY).c_str());
  // This position suits a node that joins the sector. CreatePlanetGraphic asks for the satellite
  // with skip set and replaces the matrix, since there it hangs on the planet.
  PlaceAtTileCentre(node, tileX, tileY);
  return AddToCell(cell, node, skip);
}

ISceneNode* C3DWindow::CreateRingNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                            const char* texture, float innerRadius, float outerRadius,
                                            float planetSize, LONG starTileX, LONG starTileY, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  if (texture == nullptr || *texture == '\0' || !TileInside(starTileX) || !TileInside(starTileY))
    return nullptr;
  // Follows the same steps as the moon, with an inner and an outer radius in place of a size and
  // an orbit. The node is likewise named and placed after the factory returns.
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

// With skip the caller gets a bare node and owns it. Otherwise the node stands in its sector
// inside an overlay wrapper, and the wrapper is what comes back.
ISceneNode* C3DWindow::CreateStarGraphic(classStar* star, bool skip) {
  if (star == nullptr) return nullptr;
  const char* texture = star->GetTextureName();
  const char* halo = star->GetHaloName();
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Without a star type the star is drawn white with its own names, which
  // the default data set keeps empty: such a star gets no graphic.
  if (texture != nullptr && halo != nullptr) star->GetStarColor(colour);
  ISceneNode* node = CreateStarNodeInCell(star->GetSectorY(), star->GetSectorX(), star->GetTileInSectorX(),
                                          star->GetTileInSectorY(), star->m_fSize, star->GetOrbitScale(),
                                          texture, halo, colour, star->m_Appearance, skip);
  // Returning here for skip leaves the star's recorded node name alone, so a separate picture of a
  // star does not disturb its link to the node on the map.
  if (node == nullptr || skip) return node;
  // Read before wrapping, because WrapMapGraphic returns the wrapper and the star records the name
  // of the node inside it.
  star->SetInternalName(node->GetName());
  // No icon: a star stays in 3D at every zoom, with its name under it.
  return WrapMapGraphic(node, "", 16.0f, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), star->GetName().c_str());
}

// Tries the planet's own texture, then the file of its class, then a replacement. A class 5 planet
// asks for "Class_5.png" and, if that is not found, gets "saturn.png".
std::string C3DWindow::PlanetTexturePath(const classPlanet* planet) {
  // An own texture is returned as it stands, without the planet folder in front and without a test
  // that the file exists.
  if (!planet->m_Texture.empty()) return planet->m_Texture;
  const auto planetClass = static_cast<unsigned long>(planet->GetPlanetClass());
  char name[64];
  std::snprintf(name, sizeof name, "Class_%lu.png", planetClass);
  std::string path = std::string(kPlanetFolder) + name;
  if (ResourceManagerFindFile(path.c_str()) != nullptr) return path;
  // Class 1 falls back to mars.png, 15 to earth.png and 23 to Class_27.png. The class is unsigned
  // here, so a negative one becomes very large and takes the last branch instead of reading before
  // the table.
  const char* fallback = planetClass < 14   ? kClassFallbacks[planetClass]
                         : planetClass < 20 ? "earth.png"
                                            : "Class_27.png";
  return std::string(kPlanetFolder) + fallback;
}

// Builds the globe first, then colours it, wraps it, hangs a moon or ring on it and lights it
// last. A negative size or diameter asks for the default taken from the star or the planet. With
// skip no wrapper is made and the planet's node names stay unchanged, but its thumbnail name is
// still set.
ISceneNode* C3DWindow::CreatePlanetGraphic(classPlanet* planet, bool withSatellites, bool skip, float size,
                                            float diameter) {
  if (planet == nullptr) return nullptr;
  const float across = diameter >= 0.0f ? diameter : planet->m_fSize;
  classStar* star = planet->GetStar();
  // Without a star the planet's own tile is used, which is in range and makes LightDirection
  // return its fixed direction.
  const LONG starTileX = star != nullptr ? star->GetTileInSectorX() : planet->GetTileInSectorX();
  const LONG starTileY = star != nullptr ? star->GetTileInSectorY() : planet->GetTileInSectorY();
  std::string path = PlanetTexturePath(planet);
  // The globe is drawn with the surface's own texture, shared by every
  // planet of the same description; without a maker the class texture
  // stands in for it. Uninhabitable planets show their variant.
  IDirect3DTexture9* surfaceTexture = nullptr;
  if (planet->m_Texture.empty() && planet->GetPlanetClass() != 0)
    surfaceTexture =
        SharedPlanetSurfaceTexture(planet, m_pScene != nullptr ? m_pScene->GetDevice() : nullptr);
  // Class 0 uses a picture chosen by its variant: variant 3 gives "C03.png", again without the
  // planet folder. A texture set on the planet itself comes before both this and the surface
  // texture.
  if (planet->m_Texture.empty() && planet->GetPlanetClass() == 0) {
    char name[32];
    std::snprintf(name, sizeof name, "C0%ld.png", static_cast<long>(planet->m_lGraphicVariant));
    path = name;
  }
  // An orbit size is taken from the star only for a graphic on the map; a separate picture or a
  // planet without a star gets 0.
  if (size < 0.0f) size = skip || star == nullptr ? 0.0f : star->m_fSize;
  const LONG population = planet->GetPopulation();
  ISceneNode* node =
      CreatePlanetNodeInCell(planet->GetSectorY(), planet->GetSectorX(), planet->GetTileInSectorX(),
                             planet->GetTileInSectorY(), size, across, surfaceTexture, path.c_str(),
                             static_cast<DWORD>(population > 0 ? population : 0), planet->GetPlanetClass(),
                             starTileX, starTileY, skip);
  // Returns the reference got from SharedPlanetSurfaceTexture. It stands before the null test so
  // that the texture is released when the node could not be made, too.
  if (surfaceTexture != nullptr) surfaceTexture->Release();
  if (node == nullptr) return nullptr;

  // Classes from 18 up are tinted light red unless the planet has an owner, whose race colour then
  // replaces either tint.
  D3DXCOLOR colour =
      planet->GetPlanetClass() < 18 ? D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f) : D3DXCOLOR(1.0f, 0.75f, 0.75f, 1.0f);
  if (classCivilization* owner = g_pGalaxy != nullptr && planet->GetOwner() >= 0
                                     ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner()))
                                     : nullptr)
    colour = D3DXCOLOR(owner->Banner().m_RaceColor);
  if (CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(node, IID_IColoredNode))
    coloured->SetColor(0, &colour);

  // The thumbnail follows the file path even when the globe is drawn with a surface texture, so
  // the path must be worked out in both cases.
  planet->m_ThumbnailName = "Thumbnails\\" + path;
  float light[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (star != nullptr) star->GetLightColor(light);
  // Below, node may come to mean the wrapper; this keeps hold of the globe itself, which is the
  // one to receive the star's light.
  ISceneNode* planetNode = node;
  if (!skip) {
    planet->SetInternalName(node->GetName());
    const bool colonised = planet->GetColony() != nullptr;
    // Defence is tested first, so a defended colony shows the defended icon rather than the
    // occupied one.
    const char* icon = planet->IsDefended() ? "ZoomIcon_Planet_Defended.png"
                       : colonised          ? "ZoomIcon_Planet_Occupied.png"
                                            : "ZoomIcon_Planet_Empty.png";
    node = WrapMapGraphic(node, icon, 32.0f, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f),
                          colonised ? planet->GetName() : nullptr);
  }
  if (withSatellites) {
    const LONG row = planet->GetSectorY(), column = planet->GetSectorX();
    const LONG tx = planet->GetTileInSectorX(), ty = planet->GetTileInSectorY();
    ISceneNode* satellite = nullptr;
    char name[32];
    // The moon is tested first, so a planet with both a moon and rings shows the moon.
    if (planet->m_lMoon != 0) {
      // Variant 3 gives "M03.png"; zero and negative variants give "M00.png". The planet's own
      // moon texture, when set, takes the place of this name.
      std::snprintf(name, sizeof name, "M%02ld.png",
                    static_cast<long>(planet->m_lMoonVariant >= 1 ? planet->m_lMoonVariant : 0));
      const std::string texture = !planet->m_MoonTexture.empty() ? planet->m_MoonTexture : std::string(name);
      // Skip is true here because the satellite belongs on the planet, not in the sector; it comes
      // back with a reference that is released below. A planet 8 across gets a moon of size 2 on
      // an orbit of 16.
      satellite =
          CreateMoonNodeInCell(row, column, tx, ty, texture.c_str(), across * 0.25f,
                               across * 2.0f, across * 4.0f, starTileX, starTileY, true);
    } else if (planet->m_lRings != 0) {
      std::snprintf(name, sizeof name, "R%02ld.png",
                    static_cast<long>(planet->m_lRingsVariant >= 1 ? planet->m_lRingsVariant : 0));
      const std::string texture = !planet->m_RingTexture.empty() ? planet->m_RingTexture : std::string(name);
      // The same factors now mean radii: a planet 8 across gets a ring from 2 to 16.
      satellite =
          CreateRingNodeInCell(row, column, tx, ty, texture.c_str(), across * 0.25f,
                               across * 2.0f, across * 4.0f, starTileX, starTileY, true);
    }
    if (satellite != nullptr) {
      // Clears the tile offset that PlaceAtTileCentre set. The satellite's matrix is now relative
      // to the planet's node or wrapper, where the offset would push it away from the planet.
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      satellite->SetLocalMatrix(&identity);
      // On the map the satellite rides on the wrapper, which hides it with
      // the planet when zoomed out.
      if (CCoreRef<IOverlayWrapper> wrapper = skip ? CCoreRef<IOverlayWrapper>() : AsOverlayWrapper(node))
        wrapper->AddAttachedNode(satellite);
      else
        node->AddChild(satellite);
      // The new parent holds the satellite from here on, which is why the pointer can still be
      // used below.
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
    SetLightColour(planetNode, light);
    // Posted last, when the planet has its node name and its graphic is complete.
    if (planet->IsDefended()) planet->PostMapMessage(MAP_MSG_ORBIT_SLOTS);
  }
  return node;
}

// ---- Anomalies, resources, rally points and asteroid fields ---------------

ISceneNode* C3DWindow::CreateAnomalyNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                               const char* kindText, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  RenderLockGuard lock;
  return AddToCell(cell, ::CreateAnomalyGraphic(m_pScene, column, row, tileX, tileY, kindText), skip);
}

ISceneNode* C3DWindow::CreateResourceNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                                LONG resourceType, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  return AddToCell(cell, ::CreateResourceGraphic(m_pScene, column, row, tileX, tileY, resourceType), skip);
}

ISceneNode* C3DWindow::CreateRallyPointNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, DWORD colour,
                                                  bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  ISceneNode* node = ::CreateRallyPointGraphic(m_pScene, column, row, tileX, tileY, nullptr);
  // The factory makes nothing but rally-point markers: the colour is the
  // marker's value.
  if (node != nullptr) static_cast<CRallyPointGraphic*>(node)->SetParams(static_cast<int>(colour), nullptr);
  // The marker receives its colour before it joins the sector, so it does not appear there without
  // one.
  return AddToCell(cell, node, skip);
}

ISceneNode* C3DWindow::CreateAsteroidFieldNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                                     LONG starTileX, LONG starTileY, LONG rocks, LONG seed,
                                                     bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = CellNode(row, column, tileX, tileY);
  if (cell == nullptr || m_pScene == nullptr) return nullptr;
  RenderLockGuard lock;
  return AddToCell(cell,
                   ::CreateAsteroidFieldGraphic(m_pScene, column, row, tileX, tileY, starTileX, starTileY,
                                                static_cast<unsigned>(rocks), static_cast<unsigned>(seed)),
                   skip);
}

ISceneNode* C3DWindow::WrapMapGraphic(ISceneNode* node, const char* icon, float size, const D3DXCOLOR& colour,
                                      const char* label) {
  // Held to the end, so the wrapper is given its node, icon and label under one lock.
  RenderLockGuard lock;
  auto* wrapper = new COverlayWrapper();
  // This reference is the method's own. It is given up at the end if the wrapper has a parent by
  // then; otherwise it passes to the caller, who must release it.
  wrapper->AddRef();
  wrapper->Init(m_pScene);
  wrapper->Wrap(node);
  wrapper->SetIcon(icon, size, colour.r, colour.g, colour.b, colour.a);
  // Null leaves the label unset, as for anomalies, while an empty string is still set as a label.
  if (label != nullptr) wrapper->SetLabel(label);
  // In its sector the wrapper is held there; the caller borrows it.
  if (wrapper->GetParent() != nullptr) wrapper->Release();
  return wrapper;
}

ISceneNode* C3DWindow::CreateAnomalyGraphic(classAnomaly* anomaly, bool skip) {
  if (anomaly == nullptr) return nullptr;
  const classAnomalyType* type = anomaly->GetType();
  // An anomaly without a type is still drawn: it passes an empty model name and keeps a white
  // icon.
  ISceneNode* node = CreateAnomalyNodeInCell(anomaly->GetSectorY(), anomaly->GetSectorX(),
                                             anomaly->GetTileInSectorX(), anomaly->GetTileInSectorY(),
                                             type != nullptr ? type->m_Model.c_str() : "", skip);
  if (node == nullptr || skip) return node;
  anomaly->SetInternalName(node->GetName());
  const D3DXCOLOR colour = type != nullptr && type->m_lClass == kYellowAnomalyCategory
                               ? D3DXCOLOR(1.0f, 1.0f, 128.0f / 255.0f, 1.0f)
                               : D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
  return WrapMapGraphic(node, kAnomalyIcon, 16.0f, colour, nullptr);
}

ISceneNode* C3DWindow::CreateResourceGraphic(classResource* resource, bool skip) {
  if (resource == nullptr) return nullptr;
  const LONG type = resource->GetResourceType();
  ISceneNode* node =
      CreateResourceNodeInCell(resource->GetSectorY(), resource->GetSectorX(), resource->GetTileInSectorX(),
                               resource->GetTileInSectorY(), type, skip);
  if (node == nullptr || skip) return node;
  resource->SetInternalName(node->GetName());
  // The resources share one icon picture, and this tint tells their types apart on the zoomed-out
  // map.
  D3DXCOLOR colour;
  GetResourceTypeColor(type, &colour);
  return WrapMapGraphic(node, kResourceIcon, 16.0f, colour, nullptr);
}

ISceneNode* C3DWindow::CreateRallyPointGraphic(classRallyPoint* point, bool skip) {
  if (point == nullptr) return nullptr;
  // Another player's rally point gives null even with skip, unless m_bShowAll is set, so callers
  // must expect null for a valid point.
  if (point->GetOwner() != static_cast<LONG>(g_ulLocalPlayerID) && !m_bShowAll) return nullptr;
  const classCivilization* owner = OwnerEmpire(point);
  // Opaque white stands in when the point has no owning empire or there is no galaxy.
  const DWORD colour = owner != nullptr ? owner->Banner().m_RaceColor : 0xFFFFFFFFu;
  ISceneNode* node =
      CreateRallyPointNodeInCell(point->GetSectorY(), point->GetSectorX(), point->GetTileInSectorX(),
                                 point->GetTileInSectorY(), colour, skip);
  if (node == nullptr) return nullptr;
  // The rally point keeps its own name: the node takes it, so the map finds
  // it again.
  node->SetName(point->GetInternalName().c_str());
  // The name is set before this return, so a separate node carries it as well.
  if (skip) return node;
  return WrapMapGraphic(node, kRallyPointIcon, 16.0f, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f),
                        point->GetName().c_str());
}

ISceneNode* C3DWindow::CreateAsteroidFieldGraphic(CAsteroidField* field, bool skip) {
  if (field == nullptr) return nullptr;
  const classStar* star = field->GetStar();
  // As with planets, a field without a star passes its own tile as the source of light.
  const LONG lightX = star != nullptr ? star->GetTileInSectorX() : field->GetTileInSectorX();
  const LONG lightY = star != nullptr ? star->GetTileInSectorY() : field->GetTileInSectorY();
  ISceneNode* node = CreateAsteroidFieldNodeInCell(
      field->GetSectorY(), field->GetSectorX(), field->GetTileInSectorX(), field->GetTileInSectorY(), lightX,
      lightY, field->GetSize(), field->GetRandomSeed(), skip);
  if (node == nullptr || skip) return node;
  field->SetInternalName(node->GetName());
  return WrapMapGraphic(node, kAsteroidFieldIcon, 16.0f, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
}

// ---- Labels ---------------------------------------------------------------

void SetOverlayLabelToName(ISceneNode* node, QVObject* object) {
  // A node that is no overlay wrapper is passed over without any change.
  if (object == nullptr) return;
  if (CCoreRef<IOverlayWrapper> wrapper = AsOverlayWrapper(node))
    wrapper->SetLabel(object->GetName().c_str());
}

// Without a wrapper or an active destination nothing is touched, so an earlier label and icon
// stay. Past that test both are set anew, and the label becomes empty if the travel time may not
// be shown.
void C3DWindow::SetDestinationLabel(ISceneNode* node, classStarShip* ship) {
  CCoreRef<IOverlayWrapper> wrapper = AsOverlayWrapper(node);
  if (!wrapper || ship == nullptr || !ship->m_pDestinationCursor || !ship->m_pDestinationCursor->IsActive())
    return;
  const LONG owner = ship->GetOwner();
  const bool local = owner == static_cast<LONG>(g_ulLocalPlayerID);
  // Minor races, monsters and pirates are never known by intelligence.
  const bool known = local || (owner >= 0 && owner < NUM_MAJOR_CIV_SLOTS && g_pGalaxy != nullptr &&
                               g_pGalaxy->Ratings().GetLocalIntelLevel(static_cast<ULONG>(owner)) != 0);
  std::string label;
  // The travel time appears only if the preference is on, which it is by default, the ship is not
  // in an automatic mode, and its owner is the local player or a major empire known by
  // intelligence.
  if (GetPreferenceInt("Display", "ShowAutoPilotLines", 1) != 0 && !ship->HasAutoMode() && known) {
    const float turns = ship->TurnsToReachPoint(ship->m_pDestinationCursor->GetPosition());
    // A result of zero or below gives no text.
    if (turns > 0.0f) {
      const char* unit =
          g_pStringTable != nullptr ? g_pStringTable->GetString("Units", "TimeUnit") : "TimeUnit";
      char text[96];
      // Writes one decimal, so 12.5 turns read "12.5" and the unit. A long unit from the string
      // table is cut to fit the buffer.
      std::snprintf(text, sizeof text, "%3.1f %s", static_cast<double>(turns), unit != nullptr ? unit : "");
      label = text;
    }
  }
  wrapper->SetLabel(label.c_str());
  // The empire's colour is looked up only for nodes that take a colour, so on other nodes the
  // destination icon stays white.
  D3DXCOLOR colour(1.0f, 1.0f, 1.0f, 1.0f);
  if (CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(node, IID_IColoredNode)) {
    if (const classCivilization* empire = OwnerEmpire(ship))
      colour = D3DXCOLOR(empire->Banner().m_RaceColor);
    coloured->SetColor(0, &colour);
  }
  RenderLockGuard lock;
  wrapper->SetIcon(kDestinationIcon, 16.0f, colour.r, colour.g, colour.b, colour.a);
}

// Shared by upgrades and mining bases. The picture is set for every owner's ship, but the
// remaining turns are written only for the local player's; other ships get an empty label, which
// also clears an older one.
void C3DWindow::SetStatusLabel(ISceneNode* node, classStarShip* ship, LONG turnsLeft, const char* oneTurnKey,
                               const char* turnsKey, const char* picture) {
  CCoreRef<IOverlayWrapper> wrapper = AsOverlayWrapper(node);
  if (!wrapper || ship == nullptr) return;
  // The callers pass bare picture names, so the folder is set before the picture.
  wrapper->SetTextureFolder(".\\gfx\\");
  std::string label;
  if (ship->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID)) {
    // One turn left has its own text, used as it stands without a number. Other counts, zero
    // included, take the second key and have the number formatted in.
    const char* key = turnsLeft == 1 ? oneTurnKey : turnsKey;
    const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("ShipStr", key) : key;
    if (turnsLeft == 1)
      label = text != nullptr ? text : "";
    else
      // The table's text is the format (a mod may replace it).
      FormatTableText(label, text, "%ld", static_cast<long>(turnsLeft));
  }
  wrapper->SetLabel(label.c_str());
  RenderLockGuard lock;
  wrapper->SetBracketImage(kUpgradeSlot, picture, nullptr);
}

void C3DWindow::SetUpgradeLabel(ISceneNode* node, classStarShip* ship) {
  // SetStatusLabel tests for null itself, but the refit turns are read from the ship before that
  // call is made.
  if (ship == nullptr) return;
  SetStatusLabel(node, ship, ship->m_lRefitTurns, "UpgradeNextWeek", "UpgradeRaw", "ShipUpgradeIcon.PNG");
}

void C3DWindow::SetMiningBaseLabel(ISceneNode* node, classStarShip* ship) {
  // Needed for the same reason: the building turns are asked of the ship while the arguments are
  // gathered.
  if (ship == nullptr) return;
  SetStatusLabel(node, ship, ship->GetMiningBaseBuildTurns(), "ImproveAsteroidFieldNextWeek",
                 "ImproveAsteroidFieldRaw", "ShipImproveAsteroidFieldIcon.PNG");
}
