// Ship and fleet nodes and the ship thumbnails.
#include "graphics/ship_creation.h"

#include <cstring>
#include <string>

#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/render_lock.h"
#include "graphics/fleet_graphic.h"
#include "graphics/map_object_factory.h"
#include "graphics/offscreen_scene.h"
#include "graphics/ship_config.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_model_cache.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/format.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

// Building a std::string from a null pointer is undefined, so a missing text becomes an empty one
// before it reaches a string or a name format.
const char* ShipText(const char* text) { return text != nullptr ? text : ""; }

// Cut to unsigned long to match the %lu of the node names. With the 32-bit long of Windows it
// wraps after about 49.7 days, which matters little because the value just ends a name.
unsigned long ShipTick() { return static_cast<unsigned long>(plat::TickCountMs()); }

// The style as a node's name carries it: the prefix, or in the base game,
// whose prefixes are "S" and the style number, the number alone.
std::string StyleInNodeName(const char* stylePrefix) {
  const std::string prefix = ShipText(stylePrefix);
  // "S3" gives "3" and "S-1" gives "-1". "S" alone, "Sol" and "S3b" each fail one of the tests and
  // stay whole.
  if (IsBaseEdition() && prefix.size() > 1 && prefix[0] == 'S' &&
      prefix.find_first_not_of("-0123456789", 1) == std::string::npos)
    return prefix.substr(1);
  return prefix;
}

// The map-object factory's place in the cell, no rotation.
void PlaceShipInCell(ISceneNode* node, LONG tileX, LONG tileY) {
  // The added half puts the node in the middle of a cell 100 units wide: tile (3, 2) lands at
  // (350, 0, 250), tile (0, 0) at (50, 0, 50).
  SetNodeTransform(node, 100.0f * (static_cast<float>(tileX) + 0.5f), 0.0f,
                   100.0f * (static_cast<float>(tileY) + 0.5f), 0.0f, 0.0f, 0.0f);
}

// A new node in the caller's holder, named after what it loads.
CCoreRef<CShipGraphic> NewShipNode(IScene* scene, const char* name) {
  // The name given here serves during the load; the creation functions replace it with the final
  // "Ship_..." name once the node has its hull. A null name leaves the node unnamed until then.
  CCoreRef<CShipGraphic> node(new CShipGraphic);
  if (name != nullptr) node->SetName(name);
  node->Init(scene);  // a missing effect or animation is the node's to report
  return node;
}

// Names longer than a file name may be are refused, never cut to another
// file's name.
bool ShipConfigPathTooLong(const std::string& path, const char* caller) {
  // A path of exactly 260 characters passes and one of 261 is refused. The log line shows the
  // first 80 characters, enough to find the caller's mistake without flooding the log.
  if (path.size() <= kMaxShipConfigPath) return false;
  DebugMessage("%s: ship config path longer than %u characters refused: %.80s...", caller,
               static_cast<unsigned>(kMaxShipConfigPath), path.c_str());
  return true;
}

// Loads the configuration at path into node, through the caches under key
// when asked. false when no hull results.
bool LoadShipConfigInto(CShipGraphic* node, const std::string& path, const std::string& key, bool useCaches) {
  // The load is wrapped in a function so that the same step can run directly or be handed to the
  // caches. Without caches the key plays no part.
  auto load = [node, &path] { return node->LoadDesign(path.c_str(), nullptr, false); };
  return SUCCEEDED(useCaches ? FillShipFromCaches(node, key, load) : load());
}

CShipGraphic* CreateShipFromConfigPath(IScene* scene, const std::string& path, bool altVariant,
                                       bool useCaches) {
  // The CCoreRef owns the node while loading may still fail: the early return releases it, and
  // Detach passes its reference to the caller without releasing.
  CCoreRef<CShipGraphic> node = NewShipNode(scene, path.c_str());
  if (!LoadShipConfigInto(node.Get(), path, ShipVariantKey(path, altVariant), useCaches)) return nullptr;
  return node.Detach();
}

// A null folder means that fileName is already the whole path.
std::string ShipConfigFilePath(const char* fileName, const char* folder) {
  if (folder == nullptr) return fileName;
  return plat::Format("%s\\%s", folder, fileName);
}

