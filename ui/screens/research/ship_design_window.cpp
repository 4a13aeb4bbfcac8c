/*
 * Shows one ship design in a 3D scene and lets the pointer pan, turn, zoom, select and pick up its
 * parts. Loading replaces m_pHull; the hardpoint indicators are derived from the hull's open
 * mounts, and a separate preview model follows the pointer and snaps to a mount under it. Pointer
 * input enters through OnMessage, is moved to screen coordinates, becomes a pick ray from the
 * camera and ends as a camera move, a highlight or a notice to the parent. Loads, preview changes
 * and indicator rebuilds swap scene nodes under the render lock. The drag state is one static
 * record shared by the windows of this type.
 */
#include "ui/screens/research/ship_design_window.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "core/edition.h"
#include "core/render_lock.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_definition_file.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "graphics/hard_point_node.h"
#include "graphics/lit_node.h"
#include "graphics/scene_node_release.h"
#include "graphics/ship_graphic.h"
#include "platform/files.h"
#include "ports/audio_port.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/scene_window.h"
#include "platform/safeguards.h"

namespace {

constexpr float kViewPi = 3.14159265f;
// A fifth of pi is 36 degrees, so ten presses of one turn button bring the view round a full
// circle.
constexpr float kCommandTurn = kViewPi / 5.0f;
constexpr float kMinDistance = 10.0f;
constexpr float kMaxDistance = 500.0f;
// The fit distance in hull extents.
constexpr float kFitExtents = 1.85f;
constexpr float kSmoothing = 0.3f;
// Longest ground distance one pan step may cover; DragPan shortens longer steps but keeps their
// direction.
constexpr float kPanStepLimit = 10.0f;
constexpr float kDragTurnPerPixel = 0.005f;
constexpr float kIndicatorRadius = 0.1f;
constexpr float kPreviewFade = 0.4f;
constexpr DWORD kShiftHeld = 0x8000;  // of the pointer's key flags
constexpr const char* kAddSound = "QV2_AddToShip";
constexpr const char* kRemoveSound = "QV2_RemFromShip";

// The camera panel's commands.
enum : DWORD {
  kRotateLeft = 0x432,
  kRotateRight = 0x433,
  kRotateUp = 0x434,
  kRotateTop = 0x435,
  kRotateSide = 0x436,
  kRotateFront = 0x437,
  kRotateDown = 0x438,
  kRotateDefault = 0x439,
  kZoomDefault = 0x43A,
  kCameraZoomIn = 0x43B,
  kCameraZoomOut = 0x43C,
  kRotatePlay = 0x43D,
  kPointsToggle = 0x43E,
};

// Drags carry over positional messages (routed like mouse messages); the
// window system itself never sends them.
enum : DWORD { kDragPick = 0x8100, kDragOver = 0x8101, kDragDrop = 0x8102, kDialTurn = 0x8056 };

// One pointer: one mouse state for every design view.
struct DesignMouseState {
  // False until a first message has given lastX and lastY a value.
  bool seen = false;
  int lastX = 0;
  int lastY = 0;
  // The latest button press sets both flags: left pans, middle rotates. Pressing one while the
  // other is held therefore switches the drag instead of combining the two.
  bool pan = false;
  bool rotate = false;
  // Set by kDragPick once a part is unmounted, cleared by kDragDrop or by the release of a button.
  bool pickedUp = false;
};
DesignMouseState& DesignMouse() {
  static DesignMouseState mouse;
  return mouse;
}

template <typename T>
T* QueryNode(ISceneNode* node, REFIID iid) {
  void* out = nullptr;
  if (node == nullptr || !node->QueryInterface(iid, &out) || out == nullptr) return nullptr;
  return static_cast<T*>(out);
}

float PanLength(const D3DXVECTOR2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// D3DX applies roll first, then pitch, then yaw. The result has no translation, so callers fill in
// row four or multiply by a placement.
D3DXMATRIX PartRotation(float yaw, float pitch, float roll) {
  D3DXMATRIX rotation;
  D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll);
  return rotation;
}

// Null when no galaxy is loaded, so callers must test the result.
const classCivilization* ViewLocalEmpire() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// The graphic comes back with one reference that belongs to the caller, who gives it up through
// Release or DetachAndRelease. It is not yet in the scene: the callers add it once its model has
// loaded.
CShipGraphic* NewDesignGraphic(IScene* scene, const char* name) {
  auto* graphic = new CShipGraphic();
  graphic->AddRef();
  graphic->SetName(name);
  graphic->Init(scene);
  return graphic;
}

MWin* MakeDesignWindow(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* view = new CShipDesignWindow(parent);
  // The id is set after construction; NotifyParent and the forwarded clicks put it into their
  // messages, so the parent can tell which view is speaking.
  view->id = windowId;
  return view;
}

}  // namespace

int RegisterShipDesignWindowType(MWinEditFields& group) {
  return group.RegisterCustomType(CShipDesignWindow::kControlType, MakeDesignWindow, nullptr, nullptr,
                                  CShipDesignWindow::kControlTag);
}

