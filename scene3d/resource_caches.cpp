// The resource manager's caches: get-or-load for each kind, AddTexture,
// image information, effect creation, and the device reset pair.
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "platform/debug_output.h"
#include "scene3d/resource_manager.h"
#include "platform/safeguards.h"

namespace {

// D3DX mesh options: managed vertex and index buffers.
constexpr DWORD kManagedMeshOptions = 0x220;

// Gives up an object the cache owned; the pointer stays only while another
// holder keeps the object alive, and is never used through the cache again.
template <class T>
void ReleaseKeepingSurvivor(T*& object) {
  if (object != nullptr && object->Release() == 0) object = nullptr;
}

template <class T>
T* WithCallerReference(T* object) {
  if (object != nullptr) object->AddRef();
  return object;
}

// Whether a cached object was made on the device asking for it. A device
// can go while the cache lives on (a new device after the old one was
// destroyed): the old objects then answer no device, or their own, and
// handing them to the new device would draw with whatever it has bound.
// Without a device to compare, the cached object stands.
template <class T>
bool MadeOn(T* object, IDirect3DDevice9* device) {
  if (object == nullptr || device == nullptr) return true;
  CCoreRef<IDirect3DDevice9> owner;
  return SUCCEEDED(object->GetDevice(owner.Receive())) && owner == device;
}

}  // namespace

HRESULT CResourceManager::GetImageInfo(D3DXIMAGE_INFO* info, const char* folder, const char* file,
                                       const char* alternativeExtension) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return E_INVALIDARG;
  std::string path;
  ResolvePath(folder, file, alternativeExtension, &path);
  return D3DXGetImageInfoFromFileA(path.c_str(), info);
}

HRESULT CResourceManager::AddTexture(IDirect3DDevice9*, const char* folder, const char* file,
                                     const char* alternativeExtension, IDirect3DTexture9* texture) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return E_INVALIDARG;
  std::string path;
  ResolvePath(folder, file, alternativeExtension, &path);
  if (texture != nullptr) texture->AddRef();
  TextureRecord& record = m_textures[path];
  // The cache gives back its reference to the texture it replaces, else
  // nothing ever would.
  if (record.loaded && record.texture != nullptr) record.texture->Release();
  record = TextureRecord{folder, file, true, alternativeExtension != nullptr ? alternativeExtension : "", texture};
  return S_OK;
}

IDirect3DTexture9* CResourceManager::GetTexture(IDirect3DDevice9* device, const char* folder, const char* file,
                                                const char* alternativeExtension, bool create) {
  CheckThread();
  if (file == nullptr) return nullptr;
  std::string key = file;
  if (folder != nullptr) ResolvePath(folder, file, alternativeExtension, &key);
  const auto it = m_textures.find(key);
  if (it != m_textures.end() && it->second.loaded) {
    if (MadeOn(it->second.texture, device)) {
      return WithCallerReference(static_cast<IDirect3DTexture9*>(it->second.texture));
    }
    it->second.loaded = false;
    ReleaseKeepingSurvivor(it->second.texture);
  }
  if (!create) return nullptr;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTextureFromFileA(device, key.c_str(), &texture)) || texture == nullptr) return nullptr;
  m_textures[key] = TextureRecord{folder != nullptr ? folder : "", file, true,
                                  alternativeExtension != nullptr ? alternativeExtension : "", texture};
  return WithCallerReference(texture);
}

IDirect3DSurface9* CResourceManager::GetSurface(IDirect3DDevice9* device, const char* file, UINT width,
                                                UINT height, D3DFORMAT format, bool create) {
  CheckThread();
  if (file == nullptr) return nullptr;
  const auto it = m_surfaces.find(file);
  if (it != m_surfaces.end() && it->second.loaded) {
    if (MadeOn(it->second.surface, device)) return WithCallerReference(it->second.surface);
    it->second.loaded = false;
    ReleaseKeepingSurvivor(it->second.surface);
  }
  if (!create || device == nullptr) return nullptr;
  CCoreRef<IDirect3DSurface9> surface;
  if (FAILED(device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, surface.Receive(),
                                                 nullptr)) ||
      !surface) {
    return nullptr;
  }
  if (FAILED(D3DXLoadSurfaceFromFileA(surface.Get(), nullptr, nullptr, file, nullptr, D3DX_FILTER_NONE, 0,
                                      nullptr)))
    return nullptr;
  // The record owns the reference the surface was made with.
  IDirect3DSurface9* kept = surface.Detach();
  m_surfaces[file] = SurfaceRecord{"", file, true, kept, width, height, format};
  return WithCallerReference(kept);
}

