/*
 * Shows a planet's surface as a flat grid of terrain tiles with icon overlays, seen from above,
 * and turns clicks into a row and column sent to the owner. SetSurface builds or reuses the grid
 * and then has FitCamera zoom until the grid fills the control's width. FitCamera also stores
 * where the grid's corners fall on the screen, and PickTile measures clicks against them, so
 * picking needs a fitted camera. Scene and camera stay null without a device, which is why the
 * methods test them. A free function at the end draws the same tiles into a small texture for the
 * globe.
 */
#include "ui/screens/planet/planet_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "data/planet_improvement.h"
#include "graphics/overlay_graphic.h"
#include "graphics/planet_terrain_graphic.h"
#include "objects/planet_surface.h"
#include "render9/d3dx9tex.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "platform/safeguards.h"

namespace {

// The camera looks straight down on the x-z plane.
constexpr float kFieldOfView = 1.2566371f;
constexpr float kSmoothingTime = 0.09f;
// The camera takes its viewport's depth range as its near and far planes:
// the map's ground lies a whole zoom distance away, so the far plane sits
// just beyond the largest zoom (the device viewport keeps 0 to 1).
constexpr float kNearPlane = 100.0f;
constexpr float kFarPlane = CPlanet3DWindow::kMaxZoom + 1000.0f;
constexpr float kOverlayHeight = 6.0f;
// Two units above the overlays, so the cursor is nearer to the camera that looks down on both.
constexpr float kCursorHeight = 8.0f;
// The cursor reaches this many height-map cells beyond its tile on each side.
constexpr int kCursorMargin = 6;
// The first zoom step of FitCamera, in world units; it is halved when the search turns round.
constexpr float kFitStep = 5000.0f;
// Key codes the owner must not see from the map.
constexpr WPARAM kIgnoredKeyA = 0x100;
constexpr WPARAM kIgnoredKeyB = 0x10F;
// Colours of a new overlay and of the cursor.
constexpr BYTE kOverlayAlpha = 110;
constexpr BYTE kOverlayGreen = 100;
constexpr BYTE kCursorAlpha = 110;
// The globe texture.
constexpr UINT kGlobeWidth = 256;
constexpr UINT kGlobeHeight = 128;

// The id is set here because the constructor takes only the parent; the click notices to the owner
// carry it.
MWin* MakePlanetMap(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* map = new CPlanet3DWindow(parent);
  map->id = windowId;
  return map;
}

// The registered file of a picture name, or the name as given.
std::string Resolve(const std::string& name) {
  // An empty name means no picture and is passed through without a lookup.
  if (name.empty()) return name;
  const char* found = ResourceManagerFindFile(name.c_str());
  return found != nullptr ? std::string(found) : name;
}

// Detaches the node before giving up the map's own reference, then clears the caller's pointer, so
// a second call on it does nothing.
void RemoveAndRelease(ISceneNode* root, ISceneNode*& node) {
  if (node == nullptr) return;
  if (root != nullptr) root->RemoveChild(node);
  node->Release();
  node = nullptr;
}

// A reference to a base pointer cannot bind to a derived pointer. This overload therefore works on
// a copy, which picks the function above, and clears the caller's pointer itself.
template <typename T>
void RemoveAndRelease(ISceneNode* root, T*& node) {
  ISceneNode* base = node;
  RemoveAndRelease(root, base);
  node = nullptr;
}

void PlaceAt(ISceneNode* node, float x, float y, float z) {
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, x, y, z);
  node->SetLocalMatrix(&place);
}

// The index of a screen coordinate between two projected edges (either
// order), out of count; -1 on an edge or outside.
int PickIndex(LONG at, LONG from, LONG to, int count) {
  // The strict comparisons also reject from == to, so the division below never has a zero divisor.
  // Example with count 10: edges 100 and 500 and a point at 300 give 200 / 400 * 10 = 5. With the
  // edges swapped, a point at 450 gives -50 / -400 * 10 = 1.25, so index 1, counted from the 500
  // edge.
  const bool inside = (from < at && at < to) || (to < at && at < from);
  if (!inside) return -1;
  const int index = static_cast<int>(static_cast<float>(at - from) / static_cast<float>(to - from) *
                                     static_cast<float>(count));
  return std::clamp(index, 0, count - 1);
}

}  // namespace

