/*
 * Shows one model in a scene of its own and turns drags, wheel, ticks and preset messages into
 * camera moves. SetModel, LoadModel and ShowShipDesign all lead through the same steps: store the
 * node in m_pModel, prepare it, add it to the scene, tint it and fit the camera. OnMessage drives
 * the camera from then on, and its moves end in FollowCamera, which keeps the light and the
 * backdrop in step with the eye; a new way to move the camera has to end there too. Swaps of the
 * model or the background run under the render lock.
 */
#include "ui/screens/game/model_view.h"

#include <cmath>
#include <mutex>
#include <string>

#include "core/core_unknown.h"
#include "core/render_lock.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/lit_node.h"
#include "graphics/scene_node_release.h"
#include "graphics/ship_graphic.h"
#include "scene3d/background.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/scene_window.h"
#include "platform/safeguards.h"

namespace {

constexpr float kPi = 3.1415927f;
// 36 degrees: ten presses of a yaw preset make a full circle.
constexpr float kPresetTurn = kPi / 5.0f;
// A reset without a model thus puts the camera at 20 * 1.5 = 30.
constexpr float kNoModelExtent = 20.0f;
// Longer than any camera's smoothing time.
constexpr float kTurnAtOnceSeconds = 1000.0f;
// A ship's light when the screen gives none: from above, across the
// starting eye's line of sight.
const D3DXVECTOR3 kShipLight(-1.0f, -1.0f, -1.0f);
constexpr DWORD kShiftHeld = 0x8000;  // of the pointer's key flags

// The pointer drag: one pointer, so one drag state for every model view.
struct DragState {
  int lastX = 0;
  int lastY = 0;
  bool pan = false;
  bool orbit = false;
};
// The state is shared, so a mouse move has to check that its own view holds the capture before it
// uses these values.
DragState& Drag() {
  static DragState drag;
  return drag;
}

float Length(const D3DXVECTOR2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

int PointX(LPARAM lparam) { return MWinPointX(lparam); }
int PointY(LPARAM lparam) { return MWinPointY(lparam); }

// Returns the interface with a reference the caller must release, or null for a null node or an
// interface the node lacks. The node's QueryInterface reports success as non-zero, the reverse of
// COM's S_OK.
template <typename T>
T* Query(ISceneNode* node, REFIID iid) {
  void* out = nullptr;
  if (node == nullptr || !node->QueryInterface(iid, &out) || out == nullptr) return nullptr;
  return static_cast<T*>(out);
}

MWin* MakeModelView(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* view = new CModelViewWindow(parent);
  view->id = windowId;
  return view;
}

}  // namespace

int RegisterModelViewType(MWinEditFields& group) {
  return group.RegisterCustomType(CModelViewWindow::kControlType, MakeModelView, nullptr, nullptr,
                                  CModelViewWindow::kControlTag);
}

// Same factory and class as the type above; the number and the tag differ.
int RegisterPlanetScreenModelViewType(MWinEditFields& group) {
  return group.RegisterCustomType(CModelViewWindow::kPlanetScreenControlType, MakeModelView, nullptr, nullptr,
                                  CModelViewWindow::kPlanetScreenControlTag);
}

// ---- Construction ---------------------------------------------------------

CModelViewWindow::CModelViewWindow(MWin* parent) : CSceneWindow(parent) {
  SetName("ModelView");
  if (m_pCamera != nullptr) {
    m_pCamera->SetTarget(D3DXVECTOR2(0.0f, 0.0f));
    SetZoomRange(m_minZoom, m_maxZoom);
    // The starting tilt lies below the camera's default pitch range: the
    // range goes first, or the first update levels the camera.
    m_pCamera->SetPitchRange(-kPi / 2.0f, kPi / 2.0f);
    // A turn of -45 degrees in pitch and 225 degrees in yaw from the camera's resting angles.
    // OrientCamera rebuilds the same two angles for models that are not ships, so change both
    // together.
    m_pCamera->Rotate(-kPi / 4.0f, 5.0f * kPi / 4.0f, false);
    m_pCamera->Update(0.0f);
    // Read after the update so that the matrix holds the turn just made. LightDirectionNow
    // measures later camera turns against this view.
    m_startView = *m_pCamera->GetTransform(D3DTS_VIEW);
  }
  StartTicks();
}

// Ticks and the mouse capture end first, so neither still leads to a view whose nodes are going
// away.
CModelViewWindow::~CModelViewWindow() {
  StopTicks();
  if (GetCaptureWindow() == this) ReleaseCaptureWindow();
  RenderLockGuard lock;
  DetachAndRelease(m_pBackground);
  DetachAndRelease(m_pModel);
}

// ---- The model --------------------------------------------------------------

void CModelViewWindow::PrepareModel(ISceneNode* node) {
  // m_pModel must already be this node, because ApplyLight works on the field, not on the
  // argument. The camera is oriented before the light is set, since m_shipCamera decides which
  // light direction applies.
  node->SetName("Model");
  OrientCamera(ShipGraphicOf(node).get() != nullptr);
  ApplyLight();
}

// Acts when the kind of model changes. From one ship to the next, or one planet to the next, the
// camera keeps the turn the player gave it.
void CModelViewWindow::OrientCamera(bool ship) {
  if (ship == m_shipCamera || m_pCamera == nullptr) return;
  m_shipCamera = ship;
  // From the orientation's own resting angles (the ground plane's pitch
  // pi/2 and yaw -pi/2, the view's 0 and 0) the same starting turn.
  const float pitch = (ship ? kPi / 2.0f : 0.0f) - kPi / 4.0f;
  // In degrees, a ship gets pitch 90 - 45 = 45 and yaw -90 + 225 = 135; any other model gets -45
  // and 225.
  const float yaw = (ship ? -kPi / 2.0f : 0.0f) + 5.0f * kPi / 4.0f;
  m_pCamera->StopMotion();
  m_pCamera->SetYAxisUp(ship);
  // Rotate takes a change, not a target, so the present angles are subtracted: from yaw 200 to 225
  // degrees the turn is 25.
  m_pCamera->Rotate(pitch - m_pCamera->GetPitch(), yaw - m_pCamera->GetYaw(), false);
  // Long enough for a smoothed camera (the shipyard's) to take the whole
  // turn now: a new model is never seen from the old one's side.
  m_pCamera->Update(kTurnAtOnceSeconds);
  // A ship's light is fixed in the scene and needs no start view, so the one for other models
  // stays untouched.
  if (!ship) m_startView = *m_pCamera->GetTransform(D3DTS_VIEW);
}

D3DXVECTOR3 CModelViewWindow::LightDirectionNow() const {
  if (m_shipCamera) return m_lightGiven ? m_lightDirection : kShipLight;
  if (m_pCamera == nullptr) return m_lightDirection;
  // Into the starting camera's frame, then out of the present one: the
  // light keeps its place beside the eye however the camera has turned.
  D3DXVECTOR3 seen;
  // A normal transform leaves out the matrix's translation, so turning the camera moves the light
  // but panning and zooming do not. With the camera still in its starting turn the two transforms
  // cancel out and the given direction comes back.
  D3DXVec3TransformNormal(&seen, &m_lightDirection, &m_startView);
  D3DXMATRIX back;
  if (D3DXMatrixInverse(&back, nullptr, m_pCamera->GetTransform(D3DTS_VIEW)) == nullptr)
    return m_lightDirection;
  D3DXVECTOR3 world;
  D3DXVec3TransformNormal(&world, &seen, &back);
  return world;
}

// Without a model, or with one that has no ILitNode, nothing happens. The light stays in the
// fields, and PrepareModel puts it on the next model.
void CModelViewWindow::ApplyLight() {
  if (auto* lit = Query<ILitNode>(m_pModel, IID_ILitNode)) {
    const D3DXVECTOR3 direction = LightDirectionNow();
    lit->SetLightDirection(&direction);
    lit->SetLightColor(&m_lightColor);
    lit->Release();
  }
}

// Sends the whole colour list again, so a new model takes on the tints set before it arrived.
void CModelViewWindow::ApplyColors() {
  auto* coloured = Query<IColoredNode>(m_pModel, IID_IColoredNode);
  if (coloured == nullptr) return;
  for (size_t i = 0; i < m_colors.size(); ++i) coloured->SetColor(static_cast<int>(i), &m_colors[i]);
  coloured->Release();
}

// The old model is released before the new one gets its reference, so the caller must hold a
// reference of its own during the call. It may release that afterwards, as ShowShipDesign does. A
// null node just empties the view.
void CModelViewWindow::SetModel(ISceneNode* node) {
  RenderLockGuard lock;
  DetachAndRelease(m_pModel);
  if (node == nullptr || m_pScene == nullptr) return;
  node->AddRef();
  m_pModel = node;
  PrepareModel(node);
  m_pScene->AddNode(node);
  ApplyColors();
  // Our camera has a single orbit mode: the fit is the extent one.
  FitCamera();
}

// The old model goes before the arguments are checked, so every failure leaves the view empty, a
// missing name included.
HRESULT CModelViewWindow::LoadModel(const char* name, bool isShipConfig, const char* folder) {
  ReleaseModel();
  if (name == nullptr || *name == '\0') return E_INVALIDARG;
  if (m_pScene == nullptr) return E_FAIL;
  RenderLockGuard lock;
  auto* graphic = new CShipGraphic();
  graphic->AddRef();
  // Init ends by looking for the hull's animation, and a new node has no
  // hull yet: its result is the node's own to report, as for the map's ships.
  // The load below brings the hull and its animation; the model is there
  // when a hull is.
  graphic->Init(m_pScene);
  HRESULT loaded = S_OK;
  if (isShipConfig) {
    std::string path = folder != nullptr && *folder != '\0' ? folder : InstallShipConfigFolder();
    path += "\\";
    path += name;
    loaded = graphic->LoadDesign(path.c_str(), nullptr, false);
  } else {
    loaded = graphic->LoadHull(name, "./gfx/", false);
  }
  // A load can succeed and still bring no hull, so the hull frame is tested as well as the result.
  // The release drops the reference taken above, and m_pModel has not been set yet.
  if (FAILED(loaded) || graphic->GetHullFrame() == nullptr) {
    graphic->Release();
    return E_FAIL;
  }
  // The reference taken after the creation passes to m_pModel, so there is no second AddRef here
  // as there is in SetModel.
  m_pModel = graphic;
  PrepareModel(graphic);
  m_pScene->AddNode(graphic);
  ApplyColors();
  FitCamera();
  return S_OK;
}

LONG CModelViewWindow::ShowShipDesign(const classShipTypes* design, LONG player) {
  CGalaxyMapWnd* map = GetGalaxyMap();
  // The sign is tested before the cast: as a ULONG, player -1 would become 4294967295.
  const classCivilization* civ =
      g_pGalaxy != nullptr && player >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(player)) : nullptr;
  if (map == nullptr || civ == nullptr || design == nullptr) return 1;
  // An empire without a ship style gives an empty prefix.
  const char* prefix = civ->Ships().GetShipStyle() != nullptr ? civ->Ships().GetShipStyle()->GetPrefix() : "";
  ISceneNode* model = map->BuildShipTypeModelFor(design, prefix, civ->Banner().m_ModuleStyle, player);
  if (model == nullptr) return 1;
  D3DXMATRIX identity;
  // The identity matrix clears any placement the node came with, so the ship stands at the view's
  // origin.
  D3DXMatrixIdentity(&identity);
  model->SetLocalMatrix(&identity);
  SetModel(model);
  model->Release();  // the view holds it
  return 1;
}

