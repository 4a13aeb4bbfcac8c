/*
 * Draws one scene node by itself into a square texture by lending it to a private scene on the
 * caller's device. The constructor makes that scene, and RenderNodeToTexture moves the node under
 * its root, aims the camera, draws, and puts the node back before it works on the finished
 * picture. CopyToPool can then turn the render target into a texture of another pool. Once the
 * node has been moved, a failed step falls through to the restoring code instead of returning.
 */
#include "graphics/offscreen_scene.h"

#include <cstring>

#include "core/core_unknown.h"
#include "graphics/lit_node.h"
#include "render9/d3dx9core.h"
#include "render9/d3dx9tex.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

// Copies the render target's picture into a new texture of pool: through a
// system-memory surface, row by row with each surface's own pitch.
HRESULT CopyToPool(IDirect3DDevice9* device, IDirect3DTexture9* target, UINT size, D3DPOOL pool,
                   IDirect3DTexture9** out) {
  CCoreRef<IDirect3DSurface9> targetSurface;
  HRESULT hr = target->GetSurfaceLevel(0, targetSurface.Receive());
  if (FAILED(hr)) return hr;
  CCoreRef<IDirect3DSurface9> system;
  // GetRenderTargetData needs a system-memory surface of the target's own size and format. If size
  // differs from the target's, that call fails and nothing is copied.
  hr = device->CreateOffscreenPlainSurface(size, size, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, system.Receive(),
                                           nullptr);
  if (SUCCEEDED(hr)) hr = device->GetRenderTargetData(targetSurface.Get(), system.Get());
  CCoreRef<IDirect3DTexture9> copy;
  if (SUCCEEDED(hr)) hr = D3DXCreateTexture(device, size, size, 1, 0, D3DFMT_A8R8G8B8, pool, copy.Receive());
  if (SUCCEEDED(hr)) {
    D3DLOCKED_RECT from{}, to{};
    hr = system->LockRect(&from, nullptr, D3DLOCK_READONLY);
    if (SUCCEEDED(hr)) {
      hr = copy->LockRect(0, &to, nullptr, 0);
      if (SUCCEEDED(hr)) {
        const auto* src = static_cast<const unsigned char*>(from.pBits);
        auto* dst = static_cast<unsigned char*>(to.pBits);
        for (UINT row = 0; row < size; ++row) {
          // A row holds size × 4 bytes of A8R8G8B8 pixels, so 256 bytes for a size of 64. Either
          // pitch may be larger than that, so one memcpy over the whole picture could shift the
          // rows.
          std::memcpy(dst + static_cast<std::size_t>(row) * static_cast<std::size_t>(to.Pitch),
                      src + static_cast<std::size_t>(row) * static_cast<std::size_t>(from.Pitch),
                      static_cast<std::size_t>(size) * 4u);
        }
        copy->UnlockRect(0);
      }
      system->UnlockRect();
    }
  }
  // out is written only on success, so the caller's pointer keeps its old value after a failure.
  if (FAILED(hr)) return hr;
  *out = copy.Detach();
  return S_OK;
}

}  // namespace

// A failed CreateScene leaves m_scene null. The object can still be destroyed, and
// RenderNodeToTexture then answers E_INVALIDARG.
COffscreenScene::COffscreenScene(IDirect3DDevice9* device, D3DCOLOR clearColour) : m_device(device) {
  if (m_device != nullptr) m_device->AddRef();
  m_scene = CreateScene(device);
  if (m_scene != nullptr) {
    m_scene->SetClearColor(clearColour);
    m_scene->SetRenderFlags(SCENE_CLEAR);
  }
}

// The scene gives up its device objects and goes first, while this object still holds its
// reference on the device.
COffscreenScene::~COffscreenScene() {
  if (m_scene != nullptr) {
    m_scene->InvalidateDeviceObjects();
    m_scene->Cleanup();
    m_scene->Delete();
  }
  ReleaseAndClear(m_device);
  ReleaseAndClear(m_spare);
}