// Answers for the shared pointer, not for one window: true while a part taken from some design
// view is being carried.
bool CShipDesignWindow::IsPickedUp() { return DesignMouse().pickedUp; }

// ---- Construction ---------------------------------------------------------

CShipDesignWindow::CShipDesignWindow(MWin* parent) : CSceneWindow(parent) {
  SetName("ShipDesignWindow");
  ResetCamera();
  // ResetCamera leaves smoothing off while there is no hull, so it is switched on here.
  if (m_pCamera != nullptr) {
    m_pCamera->SetSmoothing(true, kSmoothing);
    m_pCamera->SetDistance(1.0f, true);
  }
  StartTicks();
}

CShipDesignWindow::~CShipDesignWindow() {
  // Ticks and the pointer capture end first, so that neither still refers to this window while its
  // nodes are being released.
  StopTicks();
  if (GetCaptureWindow() == this) ReleaseCaptureWindow();
  RenderLockGuard lock;
  DetachAndRelease(m_pPreview);
  DetachAndRelease(m_pHull);
  DetachAndRelease(m_pIndicators);
  DetachAndRelease(m_pBackground);
}

// ---- Drawing --------------------------------------------------------------

void CShipDesignWindow::OnSceneRestored() {
  // The hull's frames were rebuilt: the indicators take them again.
  if (m_pHull != nullptr && m_pIndicators != nullptr) FeedIndicators();
}

// ---- Models -----------------------------------------------------------------

void CShipDesignWindow::ReleaseHull() {
  // Hull and indicators go together: the indicators hold frames of this hull, and PositionPreview
  // relies on there being a hull whenever a hardpoint is found.
  RenderLockGuard lock;
  DetachAndRelease(m_pHull);
  DetachAndRelease(m_pIndicators);
}

void CShipDesignWindow::ApplyColours(CShipGraphic* model) {
  if (model == nullptr) return;
  // Each model takes the three colours when it is prepared; a later SetColours does not reach
  // models already in the scene.
  for (int i = 0; i < 3; ++i) model->SetColor(i, &m_colours[i]);
}

void CShipDesignWindow::PrepareModel(CShipGraphic* model) {
  // Straight down, with a quarter of ambient light: every side of the
  // design stays readable however the camera turns.
  const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
  const D3DXCOLOR ambient(0.25f, 0.25f, 0.25f, 1.0f);
  model->SetLightDirection(&down);
  model->SetAmbientColor(&ambient);
  ApplyColours(model);
}

void CShipDesignWindow::ApplyLogo(CShipGraphic* model) {
  // The base game's designer shows no logo.
  if (model == nullptr || IsBaseEdition()) return;
  const classCivilization* local = ViewLocalEmpire();
  if (local == nullptr || local->Banner().m_Logo.empty()) return;
  char drive[plat::MAX_DRIVE] = "", folder[plat::MAX_DIR] = "", file[plat::MAX_FNAME] = "",
                               extension[plat::MAX_EXT] = "";
  plat::SplitPath(local->Banner().m_Logo.c_str(), drive, folder, file, extension);
  model->SetCivLogo((std::string(drive) + folder).c_str(), file, extension);
}

HRESULT CShipDesignWindow::LoadFromComponents(const classShipTypes& design, const char* stylePrefix) {
  // The old hull goes before the arguments are checked, as in the other loads, so a failed load
  // leaves no earlier ship on view.
  ReleaseHull();
  if (design.GetComponents().empty() || m_pScene == nullptr) return E_FAIL;
  RenderLockGuard lock;
  m_pHull = NewDesignGraphic(m_pScene, "Hull");
  m_pHull->ApplyDesignComponents(&design, stylePrefix, 0, false);
  m_pHull->CloneFrames();
  m_pScene->AddNode(m_pHull);
  PrepareModel(m_pHull);
  // Must follow the assignment of m_pHull: with a hull present, ResetCamera also sets the viewing
  // distance and turns smoothing back on.
  ResetCamera();
  ApplyLogo(m_pHull);
  return S_OK;
}

HRESULT CShipDesignWindow::LoadHullModel(const char* modelName) {
  ReleaseHull();
  if (modelName == nullptr || m_pScene == nullptr) return E_FAIL;
  RenderLockGuard lock;
  // Kept in a local until the model has loaded and has a hull frame, so a failure leaves m_pHull
  // empty and only this one reference to release.
  CShipGraphic* hull = NewDesignGraphic(m_pScene, "Hull");
  if (FAILED(hull->LoadHull(modelName, nullptr, false)) || hull->GetHullFrame() == nullptr) {
    hull->Release();
    return E_FAIL;
  }
  m_pHull = hull;
  m_pHull->CloneFrames();
  m_pHull->SetHighlightedComponent(nullptr);
  m_pScene->AddNode(m_pHull);
  PrepareModel(m_pHull);
  RebuildHardPointIndicators();
  ResetCamera();
  // Replaces the fixed distance ResetCamera has just set, so it has to come after it. A hull whose
  // longest side is 100 is seen from 185.
  if (m_pCamera != nullptr) m_pCamera->SetDistance(kFitExtents * LargestHullExtent(), true);
  ApplyLogo(m_pHull);
  return S_OK;
}

