// The ship model caches, filling a ship node through them, and a ship node's
// rebuild after a device reset.
#include "graphics/ship_model_cache.h"

#include <map>
#include <utility>

#include "core/core_unknown.h"
#include "core/edition.h"
#include "scene3d/scene_node.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

// The hull name is kept beside the tree because a node filled from the cache gets its
// configuration set from both key and name without loading anything.
struct CachedHull {
  std::string hullName;
  ShipHullTreeHolder tree;
};

// One reference on each device object.
struct CachedMergedMesh {
  CCoreRef<IDirect3DVertexBuffer9> vertexBuffer;
  CCoreRef<IDirect3DIndexBuffer9> indexBuffer;
  CCoreRef<IDirect3DVertexDeclaration9> declaration;
  DWORD format = 0;
  DWORD vertexCount = 0;
  DWORD stride = 0;
};

// Keys compare by byte value (std::string's order).
std::map<std::string, CachedHull> g_ShipFrameCache;
// Kept apart from the trees, since these maps outlive ClearShipDeviceCaches and are what the first
// rebuilt ship of a key mounts its components from.
std::map<std::string, ShipPlacementMap> g_ShipPlacementCache;
std::map<std::string, ShipFrameList> g_ShipLogoFrameCache;
std::map<std::string, std::unique_ptr<CachedMergedMesh>> g_ShipMergedMeshCache;

template <typename Map>
bool EraseShipCacheKey(Map& cache, const std::string& key) {
  QV_ASSERT_WINDOW_THREAD();
  return cache.erase(key) != 0;
}

}  // namespace

// ---- frame cache ----

ShipHullTreeHolder FindCachedHullFrame(const std::string& key) {
  QV_ASSERT_WINDOW_THREAD();
  const auto it = g_ShipFrameCache.find(key);
  // The returned holder is a copy with its own count, so the caller may go on using the tree after
  // the entry is erased or replaced.
  return it != g_ShipFrameCache.end() ? it->second.tree : ShipHullTreeHolder();
}

std::string FindCachedHullName(const std::string& key) {
  QV_ASSERT_WINDOW_THREAD();
  const auto it = g_ShipFrameCache.find(key);
  // An empty name can also be a stored one, so whether the key is present is told by
  // FindCachedHullFrame and not by this result.
  return it != g_ShipFrameCache.end() ? it->second.hullName : std::string();
}

void StoreHullFrame(const std::string& key, const std::string& hullName, ShipHullTreeHolder tree) {
  QV_ASSERT_WINDOW_THREAD();
  // An earlier tree is only let go: ships still drawing it hold it.
  g_ShipFrameCache[key] = CachedHull{hullName, std::move(tree)};
}

bool EraseHullFrame(const std::string& key) { return EraseShipCacheKey(g_ShipFrameCache, key); }

void ClearShipFrameCache() {
  QV_ASSERT_WINDOW_THREAD();
  g_ShipFrameCache.clear();
}

// ---- placement cache ----

bool ApplyCachedPlacements(const std::string& key, ISceneNode* node) {
  QV_ASSERT_WINDOW_THREAD();
  ShipGraphicOf ship(node);
  const auto it = g_ShipPlacementCache.find(key);
  if (!ship || it == g_ShipPlacementCache.end()) return false;
  ship->SetPlacements(it->second);
  return true;
}

void StorePlacements(const std::string& key, ISceneNode* node) {
  QV_ASSERT_WINDOW_THREAD();
  ShipGraphicOf ship(node);
  if (!ship) return;
  ShipPlacementMap placements;
  ship->GetPlacements(placements);
  g_ShipPlacementCache[key] = std::move(placements);
}

bool ErasePlacements(const std::string& key) { return EraseShipCacheKey(g_ShipPlacementCache, key); }

void ClearShipPlacementCache() {
  QV_ASSERT_WINDOW_THREAD();
  g_ShipPlacementCache.clear();
}

// ---- logo-frame cache ----

// The base game's ships carry no logo, and the base game keeps no such
// cache (nor merged meshes, which it never builds): the two are empty there.
bool ApplyCachedLogoFrames(const std::string& key, ISceneNode* node) {
  QV_ASSERT_WINDOW_THREAD();
  ShipGraphicOf ship(node);
  const auto it = g_ShipLogoFrameCache.find(key);
  // In the base game this is a miss for every key, and StoreLogoFrames then stores nothing, so the
  // pair leaves both node and cache untouched.
  if (!ship || it == g_ShipLogoFrameCache.end() || IsBaseEdition()) return false;
  ship->SetLogoFrames(it->second);
  return true;
}