// The caller owns the new reference and must release it. GetBackground, by contrast, hands out its
// pointer without one.
ISceneNode* CModelViewWindow::GetModel() {
  if (m_pModel != nullptr) m_pModel->AddRef();
  return m_pModel;
}

void CModelViewWindow::ReleaseModel() {
  RenderLockGuard lock;
  DetachAndRelease(m_pModel);
}

// ---- Background, light and colours -------------------------------------------

void CModelViewWindow::SetBackground(ISceneNode* node) {
  RenderLockGuard lock;
  DetachAndRelease(m_pBackground);
  if (node == nullptr || m_pScene == nullptr) return;
  node->AddRef();
  m_pBackground = node;
  m_pScene->AddNode(node);
  // The model draws over the backdrop: it goes in again after it.
  if (m_pModel != nullptr) {
    // The view's own reference keeps the model alive between leaving its parent and going back
    // into the scene.
    if (ISceneNode* parent = m_pModel->GetParent()) parent->RemoveChild(m_pModel);
    m_pScene->AddNode(m_pModel);
  }
  FollowCamera();
}

void CModelViewWindow::SetBackgroundImage(const char* image, const char* file, const D3DXCOLOR& colour) {
  if (m_pScene == nullptr) return;
  // The window's screen rectangle is brought up to date first, because the background is built
  // from it.
  ComputeScreenRect();
  ISceneNode* background = CreateBackground(m_pScene, &screenRect, image, file);
  if (background == nullptr) return;
  CBoundBox unbounded;
  unbounded.Set(D3DXVECTOR3(-1000000.0f, -1000000.0f, -1000000.0f),
                D3DXVECTOR3(1000000.0f, 1000000.0f, 1000000.0f));
  // The box reaches a million units each way, far beyond the default farthest zoom of 500. As
  // FollowCamera moves the background to the eye, the eye stays well inside it.
  background->SetBounds(&unbounded);
  SetBackground(background);
  if (auto* coloured = Query<IColoredNode>(background, IID_IColoredNode)) {
    coloured->SetColor(0, &colour);
    coloured->Release();
  }
  // Drops the creation reference; SetBackground took one for the view. Until here it keeps the
  // node valid for the tinting above.
  background->Release();
}

