// Components at hard points: finding frames by path, mounting and removing
// component models, the queries of the battles and the ship designer,
// editing a mounted component, and laying a design's components out on a
// hull.
#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "graphics/display_random.h"
#include "graphics/ship_graphic.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "platform/text.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

// A component's scale of 0 would make its inverse singular; the smallest
// scale a mount accepts.
constexpr float kShipMinComponentScale = 0.001f;

// The part of a path after its last "|".
const char* ShipPathLeaf(const char* name) {
  if (name == nullptr) return "";
  const char* bar = std::strrchr(name, '|');
  return bar != nullptr ? bar + 1 : name;
}

bool ShipIsHardpoint(const D3DXFRAME* frame) {
  return frame->pFrameFirstChild == nullptr && frame->pMeshContainer == nullptr;
}

bool ShipNamesEqualNoCase(const char* a, const char* b) {
  return a != nullptr && b != nullptr && plat::EqualsNoCase(a, b);
}

float ShipMountScale(float scale, const char* path) {
  if (scale >= kShipMinComponentScale) return scale;
  DebugMessage("CShipGraphic: component scale %f at \"%s\" raised to %g", static_cast<double>(scale),
               path != nullptr ? path : "", static_cast<double>(kShipMinComponentScale));
  return kShipMinComponentScale;
}

// S × R of a mounted component, and S⁻¹ for its hard points.
struct ShipMountMatrices {
  D3DXMATRIX scaleRotate, inverseScale;
  ShipMountMatrices(float scale, float yaw, float pitch, float roll) {
    D3DXMATRIX s, r;
    D3DXMatrixScaling(&s, scale, scale, scale);
    D3DXMatrixRotationYawPitchRoll(&r, yaw, pitch, roll);
    D3DXMatrixMultiply(&scaleRotate, &s, &r);
    D3DXMatrixScaling(&inverseScale, 1.0f / scale, 1.0f / scale, 1.0f / scale);
  }
};

// The walk of the editing operations: from frame along its children and
// siblings, not entering special frames (nested components), visiting the
// hard points.
void VisitShipHardpointsBelow(D3DXFRAME* frame, const std::function<void(D3DXFRAME_EX*)>& visit,
                              int depth = 0) {
  for (D3DXFRAME* f = frame; f != nullptr && depth < 256; f = f->pFrameSibling) {
    auto* ex = static_cast<D3DXFRAME_EX*>(f);
    if (ex->IsSpecial()) continue;
    if (ShipIsHardpoint(f)) visit(ex);
    if (f->pFrameFirstChild != nullptr) VisitShipHardpointsBelow(f->pFrameFirstChild, visit, depth + 1);
  }
}

}  // namespace

D3DXFRAME_EX* CShipGraphic::FindFrameByPath(const char* path) {
  if (m_pHullFrame == nullptr || path == nullptr || *path == '\0') return nullptr;
  std::string prefix;
  D3DXFRAME_EX* current = m_pHullFrame;
  const std::string whole = path;
  size_t start = 0;
  while (start <= whole.size()) {
    const size_t bar = whole.find('|', start);
    const std::string part = whole.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!prefix.empty()) prefix += "|";
    prefix += part;
    current = current->Find(prefix.c_str());
    if (current == nullptr) return nullptr;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return current;
}

