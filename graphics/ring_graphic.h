// A planet's ring: a flat textured annulus of 64 segments built at run time
// round the planet, tilted like the planet's moons, drawn with "ring.fx" or
// on the fixed-function path with a translucent grey when textures are off.
// It is a lit child of its planet: the planet's light reaches it.
//
// An unset speed draws from the display stream. Main thread only.
#pragma once

#include <string>

#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"

inline constexpr IID IID_IRingGraphic{
    0x8E58C325, 0x445C, 0x4711, {0x93, 0x7B, 0x7C, 0xDE, 0x2C, 0x18, 0xF1, 0xCE}};

// The values a ring is made from.
struct RingGraphicParams {
  float speed = -1.0f;  // < 0: drawn at Init
  float innerRadius = 0.0f;
  float outerRadius = 0.0f;
  float orbit = 0.0f;       // handed to the effect
  float planetSize = 0.0f;  // handed to the effect
  std::string texturePath;
  D3DXVECTOR3 lightDirection{1.0f, -1.0f, 0.0f};
  D3DXCOLOR lightColor{1.0f, 1.0f, 1.0f, 1.0f};
  float tiltX = 0.0f;  // radians
  float tiltZ = 0.0f;
};

class IRingGraphic : public ICoreUnknown {
 public:
  virtual void SetRing(float speed, float innerRadius, float outerRadius, float orbit, float planetSize,
                       float tiltX, float tiltZ) = 0;

 protected:
  ~IRingGraphic() = default;
};

class CRingGraphic : public CSceneNode, public CLitNode, public IRingGraphic {
 public:
  static constexpr int kSegments = 64;
  // Position, normal and texture coordinates.
  struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
  };
  static const DWORD kFVF;

  CRingGraphic();
  ~CRingGraphic() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override { return Init(scene); }
  LONG GetPolyCount() override { return m_vertices != nullptr ? 2 * kSegments : 0; }
  virtual HRESULT Init(IScene* scene);

  void SetRing(float speed, float innerRadius, float outerRadius, float orbit, float planetSize, float tiltX,
               float tiltZ) override;
  void SetParams(const RingGraphicParams& params);

  static void SetForceTnL(bool on) { s_switches.SetForceTnL(on); }
  static void SetForceNoTexture(bool on) { s_switches.SetForceNoTexture(on); }
  static GraphicSwitches& Switches() { return s_switches; }

  // For the tests.
  float Speed() const { return m_speed; }
  IDirect3DVertexBuffer9* VertexBuffer() const { return m_vertices; }
  const std::string& TextureFolder() const { return m_textureFolder; }
  const std::string& TextureName() const { return m_textureName; }

 private:
  HRESULT BuildMesh();
  void ReleaseDeviceObjects();

  static GraphicSwitches s_switches;

  ID3DXEffect* m_effect = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  IDirect3DVertexBuffer9* m_vertices = nullptr;
  LitEffectHandles m_handles;
  D3DXHANDLE m_diffuseTexture = nullptr;
  D3DXHANDLE m_orbitCenterHandle = nullptr;
  D3DXHANDLE m_orbitHandle = nullptr;
  D3DXHANDLE m_planetSizeHandle = nullptr;
  D3DXHANDLE m_technique = nullptr;
  float m_speed = -1.0f;
  float m_innerRadius = 0.0f;
  float m_outerRadius = 0.0f;
  float m_orbit = 0.0f;
  float m_planetSize = 0.0f;
  D3DXMATRIX m_tilt;
  float m_elapsed = 0.0f;
  D3DXVECTOR4 m_orbitCenter{0.0f, 0.0f, 0.0f, 1.0f};
  std::string m_textureFolder;
  std::string m_textureName;
  IScene* m_scene = nullptr;
};
