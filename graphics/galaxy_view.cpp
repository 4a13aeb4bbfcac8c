/*
 * Shows the galaxy map as a 3D scene in a window and turns input and object notifications into
 * camera motion, selections and changes to the scene tree. OnMessage sends map notifications to
 * OnMapMessage, which finds an object's node by name and hides, rebuilds, moves or relabels it;
 * mouse messages work through the drag mode in m_drag and the last pointer position. Camera moves
 * lead to UpdateVisibleMapArea, which projects the viewport's corners onto the map and passes the
 * area on. InitScene must have made the scene and UpdateViewport filled m_viewport before pointer
 * positions can be turned into map points.
 */
#include "graphics/galaxy_view.h"

#include <cmath>
#include <cstdio>

#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "data/game_types.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "graphics/display_random.h"
#include "graphics/fog_graphic.h"
#include "graphics/grid.h"
#include "graphics/scene_node_release.h"
#include "graphics/starbox.h"
#include "graphics/zoc_graphic.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "render9/d3dx9core.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/skybox.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/main_thread.h"
#include "ui/framework/push_button.h"
#include "platform/safeguards.h"

// Not set by the constructor. The destructor clears it only when it points at the window being
// destroyed, so the end of another map window leaves it alone.
C3DWindow* g_pMainMap = nullptr;
Seam<IGalaxyViewCommands> g_GalaxyViewCommands("IGalaxyViewCommands");

namespace {

constexpr float kPi = D3DX_PI;
// One sector side, 1500 map units. Sector cells hold their nodes relative to their own corner, so
// this factor turns a galaxy position into a cell position and back.
constexpr float kSectorUnits = 15.0f * 100.0f;
constexpr float kPresetDistance = 1830.1011f;
// The smoothing time constant the presets leave the camera with.
constexpr float kPresetSmoothing = 0.15f;
// Map notifications the view routes to OnMapMessage.
constexpr DWORD kFirstMapMessage = 1028;
// Both ends belong to the range. OnMessage tests it before its switch, so a message kind inside it
// never reaches a case there.
constexpr DWORD kLastMapMessage = 1053;
// Pointer key flags that turn a left drag into a box selection.
constexpr DWORD kShiftOrCtrl = 0x4 | 0x8;

// A map coordinate as a whole number: NaN reads as 0 and the value stays
// inside what a LONG holds.
LONG ToMapCoordinate(float value) {
  // Only NaN differs from itself. It has to be caught first: both range tests are false for NaN,
  // and casting it to an integer is undefined.
  if (!(value == value)) return 0;
  if (value > 1.0e9f) return 1000000000;
  if (value < -1.0e9f) return -1000000000;
  return static_cast<LONG>(value);
}

// Needs low <= high. NaN fails both comparisons and is returned unchanged.
float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

bool HiddenFromLocalPlayer(QVObject* object) {
  return object->UpdateHidden(static_cast<LONG>(g_ulLocalPlayerID));
}

}  // namespace

// ---- Construction ---------------------------------------------------------

C3DWindow::C3DWindow(MWin* parentWindow) : classEditFieldWin(parentWindow) {
  SetName("3DWindow");
  InitScene();
}

// The window's own references to fog, zones, cells and sky nodes are dropped first; the scene is
// cleaned up and deleted last, after everything made in it has been let go here.
C3DWindow::~C3DWindow() {
  if (g_pMainMap == this) g_pMainMap = nullptr;
  // The window base leaves its children to their owner, but a tree deleted
  // from its root (MWin::DeleteChildren) deletes this window's children
  // first, the poly counter among them: delete it only while it is still here.
  bool counterStillChild = false;
  // Compares addresses only. The counter may already be deleted at this point, so it must not be
  // dereferenced before it is found among the children.
  for (int i = 0; i < ChildCount(); ++i) counterStillChild = counterStillChild || GetChildAt(i) == m_pPolyCountWindow;
  if (counterStillChild) delete m_pPolyCountWindow;
  m_pPolyCountWindow = nullptr;
  for (auto& column : m_fogGraphics) {
    for (CFOWGraphic*& fog : column) {
      if (fog != nullptr) fog->Release();
      fog = nullptr;
    }
  }
  m_fogGraphics.clear();
  ReleaseNodeList(m_zocGraphics);
  ReleaseGridCells(m_sectorCells);
  if (m_pLaunchIndicator != nullptr) m_pLaunchIndicator->Release();
  if (m_pStarField != nullptr) m_pStarField->Release();
  if (m_pStarbox != nullptr) m_pStarbox->Release();
  if (m_pLineDrawer != nullptr) m_pLineDrawer->Release();
  if (m_pScene != nullptr) {
    m_pScene->Cleanup();
    m_pScene->Delete();
  }
}

// May be called again: the counter and the scene are tested separately. A call without a device
// makes just the counter, and a later call with one makes the scene, while a call with a scene
// already present changes nothing.
void C3DWindow::InitScene() {
  // GL objects are made on the main thread only, and never while a frame is
  // being presented.
  QV_ASSERT_WINDOW_THREAD();
  RenderLockGuard lock;
  if (m_pPolyCountWindow == nullptr) {
    m_pPolyCountWindow = new StaticString(this, NextWindowId(), 0);
    m_pPolyCountWindow->SetName("PolyCounter");
    m_pPolyCountWindow->SetFontName("FrameRate");
    m_pPolyCountWindow->SetTextColour(0xFFFFFFFFu);
    m_pPolyCountWindow->SetPosition(40, 100);
    m_pPolyCountWindow->SetSize(200, 40);
    m_pPolyCountWindow->SetText("");
    m_pPolyCountWindow->Hide(0);
  }
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  if (device == nullptr || m_pScene != nullptr) return;
  m_pScene = CreateScene(device);
  if (m_pScene == nullptr) return;
  m_pCamera = m_pScene->GetCamera();
  m_pCamera->ResetOrientation();
  m_pCamera->SetYAxisUp(true);
  // 18 degrees, the map's own field of view. UpdateViewport replaces it for a moment to get the
  // sky's projection and then puts it back.
  m_pCamera->SetFieldOfView(kPi / 10.0f);
  m_pCamera->SetSmoothing(true, 0.01f);
  m_pCamera->SetTarget(D3DXVECTOR2(0.0f, 0.0f));
  SetCameraPreset(1);
  m_pCamera->SetDistanceRange(180.0f, 25000.0f);
  RecreateStarbox();
  device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  if (m_pLineDrawer != nullptr) m_pLineDrawer->Release();
  m_pLineDrawer = nullptr;
  // The pointer is null unless the creation fully succeeded, and Render, the device callbacks and
  // the destructor rely on that null to skip the line drawer.
  if (D3DXCreateLine(device, &m_pLineDrawer) == S_OK)
    m_pLineDrawer->SetWidth(2.0f);
  else
    m_pLineDrawer = nullptr;
}

