/*
 * Builds the map's scene nodes and draws small pictures of nodes. A creator allocates without
 * throwing, takes the caller's reference, hands over the parameters, and only then calls Init, so
 * that Init already finds the settings it loads from. Placement and naming come last, and a null
 * return stands for a failed allocation alone. The picture functions go the other way: they
 * measure a finished node's bounding box, turn its size into a camera distance and let an
 * offscreen renderer draw it. The only shared state used is the display random stream and, for
 * planet pictures, the program-wide ambient switch.
 */
#include "graphics/map_object_factory.h"

#include <cstdio>
#include <new>
#include <string>

#include "graphics/asteroid_field.h"
#include "graphics/display_random.h"
#include "graphics/marker_graphics.h"
#include "graphics/model_graphics.h"
#include "graphics/offscreen_scene.h"
#include "platform/clock.h"
#include "platform/crt_rand.h"
#include "scene3d/scene.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

constexpr UINT kImageSize = 64;

// Puts the node at the middle of its tile on the plane y = 0: tile (2, 3) gives (250, 0, 350). The
// matrix holds a translation only and is set whole, so any turn must be part of a matrix set
// later.
void PlaceInCell(ISceneNode* node, LONG tileX, LONG tileY) {
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, kMapCellSize * (static_cast<float>(tileX) + 0.5f), 0.0f,
                        kMapCellSize * (static_cast<float>(tileY) + 0.5f));
  node->SetLocalMatrix(&at);
}

// From the light's cell to the object's, in the map plane.
D3DXVECTOR3 LightFromCell(LONG tileX, LONG tileY, LONG lightTileX, LONG lightTileY) {
  // The half-cell offsets of PlaceInCell cancel out in the difference. An object in tile (4, 5)
  // lit from tile (1, 1) gives (300, 0, 400), and after normalizing (0.6, 0, 0.8).
  D3DXVECTOR3 direction(kMapCellSize * static_cast<float>(tileX - lightTileX), 0.0f,
                        kMapCellSize * static_cast<float>(tileY - lightTileY));
  D3DXVECTOR3 unit(0.0f, 0.0f, 0.0f);
  D3DXVec3Normalize(&unit, &direction);
  return unit;
}

// The planet creators' common steps after the sphere settings.
ISceneNode* FinishPlanetoid(CPlanetoidGraphic* node, IScene* scene, LONG sectorX, LONG sectorY, LONG tileX,
                            LONG tileY, LONG hostTileX, LONG hostTileY, float noiseStrength, LONG level) {
  // A planet on its star's own cell has no direction to the star: the
  // node then keeps its default light direction.
  const D3DXVECTOR3 light = LightFromCell(tileX, tileY, hostTileX, hostTileY);
  node->SetLightDirection(&light);
  const D3DXCOLOR white(1.0f, 1.0f, 1.0f, 1.0f);
  node->SetLightColor(&white);
  node->SetCityLights(noiseStrength);
  node->SetCloudLevel(static_cast<int>(level));
  // Init follows the sphere, light, city and cloud settings of both planet creators.
  node->Init(scene);
  PlaceInCell(node, tileX, tileY);
  char name[128];
  std::snprintf(name, sizeof name, "Planetoid_%ld.%ld.%ld.%ld_HS[%ld.%ld]", static_cast<long>(sectorX),
                static_cast<long>(sectorY), static_cast<long>(tileX), static_cast<long>(tileY),
                static_cast<long>(hostTileX), static_cast<long>(hostTileY));
  node->SetName(name);
  return node;
}

// The order is sector x, sector y, tile x, tile y, as in Star_1.2.3.4. The numbers and separators
// take at most 48 characters, which leaves 47 for the prefix; a longer one would cut off the end
// of the cell, the part that tells neighbours apart.
std::string CellName(const char* prefix, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY) {
  char name[96];
  std::snprintf(name, sizeof name, "%s_%ld.%ld.%ld.%ld", prefix, static_cast<long>(sectorX),
                static_cast<long>(sectorY), static_cast<long>(tileX), static_cast<long>(tileY));
  return name;
}

// Two nodes made within the same millisecond get the same name, so it must not serve as a unique
// key.
std::string TickName(const char* prefix) {
  char name[64];
  std::snprintf(name, sizeof name, "%s_%lu", prefix, static_cast<unsigned long>(plat::TickCountMs()));
  return name;
}

