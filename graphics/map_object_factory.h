// The graphics factory of the galaxy map's objects: each creator makes the
// scene node of one object, gives it its parameters, binds it to the scene,
// places it in its map cell (x = 100 × (tileX + 0.5), z = 100 × (tileY +
// 0.5) within its sector) and names it with the name by which the galaxy
// view finds it again. Satellites and rings are neither placed nor named
// after a cell: the view does that.
//
// Every creator returns the node with one reference for the caller, or null
// when it cannot be made. Also here: the node transform from a position and
// three angles, and the small pictures of nodes for icons and thumbnails.
//
// Main thread only (debug builds assert it); no lock is taken: the galaxy
// view holds the render lock where it must.
#pragma once

#include "graphics/orbiting_graphic.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/ring_graphic.h"
#include "graphics/star_graphic.h"

class COffscreenScene;
class IScene;
class ISceneNode;

// The width of one map tile in world units.
inline constexpr float kMapCellSize = 100.0f;

// The turbulence given is replaced by a random one (0.00 to 0.24) from the
// display stream.
ISceneNode* CreateStarGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                              const StarGraphicParams& starParams);
// noiseStrength: the city lights (the planet keeps at most 0.75); level:
// the cloud level.
ISceneNode* CreatePlanetoidGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY, float spin,
                                   float diameter, IDirect3DTexture9* texture, LONG hostTileX, LONG hostTileY,
                                   float noiseStrength, LONG level);
ISceneNode* CreatePlanetoidGraphicFromFile(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                           float spin, float diameter, const char* textureFile, LONG hostTileX,
                                           LONG hostTileY, float noiseStrength, LONG level);
ISceneNode* CreateOrbitingGraphic(IScene* scene, const OrbitingGraphicParams& params);
ISceneNode* CreateRingGraphic(IScene* scene, const RingGraphicParams& params);

// Resource type 0 to 5 (the marker's files).
ISceneNode* CreateResourceGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                  LONG resourceType);
// kindText: the anomaly definition's model number as text, read bounded.
ISceneNode* CreateAnomalyGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                 const char* kindText);
ISceneNode* CreateRallyPointGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                    const char* iconName);
// The light runs from the light cell (the field's star) to the field's;
// the two values are the field's rock count and seed.
ISceneNode* CreateAsteroidFieldGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                       LONG lightTileX, LONG lightTileY, unsigned fieldParam1,
                                       unsigned fieldParam2);

// Local matrix = Rz · Rx · Ry · T (row vectors: about z, then x, then y,
// then moved). Nothing for a null node.
void SetNodeTransform(ISceneNode* node, float x, float y, float z, float angleX, float angleY, float angleZ);

// 64 × 64 pictures of a node (an existing texture in *outTexture is reused
// by the renderer). RenderNodeImage looks from (−1, 1, 1) at the box's
// length; true when a node was given. RenderNodeImageOnDevice makes and
// ends its own renderer. RenderPlanetImage lights the node from (1, −1, 0)
// for the picture, looks from (100, 100, 100) at 1.25 times the box's
// length, and is true when the picture was drawn.
bool RenderNodeImage(COffscreenScene* renderer, ISceneNode* node, IDirect3DTexture9** outTexture);
bool RenderNodeImageOnDevice(IDirect3DDevice9* device, ISceneNode* node, IDirect3DTexture9** outTexture);
bool RenderPlanetImage(IDirect3DDevice9* device, ISceneNode* node, IDirect3DTexture9** outTexture);
