// Planet terrain tiles: colours, slope shading, polar whitening, edge
// blending, the tile's quad and outline, and the whole-planet image.
#include "graphics/planet_terrain_graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/file_registry.h"
#include "core/random.h"
#include "data/terrain_color_schemes.h"
#include "objects/height_field.h"
#include "objects/planet_surface.h"
#include "platform/format.h"
#include "render9/d3dx9tex.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "scene3d/vertex_types.h"
#include "platform/safeguards.h"

namespace {

// Turns a planet's height field and terrain kinds into coloured tile textures, draws a tile as a
// flat quad with an outline, and joins tiles into one image. Init and Create both go through
// Store, load the edge masks if needed and end in BuildTexture; Init keeps the texture and buffers
// for Render, while Create hands a CPU-readable texture to its caller, as BuildPlanetImage needs.
// The masks are shared by the whole process, so their files must be registered before the first
// tile is built. Store refuses a tile size below 1.
constexpr const char kSides[] = "NESW";

// ---- Edge masks

struct EdgeMasks {
  FileRegistry registry;
  // The side index is the letter's position in kSides: 0 N, 1 E, 2 S, 3 W. The lists own one
  // reference on each texture, given back in ReleaseTerrainEdgeMasks.
  std::vector<IDirect3DTexture9*> lists[4][4];  // [pattern - 1][side]
  // Tells that a load pass has run, not that it found any masks.
  bool loaded = false;
};

EdgeMasks& Masks() {
  static EdgeMasks masks;
  return masks;
}

// ---- Colours

struct ColourPoint {
  TerrainRGB colour;
  // The elevation at which the colour is reached in full.
  float e = 0.0f;
  // Whether a scheme segment governed by this point takes the slope dimming. The built-in ramp
  // does not read it.
  bool shaded = false;
};

ColourPoint PointOf(const TerrainColorEntry& entry) {
  return {{static_cast<int>(entry.red), static_cast<int>(entry.green), static_cast<int>(entry.blue)},
          entry.threshold,
          entry.shadow != 0};
}

// The segment colour from lower (e1) to upper (e2) at e, tinted, whitened
// and dimmed. A segment of no height (a band ending where the next begins,
// as one ending at 1.0 can) takes its upper colour instead of dividing by 0.
TerrainRGB Segment(const ColourPoint& lower, const ColourPoint& upper, float e, float t, float p, float u,
                   const TerrainRGB& tint) {
  const float span = upper.e - lower.e;
  // v is the share of the lower colour: 1 at lower.e, 0 at upper.e. With points at 0.25 and 0.75
  // and e at 0.5, v is 0.5, and channels of 0 and 40 give 40 + (-20) = 20.
  const float v = span != 0.0f && std::isfinite(span) ? (upper.e - e) / span : 0.0f;
  // The order matters: the tint is whitened with the ground, and the dimming comes last so that
  // polar snow shows slopes too. A channel of 155 with p 0.5 rises by 50 to 205, and t 0.5 then
  // brings it to 102. Every step truncates to an integer.
  auto channel = [&](int c1, int c2, int tintC) {
    int c = c2 + static_cast<int>(v * static_cast<float>(c1 - c2));
    if (u > 0.0f) c = static_cast<int>(u * static_cast<float>(tintC) + (1.0f - u) * static_cast<float>(c));
    if (p > 0.0f) c += static_cast<int>(p * static_cast<float>(255 - c));
    if (t < 1.0f) c = static_cast<int>(t * static_cast<float>(c));
    return c;
  };
  return {channel(lower.colour.r, upper.colour.r, tint.r), channel(lower.colour.g, upper.colour.g, tint.g),
          channel(lower.colour.b, upper.colour.b, tint.b)};
}

// Dims a flat colour where there is no upper point to blend towards; neither tint nor whitening is
// applied here.
TerrainRGB Times(const TerrainRGB& c, float t) {
  return {static_cast<int>(static_cast<float>(c.r) * t), static_cast<int>(static_cast<float>(c.g) * t),
          static_cast<int>(static_cast<float>(c.b) * t)};
}

// Must stay in ascending order of elevation, because the search takes the first point above e. The
// first point matches the flat band below 0.45, so the two meet without a step.
const ColourPoint kRamp[] = {
    {{0, 0, 100}, 0.45f, true},    {{0, 40, 180}, 0.5f, true},    {{185, 175, 70}, 0.55f, true},
    {{55, 130, 25}, 0.6f, true},   {{22, 66, 36}, 0.65f, true},   {{55, 130, 25}, 0.7f, true},
    {{110, 110, 10}, 0.8f, true},  {{155, 185, 155}, 0.9f, true}, {{255, 255, 255}, 0.95f, true},
};

std::uint16_t ToR5G6B5(const TerrainRGB& c) {
  // Clamping comes before packing because a channel outside 0 to 255 would spill into its
  // neighbour's bits. The colour (0, 40, 180) packs as 0, 10 and 22, which gives 0x0156.
  auto clampByte = [](int v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
  return static_cast<std::uint16_t>(((clampByte(c.r) >> 3) << 11) | ((clampByte(c.g) >> 2) << 5) |
                                    (clampByte(c.b) >> 3));
}

}  // namespace

// The built-in colours for a planet whose scheme is not found: e is the elevation, t the slope
// light (1 is unshaded), p the polar whitening and u the strength of tint. The two lowest bands
// ignore t and u, the top band ignores p and u.
TerrainRGB TerrainRampColour(float e, float t, float p, float u, const TerrainRGB& tint) {
  if (e < 0.2f) {
    // q is 1 at elevation 0 and falls to 0 at 0.2, so unwhitened blue is 110 at the very bottom.
    // With p at 1 all three channels reach 255 whatever the depth.
    const float q = (0.2f - e) * 5.0f;
    const int g = static_cast<int>(p * 255.0f);
    const int deep = static_cast<int>(110.0f * q);
    return {g, g, static_cast<int>(static_cast<float>(255 - deep) * p) + deep};
  }
  if (e < 0.45f) {
    const int g = static_cast<int>(p * 255.0f);
    return {g, g, 100 + static_cast<int>(155.0f * p)};
  }
  if (e >= 0.95f) {
    const int g = static_cast<int>(t * 255.0f);
    return {g, g, g};
  }
  // Starts at 1 so that a lower point exists; e is at least 0.45 here, the elevation of point 0.
  for (size_t i = 1; i < std::size(kRamp); ++i)
    if (e < kRamp[i].e) return Segment(kRamp[i - 1], kRamp[i], e, t, p, u, tint);
  // Ordinary elevations have returned by now; a NaN fails each comparison above and ends here.
  return Times(kRamp[std::size(kRamp) - 1].colour, t);
}

// Colours one elevation from a scheme. The scheme's general points give a base gradient, and the
// points of the terrain kind, mixed with that base, replace it between the slot's lowest and
// highest and fade into it on both sides. An empty scheme gives black.
TerrainRGB TerrainSchemeColour(const CTerrainColorScheme& scheme, int kind, float e, float t, float p, float u,
                               const TerrainRGB& tint) {
  const std::vector<TerrainColorEntry>& list = scheme.colors;
  if (list.empty()) return {};
  ColourPoint P;  // black at elevation 0 when the first point lies above e
  ColourPoint U;
  bool hasU = false;
  // Relies on ascending thresholds: P ends as the last point at or below e and U as the first
  // above it. Of equal thresholds the later one becomes P.
  for (const TerrainColorEntry& entry : list) {
    if (entry.threshold <= e) {
      P = PointOf(entry);
    } else {
      U = PointOf(entry);
      hasU = true;
      break;
    }
  }
  const float uElevation = hasU ? U.e : 1.0f;
  // The point that decides on dimming is passed apart from the two ends, since it is the upper one
  // in most segments but the kind's last point in the fade above its range.
  auto segment = [&](const ColourPoint& lower, const ColourPoint& upper, const ColourPoint& shading) {
    return Segment(lower, upper, e, shading.shaded ? t : 1.0f, p, u, tint);
  };
  // Above the last scheme point the colour stays flat at P, dimmed by t whatever P's own flag
  // says.
  auto plain = [&]() { return hasU ? segment(P, U, U) : Times(P.colour, t); };
  if (kind < 0 || kind >= NUM_TERRAIN_SLOTS || scheme.slots[kind].thresholds.empty()) return plain();

  // The default colour at e: the first step of the segment colour only.
  TerrainRGB D = P.colour;
  // Light, whitening and tint are passed as neutral values, because the final segment applies
  // them; using them here as well would count them twice.
  if (hasU) D = Segment(P, U, e, 1.0f, 0.0f, 0.0f, tint);
  const TerrainSlot& slot = scheme.slots[kind];
  const float A = slot.lowest;
  const float B = slot.highest;
  // The weight of the kind's own colour against the base: with 0.25, a kind channel of 200 over a
  // base of 100 gives 50 + 75 = 125.
  const float C = slot.blendFactor;
  auto mixed = [&](const ColourPoint& x, float elevation) {
    auto mix = [&](int k, int d) {
      return static_cast<int>(C * static_cast<float>(k) + (1.0f - C) * static_cast<float>(d));
    };
    ColourPoint out = x;
    out.colour = {mix(x.colour.r, D.r), mix(x.colour.g, D.g), mix(x.colour.b, D.b)};
    // The elevation is a parameter because the fade above the range moves the last point to B.
    out.e = elevation;
    return out;
  };
  std::vector<ColourPoint> K;
  for (const TerrainColorEntry& entry : slot.thresholds) K.push_back(PointOf(entry));
  // Below the range the colour fades towards the kind's first point, but only if no scheme point
  // lies between e and A. With scheme points at 0.2 and 0.6 and e at 0.3, an A of 0.5 fades and an
  // A of 0.7 keeps the plain gradient.
  if (e < A) return A <= uElevation ? segment(P, mixed(K.front(), K.front().e), K.front()) : plain();
  if (e < B) {
    for (size_t j = 0; j < K.size(); ++j) {
      if (K[j].e <= e) continue;
      // Before the kind's first point the segment rises from black at elevation 0. Only the upper
      // end is mixed with the base colour.
      const ColourPoint lower = j > 0 ? K[j - 1] : ColourPoint{};
      return segment(lower, mixed(K[j], K[j].e), K[j]);
    }
    // Past the kind's last point but still below B, the colour heads for the next scheme point, or
    // stays flat when there is none.
    return hasU ? segment(K.back(), U, U) : Times(K.back().colour, t);
  }
  // Above the range the kind fades out up to the next scheme point, and its influence ends there.
  // With B at 0.5 and scheme points at 0.4 and 0.8, e at 0.6 lies in the fade; a further point at
  // 0.55 would become P and give the plain gradient.
  if (B >= P.e) {
    ColourPoint upper = U;
    if (!hasU) {
      // With no scheme point above, the fade runs to P's colour placed at elevation 1.
      upper = P;
      upper.e = 1.0f;
    }
    return segment(mixed(K.back(), B), upper, K.back());
  }
  return plain();
}

// ---- Edge masks

void RegisterTerrainEdgeMasks(const std::string& folder) {
  // Registers names such as 2SideE*.png for each pattern and side. No image is read until
  // LoadTerrainEdgeMasks, which takes pattern and side back out of the name.
  for (unsigned long pattern = 1; pattern <= 4; ++pattern)
    for (const char* side = kSides; *side != '\0'; ++side)
      Masks().registry.RegisterFiles(plat::Format("%s/%luSide%c*.png", folder.c_str(), pattern, *side).c_str(), 1,
                                     kFileTypeAny);
}

// Sorts the registered files into the lists by the digit at position 0 and the letter at position
// 5 of the name. A file that cannot be read is passed over, and the tile code copes with an empty
// list.
void LoadTerrainEdgeMasks(IDirect3DDevice9* device, int width, int height) {
  EdgeMasks& masks = Masks();
  const FileRegistry::Range range = masks.registry.GetRange(kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it) {
    const std::string& name = it->second.first;
    const int pattern = name.empty() ? -1 : name[0] - '1';
    // Clearing bit 0x20 makes an ASCII letter upper case, so both cases match kSides.
    const char side = name.size() >= 6 ? static_cast<char>(name[5] & ~0x20) : '\0';
    // The test for zero is needed because strchr also finds the terminator, which would give side
    // 4, past the end of the lists.
    const char* at = side != '\0' ? std::strchr(kSides, side) : nullptr;
    if (pattern < 0 || pattern > 3 || at == nullptr) {
      DebugError("Terrain edge mask %s: no pattern 1 to 4 and side N, E, S or W in its name; skipped",
                 it->second.second.c_str());
      continue;
    }
    IDirect3DTexture9* texture = nullptr;
    // The scratch pool keeps the masks in system memory where they can be locked, and the fixed
    // 32-bit format is what the tile code reads. With no filter the image is not scaled: what lies
    // outside it stays black and so masks nothing.
    if (device != nullptr &&
        SUCCEEDED(D3DXCreateTextureFromFileExA(device, it->second.second.c_str(), static_cast<UINT>(width),
                                               static_cast<UINT>(height), 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH,
                                               D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                               &texture)))
      masks.lists[pattern][at - kSides].push_back(texture);
  }
  // Set even when nothing was loaded, so that a missing folder is not searched again for every
  // tile.
  masks.loaded = true;
}

// Empties the lists but leaves the registry filled, so the next tile built loads the masks again.
void ReleaseTerrainEdgeMasks() {
  for (auto& pattern : Masks().lists)
    for (auto& list : pattern) {
      for (IDirect3DTexture9* texture : list) texture->Release();
      list.clear();
    }
  Masks().loaded = false;
}

bool TerrainEdgeMasksLoaded() { return Masks().loaded; }

// The pattern counts from 1 and the side from 0; anything out of range counts as no masks.
size_t TerrainEdgeMaskCount(int pattern, int side) {
  if (pattern < 1 || pattern > 4 || side < 0 || side > 3) return 0;
  return Masks().lists[pattern - 1][side].size();
}

// ---- The node

CPlanetTerrainGraphic::~CPlanetTerrainGraphic() { ReleaseAll(); }

HRESULT CPlanetTerrainGraphic::Update(float) { return S_OK; }

// Pushes the lighting state and the local matrix, which PostRender must pop. Lighting is off
// because the slope shading is already in the texture. On E_FAIL nothing has been pushed.
HRESULT CPlanetTerrainGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  return states->PushMatrix(&m_local);
}

