// Giving back what only the cache holds, the in-use report, the texture
// list and mesh preloading, with their exports.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"
#include "scene3d/resource_manager.h"

#include "platform/safeguards.h"

namespace {

// True when the cache held the last reference: an AddRef and Release pair
// that ends at 1 means nobody else holds the object.
template <class T>
bool OnlyCacheHolds(T* object) {
  // The object must not be null. Held by the cache alone, the count goes 1, 2, 1; with one other
  // holder it goes 2, 3, 2 and the answer is false.
  object->AddRef();
  return object->Release() == 1;
}

// unique_ptr calls this for a non-null file only, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Replaces an existing file. Binary mode keeps each '\n' a single byte; a failed open gives an
// empty pointer, which the callers test.
FilePtr OpenForWriting(const char* path) {
  return FilePtr(std::fopen(plat::ResolvePath(path).c_str(), "wb"));
}

}  // namespace

// Frees what no one outside the cache holds but keeps the map entries, so a later get with create,
// or Restore, loads the object again. Meshes and hierarchies are left alone. Textures are visited
// before effects: one that a cached effect still references counts as in use in this pass, even if
// that effect is then freed.
void CResourceManager::FlushResourcesNotInUse() {
  CheckThread();
  plat::DebugOutput("FlushResourcesNotInUse started.\n");
  auto flushTextures = [](std::map<std::string, TextureRecord>& cache, const char* line) {
    int count = 0;
    for (auto& entry : cache) {
      TextureRecord& record = entry.second;
      // The loaded test must come first: after Invalidate an unloaded record can keep a pointer
      // the cache no longer owns, and the object may be gone. A loaded record can still hold null,
      // through AddTexture.
      if (!record.loaded || record.texture == nullptr || !OnlyCacheHolds(record.texture)) continue;
      record.texture->Release();
      record.texture = nullptr;
      record.loaded = false;
      ++count;
    }
    plat::DebugOutput(plat::Format(line, count).c_str());
  };
  flushTextures(m_textures, "%d textures removed from resource manager.\n");
  int count = 0;
  for (auto& entry : m_surfaces) {
    SurfaceRecord& record = entry.second;
    if (!record.loaded || record.surface == nullptr || !OnlyCacheHolds(record.surface)) continue;
    record.surface->Release();
    record.surface = nullptr;
    record.loaded = false;
    ++count;
  }
  plat::DebugOutput(plat::Format("%d surfaces removed from resource manager.\n", count).c_str());
  flushTextures(m_volumeTextures, "%d volume textures removed from resource manager.\n");
  count = 0;
  for (auto& entry : m_effects) {
    EffectRecord& record = entry.second;
    if (!record.loaded || record.effect == nullptr || !OnlyCacheHolds(record.effect)) continue;
    record.effect->Release();
    record.effect = nullptr;
    record.loaded = false;
    ++count;
  }
  plat::DebugOutput(plat::Format("%d effects removed from resource manager.\n", count).c_str());
  count = 0;
  for (auto& entry : m_resourceTextures) {
    // These entries have no loaded flag; a null pointer marks them as unloaded.
    if (entry.second == nullptr || !OnlyCacheHolds(entry.second)) continue;
    entry.second->Release();
    entry.second = nullptr;
    ++count;
  }
  plat::DebugOutput(plat::Format("%d resource textures removed from resource manager.\n", count).c_str());
  plat::DebugOutput("FlushResourcesNotInUse finished.\n");
}