HRESULT CShipGraphic::AttachComponent(const char* hardpointPath, const char* modelFile, float scale,
                                      float yaw, float pitch, float roll, const char* componentName) {
  QV_ASSERT_WINDOW_THREAD();
  if (m_pHullFrame == nullptr) return E_POINTER;
  D3DXFRAME_EX* hardpoint = FindFrameByPath(hardpointPath);
  if (hardpoint == nullptr) return E_INVALIDARG;
  IResManager* resources = m_pScene != nullptr ? m_pScene->GetResourceManager() : nullptr;
  if (resources == nullptr || modelFile == nullptr) return E_INVALIDARG;
  RenderLockGuard lock;
  D3DXFRAME* model = resources->GetFrameHierarchy(m_pScene->GetDevice(), m_modelFolder.c_str(), modelFile,
                                                  m_textureFolder.c_str(), ".dds", true);
  if (model == nullptr) return E_INVALIDARG;
  D3DXFRAME_EX* copy = static_cast<D3DXFRAME_EX*>(model)->DeepClone();
  if (copy == nullptr) return E_INVALIDARG;
  const std::string path = hardpointPath;
  copy->AddNamePrefix(path.c_str());
  copy->SetParentFrame(hardpoint);
  copy->SetSpecial(true);
  copy->SavedMatrix = copy->TransformationMatrix;

  scale = ShipMountScale(scale, hardpointPath);
  const ShipMountMatrices mount(scale, yaw, pitch, roll);
  D3DXMatrixMultiply(&copy->TransformationMatrix, &copy->SavedMatrix, &mount.scaleRotate);
  const D3DXMATRIX& sInverse = mount.inverseScale;
  // A component mounted on this one's hard points keeps its own size.
  FrameList leaves;
  CollectLeafFrames(copy, leaves, false);
  for (D3DXFRAME* leaf : leaves) {
    if (leaf->pMeshContainer != nullptr) continue;
    auto* ex = static_cast<D3DXFRAME_EX*>(leaf);
    ex->SavedMatrix = ex->TransformationMatrix;
    D3DXMatrixMultiply(&ex->TransformationMatrix, &sInverse, &ex->SavedMatrix);
  }
  copy->UpdateHierarchy(&hardpoint->CombinedMatrix);

  if (hardpoint->pFrameFirstChild != nullptr) {
    DebugMessage(
        "WARNING: pHardpoint->pFrameFirstChild != NULL\n  The frame at this Hardpoint will be destroyed, and "
        "the new "
        "component will be added there.\n");
    auto* old = static_cast<D3DXFRAME_EX*>(hardpoint->pFrameFirstChild);
    hardpoint->pFrameFirstChild = nullptr;
    // Frames of the old component leave the lists that point into it.
    auto inOld = [old](D3DXFRAME_EX* f) { return f != nullptr && old->ContainsFrame(f); };
    m_vLogoFrames.erase(std::remove_if(m_vLogoFrames.begin(), m_vLogoFrames.end(), inOld),
                        m_vLogoFrames.end());
    for (auto& entry : m_mapPlacements) {
      if (inOld(entry.second.mountedFrame)) entry.second.mountedFrame = nullptr;
    }
    if (inOld(m_highlightFrame) || inOld(m_highlightSource)) {
      m_highlightFrame = nullptr;
      m_highlightSource = nullptr;
    }
    if (m_bOwnsHullFrame) {
      old->Destroy();
    } else {
      // The shared tree's cache destroys the old component with the tree.
      copy->pFrameSibling = old;
    }
  }
  hardpoint->pFrameFirstChild = copy;

  if (CComponentDef* def = FindComponentDef(componentName); def != nullptr && def->GetApplyCivLogo() != 0) {
    FrameList frames;
    CollectAllFrames(copy, frames);
    for (D3DXFRAME* f : frames) m_vLogoFrames.push_back(static_cast<D3DXFRAME_EX*>(f));
    std::sort(m_vLogoFrames.begin(), m_vLogoFrames.end());
  }
  m_pHullFrame->UpdateHierarchy(&m_rootParent);
  if (ShipMergesMeshes()) AllocateMergedBuffers();
  Remeasure();

  ShipComponentPlacement placement;
  placement.modelFile = modelFile;
  placement.hardpointPath = path;
  placement.componentName = componentName != nullptr ? componentName : "";
  placement.mountedFrame = copy;
  placement.scale = scale;
  placement.yaw = yaw;
  placement.pitch = pitch;
  placement.roll = roll;
  m_mapPlacements[path] = placement;
  if (m_pScene != nullptr && m_pHullFrame != nullptr) LoadTextureSets();
  return S_OK;
}