// The ship of a configuration file: in the cell (tileX, tileY) when cell is
// given, else at the origin with no rotation; named "Ship_<file>_<tick>".
CShipGraphic* CreateShipFromFileName(IScene* scene, const char* fileName, const char* folder, bool altVariant,
                                     bool useCaches, const LONG* cell, const char* caller) {
  // Shared body of the two functions that take a file name. It rejects bad input and overlong
  // paths before taking the render lock, and holds that lock from the load to the final naming.
  QV_ASSERT_WINDOW_THREAD();
  if (fileName == nullptr || *fileName == '\0' || scene == nullptr) return nullptr;
  const std::string path = ShipConfigFilePath(fileName, folder);
  if (ShipConfigPathTooLong(path, caller)) return nullptr;
  RenderLockGuard lock;
  CShipGraphic* node = CreateShipFromConfigPath(scene, path, altVariant, useCaches);
  if (node == nullptr) return nullptr;
  if (cell != nullptr) {
    PlaceShipInCell(node, cell[0], cell[1]);
  } else {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    node->SetLocalMatrix(&identity);
  }
  // The name carries the file name as given, without its folder: "Scout.shipcfg" at tick 5000
  // becomes "Ship_Scout.shipcfg_5000".
  node->SetName(plat::Format("Ship_%s_%lu", fileName, ShipTick()).c_str());
  return node;
}

// Unpacks ARGB bytes into floats from 0 to 1 for colour slots 0 and 1; slot 2 is left alone.
// 0xFF8040C0 gives red 128/255 = 0.502, green 64/255 = 0.251, blue 192/255 = 0.753 and alpha 1.
void SetShipColours(CShipGraphic* ship, D3DCOLOR colour0, D3DCOLOR colour1) {
  const D3DCOLOR colours[2] = {colour0, colour1};
  for (int i = 0; i < 2; ++i) {
    const D3DCOLOR c = colours[i];
    const D3DXCOLOR colour(
        static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
        static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f);
    ship->SetColor(i, &colour);
  }
}

// Tests for null alone, so empty texts count as given.
bool LogoTextsGiven(const char* folder, const char* name, const char* suffix) {
  return folder != nullptr && name != nullptr && suffix != nullptr;
}

}  // namespace

CShipGraphic* CreateShipGraphicFromDesign(IScene* scene, LONG, LONG, LONG tileX, LONG tileY,
                                          const classShipTypes* design, const char* stylePrefix,
                                          LONG playerValue) {
  QV_ASSERT_WINDOW_THREAD();
  // Declared before the node, so on a failed return the node is released first, while the lock is
  // still held. The other functions with both locals rely on the same order.
  RenderLockGuard lock;
  CCoreRef<CShipGraphic> node = NewShipNode(scene, nullptr);
  // There is no configuration here, so the component list has to supply the hull too and its
  // failure ends the creation. CreateShipGraphicForDesign instead lays components over a loaded
  // configuration and goes by that load's result.
  if (FAILED(node->ApplyDesignComponents(design, stylePrefix, 0, false))) return nullptr;
  PlaceShipInCell(node.Get(), tileX, tileY);
  node->SetName(
      plat::Format("Ship_%s_%d_%lu", ShipText(stylePrefix), static_cast<int>(playerValue), ShipTick())
          .c_str());
  return node.Detach();
}

