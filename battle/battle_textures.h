// The battle texture list: the textures the battles keep loaded (filled by
// the explosion preload of a game's start, whose paths the shell's game
// start names, into the galaxy map's scene), released when the 3D device is
// lost, fetched again by their paths when it is restored, and emptied at
// shutdown.
//
// Each entry holds one reference to its texture; a path is listed once.
// The base game keeps no list: its preload leaves the pictures in the
// scene's resource manager alone.
// Main thread only.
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
// Lists path (looked up among the registered files, else taken as given)
// with the texture the scene's resource manager gives for it; without a
// scene the path alone. A path listed already is left as it is; a file
// whose image cannot be read is left out with a log line.
void AddBattleTexture(const char* path, IScene* scene);
// Releases every texture and empties the list.
void ClearBattleTextures();
// Releases every texture; the paths stay.
void ReleaseBattleTextures();
// Gets every entry's texture again by its path through the scene's resource
// manager (nothing without a scene or entries).
void ReloadBattleTextures(IScene* scene);