HRESULT CShipDesignWindow::LoadShipConfig(const char* fileName, const char* folder, bool hullAndExtrasOnly) {
  ReleaseHull();
  if (fileName == nullptr || m_pScene == nullptr) return E_FAIL;
  // A null folder means the installation's ship configurations; fileName is then added behind a
  // backslash.
  const std::string path =
      (folder != nullptr ? std::string(folder) : InstallShipConfigFolder()) + "\\" + fileName;
  RenderLockGuard lock;
  m_pHull = NewDesignGraphic(m_pScene, "Hull");
  // A configuration that does not read leaves the unloaded graphic: the
  // view then shows no ship, and every operation that needs hull frames
  // finds none.
  if (FAILED(m_pHull->LoadDesign(path.c_str(), nullptr, hullAndExtrasOnly))) return E_FAIL;
  m_pHull->CloneFrames();
  m_pScene->AddNode(m_pHull);
  PrepareModel(m_pHull);
  ResetCamera();
  if (m_pCamera != nullptr) m_pCamera->SetDistance(kFitExtents * LargestHullExtent(), true);
  RebuildHardPointIndicators();
  if (!IsBaseEdition()) {
    ApplyLogo(m_pHull);
    m_pHull->SetCentered(true);
  }
  return S_OK;
}

HRESULT CShipDesignWindow::SaveConfigTo(const std::string& folder, const char* fileName, DWORD version) {
  // A hull without a hull frame, as a failed LoadShipConfig leaves it, is refused too, so an empty
  // design never overwrites a file.
  if (m_pHull == nullptr || m_pHull->GetHullFrame() == nullptr || fileName == nullptr) return E_FAIL;
  // The player's first saved design finds no folder of its kind yet.
  plat::CreateFolder(folder);
  const std::string path = folder + "\\" + fileName;
  return m_pHull->SaveDesign(path.c_str(), version, 0);
}

HRESULT CShipDesignWindow::SaveShipConfig(const char* fileName, DWORD version) {
  return SaveConfigTo(GetShipsDirectory(), fileName, version);
}

HRESULT CShipDesignWindow::SaveTemplateConfig(const char* fileName, DWORD version) {
  return SaveConfigTo(GetShipTemplatesDirectory(), fileName, version);
}

// ---- The part at the pointer -------------------------------------------------

void CShipDesignWindow::SetPreviewComponent(const char* modelName, bool applyLogo) {
  {
    // The lock covers the swap of the preview alone. The scope closes before the indicators are
    // rebuilt, which takes the lock itself.
    RenderLockGuard lock;
    DetachAndRelease(m_pPreview);
    // A null model name simply removes the preview. A model that fails to load, or has no hull
    // frame, likewise leaves none.
    if (modelName != nullptr && m_pScene != nullptr) {
      CShipGraphic* preview = NewDesignGraphic(m_pScene, "Selection");
      if (SUCCEEDED(preview->LoadHull(modelName, nullptr, false)) && preview->GetHullFrame() != nullptr) {
        m_pScene->AddNode(preview);
        preview->SetFade(kPreviewFade);
        preview->CloneFrames();
        ApplyColours(preview);
        if (applyLogo) ApplyLogo(preview);
        m_pPreview = preview;
      } else {
        preview->Release();
      }
    }
  }
  // Runs whether or not a new preview was loaded, so the markers match the hull's open mounts at
  // every change of the carried part.
  RebuildHardPointIndicators();
}

void CShipDesignWindow::SetPreviewScale(float scale) {
  if (m_pPreview != nullptr) m_pPreview->SetModelScale(scale);
}

void CShipDesignWindow::SetPreviewRotation(float yaw, float pitch, float roll) {
  if (m_pPreview == nullptr) return;
  D3DXMATRIX local;
  // Only the rotation part is replaced; the translation in row four is carried over, so the
  // preview turns on the spot.
  m_pPreview->GetLocalMatrix(&local);
  D3DXMATRIX turned = PartRotation(yaw, pitch, roll);
  turned._41 = local._41;
  turned._42 = local._42;
  turned._43 = local._43;
  m_pPreview->SetLocalMatrix(&turned);
  // PositionPreview builds its matrix anew at each pointer move and needs the angles again, so
  // they are kept here.
  m_previewYaw = yaw;
  m_previewPitch = pitch;
  m_previewRoll = roll;
}

void CShipDesignWindow::PositionPreview(int x, int y) {
  if (m_pPreview == nullptr || m_pCamera == nullptr) return;
  // Starts from the rotation alone. Over a hardpoint it is multiplied by the mount's world
  // placement, otherwise the ground point becomes its translation.
  D3DXMATRIX placed = PartRotation(m_previewYaw, m_previewPitch, m_previewRoll);
  if (D3DXFRAME_EX* point = HardPointAt(x, y)) {
    D3DXMATRIX hull;
    m_pHull->GetWorldMatrix(&hull);
    D3DXMATRIX world;
    // D3DX matrices apply from left to right: mount frame to hull, hull to world, and below that
    // the part's own rotation ahead of both. The preview thus turns about the mount, as seen in
    // the mount's axes.
    D3DXMatrixMultiply(&world, &point->CombinedMatrix, &hull);
    D3DXMatrixMultiply(&placed, &placed, &world);
  } else {
    D3DXVECTOR2 ground(0.0f, 0.0f);
    // With neither a mount nor ground under the pointer, the preview stays at its last place.
    if (!GroundPointAt(x, y, ground)) return;
    // The ground point is a pair of world x and z, so its second member goes into the z
    // translation and the height is zero.
    placed._41 = ground.x;
    placed._42 = 0.0f;
    placed._43 = ground.y;
  }
  m_pPreview->SetLocalMatrix(&placed);
}