void C3DWindow::RecreateStarbox() {
  if (m_pScene == nullptr) return;
  QV_ASSERT_WINDOW_THREAD();
  // InitScene already holds this lock when it calls here, so the code depends on the lock being
  // re-entrant on its thread.
  RenderLockGuard lock;
  DetachAndRelease(m_pStarbox);
  const StarboxPreferences& preferences = GetStarboxPreferences();
  // Without point sprites the box loses its stars but keeps its nebulas. CreateStarField makes no
  // field at all in that case.
  const int stars = preferences.forceNoPointSprites ? 0 : preferences.backgroundStars;
  // The factory opens the display stream itself.
  m_pStarbox = CreateStarbox(m_pScene, stars, preferences.backgroundNebulas, false);
  if (m_pStarbox != nullptr) m_pScene->GetRoot()->AddChild(m_pStarbox);
}

void C3DWindow::CreateStarField(int sectorsAcross) {
  if (m_pScene == nullptr) return;
  QV_ASSERT_WINDOW_THREAD();
  RenderLockGuard lock;
  // The old field goes before the tests below, so calling with 0 sectors, or after point sprites
  // were turned off, removes the field without making another.
  DetachAndRelease(m_pStarField);
  const StarboxPreferences& preferences = GetStarboxPreferences();
  if (preferences.forceNoPointSprites || sectorsAcross <= 0) return;
  // For 4 sectors w is 6000: the radii become 3000 and 18000, the star count four times the
  // preference, and the centre (3000, -1500, 3000), which is the middle of the map and 1500 units
  // below its plane.
  const float w = static_cast<float>(sectorsAcross) * kSectorUnits;
  auto* field = new CStarbox();
  // This reference is the window's own, kept in m_pStarField and released by the destructor, apart
  // from whatever the scene tree holds.
  field->AddRef();
  field->SetStarCount(sectorsAcross * preferences.backgroundStars);
  field->SetRadii(w / 2.0f, w + 12000.0f);
  field->SetTextureFolder("./gfx/Space/", "white_Star2.png");
  field->SetPointSpriteParams(1, 16.0f, 2.0f, 0.0f, 10.0f, 0.0f);
  {
    // The field's placement is display randomness.
    CrtStreamScope display(g_DisplayRandom);
    field->Init(m_pScene, false, false);
  }
  m_pScene->GetRoot()->AddChild(field);
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, w / 2.0f, -1500.0f, w / 2.0f);
  field->SetLocalMatrix(&place);
  m_pStarField = field;
}

// ---- Window operations ----------------------------------------------------

void C3DWindow::SetPosition(int newX, int newY) {
  // The base has to take the new geometry first, because UpdateViewport works out the screen
  // rectangle from it.
  classEditFieldWin::SetPosition(newX, newY);
  UpdateViewport();
}

void C3DWindow::SetSize(int newWidth, int newHeight) {
  classEditFieldWin::SetSize(newWidth, newHeight);
  UpdateViewport();
}

void C3DWindow::UpdateViewport() {
  if (m_pScene == nullptr) return;
  ComputeScreenRect();
  const RECT rect = screenRect;
  // A window of zero width or height would give the camera an infinite
  // aspect: the previous viewport stays.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // A negative corner would wrap to a huge DWORD, so it is raised to 0. The last two values are
  // the depth limits handed to the camera, not a depth range the device could use.
  const D3DVIEWPORT9 cameraViewport{static_cast<DWORD>(rect.left < 0 ? 0 : rect.left),
                                    static_cast<DWORD>(rect.top < 0 ? 0 : rect.top),
                                    static_cast<DWORD>(rect.right - rect.left),
                                    static_cast<DWORD>(rect.bottom - rect.top),
                                    100.0f,
                                    50000.0f};
  m_pCamera->SetViewport(cameraViewport);
  // The copy kept for the device differs in depth only: Direct3D wants 0 to 1 there. Render sets
  // it on the device, and the picking code takes its corner and size from it.
  m_viewport = cameraViewport;
  m_viewport.MinZ = 0.0f;
  m_viewport.MaxZ = 1.0f;
  // The star box draws with a wider projection of its own.
  IDirect3DDevice9* device = m_pScene->GetDevice();
  const float fieldOfView = m_pCamera->GetFieldOfView();
  // The camera is the only source of a projection here, so it is widened to 45 degrees, applied,
  // and the matrix read back from the device. The old angle must then be restored and applied
  // again, or the map would be drawn and picked with the sky's projection.
  m_pCamera->SetFieldOfView(kPi / 4.0f);
  m_pCamera->Apply(device);
  D3DXMATRIX projection;
  device->GetTransform(D3DTS_PROJECTION, &projection);
  if (m_pStarbox != nullptr) static_cast<ISkybox*>(m_pStarbox)->SetTransform(&projection);
  m_pCamera->SetFieldOfView(fieldOfView);
  m_pCamera->Apply(device);
  m_pCamera->SetPitchRange(kPi / 6.0f, kPi / 2.0f);
}

