/*
 * Draws the map's flat line lattice from one file-wide state that the nodes share. SetParams
 * stores the size, spacing and colour there; CreateBuffers turns them into a vertex and an index
 * buffer, or takes a further reference on those already built. In a frame PreRender, Render and
 * PostRender run in that order, and Render draws only the leading part of the index list that the
 * line mode asks for. InvalidateDeviceObjects and RestoreDeviceObjects give the references back
 * and take them again. BuildGridCells runs the whole setup for a map of sectors, and
 * ReleaseGridCells ends it. Nothing here locks.
 */
#include "graphics/grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "scene3d/vertex_types.h"
#include "platform/safeguards.h"

namespace {

// One set for every grid node of the program.
struct GridState {
  int countX = 15;
  int countZ = 15;
  int spacingX = 100;
  int spacingZ = 100;
  D3DXCOLOR colour{0.09f, 0.23f, 0.43f, 1.0f};
  // One vertex per lattice crossing, so one more than the tiles along each axis: 15 tiles need 16.
  int vertexCount = 16 * 16;
  // countX + countZ + 2: 4 border lines plus 14 inner lines each way make 32 for 15 × 15 tiles.
  int lineCount = 32;
  bool allLines = false;
  bool border = false;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
};

GridState g_grid;

// Clamps first, so an out-of-range channel can't spill into its neighbours when packed. The added
// 0.5 rounds to nearest: 0.5 gives 128, 0.09 gives 23.
std::uint32_t ToByte(float channel) {
  return static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

D3DCOLOR ArgbFromComponents(float r, float g, float b, float a) {
  return (ToByte(a) << 24) | (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b);
}

// On a failed Lock the new buffer stays in g_grid.vertices; CreateBuffers drops it.
HRESULT BuildVertices(IDirect3DDevice9* device) {
  const UINT bytes = static_cast<UINT>(g_grid.vertexCount) * sizeof(LITCOLOREDVERTEX);
  HRESULT hr = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, LITCOLOREDVERTEX::FVF, D3DPOOL_MANAGED,
                                          &g_grid.vertices, nullptr);
  if (FAILED(hr)) return hr;
  LITCOLOREDVERTEX* v = nullptr;
  hr = g_grid.vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
  if (FAILED(hr)) return hr;
  const D3DXCOLOR& c = g_grid.colour;
  // Only the four corner vertices get the full colour and its alpha; the others are dimmed to 67%
  // and opaque. Blue 0.43 becomes 73 instead of 110, and the border lines fade from their corners.
  const D3DCOLOR inner = ArgbFromComponents(c.r * 0.67f, c.g * 0.67f, c.b * 0.67f, 1.0f);
  const D3DCOLOR corner = ArgbFromComponents(c.r, c.g, c.b, c.a);
  const int columns = g_grid.countX + 1;
  for (int j = 0; j < g_grid.vertexCount; ++j) {
    // Vertices run along x first. With 15 × 15 tiles, j = 17 is column 1, row 1, at x = 100, z =
    // 100 for a spacing of 100. BuildIndices relies on this order.
    const int col = j % columns;
    const int row = j / columns;
    v[j].x = static_cast<float>(col * g_grid.spacingX);
    v[j].y = 0.0f;
    v[j].z = static_cast<float>(row * g_grid.spacingZ);
    const bool isCorner = (col == 0 || col == g_grid.countX) && (row == 0 || row == g_grid.countZ);
    v[j].color = isCorner ? corner : inner;
  }
  return g_grid.vertices->Unlock();
}

HRESULT BuildIndices(IDirect3DDevice9* device) {
  const UINT bytes = static_cast<UINT>(g_grid.lineCount) * 2 * sizeof(std::uint16_t);
  HRESULT hr = device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &g_grid.indices, nullptr);
  if (FAILED(hr)) return hr;
  std::uint16_t* out = nullptr;
  hr = g_grid.indices->Lock(0, 0, reinterpret_cast<void**>(&out), 0);
  if (FAILED(hr)) return hr;
  const int nx = g_grid.countX;
  const int nz = g_grid.countZ;
  // The inverse of the column and row split in BuildVertices: with nx = 15, crossing (15, 15) is
  // index 255.
  auto at = [nx](int col, int row) { return static_cast<std::uint16_t>(row * (nx + 1) + col); };
  auto line = [&out](std::uint16_t a, std::uint16_t b) {
    *out++ = a;
    *out++ = b;
  };
  // The border first, so that border mode draws the first four lines.
  line(at(0, 0), at(0, nz));
  line(at(0, nz), at(nx, nz));
  line(at(nx, nz), at(nx, 0));
  line(at(nx, 0), at(0, 0));
  // The inner lines skip the first and last column and row, which the border covers. This writes
  // exactly lineCount pairs, the size the buffer was made with.
  for (int col = 1; col < nx; ++col) line(at(col, 0), at(col, nz));
  for (int row = 1; row < nz; ++row) line(at(0, row), at(nx, row));
  return g_grid.indices->Unlock();
}