bool CShipGraphic::RemoveComponent(const char* hardpointPath) {
  if (hardpointPath == nullptr) return false;
  D3DXFRAME_EX* hardpoint = FindFrameByPath(hardpointPath);
  if (hardpoint == nullptr) return false;
  if (auto* below = static_cast<D3DXFRAME_EX*>(hardpoint->pFrameFirstChild)) {
    m_vLogoFrames.erase(std::remove_if(m_vLogoFrames.begin(), m_vLogoFrames.end(),
                                       [below](D3DXFRAME_EX* f) { return below->ContainsFrame(f); }),
                        m_vLogoFrames.end());
  }
  auto it = m_mapPlacements.find(hardpointPath);
  if (it == m_mapPlacements.end()) return false;
  D3DXFRAME_EX* mounted = it->second.mountedFrame;
  m_mapPlacements.erase(it);
  if (mounted != nullptr) {
    // Components mounted on this one go with it: their records would point
    // into the destroyed tree.
    for (auto nested = m_mapPlacements.begin(); nested != m_mapPlacements.end();) {
      if (nested->second.mountedFrame != nullptr && mounted->ContainsFrame(nested->second.mountedFrame)) {
        nested = m_mapPlacements.erase(nested);
      } else {
        ++nested;
      }
    }
    if (m_highlightFrame != nullptr &&
        (mounted->ContainsFrame(m_highlightSource) || m_highlightFrame == hardpoint)) {
      m_highlightFrame = nullptr;
      m_highlightSource = nullptr;
    }
    m_pHullFrame->DetachFrame(mounted);
    if (m_bOwnsHullFrame) mounted->Destroy();
  }
  m_meshFrames.clear();
  Remeasure();
  return true;
}

const char* CShipGraphic::GetComponentModelAtFrame(D3DXFRAME_EX* frame, bool exactOnly) {
  if (frame == nullptr) return nullptr;
  for (const auto& entry : m_mapPlacements) {
    D3DXFRAME_EX* mounted = entry.second.mountedFrame;
    if (mounted == nullptr) continue;
    if (mounted == frame || (!exactOnly && mounted->ContainsFrame(frame)))
      return entry.second.modelFile.c_str();
  }
  return nullptr;
}

const char* CShipGraphic::GetHardpointPathOfFrame(D3DXFRAME_EX* frame) {
  if (frame == nullptr) return nullptr;
  for (auto it = m_mapPlacements.rbegin(); it != m_mapPlacements.rend(); ++it) {
    D3DXFRAME_EX* mounted = it->second.mountedFrame;
    if (mounted != nullptr && (mounted == frame || mounted->ContainsFrame(frame))) return it->first.c_str();
  }
  return nullptr;
}

HRESULT CShipGraphic::GetFramesOfModel(const char* modelFile, ShipFrameList& outFrames) {
  if (modelFile == nullptr) return E_INVALIDARG;
  for (const auto& entry : m_mapPlacements) {
    if (entry.second.mountedFrame != nullptr && entry.second.modelFile == modelFile) {
      outFrames.push_back(entry.second.mountedFrame);
    }
  }
  return S_OK;
}

HRESULT CShipGraphic::GetWeaponFrames(ShipFrameList& outFrames, DWORD) {
  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(1, weapons);
  for (const auto& entry : m_mapPlacements) {
    if (entry.second.mountedFrame == nullptr) continue;
    for (CComponentDef* def : weapons) {
      if (ShipNamesEqualNoCase(def->GetName(), entry.second.componentName.c_str())) {
        outFrames.push_back(entry.second.mountedFrame);
      }
    }
  }
  return S_OK;
}

HRESULT CShipGraphic::GetWeaponFramesOfClass(ShipFrameList& outFrames, DWORD, LONG weaponClass) {
  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(1, weapons);
  for (const auto& entry : m_mapPlacements) {
    if (entry.second.mountedFrame == nullptr) continue;
    for (CComponentDef* def : weapons) {
      if (def->GetWeaponClass() == weaponClass &&
          ShipNamesEqualNoCase(def->GetName(), entry.second.componentName.c_str())) {
        outFrames.push_back(entry.second.mountedFrame);
      }
    }
  }
  return S_OK;
}

HRESULT CShipGraphic::GetEngineFrames(ShipFrameList& outFrames, D3DXFRAME_EX* startFrame, DWORD) {
  if (startFrame == nullptr) return S_OK;
  ForEachShipFrame(startFrame, [&outFrames](D3DXFRAME* f) {
    if (ShipPathLeaf(f->Name)[0] == 'E') outFrames.push_back(static_cast<D3DXFRAME_EX*>(f));
  });
  return S_OK;
}

