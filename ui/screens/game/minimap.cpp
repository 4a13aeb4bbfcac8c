/*
 * Paints the chosen galaxy layers into one canvas, lays the galaxy view's outline over it on a
 * second canvas and draws the result as a textured quad, straight or turned by 45 degrees. A
 * toggle marks the layers dirty and UpdateCanvas repaints them. Nothing is painted until Render
 * has built both canvases and set m_canvasValid, because the coordinate conversions need the sizes
 * stored at that point. Pointer input runs the other way: the inverse screen matrix gives canvas
 * pixels, and these become world points for the owner.
 */
#include "ui/screens/game/minimap.h"

#include <algorithm>
#include <cmath>

#include "core/ini_file.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_units.h"
#include "objects/starship.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/render_state_stack.h"
#include "ui/screens/game/game_screen.h"
#include "platform/safeguards.h"

CMiniMap* g_pMainMiniMap = nullptr;

namespace {

constexpr float kCtlPi = 3.14159265f;
// The diamond's side: the canvas turned by 45 degrees spans √2 × 256.
constexpr float kCtlDiamondSpan = 362.0387f;
constexpr D3DCOLOR kCtlViewRectColour = 0xFF0B71BD;
constexpr DWORD kCtlLeftButtonDown = 0x0001;  // of the pointer's key flags
constexpr float kCtlDragLimit = 2000.0f;

constexpr const char* kCtlSettings = "MiniMapSettings";

// The eleven kept choices: the key and its default.
struct CtlSetting {
  const char* key;
  LONG CMiniMap::*flag;
  int fallback;
};
// Saving and loading both walk this table through the member pointers, so a new kept choice needs
// one row here. The defaults differ from the members' own initial values: a map that never loads
// its settings starts with ownership and autopilot on, while one loaded from empty preferences has
// both off.
constexpr CtlSetting kCtlSettingKeys[] = {{"PaintShips", &CMiniMap::m_paintShips, 1},
                                          {"PaintPlanets", &CMiniMap::m_paintPlanets, 1},
                                          {"PaintStars", &CMiniMap::m_paintStars, 1},
                                          {"PaintAnomalies", &CMiniMap::m_paintAnomalies, 0},
                                          {"PaintRallyPoints", &CMiniMap::m_paintRallyPoints, 0},
                                          {"PaintOwnership", &CMiniMap::m_paintOwnership, 0},
                                          {"PaintPopulation", &CMiniMap::m_paintPopulation, 0},
                                          {"PaintManufacturing", &CMiniMap::m_paintManufacturing, 0},
                                          {"PaintAutoPilot", &CMiniMap::m_paintAutoPilot, 0},
                                          {"PaintRanges", &CMiniMap::m_paintRanges, 1},
                                          {"PaintAsteroidFields", &CMiniMap::m_paintAsteroidFields, 0}};

MWin* CtlMakeMiniMap(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* map = new CMiniMap(parent);
  // The id goes out with each message Notify sends, so the owner can tell which control spoke.
  map->id = windowId;
  return map;
}

IDirect3DDevice9* CtlDevice() { return GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr; }

// A galaxy object alone is not enough: without a first star the layers are left blank.
bool CtlGameExists() { return g_pGalaxy != nullptr && g_pGalaxy->Objects().GetStar(0) != nullptr; }

}  // namespace

int RegisterMiniMapType(MWinEditFields& group) {
  return group.RegisterCustomType(CMiniMap::kControlType, CtlMakeMiniMap, nullptr, nullptr,
                                  CMiniMap::kControlTag);
}

CMiniMap::CMiniMap(MWin* owner) : classEditFieldWin(owner) {
  SetName("MiniMap");
  // BuildVertices replaces this matrix; until then the identity keeps ScreenToWorld from reading
  // unset values.
  D3DXMatrixIdentity(&m_screenToCanvas);
  StartTicks();
}

CMiniMap::~CMiniMap() {
  StopTicks();
  // A capture left behind would point at a destroyed window.
  if (GetCaptureWindow() == this) ReleaseCaptureWindow();
  m_composite.reset();
  m_canvas.reset();
}

// ---- Flags --------------------------------------------------------------------

