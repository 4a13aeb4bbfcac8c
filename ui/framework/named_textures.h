// The process-wide cache of named textures: screens and map windows share
// planet pictures, thumbnails and window images by name instead of loading
// them again. Each entry holds one reference on its texture; a name may
// have several entries (an image cut into pieces). Game starts release the
// thumbnails by prefix; shutdown releases the rest and reports leftovers.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "render9/d3d9.h"

// Adds an entry and a reference; answers the texture's new reference count
// (0 for a null texture, which is ignored).
ULONG AddNamedTexture(const char* name, IDirect3DTexture9* texture);
// The first entry's texture with a reference added for the caller, or null.
IDirect3DTexture9* FindNamedTexture(const char* name);
bool IsNamedTexture(const char* name);
// Every texture of the name's entries, in their order, without a reference
// added (painters share an image cut into pieces this way).
std::vector<IDirect3DTexture9*> NamedTexturesOf(const char* name);
// Every entry with that name.
void RemoveNamedTexture(const char* name);
// Every entry whose name begins, in any letter case, with the text before
// the pattern's first "*" (all of them when that text is empty).
void ReleaseNamedTextures(const char* pattern);
// Empties the cache; a texture that keeps references afterwards is logged
// with its name and the count left.
void ReleaseAllNamedTextures();
// One line per distinct name, "name: entries", replacing the file; nothing
// with an empty file name or an empty cache.
void DumpNamedTextures(const char* fileName);
