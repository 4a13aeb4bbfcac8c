#include "battle/battle_textures.h"

#include "core/debug_log.h"
#include "core/edition.h"
#include "render9/d3dx9tex.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

std::vector<BattleTextureEntry>& TextureList() {
  static std::vector<BattleTextureEntry> list;
  return list;
}

// The texture for path with a reference for the caller, or null.
IDirect3DTexture9* BattleTextureFor(IScene* scene, const std::string& path) {
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  if (resources == nullptr) return nullptr;
  return resources->GetTexture(scene->GetDevice(), "", path.c_str(), ".dds", true);
}

}  // namespace

const std::vector<BattleTextureEntry>& GetBattleTextures() { return TextureList(); }

void AddBattleTexture(const char* path, IScene* scene) {
  if (path == nullptr || *path == '\0') return;
  for (const BattleTextureEntry& entry : TextureList()) {
    if (entry.path == path) return;
  }
  const char* found = ResourceManagerFindFile(path);
  D3DXIMAGE_INFO info{};
  if (FAILED(D3DXGetImageInfoFromFileA(found != nullptr ? found : path, &info))) {
    DebugError("AddBattleTexture: cannot read the image %s; left out.", path);
    return;
  }
  // The base game keeps no list: the picture stays loaded in the scene's
  // resource manager, which answers for it across a device reset.
  if (IsBaseEdition()) {
    if (IDirect3DTexture9* texture = BattleTextureFor(scene, path)) texture->Release();
    return;
  }
  BattleTextureEntry entry;
  entry.path = path;
  entry.texture = BattleTextureFor(scene, entry.path);  // its reference stays with the entry
  TextureList().push_back(entry);
}

void ReleaseBattleTextures() {
  for (BattleTextureEntry& entry : TextureList()) {
    if (entry.texture != nullptr) entry.texture->Release();
    entry.texture = nullptr;
  }
}

void ClearBattleTextures() {
  ReleaseBattleTextures();
  TextureList().clear();
}

void ReloadBattleTextures(IScene* scene) {
  if (scene == nullptr || TextureList().empty()) return;
  for (BattleTextureEntry& entry : TextureList()) {
    if (entry.texture != nullptr) entry.texture->Release();
    // The getter's reference is the entry's.
    entry.texture = BattleTextureFor(scene, entry.path);
  }
}
