// The global resource manager: one instance in the library, holding every
// texture, surface, mesh, frame hierarchy and effect read from disk, and the
// file registry that maps a resource key to the file found on disk. The
// programs drive it through the exported functions below; library objects
// reach it through their scene or the global pointer.
//
// Main thread only: the instance records the thread that made it and
// asserts it in debug builds (the device it loads for allows one thread).
//
// Caches: every getter returns its object with a reference for the caller
// while the cache keeps one of its own, so a flush can tell what only the
// cache still holds. Records are never removed before the manager goes;
// their loaded flag says whether the record owns a live object. Around a
// device reset Invalidate gives up every device object and Restore loads
// them again from the stored request arguments.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/core_unknown.h"
#include "render9/d3d9.h"
#include "render9/d3dx9.h"
#include "render9/d3dx9tex.h"
#include "scene3d/scenelith.h"

class IAnimationCollection;
struct ID3DXBuffer;
struct ID3DXAnimationController;
struct D3DXMESHCONTAINER_EX;

// Every record starts with the request's folder, file and the loaded flag.
struct TextureRecord {
  std::string folder, file;
  bool loaded = false;
  std::string alternativeExtension;
  // A 2-D texture in the texture cache, a volume texture in the volume cache.
  IDirect3DBaseTexture9* texture = nullptr;
};

struct SurfaceRecord {
  std::string folder, file;
  bool loaded = false;
  IDirect3DSurface9* surface = nullptr;
  UINT width = 0, height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

struct EffectRecord {
  std::string folder, file;
  bool loaded = false;
  ID3DXEffect* effect = nullptr;
};

struct MeshRecord {
  std::string folder, file;
  bool loaded = false;
  ID3DXBuffer* adjacency = nullptr;
  ID3DXBuffer* materials = nullptr;
  ID3DXBuffer* effectInstances = nullptr;
  DWORD materialCount = 0;
  ID3DXMesh* mesh = nullptr;
};

// Nothing adds to this cache; it is kept for the reset and the report.
struct MeshContainerRecord {
  std::string folder, file;
  bool loaded = false;
  std::string textureFolder, textureAlternativeExtension;
  D3DXMESHCONTAINER_EX* meshContainer = nullptr;
};

// The tree belongs to the record and outlives device resets: holders
// (breakups, trails, ground units) keep pointers into it.
struct FrameRecord {
  std::string folder, file;
  bool loaded = false;
  std::string textureFolder, textureAlternativeExtension;
  D3DXFRAME* root = nullptr;
};

struct AnimationRecord {
  std::string folder, file;
  bool loaded = false;
  ID3DXAnimationController* controller = nullptr;
  IAnimationCollection* collection = nullptr;
};

// Ordered and matched by the name alone: two modules' resources of one name
// share one entry, and the first module is the one kept.
struct ResourceTextureKey {
  HMODULE module = nullptr;
  std::string name;
  bool operator<(const ResourceTextureKey& other) const { return name < other.name; }
};

class IResManager : public ICoreUnknown {
 public:
  virtual HRESULT Restore(IDirect3DDevice9* device) = 0;
  virtual HRESULT Invalidate(IDirect3DDevice9* device) = 0;
  virtual HRESULT GetImageInfo(D3DXIMAGE_INFO* info, const char* folder, const char* file,
                               const char* alternativeExtension) = 0;
  virtual HRESULT AddTexture(IDirect3DDevice9* device, const char* folder, const char* file,
                             const char* alternativeExtension, IDirect3DTexture9* texture) = 0;
  virtual IDirect3DTexture9* GetTexture(IDirect3DDevice9* device, const char* folder, const char* file,
                                        const char* alternativeExtension, bool create) = 0;
  virtual IDirect3DSurface9* GetSurface(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                        D3DFORMAT format, bool create) = 0;
  virtual IDirect3DVolumeTexture9* GetVolumeTexture(IDirect3DDevice9* device, const char* folder,
                                                    const char* file, const char* alternativeExtension,
                                                    bool create) = 0;
  virtual IDirect3DTexture9* GetResourceTexture(IDirect3DDevice9* device, HMODULE module, const char* name,
                                                bool create) = 0;
  virtual ID3DXEffect* GetEffect(IDirect3DDevice9* device, const char* folder, const char* file, bool create) = 0;
  virtual ID3DXEffect* CreateEffect(IDirect3DDevice9* device, const char* folder, const char* file) = 0;
  virtual ID3DXMesh* GetMesh(IDirect3DDevice9* device, const char* folder, const char* file, bool create,
                             DWORD* materialCount) = 0;
  virtual D3DXFRAME* GetFrameHierarchy(IDirect3DDevice9* device, const char* folder, const char* file,
                                       const char* textureFolder, const char* textureAlternativeExtension,
                                       bool create) = 0;
  virtual HRESULT CloneAnimationController(ID3DXAnimationController** out, const char* folder,
                                           const char* file) = 0;
  virtual HRESULT GetAnimationCollection(IAnimationCollection** out, const char* folder, const char* file) = 0;