HRESULT CPlanetTerrainGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopRenderState(D3DRS_LIGHTING);
  return states->PopMatrix();
}

HRESULT CPlanetTerrainGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr || m_quad == nullptr || m_quadIndices == nullptr) return S_OK;
  DWORD addressU = 0;
  DWORD addressV = 0;
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &addressU);
  device->GetSamplerState(0, D3DSAMP_ADDRESSV, &addressV);
  // Clamping stops filtering at the tile's border from fetching texels of the opposite edge, which
  // would show as seams. The former modes are put back after the quad.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetTexture(0, m_texture);
  device->SetFVF(LITVERTEX::FVF);
  device->SetStreamSource(0, m_quad, 0, sizeof(LITVERTEX));
  device->SetIndices(m_quadIndices);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
  if (m_outline[0] && m_outline[1]) {
    // Without a texture the lines show their plain vertex colour.
    device->SetTexture(0, nullptr);
    device->SetFVF(LITCOLOREDVERTEX::FVF);
    device->SetStreamSource(0, m_outlineVertices, 0, sizeof(LITCOLOREDVERTEX));
    device->SetIndices(m_outlineIndices);
    device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 4, 0, 4);
  }
  return S_OK;
}

// Drops the buffers, texture and mask but keeps the stored arguments, from which
// RestoreDeviceObjects rebuilds the tile.
HRESULT CPlanetTerrainGraphic::InvalidateDeviceObjects(IScene*) {
  ReleaseAll();
  return S_OK;
}