int RegisterPlanetMapType(MWinEditFields& group) {
  return group.RegisterCustomType(CPlanet3DWindow::kControlType, MakePlanetMap, nullptr, nullptr,
                                  CPlanet3DWindow::kControlTag);
}

// ---- Construction -----------------------------------------------------------

CPlanet3DWindow::CPlanet3DWindow(MWin* parent) : classEditFieldWin(parent) {
  SetName("Planet3DWindow");
  focusFlags |= MWFF_FOCUS_ON_SHOW;
  // Without hooks or a device the window still exists, but has no scene or camera and Render
  // fails.
  IDirect3DDevice9* device = GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr;
  if (device != nullptr) m_pScene = CreateScene(device);
  if (m_pScene != nullptr) {
    m_pScene->SetClearColor(0xFF000000u);
    m_pCamera = m_pScene->GetCamera();
  }
  if (m_pCamera != nullptr) {
    m_pCamera->ResetOrientation();
    m_pCamera->SetYAxisUp(true);
    m_pCamera->SetFieldOfView(kFieldOfView);
    m_pCamera->SetSmoothing(false, kSmoothingTime);
    m_pCamera->SetTarget(D3DXVECTOR2(0.0f, 0.0f));
    m_pCamera->SetOrthographic(true);
    m_pCamera->SetDistanceRange(kMinZoom, kMaxZoom);
    m_pCamera->Zoom(kStartZoom, true);
  }
  StartTicks();
  if (device != nullptr) {
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
  }
}

// The order matters: ticks stop first so that none updates a scene being taken down, the grid and
// cursor nodes leave while the root still exists, and the scene itself goes last.
CPlanet3DWindow::~CPlanet3DWindow() {
  StopTicks();
  ClearGrid();
  ISceneNode* root = m_pScene != nullptr ? m_pScene->GetRoot() : nullptr;
  RemoveAndRelease(root, m_cursor);
  if (m_pScene != nullptr) {
    m_pScene->InvalidateDeviceObjects();
    m_pScene->Cleanup();
    m_pScene->Delete();
  }
}

// ---- Layout and drawing -------------------------------------------------------

void CPlanet3DWindow::SetPosition(int newX, int newY) {
  // The base class must store the new position before UpdateViewport works out the screen
  // rectangle from it; SetSize follows the same order.
  classEditFieldWin::SetPosition(newX, newY);
  UpdateViewport();
}

void CPlanet3DWindow::SetSize(int newWidth, int newHeight) {
  classEditFieldWin::SetSize(newWidth, newHeight);
  UpdateViewport();
}

void CPlanet3DWindow::UpdateViewport() {
  ComputeScreenRect();
  const RECT rect = screenRect;
  // Viewport fields are unsigned, so a negative edge or size is raised to 0: a left edge of -20
  // would otherwise become 4294967276.
  m_viewport = D3DVIEWPORT9{static_cast<DWORD>(std::max<LONG>(rect.left, 0)),
                            static_cast<DWORD>(std::max<LONG>(rect.top, 0)),
                            static_cast<DWORD>(std::max<LONG>(rect.right - rect.left, 0)),
                            static_cast<DWORD>(std::max<LONG>(rect.bottom - rect.top, 0)),
                            0.0f,
                            1.0f};
  if (m_pCamera == nullptr) return;
  // The camera gets a copy with its own depth range, while m_viewport keeps 0 to 1 for the device
  // in Render.
  D3DVIEWPORT9 camera = m_viewport;
  camera.MinZ = kNearPlane;
  camera.MaxZ = kFarPlane;
  // The camera refuses an empty viewport and keeps its last one.
  m_pCamera->SetViewport(camera);
  m_pCamera->Update(0.0f);
}