HRESULT C3DWindow::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (m_pScene == nullptr || device == nullptr) return E_FAIL;
  // Drawing never moves the rules' random stream.
  CrtStreamScope display(g_DisplayRandom);
  // The caller's viewport is put back on every path below, also when the scene fails to draw. A
  // failed scene skips the children.
  D3DVIEWPORT9 saved{};
  device->GetViewport(&saved);
  device->SetViewport(&m_viewport);
  m_pScene->SetRenderFlags(SCENE_CLEAR);
  const HRESULT result = m_pScene->Render();
  if (m_drag == 3 && m_pLineDrawer != nullptr) {
    // The first corner is repeated so that the line strip closes: five points give the four sides.
    const D3DXVECTOR2 outline[5] = {m_selection[0], m_selection[1], m_selection[2], m_selection[3],
                                    m_selection[0]};
    m_pLineDrawer->Begin();
    m_pLineDrawer->Draw(outline, 5, 0xFF00FF00u);
    m_pLineDrawer->End();
  }
  if (SUCCEEDED(result)) {
    std::lock_guard<std::recursive_mutex> children(childLock);
    for (int i = 0; i < ChildCount(); ++i)
      if (MWin* child = GetChildAt(i)) child->Render(device, fontManager);
  }
  device->SetViewport(&saved);
  if (m_pPolyCountWindow != nullptr) {
    char text[48];
    std::snprintf(text, sizeof text, "%ld polys", static_cast<long>(m_pScene->GetPolyCount()));
    m_pPolyCountWindow->SetText(text);
  }
  return result;
}

// The base's text pass is not run for this window; the call just reports success.
HRESULT C3DWindow::RenderText(IDirect3DDevice9*, FontManager*) { return 0; }

HRESULT C3DWindow::OnLostDevice() {
  if (m_pScene != nullptr) m_pScene->InvalidateDeviceObjects();
  // A D3DX line keeps device resources that must be let go before the device is reset.
  // OnResetDevice below is the counterpart and takes the same order: scene, line drawer, base.
  if (m_pLineDrawer != nullptr) m_pLineDrawer->OnLostDevice();
  return classEditFieldWin::OnLostDevice();
}

HRESULT C3DWindow::OnResetDevice(IDirect3DDevice9* device) {
  if (m_pScene != nullptr) m_pScene->RestoreDeviceObjects();
  if (m_pLineDrawer != nullptr) m_pLineDrawer->OnResetDevice();
  return classEditFieldWin::OnResetDevice(device);
}

void C3DWindow::UpdateMap(float elapsedSeconds) {
  if (m_pScene == nullptr) return;
  CrtStreamScope display(g_DisplayRandom);
  D3DXVECTOR3 before;
  m_pCamera->GetEye(&before);
  m_pScene->Update(elapsedSeconds);
  // Smoothed pans carry on after the drag that asked for them; the target
  // stays on the map as DragScroll leaves it.
  ClampCameraTarget();
  D3DXVECTOR3 after;
  m_pCamera->GetEye(&after);
  // The corners are projected and the listeners told only on frames where the eye moved. The
  // comparison is exact, so even the last small steps of a smoothed motion are reported.
  if (after != before) UpdateVisibleMapArea();
}

// ---- Messages -------------------------------------------------------------

LONG C3DWindow::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // Must come before the point is decoded: for these messages lparam carries an object kind, not a
  // pointer position.
  if (kind >= kFirstMapMessage && kind <= kLastMapMessage) return OnMapMessage(message, wparam, lparam);
  const int px = MWinPointX(lparam);
  const int py = MWinPointY(lparam);
  switch (kind) {
    case MAP_MSG_CAMERA_PRESET:
      SetCameraPreset(static_cast<int>(wparam));
      UpdateVisibleMapArea();
      return 1;
    case MWIN_MSG_LBUTTON_DOWN:
      // The capture marks the drag as this window's; MOUSE_MOVE acts on m_drag only while it is
      // held. The modes are 0 for none, 1 for scrolling, 2 for rotating and 3 for the selection
      // box.
      SetCaptureWindow(this);
      if ((GetAppHooks()->GetMouseKeyFlags() & kShiftOrCtrl) != 0) {
        m_drag = 3;
        BeginSelection(static_cast<float>(px), static_cast<float>(py));
      } else {
        m_drag = 1;
      }
      m_lastX = px;
      m_lastY = py;
      return 1;
    case MWIN_MSG_MBUTTON_DOWN:
      SetCaptureWindow(this);
      m_drag = 2;
      m_lastX = px;
      m_lastY = py;
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      if (GetCaptureWindow() == this) {
        // Scrolling and rotating work in steps from the previous pointer position, which is why
        // the last point is updated after every move, dragging or not. The selection box instead
        // keeps its anchor and needs just the current point.
        if (m_drag == 1) DragScroll(m_lastX, m_lastY, px, py);
        if (m_drag == 2) DragRotate(m_orbitReversed ? px - m_lastX : m_lastX - px, m_lastY - py);
        if (m_drag == 3) SetSelectionCorner(static_cast<float>(px), static_cast<float>(py));
      }
      m_lastX = px;
      m_lastY = py;
      PointLaunchIndicator(px, py);
      return 1;
    // Either button ends whatever drag is on, so letting go of the middle button also completes a
    // selection box. The box is evaluated before m_drag is cleared.
    case MWIN_MSG_LBUTTON_UP:
    case MWIN_MSG_MBUTTON_UP:
      if (m_drag == 3) {
        // The box changes the galaxy's selection.
        GameStateGuard guard;
        SelectShipsInRectangle();
      }
      m_drag = 0;
      if (GetCaptureWindow() == this) ReleaseCaptureWindow();
      return 1;
    case MWIN_MSG_LDOUBLECLICK: {
      const LONG opened = OpenObjectAtPoint(px, py);
      m_drag = 0;
      m_lastX = px;
      m_lastY = py;
      if (GetCaptureWindow() == this) ReleaseCaptureWindow();
      return opened;
    }
    case MWIN_MSG_WHEEL: {
      if (m_pCamera == nullptr) return 0;
      // Whole notches only (integer division truncates toward zero); one
      // forward zooms in by a tenth.
      const int notches = GetAppHooks()->GetMouseWheelDelta() / 120;
      if (notches == 0) return 1;
      // The step scales with the distance, so zooming feels even near and far. At distance 2000,
      // one notch forward gives -200 and two notches back give +400. A delta of 60 is no notch and
      // is dropped, not saved up.
      m_pCamera->Zoom(static_cast<float>(notches) * m_pCamera->GetDistance() * -0.1f, false);
      UpdateVisibleMapArea();
      return 1;
    }
    case MWIN_MSG_TICK:
      // The queues reach the game model: under the game-state lock, taken
      // only when a queue holds something.
      if (!m_pendingFleets.empty()) {
        GameStateGuard guard;
        RecalcPendingFleets();
      }
      // Tested after the fleets are recalculated, so a rebuild queued during that work still goes
      // out in this tick.
      if (!m_rebuildQueues[m_currentRebuildQueue].empty()) {
        GameStateGuard guard;
        FlushRebuildQueue();
      }
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// Both outputs are optional and are set to null before anything can fail. The node is handed out
// without a reference being added. The container is the object's own sector cell, or the scene
// root when the node was found elsewhere, even in a neighbouring sector.
bool C3DWindow::FindObjectGraphic(QVObject* object, ISceneNode** node, ISceneNode** container) {
  if (node != nullptr) *node = nullptr;
  if (container != nullptr) *container = nullptr;
  if (object == nullptr || m_pScene == nullptr || object->GetInternalName().empty()) return false;
  const char* name = object->GetInternalName().c_str();
  const LONG sx = object->GetSectorX();
  const LONG sy = object->GetSectorY();
  ISceneNode* searched = nullptr;
  ISceneNode* found = nullptr;
  if (sx >= 0 && sy >= 0 && static_cast<std::size_t>(sx) < m_sectorCells.size() &&
      static_cast<std::size_t>(sy) < m_sectorCells[static_cast<std::size_t>(sx)].size()) {
    // Cells inside the lattice are used without a null test, here and in the other methods, so
    // each one must exist once m_sectorCells has been sized.
    searched = m_sectorCells[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)];
    found = searched->FindChild(name);
  }
  if (found == nullptr) {
    // The whole scene's first node of the name. A ship under way sends its
    // move before its node follows it out of the sector it left, so the
    // sectors around are looked at first: names are the objects' own, one
    // node each, and what is found there is what the whole search finds.
    searched = m_pScene->GetRoot();
    found = FindInSectorsAround(sx, sy, name);
    if (found == nullptr) found = searched->FindNode(name);
  }
  if (found == nullptr) return false;
  if (node != nullptr) *node = found;
  if (container != nullptr) *container = searched;
  return true;
}