// ---- Mounting -------------------------------------------------------------

std::vector<D3DXFRAME_EX*> CShipDesignWindow::IndicatorPoints() const {
  std::vector<D3DXFRAME_EX*> points;
  if (m_pHull == nullptr) return points;
  m_pHull->GetOpenHardpoints(points);
  // Engine glows and lights are marker frames, never places for a part.
  std::erase_if(points, [](D3DXFRAME_EX* frame) {
    // A frame without a name counts as an empty one and so stays in the list.
    const char* name = frame->Name != nullptr ? frame->Name : "";
    return name[0] == 'E' || name[0] == 'L';
  });
  return points;
}

// Gives the existing node a fresh list of mounts; RebuildHardPointIndicators replaces the node
// itself.
void CShipDesignWindow::FeedIndicators() {
  if (auto* indicators = static_cast<CHardPointNode*>(m_pIndicators)) indicators->SetFrames(IndicatorPoints());
}

void CShipDesignWindow::RebuildHardPointIndicators() {
  if (m_pHull == nullptr || m_pScene == nullptr) return;
  RenderLockGuard lock;
  // Read before the old node is released, so the player's choice to hide the points survives a
  // rebuild. After ReleaseHull there is no old node, and the new one starts visible.
  const bool hidden = m_pIndicators != nullptr && m_pIndicators->IsHidden();
  DetachAndRelease(m_pIndicators);
  auto* indicators = new CHardPointNode();
  indicators->AddRef();
  indicators->SetName("hps");
  indicators->SetRadius(kIndicatorRadius);
  indicators->SetFrames(IndicatorPoints());
  indicators->CreateDeviceObjects(m_pScene->GetDevice(), m_pScene);
  indicators->SetHidden(hidden);
  m_pScene->AddNode(indicators);
  m_pIndicators = indicators;
}

void CShipDesignWindow::ToggleHardPointIndicators() {
  if (m_pIndicators != nullptr) m_pIndicators->SetHidden(!m_pIndicators->IsHidden());
}

std::string CShipDesignWindow::AddComponentAtCursor(int x, int y, const char* modelFile, float scale, float yaw,
                                                    float pitch, float roll, const char* componentName) {
  // Returns the path of the mount that took the part, or an empty string when no hardpoint lies
  // under the pointer, an input is missing or the attachment fails.
  D3DXFRAME_EX* point = HardPointAt(x, y);
  if (point == nullptr || modelFile == nullptr || m_pHull == nullptr || point->Name == nullptr) return {};
  // Copied before the attachment changes the hull, so that the result does not depend on the frame
  // afterwards.
  const std::string path = point->Name;
  if (FAILED(m_pHull->AttachComponent(path.c_str(), modelFile, scale, yaw, pitch, roll, componentName))) return {};
  PlayAddSound();
  // The mount just filled is no longer open and the new part may bring mounts of its own, so the
  // list is taken again.
  FeedIndicators();
  m_pHull->ReloadEffects();
  return path;
}

// The hull picks the mount here, not the pointer. The result is the path of that mount, or an
// empty string if there is no hull or nothing was attached.
std::string CShipDesignWindow::AttachAtWPoint(const char* modelFile, const char* componentName, float scale,
                                              float yaw, float pitch, float roll) {
  if (m_pHull == nullptr) return {};
  // The base game mounts these parts as they come.
  if (IsBaseEdition()) scale = 1.0f, yaw = pitch = roll = 0.0f;
  const char* path = m_pHull->AttachAtFirstWeaponHardpoint(modelFile, componentName, scale, yaw, pitch, roll);
  return path != nullptr ? path : "";
}

std::string CShipDesignWindow::AttachAtPPoint(const char* modelFile, const char* componentName, float scale,
                                              float yaw, float pitch, float roll) {
  if (m_pHull == nullptr) return {};
  if (IsBaseEdition()) scale = 1.0f, yaw = pitch = roll = 0.0f;
  const char* path = m_pHull->AttachAtFirstEngineHardpoint(modelFile, componentName, scale, yaw, pitch, roll);
  return path != nullptr ? path : "";
}

bool CShipDesignWindow::RemoveComponent(const char* mountPath) {
  if (mountPath == nullptr || m_pHull == nullptr) return false;
  // The sound answers the request, mounted or not.
  GetAudioPort().Play(kRemoveSound);
  if (!m_pHull->RemoveComponent(mountPath)) return false;
  // The freed mount is open again and needs its marker.
  RebuildHardPointIndicators();
  return true;
}