HRESULT CPlanet3DWindow::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden() || m_pScene == nullptr || device == nullptr) return E_FAIL;
  // The viewport and the cull mode belong to the shared device. Both are saved here and put back
  // before returning, also when the scene fails to render, because the windows drawn afterwards
  // use the same device.
  D3DVIEWPORT9 saved{};
  device->GetViewport(&saved);
  device->SetViewport(&m_viewport);
  // The map's own rectangle: its backdrop colour and a depth of its own.
  m_pScene->SetRenderFlags(SCENE_CLEAR);
  // Seen from above with rows to the right and columns upward, the tile and
  // overlay quads wind the way the device culls by default; the map is flat
  // and seen from one side only, so nothing is culled.
  DWORD cull = D3DCULL_CCW;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const HRESULT result = m_pScene->Render();
  device->SetRenderState(D3DRS_CULLMODE, cull);
  // Children are drawn after the scene so that they lie over the map, still inside its viewport,
  // and under the lock that guards the child list. If the scene failed they are left out.
  if (SUCCEEDED(result)) {
    std::lock_guard<std::recursive_mutex> children(childLock);
    for (int i = 0; i < ChildCount(); ++i)
      if (MWin* child = GetChildAt(i)) child->Render(device, fontManager);
  }
  device->SetViewport(&saved);
  return result;
}

HRESULT CPlanet3DWindow::OnLostDevice() {
  if (m_pScene != nullptr) m_pScene->InvalidateDeviceObjects();
  return classEditFieldWin::OnLostDevice();
}

HRESULT CPlanet3DWindow::OnResetDevice(IDirect3DDevice9* device) {
  // The scene gets its device objects back before the tiles' icons are set again on its nodes.
  if (m_pScene != nullptr) m_pScene->RestoreDeviceObjects();
  // The same surface: the icons only.
  SetSurface(m_surface);
  UpdateFields();
  return classEditFieldWin::OnResetDevice(device);
}

// ---- Messages ------------------------------------------------------------------

LONG CPlanet3DWindow::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // Kinds outside this range leave here, so a case added to the switch must lie within it to be
  // reached.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_TICK) return 0;
  switch (kind) {
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_LDOUBLECLICK: {
      int row = -1;
      int column = -1;
      // A click beside the grid or exactly on its outer edge sends no notice, but still counts as
      // handled. For a hit, the row travels in wparam and the column in lparam.
      if (PickTile(MWinPointX(lparam), MWinPointY(lparam), row, column)) {
        const DWORD notice = kind == MWIN_MSG_LCLICK ? PLANETMAP_MSG_TILE_CLICK : PLANETMAP_MSG_TILE_DOUBLECLICK;
        SendToOwner(MWinMessage(notice, id), static_cast<WPARAM>(row), static_cast<LPARAM>(column));
      }
      return 1;
    }
    // Claimed without any action, so the map answers for the mouse over its whole area.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_LBUTTON_UP:
    case MWIN_MSG_RBUTTON_UP:
    case MWIN_MSG_LBUTTON_DOWN:
    case MWIN_MSG_RBUTTON_DOWN:
    case MWIN_MSG_WHEEL:
    case MWIN_MSG_ACTIVATE:
      return 1;
    case MWIN_MSG_CHAR:
    case MWIN_MSG_KEY_DOWN:
      // A map that is its own owner must not forward keys: the message would come straight back to
      // this method.
      if (wparam == kIgnoredKeyA || wparam == kIgnoredKeyB || owner == this) return 0;
      return SendToOwner(message, wparam, lparam);
    case MWIN_MSG_TICK:
      // The tick's wparam is in milliseconds and the scene takes seconds: 50 becomes 0.05.
      if (m_pScene != nullptr) m_pScene->Update(static_cast<float>(wparam) * 0.001f);
      return 0;
    default:
      return 0;
  }
}

// Takes a point in client coordinates and compares it with the screen corners from the last
// FitCamera. Rows run along the screen's x and columns along its y, so sx picks the row. With no
// grid the outputs stay untouched; on a miss at least one of them is -1, so read them only when
// the result is true.
bool CPlanet3DWindow::PickTile(int px, int py, int& row, int& column) const {
  const int rows = GridRows();
  const int columns = GridColumns();
  if (rows == 0 || columns == 0) return false;
  short sx = 0;
  short sy = 0;
  const_cast<CPlanet3DWindow*>(this)->ClientToScreen(px, py, &sx, &sy);
  row = PickIndex(sx, m_x0, m_x1, rows);
  column = PickIndex(sy, m_y0, m_y1, columns);
  return row >= 0 && column >= 0;
}

// ---- The surface -----------------------------------------------------------------

