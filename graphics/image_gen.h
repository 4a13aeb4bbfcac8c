// QV2ImageGen: the 3D view turned into images. Screenshots of the whole
// screen saved to a file, and pictures of a planet or a ship rendered
// off-screen into a texture the planet, design and ship windows show. The
// pictures reuse the galaxy view's builders with their skip flag, so a
// planet or ship looks exactly as on the map.
//
// Every failure is written to the debug log. Main thread only (the device's
// thread); the builders take the render lock where they must.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

class classPlanet;
class classShipTypes;
class classStarShip;

class QV2ImageGen {
 public:
  // Image-file formats: 0 BMP, 1 JPEG, 2 TGA, 3 PNG, 6 DIB (written as a
  // BMP). The front buffer is saved; when it cannot be read, the back
  // buffer. 0 without a device.
  static HRESULT CreateScreenShotImage(const char* fileName, UINT width, UINT height, DWORD format);
  static HRESULT CreateScreenShotJpeg(const char* fileName, UINT width, UINT height);
  static HRESULT CreateScreenShotPng(const char* fileName, UINT width, UINT height);
  // The planet drawn alone into level 0 of the caller's square texture.
  // E_INVALIDARG without a planet or texture, E_FAIL without the galaxy
  // view, a device, a node or its bounds.
  static HRESULT CreatePlanetImageTexture(classPlanet* planet, IDirect3DTexture9* texture);
  // A ship design, or an existing ship, drawn alone into level 0 of the
  // caller's square texture in the colours of the empire with that id (a
  // missing empire is logged and the ship keeps its own colours; the design
  // is then looked up with no style prefix). E_INVALIDARG without a design
  // or ship or texture; E_FAIL without the galaxy view, a device, a node or
  // its bounds.
  static HRESULT CreateShipDesignImage(const classShipTypes* design, ULONG empireId,
                                       IDirect3DTexture9* texture);
  static HRESULT CreateShipDesignImage(classStarShip* ship, ULONG empireId, IDirect3DTexture9* texture);
  // The camera distance of a picture of a node with these bounds: the
  // box's diagonal, at least 1 (an empty box would put the camera on the
  // point it looks at).
  static float PictureDistance(const D3DXVECTOR3& lower, const D3DXVECTOR3& upper);
  // The camera distance of a ship picture: PictureDistance, or further when
  // a corner of the box would leave the square view of that field of view
  // (the camera at normalise(direction) × distance, looking at the box's
  // middle). A long hull seen at its diagonal runs out of a 45° view.
  static float ShipPictureDistance(const D3DXVECTOR3& lower, const D3DXVECTOR3& upper,
                                   const D3DXVECTOR3& direction, float fieldOfView);
};