void CShipDesignWindow::NotifyParent(DWORD kind, WPARAM wparam, LPARAM lparam) {
  SendToParent(MWinMessage(kind, id), wparam, lparam);
}

// True only when a part was highlighted. A null frame clears the highlight and tells the parent
// with a null path, while a click on the body returns false and leaves the current highlight as it
// was.
bool CShipDesignWindow::SelectComponent(D3DXFRAME_EX* frame) {
  if (m_pHull == nullptr) return false;
  if (frame == nullptr) {
    m_pHull->SetHighlightedComponent(nullptr);
    NotifyParent(DESIGNVIEW_MSG_SELECTED, 0, 0);
    return false;
  }
  // The body, and any frame no part contains, is the hull itself.
  const char* path = m_pHull->GetHardpointPathOfFrame(frame);
  if (frame == m_pHull->GetModelFrame() || path == nullptr) return false;
  m_pHull->SetHighlightedComponent(frame);
  // The path points into the hull's own records, so a receiver that needs it after the part is
  // unmounted has to copy it.
  NotifyParent(DESIGNVIEW_MSG_SELECTED, reinterpret_cast<WPARAM>(path), 0);
  return true;
}

float CShipDesignWindow::SelectComponentAtPath(const char* mountPath) {
  if (m_pHull == nullptr || mountPath == nullptr) return 1.0f;
  // The path names the mount, and the part on it is the mount's first child. An empty mount has no
  // child, which passes null on and so clears the selection.
  if (D3DXFRAME_EX* point = m_pHull->FindFrameByPath(mountPath))
    SelectComponent(static_cast<D3DXFRAME_EX*>(point->pFrameFirstChild));
  return m_pHull->GetComponentScale(mountPath);
}

float CShipDesignWindow::GetComponentScale(const char* mountPath) {
  return m_pHull != nullptr ? m_pHull->GetComponentScale(mountPath) : 1.0f;
}

void CShipDesignWindow::SetComponentScale(const char* mountPath, float scale) {
  if (m_pHull != nullptr) m_pHull->SetComponentScale(mountPath, scale);
}

void CShipDesignWindow::GetComponentRotation(const char* mountPath, float& yaw, float& pitch, float& roll) {
  // Without a hull the three results are zero, so callers get defined values either way.
  float angles[3] = {0.0f, 0.0f, 0.0f};
  if (m_pHull != nullptr) m_pHull->GetComponentRotation(mountPath, angles);
  yaw = angles[0];
  pitch = angles[1];
  roll = angles[2];
}

void CShipDesignWindow::SetComponentRotation(const char* mountPath, float yaw, float pitch, float roll) {
  if (m_pHull != nullptr) m_pHull->SetComponentRotation(mountPath, yaw, pitch, roll);
}

bool CShipDesignWindow::GetMountedModel(const char* mountPath, std::string& modelFile) {
  const char* model = m_pHull != nullptr ? m_pHull->GetComponentModel(mountPath) : nullptr;
  if (model == nullptr) return false;
  modelFile = model;
  return true;
}

// The copy owns its strings, so it stays valid while parts are mounted and removed afterwards. It
// is empty without a hull.
CShipDesignWindow::PlacementCopy CShipDesignWindow::CopyPlacements() {
  PlacementCopy copy;
  if (m_pHull == nullptr) return copy;
  std::map<std::string, std::pair<std::string, std::string>> summary;
  m_pHull->GetPlacementSummary(summary);
  for (auto& [path, mounted] : summary) copy[path] = MountedPart{mounted.first, mounted.second};
  return copy;
}

bool CShipDesignWindow::HasChildComponents(const char* mountPath) {
  return m_pHull != nullptr && m_pHull->HasMountedChildren(mountPath);
}

// ---- Scene, camera, picking ---------------------------------------------------

void CShipDesignWindow::SetBackgroundNode(ISceneNode* node) {
  // The view takes its own reference, and the caller keeps and releases its own. A null node only
  // removes the present background.
  RenderLockGuard lock;
  DetachAndRelease(m_pBackground);
  if (node == nullptr || m_pScene == nullptr) return;
  node->AddRef();
  m_pBackground = node;
  m_pScene->AddNode(node);
}

// Stores the colours for models prepared from now on; those already shown keep theirs.
void CShipDesignWindow::SetColours(const D3DXCOLOR& colour0, const D3DXCOLOR& colour1, const D3DXCOLOR& colour2) {
  m_colours[0] = colour0;
  m_colours[1] = colour1;
  m_colours[2] = colour2;
}

void CShipDesignWindow::PlayAddSound() { GetAudioPort().Play(kAddSound); }