void CPlanet3DWindow::SetSurface(IPlanetSurface* surface) {
  // Null leaves the present surface in place. The same surface with a grid already built gets its
  // overlays refreshed and nothing else: terrain, cursor and camera stay as they are.
  if (surface == nullptr) return;
  if (surface == m_surface && !m_grid.empty()) {
    RefreshAllTiles();
    return;
  }
  m_surface = surface;
  // The number of height-map cells along one side of a tile; times kCellSize it gives the tile's
  // side in world units.
  m_tileScale = static_cast<int>(surface->GetGenerateParam());
  const SurfaceSize size = surface->GetSize();
  const int rows = std::max<int>(size.rows, 0);
  const int columns = std::max<int>(size.columns, 0);
  const float tile = static_cast<float>(m_tileScale * kCellSize);
  // Aims at the middle of the grid: rows extend along x and columns along z, both from the origin.
  if (m_pCamera != nullptr)
    m_pCamera->SetTarget(D3DXVECTOR2(tile * static_cast<float>(rows) / 2.0f, tile * static_cast<float>(columns) / 2.0f));
  const std::string scheme = surface->GetColorSchemeName();

  // A grid made for a surface of another size would be indexed past its
  // ends: build it anew (graphics are reused only at the same size).
  if (!m_grid.empty() && (GridRows() != rows || GridColumns() != columns)) ClearGrid();
  // Decides between making new nodes and, for a grid of the same size, running Init again on the
  // terrain nodes already in the scene.
  const bool creating = m_grid.empty();
  if (creating) {
    m_grid.assign(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(columns)));
    ++m_gridBuilds;
  }
  IDirect3DDevice9* device = m_pScene != nullptr ? m_pScene->GetDevice() : nullptr;
  ISceneNode* root = m_pScene != nullptr ? m_pScene->GetRoot() : nullptr;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      Cell& cell = m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
      // Without a scene the cells are made but hold no graphics, so code that reads a cell has to
      // accept null pointers.
      if (creating && root != nullptr) {
        auto* terrain = new CPlanetTerrainGraphic();
        // This is the map's own reference, given back by ClearGrid. If Init fails it is given back
        // at once and the cell's terrain stays null; the overlay below is handled in the same way.
        terrain->AddRef();
        terrain->SetTileSize(m_tileScale, m_tileScale, kCellSize);
        // The tile graphic lays its first map dimension along x, as the
        // surface's rows run here.
        if (SUCCEEDED(terrain->Init(device, surface, rows, columns, row, column, scheme, 0, 0))) {
          root->AddChild(terrain);
          cell.terrain = terrain;
        } else {
          terrain->Release();
        }
        auto* overlay = new COverlayGraphic();
        overlay->AddRef();
        overlay->SetSize(m_tileScale * kCellSize, m_tileScale * kCellSize);
        if (SUCCEEDED(overlay->Build(m_pScene, kOverlayAlpha, 0, kOverlayGreen, 0))) {
          root->AddChild(overlay);
          // An overlay starts hidden and is shown through SetTileOverlayShown or ShowOverlays.
          overlay->SetHidden(true);
          PlaceAt(overlay, tile * static_cast<float>(row), kOverlayHeight, tile * static_cast<float>(column));
          cell.overlay = overlay;
        } else {
          overlay->Release();
        }
      } else if (cell.terrain != nullptr) {
        cell.terrain->Init(device, surface, rows, columns, row, column, scheme, 0, 0);
      }
      RefreshTile(row, column);
    }
  }

  // The cursor is made once and outlives grid rebuilds; the destructor removes it. Its side is the
  // tile plus the margin on both sides: at a scale of 32 that is 32 + 2 * 6 = 44 cells.
  if (m_cursor == nullptr && root != nullptr) {
    const std::string texture = Resolve(kCursorImage);
    auto* cursor = new CHighlightGraphic();
    cursor->AddRef();
    const int side = (m_tileScale + 2 * kCursorMargin) * kCellSize;
    cursor->SetSize(side, side);
    if (SUCCEEDED(cursor->Build(m_pScene, kCursorAlpha, 255, 255, 255))) {
      cursor->SetPulse(250, 100, 2.0f, true);
      cursor->SetImages(texture, "", "", "");
      root->AddChild(cursor);
      cursor->SetHidden(true);
      m_cursor = cursor;
    } else {
      cursor->Release();
    }
  }
  // Comes last because the fit needs the finished grid's row and column counts.
  FitCamera();
}