HRESULT CPlanetTerrainGraphic::RestoreDeviceObjects(IScene* scene) {
  // Releasing first leaves the buffer pointers null, which makes Init create the geometry anew
  // instead of taking its texture-only path.
  InvalidateDeviceObjects(scene);
  return Init(scene != nullptr ? scene->GetDevice() : nullptr, m_surface, m_columns, m_rows, m_column, m_row,
              m_scheme, m_valueA, m_valueB);
}

void CPlanetTerrainGraphic::ReleaseAll() {
  // Takes the pointer by reference so that the member itself becomes null; a second call then does
  // nothing, and Init can tell that the buffers are gone.
  auto drop = [](auto*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
  };
  drop(m_quad);
  drop(m_quadIndices);
  drop(m_texture);
  drop(m_outlineVertices);
  drop(m_outlineIndices);
  m_outline[0] = m_outline[1] = false;
  m_mask.clear();
  m_mask.shrink_to_fit();
}

// Width and height are the tile's size in texels, scale the world units per texel. Buffers already
// built keep their corners.
void CPlanetTerrainGraphic::SetTileSize(int width, int height, int scale) {
  m_width = width;
  m_height = height;
  m_scale = scale;
}

// Checks everything before it writes, so a refused call leaves the earlier tile's values in place.
// The later divisions and wraps rely on sizes and counts of at least 1.
HRESULT CPlanetTerrainGraphic::Store(IPlanetSurface* surface, LONG columns, LONG rows, LONG column, LONG row,
                                     const std::string& schemeName, LONG valueA, LONG valueB) {
  CHeightField* field = surface != nullptr ? surface->GetHeightField() : nullptr;
  if (m_width < 1 || m_height < 1 || field == nullptr || field->GetWidth() == 0 || field->GetHeight() == 0 ||
      columns < 1 || rows < 1)
    return E_FAIL;
  // The cached texts belong to a surface, place and scheme; a change in any of them forces a new
  // lookup.
  if (surface != m_surface || column != m_column || row != m_row || schemeName != m_scheme) m_textsKnown = false;
  m_surface = surface;
  m_heightField = field;
  m_columns = columns;
  m_rows = rows;
  m_column = column;
  m_row = row;
  m_scheme = schemeName;
  m_valueA = valueA;
  m_valueB = valueB;
  return S_OK;
}