ISceneNode* C3DWindow::FindInSectorsAround(LONG sx, LONG sy, const char* name) const {
  // The centre is skipped because the caller has just searched it. Each neighbour is checked
  // against the lattice on its own, so sector (0, 0) looks only at (0, 1), (1, 0) and (1, 1), and
  // a sector just off the edge still reaches those inside.
  for (LONG dx = -1; dx <= 1; ++dx)
    for (LONG dy = -1; dy <= 1; ++dy) {
      const LONG x = sx + dx, y = sy + dy;
      if ((dx == 0 && dy == 0) || x < 0 || y < 0 || static_cast<std::size_t>(x) >= m_sectorCells.size() ||
          static_cast<std::size_t>(y) >= m_sectorCells[static_cast<std::size_t>(x)].size())
        continue;
      if (ISceneNode* found =
              m_sectorCells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]->FindChild(name))
        return found;
    }
  return nullptr;
}

// Moves the node under the cell of the object's current sector and sets its place there. For an
// object outside the lattice it returns false and leaves the node where it was.
bool C3DWindow::PlaceObjectGraphic(ISceneNode* node, QVObject* object) {
  const LONG sx = object->GetSectorX();
  const LONG sy = object->GetSectorY();
  if (sx < 0 || sy < 0 || static_cast<std::size_t>(sx) >= m_sectorCells.size() ||
      static_cast<std::size_t>(sy) >= m_sectorCells[static_cast<std::size_t>(sx)].size())
    return false;
  CGrid* cell = m_sectorCells[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)];
  if (node->GetParent() != cell) {
    // The extra reference keeps the node alive between the two parents, in case the old one held
    // the last reference.
    node->AddRef();
    if (ISceneNode* parent = node->GetParent()) parent->RemoveChild(node);
    cell->AddChild(node);
    node->Release();
  }
  // Map y becomes scene z, and the place is relative to the sector's corner. An object at map x
  // 3200 in sector 2 gets 3200 - 2 × 1500 = 200.
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, object->GetPosition().x - static_cast<float>(sx) * kSectorUnits, 0.0f,
                        object->GetPosition().y - static_cast<float>(sy) * kSectorUnits);
  node->SetLocalMatrix(&place);
  return true;
}

