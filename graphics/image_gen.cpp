/*
 * Saves the screen to an image file and draws a planet or ship alone into a caller's texture. The
 * picture methods share one path: check the arguments, the galaxy view and the device, have the
 * view build a scene node, take its bounds, choose a camera distance and render through an
 * off-screen scene. Ship pictures add the empire's colours and a search for a distance at which
 * the whole box fits. Nodes and surfaces sit in counted holders, so an early return needs no
 * clean-up of its own.
 */
#include "graphics/image_gen.h"

#include <cmath>
#include <string>

#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/galaxy_view.h"
#include "graphics/offscreen_scene.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "render9/d3dx9tex.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

// Null both before the application hooks exist and while they have no device, so callers need a
// single test.
IDirect3DDevice9* Device() { return GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr; }

// Not of unit length (it is √3 long), so distance arithmetic has to normalise it first, as
// ShipPictureDistance does.
const D3DXVECTOR3 kPictureDirection(-1.0f, 1.0f, 1.0f);

// The node alone in the caller's texture, seen from (−1, 1, 1) at the
// length of its bounds' diagonal; a ship from as far as its whole box
// needs.
HRESULT RenderIntoTexture(IDirect3DDevice9* device, ISceneNode* node, const CBoundBox& bounds,
                          IDirect3DTexture9* texture, bool wholeBoxInView) {
  D3DSURFACE_DESC desc{};
  // Only the width of level 0 is passed on as the picture size, which is why the texture has to be
  // square.
  texture->GetLevelDesc(0, &desc);
  COffscreenScene renderer(device, 0);
  IDirect3DTexture9* target = texture;
  float distance = QV2ImageGen::PictureDistance(bounds.Lo(), bounds.Hi());
  ICamera* camera = renderer.Scene() != nullptr ? renderer.Scene()->GetCamera() : nullptr;
  // The corner test needs the camera's real field of view; without a camera the plain diagonal
  // distance stands.
  if (wholeBoxInView && camera != nullptr)
    distance = QV2ImageGen::ShipPictureDistance(bounds.Lo(), bounds.Hi(), kPictureDirection,
                                                camera->GetFieldOfView());
  return renderer.RenderNodeToTexture(node, desc.Width, &target, static_cast<D3DPOOL>(0), distance,
                                      kPictureDirection, bounds.Mid());
}

// The ship picture's common steps: the empire's colours, then the node
// drawn into the texture. The holder gives the node's reference back.
HRESULT RenderShipPicture(IDirect3DDevice9* device, const CCoreRef<ISceneNode>& node,
                          const classCivilization* empire, IDirect3DTexture9* texture) {
  // A failed colouring is logged and the picture is still drawn; only missing bounds stop it.
  if (!SetEmpireShipColours(node.Get(), empire))
    DebugMessage("QV2ImageGen::CreateShipDesignImage FAILED to colorize the ship graphic");
  // The empire record keeps no ship texture path of its own yet, so a design
  // picture keeps its style's textures.
  CBoundBox bounds;
  // Without a usable box there is neither a distance nor a middle to aim at, so nothing is
  // rendered.
  if (node->GetBounds(&bounds) == nullptr || bounds.IsEmpty()) {
    DebugMessage(
        "QV2ImageGen::CreateShipDesignImage FAILED to get bound box "
        "from ship node");
    return E_FAIL;
  }
  return RenderIntoTexture(device, node.Get(), bounds, texture, true);
}

}  // namespace

float QV2ImageGen::PictureDistance(const D3DXVECTOR3& lower, const D3DXVECTOR3& upper) {
  const D3DXVECTOR3 diagonal = upper - lower;
  const float length = D3DXVec3Length(&diagonal);
  // A box from (−1, −2, −2) to (1, 2, 2) has the diagonal (2, 4, 4) and gives 6. Infinite or NaN
  // lengths, like those under 1, become 1, so the result is always finite and positive.
  return std::isfinite(length) && length >= 1.0f ? length : 1.0f;
}

float QV2ImageGen::ShipPictureDistance(const D3DXVECTOR3& lower, const D3DXVECTOR3& upper,
                                       const D3DXVECTOR3& direction, float fieldOfView) {
  // The diagonal is the smallest distance considered; the search below can only move the camera
  // away.
  float distance = PictureDistance(lower, upper);
  D3DXVECTOR3 unit;
  D3DXVec3Normalize(&unit, &direction);
  // Written as a negated range so that a NaN angle is refused too. At π or beyond the half-angle's
  // tangent is no longer a usable positive slope.
  if (!(fieldOfView > 0.0f && fieldOfView < D3DX_PI) || !std::isfinite(D3DXVec3Length(&unit)))
    return distance;
  // A corner fits when it lies in front of the eye and within the view's
  // half-angle on both axes, with a twentieth of the view spare.
  const float reach = 0.95f * std::tan(fieldOfView / 2.0f);
  const D3DXVECTOR3 middle = (lower + upper) * 0.5f;
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  // Each failed try moves the eye a tenth further out: 10, 11, 12.1 and so on. The result is
  // therefore the first step that fits, not the exact minimum. The bound of 64 tries, about 446
  // times the starting distance, ends the search for a box that never fits.
  for (int step = 0; step < 64; ++step) {
    // The eye is set off from the origin, while the view turns toward the box's middle. For a box
    // that is not centred on the origin, each step thus changes the viewing angle as well as the
    // distance.
    const D3DXVECTOR3 eye = unit * distance;
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &middle, &up);
    bool fits = true;
    for (int corner = 0; corner < 8 && fits; ++corner) {
      // The three bits of the corner number pick the upper or lower bound of x, y and z: corner 5
      // (binary 101) is upper x, lower y, upper z.
      const D3DXVECTOR3 p((corner & 1) != 0 ? upper.x : lower.x, (corner & 2) != 0 ? upper.y : lower.y,
                          (corner & 4) != 0 ? upper.z : lower.z);
      D3DXVECTOR3 v;
      D3DXVec3TransformCoord(&v, &p, &view);
      // In view space z is the depth, and the visible half-width grows with it. At 45° reach is
      // 0.95 × tan 22.5°, about 0.39, so a corner 10 units ahead may lie up to 3.9 off the axis.
      fits = v.z > 0.0f && std::fabs(v.x) <= reach * v.z && std::fabs(v.y) <= reach * v.z;
    }
    if (fits) break;
    distance *= 1.1f;
  }
  return distance;
}

