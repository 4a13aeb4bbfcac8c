// The frame-hierarchy and animation caches of the resource manager.
#include "scene3d/resource_manager.h"

#include "platform/safeguards.h"

D3DXFRAME* CResourceManager::GetFrameHierarchy(IDirect3DDevice9*, const char*, const char*, const char*,
                                               const char*, bool) {
  return nullptr;
}

HRESULT CResourceManager::CloneAnimationController(ID3DXAnimationController** out, const char*, const char*) {
  if (out != nullptr) *out = nullptr;
  return E_FAIL;
}

HRESULT CResourceManager::GetAnimationCollection(IAnimationCollection** out, const char*, const char*) {
  if (out != nullptr) *out = nullptr;
  return E_FAIL;
}

void CResourceManager::InvalidateHierarchies() {
  for (auto& entry : m_meshContainers) entry.second.loaded = false;
}

void CResourceManager::RestoreHierarchies(IDirect3DDevice9*) {}

void CResourceManager::DestroyHierarchies() {
  m_meshContainers.clear();
  m_frames.clear();
  m_animations.clear();
}