// The cells hold plain pointers, so the nodes must be detached and released before the vectors are
// cleared. Safe to repeat, as an empty grid has nothing to walk.
void CPlanet3DWindow::ClearGrid() {
  ISceneNode* root = m_pScene != nullptr ? m_pScene->GetRoot() : nullptr;
  for (std::vector<Cell>& row : m_grid) {
    for (Cell& cell : row) {
      RemoveAndRelease(root, cell.terrain);
      RemoveAndRelease(root, cell.overlay);
    }
  }
  m_grid.clear();
}

// The row is checked before it is used as an index, and the short circuit keeps a bad row from
// reaching m_grid. An empty grid has no valid tile.
bool CPlanet3DWindow::ValidTile(int row, int column) const {
  return row >= 0 && column >= 0 && row < GridRows() &&
         column < static_cast<int>(m_grid[static_cast<size_t>(row)].size());
}

// Reads m_surface without a test, so callers check it first. Pictures the surface does not have
// come back as empty names if it gives empty ones.
void CPlanet3DWindow::TileImages(int row, int column, std::string& bonus, std::string& construction,
                                 std::string& agent) const {
  bonus = Resolve(m_surface->GetBonusImage(row, column));
  construction = Resolve(m_surface->GetBuildOverlay(row, column));
  agent = Resolve(m_surface->GetAgentOverlay(row, column));
}

// Sets a tile's four pictures from the surface's present state. The main one is the improvement's
// icon or, with no improvement, the overlay's base image. An unfinished improvement is drawn with
// kUnfinishedAlpha instead of 255. Colours set by SetTileOverlay are overwritten, but whether the
// overlay is hidden does not change.
void CPlanet3DWindow::RefreshTile(int row, int column) {
  COverlayGraphic* overlay = OverlayAt(row, column);
  if (overlay == nullptr || m_surface == nullptr) return;
  std::string bonus;
  std::string construction;
  std::string agent;
  TileImages(row, column, bonus, construction, agent);
  std::string main = overlay->GetBaseImageName();
  if (IPlanetImprovement* improvement = m_surface->GetImprovement(row, column)) {
    main = Resolve(std::string(kImprovementIconFolder) + improvement->GetIconName());
    overlay->SetColor(improvement->IsCompleted() ? 255 : kUnfinishedAlpha, 255, 255, 255);
  } else {
    overlay->SetColor(255, 255, 255, 255);
  }
  overlay->SetImages(main, bonus, construction, agent);
}

// Walks the surface's size rather than the grid's; RefreshTile skips a tile that has no overlay.
void CPlanet3DWindow::RefreshAllTiles() {
  if (m_surface == nullptr) return;
  const SurfaceSize size = m_surface->GetSize();
  for (int row = 0; row < size.rows; ++row)
    for (int column = 0; column < size.columns; ++column) RefreshTile(row, column);
}

// Replaces the main picture and the colour with the caller's, and reads the bonus, construction
// and agent icons anew so they are kept. It lasts until the next RefreshTile of this tile.
void CPlanet3DWindow::SetTileOverlay(int row, int column, BYTE alpha, BYTE red, BYTE green, BYTE blue,
                                     const std::string& texture) {
  COverlayGraphic* overlay = OverlayAt(row, column);
  if (overlay == nullptr || m_surface == nullptr) return;
  std::string bonus;
  std::string construction;
  std::string agent;
  TileImages(row, column, bonus, construction, agent);
  overlay->SetColor(alpha, red, green, blue);
  overlay->SetImages(texture, bonus, construction, agent);
}

void CPlanet3DWindow::SetTileOverlayShown(int row, int column, bool shown) {
  if (!ValidTile(row, column)) return;
  Cell& cell = m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
  if (cell.overlay == nullptr) return;
  // With overlays off a wish to show waits for ShowOverlays(true).
  if (m_overlaysShown != 0 || !shown) cell.overlay->SetHidden(!shown);
  // Recorded in either case, so that ShowOverlays can bring back the right tiles later.
  cell.overlayWanted = shown ? 1 : 0;
}

// Hiding leaves each cell's overlayWanted alone. Switching on again therefore shows just the tiles
// that were asked for, including those asked for while overlays were off.
void CPlanet3DWindow::ShowOverlays(bool shown) {
  for (std::vector<Cell>& row : m_grid)
    for (Cell& cell : row)
      if (cell.overlay != nullptr) cell.overlay->SetHidden(!(shown && cell.overlayWanted != 0));
  m_overlaysShown = shown ? 1 : 0;
}