HRESULT QV2ImageGen::CreateScreenShotImage(const char* fileName, UINT width, UINT height, DWORD format) {
  QV_ASSERT_WINDOW_THREAD();
  IDirect3DDevice9* device = Device();
  if (device == nullptr) {
    DebugMessage("QV2ImageGen::CreateScreenShotImage FAILED because device is NULL");
    return 0;
  }
  CCoreRef<IDirect3DSurface9> surface;
  HRESULT hr = device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH,
                                                   surface.Receive(), nullptr);
  // A success code without a surface is turned into E_FAIL, so the caller does not take it for a
  // saved image.
  if (FAILED(hr) || surface == nullptr) {
    DebugMessage("QV2ImageGen::CreateScreenShotImage FAILED to create image surface");
    return FAILED(hr) ? hr : E_FAIL;
  }
  hr = device->GetFrontBufferData(0, surface.Get());
  if (FAILED(hr)) {
    DebugMessage(
        "QV2ImageGen::CreateScreenShotImage FAILED to copy front "
        "buffer data, attempting to copy back buffer data");
    // The holder now refers to the back buffer itself instead of the scratch surface, so the save
    // below works on whichever was obtained. The requested width and height have no effect on this
    // path, because the back buffer has its own size.
    hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, surface.Receive());
    if (FAILED(hr) || surface == nullptr) {
      DebugMessage("QV2ImageGen::CreateScreenShotImage FAILED to copy back buffer data");
      return FAILED(hr) ? hr : E_FAIL;
    }
  }
  // The format number is passed to D3DX as it is, so it must be a D3DXIMAGE_FILEFORMAT value. The
  // null palette and rectangle save the whole surface.
  hr = D3DXSaveSurfaceToFileA(fileName, static_cast<D3DXIMAGE_FILEFORMAT>(format), surface.Get(), nullptr,
                              nullptr);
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
  // Adopt takes over the reference that the builder hands out, so the node is given back on every
  // return below.
  const auto node = CCoreRef<ISceneNode>::Adopt(g_pMainMap->CreatePlanetGraphic(planet, false, true, -1.0f));
  if (!node) {
    DebugMessage("QV2ImageGen::CreatePlanetImageTexture FAILED to create planet node");
    return E_FAIL;
  }
  CBoundBox bounds;
  if (node->GetBounds(&bounds) == nullptr || bounds.IsEmpty()) {
    DebugMessage(
        "QV2ImageGen::CreatePlanetImageTexture FAILED to get bound "
        "box from planet node");
    return E_FAIL;
  }
  // False keeps the diagonal distance and skips the corner search that ship pictures use.
  return RenderIntoTexture(device, node.Get(), bounds, texture, false);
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
  // A missing galaxy and an unknown id both end as a null empire, which is logged but does not
  // stop the picture.
  const classCivilization* empire = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(empireId) : nullptr;
  // Stays empty when there is no empire or the empire has no ship style.
  std::string prefix;
  if (empire == nullptr)
    DebugMessage(
        "QV2ImageGen::CreateShipDesignImage FAILED to find "
        "civilization with id=%lu",
        static_cast<unsigned long>(empireId));
  else if (empire->Ships().GetShipStyle() != nullptr)
    prefix = empire->Ships().GetShipStyle()->GetFilePrefix();
  const std::string folder =
      g_pGalaxy != nullptr ? g_pGalaxy->Ships().GetShipConfigDir(design) : std::string();
  // The prefix and folder are named locals, so the character pointers passed here stay valid for
  // the whole call.
  const auto node = CCoreRef<ISceneNode>::Adopt(g_pMainMap->CreateShipNodeFromDesignInCell(
      0, 0, 0, 0, design->GetModel(), prefix.c_str(), folder.c_str(), false, true, true));
  if (!node) {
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
  // The view builds this node from the ship itself, so no style prefix or configuration folder is
  // looked up as for a design.
  const auto node = CCoreRef<ISceneNode>::Adopt(g_pMainMap->CreateShipGraphic(ship, true));
  if (!node) {
    DebugMessage("QV2ImageGen::CreateShipDesignImage FAILED to create ship node");
    return E_FAIL;
  }
  return RenderShipPicture(device, node, empire, texture);
}