void CMiniMap::Changed() {
  // The flag has to be set first: UpdateCanvas repaints the layers only when it finds them dirty.
  SetDirty(true);
  UpdateCanvas();
}

void CMiniMap::Flip(LONG& flag) {
  flag = flag != 0 ? 0 : 1;
  Changed();
}

void CMiniMap::ToggleStars() { Flip(m_paintStars); }
void CMiniMap::TogglePlanets() { Flip(m_paintPlanets); }
void CMiniMap::ToggleRanges() { Flip(m_paintRanges); }
void CMiniMap::ToggleResources() { Flip(m_paintResources); }
void CMiniMap::ToggleRallyPoints() { Flip(m_paintRallyPoints); }
void CMiniMap::ToggleMarkedObject() { Flip(m_paintMarkedObject); }
void CMiniMap::ToggleAnomalies() { Flip(m_paintAnomalies); }
void CMiniMap::ToggleAsteroidFields() { Flip(m_paintAsteroidFields); }

void CMiniMap::ToggleOwnership() {
  m_paintOwnership = m_paintOwnership != 0 ? 0 : 1;
  // UpdateCanvas paints a single background, chosen in the order ownership, manufacturing,
  // population. Clearing the other two keeps the flags equal to what is seen; otherwise population
  // switched on over ownership would change nothing.
  if (m_paintOwnership != 0) m_paintManufacturing = m_paintPopulation = 0;
  Changed();
}

void CMiniMap::ToggleManufacturing() {
  m_paintManufacturing = m_paintManufacturing != 0 ? 0 : 1;
  if (m_paintManufacturing != 0) m_paintOwnership = m_paintPopulation = 0;
  Changed();
}

void CMiniMap::TogglePopulation() {
  m_paintPopulation = m_paintPopulation != 0 ? 0 : 1;
  if (m_paintPopulation != 0) m_paintOwnership = m_paintManufacturing = 0;
  Changed();
}

void CMiniMap::ToggleShips() {
  m_paintShips = m_paintShips != 0 ? 0 : 1;
  // Switching ships on again does not bring these two back: ships, autopilot and ranges at 1, 1, 1
  // become 0, 0, 0 and then 1, 0, 0.
  if (m_paintShips == 0) m_paintAutoPilot = m_paintRanges = 0;
  Changed();
}

void CMiniMap::ToggleAutoPilot() {
  m_paintAutoPilot = m_paintAutoPilot != 0 ? 0 : 1;
  if (m_paintAutoPilot != 0) {
    m_paintShips = 1;
    m_paintTradeRoutes = 0;
  }
  Changed();
}

void CMiniMap::ToggleTradeRoutes() {
  m_paintTradeRoutes = m_paintTradeRoutes != 0 ? 0 : 1;
  if (m_paintTradeRoutes != 0) m_paintAutoPilot = 0;
  Changed();
}

void CMiniMap::SaveSettings() const {
  if (g_pPreferences == nullptr) return;
  for (const CtlSetting& setting : kCtlSettingKeys)
    g_pPreferences->SetInt(kCtlSettings, setting.key, this->*setting.flag);
}

// Sets the flags only. Nothing is marked dirty here, so a map already painted shows the loaded
// choices at its next layer repaint.
void CMiniMap::LoadSettings() {
  // The file is the player's to edit: any value other than 0 counts as on,
  // so a layer never ends up half set (the resources test asks for 1).
  for (const CtlSetting& setting : kCtlSettingKeys)
    this->*setting.flag = GetPreferenceInt(kCtlSettings, setting.key, setting.fallback) != 0 ? 1 : 0;
  // Trade routes are not among the kept choices. Clearing the flag also keeps it from standing
  // beside a loaded autopilot flag, a pair the toggles never leave on together.
  m_paintTradeRoutes = 0;
}

// ---- View ---------------------------------------------------------------------

void CMiniMap::SetMarkedObject(QVObject* object) {
  if (object != nullptr) m_pMarked = object;
}

void CMiniMap::SetDiamondLayout(bool diamond) {
  m_diamond = diamond;
  // The quad and the pointer matrix must change together, or clicks would land on a different
  // place from the one drawn.
  BuildVertices();
}