LONG C3DWindow::OnMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  if (m_sectorCells.empty() || g_pGalaxy == nullptr) return 1;
  const LONG kind = static_cast<LONG>(lparam);
  if (kind == OBJECT_KIND_UNSET) return 1;
  // The message names the object by kind and number, not by pointer, so one that has gone by the
  // time it arrives is simply not found and the message is dropped.
  QVObject* object = g_pGalaxy->Objects().GetObjectByKind(kind, static_cast<LONG>(wparam));
  if (object == nullptr) return 1;
  ISceneNode* node = nullptr;
  FindObjectGraphic(object, &node, nullptr);
  const LONG sx = object->GetSectorX();
  const LONG sy = object->GetSectorY();
  const bool inGrid = sx >= 0 && sy >= 0 && static_cast<std::size_t>(sx) < m_sectorCells.size() &&
                      static_cast<std::size_t>(sy) < m_sectorCells[static_cast<std::size_t>(sx)].size();
  switch (MWinKind(message)) {
    case MAP_MSG_DESTROYED:
      if (node != nullptr && node->GetParent() != nullptr) node->GetParent()->RemoveChild(node);
      return 1;
    case MAP_MSG_HIDE:
      if (node != nullptr) node->SetHidden(true);
      return 1;
    // Showing an object that has no node yet falls through and builds one; REBUILD in turn falls
    // through to POSITION for ships.
    case MAP_MSG_SHOW:
      if (node != nullptr) {
        node->SetHidden(false);
        return 1;
      }
      [[fallthrough]];
    case MAP_MSG_REBUILD: {
      // The old graphic leaves the tree before its successor is made. Nodes are found by name, so
      // with both in place a search could return the outdated one. The old pointer is not used
      // again after this.
      if (node != nullptr && node->GetParent() != nullptr) node->GetParent()->RemoveChild(node);
      // The map objects other than ships are placed, named and wrapped by
      // their own builders.
      if (kind != OBJECT_KIND_SHIP) {
        ISceneNode* made = nullptr;
        switch (kind) {
          case OBJECT_KIND_STAR:
            made = CreateStarGraphic(static_cast<classStar*>(object), false);
            break;
          case OBJECT_KIND_PLANET:
            made = CreatePlanetGraphic(static_cast<classPlanet*>(object), true, false, -1.0f);
            break;
          case OBJECT_KIND_ANOMALY:
            made = CreateAnomalyGraphic(static_cast<classAnomaly*>(object), false);
            break;
          case OBJECT_KIND_RESOURCE:
            made = CreateResourceGraphic(static_cast<classResource*>(object), false);
            break;
          case OBJECT_KIND_RALLY_POINT:
            made = CreateRallyPointGraphic(static_cast<classRallyPoint*>(object), false);
            break;
          case OBJECT_KIND_ASTEROID_FIELD:
            made = CreateAsteroidFieldGraphic(static_cast<CAsteroidField*>(object), false);
            break;
          default:
            break;
        }
        if (made == nullptr) return 1;
        // An anomaly shows as far as the local player sees it; the rest
        // while they are on the map.
        const bool hidden = kind == OBJECT_KIND_ANOMALY ? HiddenFromLocalPlayer(object)
                            : kind == OBJECT_KIND_STAR || kind == OBJECT_KIND_PLANET
                                ? HiddenFromLocalPlayer(object) || !object->IsActive()
                                : !object->IsActive();
        // Stars and planets must be both visible to the player and active to be shown. For
        // resources, rally points and asteroid fields only the active state counts.
        made->SetHidden(hidden);
        return 1;
      }
      // Ships and fleets: the view's own graphic comes placed in its
      // sector; a bare model (a window that makes its own) is named and
      // placed here.
      ISceneNode* built = CreateShipGraphic(static_cast<classStarShip*>(object), false);
      if (built == nullptr) return 1;
      // A parent means the graphic was already put into a sector. A bare one is named, so that
      // FindObjectGraphic can find it later, and attached; the creation reference is then given up
      // because the cell holds the node. Off the lattice, that release discards it.
      if (built->GetParent() == nullptr) {
        if (!inGrid) {
          built->Release();
          return 1;
        }
        built->SetName(object->GetInternalName().c_str());
        m_sectorCells[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)]->AddChild(built);
        built->Release();
      }
      // Only ever hides: a graphic that its builder left hidden is not shown here.
      if (HiddenFromLocalPlayer(object) || !object->IsActive()) built->SetHidden(true);
      // The position step below has to work on the new node, not on the one just removed.
      node = built;
      [[fallthrough]];
    }
    case MAP_MSG_POSITION:
      if (node != nullptr) PlaceObjectGraphic(node, object);
      return 1;
    case MAP_MSG_CHANGED:
      if (node == nullptr) return 1;
      if (kind == OBJECT_KIND_SHIP) {
        auto* ship = static_cast<classStarShip*>(object);
        // A refit takes precedence when both counts are running. With neither running the ship's
        // label stays as it is.
        if (ship->m_lRefitTurns >= 1)
          SetUpgradeLabel(node, ship);
        else if (ship->GetMiningBaseBuildTurns() >= 1)
          SetMiningBaseLabel(node, ship);
      } else if (kind != OBJECT_KIND_PLANET && kind != OBJECT_KIND_ASTEROID_FIELD) {
        SetOverlayLabelToName(node, object);
      }
      return 1;
    default:
      return 1;
  }
}

// ---- Camera ---------------------------------------------------------------

void C3DWindow::SetCameraPreset(int preset) {
  if (m_pCamera == nullptr) return;
  m_pCamera->ResetOrientation();
  m_pCamera->SetSmoothing(false, 0.1f);
  // Zoom takes a difference, not a distance. Going in by the whole maximum ends at the minimum
  // from wherever the camera stood, which gives the next zoom a known start.
  m_pCamera->Zoom(-m_pCamera->GetMaxDistance(), true);
  // The unsmoothed zoom applied whatever motion was still pending; a turn
  // left from an earlier preset or drag would add to this preset's angles.
  m_pCamera->ResetOrientation();
  m_pCamera->SetSmoothing(true, kPresetSmoothing);
  // Starting from the minimum, this ends at kPresetDistance: with a minimum of 180 the step is
  // about 1650.
  m_pCamera->Zoom(kPresetDistance - m_pCamera->GetMinDistance(), false);
  const float yaw = -kPi / 4.0f;
  // The angles are turns away from the reset orientation: pitch by 45, 60, 0 and 0 degrees for
  // presets 1 to 4 and 15 for any other number, each with the same 45 degree yaw. Preset 4 also
  // zooms out as far as the range lets it.
  switch (preset) {
    case 1:
      m_pCamera->Rotate(-kPi / 4.0f, yaw, false);
      break;
    case 2:
      m_pCamera->Rotate(-kPi / 3.0f, yaw, false);
      break;
    case 3:
      m_pCamera->Rotate(0.0f, yaw, false);
      break;
    case 4:
      m_pCamera->Rotate(0.0f, yaw, false);
      m_pCamera->Zoom(m_pCamera->GetMaxDistance(), false);
      break;
    default:
      m_pCamera->Rotate(-kPi / 12.0f, yaw, false);
      break;
  }
}

