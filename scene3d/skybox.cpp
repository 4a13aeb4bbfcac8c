/*
 * Draws a cube from one shared quad, placed six times by the face matrices that SetSize computes.
 * Init loads the textures from the names SetFiles stored, so it has to come after SetFiles;
 * CreateSkybox keeps that order. In a frame, PreRender pushes the states and the node's matrix,
 * Render draws the faces under the sky projection, and PostRender pops what PreRender pushed.
 */
#include "scene3d/skybox.h"

#include <new>

#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

#include "platform/safeguards.h"

CSkybox::CSkybox() : m_quad(new C3DQuad()) {
  m_quad->AddRef();
  for (D3DXMATRIX& m : m_faceMatrices) D3DXMatrixIdentity(&m);
  D3DXMatrixIdentity(&m_skyProjection);
}

CSkybox::~CSkybox() {
  // The scene argument is ignored there, so null will do; the call drops the texture references.
  InvalidateDeviceObjects(nullptr);
  m_quad->Release();
}

bool CSkybox::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  // With two base classes the ISkybox part has its own address, so the pointer handed out must
  // come from the cast.
  if (IsEqualInterfaceId(iid, IID_ISkybox)) {
    *out = static_cast<ISkybox*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CSkybox::SetTransform(const D3DXMATRIX* matrix) {
  if (matrix == nullptr) return E_POINTER;
  // Lasts until the next Init, which reads the device's projection over it; RestoreDeviceObjects
  // runs Init too.
  m_skyProjection = *matrix;
  return S_OK;
}

void CSkybox::SetSize(float size) {
  m_size = size;
  m_quad->SetColor(0xFFFFFFFFu);
  m_quad->SetSize(D3DXVECTOR2(size, size));
  m_quad->Build(true);
  D3DXMATRIX t;
  D3DXMatrixTranslation(&t, 0.0f, 0.0f, size * 0.5f);
  D3DXMATRIX r;
  m_faceMatrices[0] = t;
  // The translation applies first, so the quad moves out along +z and then swings about the
  // origin: with size 10, (0, 0, 5) goes to (0, 0, -5) here and to (5, 0, 0) for face 2.
  m_faceMatrices[1] = t * *D3DXMatrixRotationY(&r, D3DX_PI);
  m_faceMatrices[2] = t * *D3DXMatrixRotationY(&r, D3DX_PI * 0.5f);
  m_faceMatrices[3] = t * *D3DXMatrixRotationY(&r, -D3DX_PI * 0.5f);
  m_faceMatrices[4] = t * *D3DXMatrixRotationX(&r, -D3DX_PI * 0.5f);
  m_faceMatrices[5] = t * *D3DXMatrixRotationX(&r, D3DX_PI * 0.5f);
}

void CSkybox::SetFiles(const char* folder, const char* const files[kFaces]) {
  // A std::string must not be built from null, so null names are stored as empty ones.
  m_folder = folder != nullptr ? folder : "";
  for (int i = 0; i < kFaces; ++i) m_files[i] = files[i] != nullptr ? files[i] : "";
}

HRESULT CSkybox::Init(IScene* scene) {
  IDirect3DDevice9* device = scene->GetDevice();
  IResManager* resources = scene->GetResourceManager();
  for (int i = 0; i < kFaces; ++i) {
    // Init can run again on a live node; the old reference goes before its pointer is overwritten.
    if (m_faceTextures[i] != nullptr) m_faceTextures[i]->Release();
    m_faceTextures[i] = resources->GetTexture(device, m_folder.c_str(), m_files[i].c_str(), ".dds", true);
  }
  device->GetTransform(D3DTS_PROJECTION, &m_skyProjection);
  return S_OK;
}

HRESULT CSkybox::PreRender(IScene* scene) {
  IRenderStateManager* states = scene->GetRenderStateManager();
  states->PushRenderState(D3DRS_ZENABLE, FALSE);
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  return states->PushMatrix(&m_local);
}

HRESULT CSkybox::Render(IScene* scene) {
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  D3DXMATRIX saved;
  // The projection is device state shared with the rest of the scene, so it is saved here and put
  // back after the last face.
  device->GetTransform(D3DTS_PROJECTION, &saved);
  device->SetTransform(D3DTS_PROJECTION, &m_skyProjection);
  for (int i = 0; i < kFaces; ++i) {
    states->PushMatrix(&m_faceMatrices[i]);
    device->SetTexture(0, m_faceTextures[i]);
    m_quad->Render(device);
    states->PopMatrix();
  }
  device->SetTransform(D3DTS_PROJECTION, &saved);
  return S_OK;
}

HRESULT CSkybox::PostRender(IScene* scene) {
  IRenderStateManager* states = scene->GetRenderStateManager();
  states->PopRenderState(D3DRS_ZENABLE);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  states->PopRenderState(D3DRS_LIGHTING);
  return states->PopMatrix();
}

HRESULT CSkybox::InvalidateDeviceObjects(IScene*) {
  for (IDirect3DTexture9*& texture : m_faceTextures) {
    if (texture != nullptr) {
      texture->Release();
      // Nulling the pointer keeps a later Init or the destructor from releasing the texture twice.
      texture = nullptr;
    }
  }
  return S_OK;
}

HRESULT CSkybox::RestoreDeviceObjects(IScene* scene) {
  InvalidateDeviceObjects(scene);
  return Init(scene);
}

ISceneNode* CreateSkybox(IScene* scene, float size, const char* folder, const char* file0, const char* file1,
                         const char* file2, const char* file3, const char* file4, const char* file5) {
  auto* node = new (std::nothrow) CSkybox();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetSize(size);
  const char* const files[CSkybox::kFaces] = {file0, file1, file2, file3, file4, file5};
  node->SetFiles(folder, files);
  // Without a scene the node has its geometry and file names but no textures until Init is called.
  if (scene != nullptr) node->Init(scene);
  return static_cast<ISceneNode*>(node);
}