void CShipDesignWindow::ResetCamera() {
  if (m_pCamera == nullptr) return;
  m_pCamera->StopMotion();
  // Smoothing is off while the standard view is set up, and back on only at the end, when there is
  // a hull.
  m_pCamera->SetSmoothing(false, 0.1f);
  m_pCamera->ResetOrientation();
  m_pCamera->SetYAxisUp(true);
  m_pCamera->SetTarget(D3DXVECTOR2(0.0f, 0.0f));
  m_pCamera->SetDistanceRange(kMinDistance, kMaxDistance);
  // The angles are relative to the orientation just reset: 45 degrees back on the first axis and
  // 225 on the second. kRotateDefault uses the same pair.
  m_pCamera->Rotate(-kViewPi / 4.0f, 5.0f * kViewPi / 4.0f, false);
  m_pCamera->Update(0.0f);
  if (m_pHull == nullptr) return;
  // A quarter of the farthest distance, 125 when the maximum is 500. The loads that know the
  // hull's size replace it at once.
  m_pCamera->SetDistance(m_pCamera->GetMaxDistance() * 0.25f, true);
  m_pCamera->SetSmoothing(true, kSmoothing);
}

// The longest side of the hull's bounding box: sides of 40, 12 and 90 give 90. Zero without a
// hull.
float CShipDesignWindow::LargestHullExtent() const {
  if (m_pHull == nullptr) return 0.0f;
  CBoundBox box;
  m_pHull->GetBounds(&box);
  const float x = box.Range(0);
  const float y = box.Range(1);
  const float z = box.Range(2);
  const float largest = z >= y ? z : y;
  return x > largest ? x : largest;
}

// Needs a camera and does not test for one; OnCameraCommand has done so. It leaves the orientation
// reset, so a turn that follows counts from a known position and gives the same view however the
// camera stood before.
void CShipDesignWindow::FitCamera() {
  m_pCamera->StopMotion();
  m_pCamera->ResetOrientation();
  m_pCamera->SetYAxisUp(true);
  m_pCamera->SetTarget(D3DXVECTOR2(0.0f, 0.0f));
  m_pCamera->SetDistanceRange(kMinDistance, kMaxDistance);
  m_pCamera->SetDistance(kFitExtents * LargestHullExtent(), true);
}

LONG CShipDesignWindow::OnCameraCommand(DWORD kind) {
  // Handled ahead of the camera test, since the points can be toggled without a camera.
  if (kind == kPointsToggle) {
    ToggleHardPointIndicators();
    return 1;
  }
  if (m_pCamera == nullptr) return 0;
  const bool fits = kind == kRotateTop || kind == kRotateSide || kind == kRotateFront || kind == kRotateDefault;
  // The fits measure the hull: without one they do nothing.
  if (fits && m_pHull == nullptr) return 0;
  switch (kind) {
    case kRotateLeft:
      m_pCamera->Rotate(0.0f, -kCommandTurn, false);
      break;
    case kRotateRight:
      m_pCamera->Rotate(0.0f, kCommandTurn, false);
      break;
    case kRotateUp:
      m_pCamera->Rotate(kCommandTurn, 0.0f, false);
      break;
    case kRotateDown:
      m_pCamera->Rotate(-kCommandTurn, 0.0f, false);
      break;
    case kRotateTop:
      // The reset orientation already is the view from the top, so no turn follows.
      FitCamera();
      break;
    case kRotateSide:
      FitCamera();
      m_pCamera->Rotate(-kViewPi / 2.0f, -kViewPi / 2.0f, false);
      break;
    case kRotateFront:
      FitCamera();
      m_pCamera->Rotate(-kViewPi / 2.0f, kViewPi, false);
      break;
    case kRotateDefault:
      FitCamera();
      m_pCamera->Rotate(-kViewPi / 4.0f, 5.0f * kViewPi / 4.0f, false);
      break;
    case kZoomDefault:
      m_pCamera->StopMotion();
      m_pCamera->SetDistance(m_pCamera->GetMaxDistance() * 0.25f, true);
      break;
    case kCameraZoomIn:
      // Negative amounts bring the camera nearer, as with a wheel turned forward.
      m_pCamera->Zoom(-30.0f, false);
      break;
    case kCameraZoomOut:
      m_pCamera->Zoom(30.0f, false);
      break;
    default:  // kRotatePlay: the designer's camera does not turn by itself
      break;
  }
  return 0;
}

bool CShipDesignWindow::PickRayAt(int x, int y, D3DXVECTOR3& origin, D3DXVECTOR3& direction) {
  // The camera measures pick rays from its viewport's corner; the pointer
  // is in screen coordinates.
  return m_pCamera != nullptr &&
         SUCCEEDED(m_pCamera->GetPickRay(x - static_cast<int>(m_viewport.X), y - static_cast<int>(m_viewport.Y),
                                         &origin, &direction));
}

bool CShipDesignWindow::GroundPointAt(int x, int y, D3DXVECTOR2& out) {
  D3DXVECTOR3 origin, direction;
  if (!PickRayAt(x, y, origin, direction)) return false;
  // Only a ray that goes down to the plane y = 0 ahead of the eye meets
  // the ground; a ray into the sky has no ground point.
  if (direction.y == 0.0f) return false;
  // How far along the ray the height reaches zero: an eye at height 50 and a direction with y of
  // -0.5 give t = 100.
  const float t = -origin.y / direction.y;
  // Written as a negation so that a NaN fails as well as zero and negative values.
  if (!(t > 0.0f) || !std::isfinite(t)) return false;
  out = D3DXVECTOR2(origin.x + direction.x * t, origin.z + direction.z * t);
  return true;
}