HRESULT COffscreenScene::RenderNodeToTexture(ISceneNode* node, UINT size, IDirect3DTexture9** texture,
                                             D3DPOOL copyPool, float distance, const D3DXVECTOR3& direction,
                                             const D3DXVECTOR3& target) {
  if (texture == nullptr) return E_INVALIDARG;
  // These checks come before the node is touched, so an early return has nothing to undo.
  if (node == nullptr || m_scene == nullptr || m_device == nullptr || size == 0) return E_INVALIDARG;
  // The node is only lent: the reference keeps it alive while it moves
  // between its parent and the private root.
  node->AddRef();
  ISceneNode* parent = node->GetParent();
  D3DXMATRIX local, identity;
  // Under an identity matrix the node sits at the private root's origin, so eye and target are
  // measured from the node itself and not from its place in its own scene.
  node->GetLocalMatrix(&local);
  D3DXMatrixIdentity(&identity);
  node->SetLocalMatrix(&identity);
  m_scene->GetRoot()->AddChild(node);

  D3DXVECTOR3 unit;
  // A direction of (0, 0, -2) with a distance of 100 puts the eye at (0, 0, -100). With the target
  // at the origin, look becomes (0, 0, 1).
  D3DXVec3Normalize(&unit, &direction);
  const D3DXVECTOR3 eye = unit * distance;
  D3DXVECTOR3 look;
  const D3DXVECTOR3 towards = target - eye;
  D3DXVec3Normalize(&look, &towards);
  if (ICamera* camera = m_scene->GetCamera()) {
    camera->SetYAxisUp(true);
    camera->SetPitchRange(-D3DX_PI / 2.0f, D3DX_PI / 2.0f);
    camera->SetFreeLook(true);
    camera->SetEyeAndDirection(eye, look);
  }
  const D3DVIEWPORT9 viewport{0, 0, size, size, 0.0f, 1.0f};

  // The result is not tested here. A texture that could not be made stays null, which skips the
  // drawing and is answered after the node is back.
  if (*texture == nullptr)
    D3DXCreateTexture(m_device, size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture);
  if (*texture != nullptr) {
    CCoreRef<IDirect3DSurface9> surface;
    if (SUCCEEDED((*texture)->GetSurfaceLevel(0, surface.Receive()))) {
      D3DSURFACE_DESC desc{};
      surface->GetDesc(&desc);
      CCoreRef<ID3DXRenderToSurface> renderer;
      // Size and format come from the surface itself, since the caller may have passed in a
      // texture of its own. The helper brings a D16 depth buffer, so the drawing does not depend
      // on the one bound to the device.
      if (SUCCEEDED(D3DXCreateRenderToSurface(m_device, desc.Width, desc.Height, desc.Format, TRUE,
                                              D3DFMT_D16, renderer.Receive())) &&
          SUCCEEDED(renderer->BeginScene(surface.Get(), &viewport))) {
        m_scene->Render();
        renderer->EndScene(D3DX_FILTER_NONE);
      }
    }
  }

  // This runs whether or not anything was drawn. A node that came without a parent ends without
  // one, and the reference taken at the start is dropped last.
  node->SetLocalMatrix(&local);
  if (ISceneNode* current = node->GetParent()) current->RemoveChild(node);
  if (parent != nullptr) parent->AddChild(node);
  node->Release();

  // With no texture the call serves only to give the caller a failing result.
  if (*texture == nullptr) return D3DXFilterTexture(nullptr, nullptr, D3DX_DEFAULT, D3DX_FILTER_LINEAR);
  // The copy replaces the render target only when it succeeded. Otherwise the caller keeps the
  // render-target texture.
  if (copyPool != D3DPOOL_DEFAULT) {
    IDirect3DTexture9* copy = nullptr;
    if (SUCCEEDED(CopyToPool(m_device, *texture, size, copyPool, &copy))) {
      (*texture)->Release();
      *texture = copy;
    }
  }
  return D3DXFilterTexture(*texture, nullptr, D3DX_DEFAULT, D3DX_FILTER_LINEAR);
}