void C3DWindow::SettleCamera() {
  if (m_pCamera == nullptr) return;
  const bool smoothing = m_pCamera->IsSmoothing();
  // The presets leave the smoothing at their own time constant.
  m_pCamera->SetSmoothing(false, kPresetSmoothing);
  // With smoothing off, an update of zero time applies the pending motion at once. The clamp and
  // the visible area come afterwards because they need the final camera.
  m_pCamera->Update(0.0f);
  m_pCamera->SetSmoothing(smoothing, kPresetSmoothing);
  ClampCameraTarget();
  UpdateVisibleMapArea();
}

void C3DWindow::ResetCameraYaw() {
  if (m_pCamera == nullptr) return;
  m_pCamera->StopMotion();
  // Rotate adds to the current angle, so the difference brings the yaw to 4 radians: from 1 it
  // turns by 3. StopMotion comes first, since a turn still pending would be added on top.
  m_pCamera->Rotate(0.0f, 4.0f - m_pCamera->GetYaw(), false);
}

void C3DWindow::RotateCamera(float pitch, float yaw) {
  // The visible area is not refreshed here. UpdateMap does that once the turn moves the eye.
  if (m_pCamera != nullptr) m_pCamera->Rotate(pitch, yaw, false);
}

void C3DWindow::DragRotate(int dx, int dy) {
  if (m_pCamera == nullptr) return;
  // 0.005 radians per pixel, so 100 pixels turn the camera by half a radian, about 29 degrees.
  m_pCamera->Rotate(static_cast<float>(-dy) * 0.005f, static_cast<float>(dx) * 0.005f, false);
  UpdateVisibleMapArea();
}

// Counts the sector columns only, yet both axes are clamped to it, so the map is taken to be
// square.
float C3DWindow::MapExtent() const { return static_cast<float>(m_sectorCells.size()) * kSectorUnits; }

void C3DWindow::ClampCameraTarget() {
  if (m_pCamera == nullptr || m_sectorCells.empty()) return;
  const float extent = MapExtent();
  const float x = m_pCamera->GetTargetX();
  const float y = m_pCamera->GetTargetY();
  const float cx = Clamp(x, 0.0f, extent);
  const float cy = Clamp(y, 0.0f, extent);
  if (cx != x || cy != y) m_pCamera->SetTarget(D3DXVECTOR2(cx, cy));
}

void C3DWindow::DragScroll(int x0, int y0, int x1, int y1) {
  if (m_pCamera == nullptr) return;
  D3DXVECTOR3 p0;
  D3DXVECTOR3 p1;
  // Both points are projected with the same camera, so their difference is the drag in map units.
  // If either misses the map, the step is skipped.
  if (ScreenToMap(&p0, x0, y0) && ScreenToMap(&p1, x1, y1)) {
    m_pCamera->Pan(D3DXVECTOR2(p1.x - p0.x, p1.y - p0.y), true);
    D3DXVECTOR3 lookAt;
    m_pCamera->GetLookAt(&lookAt);
    const float extent = MapExtent();
    // The look-at point is in scene space, where map y is z, while the target is a map point.
    m_pCamera->SetTarget(D3DXVECTOR2(Clamp(lookAt.x, 0.0f, extent), Clamp(lookAt.z, 0.0f, extent)));
  }
  UpdateVisibleMapArea();
}

// Free pitch allows 90 degrees either way; the normal range is 30 to 90 degrees, the same one
// UpdateViewport sets.
void C3DWindow::ToggleFreePitch() {
  m_freePitch = !m_freePitch;
  if (m_pCamera == nullptr) return;
  if (m_freePitch)
    m_pCamera->SetPitchRange(-kPi / 2.0f, kPi / 2.0f);
  else
    m_pCamera->SetPitchRange(kPi / 6.0f, kPi / 2.0f);
}

// Keeping the sky box centred on the eye means its sides never come nearer, however far the camera
// travels. UpdateVisibleMapArea calls this, so the box follows each reported move.
void C3DWindow::CentreSkyboxOnCamera() {
  if (m_pCamera == nullptr || m_pStarbox == nullptr) return;
  D3DXVECTOR3 eye;
  m_pCamera->GetEye(&eye);
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, eye.x, eye.y, eye.z);
  m_pStarbox->SetLocalMatrix(&place);
}

void C3DWindow::TogglePolyCountWindow() {
  if (m_pPolyCountWindow == nullptr) return;
  if (m_pPolyCountWindow->IsHidden())
    m_pPolyCountWindow->Show();
  else
    m_pPolyCountWindow->Hide(0);
}

// ---- Map points -----------------------------------------------------------

bool C3DWindow::ScreenToMap(D3DXVECTOR3* out, int px, int py) {
  // On failure the output is left untouched. On success x and y are map coordinates and z is 0,
  // unlike scene points, where the map lies in x and z.
  if (m_pCamera == nullptr || out == nullptr) return false;
  // The camera's pick ray counts pixels from its viewport's corner.
  D3DXVECTOR2 point;
  if (m_pCamera->ScreenToMap(px - static_cast<int>(m_viewport.X), py - static_cast<int>(m_viewport.Y),
                             &point) != S_OK)
    return false;
  *out = D3DXVECTOR3(point.x, point.y, 0.0f);
  return true;
}

bool C3DWindow::GetScreenCentreOnMap(D3DXVECTOR3* out) {
  IPlumvexAppHooks* hooks = GetAppHooks();
  // The middle of the whole application screen, which need not be the middle of this window.
  return ScreenToMap(out, hooks->GetScreenWidth() / 2, hooks->GetScreenHeight() / 2);
}

D3DXVECTOR2 C3DWindow::WorldToScreen(float mapX, float mapY) {
  D3DXVECTOR2 out(0.0f, 0.0f);
  if (m_pCamera == nullptr) return out;
  const D3DXVECTOR3 world(mapX, 0.0f, mapY);
  m_pCamera->WorldToScreen(&out, &world);
  return out;
}

