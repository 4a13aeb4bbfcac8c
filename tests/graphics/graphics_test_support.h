// Helpers of the graphic nodes' call-list tests: a scene on a recording
// device, and one node's frame (its pre-render, render and post-render).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "graphics/starbox.h"
#include "render9/d3dx9tex.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"

namespace graphics_test {

struct RecordingScene {
  r9::NullDevice* device = nullptr;
  IScene* scene = nullptr;
  bool Open(UINT width = 64, UINT height = 64) {
    if (r9::CreateNullDevice(width, height, &device) != S_OK) return false;
    scene = CreateScene(device);
    return scene != nullptr;
  }
  void Close() {
    if (scene != nullptr) {
      scene->Cleanup();
      scene->Delete();
      scene = nullptr;
    }
    if (device != nullptr) device->Release();
    device = nullptr;
    DestroyGlobalResourceManager();
  }
};

// Registers the generated graphics folder's models and pictures under the
// base word "gfx", as the programs do.
inline bool RegisterGraphicsFolder(const char* folder) {
  if (ResourceManagerSetBaseDirectory("gfx") != S_OK) return false;
  for (const char* pattern : {"*.x", "*.png"}) {
    if (ResourceManagerRegisterFiles(folder, pattern) != S_OK) return false;
  }
  return true;
}

// The lines of one node's frame, recorded from a clean list.
inline std::vector<std::string> DrawNode(RecordingScene& s, ISceneNode* node) {
  s.device->ClearCalls();
  node->PreRender(s.scene);
  node->Render(s.scene);
  node->PostRender(s.scene);
  return s.device->Calls();
}

// The recorded lines that start with prefix, in order.
inline std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// The star vertices of a star box, as bytes.
inline std::vector<unsigned char> StarBytes(CStarbox* box) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(box->StarCount()) * sizeof(CStarbox::StarVertex));
  void* data = nullptr;
  if (SUCCEEDED(box->VertexBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY))) {
    std::memcpy(bytes.data(), data, bytes.size());
    box->VertexBuffer()->Unlock();
  }
  return bytes;
}

// The blend and first-stage states the program's frame sets on the device at
// start-up, which the GL tests' pictures are drawn with.
inline void SetFrameBlendStates(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// An 8 × 8 checker of two colours saved as a PNG at path (the test hulls'
// texture); false when the device could not make or save it.
inline bool WriteCheckerTexture(IDirect3DDevice9* device, const std::string& path, DWORD odd, DWORD even) {
  IDirect3DTexture9* t = nullptr;
  if (device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr) != S_OK) return false;
  D3DLOCKED_RECT rect{};
  if (t->LockRect(0, &rect, nullptr, 0) != S_OK) {
    t->Release();
    return false;
  }
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<unsigned char*>(rect.pBits) + y * rect.Pitch);
    for (int x = 0; x < 8; ++x) row[x] = ((x + y) % 2) != 0 ? odd : even;
  }
  t->UnlockRect(0);
  const bool saved = D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr) == S_OK;
  t->Release();
  return saved;
}

// A square view of side pixels with a 45° field of view, y up, the eye at
// eye looking at target.
inline void LookFrom(ICamera* camera, UINT side, float nearPlane, float farPlane, const D3DXVECTOR3& eye,
                     const D3DXVECTOR3& target) {
  camera->SetViewport(D3DVIEWPORT9{0, 0, side, side, nearPlane, farPlane});
  camera->SetYAxisUp(true);
  camera->SetFieldOfView(D3DX_PI / 4.0f);
  camera->SetFreeLook(true);
  D3DXVECTOR3 look;
  const D3DXVECTOR3 towards = target - eye;
  D3DXVec3Normalize(&look, &towards);
  camera->SetEyeAndDirection(eye, look);
}

}  // namespace graphics_test