// Builds the quad in triangle strip order and the matrix that takes screen points back to the
// canvas. In the diamond the canvas's top left corner lies at the left, its top right at the top,
// its bottom left at the bottom and its bottom right at the right.
void CMiniMap::BuildVertices() {
  ComputeScreenRect();
  const RECT rect = GetScreenRect();
  const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
  const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
  const float w = r - l, h = b - t;
  auto vertex = [](float x, float y, float u, float v) {
    return SCREENVERTEX{x, y, 0.4f, 1.0f, 0xFFFFFFFF, u, v};
  };
  if (m_diamond) {
    m_vertices[0] = vertex(l, std::floor((t + b) / 2.0f), 0.0f, 0.0f);
    m_vertices[1] = vertex(std::floor((l + r) / 2.0f), t, 1.0f, 0.0f);
    m_vertices[2] = vertex(std::floor((l + r) / 2.0f), b, 0.0f, 1.0f);
    m_vertices[3] = vertex(r, std::floor((t + b) / 2.0f), 1.0f, 1.0f);
  } else {
    m_vertices[0] = vertex(l, t, 0.0f, 0.0f);
    m_vertices[1] = vertex(r, t, 1.0f, 0.0f);
    m_vertices[2] = vertex(l, b, 0.0f, 1.0f);
    m_vertices[3] = vertex(r, b, 1.0f, 1.0f);
  }
  D3DXMATRIX toScreen, step;
  if (m_diamond) {
    // Traced for canvas corner (256, 0): the turn gives about (181, -181), the scaling (w/2, -h/2)
    // and the move (l + w/2, t), which is the diamond's top, as in m_vertices[1].
    D3DXMatrixRotationZ(&toScreen, -kCtlPi / 4.0f);
    D3DXMatrixScaling(&step, w / kCtlDiamondSpan, h / kCtlDiamondSpan, 1.0f);
    D3DXMatrixMultiply(&toScreen, &toScreen, &step);
    D3DXMatrixTranslation(&step, l, t + h * 0.5f, 0.0f);
  } else {
    // The square shows the canvas straight: its pointer mapping is the
    // square's own, not the diamond's.
    D3DXMatrixScaling(&toScreen, w / static_cast<float>(kCanvasSize), h / static_cast<float>(kCanvasSize),
                      1.0f);
    D3DXMatrixTranslation(&step, l, t, 0.0f);
  }
  D3DXMatrixMultiply(&toScreen, &toScreen, &step);
  // The inverse fails for a window without width or height, whose scaling is 0.
  if (D3DXMatrixInverse(&m_screenToCanvas, nullptr, &toScreen) == nullptr)
    D3DXMatrixIdentity(&m_screenToCanvas);
}

void CMiniMap::SetViewQuad(const float* points, bool redraw) {
  // Null keeps the stored corners and only recalculates their canvas positions. The second test is
  // needed because callers here pass m_worldQuad itself, and std::copy must not be given a
  // destination inside its source.
  if (points != nullptr && points != m_worldQuad) std::copy(points, points + 8, m_worldQuad);
  if (m_canvasValid)
    for (int i = 0; i < 4; ++i) {
      m_canvasQuad[i * 2] = static_cast<float>(WorldToCanvasX(static_cast<LONG>(m_worldQuad[i * 2])));
      m_canvasQuad[i * 2 + 1] = static_cast<float>(WorldToCanvasY(static_cast<LONG>(m_worldQuad[i * 2 + 1])));
    }
  // With clean layers this redraws just the outline over the existing canvas, so a moving view
  // does not cost a layer repaint.
  if (redraw) UpdateCanvas();
}

void CMiniMap::RecentreOnView() {
  SetViewQuad(m_worldQuad, true);
  float x = 0.0f, y = 0.0f;
  for (int i = 0; i < 4; ++i) {
    x += m_worldQuad[i * 2];
    y += m_worldQuad[i * 2 + 1];
  }
  // The mean of the four corners is the view's centre: x values 1000, 3000, 1000 and 3000 add up
  // to 8000 and give 2000. CenterOn moves only the scroll, so the visible sectors must be
  // recalculated before the layers are painted.
  CenterOn(static_cast<LONG>(x * 0.25f), static_cast<LONG>(y * 0.25f));
  UpdateVisibleSectors();
  SetDirty(true);
  UpdateCanvas();
}

