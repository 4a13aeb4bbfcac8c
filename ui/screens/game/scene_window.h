// What the windows that draw a 3D scene of their own into their rectangle
// share (the model view, the ship design view): the scene on the game's
// device, the camera fitted to the window, drawing the scene and then the
// window's children inside the window's viewport, and the scene's end.
//
// Threads: main thread only. Ownership: the window owns its scene; the
// scene owns its camera.
#pragma once

#include "render9/d3d9.h"

class FontManager;
class ICamera;
class IScene;
class MWin;

// A scene on the game's device (null without one) cleared to opaque black;
// camera receives its camera.
IScene* CreateWindowScene(ICamera** camera);
// The camera's viewport becomes the window's screen rectangle (near plane
// 10, far 2000), applied to the device, pitch between -pi/2 and pi/2;
// viewport receives the rectangle with depth 0 to 1. A window without area
// keeps the previous viewport (false).
bool FitWindowCamera(MWin& window, IScene* scene, ICamera* camera, D3DVIEWPORT9& viewport);
// The scene cleared and drawn inside viewport, then, when that succeeded,
// the window's children under its child-list lock; the device's viewport
// is restored. E_FAIL for a hidden window, no scene or no device.
HRESULT RenderWindowScene(MWin& window, IScene* scene, const D3DVIEWPORT9& viewport, IDirect3DDevice9* device,
                          FontManager* fontManager);
// Lets go of the scene's device objects and nodes and deletes it; null
// afterwards.
void DestroyWindowScene(IScene*& scene);
