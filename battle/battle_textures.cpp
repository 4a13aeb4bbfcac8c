#include "battle/battle_textures.h"

#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

std::vector<BattleTextureEntry>& TextureList() {
  static std::vector<BattleTextureEntry> list;
  return list;
}

}  // namespace

const std::vector<BattleTextureEntry>& GetBattleTextures() { return TextureList(); }

void AddBattleTexture(const char* path, IDirect3DTexture9* texture) {
  BattleTextureEntry entry;
  entry.path = path != nullptr ? path : "";
  entry.texture = texture;
  if (texture != nullptr) texture->AddRef();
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
  IResManager* resources = scene->GetResourceManager();
  if (resources == nullptr) return;
  for (BattleTextureEntry& entry : TextureList()) {
    if (entry.texture != nullptr) entry.texture->Release();
    entry.texture = resources->GetTexture(scene->GetDevice(), "", entry.path.c_str(), ".dds", true);
    if (entry.texture != nullptr) entry.texture->AddRef();
  }
}
