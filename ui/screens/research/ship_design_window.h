// CShipDesignWindow: the 3D view inside the ship designer. It shows the
// design as one ship graphic ("Hull": the hull model with the part models
// mounted at its hard points), a translucent preview of the part about to
// be mounted ("Selection") and small indicators on the free hard points
// ("hps"). The player turns, pans and zooms the camera with the mouse or
// the camera panel, clicks parts to select them and drops new ones on hard
// points. The view decides nothing about what a design may hold: the
// designer tells it what to load, mount, scale and turn, and the view tells
// its parent what was selected (DESIGNVIEW_MSG_SELECTED) or lifted off the
// hull (DESIGNVIEW_MSG_PICKED_UP).
//
// Screens place it through the control type 12347 "ShipDesignWindow"; one
// view exists, owned by the designer's window tree.
//
// Threads: main thread only (messages, ticks, rendering). Ownership: the
// view owns its scene (and so its camera) and holds one reference on each
// of hull, preview, indicators and background; a window does not delete
// its children.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/scene_window.h"

class CShipGraphic;
class ICamera;
class IScene;
class ISceneNode;
class MWinEditFields;
class classShipTypes;
struct D3DXFRAME_EX;

// Notifications to the parent: kind in the high word, the view's id in the
// low word. SELECTED: wparam = mount path (const char*) or null.
// PICKED_UP: wparam = mount path, lparam = the pointer position.
inline constexpr DWORD DESIGNVIEW_MSG_SELECTED = 0xFE00;
inline constexpr DWORD DESIGNVIEW_MSG_PICKED_UP = 0xFF00;

class CShipDesignWindow : public CSceneWindow {
 public:
  static constexpr int kControlType = 12347;
  static constexpr const char* kControlTag = "ShipDesignWindow";

  // One mounted part: model file and component name, by mount path.
  struct MountedPart {
    std::string modelFile;
    std::string componentName;
  };
  using PlacementCopy = std::map<std::string, MountedPart>;

  explicit CShipDesignWindow(MWin* parent);
  ~CShipDesignWindow() override;
  CShipDesignWindow(const CShipDesignWindow&) = delete;
  CShipDesignWindow& operator=(const CShipDesignWindow&) = delete;

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // ---- Loading the design (each replaces hull and indicators; results
  // 0, E_FAIL, E_OUTOFMEMORY)
  // The design's component list: the hull part's model is the base, every
  // other part on the first free hard point of its class. E_FAIL for an
  // empty list (no hull then). The indicators are not rebuilt.
  HRESULT LoadFromComponents(const classShipTypes& design, const char* stylePrefix);
  // null: E_FAIL and no hull (the designer drops its hull this way).
  HRESULT LoadHullModel(const char* modelName);
  // folder null: the install's "Data/ShipCfg/". With hullAndExtrasOnly only the parts
  // of hull and extra components are mounted. A configuration that does
  // not read leaves the unloaded graphic as the hull.
  HRESULT LoadShipConfig(const char* fileName, const char* folder, bool hullAndExtrasOnly);
  // Into the user's ships (templates) folder; E_FAIL without a hull.
  HRESULT SaveShipConfig(const char* fileName, DWORD version);
  HRESULT SaveTemplateConfig(const char* fileName, DWORD version);

  // ---- The part at the pointer
  void SetPreviewComponent(const char* modelName, bool applyLogo);
  void SetPreviewScale(float scale);
  void SetPreviewRotation(float yaw, float pitch, float roll);

  // ---- Mounting; each returns the mount path, or empty when nothing was
  // mounted.
  std::string AddComponentAtCursor(int x, int y, const char* modelFile, float scale, float yaw, float pitch,
                                   float roll, const char* componentName);
  std::string AttachAtWPoint(const char* modelFile, const char* componentName, float scale, float yaw, float pitch,
                             float roll);
  std::string AttachAtPPoint(const char* modelFile, const char* componentName, float scale, float yaw, float pitch,
                             float roll);
  bool RemoveComponent(const char* mountPath);
  // True when a component was selected (not the body, not nothing).
  bool SelectComponent(D3DXFRAME_EX* frame);
  // Selects the part mounted at the path and returns its scale.
  float SelectComponentAtPath(const char* mountPath);
  float GetComponentScale(const char* mountPath);
  void SetComponentScale(const char* mountPath, float scale);
  void GetComponentRotation(const char* mountPath, float& yaw, float& pitch, float& roll);
  void SetComponentRotation(const char* mountPath, float yaw, float pitch, float roll);
  bool GetMountedModel(const char* mountPath, std::string& modelFile);
  PlacementCopy CopyPlacements();
  bool HasChildComponents(const char* mountPath);

  // ---- Scene, camera, indicators
  void SetBackgroundNode(ISceneNode* node);
  void SetColours(const D3DXCOLOR& colour0, const D3DXCOLOR& colour1, const D3DXCOLOR& colour2);
  void ResetCamera();
  void PlayAddSound();
  void ToggleHardPointIndicators();
  D3DXFRAME_EX* HardPointAt(int x, int y);
  D3DXFRAME_EX* PickComponentAt(int x, int y);

  // The part under the pointer stands on the hard point there, or on the
  // ground plane.
  void PositionPreview(int x, int y);
  // Pans so that the ground point under from moves under to (at most 10
  // units a step); nothing when either point has no ground point.
  void DragPan(POINT from, POINT to);
  void DragRotate(int dx, int dy);
  // The free hard points again, but none whose name begins with E or L;
  // the indicators keep their hidden state.
  void RebuildHardPointIndicators();

  CShipGraphic* GetHull() const { return m_pHull; }
  CShipGraphic* GetPreview() const { return m_pPreview; }
  ISceneNode* GetIndicators() const { return m_pIndicators; }
  ISceneNode* GetBackgroundNode() const { return m_pBackground; }
  // The mouse state every design view shares (one pointer).
  static bool IsPickedUp();

 private:
  void OnSceneRestored() override;
  void ReleaseHull();
  bool PickRayAt(int x, int y, D3DXVECTOR3& origin, D3DXVECTOR3& direction);
  // The point of the plane y = 0 under the pointer, as (x, z).
  bool GroundPointAt(int x, int y, D3DXVECTOR2& out);
  // Light, colours and (outside the base game) the empire's logo.
  void PrepareModel(CShipGraphic* model);
  void ApplyColours(CShipGraphic* model);
  void ApplyLogo(CShipGraphic* model);
  float LargestHullExtent() const;
  void FitCamera();
  LONG OnCameraCommand(DWORD kind);
  void FeedIndicators();
  std::vector<D3DXFRAME_EX*> IndicatorPoints() const;
  void NotifyParent(DWORD kind, WPARAM wparam, LPARAM lparam);
  HRESULT SaveConfigTo(const std::string& folder, const char* fileName, DWORD version);

  ISceneNode* m_pBackground = nullptr;
  CShipGraphic* m_pPreview = nullptr;
  CShipGraphic* m_pHull = nullptr;
  ISceneNode* m_pIndicators = nullptr;
  D3DXCOLOR m_colours[3]{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  float m_previewYaw = 0.0f;
  float m_previewPitch = 0.0f;
  float m_previewRoll = 0.0f;
};

// The screen-definition factory of type 12347 "ShipDesignWindow".
int RegisterShipDesignWindowType(MWinEditFields& group);
