#include "graphics/image_gen.h"

#include <cmath>

#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "graphics/galaxy_view.h"
#include "graphics/offscreen_scene.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "render9/d3dx9tex.h"
#include "scene3d/bound_box.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

IDirect3DDevice9* Device() { return GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr; }

// The node alone in the caller's texture, seen from (−1, 1, 1) at the
// length of its bounds' diagonal.
HRESULT RenderIntoTexture(IDirect3DDevice9* device, ISceneNode* node, const CBoundBox& bounds,
                          IDirect3DTexture9* texture) {
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  COffscreenScene renderer(device, 0);
  IDirect3DTexture9* target = texture;
  return renderer.RenderNodeToTexture(node, desc.Width, &target, static_cast<D3DPOOL>(0),
                                      QV2ImageGen::PictureDistance(bounds.Lo(), bounds.Hi()),
                                      D3DXVECTOR3(-1.0f, 1.0f, 1.0f), bounds.Mid());
}

// The ship picture's common steps: the empire's colours, then the node
// drawn into the texture.
HRESULT RenderShipPicture(IDirect3DDevice9* device, ISceneNode* node, const classCivilization* empire,
                          IDirect3DTexture9* texture) {
  if (!SetEmpireShipColours(node, empire))
    DebugMessage("QV2ImageGen::CreateShipDesignImage FAILED to colorize the ship graphic");
  // The empire record keeps no ship texture path of its own yet, so a design
  // picture keeps its style's textures.
  CBoundBox bounds;
  if (node->GetBounds(&bounds) == nullptr || bounds.IsEmpty()) {
    DebugMessage(
        "QV2ImageGen::CreateShipDesignImage FAILED to get bound box "
        "from ship node");
    node->Release();
    return E_FAIL;
  }
  const HRESULT hr = RenderIntoTexture(device, node, bounds, texture);
  node->Release();
  return hr;
}

}  // namespace

float QV2ImageGen::PictureDistance(const D3DXVECTOR3& lower, const D3DXVECTOR3& upper) {
  const D3DXVECTOR3 diagonal = upper - lower;
  const float length = D3DXVec3Length(&diagonal);
  return std::isfinite(length) && length >= 1.0f ? length : 1.0f;
}

HRESULT QV2ImageGen::CreateScreenShotImage(const char* fileName, UINT width, UINT height, DWORD format) {
  QV_ASSERT_WINDOW_THREAD();
  IDirect3DDevice9* device = Device();
  if (device == nullptr) {
    DebugMessage("QV2ImageGen::CreateScreenShotImage FAILED because device is NULL");
    return 0;
  }
  IDirect3DSurface9* surface = nullptr;
  HRESULT hr =
      device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr);
  if (FAILED(hr) || surface == nullptr) {
    DebugMessage("QV2ImageGen::CreateScreenShotImage FAILED to create image surface");
    return FAILED(hr) ? hr : E_FAIL;
  }
  hr = device->GetFrontBufferData(0, surface);
  if (FAILED(hr)) {
    DebugMessage(
        "QV2ImageGen::CreateScreenShotImage FAILED to copy front "
        "buffer data, attempting to copy back buffer data");
    surface->Release();
    surface = nullptr;
    hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
    if (FAILED(hr) || surface == nullptr) {
      DebugMessage("QV2ImageGen::CreateScreenShotImage FAILED to copy back buffer data");
      return FAILED(hr) ? hr : E_FAIL;
    }
  }
  hr = D3DXSaveSurfaceToFileA(fileName, static_cast<D3DXIMAGE_FILEFORMAT>(format), surface, nullptr, nullptr);
  surface->Release();
  if (FAILED(hr)) DebugMessage("QV2ImageGen::CreateScreenShotImage FAILED to save surface to file");
  return hr;
}

HRESULT QV2ImageGen::CreateScreenShotJpeg(const char* fileName, UINT width, UINT height) {
  return CreateScreenShotImage(fileName, width, height, D3DXIFF_JPG);
}