bool CMiniMap::ScreenToWorld(POINT point, float* world) {
  ComputeScreenRect();
  const RECT rect = GetScreenRect();
  // The point is relative to the window while the matrix works on screen positions, hence the
  // added corner.
  const D3DXVECTOR2 screen(static_cast<float>(point.x + rect.left), static_cast<float>(point.y + rect.top));
  D3DXVECTOR2 canvas;
  D3DXVec2TransformCoord(&canvas, &screen, &m_screenToCanvas);
  const auto size = static_cast<float>(kCanvasSize);
  // The window's corners lie outside the diamond. In a 200 by 200 window at the screen's origin,
  // point (10, 10) maps to about canvas (128, -102) and is refused, while (100, 100) maps to the
  // middle, (128, 128). Written as a negated test, it refuses NaN as well.
  if (!(canvas.x >= 0.0f && canvas.x < size && canvas.y >= 0.0f && canvas.y < size)) return false;
  world[0] = static_cast<float>(CanvasToWorldX(static_cast<LONG>(canvas.x)));
  world[1] = static_cast<float>(CanvasToWorldY(static_cast<LONG>(canvas.y)));
  return true;
}

// ---- Painting -----------------------------------------------------------------

void CMiniMap::UpdateCanvas() {
  if (IsHidden() || m_canvas == nullptr || !m_canvasValid) return;
  if (m_dirty) {
    m_canvas->ClearLayer(-1);
    m_dirty = false;
    if (CtlGameExists()) {
      // Loaded preferences may have several backgrounds on at once; the first in this order wins.
      // Fog of war is the background when none is on.
      if (m_paintOwnership != 0)
        PaintOwnership();
      else if (m_paintManufacturing != 0)
        PaintManufacturing();
      else if (m_paintPopulation != 0)
        PaintPopulation();
      else
        PaintFogOfWar();
      const classStarShip* selected = g_pGalaxy->Units().GetSelectedShip();
      // Ranges are left out during a middle drag, when the layers are repainted again and again;
      // endDrag marks the map dirty, which brings them back.
      if (selected != nullptr && m_paintRanges != 0 && !m_middleDrag &&
          selected->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID))
        PaintRanges();
      if (m_paintGrid != 0) DrawGrid();
      if (m_paintStars != 0) PaintStars();
      if (m_paintPlanets != 0) PaintPlanets();
      if (m_paintResources != 0) PaintResources();
      if (m_paintShips != 0) PaintShips();
      if (m_paintAutoPilot != 0) PaintAutoPilot();
      if (m_paintRallyPoints != 0) PaintRallyPoints();
      if (m_paintMarkedObject != 0) PaintMarkedObject();
      if (m_paintAnomalies != 0) PaintAnomalies();
      if (m_paintAsteroidFields != 0) PaintAsteroidFields();
    }
  }
  IDirect3DDevice9* device = CtlDevice();
  if (device == nullptr) return;
  if (m_canvas->needsRedraw()) m_canvas->Render(device);
  // A canvas that still needs a redraw is not composed. Render calls UpdateCanvas again while that
  // lasts.
  if (m_canvas->needsRedraw() || m_composite == nullptr) return;
  m_composite->ClearLayer(-1);
  // A drag scrolls without recalculating m_canvasQuad, so the outline would stand in the wrong
  // place. endDrag recalculates it before it is shown again.
  if (!m_middleDrag && m_paintViewRect == 1) {
    ThickLineBatch* edges = nullptr;
    // Corner 1 to 2, 2 to 4, 4 to 3, 3 to 1.
    constexpr int kOrder[5] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
      const int a = kOrder[i], b = kOrder[i + 1];
      m_composite->AddThickLine(1, m_canvasQuad[a * 2], m_canvasQuad[a * 2 + 1], 0.0f, m_canvasQuad[b * 2],
                                m_canvasQuad[b * 2 + 1], 0.0f, 3.0f, kCtlViewRectColour, &edges);
    }
  }
  IDirect3DTexture9* texture = m_canvas->GetTexture();
  m_composite->RenderWithBackground(device, texture);
  if (texture != nullptr) texture->Release();
}