void C3DWindow::UpdateVisibleMapArea() {
  if (m_pCamera == nullptr) return;
  CentreSkyboxOnCamera();
  const int left = static_cast<int>(m_viewport.X);
  const int top = static_cast<int>(m_viewport.Y);
  const int right = left + static_cast<int>(m_viewport.Width);
  const int bottom = top + static_cast<int>(m_viewport.Height);
  // Top left, top right, bottom left, bottom right: m_cornerPoints keeps this order, and
  // NotifyViewChanged passes it on.
  const int corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  // A corner above the horizon keeps its last point.
  for (int i = 0; i < 4; ++i) {
    D3DXVECTOR3 point;
    if (ScreenToMap(&point, corners[i][0], corners[i][1])) m_cornerPoints[i] = D3DXVECTOR2(point.x, point.y);
  }
  float minX = m_cornerPoints[0].x, maxX = m_cornerPoints[0].x;
  float minY = m_cornerPoints[0].y, maxY = m_cornerPoints[0].y;
  for (const D3DXVECTOR2& p : m_cornerPoints) {
    minX = p.x < minX ? p.x : minX;
    maxX = p.x > maxX ? p.x : maxX;
    minY = p.y < minY ? p.y : minY;
    maxY = p.y > maxY ? p.y : maxY;
  }
  // Map y grows upwards, so the top is the largest y and the bottom the smallest. Under a turned
  // camera the four points form a slanted shape, and this is the upright box around it.
  const LONG l = ToMapCoordinate(minX), t = ToMapCoordinate(maxY);
  const LONG r = ToMapCoordinate(maxX), b = ToMapCoordinate(minY);
  if (IGalaxyViewCommands* commands = g_GalaxyViewCommands.Get()) {
    commands->NotifyViewChanged(this, m_cornerPoints);
    commands->SetVisibleMapArea(l, t, r, b);
  }
  if (g_pSectorMapper != nullptr) g_pSectorMapper->SetViewRect(l, t, r, b);
}

// ---- Selection and picking ------------------------------------------------

void C3DWindow::BeginSelection(float px, float py) {
  // All corners start at the pressed point, so a press released without a move is a box of no size
  // and not an old one.
  for (D3DXVECTOR2& corner : m_selection) corner = D3DXVECTOR2(px, py);
}

void C3DWindow::SetSelectionCorner(float px, float py) {
  // Corner 0 stays where the drag began and corner 2 follows the pointer; 1 and 3 are derived so
  // that the four run around the outline. From (100, 100) to (50, 160) they become (50, 100) and
  // (100, 160).
  const D3DXVECTOR2 anchor = m_selection[0];
  m_selection[1] = D3DXVECTOR2(px, anchor.y);
  m_selection[2] = D3DXVECTOR2(px, py);
  m_selection[3] = D3DXVECTOR2(anchor.x, py);
}

void C3DWindow::SelectShipsInRectangle() {
  if (g_pGalaxy == nullptr || m_pCamera == nullptr) return;
  const D3DXVECTOR2 a = m_selection[0];
  const D3DXVECTOR2 c = m_selection[2];
  // The drag may run in any direction, so the bounds are sorted first. Ships on the edge count as
  // inside.
  const float x0 = a.x < c.x ? a.x : c.x, x1 = a.x < c.x ? c.x : a.x;
  const float y0 = a.y < c.y ? a.y : c.y, y1 = a.y < c.y ? c.y : a.y;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsRemoved() || HiddenFromLocalPlayer(ship)) continue;
    const D3DXVECTOR2 s = WorldToScreen(ship->GetPosition().x, ship->GetPosition().y);
    const bool inside = s.x >= x0 && s.x <= x1 && s.y >= y0 && s.y <= y1;
    // Ships outside the box are deselected, so the box replaces the earlier selection. Removed and
    // hidden ships were skipped above and keep their flag.
    ship->SetSelected(inside);
  }
}

// Returns 0 when the point is off the map or holds nothing the player can see, and 1 once an
// object was hit, even if no screen opens for it.
LONG C3DWindow::OpenObjectAtPoint(int px, int py) {
  if (g_pSectorMapper == nullptr || g_pGalaxy == nullptr) return 0;
  D3DXVECTOR3 mapPoint;
  if (!ScreenToMap(&mapPoint, px, py)) return 0;
  const WorldPoint point{mapPoint.x, mapPoint.y, 0.0f};
  if (!g_pSectorMapper->IsPointOnMap(point)) return 0;
  LONG nth = 1;
  QVObject* object = g_pSectorMapper->GetObjectAtPoint(point, nth, false);
  // What the local player cannot see is not there for the click.
  if (object == nullptr || HiddenFromLocalPlayer(object)) return 0;
  IGalaxyViewCommands* commands = g_GalaxyViewCommands.Get();
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  const LONG owner = object->GetOwner();
  if (object->GetKind() == OBJECT_KIND_SHIP) {
    auto* ship = static_cast<classStarShip*>(object);
    if (commands == nullptr) return 1;
    // Own fleets and ships open their own screens. Foreign ships give a report, except starbases,
    // whose details need intelligence level 4 about the owner; below that the player gets a tip
    // naming the level.
    if (owner == local) {
      if (ship->IsFleet())
        commands->OpenFleetManager(static_cast<CFleet*>(ship));
      else
        commands->OpenShipDetails(ship);
    } else if (!ship->IsStarbase()) {
      commands->OpenShipReport(ship);
    } else if (g_pGalaxy->Ratings().GetLocalIntelLevel(static_cast<ULONG>(owner)) == 4) {
      commands->OpenShipDetails(ship);
    } else {
      commands->ShowEspionageTip(4);
    }
    return 1;
  }
  if (object->GetKind() == OBJECT_KIND_PLANET && commands != nullptr) {
    switch (g_pGalaxy->Ratings().GetLocalPlanetScreenAccess(owner)) {
      case PlanetScreenAccess::Own:
      case PlanetScreenAccess::Known:
        // A planet screen that is already up is left alone; the click still counts as handled.
        if (commands->IsPlanetScreenHidden())
          commands->OpenPlanetScreenFromMap(static_cast<classPlanet*>(object));
        break;
      case PlanetScreenAccess::NeedsIntelligence:
        commands->ShowEspionageTip(kPlanetScreenIntelLevel);
        break;
      case PlanetScreenAccess::Unowned:
      case PlanetScreenAccess::Closed:
        break;
    }
  }
  return 1;
}