HRESULT QV2ImageGen::CreateScreenShotPng(const char* fileName, UINT width, UINT height) {
  return CreateScreenShotImage(fileName, width, height, D3DXIFF_PNG);
}

HRESULT QV2ImageGen::CreatePlanetImageTexture(classPlanet* planet, IDirect3DTexture9* texture) {
  QV_ASSERT_WINDOW_THREAD();
  if (planet == nullptr || texture == nullptr) return E_INVALIDARG;
  if (g_pMainMap == nullptr) return E_FAIL;
  IDirect3DDevice9* device = Device();
  if (device == nullptr) {
    DebugMessage("QV2ImageGen::CreatePlanetImageTexture FAILED because device is NULL");
    return E_FAIL;
  }
  ISceneNode* node = g_pMainMap->CreatePlanetGraphic(planet, false, true, -1.0f);
  if (node == nullptr) {
    DebugMessage("QV2ImageGen::CreatePlanetImageTexture FAILED to create planet node");
    return E_FAIL;
  }
  CBoundBox bounds;
  if (node->GetBounds(&bounds) == nullptr || bounds.IsEmpty()) {
    DebugMessage(
        "QV2ImageGen::CreatePlanetImageTexture FAILED to get bound "
        "box from planet node");
    node->Release();
    return E_FAIL;
  }
  const HRESULT hr = RenderIntoTexture(device, node, bounds, texture);
  node->Release();
  return hr;
}

HRESULT QV2ImageGen::CreateShipDesignImage(const classShipTypes* design, ULONG empireId,
                                           IDirect3DTexture9* texture) {
  QV_ASSERT_WINDOW_THREAD();
  if (design == nullptr || texture == nullptr) return E_INVALIDARG;
  if (g_pMainMap == nullptr) return E_FAIL;
  IDirect3DDevice9* device = Device();
  if (device == nullptr) {
    DebugMessage("QV2ImageGen::CreateShipDesignImage FAILED because device is NULL");
    return E_FAIL;
  }
  const classCivilization* empire = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(empireId) : nullptr;
  const char* prefix = nullptr;
  if (empire == nullptr)
    DebugMessage(
        "QV2ImageGen::CreateShipDesignImage FAILED to find "
        "civilization with id=%lu",
        static_cast<unsigned long>(empireId));
  else if (empire->GetShipStyle() != nullptr)
    prefix = empire->GetShipStylePrefix();
  const std::string folder = g_pGalaxy != nullptr ? g_pGalaxy->GetShipConfigDir(design) : std::string();
  ISceneNode* node = g_pMainMap->CreateShipNodeFromDesignInCell(
      0, 0, 0, 0, design->GetModel(), prefix != nullptr ? prefix : "", folder.c_str(), false, true, true);
  if (node == nullptr) {
    DebugMessage("QV2ImageGen::CreateShipDesignImage FAILED to create ship node");
    return E_FAIL;
  }
  return RenderShipPicture(device, node, empire, texture);
}

HRESULT QV2ImageGen::CreateShipDesignImage(classStarShip* ship, ULONG empireId, IDirect3DTexture9* texture) {
  QV_ASSERT_WINDOW_THREAD();
  if (ship == nullptr || texture == nullptr) return E_INVALIDARG;
  if (g_pMainMap == nullptr) return E_FAIL;
  IDirect3DDevice9* device = Device();
  if (device == nullptr) {
    DebugMessage("QV2ImageGen::CreateShipDesignImage FAILED because device is NULL");
    return E_FAIL;
  }
  const classCivilization* empire = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(empireId) : nullptr;
  if (empire == nullptr)
    DebugMessage(
        "QV2ImageGen::CreateShipDesignImage FAILED to find "
        "civilization with id=%lu",
        static_cast<unsigned long>(empireId));
  ISceneNode* node = g_pMainMap->CreateShipGraphic(ship, true);
  if (node == nullptr) {
    DebugMessage("QV2ImageGen::CreateShipDesignImage FAILED to create ship node");
    return E_FAIL;
  }
  return RenderShipPicture(device, node, empire, texture);
}
