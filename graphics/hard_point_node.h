// The ship designer's hard-point indicators: a small translucent red mesh
// at every hard-point frame of a hull model ("hardpoint.x", else a sphere
// of the set radius), and the hard point under a pick ray. Picking returns
// the first frame in array order whose indicator the ray hits, not the
// nearest one.
//
// Ownership: the frames belong to the model; the node owns its mesh and
// sprite. Main thread only.
#pragma once

#include <vector>

#include "render9/d3d9.h"
#include "render9/d3dx9core.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene_node.h"

class CHardPointNode : public CSceneNode {
 public:
  CHardPointNode();
  ~CHardPointNode() override;

  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override;

  void SetFrames(const std::vector<D3DXFRAME_EX*>& frames) { m_frames = frames; }
  void SetRadius(float radius) { m_radius = radius; }
  // The indicator mesh: "hardpoint.x" from the scene's resources, else a
  // 32 × 32 sphere of the radius. Always 0.
  HRESULT CreateDeviceObjects(IDirect3DDevice9* device, IScene* scene);
  D3DXFRAME_EX* PickHardPoint(const D3DXVECTOR3& rayOrigin, const D3DXVECTOR3& rayDirection);

  ID3DXMesh* Mesh() const { return m_mesh; }

 private:
  void ReleaseObjects();

  std::vector<D3DXFRAME_EX*> m_frames;
  ID3DXSprite* m_sprite = nullptr;
  ID3DXMesh* m_mesh = nullptr;
  D3DMATERIAL9 m_material{};
  float m_radius = 0.5f;
};