HRESULT CShipGraphic::GetWeaponMountFrames(ShipFrameList& outFrames) {
  if (m_pHullFrame == nullptr) return S_OK;
  ForEachShipFrame(m_pHullFrame, [&outFrames](D3DXFRAME* f) {
    if (f->Name != nullptr && std::strchr(f->Name, 'W') != nullptr)
      outFrames.push_back(static_cast<D3DXFRAME_EX*>(f));
  });
  return S_OK;
}

HRESULT CShipGraphic::GetOpenHardpoints(ShipFrameList& outFrames) {
  outFrames.clear();
  if (m_pHullFrame == nullptr) return S_OK;
  ForEachShipFrame(m_pHullFrame, [&outFrames](D3DXFRAME* f) {
    if (!ShipIsHardpoint(f)) return;
    const char* name = f->Name != nullptr ? f->Name : "";
    if (std::strstr(name, "E0") == nullptr && std::strstr(name, "L0") == nullptr) {
      outFrames.push_back(static_cast<D3DXFRAME_EX*>(f));
    }
  });
  return S_OK;
}

HRESULT CShipGraphic::GetHardpointFrames(ShipFrameList& outFrames) {
  if (m_pHullFrame == nullptr) return S_OK;
  ForEachShipFrame(m_pHullFrame, [this, &outFrames](D3DXFRAME* f) {
    const char* name = f->Name != nullptr ? f->Name : "";
    if (f->pMeshContainer != nullptr || std::strstr(name, "E0") != nullptr ||
        std::strstr(name, "L0") != nullptr) {
      return;
    }
    auto* ex = static_cast<D3DXFRAME_EX*>(f);
    bool holdsComponent = false;
    if (f->pFrameFirstChild != nullptr) {
      for (const auto& entry : m_mapPlacements) {
        if (entry.second.mountedFrame != nullptr && entry.second.mountedFrame->pParentFrame == ex) {
          holdsComponent = true;
          break;
        }
      }
    }
    if (f->pFrameFirstChild == nullptr || holdsComponent) outFrames.push_back(ex);
  });
  return S_OK;
}

CComponentDef* CShipGraphic::GetWeaponAtFrame(D3DXFRAME_EX* frame, DWORD) {
  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(1, weapons);
  for (const auto& entry : m_mapPlacements) {
    if (entry.second.mountedFrame == nullptr || entry.second.mountedFrame != frame) continue;
    for (CComponentDef* def : weapons) {
      if (ShipNamesEqualNoCase(def->GetName(), entry.second.componentName.c_str())) return def;
    }
  }
  return nullptr;
}

CComponentDef* CShipGraphic::GetComponentAtFrame(D3DXFRAME_EX* frame, DWORD) {
  std::vector<CComponentDef*> all;
  CollectAllComponentDefs(all, 1);
  for (const auto& entry : m_mapPlacements) {
    if (entry.second.mountedFrame == nullptr || entry.second.mountedFrame != frame) continue;
    for (CComponentDef* def : all) {
      if (ShipNamesEqualNoCase(def->GetName(), entry.second.componentName.c_str())) return def;
    }
  }
  return nullptr;
}

HRESULT CShipGraphic::GetWeaponsAtFrame(std::vector<CComponentDef*>& outDefinitions, D3DXFRAME_EX* frame,
                                        const char* stylePrefix, LONG weaponClass) {
  outDefinitions.clear();
  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(1, weapons);
  for (const auto& entry : m_mapPlacements) {
    if (entry.second.mountedFrame == nullptr || entry.second.mountedFrame != frame) continue;
    for (CComponentDef* def : weapons) {
      if (weaponClass != 3 && def->GetWeaponClass() != weaponClass) continue;
      if (GetComponentModelFile(def, stylePrefix != nullptr ? stylePrefix : "") == entry.second.modelFile) {
        outDefinitions.push_back(def);
      }
    }
  }
  return S_OK;
}

D3DXFRAME_EX* CShipGraphic::GetMountFrame(const CComponentDef* definition) {
  if (definition == nullptr) return nullptr;
  for (const auto& entry : m_mapPlacements) {
    D3DXFRAME_EX* mounted = entry.second.mountedFrame;
    if (mounted == nullptr ||
        !ShipNamesEqualNoCase(definition->GetName(), entry.second.componentName.c_str())) {
      continue;
    }
    return mounted->pParentFrame != nullptr ? mounted->pParentFrame : mounted;
  }
  return nullptr;
}