 protected:
  ~IResManager() = default;
};

class CResourceManager final : public IResManager, public CCoreRefCount {
 public:
  CResourceManager();
  ~CResourceManager() override;

  // Sets *out to null first; answers ICoreUnknown and IResManager.
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT Restore(IDirect3DDevice9* device) override;
  HRESULT Invalidate(IDirect3DDevice9* device) override;
  HRESULT GetImageInfo(D3DXIMAGE_INFO* info, const char* folder, const char* file,
                       const char* alternativeExtension) override;
  HRESULT AddTexture(IDirect3DDevice9* device, const char* folder, const char* file,
                     const char* alternativeExtension, IDirect3DTexture9* texture) override;
  IDirect3DTexture9* GetTexture(IDirect3DDevice9* device, const char* folder, const char* file,
                                const char* alternativeExtension, bool create) override;
  IDirect3DSurface9* GetSurface(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                D3DFORMAT format, bool create) override;
  IDirect3DVolumeTexture9* GetVolumeTexture(IDirect3DDevice9* device, const char* folder, const char* file,
                                            const char* alternativeExtension, bool create) override;
  IDirect3DTexture9* GetResourceTexture(IDirect3DDevice9* device, HMODULE module, const char* name,
                                        bool create) override;
  ID3DXEffect* GetEffect(IDirect3DDevice9* device, const char* folder, const char* file, bool create) override;
  ID3DXEffect* CreateEffect(IDirect3DDevice9* device, const char* folder, const char* file) override;
  ID3DXMesh* GetMesh(IDirect3DDevice9* device, const char* folder, const char* file, bool create,
                     DWORD* materialCount) override;
  D3DXFRAME* GetFrameHierarchy(IDirect3DDevice9* device, const char* folder, const char* file,
                               const char* textureFolder, const char* textureAlternativeExtension,
                               bool create) override;
  HRESULT CloneAnimationController(ID3DXAnimationController** out, const char* folder, const char* file) override;
  HRESULT GetAnimationCollection(IAnimationCollection** out, const char* folder, const char* file) override;

  // The key of a path under the current base-directory word; over-long
  // names get scene3d::kNoResourceKey (logged once) and are never found.
  std::uint32_t ComputeResourceKey(const char* path);
  // Stored upper-cased; null empties it.
  void SetBaseDirectory(const char* word);
  const std::string& GetBaseDirectory() const { return m_baseWord; }
  // The registered full path of the name's key, or null. Valid until that
  // key is registered again or the manager goes.
  const char* FindFile(const char* name);
  // The path-exists test on the registered path, else on the name.
  int FileExists(const char* name);
  // With replace off a registered key keeps its path.
  void RegisterFile(std::uint32_t key, const char* path, bool replace);
  // The folder's own matches first, then each sub-folder's (in listing
  // order, case-insensitive): with replace on, a sub-folder's file replaces
  // its parent's. Entries without an extension are taken as sub-folders;
  // symbolic links are not followed and the descent stops at depth 32.
  void RegisterFiles(const char* directory, const char* pattern, bool replace);
  // The registered path of the composed request (0), or the composed path
  // itself (E_FAIL). The alternative extension takes no part.
  HRESULT ResolvePath(const char* folder, const char* file, const char* alternativeExtension, std::string* out);

  std::size_t RegisteredCount() const { return m_registry.size(); }

