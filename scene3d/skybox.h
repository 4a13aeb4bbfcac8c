// The skybox: six textured squares drawn as the inside of a cube around the
// node's origin, without depth test, depth writes or lighting and with a
// projection of its own, so that it shows as an infinitely distant
// background behind everything else. ISkybox lets an owner hand it the
// projection to use; the game's star box answers the same interface.
#pragma once

#include <string>

#include "scene3d/quad3d.h"
#include "scene3d/scene_node.h"

class ISkybox : public ICoreUnknown {
 public:
  // E_POINTER for null; else the sky projection becomes *matrix.
  virtual HRESULT SetTransform(const D3DXMATRIX* matrix) = 0;

 protected:
  ~ISkybox() = default;
};

class CSkybox final : public CSceneNode, public ISkybox {
 public:
  static constexpr int kFaces = 6;

  CSkybox();
  ~CSkybox() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT SetTransform(const D3DXMATRIX* matrix) override;

  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return 12; }
  // Takes the six textures and the device's current projection.
  virtual HRESULT Init(IScene* scene);

  // The cube's edge: the face quad and the six face matrices follow it.
  void SetSize(float size);
  void SetFiles(const char* folder, const char* const files[kFaces]);
  const D3DXMATRIX& FaceMatrix(int face) const { return m_faceMatrices[face]; }
  const D3DXMATRIX& SkyProjection() const { return m_skyProjection; }
  IDirect3DTexture9* FaceTexture(int face) const { return m_faceTextures[face]; }

 private:
  C3DQuad* m_quad = nullptr;
  float m_size = 0.0f;
  D3DXMATRIX m_faceMatrices[kFaces];
  IDirect3DTexture9* m_faceTextures[kFaces]{};
  std::string m_folder;
  std::string m_files[kFaces];
  D3DXMATRIX m_skyProjection;
};

// Faces in the order front (+z), back, right, left, top, bottom. Not attached
// to the scene; one reference for the caller.
SCENELITH_API ISceneNode* CreateSkybox(IScene* scene, float size, const char* folder, const char* file0,
                                       const char* file1, const char* file2, const char* file3, const char* file4,
                                       const char* file5);