// Builds the texture alone, without quad or outline, and leaves m_texture as it is. The caller
// receives the reference; on failure a given out pointer holds null.
HRESULT CPlanetTerrainGraphic::Create(IDirect3DDevice9* device, IPlanetSurface* surface, LONG columns, LONG rows,
                                      LONG column, LONG row, const std::string& schemeName, LONG valueA,
                                      LONG valueB, IDirect3DTexture9** out) {
  if (out != nullptr) *out = nullptr;
  if (device == nullptr || out == nullptr ||
      FAILED(Store(surface, columns, rows, column, row, schemeName, valueA, valueB)))
    return E_FAIL;
  if (!TerrainEdgeMasksLoaded()) LoadTerrainEdgeMasks(device, m_width, m_height);
  return BuildTexture(device, true, out);
}

HRESULT CPlanetTerrainGraphic::Init(IDirect3DDevice9* device, IPlanetSurface* surface, LONG columns, LONG rows,
                                    LONG column, LONG row, const std::string& schemeName, LONG valueA,
                                    LONG valueB) {
  if (device == nullptr || FAILED(Store(surface, columns, rows, column, row, schemeName, valueA, valueB)))
    return E_FAIL;
  if (!TerrainEdgeMasksLoaded()) LoadTerrainEdgeMasks(device, m_width, m_height);
  // With all four buffers present only the texture is rebuilt, and the corners stay those of the
  // earlier call.
  if (m_quad != nullptr && m_quadIndices != nullptr && m_outlineVertices != nullptr && m_outlineIndices != nullptr) {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
    return BuildTexture(device, false, &m_texture);
  }
  const float s = static_cast<float>(m_scale);
  const float w = static_cast<float>(m_width);
  const float h = static_cast<float>(m_height);
  const float c = static_cast<float>(column);
  const float r = static_cast<float>(row);
  HRESULT hr = device->CreateVertexBuffer(4 * sizeof(LITVERTEX), D3DUSAGE_WRITEONLY, LITVERTEX::FVF,
                                          D3DPOOL_MANAGED, &m_quad, nullptr);
  if (FAILED(hr)) return hr;
  void* data = nullptr;
  if (SUCCEEDED(m_quad->Lock(0, 0, &data, 0))) {
    // Columns run along x and rows along z, with v growing along z. Column 2 with scale 2 and
    // width 64 spans x 256 to 384.
    const float corners[4][4] = {{c * s * w, (r + 1) * s * h, 0, 1},
                                 {(c + 1) * s * w, r * s * h, 1, 0},
                                 {c * s * w, r * s * h, 0, 0},
                                 {(c + 1) * s * w, (r + 1) * s * h, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      LITVERTEX& v = static_cast<LITVERTEX*>(data)[i];
      v.x = corners[i][0];
      v.y = 0.0f;
      v.z = corners[i][1];
      v.color = 0xFFFFFFFFu;
      v.u = corners[i][2];
      v.v = corners[i][3];
    }
    m_quad->Unlock();
  }
  hr = device->CreateIndexBuffer(6 * sizeof(std::uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                 &m_quadIndices, nullptr);
  if (FAILED(hr)) return hr;
  if (SUCCEEDED(m_quadIndices->Lock(0, 0, &data, 0))) {
    // The two triangles share the diagonal between corners 0 and 1.
    const std::uint16_t indices[6] = {0, 2, 1, 0, 1, 3};
    std::copy(indices, indices + 6, static_cast<std::uint16_t*>(data));
    m_quadIndices->Unlock();
  }
  // The outline runs from the map's origin to the tile's far corner: all
  // tiles' outlines together draw every tile border.
  if (SUCCEEDED(device->CreateVertexBuffer(4 * sizeof(LITCOLOREDVERTEX), D3DUSAGE_WRITEONLY, LITCOLOREDVERTEX::FVF,
                                           D3DPOOL_MANAGED, &m_outlineVertices, nullptr)) &&
      SUCCEEDED(device->CreateIndexBuffer(8 * sizeof(std::uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                          D3DPOOL_MANAGED, &m_outlineIndices, nullptr))) {
    // Both flags must hold for Render to draw the outline; a failed lock below clears the first. A
    // tile without an outline is still a success.
    m_outline[0] = m_outline[1] = true;
    const float points[4][2] = {{0, (r + 1) * s * h}, {(c + 1) * s * w, 0}, {0, 0}, {(c + 1) * s * w, (r + 1) * s * h}};
    if (SUCCEEDED(m_outlineVertices->Lock(0, 0, &data, 0))) {
      for (int i = 0; i < 4; ++i) {
        LITCOLOREDVERTEX& v = static_cast<LITCOLOREDVERTEX*>(data)[i];
        v.x = points[i][0];
        // Lifted above the quad, which lies at y 0, so that the lines do not coincide with its
        // surface.
        v.y = 7.0f;
        v.z = points[i][1];
        v.color = 0xFF808000u;
      }
      m_outlineVertices->Unlock();
    } else {
      m_outline[0] = false;
    }
    if (SUCCEEDED(m_outlineIndices->Lock(0, 0, &data, 0))) {
      const std::uint16_t lines[8] = {0, 2, 2, 1, 1, 3, 3, 0};
      std::copy(lines, lines + 8, static_cast<std::uint16_t*>(data));
      m_outlineIndices->Unlock();
    } else {
      m_outline[0] = false;
    }
  }
  return BuildTexture(device, false, &m_texture);
}

// Needs a successful Store first. It fills m_mask with the strength of the neighbours' colours,
// then computes each pixel, and writes out only on success. With scratch the result is a single
// level in system memory, otherwise a managed texture with mipmaps.
HRESULT CPlanetTerrainGraphic::BuildTexture(IDirect3DDevice9* device, bool scratch, IDirect3DTexture9** out) {
  const CTerrainColorScheme* scheme = FindTerrainColorScheme(m_scheme);
  const CHeightField& field = *m_heightField;
  const int w = m_width;
  const int h = m_height;
  const LONG columns = m_columns;
  const LONG rows = m_rows;
  const DWORD fieldWidth = field.GetWidth();
  float sx = 1.0f;
  float sy = 1.0f;
  field.GetCellScale(&sx, &sy, static_cast<DWORD>(columns * w), static_cast<DWORD>(rows * h));
  // The remainder of a negative number is negative in C++, hence the second step: with 10 columns,
  // -1 gives -1, then 9.
  auto wrapColumn = [columns](LONG c) { return ((c % columns) + columns) % columns; };
  auto wrapRow = [rows](LONG r) { return ((r % rows) + rows) % rows; };
  // The height under pixel (x, y) of tile (c, r).
  auto heightAt = [&](LONG c, LONG r, int x, int y) {
    // Turns a pixel of the whole map into a field cell: x 5 in column 2 of 64-pixel tiles is map
    // pixel 133, and with sx 0.5 it reads cell 66. The tile numbers are not wrapped here, so
    // callers wrap a neighbour's.
    const DWORD hx = static_cast<DWORD>(static_cast<float>(x + w * c) * sx);
    const DWORD hy = static_cast<DWORD>(static_cast<float>(y + h * r) * sy);
    return field.GetValue(hx, hy);
  };
  // The tile map's first dimension runs along x: a map column is a
  // surface row.
  auto kindAt = [&](LONG c, LONG r) { return static_cast<int>(m_surface->GetTerrain(wrapColumn(c), wrapRow(r))); };

  // A generator of the tile's own: the same tile always picks the same
  // masks, and no shared stream moves.
  CCoreRandomSimple random;
  // Goes through int because converting a negative float straight to an unsigned type is
  // undefined. The masks also depend on the order of the draws below.
  random.m_dwSeed = static_cast<DWORD>(static_cast<int>(heightAt(m_column, m_row, 0, 0) * 1000.0f));

  // ---- Blend mask
  m_mask.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const int own = kindAt(m_column, m_row);
  // The steps follow the order of kSides, so an index into kinds is also a mask side.
  const LONG dc[4] = {0, 1, 0, -1};
  const LONG dr[4] = {-1, 0, 1, 0};
  int kinds[4];
  for (int i = 0; i < 4; ++i) kinds[i] = kindAt(m_column + dc[i], m_row + dr[i]);
  auto applyMask = [&](int pattern, int side) {
    std::vector<IDirect3DTexture9*>& list = Masks().lists[pattern - 1][side];
    if (list.empty()) return;  // no such mask: nothing to pick from
    IDirect3DTexture9* texture = list[random.UniformBelow(static_cast<DWORD>(list.size()))];
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->GetLevelDesc(0, &desc)) || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
      return;
    const int maskW = std::min(w, static_cast<int>(desc.Width));
    const int maskH = std::min(h, static_cast<int>(desc.Height));
    for (int y = 0; y < maskH; ++y) {
      // Rows are stepped by the pitch, which can be larger than the width of the texels.
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                              static_cast<size_t>(y) * locked.Pitch);
      for (int x = 0; x < maskW; ++x) {
        const std::uint32_t texel = row[x];
        if ((texel & 0x00FFFFFFu) == 0) continue;
        std::uint8_t& m = m_mask[static_cast<size_t>(y) * w + x];
        // The low byte, blue, is the strength. Taking the maximum keeps overlapping masks from
        // weakening each other.
        m = std::max(m, static_cast<std::uint8_t>(texel & 0xFF));
      }
    }
    texture->UnlockRect(0);
  };
  if (!(kinds[0] == own && kinds[1] == own && kinds[2] == own && kinds[3] == own)) {
    // A neighbour whose shared edge lies no higher than the tile's counts as
    // the tile's own kind (N and E on a tie, S and W strictly).
    const float mine[4] = {heightAt(m_column, m_row, w / 2, 0), heightAt(m_column, m_row, w - 1, h / 2),
                           heightAt(m_column, m_row, w / 2, h - 1), heightAt(m_column, m_row, 0, h / 2)};
    const float theirs[4] = {heightAt(wrapColumn(m_column), wrapRow(m_row - 1), w / 2, h - 1),
                             heightAt(wrapColumn(m_column + 1), wrapRow(m_row), 0, h / 2),
                             heightAt(wrapColumn(m_column), wrapRow(m_row + 1), w / 2, 0),
                             heightAt(wrapColumn(m_column - 1), wrapRow(m_row), w - 1, h / 2)};
    for (int i = 0; i < 4; ++i) {
      // The two tiles at an edge compare the same pair of heights, and the uneven rule for ties
      // makes just one of them blend: the lower one, or on a tie the one whose neighbour lies to
      // the S or W. Using the same comparison on all sides would make both or neither blend.
      const bool counts = i < 2 ? mine[i] >= theirs[i] : mine[i] > theirs[i];
      if (counts) kinds[i] = own;
    }
    if (kinds[0] != own && kinds[0] == kinds[1] && kinds[0] == kinds[2] && kinds[0] == kinds[3]) {
      applyMask(4, static_cast<int>(random.UniformBelow(4)));
    } else if (!(kinds[0] == own && kinds[1] == own && kinds[2] == own && kinds[3] == own)) {
      // Groups neighbouring sides of one foreign kind into a single mask. Pattern 1 covers one
      // side, 2 a pair named by its first side clockwise, 3 three sides named by the middle one.
      // If E and S share a kind, pattern 2 at E covers both and the loop goes on with W.
      int handled = 0;
      for (int i = 0; i < 4 && handled < 4; ++i) {
        const int next = (i + 1) % 4;
        const int previous = (i + 3) % 4;
        const int third = (i + 2) % 4;
        auto matches = [&](int j) { return kinds[j] == kinds[i]; };
        if (kinds[i] == own) {
          handled += 1;
        } else if (!matches(next)) {
          if (matches(previous)) {
            applyMask(2, previous);
            // The previous side of N is W, which the loop would reach last; counting it here makes
            // the total reach 4 before W is blended a second time.
            handled += 2;
          } else {
            applyMask(1, i);
            handled += 1;
          }
        } else if (matches(previous)) {
          applyMask(3, i);
          handled += 3;
          // Skips the next side, which this mask has covered.
          i += 1;
        } else if (matches(third)) {
          applyMask(3, next);
          handled += 3;
          i += 2;
        } else {
          applyMask(2, i);
          handled += 2;
          i += 1;
        }
      }
    }
  }

  // ---- The texture
  CCoreRef<IDirect3DTexture9> texture;
  HRESULT hr =
      device->CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), scratch ? 1 : 0, 0, D3DFMT_R5G6B5,
                            scratch ? D3DPOOL_SCRATCH : D3DPOOL_MANAGED, texture.Receive(), nullptr);
  if (FAILED(hr) || !texture) return E_FAIL;
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  // The loop below writes 16-bit texels, so any other format must be refused.
  if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_R5G6B5 ||
      FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
    return E_FAIL;
  }
  const float polar = scheme != nullptr ? scheme->polarCapExtent : 0.5f;
  const float band = static_cast<float>(h + 1) * polar;
  const float southStart = (static_cast<float>(rows) - polar) * static_cast<float>(h + 1);
  const TerrainSlot* slot = scheme != nullptr && own >= 0 && own < NUM_TERRAIN_SLOTS ? &scheme->slots[own] : nullptr;
  const float shadeFactor = slot != nullptr ? slot->shadowHardness : own == 8 ? 15.0f : 10.0f;
  const int samples = slot != nullptr ? static_cast<int>(slot->shadowThrow) : own == 8 ? 2 : 1;
  const TerrainRGB none;
  for (int y = 0; y < h; ++y) {
    auto* out16 = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   static_cast<size_t>(y) * locked.Pitch);
    for (int x = 0; x < w; ++x) {
      const DWORD hx = static_cast<DWORD>(static_cast<float>(x + w * m_column) * sx);
      const DWORD hy = static_cast<DWORD>(static_cast<float>(y + h * m_row) * sy);
      const float e = field.GetValue(hx, hy);
      const float L = static_cast<float>((h + 1) * m_row + y);
      float p = 0.0f;
      if (L < band)
        p = (band - L) / band;
      else if (band > 0.0f && L >= southStart)
        p = (L - southStart) / band;
      float t = 1.0f;
      for (int k = 1; k <= samples; ++k) {
        // Adding the width before subtracting k keeps the unsigned value from wrapping below zero
        // and joins the map's two ends: with 256 cells, cell 0 looks at 255.
        const float other = field.GetValue((hx + fieldWidth - static_cast<DWORD>(k)) % fieldWidth, hy);
        if (other > e) {
          // The nearest higher cell decides, even if a farther one is higher still. At factor 10 a
          // rise of 0.02 gives about 0.8, and 0.4 is the darkest.
          t = std::clamp(1.0f - (other - e) * shadeFactor, 0.4f, 1.0f);
          break;
        }
      }
      float u = 0.0f;
      TerrainRGB tint;
      const std::uint8_t m = m_mask[static_cast<size_t>(y) * w + x];
      if (m != 0 && scheme != nullptr) {
        LONG nc = m_column;
        LONG nr = m_row;
        // The diagonals divide the tile into four triangles, and the pixel takes the neighbour its
        // triangle faces. In a 64 by 64 tile, (32, 5) takes N, (32, 60) S, (60, 32) E and (5, 32)
        // W.
        if (x >= y && x <= w - y)
          nr -= 1;
        else if (h - y < x && x < y)
          nr += 1;
        else if (x >= w / 2 || y < x || y > h - x)
          nc += 1;
        else
          nc -= 1;
        // The neighbour's bare colour at this pixel's elevation; light and whitening follow once,
        // after the blend.
        tint = TerrainSchemeColour(*scheme, kindAt(nc, nr), e, 1.0f, 0.0f, 0.0f, none);
        u = static_cast<float>(m) / 255.0f;
      }
      const TerrainRGB colour = scheme != nullptr ? TerrainSchemeColour(*scheme, own, e, t, p, u, tint)
                                                  : TerrainRampColour(e, t, p, u, tint);
      out16[x] = ToR5G6B5(colour);
    }
  }
  texture->UnlockRect(0);
  // The smaller levels are made from the finished top level, so this has to follow the unlock.
  if (!scratch) D3DXFilterTexture(texture.Get(), nullptr, 0, D3DX_DEFAULT);
  *out = texture.Detach();
  return S_OK;
}