bool CShipGraphic::HasMountedChildren(const char* hardpointPath) {
  if (hardpointPath == nullptr) return false;
  for (const auto& entry : m_mapPlacements) {
    const std::string& path = entry.first;
    const size_t bar = path.rfind('|');
    const std::string cut = bar == std::string::npos ? path : path.substr(0, bar);
    if (cut == hardpointPath && path != hardpointPath) return true;
  }
  return false;
}

void CShipGraphic::GetPlacementSummary(std::map<std::string, std::pair<std::string, std::string>>& outMap) {
  for (const auto& entry : m_mapPlacements) {
    outMap[entry.first] = {entry.second.modelFile, entry.second.componentName};
  }
}

float CShipGraphic::GetComponentScale(const char* path) {
  auto it = path != nullptr ? m_mapPlacements.find(path) : m_mapPlacements.end();
  return it != m_mapPlacements.end() ? it->second.scale : 1.0f;
}

void CShipGraphic::GetComponentRotation(const char* path, float outYawPitchRoll[3]) {
  if (outYawPitchRoll == nullptr) return;
  auto it = path != nullptr ? m_mapPlacements.find(path) : m_mapPlacements.end();
  outYawPitchRoll[0] = it != m_mapPlacements.end() ? it->second.yaw : 0.0f;
  outYawPitchRoll[1] = it != m_mapPlacements.end() ? it->second.pitch : 0.0f;
  outYawPitchRoll[2] = it != m_mapPlacements.end() ? it->second.roll : 0.0f;
}

const char* CShipGraphic::GetComponentModel(const char* path) {
  auto it = path != nullptr ? m_mapPlacements.find(path) : m_mapPlacements.end();
  return it != m_mapPlacements.end() ? it->second.modelFile.c_str() : nullptr;
}

namespace {

// C = saved × S × R; its hard points (not entering nested components) get
// S⁻¹ × saved.
void ApplyShipComponentTransform(D3DXFRAME_EX* component, float scale, float yaw, float pitch, float roll) {
  const ShipMountMatrices mount(scale, yaw, pitch, roll);
  D3DXMatrixMultiply(&component->TransformationMatrix, &component->SavedMatrix, &mount.scaleRotate);
  const D3DXMATRIX& sInverse = mount.inverseScale;
  auto apply = [&sInverse](D3DXFRAME_EX* point) {
    D3DXMatrixMultiply(&point->TransformationMatrix, &sInverse, &point->SavedMatrix);
  };
  VisitShipHardpointsBelow(component->pFrameFirstChild, apply);
  VisitShipHardpointsBelow(component->pFrameSibling, apply);
}

}  // namespace

void CShipGraphic::SetComponentRotation(const char* path, float yaw, float pitch, float roll) {
  auto it = path != nullptr ? m_mapPlacements.find(path) : m_mapPlacements.end();
  if (it == m_mapPlacements.end()) return;
  D3DXFRAME_EX* hardpoint = FindFrameByPath(path);
  if (hardpoint == nullptr || hardpoint->pFrameFirstChild == nullptr) return;
  ShipComponentPlacement& p = it->second;
  p.yaw = yaw;
  p.pitch = pitch;
  p.roll = roll;
  ApplyShipComponentTransform(static_cast<D3DXFRAME_EX*>(hardpoint->pFrameFirstChild), p.scale, yaw, pitch,
                              roll);
  Remeasure();
}