D3DXFRAME_EX* CShipDesignWindow::HardPointAt(int x, int y) {
  if (m_pIndicators == nullptr) return nullptr;
  D3DXVECTOR3 origin, direction;
  if (!PickRayAt(x, y, origin, direction)) return nullptr;
  // The cast holds because RebuildHardPointIndicators alone fills m_pIndicators, and with this
  // type.
  return static_cast<CHardPointNode*>(m_pIndicators)->PickHardPoint(origin, direction);
}

// Null when no mesh is hit. Otherwise the result is the hit frame's first child, or the frame
// itself if it has none; SelectComponent and kDragPick then ask the hull for the mount path it
// belongs to.
D3DXFRAME_EX* CShipDesignWindow::PickComponentAt(int x, int y) {
  if (m_pHull == nullptr) return nullptr;
  D3DXVECTOR3 origin, direction;
  if (!PickRayAt(x, y, origin, direction)) return nullptr;
  D3DXFRAME_EX* frame = m_pHull->PickMeshFrame(origin, direction);
  if (frame == nullptr) return nullptr;
  return frame->pFrameFirstChild != nullptr ? static_cast<D3DXFRAME_EX*>(frame->pFrameFirstChild) : frame;
}

void CShipDesignWindow::DragPan(POINT from, POINT to) {
  if (m_pCamera == nullptr) return;
  D3DXVECTOR2 a(0.0f, 0.0f), b(0.0f, 0.0f);
  // A ray that misses the ground has no ground point: nothing pans then.
  if (!GroundPointAt(from.x, from.y, a) || !GroundPointAt(to.x, to.y, b)) return;
  // Old point minus new, so the ground follows the pointer: dragging from (10, 4) to (13, 4) moves
  // the camera by (-3, 0).
  D3DXVECTOR2 delta = a - b;
  if (PanLength(delta) < 0.0001f) {
    // Looking along the ground: the plane facing the view serves.
    if (FAILED(m_pCamera->ScreenToMapOrtho(from.x, from.y, &a)) ||
        FAILED(m_pCamera->ScreenToMapOrtho(to.x, to.y, &b)))
      return;
    delta = a - b;
  }
  const float length = PanLength(delta);
  if (!std::isfinite(length)) return;
  // A step of (-30, -40) has length 50 and is scaled by 10 / 50 to (-6, -8).
  if (length > kPanStepLimit) {
    delta.x *= kPanStepLimit / length;
    delta.y *= kPanStepLimit / length;
  }
  m_pCamera->Pan(delta, true);
  D3DXVECTOR3 lookAt;
  m_pCamera->GetLookAt(&lookAt);
  // The target is set to the point the camera looks at after the pan, with world z as its second
  // member.
  m_pCamera->SetTarget(D3DXVECTOR2(lookAt.x, lookAt.z));
}

void CShipDesignWindow::DragRotate(int dx, int dy) {
  if (m_pCamera == nullptr) return;
  // Both callers' differences are old position minus new. Moving the pointer 20 pixels down gives
  // dy = -20 and a turn of 0.1 radians on the first axis.
  m_pCamera->Rotate(static_cast<float>(-dy) * kDragTurnPerPixel, static_cast<float>(dx) * kDragTurnPerPixel, false);
}

// ---- Messages -------------------------------------------------------------