void StoreLogoFrames(const std::string& key, ISceneNode* node) {
  QV_ASSERT_WINDOW_THREAD();
  ShipGraphicOf ship(node);
  if (!ship || IsBaseEdition()) return;
  ShipFrameList frames;
  ship->GetLogoFrames(frames);
  g_ShipLogoFrameCache[key] = std::move(frames);
}

bool EraseLogoFrames(const std::string& key) { return EraseShipCacheKey(g_ShipLogoFrameCache, key); }

void ClearShipLogoFrameCache() {
  QV_ASSERT_WINDOW_THREAD();
  g_ShipLogoFrameCache.clear();
}

// ---- merged-mesh cache ----

bool ApplyCachedMergedMesh(const std::string& key, ISceneNode* node) {
  QV_ASSERT_WINDOW_THREAD();
  ShipGraphicOf ship(node);
  const auto it = g_ShipMergedMeshCache.find(key);
  if (!ship || it == g_ShipMergedMeshCache.end()) return false;
  const CachedMergedMesh& mesh = *it->second;
  ship->SetMergedVertexBuffer(mesh.vertexBuffer.Get());
  ship->SetMergedIndexBuffer(mesh.indexBuffer.Get());
  ship->SetMergedDeclaration(mesh.declaration.Get());
  ship->SetMergedVertexCount(mesh.vertexCount);
  ship->SetMergedFormat(mesh.format);
  ship->SetMergedStride(mesh.stride);
  ship->RefreshMergedMesh();
  return true;
}

void StoreMergedMesh(const std::string& key, ISceneNode* node) {
  QV_ASSERT_WINDOW_THREAD();
  ShipGraphicOf ship(node);
  if (!ship) return;
  // The getters hand over one reference each, which the entry keeps.
  auto mesh = std::make_unique<CachedMergedMesh>();
  mesh->vertexBuffer = CCoreRef<IDirect3DVertexBuffer9>::Adopt(ship->GetMergedVertexBuffer());
  mesh->indexBuffer = CCoreRef<IDirect3DIndexBuffer9>::Adopt(ship->GetMergedIndexBuffer());
  mesh->declaration = CCoreRef<IDirect3DVertexDeclaration9>::Adopt(ship->GetMergedDeclaration());
  mesh->format = ship->GetMergedFormat();
  mesh->vertexCount = ship->GetMergedVertexCount();
  mesh->stride = ship->GetMergedStride();
  // Leaving here destroys the local entry and with it the references adopted above. An entry
  // already stored under the key stays as it was.
  if (!mesh->vertexBuffer) return;  // nothing merged (no enhanced rendering)
  g_ShipMergedMeshCache[key] = std::move(mesh);
}

bool EraseMergedMesh(const std::string& key) { return EraseShipCacheKey(g_ShipMergedMeshCache, key); }

void ClearShipMergedMeshCache() {
  QV_ASSERT_WINDOW_THREAD();
  g_ShipMergedMeshCache.clear();
}

// ---- the whole set ----

void EraseShipModel(const std::string& key) {
  // The logo frames go before the hull tree because they point into it: erasing the tree may drop
  // its last count and free those frames.
  EraseLogoFrames(key);
  EraseMergedMesh(key);
  EraseHullFrame(key);
  ErasePlacements(key);
}

void ClearShipDeviceCaches() {
  ClearShipLogoFrameCache();
  ClearShipMergedMeshCache();
  ClearShipFrameCache();
}

void ClearShipModelCaches() {
  ClearShipDeviceCaches();
  ClearShipPlacementCache();
}

// The counts need not agree. Three configurations whose ships have no merged vertex buffer give
// three frames and no merged meshes, and the base game leaves the logo frames at zero.
ShipModelCacheSizes GetShipModelCacheSizes() {
  QV_ASSERT_WINDOW_THREAD();
  ShipModelCacheSizes sizes;
  sizes.frames = g_ShipFrameCache.size();
  sizes.placements = g_ShipPlacementCache.size();
  sizes.logoFrames = g_ShipLogoFrameCache.size();
  sizes.mergedMeshes = g_ShipMergedMeshCache.size();
  return sizes;
}

