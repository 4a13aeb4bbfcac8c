// One tile of a planet surface turned into pixels: the surface's height
// field is sampled over the tile, every pixel coloured from its elevation
// with the planet's terrain colour scheme (or a built-in ramp), whitened
// towards the poles, shaded on slopes, and blended with the terrain of
// neighbouring tiles of another kind through edge masks. The node draws the
// result on a flat quad in a 3D planet view (Init); the planet windows take
// it as a scratch texture (Create) and copy it into a whole-planet image
// (BuildPlanetImage).
//
// Edge masks are found in a registry filled by RegisterTerrainEdgeMasks
// from the galaxy's terrain folders ("<pattern>Side<side>*.png": pattern 1
// to 4, side N, E, S or W; other names are skipped with a log line) and
// loaded once per size by LoadTerrainEdgeMasks. Mask choice draws from a
// generator of the tile's own, seeded from the tile's height: a tile always
// looks the same and no shared random stream moves.
//
// Main thread only (the mask lists are program-wide).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render9/d3d9.h"
#include "scene3d/scene_node.h"

class IPlanetSurface;
class CHeightField;
struct CTerrainColorScheme;

// A colour of the terrain code, 0..255 per channel.
struct TerrainRGB {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const TerrainRGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The built-in ramp at elevation e, brightness t and whitening p (blend
// weight u towards tint).
TerrainRGB TerrainRampColour(float e, float t, float p, float u, const TerrainRGB& tint);
// The scheme's colour for tile kind `kind` at elevation e.
TerrainRGB TerrainSchemeColour(const CTerrainColorScheme& scheme, int kind, float e, float t, float p, float u,
                               const TerrainRGB& tint);

class CPlanetTerrainGraphic : public CSceneNode {
 public:
  CPlanetTerrainGraphic() = default;
  ~CPlanetTerrainGraphic() override;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;

  void SetTileSize(int width, int height, int scale);
  // The map's columns run along x and its rows along z, as the surface's
  // height field lies: a map column is a surface row and a map row a
  // surface column (columns = the surface's row count, column = the tile's
  // row).
  // The 3D tile: quad, outline and a managed texture.
  virtual HRESULT Init(IDirect3DDevice9* device, IPlanetSurface* surface, LONG columns, LONG rows, LONG column,
                       LONG row, const std::string& schemeName, LONG valueA, LONG valueB);
  // A one-level scratch texture of the tile (R5G6B5) into *out.
  virtual HRESULT Create(IDirect3DDevice9* device, IPlanetSurface* surface, LONG columns, LONG rows, LONG column,
                         LONG row, const std::string& schemeName, LONG valueA, LONG valueB,
                         IDirect3DTexture9** out);
  virtual void ReleaseAll();

  // The scheme's terrain name and query picture of the tile's kind; empty
  // without the scheme.
  const std::string& GetTerrainName();
  const std::string& GetTerrainDescription();

  // The blend mask of the last build, for the tests.
  const std::vector<std::uint8_t>& BlendMask() const { return m_mask; }

 private:
  HRESULT Store(IPlanetSurface* surface, LONG columns, LONG rows, LONG column, LONG row,
                const std::string& schemeName, LONG valueA, LONG valueB);
  HRESULT BuildTexture(IDirect3DDevice9* device, bool scratch, IDirect3DTexture9** out);
  void LookUpTexts();

  std::vector<std::uint8_t> m_mask;
  int m_width = 0;
  int m_height = 0;
  int m_scale = 1;
  IDirect3DVertexBuffer9* m_quad = nullptr;
  IDirect3DIndexBuffer9* m_quadIndices = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  bool m_outline[2] = {false, false};
  IDirect3DVertexBuffer9* m_outlineVertices = nullptr;
  IDirect3DIndexBuffer9* m_outlineIndices = nullptr;
  IPlanetSurface* m_surface = nullptr;
  CHeightField* m_heightField = nullptr;
  LONG m_column = 0;
  LONG m_row = 0;
  LONG m_columns = 0;
  LONG m_rows = 0;
  LONG m_valueA = 0;
  LONG m_valueB = 0;
  std::string m_scheme;
  bool m_textsKnown = false;
  std::string m_terrainName;
  std::string m_terrainDescription;
};

// Registers every "<folder>/<n>Side<letter>*.png" (n 1..4, letter N, E, S,
// W) in the mask registry, replacing files of the same name.
void RegisterTerrainEdgeMasks(const std::string& folder);
// Loads every registered mask as a width × height scratch texture into its
// pattern's and side's list; a name whose pattern or side cannot be read is
// skipped with a log line.
void LoadTerrainEdgeMasks(IDirect3DDevice9* device, int width, int height);
void ReleaseTerrainEdgeMasks();
bool TerrainEdgeMasksLoaded();
// Masks loaded for pattern 1..4 and side 0..3 (N, E, S, W).
size_t TerrainEdgeMaskCount(int pattern, int side);

// A width × height ARGB image of the whole surface: every tile made with
// Create at tileSize pixels and copied in, scaled to the image.
HRESULT BuildPlanetImage(IDirect3DDevice9* device, IPlanetSurface* surface, const std::string& schemeName,
                         int tileSize, int width, int height, std::vector<std::uint32_t>& out);