void CShipGraphic::SetComponentScale(const char* path, float scale) {
  auto it = path != nullptr ? m_mapPlacements.find(path) : m_mapPlacements.end();
  if (it == m_mapPlacements.end()) return;
  D3DXFRAME_EX* hardpoint = FindFrameByPath(path);
  if (hardpoint == nullptr || hardpoint->pFrameFirstChild == nullptr) return;
  IResManager* resources = m_pScene != nullptr ? m_pScene->GetResourceManager() : nullptr;
  if (resources == nullptr) return;
  ShipComponentPlacement& p = it->second;
  D3DXFRAME* model = resources->GetFrameHierarchy(m_pScene->GetDevice(), m_modelFolder.c_str(),
                                                  p.modelFile.c_str(), m_textureFolder.c_str(), ".dds", true);
  if (model == nullptr) return;
  // Components mounted on this one's hard points are taken off while the
  // matrices change and hung back by name.
  std::vector<std::pair<D3DXFRAME_EX*, std::string>> nested;
  FrameList leaves;
  CollectLeafFrames(model, leaves, false);
  for (D3DXFRAME* leaf : leaves) {
    if (leaf->pMeshContainer != nullptr || leaf->Name == nullptr || leaf->Name[0] == '\0') continue;
    const std::string name = std::string(path) + "|" + leaf->Name;
    D3DXFRAME_EX* point = m_pHullFrame->Find(name.c_str());
    if (point == nullptr || point->pFrameFirstChild == nullptr) continue;
    auto* child = static_cast<D3DXFRAME_EX*>(point->pFrameFirstChild);
    nested.emplace_back(child, name);
    m_pHullFrame->DetachFrame(child);
  }
  p.scale = ShipMountScale(scale, path);
  ApplyShipComponentTransform(static_cast<D3DXFRAME_EX*>(hardpoint->pFrameFirstChild), p.scale, p.yaw,
                              p.pitch, p.roll);
  for (auto& [child, name] : nested) {
    D3DXFRAME_EX* point = FindFrameByPath(name.c_str());
    if (point == nullptr) {
      // Its hard point went away: the component goes with it.
      for (auto& entry : m_mapPlacements) {
        if (entry.second.mountedFrame == child) entry.second.mountedFrame = nullptr;
      }
      if (m_bOwnsHullFrame) child->Destroy();
      continue;
    }
    child->pFrameSibling = point->pFrameFirstChild;
    point->pFrameFirstChild = child;
  }
  Remeasure();
}

const char* CShipGraphic::AttachAtFirstHardpoint(const char* prefix, bool descending, const char* modelFile,
                                                 const char* componentName, float scale, float yaw,
                                                 float pitch, float roll) {
  if (modelFile == nullptr || m_pHullFrame == nullptr) return nullptr;
  std::vector<std::string> names;
  ForEachShipFrame(m_pHullFrame, [&](D3DXFRAME* f) {
    if (ShipIsHardpoint(f) && f->Name != nullptr && f->Name[0] != '\0' &&
        std::strncmp(ShipPathLeaf(f->Name), prefix, std::strlen(prefix)) == 0) {
      names.emplace_back(f->Name);
    }
  });
  std::sort(names.begin(), names.end());
  if (descending) std::reverse(names.begin(), names.end());
  if (names.empty()) {
    ForEachShipFrame(m_pHullFrame, [&](D3DXFRAME* f) {
      if (ShipIsHardpoint(f) && f->Name != nullptr && f->Name[0] != '\0') names.emplace_back(f->Name);
    });
  }
  if (names.empty()) return nullptr;
  if (FAILED(AttachComponent(names[0].c_str(), modelFile, scale, yaw, pitch, roll, componentName)))
    return nullptr;
  auto it = m_mapPlacements.find(names[0]);
  return it != m_mapPlacements.end() ? it->first.c_str() : nullptr;
}

const char* CShipGraphic::AttachAtFirstWeaponHardpoint(const char* modelFile, const char* componentName,
                                                       float scale, float yaw, float pitch, float roll) {
  return AttachAtFirstHardpoint("W", false, modelFile, componentName, scale, yaw, pitch, roll);
}

const char* CShipGraphic::AttachAtFirstEngineHardpoint(const char* modelFile, const char* componentName,
                                                       float scale, float yaw, float pitch, float roll) {
  return AttachAtFirstHardpoint("P", false, modelFile, componentName, scale, yaw, pitch, roll);
}

const char* CShipGraphic::AttachAtLastWeaponHardpoint(const char* modelFile, const char* componentName,
                                                      float scale, float yaw, float pitch, float roll) {
  return AttachAtFirstHardpoint("W", true, modelFile, componentName, scale, yaw, pitch, roll);
}