// Gives the length of the box's diagonal, which the picture functions use as the camera distance,
// and writes the box's middle as the point to look at. The node must not be null.
float BoxLength(ISceneNode* node, D3DXVECTOR3* centre) {
  CBoundBox box;
  node->GetBounds(&box);
  // An empty or point-sized box would put the camera on the point it looks
  // at (a NaN view): the distance is at least 1.
  if (box.IsEmpty()) {
    *centre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return 1.0f;
  }
  // A box from (0, 0, 0) to (3, 4, 12) gives a length of 13 and the centre (1.5, 2, 6). A box
  // smaller than 1 keeps its true centre; only the length is raised.
  const D3DXVECTOR3 diagonal = box.Hi() - box.Lo();
  *centre = (box.Hi() + box.Lo()) * 0.5f;
  const float length = D3DXVec3Length(&diagonal);
  return length >= 1.0f ? length : 1.0f;
}

}  // namespace

ISceneNode* CreateStarGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                              const StarGraphicParams& starParams) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CStarGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  // A copy, because the turbulence is overwritten and the caller's parameters are const.
  StarGraphicParams params = starParams;
  {
    // The block ends the stream scope right after the draw, so SetParams and Init run outside it.
    // A draw of 37 leaves 12 and gives a turbulence of 0.12.
    CrtStreamScope stream(g_DisplayRandom);
    params.turbulence = static_cast<float>(crt_rand() % 25) * 0.01f;
  }
  node->SetParams(params);
  node->Init(scene);
  PlaceInCell(node, tileX, tileY);
  node->SetName(CellName("Star", sectorX, sectorY, tileX, tileY).c_str());
  return node;
}

ISceneNode* CreatePlanetoidGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY, float spin,
                                   float diameter, IDirect3DTexture9* texture, LONG hostTileX, LONG hostTileY,
                                   float noiseStrength, LONG level) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CPlanetoidGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  // The one step that differs from CreatePlanetoidGraphicFromFile: here the caller supplies a
  // texture it has already loaded, there a path.
  node->SetSphere(spin, diameter, texture);
  return FinishPlanetoid(node, scene, sectorX, sectorY, tileX, tileY, hostTileX, hostTileY, noiseStrength, level);
}

ISceneNode* CreatePlanetoidGraphicFromFile(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                           float spin, float diameter, const char* textureFile, LONG hostTileX,
                                           LONG hostTileY, float noiseStrength, LONG level) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CPlanetoidGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetSphereByPath(spin, diameter, textureFile);
  return FinishPlanetoid(node, scene, sectorX, sectorY, tileX, tileY, hostTileX, hostTileY, noiseStrength, level);
}

ISceneNode* CreateOrbitingGraphic(IScene* scene, const OrbitingGraphicParams& params) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) COrbitingGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetParams(params);
  node->Init(scene);
  // The temporary string lives until the call ends, so the pointer is valid for the whole of
  // SetName.
  node->SetName(TickName("Orbiter").c_str());
  return node;
}

ISceneNode* CreateRingGraphic(IScene* scene, const RingGraphicParams& params) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CRingGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetParams(params);
  node->Init(scene);
  node->SetName(TickName("Ring").c_str());
  return node;
}

ISceneNode* CreateResourceGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                  LONG resourceType) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CResourceGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  // The node has no scene yet, so this only stores the type; Init loads the model. A type outside
  // the table is refused and leaves the stored type as it was.
  node->SetParams(static_cast<int>(resourceType));
  node->Init(scene);
  PlaceInCell(node, tileX, tileY);
  char name[96];
  // The type stands before the cell, so CellName does not fit here: type 3 in sector (1, 2), tile
  // (4, 5) is Resource_3_1.2.4.5.
  std::snprintf(name, sizeof name, "Resource_%ld_%ld.%ld.%ld.%ld", static_cast<long>(resourceType),
                static_cast<long>(sectorX), static_cast<long>(sectorY), static_cast<long>(tileX),
                static_cast<long>(tileY));
  node->SetName(name);
  return node;
}

ISceneNode* CreateAnomalyGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                 const char* kindText) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CAnomalyGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  // The kind arrives as text from the data: read bounded (leading digits,
  // at most 99, else 0 with a log line).
  const int kind = ParseAnomalyKind(kindText);
  // This name holds only while SetParams and Init run; the cell name replaces it below.
  node->SetName(kindText != nullptr ? kindText : "");
  node->SetParams(kind);
  node->Init(scene);
  PlaceInCell(node, tileX, tileY);
  node->SetName(CellName("Anomaly", sectorX, sectorY, tileX, tileY).c_str());
  return node;
}

ISceneNode* CreateRallyPointGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                    const char* iconName) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CRallyPointGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetParams(0, iconName);
  node->Init(scene);
  PlaceInCell(node, tileX, tileY);
  node->SetName(CellName("RallyPoint", sectorX, sectorY, tileX, tileY).c_str());
  return node;
}

ISceneNode* CreateAsteroidFieldGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                       LONG lightTileX, LONG lightTileY, unsigned fieldParam1,
                                       unsigned fieldParam2) {
  QV_ASSERT_WINDOW_THREAD();
  auto* node = new (std::nothrow) CAsteroidFieldGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  // A field in the light's own cell gets the zero vector, since there is no direction to
  // normalize.
  const D3DXVECTOR3 light = LightFromCell(tileX, tileY, lightTileX, lightTileY);
  node->SetParams(fieldParam1, fieldParam2, &light);
  node->Init(scene);
  PlaceInCell(node, tileX, tileY);
  char name[96];
  std::snprintf(name, sizeof name, "AsteroidField_%d.%d.%d.%d", static_cast<int>(sectorX),
                static_cast<int>(sectorY), static_cast<int>(tileX), static_cast<int>(tileY));
  node->SetName(name);
  return node;
}

// The angles are in radians. The new matrix replaces the node's local matrix whole, including a
// placement made by a creator.
void SetNodeTransform(ISceneNode* node, float x, float y, float z, float angleX, float angleY, float angleZ) {
  if (node == nullptr) return;
  D3DXMATRIX rx, ry, rz, t;
  D3DXMatrixRotationX(&rx, angleX);
  D3DXMatrixRotationY(&ry, angleY);
  D3DXMatrixRotationZ(&rz, angleZ);
  D3DXMatrixTranslation(&t, x, y, z);
  // The translation must come last, or the turns would swing the position about the origin. With
  // angleY at 90 degrees and position (10, 0, 0), the point (1, 0, 0) turns to (0, 0, -1) and ends
  // at (10, 0, -1).
  const D3DXMATRIX local = rz * rx * ry * t;
  node->SetLocalMatrix(&local);
}

bool RenderNodeImage(COffscreenScene* renderer, ISceneNode* node, IDirect3DTexture9** outTexture) {
  if (node == nullptr || renderer == nullptr) return false;
  D3DXVECTOR3 centre;
  const float distance = BoxLength(node, &centre);
  // The managed pool lets the picture outlive a device reset. The draw's result is not part of the
  // return value, unlike in RenderPlanetImage.
  renderer->RenderNodeToTexture(node, kImageSize, outTexture, D3DPOOL_MANAGED, distance,
                                D3DXVECTOR3(-1.0f, 1.0f, 1.0f), centre);
  return true;
}

bool RenderNodeImageOnDevice(IDirect3DDevice9* device, ISceneNode* node, IDirect3DTexture9** outTexture) {
  // The renderer lives on the stack and ends with this call; a null node is turned away only
  // afterwards, in RenderNodeImage.
  COffscreenScene renderer(device, 0);
  return RenderNodeImage(&renderer, node, outTexture);
}

bool RenderPlanetImage(IDirect3DDevice9* device, ISceneNode* node, IDirect3DTexture9** outTexture) {
  // Must come first, because BoxLength uses the node unchecked.
  if (node == nullptr) return false;
  COffscreenScene renderer(device, 0);
  D3DXVECTOR3 centre;
  // A box length of 100 puts the camera at 125; an empty box gives 1.25.
  const float distance = 1.25f * BoxLength(node, &centre);
  // A node without this interface is drawn under the light it already has, and the global ambient
  // switch is then left alone.
  CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(node, IID_ILitNode);
  D3DXCOLOR savedAmbient, savedColour;
  D3DXVECTOR3 savedDirection;
  // The picture's own ambient is the node's: the program-wide override is
  // off while it is drawn, so the node's own colour is what is saved, set
  // and put back.
  const bool globalAmbient = IsGlobalAmbientOn();
  if (lit) {
    SetGlobalAmbientOn(false);
    lit->GetLightDirection(&savedDirection);
    lit->GetLightColor(&savedColour);
    // Copied by value through the pointer, before SetAmbientColor below can change what it points
    // to.
    savedAmbient = *lit->GetAmbientColorPtr();
    const D3DXVECTOR3 direction(1.0f, -1.0f, 0.0f);
    const D3DXCOLOR colour(1.0f, 1.0f, 1.0f, 0.8f);
    const D3DXCOLOR ambient(1.0f, 1.0f, 1.0f, 0.6f);
    lit->SetLightDirection(&direction);
    lit->SetLightColor(&colour);
    lit->SetAmbientColor(&ambient);
  }
  const HRESULT hr = renderer.RenderNodeToTexture(node, kImageSize, outTexture, D3DPOOL_MANAGED, distance,
                                                  D3DXVECTOR3(100.0f, 100.0f, 100.0f), centre);
  // Runs whether or not the draw succeeded, so a failed picture does not leave the map's node in
  // picture light. The global switch goes back last, after the node's own ambient has been
  // restored with the override off.
  if (lit) {
    lit->SetLightDirection(&savedDirection);
    lit->SetLightColor(&savedColour);
    lit->SetAmbientColor(&savedAmbient);
    SetGlobalAmbientOn(globalAmbient);
  }
  return SUCCEEDED(hr);
}
