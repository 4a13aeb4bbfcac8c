/*
 * Keeps a cache of textures by name in which one name may hold several textures. The cache owns
 * one reference per entry, taken when a texture is added and given back when its entry is removed.
 * Lookup and removal by name match case exactly, while release by pattern ignores ASCII case.
 * Every public function asserts the window thread, since the map has no lock.
 */
#include "ui/framework/named_textures.h"

#include <cstdio>
#include <map>
#include <string>

#include "core/debug_log.h"
#include "platform/text.h"
#include "ui/framework/main_thread.h"

#include "platform/safeguards.h"

namespace {

// Allocated on first use and never destroyed, so no texture is touched during static destruction;
// releasing them takes an explicit call.
std::multimap<std::string, IDirect3DTexture9*>& Cache() {
  static auto* cache = new std::multimap<std::string, IDirect3DTexture9*>;
  return *cache;
}

bool StartsWithAnyCase(const std::string& name, const std::string& prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (plat::ToLowerAscii(name[i]) != plat::ToLowerAscii(prefix[i])) return false;
  return true;
}

}  // namespace

// The caller keeps its own reference. Returns the count after the cache's AddRef, or 0 for a null
// texture.
ULONG AddNamedTexture(const char* name, IDirect3DTexture9* texture) {
  QV_ASSERT_WINDOW_THREAD();
  if (texture == nullptr) return 0;
  Cache().emplace(name != nullptr ? name : "", texture);
  return texture->AddRef();
}

IDirect3DTexture9* FindNamedTexture(const char* name) {
  QV_ASSERT_WINDOW_THREAD();
  if (name == nullptr) return nullptr;
  auto it = Cache().find(name);
  if (it == Cache().end()) return nullptr;
  // This reference belongs to the caller, who must release it.
  it->second->AddRef();
  return it->second;
}

bool IsNamedTexture(const char* name) {
  QV_ASSERT_WINDOW_THREAD();
  return name != nullptr && *name != '\0' && Cache().count(name) != 0;
}

// The pointers are borrowed: no reference is added, so they may dangle once the entries are
// removed.
std::vector<IDirect3DTexture9*> NamedTexturesOf(const char* name) {
  QV_ASSERT_WINDOW_THREAD();
  std::vector<IDirect3DTexture9*> textures;
  if (name == nullptr) return textures;
  auto range = Cache().equal_range(name);
  for (auto it = range.first; it != range.second; ++it) textures.push_back(it->second);
  return textures;
}

void RemoveNamedTexture(const char* name) {
  QV_ASSERT_WINDOW_THREAD();
  if (name == nullptr) return;
  auto range = Cache().equal_range(name);
  for (auto it = range.first; it != range.second; ++it) it->second->Release();
  Cache().erase(range.first, range.second);
}

void ReleaseNamedTextures(const char* pattern) {
  QV_ASSERT_WINDOW_THREAD();
  std::string prefix = pattern != nullptr ? pattern : "";
  // Only the text before the first '*' counts: "hull*big" releases every name starting with
  // "hull". Without a '*' the whole pattern still acts as a prefix.
  prefix = prefix.substr(0, prefix.find('*'));
  for (auto it = Cache().begin(); it != Cache().end();) {
    if (StartsWithAnyCase(it->first, prefix)) {
      it->second->Release();
      it = Cache().erase(it);
    } else {
      ++it;
    }
  }
}

void ReleaseAllNamedTextures() {
  QV_ASSERT_WINDOW_THREAD();
  for (auto& [name, texture] : Cache()) {
    const ULONG left = texture->Release();
    // A nonzero count means someone else, or another entry for the same texture, still holds a
    // reference.
    if (left != 0) DebugMessage("%s not cleared %d counts left.", name.c_str(), static_cast<int>(left));
  }
  Cache().clear();
}

void DumpNamedTextures(const char* fileName) {
  QV_ASSERT_WINDOW_THREAD();
  if (fileName == nullptr || *fileName == '\0' || Cache().empty()) return;
  FILE* file = std::fopen(fileName, "w");
  if (file == nullptr) return;
  // upper_bound jumps past all entries of the current name, so each name is written once with its
  // count.
  for (auto it = Cache().begin(); it != Cache().end(); it = Cache().upper_bound(it->first))
    std::fprintf(file, "%s: %zu\n", it->first.c_str(), Cache().count(it->first));
  std::fclose(file);
}
