// CModelViewWindow: a control that shows one 3D model in a scene of its
// own, with a camera the player orbits (middle drag), pans (left drag, when
// enabled) and zooms (wheel), a background, one light and tint colours.
// Screens place it through the control type "ModelViewWindow" (12348; the
// planet screen's "ModelViewWind", 10001). The camera presets (messages
// 1074 to 1085, the camera panel's commands) turn, reset and zoom it.
//
// CSceneViewWnd (scene_view.h) shows a whole scene with its own processes
// on the same window.
//
// Threads: main thread only. Ownership: the window owns its scene and holds
// one reference on its model and background.
#pragma once

#include <vector>

#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/scene_window.h"

class ICamera;
class IScene;
class ISceneNode;
class classShipTypes;
class MWinEditFields;

class CModelViewWindow : public CSceneWindow {
 public:
  static constexpr int kControlType = 12348;
  static constexpr const char* kControlTag = "ModelViewWindow";
  static constexpr int kPlanetScreenControlType = 10001;
  static constexpr const char* kPlanetScreenControlTag = "ModelViewWind";
  // The camera presets.
  static constexpr DWORD kFirstPreset = 1074;
  static constexpr DWORD kLastPreset = 1085;

  explicit CModelViewWindow(MWin* parent);
  ~CModelViewWindow() override;
  CModelViewWindow(const CModelViewWindow&) = delete;
  CModelViewWindow& operator=(const CModelViewWindow&) = delete;

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Radians of yaw per millisecond of tick; 0 stops.
  virtual void SetAutoRotation(float speed);
  virtual void EnableOrbitDrag(bool enable);
  virtual void PanByDrag(POINT from, POINT to);
  virtual void OrbitByDrag(int dx, int dy);

  // Replaces the model (null: none). The node gets the name "Model", the
  // light and the colours, and the camera is fitted to it.
  void SetModel(ISceneNode* node);
  // A ship configuration (folder + "\" + name, the install's "Data/ShipCfg/" by default)
  // or a model of "./gfx/" as the model. E_INVALIDARG without a name,
  // E_FAIL when it cannot be loaded (no model then).
  HRESULT LoadModel(const char* name, bool isShipConfig, const char* folder);
  // The design's ship in the player's ship style and colours, made by the
  // galaxy map (its ship-type model) and shown at the view's origin, the
  // camera fitted to it. Always 1; nothing changes without the map, the
  // player's empire or a model.
  LONG ShowShipDesign(const classShipTypes* design, LONG player);
  // The model with a new reference, or null.
  ISceneNode* GetModel();
  void ReleaseModel();

  void SetBackground(ISceneNode* node);
  // A background over the window's rectangle from image (a folder) and file,
  // tinted with colour.
  void SetBackgroundImage(const char* image, const char* file, const D3DXCOLOR& colour);
  ISceneNode* GetBackground() const { return m_pBackground; }
  // The light. A ship stands in it as given, fixed in the scene (without a
  // call, in a light from above across the starting line of sight). Any
  // other model keeps the light where it falls with the camera in its
  // starting place, beside the eye while the camera turns (auto-rotation,
  // drags, presets), so a planet shows its lit side however it is turned.
  void SetLight(const D3DXVECTOR3& direction, const D3DXCOLOR& colour);
  // The light's direction in the scene for the camera as it stands now.
  D3DXVECTOR3 LightDirectionNow() const;
  // True while the model is a ship and the camera stands on the ground
  // plane.
  bool ShowsShip() const { return m_shipCamera; }
  // Colour index of the model; the list grows with white up to it.
  void SetModelColor(int index, const D3DXCOLOR& colour);
  void SetZoomRange(float minimum, float maximum);
  void SetScenePaused(bool paused) { m_scenePaused = paused ? 1 : 0; }
  bool IsScenePaused() const { return m_scenePaused != 0; }
  void EnableCameraPresets(bool enable) { m_presetsEnabled = enable; }
  void EnablePanByDrag(bool enable) { m_panEnabled = enable; }

  float GetAutoRotation() const { return m_autoRotation; }

 protected:
  // The extent of the model's largest axis; 20 without a model.
  float ModelExtent() const;
  // Fits the camera to the model: extent × 1.5 from the nearest zoom.
  void FitCamera();
  // After every camera change: the backdrop stays around the viewer and
  // the model's light keeps its place beside the eye.
  void FollowCamera();
  // The model's name and light (the colours are ApplyColors').
  void PrepareModel(ISceneNode* node);
  void ApplyLight();
  // Ships are built standing on the ground plane (y up), as the map and the
  // designer show them; the view's own orbit turns about z and would show
  // a ship's keel. A ship puts the camera on the ground plane above it, as
  // the designer's starting view; any other model puts it back.
  void OrientCamera(bool ship);
  void ApplyColors();
  void ResetCamera();
  LONG OnCameraPreset(DWORD kind);

  ISceneNode* m_pBackground = nullptr;
  ISceneNode* m_pModel = nullptr;
  float m_minZoom = 10.0f;
  float m_maxZoom = 500.0f;
  // One turn in ten seconds.
  float m_autoRotation = 0.00062831852f;
  bool m_reverseUpperHalf = true;
  std::vector<D3DXCOLOR> m_colors;
  bool m_presetsEnabled = true;
  bool m_panEnabled = false;
  bool m_orbitEnabled = true;
  // The direction the light travels with the camera in its starting place
  // (tilted below the model, turned by 5/4 pi): from above the eye and to
  // its left, so the lit side faces the viewer.
  D3DXVECTOR3 m_lightDirection{1.0f, 0.0f, 0.0f};
  D3DXMATRIX m_startView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  D3DXCOLOR m_lightColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool m_lightGiven = false;
  bool m_shipCamera = false;
  DWORD m_scenePaused = 0;
};

// The screen-definition factories: type 12348 "ModelViewWindow", and the
// planet screen's 10001 "ModelViewWind".
int RegisterModelViewType(MWinEditFields& group);
int RegisterPlanetScreenModelViewType(MWinEditFields& group);
