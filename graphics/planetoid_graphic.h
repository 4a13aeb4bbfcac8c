// A planet on the galaxy map and in planet views: a turning lit sphere with
// its surface texture, two cloud layers drifting at their own speed,
// night-side city lights that follow the population, and a halo billboard.
// Drawn with "planet.fx" in up to three passes (surface, city lights,
// clouds) or on the fixed-function path, with a plain material coloured by
// the cloud level when textures are off. Moons and rings are children; the
// planet hands its light and colours on to them.
//
// Unset values and the cloud pictures draw from the display stream. Main
// thread only.
#pragma once

#include <string>

#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"

// The values a planet is made from.
struct PlanetoidGraphicParams {
  float rotationSpeed = -1.0f;  // < 0: drawn at Init
  float size = -1.0f;           // < 0: drawn at Init
  IDirect3DTexture9* texture = nullptr;  // SetParams: a made surface texture
  std::string texturePath;               // SetParamsByPath: a file
  D3DXVECTOR3 lightDirection{1.0f, -1.0f, 0.0f};
  D3DXCOLOR lightColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class CPlanetoidGraphic : public CSceneNode, public CLitNode, public IColoredNode {
 public:
  static constexpr float kMaxCityLights = 0.75f;

  CPlanetoidGraphic();
  ~CPlanetoidGraphic() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  void UpdateBounds() override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override;
  virtual HRESULT Init(IScene* scene);

  // The light goes on to every lit child (moon, ring).
  void SetLightDirection(const D3DXVECTOR3* direction) override;
  void SetLightColor(const D3DXCOLOR* colour) override;

  // The colours are the children's (the halo's, a moon's).
  HRESULT SetColor(int index, const D3DXCOLOR* colour) override;
  D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) override;
  int GetColorCount() override;

  void SetParams(const PlanetoidGraphicParams& params);
  void SetParamsByPath(const PlanetoidGraphicParams& params);
  void SetSphere(float rotationSpeed, float size, IDirect3DTexture9* texture);
  void SetSphereByPath(float rotationSpeed, float size, const char* path);
  // At most kMaxCityLights.
  void SetCityLights(float value);
  void SetCloudLevel(int level);
  void AddHalo(float size);

  static void SetForceTnL(bool on) { s_switches.SetForceTnL(on); }
  static void SetForceNoTexture(bool on) { s_switches.SetForceNoTexture(on); }
  static void SetForceNoCityLights(bool on) { s_noCityLights = on; }
  static GraphicSwitches& Switches() { return s_switches; }
  static bool NoCityLights() { return s_noCityLights; }

  // For the tests.
  float Size() const { return m_size; }
  float RotationSpeed() const { return m_rotationSpeed; }
  float CityLights() const { return m_cityLights; }
  float CloudSpeed() const { return m_cloudSpeed; }
  int CloudLevel() const { return m_cloudLevel; }
  const std::string& CloudName(int layer) const { return layer == 0 ? m_cloudName1 : m_cloudName2; }
  const std::string& TextureFolder() const { return m_textureFolder; }
  const std::string& TextureName() const { return m_textureName; }
  const D3DMATERIAL9& PlainMaterial() const { return m_plainMaterial; }
  IDirect3DTexture9* SurfaceTexture() const { return m_texture; }

 private:
  ID3DXMesh* CreateSphere();
  void ReloadNoiseAndCityLights();
  void SetOwnBounds(float halfSide);
  void ReleaseDeviceObjects(bool surfaceToo);

  static GraphicSwitches s_switches;
  static bool s_noCityLights;

  ID3DXEffect* m_effect = nullptr;
  ID3DXMesh* m_sphere = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  IDirect3DTexture9* m_cloud1 = nullptr;
  IDirect3DTexture9* m_cloud2 = nullptr;
  IDirect3DTexture9* m_noise = nullptr;
  LitEffectHandles m_handles;
  D3DXHANDLE m_diffuseTexture = nullptr;
  D3DXHANDLE m_sizeHandle = nullptr;
  D3DXHANDLE m_population = nullptr;
  D3DXHANDLE m_technique = nullptr;
  D3DXHANDLE m_cloudTexture = nullptr;
  D3DXHANDLE m_cloudTexture2 = nullptr;
  D3DXHANDLE m_noiseTexture = nullptr;
  D3DXHANDLE m_cloudTime = nullptr;
  D3DMATERIAL9 m_plainMaterial{};
  float m_size = -1.0f;
  float m_rotationSpeed = -1.0f;
  float m_clock = 0.0f;
  float m_cityLights = -1.0f;
  float m_cloudSpeed = 0.0f;
  int m_cloudLevel = 0;
  std::string m_textureName;
  std::string m_cloudName1;
  std::string m_cloudName2;
  std::string m_textureFolder;
  IScene* m_scene = nullptr;
};