// ---- Cursor ----------------------------------------------------------------------

bool CPlanet3DWindow::SetCursorTile(int row, int column) {
  // An invalid tile leaves the cursor where it was. The corner is moved back by the margin so that
  // the larger cursor sits centred on the tile: at a scale of 32, row 2 spans cells 64 to 96 and
  // the cursor 58 to 102.
  if (!ValidTile(row, column)) return false;
  m_cursorRow = row;
  m_cursorColumn = column;
  if (m_cursor != nullptr)
    PlaceAt(m_cursor, static_cast<float>((m_tileScale * row - kCursorMargin) * kCellSize), kCursorHeight,
            static_cast<float>((m_tileScale * column - kCursorMargin) * kCellSize));
  return true;
}

// The flag is stored even when there is no cursor graphic to show.
void CPlanet3DWindow::SetCursorVisible(bool visible) {
  m_cursorVisible = visible ? 1 : 0;
  if (m_cursor != nullptr) m_cursor->SetHidden(!visible);
}

std::string CPlanet3DWindow::GetTileTerrainKey(int row, int column) {
  CPlanetTerrainGraphic* terrain = TerrainAt(row, column);
  return terrain != nullptr ? terrain->GetTerrainName() : std::string();
}

std::string CPlanet3DWindow::GetTileTerrainDescription(int row, int column) {
  CPlanetTerrainGraphic* terrain = TerrainAt(row, column);
  return terrain != nullptr ? terrain->GetTerrainDescription() : std::string();
}

// Null for a tile outside the grid as well as for one whose graphic could not be made; the two
// name getters above turn both into an empty string.
CPlanetTerrainGraphic* CPlanet3DWindow::TerrainAt(int row, int column) const {
  return ValidTile(row, column) ? m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)].terrain : nullptr;
}

COverlayGraphic* CPlanet3DWindow::OverlayAt(int row, int column) const {
  return ValidTile(row, column) ? m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)].overlay : nullptr;
}

bool CPlanet3DWindow::OverlayWanted(int row, int column) const {
  return ValidTile(row, column) && m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)].overlayWanted != 0;
}

// ---- Camera ----------------------------------------------------------------------

int CPlanet3DWindow::FitCamera() {
  // Searches for the zoom at which the grid's projected width is at most two pixels less than the
  // control's, and returns the passes used, 0 if there is nothing to fit. The step stays the same
  // while the direction holds and is halved on each turn. Starting too narrow, it moves in by
  // 5000, then by 2500 at a time; once too wide it moves out by 2500 and goes on with 1250.
  if (m_pCamera == nullptr || m_grid.empty()) return 0;
  const float tile = static_cast<float>(m_tileScale * kCellSize);
  const D3DXVECTOR3 nearCorner(0.0f, 0.0f, 0.0f);
  const D3DXVECTOR3 farCorner(tile * static_cast<float>(GridRows()), 0.0f, tile * static_cast<float>(GridColumns()));
  float step = kFitStep;
  bool zoomingIn = false;
  int passes = 0;
  // The limit ends the search when no zoom gives a fit, for example at the end of the camera's
  // distance range.
  while (passes < kMaxFitPasses) {
    ++passes;
    D3DXVECTOR2 a;
    D3DXVECTOR2 b;
    m_pCamera->WorldToScreen(&a, &nearCorner);
    m_pCamera->WorldToScreen(&b, &farCorner);
    // Stored in members because PickTile uses them after the fit.
    m_x0 = static_cast<LONG>(a.x);
    m_y0 = static_cast<LONG>(a.y);
    m_x1 = static_cast<LONG>(b.x);
    m_y1 = static_cast<LONG>(b.y);
    // Only the width is compared; the absolute value makes the order of the corners irrelevant. A
    // control 800 wide with corners at 100 and 899 leaves a slack of 1, which ends the search.
    const LONG slack = static_cast<LONG>(width) - std::labs(m_x0 - m_x1);
    if (slack >= 0 && slack <= 2) break;
    if (slack > 2) {
      // The grid is narrower than the control: come closer.
      m_pCamera->Zoom(-step, true);
      if (!zoomingIn) {
        zoomingIn = true;
        step /= 2.0f;
      }
    } else {
      m_pCamera->Zoom(step, true);
      if (zoomingIn) {
        zoomingIn = false;
        step /= 2.0f;
      }
    }
  }
  return passes;
}

