// Helpers of the scene library's call-list tests on the recording device.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "render9/d3dx9math.h"
#include "render9/d3dx9tex.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

namespace scene3d_test {

// The recording device's line for a transform of m ("WORLD", "VIEW",
// "PROJECTION").
inline std::string TransformLine(const char* state, const D3DXMATRIX& m) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "SetTransform(%s, #%08" PRIx32 ")", state, r9::RecordedMatrixHash(m));
  return buffer;
}

inline std::string WorldLine(const D3DXMATRIX& m) { return TransformLine("WORLD", m); }

inline D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

inline D3DXMATRIX Identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

// The recorded lines that start with prefix, in order.
inline std::vector<std::string> LinesStarting(r9::NullDevice* device, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : device->Calls()) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// A scene on a 64 x 64 recording device, opened in a fixture's SetUp and
// closed in its TearDown (with the global resource manager).
struct RecordingScene {
  r9::NullDevice* device = nullptr;
  IScene* scene = nullptr;
  bool Open() {
    if (r9::CreateNullDevice(64, 64, &device) != S_OK) return false;
    scene = CreateScene(device);
    return scene != nullptr;
  }
  void Close() {
    if (scene != nullptr) {
      scene->Cleanup();
      scene->Delete();
    }
    if (device != nullptr) device->Release();
    DestroyGlobalResourceManager();
  }
};

// Writes a PNG strip of square frames of side `side` (along x when across,
// else along y); frame i is filled with colours[i].
inline HRESULT WriteStrip(IDirect3DDevice9* device, const std::string& path, UINT side,
                          const std::vector<D3DCOLOR>& colours, bool across = true) {
  const UINT count = static_cast<UINT>(colours.size());
  const UINT width = across ? side * count : side;
  const UINT height = across ? side : side * count;
  IDirect3DSurface9* surface = nullptr;
  HRESULT hr = device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface,
                                                   nullptr);
  if (FAILED(hr)) return hr;
  D3DLOCKED_RECT locked{};
  hr = surface->LockRect(&locked, nullptr, 0);
  if (SUCCEEDED(hr)) {
    for (UINT y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < width; ++x) row[x] = colours[(across ? x : y) / side];
    }
    surface->UnlockRect();
    hr = D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface, nullptr, nullptr);
  }
  surface->Release();
  return hr;
}

// The top-left texel of a texture's first level.
inline D3DCOLOR FirstTexel(IDirect3DTexture9* texture) {
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return 0xDEADBEEF;
  const D3DCOLOR texel = *static_cast<const D3DCOLOR*>(locked.pBits);
  texture->UnlockRect(0);
  return texel;
}

}  // namespace scene3d_test
