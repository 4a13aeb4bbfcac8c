// What circles a planet on the galaxy map and in model views.
//
// COrbitingGraphic is a satellite: a small lit sphere with its own texture
// on a tilted orbit round the planet, drawn with "satellite.fx" or on the
// fixed-function path. COrbitingShipGraphic carries a ship node (a starbase
// model, say) as its child and turns it round the planet on a tilted circle.
//
// Unset sizes, radii, speeds and the ship's tilt and start time draw from
// the display stream (graphics/display_random.h), never from the rules'.
// Main thread only.
#pragma once

#include <string>

#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"

inline constexpr IID IID_IOrbitingGraphic{
    0xA3230CB1, 0x58D0, 0x4EC0, {0xAD, 0x37, 0xE5, 0x73, 0x06, 0xE8, 0x0C, 0xEA}};
inline constexpr IID IID_IOrbitingShipGraphic{
    0x1237698E, 0x3B1B, 0x48BD, {0xB6, 0x50, 0xE2, 0xC4, 0x7F, 0xE2, 0xD8, 0x0E}};

// A texture path as the planet, satellite and ring records give it: the
// folder is "./gfx/planets/" for a bare name, the directory for a path
// without a drive, else drive and directory; the name keeps its extension.
void SplitTexturePath(const char* path, std::string* folder, std::string* name);

// The values a satellite is made from (the galaxy view fills it from the
// planet: a moon's size, its orbit and the planet's light).
struct OrbitingGraphicParams {
  float speed = -1.0f;         // radians per second; < 0: drawn at Init
  float size = -1.0f;          // < 0: drawn at Init
  float orbitRadius = -1.0f;   // < 0: three times the size
  float planetSize = 0.0f;
  D3DXVECTOR3 lightDirection{1.0f, -1.0f, 0.0f};
  D3DXCOLOR lightColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::string texturePath;
  float tiltX = 0.0f;          // radians
  float tiltZ = 0.0f;
};

class IOrbitingGraphic : public ICoreUnknown {
 public:
  virtual void SetOrbit(float speed, float size, float orbitRadius, float planetSize, float tiltX,
                        float tiltZ) = 0;

 protected:
  ~IOrbitingGraphic() = default;
};

class COrbitingGraphic : public CSceneNode, public CLitNode, public IOrbitingGraphic {
 public:
  COrbitingGraphic();
  ~COrbitingGraphic() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override;
  virtual HRESULT Init(IScene* scene);

  void SetOrbit(float speed, float size, float orbitRadius, float planetSize, float tiltX, float tiltZ) override;
  // The creation step: the orbit, the light and the texture's folder and name.
  void SetParams(const OrbitingGraphicParams& params);

  static void SetForceTnL(bool on) { s_switches.SetForceTnL(on); }
  static void SetForceNoTexture(bool on) { s_switches.SetForceNoTexture(on); }
  static GraphicSwitches& Switches() { return s_switches; }

  // For the tests.
  float Size() const { return m_size; }
  float OrbitRadius() const { return m_orbitRadius; }
  float Speed() const { return m_speed; }
  float Angle() const { return m_clock * m_speed; }
  const std::string& TextureFolder() const { return m_textureFolder; }
  const std::string& TextureName() const { return m_textureName; }
  D3DXHANDLE Technique() const { return m_technique; }

 private:
  ID3DXMesh* CreateSphere();
  void ReleaseDeviceObjects();
  D3DXMATRIX OrbitMatrix() const;

  static GraphicSwitches s_switches;

  ID3DXEffect* m_effect = nullptr;
  ID3DXMesh* m_sphere = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  LitEffectHandles m_handles;
  D3DXHANDLE m_diffuseTexture = nullptr;
  D3DXHANDLE m_sizeHandle = nullptr;
  D3DXHANDLE m_orbitCenterHandle = nullptr;
  D3DXHANDLE m_orbitHandle = nullptr;
  D3DXHANDLE m_planetSizeHandle = nullptr;
  D3DXHANDLE m_technique = nullptr;
  float m_size = -1.0f;
  float m_speed = -1.0f;
  float m_clock = 0.0f;
  float m_orbitRadius = -1.0f;
  float m_planetSize = 0.0f;
  float m_tiltX = 0.0f;
  float m_tiltZ = 0.0f;
  D3DXMATRIX m_tilt;
  D3DXVECTOR4 m_orbitCenter{0.0f, 0.0f, 0.0f, 1.0f};
  std::string m_textureName;
  std::string m_textureFolder;
  IScene* m_scene = nullptr;
};

class IOrbitingShipGraphic : public ICoreUnknown {
 public:
  virtual void SetOrbit(ISceneNode* shipNode, float radius, float speed) = 0;

 protected:
  ~IOrbitingShipGraphic() = default;
};

class COrbitingShipGraphic : public CSceneNode, public IOrbitingShipGraphic {
 public:
  // Beyond this camera distance the ship is not drawn.
  static constexpr float kHideDistance = 800.0f;
  static constexpr float kMaxTilt = 0.9424779f;

  COrbitingShipGraphic() = default;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override { (void)scene; return S_OK; }
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override { (void)scene; return S_OK; }
  HRESULT RestoreDeviceObjects(IScene* scene) override { (void)scene; return S_OK; }
  virtual HRESULT Init(IScene* scene) { (void)scene; return S_OK; }

  // The ship (held as a child at a tenth of its size, radius out on x), the
  // radius and the speed; tilt and start time come from the display stream.
  void SetOrbit(ISceneNode* shipNode, float radius, float speed) override;

  float Tilt() const { return m_tiltZ; }

 private:
  ISceneNode* m_ship = nullptr;
  float m_radius = 0.0f;
  float m_speed = 0.0f;
  float m_clock = 0.0f;
  float m_tiltZ = 0.0f;
};

// A new orbiting ship with one reference for the caller; box ±50. Null in
// the base game, which has no orbiting ships.
COrbitingShipGraphic* CreateOrbitingShipGraphic(ISceneNode* shipNode, float radius, float speed);
