// Small pictures of single nodes (planet images, list icons, design
// thumbnails): the node is lent to a private scene on the same device and
// that scene is drawn into a square texture. The image makers create one,
// render, and destroy it. Main thread only (the device's thread).
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

class IScene;
class ISceneNode;

class COffscreenScene {
 public:
  COffscreenScene(IDirect3DDevice9* device, D3DCOLOR clearColour);
  ~COffscreenScene();
  COffscreenScene(const COffscreenScene&) = delete;
  COffscreenScene& operator=(const COffscreenScene&) = delete;

  // Draws node alone into *texture (size × size, made as a render target
  // when *texture is null), the camera at normalise(direction) × distance
  // looking at target. copyPool ≠ 0: the picture is copied into a new
  // texture of that pool, which replaces *texture. The node goes back to
  // its parent and its local matrix on every path. Returns the result of
  // building the mip levels, or E_INVALIDARG for a null texture pointer.
  HRESULT RenderNodeToTexture(ISceneNode* node, UINT size, IDirect3DTexture9** texture, D3DPOOL copyPool,
                              float distance, const D3DXVECTOR3& direction, const D3DXVECTOR3& target);

  IScene* Scene() const { return m_scene; }

 private:
  IDirect3DTexture9* m_spare = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  IScene* m_scene = nullptr;
};