void CPlanetTerrainGraphic::LookUpTexts() {
  if (m_textsKnown) return;
  // Set before the lookup, so that a missing scheme or an unknown kind is not looked up again
  // until Store sees a change.
  m_textsKnown = true;
  const CTerrainColorScheme* scheme = FindTerrainColorScheme(m_scheme);
  if (scheme == nullptr) return;
  const LONG kind = m_surface != nullptr ? m_surface->GetTerrain(m_column, m_row) : TERRAIN_WATER;
  if (kind < 0 || kind >= NUM_TERRAIN_SLOTS) return;
  m_terrainName = scheme->slots[kind].terrainName;
  m_terrainDescription = scheme->slots[kind].queryPicture;
}

const std::string& CPlanetTerrainGraphic::GetTerrainName() {
  LookUpTexts();
  return m_terrainName;
}

const std::string& CPlanetTerrainGraphic::GetTerrainDescription() {
  LookUpTexts();
  return m_terrainDescription;
}

// Renders the planet tile by tile and samples each tile at the nearest texel, holding one tile
// texture at a time. A tile that cannot be created ends the work with E_FAIL, and the pixels not
// yet reached stay black.
HRESULT BuildPlanetImage(IDirect3DDevice9* device, IPlanetSurface* surface, const std::string& schemeName,
                         int tileSize, int width, int height, std::vector<std::uint32_t>& out) {
  // Filled before the checks, so even a refused call leaves opaque black of the requested size;
  // negative sizes give an empty image.
  out.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), 0xFF000000u);
  if (surface == nullptr || width < 1 || height < 1 || tileSize < 1) return E_FAIL;
  const SurfaceSize size = surface->GetSize();
  if (size.rows < 1 || size.columns < 1) return E_FAIL;
  // The surface's rows run across the image, its columns (pole to pole)
  // down, as in its height field.
  const LONG columns = size.rows;
  const LONG rows = size.columns;
  // 64-bit values, because tiles times tile size times image width can exceed 32 bits.
  const long long spanX = static_cast<long long>(columns) * tileSize;
  const long long spanY = static_cast<long long>(rows) * tileSize;
  CPlanetTerrainGraphic tile;
  // The scale affects only the quad, which Create does not build.
  tile.SetTileSize(tileSize, tileSize, 32);
  for (LONG row = 0; row < rows; ++row) {
    for (LONG column = 0; column < columns; ++column) {
      CCoreRef<IDirect3DTexture9> texture;
      if (FAILED(
              tile.Create(device, surface, columns, rows, column, row, schemeName, 0, 0, texture.Receive())))
        return E_FAIL;
      D3DLOCKED_RECT locked{};
      if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        // The image pixels whose source lies in this tile, nearest sample.
        const int x0 = static_cast<int>((static_cast<long long>(column) * tileSize * width + spanX - 1) / spanX);
        // Rounding up makes one tile's end the next one's start, so no image column is skipped or
        // drawn twice. With 4 tiles of 16 and a width of 10, tile 1 gets columns 3 and 4, which
        // read its texels 3 and 9.
        const int x1 = static_cast<int>((static_cast<long long>(column + 1) * tileSize * width + spanX - 1) / spanX);
        const int y0 = static_cast<int>((static_cast<long long>(row) * tileSize * height + spanY - 1) / spanY);
        const int y1 = static_cast<int>((static_cast<long long>(row + 1) * tileSize * height + spanY - 1) / spanY);
        for (int y = y0; y < std::min(y1, height); ++y) {
          const int ty = static_cast<int>(static_cast<long long>(y) * spanY / height) - row * tileSize;
          const auto* src = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                  static_cast<size_t>(ty) * locked.Pitch);
          for (int x = x0; x < std::min(x1, width); ++x) {
            const int tx = static_cast<int>(static_cast<long long>(x) * spanX / width) - column * tileSize;
            const std::uint16_t p = src[tx];
            const std::uint32_t r = (p >> 11) & 0x1F;
            const std::uint32_t g = (p >> 5) & 0x3F;
            const std::uint32_t b = p & 0x1F;
            // Repeating the high bits in the low ones stretches 5 and 6 bits over the full range:
            // 31 becomes 248 + 7 = 255, where a plain shift would stop at 248.
            out[static_cast<size_t>(y) * width + x] =
                0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
          }
        }
        texture->UnlockRect(0);
      }
    }
  }
  return S_OK;
}