// Release returns the references left, so the shared pointer is cleared only by the last holder.
// Until then later nodes can still join the buffer.
template <class Buffer>
void DropShared(Buffer*& buffer) {
  if (buffer != nullptr && buffer->Release() == 0) buffer = nullptr;
}

// The count is a prefix of the index list, and allLines wins over border.
UINT LinesToDraw() {
  if (g_grid.allLines) return static_cast<UINT>(g_grid.lineCount);
  return g_grid.border ? 4 : 0;
}

}  // namespace

CGrid::CGrid() { SetName("Grid"); }

CGrid::~CGrid() { ReleaseBuffers(); }

HRESULT CGrid::Update(float /*elapsedSeconds*/) { return S_OK; }

// Lighting goes off because the vertices carry their own colours. Without a state manager it fails
// before pushing anything; otherwise PostRender must pop both entries.
HRESULT CGrid::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  return states->PushMatrix(&m_local);
}

// A hidden grid, missing buffers or a mode with no lines is a success that draws nothing, so a
// node may be rendered before its buffers exist.
HRESULT CGrid::Render(IScene* scene) {
  if (scene == nullptr || (scene->GetRenderFlags() & kHideGridFlag) != 0) return S_OK;
  IDirect3DDevice9* device = scene->GetDevice();
  const UINT lines = LinesToDraw();
  if (device == nullptr || g_grid.vertices == nullptr || g_grid.indices == nullptr || lines == 0) return S_OK;
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, g_grid.vertices, 0, sizeof(LITCOLOREDVERTEX));
  device->SetIndices(g_grid.indices);
  device->SetFVF(LITCOLOREDVERTEX::FVF);
  return device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, static_cast<UINT>(g_grid.vertexCount), 0, lines);
}

HRESULT CGrid::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopRenderState(D3DRS_LIGHTING);
  return states->PopMatrix();
}

HRESULT CGrid::InvalidateDeviceObjects(IScene* /*scene*/) {
  ReleaseBuffers();
  return S_OK;
}

HRESULT CGrid::RestoreDeviceObjects(IScene* scene) { return CreateBuffers(scene); }

LONG CGrid::GetPolyCount() { return static_cast<LONG>(LinesToDraw()); }

void CGrid::DeleteThis() { Release(); }

// Change the counts only while no node holds the buffers: Render takes its vertex and line counts
// from here, while built buffers keep their size. The bounds belong to this node alone and are
// flat in y.
void CGrid::SetParams(int countX, int countZ, int spacingX, int spacingZ, const D3DXCOLOR& colour) {
  g_grid.countX = countX;
  g_grid.countZ = countZ;
  g_grid.spacingX = spacingX;
  g_grid.spacingZ = spacingZ;
  g_grid.colour = colour;
  g_grid.vertexCount = (countX + 1) * (countZ + 1);
  g_grid.lineCount = countX + countZ + 2;
  CBoundBox box;
  box.Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f),
          D3DXVECTOR3(static_cast<float>(spacingX * countX), 0.0f, static_cast<float>(spacingZ * countZ)));
  SetBounds(&box);
}

