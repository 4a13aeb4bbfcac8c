// A star of the galaxy map: a sphere turning slowly about its vertical
// axis, drawn with "star.fx" (moving flames from a surface texture and
// noise) or, on the fixed-function path, as a textured or plain-coloured lit
// sphere; and a camera-facing glow billboard round it.
//
// Unset values draw once from the display stream, so no two stars look the
// same and a device restore keeps each star's look. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"

// The record SetParams takes. Noise seeds, quality and turbulence of 0 or
// less leave the current values.
struct StarGraphicParams {
  float rotationSpeed = -10.0f;
  float sunSize = -10.0f;
  const char* textureName = nullptr;
  const char* glowTextureName = nullptr;
  float noiseSeed0 = -1.0f;
  float noiseSeed1 = -1.0f;
  float quality = -1.0f;
  float turbulence = -1.0f;
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
};

class CStarBatch;

class CStarGraphic : public CSceneNode {
 public:
  CStarGraphic();
  ~CStarGraphic() override;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override { return Init(scene); }
  LONG GetPolyCount() override;
  virtual HRESULT Init(IScene* scene);
  virtual HRESULT SetParams(const StarGraphicParams& params);

  // "GfxForceTnL" and "GfxForceNoTexStars" (which forces the fixed path too).
  static void SetForceTnL(bool on) { s_switches.SetForceTnL(on); }
  static void SetForceNoTextures(bool on) { s_switches.SetForceNoTexture(on); }
  static GraphicSwitches& Switches() { return s_switches; }

  // For the tests.
  float SunSize() const { return m_sunSize; }
  float RotationSpeed() const { return m_rotationSpeed; }
  float NoiseSeed(int i) const { return i == 0 ? m_noiseSeed0 : m_noiseSeed1; }
  float Quality() const { return m_quality; }
  float Turbulence() const { return m_turbulence; }
  const D3DMATERIAL9& Material() const { return m_material; }
  D3DXHANDLE Technique() const { return m_technique; }

 private:
  ID3DXMesh* CreateSphere();
  void ReleaseDeviceObjects();
  void AddGlow(float side);
  bool HasLocalMatrix() const;

  static GraphicSwitches s_switches;

  ID3DXEffect* m_effect = nullptr;
  ID3DXMesh* m_sphere = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  D3DXHANDLE m_worldViewProjection = nullptr;
  D3DXHANDLE m_world = nullptr;
  D3DXHANDLE m_view = nullptr;
  D3DXHANDLE m_projection = nullptr;
  D3DXHANDLE m_t = nullptr;
  D3DXHANDLE m_flameTex = nullptr;
  D3DXHANDLE m_noiseTex = nullptr;
  D3DXHANDLE m_sunSizeHandle = nullptr;
  D3DXHANDLE m_noiseSeed0Handle = nullptr;
  D3DXHANDLE m_noiseSeed1Handle = nullptr;
  D3DXHANDLE m_qualityHandle = nullptr;
  D3DXHANDLE m_turbulenceHandle = nullptr;
  D3DXHANDLE m_technique = nullptr;
  D3DMATERIAL9 m_material{};
  float m_noiseSeed0 = -1.0f;
  float m_noiseSeed1 = -1.0f;
  float m_sunSize = -10.0f;
  float m_rotationSpeed = -10.0f;
  float m_quality = -1.0f;
  float m_turbulence = -1.0f;
  std::string m_textureName;
  std::string m_glowTextureName;
  float m_time = 0.0f;
  IScene* m_scene = nullptr;
  // The effect path's stars draw together after the walk.
  std::shared_ptr<CStarBatch> m_batch;
};