  // Releases every texture, surface, volume texture, effect and module
  // texture that only the cache still holds; logs the counts.
  void FlushResourcesNotInUse();
  // The in-use report; false when the path cannot be written.
  bool WriteInUseReport(const char* path);
  // The texture cache's keys, one a line, to "QV2ResourceTextures.txt".
  void WriteTextureList();
  // Loads every registered ".x" file into the mesh cache.
  HRESULT PreloadMeshes(IDirect3DDevice9* device);
  // Loads or computes the textures the effect's parameters name.
  HRESULT ApplyEffectTextures(ID3DXEffect* effect, const char* folder, const char* file);
  // Each frame's first mesh container takes its materials' textures from
  // the texture cache (a reference each; an older one is given back).
  void LoadFrameTextures(IDirect3DDevice9* device, const char* textureFolder, const char* textureAlternativeExtension,
                         D3DXFRAME* root);
  // Rebuilds each frame's first mesh with tangents and binormals (56-byte
  // vertices); a mesh whose subsets index outside themselves stays as it
  // was loaded, logged.
  void GenerateTangents(D3DXFRAME* root);
  // Tags the index and vertex buffers of each frame's first mesh with
  // label + ":" + the frame's name.
  void TrackFrameResources(D3DXFRAME* root, const char* label);

  // Read-only views for the reports and tests.
  const std::map<std::string, TextureRecord>& Textures() const { return m_textures; }
  const std::map<std::string, SurfaceRecord>& Surfaces() const { return m_surfaces; }
  const std::map<std::string, TextureRecord>& VolumeTextures() const { return m_volumeTextures; }
  const std::map<std::string, EffectRecord>& Effects() const { return m_effects; }
  const std::map<ResourceTextureKey, IDirect3DTexture9*>& ResourceTextures() const { return m_resourceTextures; }
  const std::map<std::string, FrameRecord>& Frames() const { return m_frames; }
  const std::map<std::string, MeshRecord>& Meshes() const { return m_meshes; }

 private:
  void CheckThread() const;
  void RegisterFilesAt(const std::string& directory, const char* pattern, bool replace, int depth);
  HRESULT CreateEffectFromFile(IDirect3DDevice9* device, const char* path, ID3DXEffect** effect);
  // The destructor's part after Invalidate: what the records still hold.
  void DestroyCaches();
  // The frame, animation and mesh-container caches' parts of the reset.
  void InvalidateHierarchies();
  void RestoreHierarchies(IDirect3DDevice9* device);
  void DestroyHierarchies();
  // The animation collection read from the file; null when it cannot be.
  IAnimationCollection* MakeAnimationCollection(const std::string& path);
  static void ReleaseAnimations(AnimationRecord* record);

  std::map<std::string, TextureRecord> m_textures;
  std::map<std::string, SurfaceRecord> m_surfaces;
  std::map<std::string, TextureRecord> m_volumeTextures;
  std::map<std::string, MeshContainerRecord> m_meshContainers;
  std::map<std::string, EffectRecord> m_effects;
  std::map<std::string, FrameRecord> m_frames;
  std::map<ResourceTextureKey, IDirect3DTexture9*> m_resourceTextures;
  std::map<std::string, MeshRecord> m_meshes;
  std::map<std::string, AnimationRecord> m_animations;
  std::map<std::uint32_t, std::string> m_registry;
  std::string m_baseWord;
  std::thread::id m_thread;
};

SCENELITH_API HRESULT InitializeGlobalResourceManager();
// Made when there is none; with a reference for the caller.
SCENELITH_API CResourceManager* GetGlobalResourceManager();
SCENELITH_API HRESULT DestroyGlobalResourceManager();
SCENELITH_API HRESULT ResourceManagerSetBaseDirectory(const char* word);
SCENELITH_API HRESULT ResourceManagerRegisterFiles(const char* directory, const char* pattern);
SCENELITH_API const char* ResourceManagerFindFile(const char* name);
SCENELITH_API int ResourceManagerFileExists(const char* name);
SCENELITH_API HRESULT InvalidateGlobalResourceManager(IDirect3DDevice9* device);
SCENELITH_API HRESULT RestoreGlobalResourceManager(IDirect3DDevice9* device);
SCENELITH_API IDirect3DTexture9* GetTextureFromGlobalResourceManager(IDirect3DDevice9* device, const char* folder,
                                                                     const char* file,
                                                                     const char* alternativeExtension, bool create);
// Without an instance: logs that there is none. Returns 0.
SCENELITH_API LONG FlushGlobalResourceManager();
SCENELITH_API void OutputResourcesInUse(const char* path);
// Writes the texture list unless text is null or no texture is cached.
SCENELITH_API void CountResourceManagerTextures(const char* text);
SCENELITH_API LONG ResourceManagerPreloadMeshes(IDirect3DDevice9* device);

// The instance without a reference, or null; inside the library.
CResourceManager* PeekGlobalResourceManager();