// ---- The globe texture ---------------------------------------------------------------

HRESULT CreatePlanetSurfaceTexture(IDirect3DDevice9* device, IPlanetSurface* surface, IDirect3DTexture9** out) {
  // Cleared first, so the caller finds null after any failure. On success the caller receives the
  // texture's reference and must release it.
  if (out != nullptr) *out = nullptr;
  if (surface == nullptr || device == nullptr || out == nullptr) return E_FAIL;
  const LONG scale = surface->GetGenerateParam();
  const SurfaceSize size = surface->GetSize();
  const std::string scheme = surface->GetColorSchemeName();
  if (scale < 1 || size.rows < 1 || size.columns < 1) return E_FAIL;

  IDirect3DTexture9* texture = nullptr;
  // A level count of 0 asks for the full mipmap chain, which is filled at the end. The managed
  // pool allows the lock below.
  HRESULT hr = device->CreateTexture(kGlobeWidth, kGlobeHeight, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture,
                                     nullptr);
  if (FAILED(hr)) return hr;
  if (texture == nullptr) return E_FAIL;
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT target{};
  // The format is checked on the texture actually made, because the copy below writes 16-bit
  // pixels.
  if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_R5G6B5 ||
      FAILED(texture->LockRect(0, &target, nullptr, 0))) {
    texture->Release();
    return E_FAIL;
  }
  // One graphic outside any scene serves all tiles in turn; each Create gives a small texture that
  // is copied and released.
  CPlanetTerrainGraphic tile;
  tile.SetTileSize(scale, scale, CPlanet3DWindow::kCellSize);
  // Texture pixels per map cell. With a scale of 32, 16 rows and 8 columns, this is 256 / 512 =
  // 0.5 across and 128 / 256 = 0.5 down, so neighbouring cells share a pixel and the last one
  // written stays.
  const float across = static_cast<float>(kGlobeWidth) / static_cast<float>(scale * size.rows);
  const float down = static_cast<float>(kGlobeHeight) / static_cast<float>(scale * size.columns);
  for (LONG row = 0; row < size.rows; ++row) {
    for (LONG column = 0; column < size.columns; ++column) {
      IDirect3DTexture9* small = nullptr;
      // A tile that cannot be made is skipped and the others are still copied.
      if (FAILED(tile.Create(device, surface, size.rows, size.columns, row, column, scheme, 0, 0, &small)) ||
          small == nullptr)
        continue;
      D3DLOCKED_RECT source{};
      if (SUCCEEDED(small->LockRect(0, &source, nullptr, D3DLOCK_READONLY))) {
        for (LONG y = 0; y < scale; ++y) {
          // Pitch counts bytes, so the line's start is found on a byte pointer before the cast.
          // The copy expects 16-bit pixels in the small texture, at least scale by scale of them.
          const auto* from = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(source.pBits) +
                                                                   static_cast<size_t>(y) * source.Pitch);
          // The picture's top is the last column: rounding must never
          // carry an index past the texture's edge.
          const LONG scaledY = static_cast<LONG>(static_cast<float>(column * scale + y) * down);
          const LONG ty = std::clamp<LONG>(static_cast<LONG>(kGlobeHeight) - 1 - scaledY, 0, kGlobeHeight - 1);
          auto* to = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(target.pBits) +
                                                      static_cast<size_t>(ty) * target.Pitch);
          for (LONG x = 0; x < scale; ++x) {
            // The surface's rows run across the picture, as they do on the map.
            const LONG tx = std::clamp<LONG>(static_cast<LONG>(static_cast<float>(row * scale + x) * across), 0,
                                             kGlobeWidth - 1);
            to[tx] = from[x];
          }
        }
        small->UnlockRect(0);
      }
      small->Release();
    }
  }
  // The top level must be unlocked before the filter can read it to make the smaller levels.
  texture->UnlockRect(0);
  D3DXFilterTexture(texture, nullptr, 0, D3DX_DEFAULT);
  tile.ReleaseAll();
  *out = texture;
  return S_OK;
}