CShipGraphic* CreateShipGraphicFromModel(IScene* scene, const char* modelName, const char* stylePrefix, DWORD,
                                         const char* logoFolder, const char* logoName,
                                         const char* logoSuffix) {
  QV_ASSERT_WINDOW_THREAD();
  RenderLockGuard lock;
  const std::string modelFile = plat::Format("%s_%s.x", ShipText(stylePrefix), ShipText(modelName));
  CCoreRef<CShipGraphic> node = NewShipNode(scene, modelFile.c_str());
  // ReloadHull reports failure when no frame tree results, so from here on the node has a hull to
  // place and name.
  if (FAILED(node->ReloadHull(modelFile.c_str()))) return nullptr;
  SetNodeTransform(node.Get(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  node->SetName(
      plat::Format("Ship_%s_%s_%lu", ShipText(modelName), StyleInNodeName(stylePrefix).c_str(), ShipTick())
          .c_str());
  // The base game's model ship has no logo and draws the loaded frames.
  if (IsBaseEdition()) return node.Detach();
  node->SetCivLogo(logoFolder, logoName, logoSuffix);
  // Replaces the tree that ReloadHull loaded with a fresh clone and sets up effects, textures,
  // animation and measurements again for it.
  node->CloneFrames();
  return node.Detach();
}

CShipGraphic* CreateShipGraphicFromConfig(IScene* scene, LONG, LONG, LONG tileX, LONG tileY,
                                          const char* designModelName, const char* stylePrefix,
                                          const char* folder, bool altVariant, bool useCaches) {
  QV_ASSERT_WINDOW_THREAD();
  const std::string path = ShipConfigPath(folder, stylePrefix, designModelName);
  // Checked before the lock is taken, as a refusal needs nothing from the device. The message
  // carries the public function's name so that the log shows which call was refused.
  if (ShipConfigPathTooLong(path, "CreateShipGraphicFromConfig")) return nullptr;
  RenderLockGuard lock;
  CShipGraphic* node = CreateShipFromConfigPath(scene, path, altVariant, useCaches);
  if (node == nullptr) return nullptr;
  PlaceShipInCell(node, tileX, tileY);
  node->SetName(plat::Format("Ship_%s_%s_%lu", ShipText(designModelName),
                             StyleInNodeName(stylePrefix).c_str(), ShipTick())
                    .c_str());
  return node;
}

CShipGraphic* CreateShipGraphicFromConfigFile(IScene* scene, const char* fileName, const char* folder,
                                              bool altVariant, bool useCaches) {
  // The null cell selects the origin with an identity matrix.
  return CreateShipFromFileName(scene, fileName, folder, altVariant, useCaches, nullptr,
                                "CreateShipGraphicFromConfigFile");
}

CShipGraphic* CreateShipGraphicFromFile(IScene* scene, LONG, LONG, LONG tileX, LONG tileY,
                                        const char* fileName, const char* folder, bool altVariant,
                                        bool useCaches) {
  // The pair lives just for this call; the helper reads it before returning and keeps no pointer
  // to it.
  const LONG cell[2] = {tileX, tileY};
  return CreateShipFromFileName(scene, fileName, folder, altVariant, useCaches, cell,
                                "CreateShipGraphicFromFile");
}

CShipGraphic* CreateShipGraphicForDesign(IScene* scene, LONG, LONG, LONG tileX, LONG tileY,
                                         const char* designModelName, const char* stylePrefix,
                                         const char* folder, const classShipTypes* design, DWORD ignored,
                                         DWORD designKey, bool altVariant, bool useCaches) {
  QV_ASSERT_WINDOW_THREAD();
  const std::string path = ShipConfigPath(folder, stylePrefix, designModelName);
  if (ShipConfigPathTooLong(path, "CreateShipGraphicForDesign")) return nullptr;
  RenderLockGuard lock;
  CCoreRef<CShipGraphic> node = NewShipNode(scene, path.c_str());
  // Loads the configuration first, then lays the design's components on it. Success depends on the
  // configuration alone: the result of laying out the components is not looked at, so a ship whose
  // components fail still comes back.
  auto load = [&] {
    const HRESULT loaded = node->LoadDesign(path.c_str(), nullptr, false);
    if (SUCCEEDED(loaded)) node->ApplyDesignComponents(design, stylePrefix, ignored, true);
    return loaded;
  };
  // Cached under the design's own key, which the node then carries, so a
  // device reset finds its tree again.
  const std::string key =
      ShipVariantKey(ShipDesignCacheKey(stylePrefix, designModelName, designKey), altVariant);
  const HRESULT result = useCaches ? FillShipFromCaches(node.Get(), key, load) : load();
  if (FAILED(result)) return nullptr;
  PlaceShipInCell(node.Get(), tileX, tileY);
  node->SetName(plat::Format("Ship_%s_%s_%lu", ShipText(designModelName),
                             StyleInNodeName(stylePrefix).c_str(), ShipTick())
                    .c_str());
  return node.Detach();
}

CFleetGraphic* CreateFleetGraphic(IScene* scene, LONG, LONG, LONG tileX, LONG tileY, ISceneNode* member1,
                                  ISceneNode* member2, ISceneNode* member3, const char* text) {
  QV_ASSERT_WINDOW_THREAD();
  RenderLockGuard lock;
  auto* fleet = new CFleetGraphic;
  // This is the one reference the caller receives; a raw pointer is used because no step below
  // returns early.
  fleet->AddRef();
  fleet->Init(scene);
  fleet->SetShips(member1, member2, member3);
  PlaceShipInCell(fleet, tileX, tileY);
  // A missing member prints as the C library prints a null text.
  auto nameOf = [](ISceneNode* node) {
    // A member that exists but has no name is printed as "(null)" too, so the format gets a text
    // for all three places.
    return node != nullptr && node->GetName() ? node->GetName() : "(null)";
  };
  fleet->SetName(plat::Format("Fleet_%s_%s_%s_%s_%lu", nameOf(member1), nameOf(member2), nameOf(member3),
                              text != nullptr ? text : "(null)", ShipTick())
                     .c_str());
  return fleet;
}

// ---- thumbnails ----

namespace {

// Draws the ship alone into a 64 × 64 picture.
bool RenderShipThumbnail(COffscreenScene& renderer, const CCoreRef<CShipGraphic>& ship,
                         IDirect3DTexture9** outTexture) {
  return RenderNodeImage(&renderer, ship.Get(), outTexture);
}

}  // namespace

bool RenderDesignThumbnail(IDirect3DDevice9* device, const classShipTypes* design, const char* stylePrefix,
                           LONG playerValue, D3DCOLOR colour0, D3DCOLOR colour1, LONG hullOnly,
                           const char* logoFolder, const char* logoName, const char* logoSuffix,
                           IDirect3DTexture9** outTexture) {
  // Declared before the ship so that the ship, destroyed in reverse order, goes before the scene
  // it was made in. The other thumbnail functions keep the same order.
  COffscreenScene renderer(device, 0);
  // Adopt takes over the reference the creation function returned; adding another would leak the
  // ship.
  const auto ship = CCoreRef<CShipGraphic>::Adopt(
      CreateShipGraphicFromDesign(renderer.Scene(), 0, 0, 0, 0, design, stylePrefix, playerValue));
  // *outTexture is not written on this path, so callers have to go by the return value.
  if (!ship) return false;
  SetShipColours(ship.Get(), colour0, colour1);
  ship->SetCivLogo(logoFolder, logoName, logoSuffix);
  // Tests for exactly 1: other non-zero values draw the whole ship.
  if (hullOnly == 1) ship->SetHullOnly(true);
  const bool made = RenderShipThumbnail(renderer, ship, outTexture);
  if (made) plat::DebugOutput("Thumbnail Created from ship components\n");
  return made;
}

bool RenderModelThumbnail(IDirect3DDevice9* device, const char* modelName, const char* stylePrefix,
                          D3DCOLOR colour0, D3DCOLOR colour1, LONG hullOnly, IDirect3DTexture9** outTexture,
                          DWORD ignored, const char* logoFolder, const char* logoName, const char* logoSuffix,
                          bool applyLogo) {
  COffscreenScene renderer(device, 0);
  const auto ship = CCoreRef<CShipGraphic>::Adopt(CreateShipGraphicFromModel(
      renderer.Scene(), modelName, stylePrefix, ignored, logoFolder, logoName, logoSuffix));
  if (!ship) return false;
  SetShipColours(ship.Get(), colour0, colour1);
  // applyLogo also governs hullOnly: when it is false, hullOnly has no effect. The logo texts
  // themselves were already handed over while the ship was made, so this step just puts the logo
  // on the frames.
  if (applyLogo) {
    if (LogoTextsGiven(logoFolder, logoName, logoSuffix)) ship->ApplyLogoToAllFrames();
    if (hullOnly == 1) ship->SetHullOnly(true);
  }
  return RenderShipThumbnail(renderer, ship, outTexture);
}

bool RenderConfigThumbnail(IDirect3DDevice9* device, const char* designModelName, const char* stylePrefix,
                           D3DCOLOR colour0, D3DCOLOR colour1, LONG hullOnly, IDirect3DTexture9** outTexture,
                           const char* folder, const char* logoFolder, const char* logoName,
                           const char* logoSuffix) {
  COffscreenScene renderer(device, 0);
  // Made without caches, so that the centring below changes the matrices of this ship's own tree
  // and not of one that ships on the map share.
  const auto ship = CCoreRef<CShipGraphic>::Adopt(CreateShipGraphicFromConfig(
      renderer.Scene(), 0, 0, 0, 0, designModelName, stylePrefix, folder, false, false));
  if (!ship) return false;
  SetShipColours(ship.Get(), colour0, colour1);
  // Moves the middle of the hull's bounding box to the origin, so a model built off-centre still
  // sits in the middle of the picture.
  ship->SetCentered(true);
  ship->SetCivLogo(logoFolder, logoName, logoSuffix);
  if (hullOnly == 1) ship->SetHullOnly(true);
  const bool made = RenderShipThumbnail(renderer, ship, outTexture);
  if (made) {
    const std::string line = plat::Format("Thumbnail Created for: %s\n", ShipText(designModelName));
    // Caps the debug line at 290 characters. The fixed text takes 23 and the newline 1, so names
    // of up to 266 characters are printed in full.
    plat::DebugOutput(line.substr(0, 290).c_str());
  }
  return made;
}