// m_lightGiven makes ships use this direction too, in place of kShipLight.
void CModelViewWindow::SetLight(const D3DXVECTOR3& direction, const D3DXCOLOR& colour) {
  m_lightDirection = direction;
  m_lightColor = colour;
  m_lightGiven = true;
  ApplyLight();
}

// Negative indices are ignored. Setting index 2 on an empty list makes three entries, and
// ApplyColors then sends the white of 0 and 1 to the model as well.
void CModelViewWindow::SetModelColor(int index, const D3DXCOLOR& colour) {
  if (index < 0) return;
  if (m_colors.size() <= static_cast<size_t>(index))
    m_colors.resize(static_cast<size_t>(index) + 1, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
  m_colors[static_cast<size_t>(index)] = colour;
  ApplyColors();
}

// The limits are also kept in fields, because FitCamera, ResetCamera and the distance preset read
// them later.
void CModelViewWindow::SetZoomRange(float minimum, float maximum) {
  m_minZoom = minimum;
  m_maxZoom = maximum;
  if (m_pCamera != nullptr) m_pCamera->SetDistanceRange(minimum, maximum);
}

void CModelViewWindow::SetAutoRotation(float speed) { m_autoRotation = speed; }

void CModelViewWindow::EnableOrbitDrag(bool enable) { m_orbitEnabled = enable; }

// ---- The camera -----------------------------------------------------------

float CModelViewWindow::ModelExtent() const {
  if (m_pModel == nullptr) return kNoModelExtent;
  CBoundBox box;
  m_pModel->GetBounds(&box);
  const float x = box.Range(0);
  const float y = box.Range(1);
  const float z = box.Range(2);
  // x wins when it is strictly the largest; otherwise the larger of y and z is returned. A tie
  // still gives the right value: 4, 4, 2 falls through to y, which is 4.
  if (x > y && x > z) return x;
  return z < y ? y : z;
}

void CModelViewWindow::FitCamera() {
  if (m_pCamera == nullptr) return;
  // All the way in, then out by one and a half extents, each step set at
  // once: as pending zoom a smoothed camera (the shipyard's) would add the
  // two steps up before the nearest distance stops the first, and end close
  // against the hull.
  m_pCamera->SetDistance(m_pCamera->GetDistance() - m_maxZoom, true);
  // With the default nearest distance of 10 and an extent of 40, the camera ends at 10 + 60 = 70.
  m_pCamera->SetDistance(m_pCamera->GetDistance() + ModelExtent() * 1.5f, true);
  FollowCamera();
}

// The light is set before the early return, so a view without a background still gets it.
void CModelViewWindow::FollowCamera() {
  ApplyLight();
  if (m_pBackground == nullptr || m_pCamera == nullptr) return;
  D3DXVECTOR3 eye;
  m_pCamera->GetEye(&eye);
  D3DXMATRIX at;
  // A translation alone: the backdrop moves with the eye but does not turn with it, so an orbit
  // sweeps across it.
  D3DXMatrixTranslation(&at, eye.x, eye.y, eye.z);
  m_pBackground->SetLocalMatrix(&at);
}

// The caller must have checked m_pCamera. The distance is set directly here, without the nearest
// distance FitCamera adds: an extent of 40 gives 60, within the zoom range.
void CModelViewWindow::ResetCamera() {
  m_pCamera->StopMotion();
  m_pCamera->SetTarget(D3DXVECTOR2(0.0f, 0.0f));
  m_pCamera->SetDistanceRange(m_minZoom, m_maxZoom);
  m_pCamera->SetDistance(ModelExtent() * 1.5f, true);
}

LONG CModelViewWindow::OnCameraPreset(DWORD kind) {
  if (m_pCamera == nullptr) return 1;
  switch (kind) {
    case 1074:
      m_pCamera->Rotate(0.0f, -kPresetTurn, false);
      break;
    case 1075:
      m_pCamera->Rotate(0.0f, kPresetTurn, false);
      break;
    case 1076:
      m_pCamera->Rotate(kPresetTurn, 0.0f, false);
      break;
    case 1080:
      m_pCamera->Rotate(-kPresetTurn, 0.0f, false);
      break;
    case 1077:
      ResetCamera();
      break;
    case 1078:
      ResetCamera();
      m_pCamera->Rotate(-kPi / 2.0f, -kPi / 2.0f, false);
      break;
    case 1079:
      ResetCamera();
      m_pCamera->Rotate(-kPi / 2.0f, kPi, false);
      break;
    // Without a model this preset leaves the camera as it is.
    case 1081:
      if (m_pModel == nullptr) return 1;
      ResetCamera();
      m_pCamera->Rotate(-kPi / 4.0f, 5.0f * kPi / 4.0f, false);
      break;
    case 1082:
      m_pCamera->StopMotion();
      // A quarter of the farthest zoom, 125 by default.
      m_pCamera->SetDistance(m_maxZoom * 0.25f, true);
      break;
    case 1083:
      m_pCamera->Zoom(-30.0f, false);
      break;
    case 1084:
      m_pCamera->Zoom(30.0f, false);
      break;
    case 1085:
      // Any running speed goes to 0. From 0 the turn starts at 0.0002 radians per millisecond,
      // about 31 seconds for a circle, whatever speed was set before.
      m_autoRotation = m_autoRotation != 0.0f ? 0.0f : 0.0002f;
      break;
    default:
      break;
  }
  // Applies the turn before FollowCamera reads the eye and the view matrix from the camera.
  m_pCamera->Update(0.0f);
  FollowCamera();
  return 1;
}

void CModelViewWindow::PanByDrag(POINT from, POINT to) {
  if (m_pCamera == nullptr) return;
  D3DXVECTOR2 a(0.0f, 0.0f);
  D3DXVECTOR2 b(0.0f, 0.0f);
  m_pCamera->ScreenToMap(from.x, from.y, &a);
  m_pCamera->ScreenToMap(to.x, to.y, &b);
  // Old point minus new point, so the ground follows the pointer: dragging from map x 5 to x 3
  // pans by +2.
  D3DXVECTOR2 delta = a - b;
  if (Length(delta) < 0.0001f) {
    // Looking along the ground plane: the second plane serves.
    m_pCamera->ScreenToMapOrtho(from.x, from.y, &a);
    m_pCamera->ScreenToMapOrtho(to.x, to.y, &b);
    delta = a - b;
  }
  const float length = Length(delta);
  // A pointer ray that misses the plane can give infinite or NaN coordinates. NaN also fails the
  // small-length test above, so it has to be stopped here.
  if (!std::isfinite(length)) return;
  // One mouse move pans by at most 10 units with its direction kept: (30, 40) has length 50 and
  // becomes (6, 8).
  if (length > 10.0f) {
    delta.x *= 10.0f / length;
    delta.y *= 10.0f / length;
  }
  m_pCamera->Pan(delta, true);
  FollowCamera();
}

void CModelViewWindow::OrbitByDrag(int dx, int dy) {
  if (m_pCamera == nullptr) return;
  // 0.005 radians per pixel, so a drag of 100 pixels turns the camera by half a radian, about 29
  // degrees.
  m_pCamera->Rotate(static_cast<float>(-dy) * 0.005f, static_cast<float>(dx) * 0.005f, false);
  m_pCamera->Update(0.0f);
  FollowCamera();
}

// ---- Messages -------------------------------------------------------------

LONG CModelViewWindow::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  DragState& drag = Drag();
  switch (kind) {
    case MWIN_MSG_LBUTTON_DOWN:
    case MWIN_MSG_MBUTTON_DOWN:
      // The capture keeps the drag going when the pointer leaves the window, and the move case
      // below works for the capturing view alone.
      SetCaptureWindow(this);
      drag.pan = kind == MWIN_MSG_LBUTTON_DOWN;
      drag.orbit = kind == MWIN_MSG_MBUTTON_DOWN;
      drag.lastX = PointX(lparam);
      drag.lastY = PointY(lparam);
      return 1;
    case MWIN_MSG_LBUTTON_UP:
    case MWIN_MSG_MBUTTON_UP:
      if (GetCaptureWindow() == this) ReleaseCaptureWindow();
      drag.pan = false;
      drag.orbit = false;
      return 1;
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_MOUSE_MOVE: {
      if (GetCaptureWindow() != this) return 0;
      const int x = PointX(lparam);
      const int y = PointY(lparam);
      if (drag.pan && m_panEnabled) PanByDrag(POINT{drag.lastX, drag.lastY}, POINT{x, y});
      if (drag.orbit && m_orbitEnabled) {
        ComputeScreenRect();
        // With top 100 and bottom 500 the halves meet at 300. In the upper half the sideways turn
        // is reversed: a move 20 pixels to the right gives dx -20, passed on as 20.
        const bool upperHalf = y < screenRect.top + (screenRect.bottom - screenRect.top) / 2;
        const int dx = drag.lastX - x;
        OrbitByDrag(m_reverseUpperHalf && upperHalf ? -dx : dx, drag.lastY - y);
      }
      // The position advances even while the drag's kind is disabled, so enabling it in mid-drag
      // causes no jump.
      drag.lastX = x;
      drag.lastY = y;
      return 1;
    }
    case MWIN_MSG_WHEEL: {
      if (m_pCamera == nullptr) return 1;
      const IPlumvexAppHooks* hooks = GetAppHooks();
      // Whole notches only (the division truncates toward zero).
      const int notches = hooks != nullptr ? GetAppHooks()->GetMouseWheelDelta() / 120 : 0;
      // The hooks may be null; then there are no notches and no Shift.
      const bool shift = hooks != nullptr && (GetAppHooks()->GetMouseKeyFlags() & kShiftHeld) != 0;
      // One notch forward zooms by -10, or by -1000 with Shift, which leaves it to the camera's
      // distance range to stop it.
      m_pCamera->Zoom(static_cast<float>(notches) * -10.0f * (shift ? 100.0f : 1.0f), true);
      FollowCamera();
      return 1;
    }
    case MWIN_MSG_TICK: {
      const float ms = static_cast<float>(wparam);
      if (m_pCamera != nullptr && m_autoRotation != 0.0f) {
        // The speed is per millisecond, so the turn does not depend on the frame rate: a 16 ms
        // tick at the default speed gives about 0.01 radians.
        m_pCamera->Rotate(0.0f, m_autoRotation * ms, false);
        m_pCamera->Update(0.0f);
        FollowCamera();
      }
      // The scene counts in seconds, hence the factor. A pause stops the scene's own animation,
      // while the auto-rotation above goes on.
      if (m_scenePaused == 0 && m_pScene != nullptr) m_pScene->Update(ms * 0.001f);
      return 0;
    }
    case MWIN_MSG_CHAR:
    case MWIN_MSG_KEY_DOWN:
      // These keys return 0 and skip the base class handler. The arrows do so as key presses but
      // not as characters, hence the test on kind.
      if (wparam == kKeyEscape || wparam == kKeyEnter) return 0;
      if (kind == MWIN_MSG_KEY_DOWN && (wparam == kKeyLeft || wparam == kKeyRight)) return 0;
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    default:
      break;
  }
  // With presets disabled these messages return 0 here; they do not go on to the base class.
  if (kind >= kFirstPreset && kind <= kLastPreset) return m_presetsEnabled ? OnCameraPreset(kind) : 0;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
