// Flat textured rectangles in the node's XZ plane, sized from two corner
// points and drawn with the node's world matrix: the quad node and the
// bitstrip quad node, which animates its texture like the bitstrip
// billboard. Only the corners' extent counts, not their place; corners given
// high first along an axis flip the rectangle along it.
#pragma once

#include <string>
#include <vector>

#include "scene3d/bitstrip_texture.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

class CQuadNode : public CSceneNode, public IColoredNode {
 public:
  CQuadNode() = default;
  ~CQuadNode() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return 2; }

  HRESULT SetColor(int index, const D3DXCOLOR* colour) override;
  D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) override;
  int GetColorCount() override { return 1; }

  // Null texts leave the stored names.
  virtual void SetParams(const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB, const D3DXCOLOR& colour,
                         const char* folder, const char* file);
  virtual HRESULT Init(IScene* scene);

  const std::vector<LITVERTEX>& Vertices() const { return m_vertices; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }

 protected:
  D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  IDirect3DTexture9* m_texture = nullptr;
  std::string m_textureFolder;
  std::string m_textureFile;
  CBoundBox m_corners;
  std::vector<LITVERTEX> m_vertices;
};

class CBitstripQuadNode final : public CQuadNode {
 public:
  CBitstripQuadNode() = default;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  // The strip comes from the folder's drive and directory and the file's
  // name and extension (BitstripPath).
  void SetParams(const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB, const D3DXCOLOR& colour,
                 const char* folder, const char* file) override;
  HRESULT Init(IScene* scene) override;
  void SetAnimation(float framesPerSecond, bool loop);

  CBitstripTexture& Strip() { return m_strip; }

 private:
  CBitstripTexture m_strip;
  float m_framesPerSecond = 30.0f;
  float m_time = 0.0f;
  bool m_loop = true;
};

// Ready nodes, not attached to the scene; one reference for the caller.
SCENELITH_API ISceneNode* CreateQuad(IScene* scene, const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB,
                                     const D3DXCOLOR& colour, const char* folder, const char* file);
SCENELITH_API ISceneNode* CreateBitstripQuad(IScene* scene, const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB,
                                             const D3DXCOLOR& colour, const char* folder, const char* file,
                                             float framesPerSecond, bool loop);