IDirect3DVolumeTexture9* CResourceManager::GetVolumeTexture(IDirect3DDevice9* device, const char* folder,
                                                            const char* file, const char* alternativeExtension,
                                                            bool create) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return nullptr;
  std::string path;
  ResolvePath(folder, file, alternativeExtension, &path);
  const auto it = m_volumeTextures.find(path);
  if (it != m_volumeTextures.end() && it->second.loaded) {
    if (MadeOn(it->second.texture, device)) {
      return WithCallerReference(static_cast<IDirect3DVolumeTexture9*>(it->second.texture));
    }
    it->second.loaded = false;
    ReleaseKeepingSurvivor(it->second.texture);
  }
  if (!create) return nullptr;
  IDirect3DVolumeTexture9* texture = nullptr;
  if (FAILED(D3DXCreateVolumeTextureFromFileA(device, path.c_str(), &texture)) || texture == nullptr) return nullptr;
  m_volumeTextures[path] =
      TextureRecord{folder, file, true, alternativeExtension != nullptr ? alternativeExtension : "", texture};
  return WithCallerReference(texture);
}

IDirect3DTexture9* CResourceManager::GetResourceTexture(IDirect3DDevice9* device, HMODULE module, const char* name,
                                                        bool create) {
  CheckThread();
  if (name == nullptr) return nullptr;
  const ResourceTextureKey key{module, name};
  const auto it = m_resourceTextures.find(key);
  if (it != m_resourceTextures.end() && it->second != nullptr) {
    if (MadeOn(it->second, device)) return WithCallerReference(it->second);
    it->second->Release();
    it->second = nullptr;
  }
  if (!create) return nullptr;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTextureFromResourceA(device, module, name, &texture)) || texture == nullptr) return nullptr;
  if (it != m_resourceTextures.end()) {
    it->second = texture;  // the entry keeps the module it was first made with
  } else {
    m_resourceTextures.emplace(key, texture);
  }
  return WithCallerReference(texture);
}

HRESULT CResourceManager::CreateEffectFromFile(IDirect3DDevice9* device, const char* path, ID3DXEffect** effect) {
  CCoreRef<ID3DXBuffer> errors;
  const HRESULT hr =
      D3DXCreateEffectFromFileA(device, path, nullptr, nullptr, 1, nullptr, effect, errors.Receive());
  if (FAILED(hr) && *effect != nullptr) {
    (*effect)->Release();
    *effect = nullptr;
  }
  return hr;
}

ID3DXEffect* CResourceManager::GetEffect(IDirect3DDevice9* device, const char* folder, const char* file,
                                         bool create) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return nullptr;
  std::string path;
  ResolvePath(folder, file, nullptr, &path);
  const auto it = m_effects.find(path);
  if (it != m_effects.end() && it->second.loaded) {
    if (MadeOn(it->second.effect, device)) return WithCallerReference(it->second.effect);
    it->second.loaded = false;
    ReleaseKeepingSurvivor(it->second.effect);
  }
  if (!create) return nullptr;
  ID3DXEffect* effect = nullptr;
  if (FAILED(CreateEffectFromFile(device, path.c_str(), &effect)) || effect == nullptr) return nullptr;
  m_effects[path] = EffectRecord{folder, file, true, effect};
  ApplyEffectTextures(effect, folder, file);
  return WithCallerReference(effect);
}

ID3DXEffect* CResourceManager::CreateEffect(IDirect3DDevice9* device, const char* folder, const char* file) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return nullptr;
  std::string path;
  ResolvePath(folder, file, nullptr, &path);
  ID3DXEffect* effect = nullptr;
  if (FAILED(CreateEffectFromFile(device, path.c_str(), &effect)) || effect == nullptr) return nullptr;
  ApplyEffectTextures(effect, folder, file);
  return effect;
}

ID3DXMesh* CResourceManager::GetMesh(IDirect3DDevice9* device, const char* folder, const char* file, bool create,
                                     DWORD* materialCount) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return nullptr;
  std::string path;
  ResolvePath(folder, file, nullptr, &path);
  const auto it = m_meshes.find(path);
  if (it != m_meshes.end() && it->second.loaded) {
    if (MadeOn(it->second.mesh, device)) {
      if (materialCount != nullptr) *materialCount = it->second.materialCount;
      return WithCallerReference(it->second.mesh);
    }
    MeshRecord& stale = it->second;
    stale.loaded = false;
    ReleaseKeepingSurvivor(stale.adjacency);
    ReleaseKeepingSurvivor(stale.effectInstances);
    ReleaseKeepingSurvivor(stale.materials);
    ReleaseKeepingSurvivor(stale.mesh);
  }
  if (!create) return nullptr;
  MeshRecord record{folder, file, true};
  if (FAILED(D3DXLoadMeshFromXA(path.c_str(), kManagedMeshOptions, device, &record.adjacency,
                                &record.materials, &record.effectInstances, &record.materialCount,
                                &record.mesh)) ||
      record.mesh == nullptr) {
    for (ID3DXBuffer* buffer : {record.adjacency, record.materials, record.effectInstances}) {
      if (buffer != nullptr) buffer->Release();
    }
    if (record.mesh != nullptr) record.mesh->Release();
    return nullptr;
  }
  m_meshes[path] = record;
  if (materialCount != nullptr) *materialCount = record.materialCount;
  return WithCallerReference(record.mesh);
}