HRESULT CGrid::CreateBuffers(IScene* scene) {
  // A node takes one reference at most, so a repeated call or a restore after creation leaves the
  // counts alone.
  if (m_holdsBuffers) return S_OK;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr) return E_FAIL;
  // 16-bit indices: the lattice must fit them.
  if (g_grid.countX < 1 || g_grid.countZ < 1 || g_grid.vertexCount > 0x10000) return E_INVALIDARG;
  HRESULT hr = S_OK;
  if (g_grid.vertices != nullptr) {
    g_grid.vertices->AddRef();
  } else {
    hr = BuildVertices(device);
  }
  if (SUCCEEDED(hr)) {
    if (g_grid.indices != nullptr) {
      g_grid.indices->AddRef();
    } else {
      hr = BuildIndices(device);
    }
    // Only a failed BuildIndices gets here with an error, so this drops a half-made buffer and
    // never one that other nodes hold.
    if (FAILED(hr)) DropShared(g_grid.indices);
  }
  if (FAILED(hr)) {
    // Give back what this call took, so the counts stay one per holder.
    DropShared(g_grid.vertices);
    return hr;
  }
  m_holdsBuffers = true;
  return S_OK;
}

void CGrid::ReleaseBuffers() {
  if (!m_holdsBuffers) return;
  // Cleared first, so the destructor after InvalidateDeviceObjects doesn't give back a second
  // reference.
  m_holdsBuffers = false;
  DropShared(g_grid.vertices);
  DropShared(g_grid.indices);
}

void CGrid::SetLineMode(bool allLines, bool border) {
  g_grid.allLines = allLines;
  g_grid.border = border;
}

bool CGrid::DrawsAllLines() { return g_grid.allLines; }
bool CGrid::DrawsBorder() { return g_grid.border; }

int CGrid::VertexCount() { return g_grid.vertexCount; }
int CGrid::LineCount() { return g_grid.lineCount; }
bool CGrid::BuffersBuilt() { return g_grid.vertices != nullptr && g_grid.indices != nullptr; }

void CGrid::BuildGridCells(IScene* scene, int sectorsX, int sectorsZ, int tilesPerSector, int tileSize,
                           std::vector<std::vector<CGrid*>>& cells) {
  ReleaseGridCells(cells);
  cells.resize(static_cast<std::size_t>(std::max(sectorsX, 0)));
  const float sectorSize = static_cast<float>(tilesPerSector * tileSize);
  for (int i = 0; i < sectorsX; ++i) {
    for (int k = 0; k < sectorsZ; ++k) {
      auto* grid = new CGrid();
      // This reference belongs to cells, and ReleaseGridCells gives it back.
      grid->AddRef();
      // Each node passes the same values, so the buffers made by the first node stay valid for the
      // rest.
      grid->SetParams(tilesPerSector, tilesPerSector, tileSize, tileSize,
                      D3DXCOLOR(0.09f, 0.23f, 0.43f, 1.0f));
      D3DXMATRIX place;
      // With 15 tiles of 100 a sector is 1500 wide, so cell (2, 1) sits at x = 3000, z = 1500.
      D3DXMatrixTranslation(&place, static_cast<float>(i) * sectorSize, 0.0f,
                            static_cast<float>(k) * sectorSize);
      grid->SetLocalMatrix(&place);
      char name[48];
      std::snprintf(name, sizeof name, "Grid_%d_%d", i, k);
      grid->SetName(name);
      grid->CreateBuffers(scene);
      if (scene != nullptr) scene->AddNode(grid);
      cells[static_cast<std::size_t>(i)].push_back(grid);
    }
  }
}

void ReleaseGridCells(std::vector<std::vector<CGrid*>>& cells) {
  for (auto& row : cells) {
    for (CGrid* grid : row) {
      if (grid != nullptr) grid->Release();
    }
  }
  cells.clear();
}