HRESULT CMiniMap::Render(IDirect3DDevice9* device, FontManager*) {
  if (IsHidden()) return E_FAIL;
  if (device == nullptr) return S_OK;
  // True for the first frame, after a lost device and after InvalidateCanvas. The viewport is
  // taken from the window only here, so it follows a moved window only after the canvas is
  // invalidated.
  if (!m_canvasValid) {
    BuildVertices();
    const LONG across = g_pGalaxy != nullptr ? g_pGalaxy->Settings().GetSectorsAcross() : 0;
    CreateCanvas(device, kCanvasSize, kCanvasSize, across, across, true, false);
    m_composite = std::make_unique<LayeredCanvas>();
    m_composite->name = "Composite Canvas";
    m_composite->SetLayerCount(2);
    m_composite->clearColour = 0;
    m_composite->Create(device, kCanvasSize, kCanvasSize, D3DFMT_A8R8G8B8, true, false);
    const RECT rect = GetScreenRect();
    // The viewport's fields are unsigned: a left edge of -20 would become 4294967276 without the
    // limit.
    m_viewport = {static_cast<DWORD>(std::max<LONG>(0, rect.left)),
                  static_cast<DWORD>(std::max<LONG>(0, rect.top)),
                  static_cast<DWORD>(std::max<LONG>(0, rect.right - rect.left)),
                  static_cast<DWORD>(std::max<LONG>(0, rect.bottom - rect.top)),
                  0.0f,
                  1.0f};
    UpdateVisibleSectors();
    // Same level as before, but the visible sectors and the percentage are worked out again for
    // the new canvas and galaxy size.
    SetZoom(m_zoom);
    m_dirty = true;
    // Must precede UpdateCanvas, which returns at once while this is false.
    m_canvasValid = true;
    UpdateCanvas();
  }
  if (m_canvas != nullptr && m_canvas->needsRedraw()) UpdateCanvas();

  IDirect3DTexture9* texture = m_composite != nullptr ? m_composite->GetTexture() : nullptr;
  // Viewport, render states and stage states are all put back after the draw, since the device is
  // shared with whatever is drawn next.
  D3DVIEWPORT9 saved{};
  device->GetViewport(&saved);
  device->SetViewport(&m_viewport);
  PushRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  PushRenderState(D3DRS_ZENABLE, FALSE);
  PushRenderState(D3DRS_LIGHTING, FALSE);
  DWORD alpha1 = 0, alpha2 = 0;
  device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alpha1);
  device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &alpha2);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  device->SetFVF(kScreenVertexFvf);
  device->SetTexture(0, texture);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices, sizeof(SCREENVERTEX));
  // A bound texture is referenced by the device and would outlive the Release below.
  device->SetTexture(0, nullptr);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, alpha1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, alpha2);
  PopRenderState(D3DRS_LIGHTING);
  PopRenderState(D3DRS_ZENABLE);
  PopRenderState(D3DRS_ZWRITEENABLE);
  PopRenderState(D3DRS_ALPHABLENDENABLE);
  device->SetViewport(&saved);
  if (texture != nullptr) texture->Release();
  return S_OK;
}

HRESULT CMiniMap::OnLostDevice() {
  CMiniMapCore::OnLostDevice();
  if (m_composite != nullptr) m_composite->Release();
  // Makes the next Render build both canvases anew, with the viewport and the pointer matrix.
  m_canvasValid = false;
  return classEditFieldWin::OnLostDevice();
}

HRESULT CMiniMap::OnResetDevice(IDirect3DDevice9* device) {
  CMiniMapCore::OnResetDevice(device);
  if (m_composite != nullptr) m_composite->Recreate(device);
  return classEditFieldWin::OnResetDevice(device);
}

// ---- Input --------------------------------------------------------------------

void CMiniMap::Notify(DWORD kind, const float* world) {
  // The owner receives the address of this local copy. It is valid only during the call, so a
  // receiver must copy the point to keep it. A message without a point carries 0.
  float point[2] = {world != nullptr ? world[0] : 0.0f, world != nullptr ? world[1] : 0.0f};
  SendToOwner(MWinMessage(kind, id), 0, world != nullptr ? reinterpret_cast<LPARAM>(point) : 0);
}