// ---- filling a node ----

HRESULT FillShipFromCaches(CShipGraphic* node, const std::string& key, const std::function<HRESULT()>& load) {
  QV_ASSERT_WINDOW_THREAD();
  if (node == nullptr) return E_POINTER;
  HRESULT result = S_OK;
  if (ShipHullTreeHolder tree = FindCachedHullFrame(key)) {
    // Both lookups read the same entry, as nothing between them changes the cache and all of this
    // runs on one thread.
    node->SetConfiguration(key.c_str(), FindCachedHullName(key).c_str());
    node->SetSharedHullTree(tree);
  } else {
    result = load();
    // When load() leaves no hull frame nothing is published, so the next ship of this key misses
    // again and calls its own load().
    if (D3DXFRAME_EX* own = node->GetHullFrame()) {
      // One holder is made from the raw tree and then shared by node and cache, so a single count
      // decides when the tree goes. It is moved into the cache last, after the node has taken its
      // share.
      ShipHullTreeHolder published = MakeShipHullTreeHolder(own);
      node->SetSharedHullTree(published);
      node->SetParams(key.c_str());
      StoreHullFrame(key, node->GetHullName(), std::move(published));
      // Entries of an older tree of this key would point into it.
      ErasePlacements(key);
      EraseLogoFrames(key);
      EraseMergedMesh(key);
    }
  }
  // After a publish the three entries have just been erased, so each apply misses and this node's
  // own values are stored. For two ships of one key, the first loads, publishes and stores, and
  // the second takes the tree and applies what the first left. A node with nothing to store leaves
  // its cache missing, and the next ship tries again.
  if (!ApplyCachedPlacements(key, node)) StorePlacements(key, node);
  if (!ApplyCachedLogoFrames(key, node)) StoreLogoFrames(key, node);
  if (!ApplyCachedMergedMesh(key, node)) StoreMergedMesh(key, node);
  return result;
}

// ---- device reset ----

HRESULT CShipGraphic::RestoreDeviceObjects(IScene* scene) {
  QV_ASSERT_WINDOW_THREAD();
  const bool enhanced = ShipMergesMeshes();
  if (m_bOwnsHullFrame) {
    Init(scene);
    RemountPlacements();
  } else if (ShipHullTreeHolder tree = FindCachedHullFrame(m_strCacheKey)) {
    // Another ship of this configuration has rebuilt and published it.
    const std::string key = m_strCacheKey;
    // Init is not run on this path, so the scene pointer is set by hand, and the effects and the
    // civ logo are set up once the shared tree is in place.
    m_pScene = scene;
    if (enhanced) ApplyCachedMergedMesh(key, this);
    SetSharedHullTree(tree);
    ApplyCachedPlacements(key, this);
    ApplyCachedLogoFrames(key, this);
    LoadEffects(scene, true);
    SetUpCivLogo();
    RefreshMergedMesh();
  } else {
    // The first ship of its configuration after the reset: build the tree
    // as its own, then publish it for the others.
    const std::string key = m_strCacheKey;
    // Gives up this node's count on the old tree. The raw pointer is cleared with it, as the tree
    // may have gone with that count, and the node is marked as owner of what Init builds next.
    m_sharedHull.reset();
    m_pHullFrame = nullptr;
    m_bOwnsHullFrame = true;
    Init(scene);
    // The placement map survives the clearing of the device caches, so it can be put back on the
    // node before RemountPlacements mounts the components on the new tree.
    ApplyCachedPlacements(key, this);
    ApplyCachedLogoFrames(key, this);
    if (enhanced) ApplyCachedMergedMesh(key, this);
    RemountPlacements();
    // Without a hull frame nothing is published, and the next ship of this key comes down this
    // same path and builds for itself.
    if (m_pHullFrame != nullptr) {
      ShipHullTreeHolder published = MakeShipHullTreeHolder(m_pHullFrame);
      SetSharedHullTree(published);
      StoreHullFrame(key, m_strHullName, std::move(published));
      // Stored only after the tree is published and the components are remounted, so the
      // logo-frame list under this key belongs to the tree just cached.
      StorePlacements(key, this);
      StoreLogoFrames(key, this);
      if (enhanced) StoreMergedMesh(key, this);
    }
    RefreshMergedMesh();
  }
  if (enhanced) RebuildMergedMesh();
  return CSceneNode::RestoreDeviceObjects(scene);
}
