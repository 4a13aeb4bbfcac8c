// The battle texture list: the textures the battles keep loaded (filled by
// the explosion preload of a game's start), released when the 3D device is
// lost and fetched again by their paths when it is restored.
//
// Each entry holds one reference to its texture. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "render9/d3d9.h"

class IScene;

struct BattleTextureEntry {
  std::string path;
  IDirect3DTexture9* texture = nullptr;
};

const std::vector<BattleTextureEntry>& GetBattleTextures();
// Keeps the texture (a reference of its own) under the path.
void AddBattleTexture(const char* path, IDirect3DTexture9* texture);
// Releases every texture and empties the list.
void ClearBattleTextures();
// Releases every texture; the paths stay.
void ReleaseBattleTextures();
// Gets every entry's texture again by its path through the scene's resource
// manager (nothing without a scene or entries).
void ReloadBattleTextures(IScene* scene);
