// A background node: one textured rectangle in screen pixels, drawn with
// pre-transformed vertices behind or over a scene (a full-window backdrop or
// a panel). A texture matrix scales or scrolls the image over the rectangle
// (backdrops tile this way); one colour tints the four corners.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

class IBackground : public ICoreUnknown {
 public:
  virtual HRESULT SetRect(const RECT* rect) = 0;
  virtual HRESULT SetTextureMatrix(const D3DXMATRIX* matrix) = 0;
  // Always E_NOTIMPL; writes nothing.
  virtual HRESULT GetRect(RECT* rect) = 0;
  virtual D3DXMATRIX* GetTextureMatrix() = 0;

 protected:
  ~IBackground() = default;
};

class CBackgroundNode final : public CSceneNode, public IBackground, public IColoredNode {
 public:
  CBackgroundNode();
  ~CBackgroundNode() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT SetRect(const RECT* rect) override;
  HRESULT SetTextureMatrix(const D3DXMATRIX* matrix) override;
  HRESULT GetRect(RECT* rect) override;
  D3DXMATRIX* GetTextureMatrix() override { return &m_textureMatrix; }

  HRESULT SetColor(int index, const D3DXCOLOR* colour) override;
  D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) override;
  int GetColorCount() override { return 1; }

  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;

  void SetTextureNames(const char* folder, const char* file);
  const std::vector<VERTEX2D>& Vertices() const { return m_vertices; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }

 private:
  void EnsureFourVertices();

  std::vector<VERTEX2D> m_vertices;
  IDirect3DTexture9* m_texture = nullptr;
  std::string m_textureFolder;
  std::string m_textureFile;
  D3DXMATRIX m_textureMatrix;
  D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// A node for the rectangle with the texture folder\file taken now; not
// attached to the scene. One reference for the caller.
SCENELITH_API ISceneNode* CreateBackground(IScene* scene, const RECT* rect, const char* folder, const char* file);