void CShipGraphic::SetHighlightedComponent(D3DXFRAME_EX* frame) {
  m_highlightFrame = frame != nullptr ? FindFrameByPath(GetHardpointPathOfFrame(frame)) : nullptr;
  m_highlightSource = frame;
  RefreshMergedMesh();
}

HRESULT CShipGraphic::ApplyDesignComponents(const classShipTypes* design, const char* stylePrefix, DWORD,
                                            bool keepHull) {
  if (design == nullptr) return E_INVALIDARG;
  QV_ASSERT_WINDOW_THREAD();
  RenderLockGuard lock;
  // The free list: components of the old layout that carry no nested one.
  std::vector<ShipComponentPlacement> freeList;
  for (const auto& entry : m_mapPlacements) {
    const ShipComponentPlacement& p = entry.second;
    CComponentDef* def = FindComponentDef(p.componentName.c_str());
    if (def == nullptr || def->GetComponentClass() == 6 || def->GetComponentClass() == 9) continue;
    bool carries = false;
    for (const auto& other : m_mapPlacements) {
      if (&other == &entry || other.first.find('|') == std::string::npos || p.mountedFrame == nullptr)
        continue;
      if (p.mountedFrame->Find(other.first.c_str()) != nullptr) {
        carries = true;
        break;
      }
    }
    if (!carries) freeList.push_back(p);
  }
  std::string prefix = stylePrefix != nullptr ? stylePrefix : "";
  for (CComponentDef* d : design->GetComponents()) {
    if (d == nullptr) continue;
    const LONG componentClass = d->GetComponentClass();
    if (componentClass == 7) continue;
    std::vector<ShipComponentPlacement> candidates;
    if (componentClass != 6 && componentClass != 9) {
      bool kept = false;
      for (auto it = freeList.begin(); it != freeList.end(); ++it) {
        if (d->GetName() != nullptr && it->componentName == d->GetName()) {
          freeList.erase(it);
          kept = true;
          break;
        }
        CComponentDef* freeDef = FindComponentDef(it->componentName.c_str());
        if (freeDef != nullptr && freeDef->GetComponentClass() == componentClass) candidates.push_back(*it);
      }
      if (kept) continue;
      if (!candidates.empty()) {
        CrtStreamScope scope(g_DisplayRandom);
        for (size_t i = candidates.size(); i > 1; --i) {
          std::swap(candidates[i - 1], candidates[static_cast<size_t>(plat::crt_rand()) % i]);
        }
      }
      prefix = "S0";
    }
    const std::string modelFile = GetComponentModelFile(d, prefix.c_str());
    std::string path = m_modelFolder + modelFile;
    if (const char* registered = ResourceManagerFindFile(path.c_str())) path = registered;
    if (modelFile.empty() || !plat::FileExists(path)) continue;
    if (componentClass == 6 && !keepHull) {
      LoadHull(modelFile.c_str(), nullptr, false);
    } else if (!candidates.empty()) {
      const ShipComponentPlacement place = candidates.front();
      RemoveComponent(place.hardpointPath.c_str());
      AttachComponent(place.hardpointPath.c_str(), modelFile.c_str(), place.scale, place.yaw, place.pitch,
                      place.roll, d->GetName());
      freeList.erase(std::remove_if(freeList.begin(), freeList.end(),
                                    [&place](const ShipComponentPlacement& p) {
                                      return p.hardpointPath == place.hardpointPath;
                                    }),
                     freeList.end());
    } else if (componentClass == 1) {
      AttachAtFirstWeaponHardpoint(modelFile.c_str(), d->GetName(), 1.0f, 0.0f, 0.0f, 0.0f);
    } else if (componentClass == 3) {
      AttachAtFirstEngineHardpoint(modelFile.c_str(), d->GetName(), 1.0f, 0.0f, 0.0f, 0.0f);
    } else if (componentClass != 6) {
      AttachAtLastWeaponHardpoint(modelFile.c_str(), d->GetName(), 1.0f, 0.0f, 0.0f, 0.0f);
    }
  }
  for (const ShipComponentPlacement& p : freeList) RemoveComponent(p.hardpointPath.c_str());
  if (ShipMergesMeshes()) RebuildMergedMesh();
  return S_OK;
}