// In use here means loaded: objects held by the cache alone are listed too. Module resource
// textures are neither listed nor counted.
bool CResourceManager::WriteInUseReport(const char* path) {
  CheckThread();
  if (path == nullptr) return false;
  FilePtr file = OpenForWriting(path);
  if (!file) return false;
  unsigned total = 0;
  // Writes a line for each entry that passes listed, then the section's count, and adds it to
  // total. Three textures and two meshes alone give totals of 3 and 2, and 5 at the end.
  auto section = [&](const auto& cache, const char* line, const char* totalLine, auto listed) {
    unsigned count = 0;
    for (const auto& entry : cache) {
      if (!listed(entry.second)) continue;
      std::fputs(plat::Format(line, entry.first.c_str()).c_str(), file.get());
      ++count;
    }
    std::fputs(plat::Format(totalLine, count).c_str(), file.get());
    total += count;
  };
  auto loaded = [](const auto& record) { return record.loaded; };
  section(m_textures, "Texture: %s\n", "Total Textures: %u\n",
          [](const TextureRecord& r) { return r.loaded && r.texture != nullptr; });
  section(m_surfaces, "Surface: %s\n", "Total Surfaces: %u\n",
          [](const SurfaceRecord& r) { return r.loaded && r.surface != nullptr; });
  section(m_volumeTextures, "Volume Texture: %s\n", "Total Volume Textures: %u\n", loaded);
  section(m_meshContainers, "Mesh Container: %s\n", "Total Mesh Containers: %u\n", loaded);
  section(m_effects, "Effect: %s\n", "Total Effects: %u\n", loaded);
  section(m_frames, "Frame: %s\n", "Total Frames: %u\n", loaded);
  section(m_meshes, "Mesh: %s\n", "Total Meshes: %u\n", loaded);
  std::fputs(plat::Format("Total Resources in use: %u\n", total).c_str(), file.get());
  return true;
}

void CResourceManager::WriteTextureList() {
  CheckThread();
  // With no entries, a list written earlier stays as it was. Otherwise every key is written,
  // loaded or not, so flushed textures still appear.
  if (m_textures.empty()) return;
  FilePtr file = OpenForWriting("QV2ResourceTextures.txt");
  if (!file) return;
  for (const auto& entry : m_textures) {
    std::fputs(entry.first.c_str(), file.get());
    std::fputc('\n', file.get());
  }
}

// Fails only on an empty registry; a mesh that won't load is skipped and the result is still S_OK.
HRESULT CResourceManager::PreloadMeshes(IDirect3DDevice9* device) {
  CheckThread();
  if (m_registry.empty()) return E_FAIL;
  // A load may register nothing, but copy the paths anyway: GetMesh must not
  // walk a map that a later change could alter under it.
  std::vector<std::string> paths;
  for (const auto& entry : m_registry) paths.push_back(entry.second);
  for (const std::string& path : paths) {
    char dir[plat::MAX_DIR];
    char base[plat::MAX_FNAME];
    char ext[plat::MAX_EXT];
    plat::SplitPath(path.c_str(), nullptr, dir, base, ext);
    // The case of the extension doesn't matter: Box.X passes and is asked for as Box.x.
    if (plat::StrICmp(ext, ".x") != 0) continue;
    const std::string file = std::string(base) + ".x";
    // The caller's reference goes back at once; the cache keeps its own, and
    // FlushResourcesNotInUse doesn't touch meshes, so they stay loaded.
    if (ID3DXMesh* mesh = GetMesh(device, dir, file.c_str(), true, nullptr)) mesh->Release();
  }
  return S_OK;
}

// Returns 0 with or without a manager; only the debug output tells the difference.
LONG FlushGlobalResourceManager() {
  CResourceManager* manager = PeekGlobalResourceManager();
  if (manager == nullptr) {
    plat::DebugOutput("FlushGlobalResourceManager called, but no global resource manager exists\n");
  } else {
    manager->FlushResourcesNotInUse();
  }
  return 0;
}

void OutputResourcesInUse(const char* path) {
  if (CResourceManager* manager = PeekGlobalResourceManager()) manager->WriteInUseReport(path);
}

// The text only acts as a switch: null writes no list, and its content is not read.
void CountResourceManagerTextures(const char* text) {
  CResourceManager* manager = PeekGlobalResourceManager();
  if (manager == nullptr || text == nullptr) return;
  manager->WriteTextureList();
}

// E_FAIL can mean either no manager or an empty registry.
LONG ResourceManagerPreloadMeshes(IDirect3DDevice9* device) {
  CResourceManager* manager = PeekGlobalResourceManager();
  return manager != nullptr ? manager->PreloadMeshes(device) : E_FAIL;
}