HRESULT CResourceManager::Invalidate(IDirect3DDevice9*) {
  CheckThread();
  InvalidateHierarchies();
  for (auto* cache : {&m_textures, &m_volumeTextures}) {
    for (auto& entry : *cache) {
      TextureRecord& record = entry.second;
      if (!record.loaded) continue;
      record.loaded = false;
      ReleaseKeepingSurvivor(record.texture);
    }
  }
  for (auto& entry : m_surfaces) {
    SurfaceRecord& record = entry.second;
    if (!record.loaded) continue;
    record.loaded = false;
    ReleaseKeepingSurvivor(record.surface);
  }
  for (auto& entry : m_meshes) {
    MeshRecord& record = entry.second;
    if (!record.loaded) continue;
    record.loaded = false;
    ReleaseKeepingSurvivor(record.adjacency);
    ReleaseKeepingSurvivor(record.effectInstances);
    ReleaseKeepingSurvivor(record.materials);
    ReleaseKeepingSurvivor(record.mesh);
  }
  for (auto& entry : m_effects) {
    EffectRecord& record = entry.second;
    if (!record.loaded) continue;
    record.loaded = false;
    ReleaseKeepingSurvivor(record.effect);
  }
  // A module texture's entry has no loaded flag: a pointer kept here after
  // the cache gave up its reference would be handed out after its last
  // other holder freed it. The entry forgets it; Restore loads it anew.
  for (auto& entry : m_resourceTextures) {
    if (entry.second != nullptr) entry.second->Release();
    entry.second = nullptr;
  }
  return S_OK;
}

HRESULT CResourceManager::Restore(IDirect3DDevice9* device) {
  CheckThread();
  // Each reload is what counts: the reference it hands the caller goes back
  // at once (a holder made and dropped in one statement).
  // Snapshots: a reload may write a record under another key (a request
  // made without a folder resolves through the registry now).
  std::vector<TextureRecord> textures;
  for (const auto& entry : m_textures) textures.push_back(entry.second);
  for (const TextureRecord& record : textures) {
    // GetTexture marks the record it writes; a record under another key than
    // the reload's stays unloaded rather than pointing at a texture it does
    // not own.
    CCoreRef<IDirect3DTexture9>::Adopt(GetTexture(device, record.folder.c_str(), record.file.c_str(),
                                                  record.alternativeExtension.c_str(), true));
  }
  std::vector<SurfaceRecord> surfaces;
  for (const auto& entry : m_surfaces) surfaces.push_back(entry.second);
  for (const SurfaceRecord& record : surfaces) {
    CCoreRef<IDirect3DSurface9>::Adopt(
        GetSurface(device, record.file.c_str(), record.width, record.height, record.format, true));
  }
  std::vector<TextureRecord> volumes;
  for (const auto& entry : m_volumeTextures) volumes.push_back(entry.second);
  for (const TextureRecord& record : volumes) {
    CCoreRef<IDirect3DVolumeTexture9>::Adopt(GetVolumeTexture(
        device, record.folder.c_str(), record.file.c_str(), record.alternativeExtension.c_str(), true));
  }
  std::vector<MeshRecord> meshes;
  for (const auto& entry : m_meshes) meshes.push_back(entry.second);
  for (const MeshRecord& record : meshes) {
    CCoreRef<ID3DXMesh>::Adopt(GetMesh(device, record.folder.c_str(), record.file.c_str(), true, nullptr));
  }
  RestoreHierarchies(device);
  std::vector<EffectRecord> effects;
  for (const auto& entry : m_effects) effects.push_back(entry.second);
  for (const EffectRecord& record : effects) {
    CCoreRef<ID3DXEffect>::Adopt(GetEffect(device, record.folder.c_str(), record.file.c_str(), true));
  }
  std::vector<ResourceTextureKey> modules;
  for (const auto& entry : m_resourceTextures) modules.push_back(entry.first);
  for (const ResourceTextureKey& key : modules) {
    CCoreRef<IDirect3DTexture9>::Adopt(GetResourceTexture(device, key.module, key.name.c_str(), true));
  }
  return S_OK;
}

void CResourceManager::DestroyCaches() {
  DestroyHierarchies();
  m_textures.clear();
  m_surfaces.clear();
  m_volumeTextures.clear();
  m_meshContainers.clear();
  m_effects.clear();
  m_resourceTextures.clear();
  m_meshes.clear();
}