LONG CShipDesignWindow::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  DesignMouseState& mouse = DesignMouse();
  // The framework hands a window its pointer messages in the window's own
  // coordinates; the pick rays, the preview and the designer's placement
  // all measure from the screen, so the point is taken there once, and the
  // designer hears it so too.
  if (IsPointerKind(kind)) {
    const RECT& screen = GetScreenRect();
    // A point is packed as two 16-bit halves, hence the casts. A pointer at (20, 30) in a window
    // whose corner is at (300, 100) becomes (320, 130).
    lparam = MWinPoint(static_cast<short>(MWinPointX(lparam) + screen.left),
                       static_cast<short>(MWinPointY(lparam) + screen.top));
  }
  const int x = MWinPointX(lparam);
  const int y = MWinPointY(lparam);
  if (!mouse.seen) {
    mouse.seen = true;
    mouse.lastX = x;
    mouse.lastY = y;
  }
  switch (kind) {
    case MWIN_MSG_LBUTTON_DOWN:
    case MWIN_MSG_MBUTTON_DOWN:
      // The capture keeps the drag running when the pointer leaves the window; MWIN_MSG_MOUSE_MOVE
      // also takes it as the sign that a camera drag is on.
      SetCaptureWindow(this);
      mouse.pan = kind == MWIN_MSG_LBUTTON_DOWN;
      mouse.rotate = kind == MWIN_MSG_MBUTTON_DOWN;
      mouse.lastX = x;
      mouse.lastY = y;
      return 1;
    case MWIN_MSG_LBUTTON_UP:
    case MWIN_MSG_MBUTTON_UP:
      if (GetCaptureWindow() == this) ReleaseCaptureWindow();
      // Covers the distance since the last move message, so the pan ends exactly where the button
      // was released.
      if (mouse.pan) DragPan(POINT{mouse.lastX, mouse.lastY}, POINT{x, y});
      mouse.pan = false;
      mouse.rotate = false;
      mouse.pickedUp = false;
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      if (GetCaptureWindow() == this) {
        // The preview is out of sight while the camera is dragged. The first move after that
        // places it before showing it again.
        if (m_pPreview != nullptr) m_pPreview->SetHidden(true);
        if (mouse.pan) DragPan(POINT{mouse.lastX, mouse.lastY}, POINT{x, y});
        if (mouse.rotate) DragRotate(mouse.lastX - x, mouse.lastY - y);
      } else if (m_pPreview != nullptr) {
        PositionPreview(x, y);
        m_pPreview->SetHidden(false);
      }
      mouse.lastX = x;
      mouse.lastY = y;
      return 1;
    case MWIN_MSG_WHEEL: {
      if (m_pCamera == nullptr) return 1;
      IPlumvexAppHooks* hooks = GetAppHooks();
      // Whole notches only (the division truncates toward zero).
      const int notches = hooks != nullptr ? hooks->GetMouseWheelDelta() / 120 : 0;
      const bool shift = hooks != nullptr && (hooks->GetMouseKeyFlags() & kShiftHeld) != 0;
      // A delta of -240 is -2 notches and zooms by 20, or by 2000 with shift held. A delta of 100
      // is no whole notch and zooms by nothing.
      m_pCamera->Zoom(static_cast<float>(notches) * -10.0f * (shift ? 100.0f : 1.0f), false);
      return 1;
    }
    case MWIN_MSG_LCLICK:
      // Clicks select only while no preview is carried. With one, or when no part is hit, the
      // click goes to the parent, which can place the part there.
      if (m_pPreview == nullptr && m_pHull != nullptr && SelectComponent(PickComponentAt(x, y))) return 1;
      // The upper half of the message is kept and the lower half becomes this window's id, so the
      // parent sees the click as coming from this view.
      SendToParent((message & 0xFFFF0000u) | id, wparam, lparam);
      return 1;
    case MWIN_MSG_RCLICK:
      // Zero tells the caller that the click did nothing here: a part is being carried, or nothing
      // is highlighted that could be cleared.
      if (m_pPreview != nullptr || m_pHull == nullptr || m_pHull->GetHighlightFrame() == nullptr) return 0;
      SelectComponent(nullptr);
      return 1;
    case MWIN_MSG_CHAR:
      // Escape and Enter are reported as not handled instead of going to the owner; the key-down
      // case adds the left and right arrows.
      if (wparam == kKeyEscape || wparam == kKeyEnter) return 0;
      return SendToOwner(message, wparam, lparam);
    case MWIN_MSG_KEY_DOWN:
      if (wparam == kKeyEscape || wparam == kKeyLeft || wparam == kKeyRight || wparam == kKeyEnter) return 0;
      return SendToOwner(message, wparam, lparam);
    case MWIN_MSG_SLIDER:
    case kDialTurn:
    case MWIN_MSG_HOVER:
      return SendToParent(message, wparam, lparam);
    case MWIN_MSG_TICK: {
      // The tick carries milliseconds and the scene counts seconds: 16 becomes 0.016.
      if (m_pScene != nullptr) m_pScene->Update(static_cast<float>(wparam) * 0.001f);
      if (m_pBackground != nullptr && m_pCamera != nullptr) {
        // A sky box: it travels with the eye.
        D3DXVECTOR3 eye;
        m_pCamera->GetEye(&eye);
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, eye.x, eye.y, eye.z);
        m_pBackground->SetLocalMatrix(&at);
      }
      return 0;
    }
    case kDragPick: {
      D3DXFRAME_EX* frame = PickComponentAt(x, y);
      if (frame == nullptr || m_pHull == nullptr) return 0;
      const char* found = m_pHull->GetHardpointPathOfFrame(frame);
      if (found == nullptr) return 0;
      // The unmount erases the record the path points into.
      const std::string path = found;
      // Sent while the part is still mounted, so the parent can still ask for its model, scale and
      // rotation by this path. The pointer is good only during the call, since the string is
      // local.
      NotifyParent(DESIGNVIEW_MSG_PICKED_UP, reinterpret_cast<WPARAM>(path.c_str()), lparam);
      if (!m_pHull->RemoveComponent(path.c_str())) return 0;
      mouse.pickedUp = true;
      return 1;
    }
    case kDragOver:
      // Moves the preview only for a part that was picked up from a design view; other drags get
      // zero.
      if (!mouse.pickedUp) return 0;
      PositionPreview(x, y);
      return 1;
    case kDragDrop: {
      // The flag is cleared either way, and the answer is 1 only if a part was being carried.
      const bool picked = mouse.pickedUp;
      mouse.pickedUp = false;
      return picked ? 1 : 0;
    }
    default:
      break;
  }
  // The range test relies on the camera commands being numbered without gaps from kRotateLeft to
  // kPointsToggle. A command outside these two would fall through to the base window.
  if (kind >= kRotateLeft && kind <= kPointsToggle) return OnCameraCommand(kind);
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