void C3DWindow::PointLaunchIndicator(int px, int py) {
  if (m_pLaunchObject == nullptr || m_pLaunchIndicator == nullptr || g_pSectorMapper == nullptr) return;
  D3DXVECTOR3 mapPoint;
  if (!ScreenToMap(&mapPoint, px, py)) return;
  const WorldPoint point{mapPoint.x, mapPoint.y, 0.0f};
  if (!g_pSectorMapper->IsPointOnMap(point)) return;
  const LONG col = g_pSectorMapper->PointToTileX(point);
  const LONG row = g_pSectorMapper->PointToTileY(point);
  // Only the tiles directly around the launching object count. With the pointer anywhere else the
  // indicator keeps its last direction.
  if (m_pLaunchObject->TileDistanceTo(col, row, TILE_METRIC_MAX) != 1) return;
  const LONG direction = m_pLaunchObject->GetDirectionToTile(col, row);
  // The direction indexes g_DirectionSteps, so anything outside the table must be turned away
  // first. A step of (1, -1) places the indicator at (100, 0, -100), one tile away diagonally.
  if (direction < 0 || direction >= DIRECTION_COUNT) return;
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, g_DirectionSteps[direction].x * 100.0f, 0.0f,
                        g_DirectionSteps[direction].y * 100.0f);
  m_pLaunchIndicator->SetLocalMatrix(&place);
}

// ---- Fog and zones --------------------------------------------------------

// The range shown is the local player's selected ship's, plus 10 so the
// border runs just outside the last tile in reach.
bool C3DWindow::LocalRange(float* range) const {
  // The output is written only on success; the callers start it at 0 and pass that on when there
  // is nothing to show. A ship range of 500 gives 510.
  classStarShip* ship = g_pGalaxy != nullptr ? g_pGalaxy->Units().GetSelectedShip() : nullptr;
  // A ship being deselected is still the galaxy's while the map hears of it:
  // its flag tells.
  if (ship == nullptr || !ship->IsSelected() || ship->GetOwner() != static_cast<LONG>(g_ulLocalPlayerID))
    return false;
  *range = static_cast<float>(ship->GetRange()) + 10.0f;
  return true;
}

void C3DWindow::SetFogRanges(bool draw, float component, float range, const int* refresh) {
  const bool rangesDisabled = g_pGalaxy != nullptr && g_pGalaxy->Settings().IsRangeDisabled();
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  for (auto& column : m_fogGraphics) {
    for (CFOWGraphic* fog : column) {
      if (fog == nullptr) continue;
      // The scenario's rule stays with the node once it is on.
      if (rangesDisabled) fog->SetRangesDisabled(true);
      // The same component serves red, green and blue. The parameters are set before the refresh,
      // and without a refresh rectangle the fog vertices are left as they are.
      fog->SetRangeParams(draw, local, component, component, component, 0.0f, range);
      if (refresh != nullptr) fog->UpdateFog(refresh[0], refresh[1], refresh[2], refresh[3]);
    }
  }
}

void C3DWindow::UpdateAllFog(int x0, int y0, int x1, int y1) {
  float range = 0.0f;
  const bool ranged = LocalRange(&range);
  const int refresh[4] = {x0, y0, x1, y1};
  // After the node's factor of 0.4 the border is a grey of 0.32.
  SetFogRanges(ranged, 0.8f, range, refresh);
  if (g_pSectorMapper == nullptr) return;
  const classVisibilityGrid& visibility = g_pSectorMapper->GetVisibilityGrid();
  for (CZOCGraphic* zoc : m_zocGraphics)
    if (zoc != nullptr) zoc->ApplyFogOfWar(visibility);
}

void C3DWindow::UpdateRangeBorders() {
  float range = 0.0f;
  const bool ranged = LocalRange(&range);
  // Asked here as well as in SetFogRanges, so the draw flag itself is already off under the rule.
  const bool rangesDisabled = g_pGalaxy != nullptr && g_pGalaxy->Settings().IsRangeDisabled();
  // Components above 1 are clamped when the colour is converted, so the
  // border draws white.
  SetFogRanges(ranged && !rangesDisabled, 19.0f, range, nullptr);
}

// ---- Queues ---------------------------------------------------------------

void C3DWindow::QueueGraphicRebuild(QVObject* object) {
  // Keeps a bare pointer until the next tick drains the list, so the object must live that long.
  // Duplicates are not filtered: an object queued twice is posted twice.
  if (object != nullptr) m_rebuildQueues[m_currentRebuildQueue].push_back(object);
}

void C3DWindow::RecalcPendingFleets() {
  std::vector<CFleet*> fleets;
  // Working on a swapped-out list keeps the loop valid if a recalculation adds fleets; those wait
  // for the next tick.
  fleets.swap(m_pendingFleets);
  for (CFleet* fleet : fleets)
    if (fleet != nullptr) fleet->RecalcStats();
}

void C3DWindow::FlushRebuildQueue() {
  // Objects queued while the closed list is drained go into the other one.
  const int drained = m_currentRebuildQueue;
  // Switches between 0 and 1 before anything is posted, so that additions made during the loop
  // land in the list that is not being drained.
  m_currentRebuildQueue = 1 - m_currentRebuildQueue;
  std::vector<QVObject*> objects;
  objects.swap(m_rebuildQueues[drained]);
  for (QVObject* object : objects) object->PostMapMessage(MAP_MSG_REBUILD);
}