void CMiniMap::ClickAt(POINT point) {
  float world[2];
  // Both tests are needed: m_leftHeld is set only by a press on this map, so a button pressed
  // elsewhere and dragged in does nothing, and the key flags catch a release this window was not
  // told about.
  if (!m_leftHeld || (GetAppHooks()->GetMouseKeyFlags() & kCtlLeftButtonDown) == 0) return;
  if (ScreenToWorld(point, world)) Notify(kMsgCentre, world);
}

bool CMiniMap::DragScroll(POINT point, POINT previous) {
  float now[2], before[2];
  if (!ScreenToWorld(point, now) || !ScreenToWorld(previous, before)) return false;
  // Previous minus current, so the map follows the pointer: going from world x 5000 to 5400 gives
  // -400, and scrolling by that puts 5000 back under the pointer. Both points are converted with
  // the same scroll, before it changes.
  const float dx = before[0] - now[0], dy = before[1] - now[1];
  // A jump this long is the pointer wrapping round the diamond's corner,
  // not a drag.
  if (std::sqrt(dx * dx + dy * dy) >= kCtlDragLimit) return false;
  ScrollBy(static_cast<LONG>(dx), static_cast<LONG>(dy));
  UpdateVisibleSectors();
  return true;
}

LONG CMiniMap::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // Meaningful for pointer messages only; kMsgViewCorners carries an address in the same
  // parameter.
  const POINT point{MWinPointX(lparam), MWinPointY(lparam)};
  auto endDrag = [this] {
    if (!m_middleDrag) return;
    // Cleared before SetViewQuad, so that its redraw shows the outline again. SetDirty then leaves
    // the layers, ranges included, to the next tick.
    m_middleDrag = false;
    if (GetCaptureWindow() == this) ReleaseCaptureWindow();
    SetViewQuad(m_worldQuad, true);
    SetDirty(true);
  };
  switch (MWinKind(message)) {
    case MWIN_MSG_LBUTTON_DOWN:
      m_leftHeld = true;
      ClickAt(point);
      return 1;
    case MWIN_MSG_LBUTTON_UP:
      if (g_pGameScreen != nullptr) g_pGameScreen->UpdateLocationTitle();
      m_leftHeld = false;
      return 1;
    case MWIN_MSG_MOUSE_ENTER:
      m_leftHeld = false;
      return 1;
    case MWIN_MSG_MOUSE_LEAVE:
      m_leftHeld = false;
      endDrag();
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_MCLICK:
      // Moves come here too, so holding the left button keeps centring the view under the pointer.
      ClickAt(point);
      if (m_middleDrag && GetCaptureWindow() == this && DragScroll(point, m_dragPoint)) {
        // Advanced only after a real scroll; a refused move leaves the start point, and the next
        // one is measured from there.
        m_dragPoint = point;
        SetDirty(true);
      }
      return 1;
    case MWIN_MSG_RCLICK: {
      float world[2];
      if (ScreenToWorld(point, world)) Notify(kMsgRightClick, world);
      return 1;
    }
    case MWIN_MSG_WHEEL:
      if (GetAppHooks()->GetMouseWheelDelta() < 0)
        ZoomOut();
      else
        ZoomIn();
      // Runs even when the zoom is already at its limit, and the owner is told in that case too.
      RecentreOnView();
      Notify(kMsgZoomChanged, nullptr);
      return 1;
    case MWIN_MSG_MBUTTON_DOWN:
      m_middleDrag = true;
      // The move case scrolls only while this window holds the capture.
      SetCaptureWindow(this);
      m_dragPoint = point;
      return 1;
    case MWIN_MSG_MBUTTON_UP:
      if (g_pGameScreen != nullptr) g_pGameScreen->RequestRefresh();
      endDrag();
      return 1;
    case MWIN_MSG_TICK:
      // Drag moves only set the flag, so several of them between two ticks cost one repaint.
      if (!m_dirty) return 0;
      UpdateCanvas();
      m_dirty = false;
      return 1;
    case kMsgRedraw:
      Changed();
      return 1;
    case kMsgViewCorners:
      // The parameter must point to eight floats. They are copied, so the sender's array need only
      // last for the call.
      SetViewQuad(reinterpret_cast<const float*>(lparam), true);
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}
