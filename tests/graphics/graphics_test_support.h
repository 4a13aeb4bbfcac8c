// Helpers of the graphic nodes' call-list tests: a scene on a recording
// device, and one node's frame (its pre-render, render and post-render).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "graphics/starbox.h"
#include "render9/null_device.h"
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

}  // namespace graphics_test
